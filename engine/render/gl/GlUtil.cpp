// Shader, texture and vertex-layout helpers shared by the GL renderer and the canvas painter.
#include "engine/render/gl/GlUtil.h"

namespace engine::gl {

namespace {

// Gives back a shader name or 0, which GL never hands out as a valid name, so callers can test it
// directly. The error text is written only on failure, and the fixed buffer cuts the driver's log
// at 1023 characters.
unsigned compile(GLenum type, const char* source, std::string& error) {
    const unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint okFlag = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &okFlag);
    if (!okFlag) {
        char log[1024] = {0};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned linkProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const unsigned v = compile(GL_VERTEX_SHADER, vertexSource, error);
    // The fragment shader is not compiled once the vertex one has failed, so the error text keeps
    // the first message.
    const unsigned f = v ? compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (!f) {
        // GL ignores a delete of name 0, so this one call serves both cases: vertex failed (0) and
        // fragment failed (a live shader to free).
        glDeleteShader(v);
        return 0;
    }
    const unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The program keeps what it needs; the shaders go with it.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint okFlag = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &okFlag);
    if (!okFlag) {
        char log[1024] = {0};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

unsigned uploadTexture(int width, int height, const std::uint8_t* rgba, bool smooth) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Only level 0 is filled, so the minifying filter must be one without mipmaps; GL's default
    // one would leave the texture incomplete.
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Each attribute starts where the one before ended: sizes 2, 2, 4 give byte offsets 0, 8 and 16,
// for a stride of 32. The pointers are recorded in the bound vertex array along with the array
// buffer bound now, so both must be bound first.
void floatAttributes(int strideBytes, std::initializer_list<int> sizes) {
    GLuint location = 0;
    std::size_t offset = 0;
    for (int size : sizes) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, strideBytes, reinterpret_cast<void*>(offset));
        offset += static_cast<std::size_t>(size) * sizeof(float);
        ++location;
    }
}

}  // namespace engine::gl
