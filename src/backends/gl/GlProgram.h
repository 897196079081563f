#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace nh {

// A linked shader program. Sources are written once for both OpenGL 3.3 core and OpenGL ES 3.0:
// the version line (and the ES precision line) is put in front here.
class GlProgram {
 public:
  enum class Dialect { Core33, Es300 };

  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False with the compiler's or linker's log in `error`.
  bool build(std::string_view vertex, std::string_view fragment, Dialect dialect,
             std::string& error);
  static std::string withHeader(std::string_view body, Dialect dialect, bool fragment);

  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  void use() const { glUseProgram(id_); }

 private:
  GLuint id_ = 0;
};

}  // namespace nh
