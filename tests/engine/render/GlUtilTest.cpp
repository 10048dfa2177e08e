// The shared GL helpers on a real offscreen context: programs that the driver refuses say at
// which step and why, textures hold exactly the bytes given, and packed vertex layouts put each
// attribute at the right offset.
#include <gtest/gtest.h>

#ifdef HEXHORDE_HAS_GL

#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/GlUtil.h"
#include "engine/render/sdl/OffscreenGl.h"

namespace {

using engine::OffscreenGl;

// Runs the GL helpers in a live context and then asks the driver, through queries and a pixel
// read-back, what they left behind. The fixture makes a new offscreen context for each test and
// skips the test if there is none. The shader sources here are combined so that a program links,
// fails to compile or fails to link. The tests rely on bindings that stay in place between calls,
// so the order of the GL calls matters.
const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
out vec2 vPos;
void main() { vPos = aPos; gl_Position = vec4(aPos, 0.0, 1.0); }
)";
// The #version line must come first in the source, so the text starts right after the bracket. The
// precision line is needed because GLSL ES gives fragment shaders no default precision for float.
const char* kFs = R"(#version 300 es
precision mediump float;
in vec2 vPos;
out vec4 fragColour;
void main() { fragColour = vec4(vPos, 0.0, 1.0); }
)";
// Reads a varying the vertex shader never writes: each stage compiles, the pair does not link.
const char* kFsUnmatched = R"(#version 300 es
precision mediump float;
in vec3 vMissing;
out vec4 fragColour;
void main() { fragColour = vec4(vMissing, 1.0); }
)";
// The version line is valid, so it is the body that makes the compile fail, in either stage.
const char* kBroken = "#version 300 es\nvoid main() { this is not glsl }\n";

class GlUtil : public ::testing::Test {
  protected:
    void SetUp() override {
        gl_ = std::make_unique<OffscreenGl>();
        // A skip in SetUp also keeps the test body from running, so no GL call is made without a
        // context.
        if (!gl_->ok()) GTEST_SKIP() << "no offscreen OpenGL ES 3 available: " << gl_->error();
    }
    // Held by the fixture so that the context outlives the test body and its clean-up calls.
    std::unique_ptr<OffscreenGl> gl_;
};

}  // namespace

TEST_F(GlUtil, ProgramsLinkOrSayWhichStepFailed) {
    const struct {
        const char* what;
        const char* vs;
        const char* fs;
        const char* errorPrefix;  ///< "" = links
    } cases[] = {
        {"matching pair", kVs, kFs, ""},
        {"broken vertex shader", kBroken, kFs, "shader compile failed: "},
        {"broken fragment shader", kVs, kBroken, "shader compile failed: "},
        {"stages that do not match", kVs, kFsUnmatched, "shader link failed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const unsigned program = engine::gl::linkProgram(c.vs, c.fs, error);
        // An empty prefix marks the row that must link.
        if (!*c.errorPrefix) {
            EXPECT_NE(program, 0u);
            EXPECT_EQ(error, "");
            EXPECT_TRUE(glIsProgram(program));
            glDeleteProgram(program);
        } else {
            EXPECT_EQ(program, 0u);
            // Searching backwards from position 0 can match only at the very start, so this is a
            // starts-with check.
            EXPECT_EQ(error.rfind(c.errorPrefix, 0), 0u) << error;
            EXPECT_GT(error.size(), std::string(c.errorPrefix).size()) << "the driver's own text follows";
        }
    }
}

TEST_F(GlUtil, TextureHoldsTheGivenBytesWithTheChosenFilter) {
    // Four RGBA texels with alphas 255, 128, 0 and 40. The colours beside the low alphas would
    // change if they were multiplied by alpha: 0, 255, 0, 128 would come back as 0, 128, 0, 128.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth ? "smooth" : "nearest");
        const unsigned tex = engine::gl::uploadTexture(2, 2, rgba.data(), smooth);
        ASSERT_NE(tex, 0u);
        GLint filter = 0, wrap = 0;
        // These queries read whichever texture is bound, so they depend on uploadTexture leaving
        // the new one bound.
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(filter, smooth ? GL_LINEAR : GL_NEAREST);
        EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
        // Read back through a framebuffer: GLES has no texture read.
        unsigned fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        // Reading pixels from an incomplete framebuffer is a GL error, so the test stops here in
        // that case.
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        std::vector<std::uint8_t> back(rgba.size(), 0);
        // A row is 2 * 4 = 8 bytes, a multiple of the default pack alignment of 4, so no padding
        // gets between the rows.
        glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
        EXPECT_EQ(back, rgba);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
    }
}

TEST_F(GlUtil, FloatAttributesArePackedInOrder) {
    unsigned vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Three vertices of nine floats each, 108 bytes with 4-byte floats.
    engine::gl::bufferData(GL_ARRAY_BUFFER, std::vector<float>(9 * 3, 0.5f), GL_STREAM_DRAW);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    EXPECT_EQ(bytes, static_cast<GLint>(9 * 3 * sizeof(float)));
    // The sizes 3, 2 and 4 fill the nine floats of a vertex, so the attributes start at bytes 0,
    // 12 and 20 with a stride of 36. The buffer must be bound by now, because each attribute
    // records the array buffer bound when it is set.
    engine::gl::floatAttributes(9 * sizeof(float), {3, 2, 4});
    const struct {
        int size;
        std::size_t offset;
    } expected[] = {{3, 0}, {2, 3 * sizeof(float)}, {4, 5 * sizeof(float)}};
    for (GLuint location = 0; location < 3; ++location) {
        SCOPED_TRACE(location);
        GLint enabled = 0, size = 0, stride = 0;
        // With a buffer bound, GL keeps the attribute's byte offset in the form of a pointer,
        // hence the cast in the comparison.
        void* offset = nullptr;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(size, expected[location].size);
        EXPECT_EQ(stride, static_cast<GLint>(9 * sizeof(float)));
        EXPECT_EQ(reinterpret_cast<std::size_t>(offset), expected[location].offset);
    }
    // Starts at 1 so that only an answer from the driver can make the check pass.
    GLint fourth = 1;
    glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &fourth);
    EXPECT_FALSE(fourth) << "only the listed attributes are switched on";
    glBindVertexArray(0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

#endif  // HEXHORDE_HAS_GL
