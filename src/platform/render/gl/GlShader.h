#pragma once
// A linked GL program with its uniform locations looked up once, at build time.
#include <initializer_list>
#include <string>
#include <utility>

namespace dt {

class GlShader {
 public:
  GlShader() = default;
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  // Compiles and links; `attributes` binds vertex inputs to fixed slots. The sources carry
  // no #version line: the one matching the context is put in front. False with `error`.
  bool Build(const char* vertex, const char* fragment,
             std::initializer_list<std::pair<unsigned, const char*>> attributes,
             std::string* error);
  void Use() const;
  // Location of a uniform (-1 when the driver optimised it away). Call at set-up only.
  int Uniform(const char* name) const;
  unsigned id() const { return program_; }

  // "#version 330 core" on 3.3+ contexts, "#version 150" on 3.2.
  static void SetVersionLine(std::string line);

 private:
  unsigned program_ = 0;
};

}  // namespace dt
