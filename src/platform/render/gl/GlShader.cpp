/*
 * Compiles a vertex and a fragment source and links them into one GL program, which the object
 * owns until it is destroyed or built again. The version line is shared by all shaders and read at
 * compile time, so it must be set before the builds that need it. Building, using and destroying a
 * built program need a current GL context.
 */
#include "platform/render/gl/GlShader.h"

#include <GL/glew.h>

#include <vector>

namespace dt {

namespace {
std::string& VersionLine() {
  static std::string line = "#version 330 core\n";
  return line;
}

GLuint Compile(GLenum type, const char* source, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* parts[] = {VersionLine().c_str(), source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the closing zero. When there is no log, one zeroed char still
    // gives a valid empty string.
    std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             " shader does not compile: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

void GlShader::SetVersionLine(std::string line) {
  VersionLine() = std::move(line) + "\n";
}

GlShader::~GlShader() {
  if (program_) glDeleteProgram(program_);
}

bool GlShader::Build(const char* vertex, const char* fragment,
                     std::initializer_list<std::pair<unsigned, const char*>> attributes,
                     std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Slots and the output binding take effect at link time, so they must be set before
  // glLinkProgram.
  for (const auto& [slot, name] : attributes) glBindAttribLocation(p, slot, name);
  glBindFragDataLocation(p, 0, "outColor");
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    *error = std::string("shader program does not link: ") + log.data();
    glDeleteProgram(p);
    return false;
  }
  // The old program goes only once the new one has linked, so a failed rebuild leaves the previous
  // program usable.
  if (program_) glDeleteProgram(program_);
  program_ = p;
  return true;
}

void GlShader::Use() const {
  glUseProgram(program_);
}

int GlShader::Uniform(const char* name) const {
  return glGetUniformLocation(program_, name);
}

}  // namespace dt
