// libFuzzer target: input-script text through the parser. Bad text must come back as one
// message naming the source; a script it accepts must read back the same from its own
// text (what --record writes, --script must replay).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/InputScript.h"

namespace {
bool Same(const dt::InputScript& a, const dt::InputScript& b) {
  if (a.events.size() != b.events.size()) return false;
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    const dt::ScriptEvent &x = a.events[i], &y = b.events[i];
    if (x.atTime != y.atTime || x.frame != y.frame || x.time != y.time || x.action != y.action ||
        x.axis != y.axis || x.button != y.button || x.key != y.key || x.value != y.value ||
        x.path != y.path)
      return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = dt::InputScript::Parse(text, &error, "fuzz.json");
  if (!script) {
    if (error.rfind("fuzz.json", 0) != 0) __builtin_trap();
    return 0;
  }
  auto again = dt::InputScript::Parse(script->ToText(), &error, "reread");
  if (!again || !Same(*script, *again)) __builtin_trap();
  return 0;
}
