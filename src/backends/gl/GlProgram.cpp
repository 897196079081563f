/*
 * Compiles a vertex and a fragment shader, links them and owns the resulting program id. Each body
 * gets its dialect's header before compiling, and a failure at any stage returns the log and frees
 * what was created. The member id changes only after a successful link, so a failed rebuild leaves
 * the earlier program usable.
 */
#include "backends/gl/GlProgram.h"

#include <vector>

namespace nh {

namespace {

// Returns 0 on failure with the log in `error`; otherwise the caller must delete the shader.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
  const GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so an empty log still reads as a terminated string.
    std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
            log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  // An object never built makes no GL call here, so it needs no context.
  if (id_) glDeleteProgram(id_);
}

std::string GlProgram::withHeader(std::string_view body, Dialect dialect,
                                  [[maybe_unused]] bool fragment) {
  // GLSL requires the version directive before any other code, so bodies must not carry their own.
  std::string s = dialect == Dialect::Core33 ? "#version 330 core\n" : "#version 300 es\n";
  // Both stages of an ES program work in high precision.
  if (dialect == Dialect::Es300) s += "precision highp float;\n";
  s += body;
  return s;
}

bool GlProgram::build(std::string_view vertex, std::string_view fragment, Dialect dialect,
                      std::string& error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, withHeader(vertex, dialect, false), error);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, withHeader(fragment, dialect, true), error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only flagged here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return false;
  }
  if (id_) glDeleteProgram(id_);
  id_ = p;
  return true;
}

}  // namespace nh
