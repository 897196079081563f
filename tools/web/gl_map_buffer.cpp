// WebGL 2 has no mapped buffers, and this emscripten's GL library does not stand in for them:
// a mapping for writing is a block of our memory, written into the buffer by glBufferSubData
// when it is unmapped. One mapping at a time, write-only (what the renderer asks for); a read
// mapping gives null, as a failed map does.
#include <GLES3/gl3.h>

#include <cstdlib>

namespace {

struct Mapping {
  void* data = nullptr;
  GLenum target = 0;
  GLintptr offset = 0;
  GLsizeiptr length = 0;
};
Mapping mapped;

}  // namespace

extern "C" {

void* glMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access) {
  if (mapped.data || length <= 0 || (access & GL_MAP_READ_BIT) || !(access & GL_MAP_WRITE_BIT)) {
    return nullptr;
  }
  mapped = {std::malloc(static_cast<std::size_t>(length)), target, offset, length};
  return mapped.data;
}

GLboolean glUnmapBuffer(GLenum target) {
  if (!mapped.data || target != mapped.target) return GL_FALSE;
  glBufferSubData(target, mapped.offset, mapped.length, mapped.data);
  std::free(mapped.data);
  mapped = {};
  return GL_TRUE;
}

}  // extern "C"
