// libFuzzer target: settings/app.json text through Application::ReloadSettings. A bad file
// or value keeps the built-in settings with a message; nothing may crash, hang or leak.
#include <cstdint>
#include <string>

#include "FuzzDataRoot.h"
#include "platform/core/Application.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    dt::Log::SetQuiet(true);
    std::filesystem::create_directories(dt::fuzz::DataRoot() + "/settings");
    dt::AssetRegistry::Get().SetRoot(dt::fuzz::DataRoot());
    return true;
  }();
  (void)ready;
  dt::fuzz::WriteFile(dt::fuzz::DataRoot() + "/settings/app.json", data, size);
  dt::Application::ReloadSettings();
  (void)dt::Application::settings();
  return 0;
}
