#pragma once
// Finds the interface's font files through fontconfig: DejaVu Sans when it is installed,
// else the sans face the system prefers, so no distribution's font path is written here.
#include <string>

namespace dt {

class FontFinder {
 public:
  struct Found {
    std::string regular, bold;  // font files; both empty on error
    std::string error;          // one line for the user
    bool Ok() const { return error.empty(); }
  };

  static Found Find();
};

}  // namespace dt
