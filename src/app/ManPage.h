#pragma once
// The manual page downtown(6), in man(7) markup, made from the command line's option table
// so that it says what --help says.
#include <string>

namespace dt {

class ManPage {
 public:
  static std::string Render();
};

}  // namespace dt
