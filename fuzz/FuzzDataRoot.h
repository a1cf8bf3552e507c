#pragma once
// A scratch data directory for the loader fuzzers, made once per process, into which each
// input is written as a file: the loaders read from data/ the way the game does.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace dt::fuzz {

inline const std::string& DataRoot() {
  static const std::string root = [] {
    char dir[] = "/tmp/dt-fuzz-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    std::filesystem::create_directories(std::string(dir) + "/assets");
    std::filesystem::create_directories(std::string(dir) + "/sounds");
    return std::string(dir);
  }();
  return root;
}

inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace dt::fuzz
