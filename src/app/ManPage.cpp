/*
 * Builds the page as one string of roff source, walking the option table twice: once for the
 * bracketed synopsis, once for the paragraphs under OPTIONS. Text from the table and the version
 * line goes through Roff() to be escaped. The fixed sections are roff already and bypass it, so
 * their dashes are escaped by hand.
 */
#include "app/ManPage.h"

#include <string_view>

#include "app/CommandLine.h"

#ifndef DOWNTOWN_VERSION
#error "DOWNTOWN_VERSION comes from the project's version in CMakeLists.txt"
#endif
#ifndef DOWNTOWN_RELEASE_DATE
#error "DOWNTOWN_RELEASE_DATE comes from CMakeLists.txt, beside the version"
#endif

namespace dt {
namespace {

// Text as roff reads it: backslashes doubled, dashes as minus signs (so options can be
// copied and searched), `code` spans in bold, and no line that starts with a control
// character.
std::string Roff(std::string_view text) {
  std::string out;
  bool bold = false;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c == '`') {
      // Backticks carry no nesting: the first turns bold on, the next returns to roman.
      out += bold ? "\\fR" : "\\fB";
      bold = !bold;
    } else {
      out += c;
    }
  }
  // An unpaired backtick would otherwise leave everything after this text bold.
  if (bold) out += "\\fR";
  // A leading dot or apostrophe would make roff take the line as a request and drop it from the
  // page; the zero-width \& in front makes it print.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

std::string ManPage::Render() {
  std::string out = std::string(".TH DOWNTOWN 6 \"") + DOWNTOWN_RELEASE_DATE + "\" \"" +
                    Roff(CommandLine::VersionLine()) + "\" \"Games\"\n";
  // Hyphenation is off (.nh) for the synopsis, so no option name is split with a hyphen that isn't
  // part of it; .hy turns it on again before the prose.
  out +=
      ".SH NAME\n"
      "downtown \\- a single\\-player city action game\n"
      ".SH SYNOPSIS\n"
      ".nh\n"
      ".B downtown\n";
  for (const CommandLine::Option& o : CommandLine::Options()) {
    // For --level with value N this gives [\fB\-\-level\fR \fIN\fR]; a switch has a null value and
    // gets the name alone.
    out += std::string("[\\fB") + Roff(o.name) + "\\fR";
    if (o.value) out += std::string(" \\fI") + Roff(o.value) + "\\fR";
    out += "]\n";
  }
  out +=
      ".hy\n"
      ".SH DESCRIPTION\n"
      "Ten story levels in one city: on\\-foot combat, cars and bikes, story dialogs, a coin "
      "store and saved progress.\n"
      "It runs in a window, or headless (no window, no sound, scripted input, fixed clock) for "
      "tests, benchmarks and demos.\n"
      "With no display at all the game runs headless by itself.\n"
      ".SH OPTIONS\n";
  for (const CommandLine::Option& o : CommandLine::Options()) {
    // .TP takes the next line as the tag and what follows as its indented body, so the newline
    // between name and meaning must stay.
    out += std::string(".TP\n\\fB") + Roff(o.name) + "\\fR";
    if (o.value) out += std::string(" \\fI") + Roff(o.value) + "\\fR";
    out += "\n" + Roff(o.meaning) + "\n";
  }
  out +=
      ".SH EXIT STATUS\n"
      "0 when the run ends as asked, 1 when the game stops on an error (bad data, a second copy "
      "on the same data directory, a pilot that cannot finish), 2 on a bad command line.\n"
      ".SH FILES\n"
      ".TP\n"
      "\\fI$XDG_DATA_HOME/downtown\\fR, else \\fI~/.local/share/downtown\\fR\n"
      "Saved progress, settings and \\fBlast\\-run.log\\fR.\n"
      ".TP\n"
      "\\fI../share/downtown\\fR or \\fI../share/games/downtown\\fR beside the executable\n"
      "The game's data, unless \\fB\\-\\-data\\-root\\fR names it.\n"
      ".SH COPYRIGHT\n"
      "The game's code is under the GNU General Public License, version 3 or later; its art, "
      "sound and music keep their own licences, listed in \\fBCREDITS.md\\fR beside the licence "
      "texts in the game's documentation directory.\n";
  return out;
}

}  // namespace dt
