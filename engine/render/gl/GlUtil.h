// The GL ES 3 chores both the 3D renderer and the canvas painter do: programs built from source
// with the driver's error text, RGBA textures, interleaved float vertex layouts and buffer
// uploads. Needs a current GLES 3 context; every call works on what is bound at the time.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine::gl {

/// Compiles and links a vertex and a fragment shader; 0 with `error` set ("shader compile
/// failed: ..." or "shader link failed: ...") when the driver refuses either step.
unsigned linkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

/// A new RGBA8 texture of `width` × `height` from rows of bytes R, G, B, A, clamped at the edges,
/// filtered linearly (`smooth`) or by nearest texel. Left bound to GL_TEXTURE_2D.
unsigned uploadTexture(int width, int height, const std::uint8_t* rgba, bool smooth = true);

/// Float vertex attributes at locations 0, 1, ... of the bound array buffer, packed one after
/// another in vertices of `strideBytes`; `sizes` are the attributes' component counts.
void floatAttributes(int strideBytes, std::initializer_list<int> sizes);

/// Replaces the data of the buffer bound to `target` with `data`.
template <class T>
void bufferData(GLenum target, const std::vector<T>& data, GLenum usage) {
    glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), usage);
}

}  // namespace engine::gl
