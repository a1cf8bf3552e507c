// The command line's option table in the forms that ship beside the game: `optiondoc man
// FILE` writes the manual page, `optiondoc readme` prints the README's command-line block
// and table to paste there.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "app/CommandLine.h"
#include "app/ManPage.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "man") == 0) {
    std::ofstream out(argv[2], std::ios::binary);
    out << dt::ManPage::Render();
    out.close();
    if (!out) {
      std::fprintf(stderr, "optiondoc: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "readme") == 0) {
    std::printf("```\n%s```\n\n%s", dt::CommandLine::Usage().c_str(),
                dt::CommandLine::MarkdownTable().c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: optiondoc man FILE | optiondoc readme\n");
  return 2;
}
