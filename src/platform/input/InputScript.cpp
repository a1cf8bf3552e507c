/*
 * Turns the text of an input script into a list of events and back. Load reads a file and hands it
 * to Parse, which lets the JSON library check the syntax, scans the same text a second time for
 * the line of each event, and then has an EventParser check and fill each entry. The first bad
 * entry ends the parse with nothing returned, so a caller gets a whole script or one message.
 * ToText names actions from the same table that parsing searches, and Save puts that text in a
 * file.
 */
#include "platform/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/BoundedFile.h"
#include "platform/core/Log.h"

namespace dt {

using nlohmann::json;

namespace {

// The line on which each element of the top-level "events" list starts. `s` is known to
// be valid JSON with comments; only strings, comments, nesting and commas matter.
std::vector<int> EventLines(std::string_view s) {
  std::vector<int> lines;
  int line = 1, depth = 0, eventsDepth = -1;
  bool inString = false, escaped = false, expectKey = false, capturing = false;
  bool eventsNext = false, expectElement = false;
  enum class Comment { None, Line, Block } comment = Comment::None;
  std::string key;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\n') ++line;
    if (comment == Comment::Line) {
      if (c == '\n') comment = Comment::None;
      continue;
    }
    if (comment == Comment::Block) {
      if (c == '*' && i + 1 < s.size() && s[i + 1] == '/') {
        comment = Comment::None;
        ++i;
      }
      continue;
    }
    if (!inString && c == '/' && i + 1 < s.size() && (s[i + 1] == '/' || s[i + 1] == '*')) {
      comment = s[i + 1] == '/' ? Comment::Line : Comment::Block;
      ++i;
      continue;
    }
    if (inString) {
      // The character after a backslash is taken as it comes, so an escaped quote does not end the
      // string.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
        capturing = false;
        continue;
      }
      if (capturing) key += c;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    // This must run before the switch changes depth: an object is noted at its opening brace,
    // while depth is still 2. A closing bracket here means an empty list, which has no element to
    // note.
    if (depth == eventsDepth && expectElement && c != ']') {
      lines.push_back(line);
      expectElement = false;
    }
    switch (c) {
      case '"':
        inString = true;
        if (depth == 1 && expectKey) {
          capturing = true;
          key.clear();
          expectKey = false;
        }
        break;
      case '{':
      case '[':
        ++depth;
        // depth is already raised here, so 2 means a list directly inside the top-level object. An
        // "events" key deeper down does not match.
        if (c == '[' && depth == 2 && eventsNext && eventsDepth < 0) {
          eventsDepth = 2;
          expectElement = true;
        }
        if (c == '{' && depth == 1) expectKey = true;
        eventsNext = false;
        break;
      case '}':
      case ']':
        if (depth == eventsDepth) eventsDepth = -2;  // the list is over; ignore any other
        --depth;
        break;
      case ',':
        if (depth == 1) expectKey = true;
        if (depth == eventsDepth) expectElement = true;
        break;
      case ':':
        // Only top-level keys are captured, not string values, so key still holds the right name
        // when its colon arrives.
        if (depth == 1) eventsNext = key == "events";
        break;
      default:
        eventsNext = false;
        break;
    }
  }
  return lines;
}

// Joins names[from] up to but not including names[to] for error messages. Starting the key names
// at 1 leaves out "None" and gives "Escape, Return, Space, Backspace, Tab".
std::string Known(const std::string_view* names, int from, int to) {
  std::string out;
  for (int i = from; i < to; ++i) out += (out.empty() ? "" : ", ") + std::string(names[i]);
  return out;
}

// The order must match ScriptEvent::Action: Parse casts an index in this table to the enum, and
// ToText indexes the table with the enum. "tap" at index 3 is Action::Tap.
const char* const kActions[] = {"axis",        "press",       "release",  "tap",
                                "click",       "key",         "keyPress", "keyRelease",
                                "pointerDown", "pointerMove", "pointerUp"};

struct EventParser {
  std::string where;
  std::string* error;

  // Returns false so that a check can report and leave in one statement. The error pointer may be
  // null, in which case the message is dropped.
  bool Fail(const std::string& what) {
    if (error) *error = where + what;
    return false;
  }

  bool Button(const json& v, const char* action, ScriptEvent& e) {
    if (!v.is_string()) return Fail(std::string("\"") + action + "\" must be a button name");
    const std::string& name = v.get_ref<const std::string&>();
    e.button = Input::FindButton(name);
    if (e.button.valid()) return true;
    // No button has this name by now, so a match is a plain axis such as "Horizontal", and the
    // message can show the form to use instead.
    if (Input::FindAxis(name).valid())
      return Fail("'" + name + "' is an axis, not a button: use {\"axis\": \"" + name +
                  "\", \"value\": ...}");
    return Fail("unknown button '" + name +
                "' (buttons: " + Known(kInputNames, kFirstButton, kInputCount) + ")");
  }

  bool Key(const json& v, const char* action, ScriptEvent& e) {
    if (!v.is_string()) return Fail(std::string("\"") + action + "\" must be a key name");
    const std::string& name = v.get_ref<const std::string&>();
    auto k = Input::FindKey(name);
    if (!k)
      return Fail("unknown key name '" + name + "' (keys: " + Known(kKeyNames, 1, kKeyCount) + ")");
    e.key = *k;
    return true;
  }

  bool Point(const json& v, const char* action, ScriptEvent& e) {
    // The type and size tests come first because the element reads after them depend on both. The
    // bound is exclusive and applies to each coordinate: 9999999 passes and 10000000 fails.
    const bool ok = v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
                    std::isfinite(v[0].get<double>()) && std::isfinite(v[1].get<double>()) &&
                    std::fabs(v[0].get<double>()) < 1e7 && std::fabs(v[1].get<double>()) < 1e7;
    if (!ok)
      return Fail(std::string("\"") + action +
                  "\" must be a screen point [x, y] in pixels, origin bottom left");
    e.point = {v[0].get<float>(), v[1].get<float>()};
    return true;
  }

  bool Parse(const json& o, ScriptEvent& e) {
    if (!o.is_object()) return Fail("an event must be an object");
    // Unknown fields are refused rather than ignored, so a misspelt name is reported instead of
    // silently changing what the event does.
    for (auto& [k, _] : o.items()) {
      bool known = k == "frame" || k == "time" || k == "value";
      for (const char* a : kActions) known = known || k == a;
      if (!known) return Fail("unknown field '" + k + "'");
    }
    const bool hasFrame = o.contains("frame"), hasTime = o.contains("time");
    // Equal flags mean that both fields are there or neither is; the message then tells the two
    // cases apart.
    if (hasFrame == hasTime)
      return Fail(hasFrame ? "give \"frame\" or \"time\", not both"
                           : "needs a \"frame\" or a \"time\"");
    if (hasFrame) {
      const json& f = o["frame"];
      // A number written as 5.0 is stored as floating point and refused. An unsigned value above
      // the long long range, such as 9223372036854775808, turns negative in the conversion and
      // fails the second test.
      if (!f.is_number_integer() || f.get<long long>() < 0)
        return Fail("\"frame\" must be a whole number, 0 or more");
      e.frame = f.get<long long>();
    } else {
      const json& t = o["time"];
      if (!t.is_number() || t.get<double>() < 0 || !std::isfinite(t.get<double>()))
        return Fail("\"time\" must be a number of seconds, 0 or more");
      e.atTime = true;
      e.time = t.get<double>();
    }
    const char* action = nullptr;
    // The loop goes on after a match so that a second action in the same event is found and
    // reported.
    for (int i = 0; i < static_cast<int>(std::size(kActions)); ++i)
      if (o.contains(kActions[i])) {
        if (action)
          return Fail(std::string("one action per event: both \"") + action + "\" and \"" +
                      kActions[i] + "\"");
        action = kActions[i];
        e.action = static_cast<ScriptEvent::Action>(i);
      }
    if (!action)
      return Fail(
          "needs an action: axis, press, release, tap, click, key, keyPress, keyRelease, "
          "pointerDown, pointerMove or pointerUp");
    if (e.action != ScriptEvent::Action::Axis && o.contains("value"))
      return Fail(std::string("\"value\" belongs to axis events, not to \"") + action + "\"");
    // The const operator[] requires the key to exist, which the search above has established.
    const json& v = o[action];
    switch (e.action) {
      case ScriptEvent::Action::Axis: {
        if (!v.is_string()) return Fail("\"axis\" must be an axis name");
        const std::string& name = v.get_ref<const std::string&>();
        e.axis = Input::FindAxis(name);
        if (!e.axis.valid())
          return Fail("unknown axis '" + name + "' (axes: " + Known(kInputNames, 0, kInputCount) +
                      ")");
        if (!o.contains("value") || !o["value"].is_number())
          return Fail("axis '" + name + "' needs a number \"value\"");
        // Beyond the float range the conversion is undefined.
        if (const double d = o["value"].get<double>();
            !(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
          return Fail("value " + o["value"].dump() + " of axis '" + name + "' is out of range");
        e.value = o["value"].get<float>();
        // The two mouse axes may exceed the -1..1 range that binds the others: 12.5 is accepted
        // for "Mouse X" and refused for "Horizontal".
        const bool delta = e.axis.index() == kMouseX || e.axis.index() == kMouseY;
        if (!delta && (e.value < -1 || e.value > 1))
          return Fail("value " + o["value"].dump() + " of axis '" + name + "' is outside -1..1");
        return true;
      }
      case ScriptEvent::Action::Press:
      case ScriptEvent::Action::Release:
      case ScriptEvent::Action::Tap:
        return Button(v, action, e);
      case ScriptEvent::Action::Click:
        if (!v.is_string() || v.get_ref<const std::string&>().empty())
          return Fail("\"click\" must be an object path such as \"Canvas/Menu/Play\"");
        e.path = v.get<std::string>();
        return true;
      case ScriptEvent::Action::Key:
      case ScriptEvent::Action::KeyPress:
      case ScriptEvent::Action::KeyRelease:
        return Key(v, action, e);
      case ScriptEvent::Action::PointerDown:
      case ScriptEvent::Action::PointerMove:
      case ScriptEvent::Action::PointerUp:
        return Point(v, action, e);
    }
    // Each enumerator returns inside the switch, so only a value outside the enum gets here.
    return Fail("unsupported action");
  }
};

std::string JsonError(const json::parse_error& e, std::string_view text, std::string_view source) {
  std::size_t upto = std::min<std::size_t>(e.byte, text.size());
  int line = 1;
  for (std::size_t i = 0; i + 1 < upto; ++i) line += text[i] == '\n';
  std::string what = e.what();
  // The library's text carries its own prefix with an exception id and position. Cutting after the
  // first ": " that follows "parse error" leaves the reason; if the pattern is absent, the whole
  // text is kept.
  std::size_t p = what.find("parse error");
  std::size_t q = p == std::string::npos ? p : what.find(": ", p);
  std::string reason = q == std::string::npos ? what : what.substr(q + 2);
  return std::string(source) + ":" + std::to_string(line) + ": not valid JSON: " + reason;
}

template <class T>
std::string Number(T v) {
  // Without a precision, to_chars writes the shortest digits that identify the value in its own
  // type, whatever the locale: 0.1f becomes 0.1, not 0.10000000149. The buffer has ample room for
  // that form of a float, a double or an integer.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error,
                                              std::string_view source) {
  json j;
  try {
    // Comments (// and /* */) let a hand-written script say what the player does.
    j = json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const json::parse_error& e) {
    if (error) *error = JsonError(e, text, source);
    return std::nullopt;
  } catch (const json::exception& e) {
    // Not a syntax error but still bad text: a number too large for a double.
    if (error) {
      std::string what = e.what();
      std::size_t q = what.find("] ");
      *error = std::string(source) +
               ": not valid JSON: " + (q == std::string::npos ? what : what.substr(q + 2));
    }
    return std::nullopt;
  }
  const std::string top = std::string(source) + ": ";
  if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) {
    if (error) *error = top + "expected {\"events\": [ ... ]}";
    return std::nullopt;
  }
  for (auto& [k, _] : j.items())
    if (k != "events") {
      if (error) *error = top + "unknown field '" + k + "' (only \"events\" belongs here)";
      return std::nullopt;
    }
  // This has to wait until json::parse has accepted the text, since the scanner does no syntax
  // checks of its own.
  std::vector<int> lines = EventLines(text);
  InputScript script;
  const json& events = j["events"];
  script.events.reserve(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    ScriptEvent e;
    // The line is only used for messages, so a missing entry falls back to 0 instead of failing
    // the parse.
    e.line = i < lines.size() ? lines[i] : 0;
    EventParser p{std::string(source) + ":" + std::to_string(e.line) + ": events[" +
                      std::to_string(i) + "]: ",
                  error};
    if (!p.Parse(events[i], e)) return std::nullopt;
    script.events.push_back(std::move(e));
  }
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
  std::string text;
  if (!BoundedFile::Read(path, kMaxBytes, "input script", &text, error)) return std::nullopt;
  // The printable form of the path becomes the source, so messages about the content start with
  // the file's name.
  return Parse(text, error, Log::Printable(path, Log::kMaxShownPath));
}

std::string InputScript::ToText() const {
  std::string out = "{\"events\": [";
  for (std::size_t i = 0; i < events.size(); ++i) {
    const ScriptEvent& e = events[i];
    out += i ? ",\n  {" : "\n  {";
    out += e.atTime ? "\"time\": " + Number(e.time) : "\"frame\": " + std::to_string(e.frame);
    out += ", \"";
    out += kActions[static_cast<int>(e.action)];
    out += "\": ";
    switch (e.action) {
      case ScriptEvent::Action::Axis:
        // dump() adds the quotes and escapes whatever JSON needs escaped, which matters most for
        // click paths, as these are free text.
        out += json(std::string(Input::NameOf(e.axis))).dump() + ", \"value\": " + Number(e.value);
        break;
      case ScriptEvent::Action::Press:
      case ScriptEvent::Action::Release:
      case ScriptEvent::Action::Tap:
        out += json(std::string(Input::NameOf(e.button))).dump();
        break;
      case ScriptEvent::Action::Click:
        out += json(e.path).dump();
        break;
      case ScriptEvent::Action::Key:
      case ScriptEvent::Action::KeyPress:
      case ScriptEvent::Action::KeyRelease:
        out += json(std::string(Input::NameOf(e.key))).dump();
        break;
      case ScriptEvent::Action::PointerDown:
      case ScriptEvent::Action::PointerMove:
      case ScriptEvent::Action::PointerUp:
        out += "[" + Number(e.point.x) + ", " + Number(e.point.y) + "]";
        break;
    }
    out += "}";
  }
  out += events.empty() ? "]}\n" : "\n]}\n";
  return out;
}

bool InputScript::Save(const std::string& path, std::string* error) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << ToText();
  // Closing before the test flushes the buffer, so a write that fails only at that point is still
  // reported. A failed open also ends up here, because the stream stays in its failed state.
  out.close();
  if (!out) {
    if (error)
      *error = Log::Printable(path, Log::kMaxShownPath) + ": cannot write the input script";
    return false;
  }
  return true;
}

}  // namespace dt
