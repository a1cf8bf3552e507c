#pragma once
// The words a player reads for each named input ("Throw grenade" for "ThrowGrenade"), from
// data/settings/controls.json under the data root, read once. An input the file does not
// name, or a file that cannot be read (reported once), shows its own name.
#include <string>
#include <string_view>

namespace dt {

class InputWords {
 public:
  static std::string Of(std::string_view input);
  // Reads the file again (tests, after changing the data root).
  static void Reload();
};

}  // namespace dt
