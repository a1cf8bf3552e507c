// The credits as they ship: every picture, sound, model and icon under data/ is credited
// once, and every GPL file the import converted says where its unchanged original lies.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hardening/RunDowntown.h"

namespace dt::test {
namespace {
namespace fs = std::filesystem;

const fs::path kSource = DOWNTOWN_SOURCE_DIR;

std::string Trim(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The cells of each table row that starts with a file under data/, keyed by that file; a
// file named twice is reported.
std::map<std::string, std::vector<std::string>> Rows(const std::string& text,
                                                     std::vector<std::string>* twice) {
  std::map<std::string, std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::string file;
    std::vector<std::string> cells;
    if (line.starts_with("| data/")) {
      std::istringstream row(line.substr(1));
      for (std::string cell; std::getline(row, cell, '|');) cells.push_back(Trim(cell));
      file = cells[0];
    } else if (line.starts_with("- data/")) {
      file = line.substr(2, line.find(':') - 2);  // the game's own drawings
    } else {
      continue;
    }
    if (rows.contains(file)) twice->push_back(file);
    rows[file] = cells;
  }
  return rows;
}

TEST(CreditsTest, EveryAssetFileIsCreditedOnceAndNothingElse) {
  std::vector<std::string> twice;
  const auto rows = Rows(ReadWhole(kSource / "data" / "CREDITS.md"), &twice);
  EXPECT_TRUE(twice.empty()) << "named twice: " << ::testing::PrintToString(twice);

  std::set<std::string> files;
  for (const char* kind : {"textures", "sounds", "music", "models", "icons", "sprites"})
    for (const auto& e : fs::recursive_directory_iterator(kSource / "data" / kind))
      if (e.is_regular_file() && e.path().filename() != "README.md")
        files.insert(fs::relative(e.path(), kSource).generic_string());
  ASSERT_GT(files.size(), 50u);
  for (const std::string& f : files) EXPECT_TRUE(rows.contains(f)) << f << " has no credit";
  for (const auto& [f, cells] : rows) EXPECT_TRUE(files.contains(f)) << f << " is not shipped";

  // Each row names who made the file, its licence, and what the import did to it; a row that
  // points to a shared holder list points to one that is there.
  const std::string text = ReadWhole(kSource / "data" / "CREDITS.md");
  for (const auto& [f, cells] : rows) {
    if (cells.empty()) continue;
    ASSERT_EQ(cells.size(), 6u) << f;
    EXPECT_FALSE(cells[1].empty()) << f;
    EXPECT_LT(cells[1].size(), 300u) << f << ": a whole holder list in the row";
    EXPECT_FALSE(cells[5].empty()) << f;
    if (const std::size_t at = cells[1].find("of list "); at != std::string::npos) {
      const std::string list = "### List " + cells[1].substr(at + 8, 1) + " (";
      EXPECT_NE(text.find(list), std::string::npos) << f << ": " << cells[1];
    }
  }
}

TEST(CreditsTest, EveryConvertedGplFileNamesItsUnchangedSource) {
  std::vector<std::string> twice;
  const auto credits = Rows(ReadWhole(kSource / "data" / "CREDITS.md"), &twice);
  const auto sources = Rows(ReadWhole(kSource / "licenses" / "SOURCES.md"), &twice);
  EXPECT_TRUE(twice.empty()) << ::testing::PrintToString(twice);
  int converted = 0;
  for (const auto& [f, cells] : credits) {
    if (cells.empty() || !cells[2].starts_with("GPL") || cells[5].starts_with("unchanged")) {
      EXPECT_FALSE(sources.contains(f)) << f;
      continue;
    }
    ++converted;
    ASSERT_TRUE(sources.contains(f)) << f << " (" << cells[5] << ") has no source entry";
    const std::vector<std::string>& s = sources.at(f);
    ASSERT_EQ(s.size(), 7u) << f;
    EXPECT_EQ(s[1], cells[2]) << f;                              // the same licence
    EXPECT_NE(s[2].find(cells[4]), std::string::npos) << f;      // the same original
    EXPECT_TRUE(s[5].starts_with("http")) << f << ": " << s[5];  // an upstream address
    EXPECT_EQ(s[6], cells[5]) << f;
  }
  EXPECT_GT(converted, 10);
  EXPECT_NE(ReadWhole(kSource / "licenses" / "SOURCES.md").find("make assets"), std::string::npos);
}

}  // namespace
}  // namespace dt::test
