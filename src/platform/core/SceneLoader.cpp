/*
 * Turns JSON scene and template documents into GameObjects, which stay outside the world until
 * their document has been read in full without a fault. A Builder makes one pass that creates
 * objects and fills fields, and queues what needs objects not yet built: parent links, references
 * and type checks. LinkParents, ResolveRefs and RunChecks then work off those queues in that
 * order. The first fault ends the build and is the one reported. Prepare returns a whole scene for
 * Detach to hand over, while InstantiateTemplate builds one template and gives it straight to the
 * world. CheckTemplate does a trial build of a template and keeps the verdict on the template, so
 * that spawning need not repeat the checks.
 */
#include "platform/core/SceneLoader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Asset.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace dt {

using nlohmann::json;

// Defined here, where GameObject is a complete type: destroying the owned objects needs its
// destructor.
PreparedScene::~PreparedScene() = default;

namespace {

// The words follow "got " in a message, so they carry their article. An Int field given 2.0 reads
// "expected an integer, got a number", because JSON with a decimal point parses as a float.
const char* JsonTypeName(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "an integer";
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    default:
      return "something else";
  }
}

// A double outside the float range would make the conversion undefined (and an infinity
// in a transform poisons everything it touches).
bool FitsFloat(const json& v) {
  // Precondition: v is a number, since get throws on other types. 1e39 is a finite double but lies
  // above the float maximum of about 3.4e38, so it is refused.
  const double d = v.get<double>();
  return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

// The length must match exactly, which lets callers try three numbers and then four without
// ambiguity. On failure `out` may already hold the leading numbers, so callers read into a scratch
// array and copy on success.
bool ReadFloats(const json& v, float* out, std::size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!v[i].is_number() || !FitsFloat(v[i])) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

// The first number in `v` (a number or a list) that does not fit a float, for the message.
const json* OutOfRangeNumber(const json& v) {
  // Looks one level deep, which covers the vectors, rotations and colours read here. Null means
  // the range is not the trouble, and the caller then reports the wrong shape or type instead.
  if (v.is_number()) return FitsFloat(v) ? nullptr : &v;
  if (v.is_array())
    for (const json& e : v)
      if (e.is_number() && !FitsFloat(e)) return &e;
  return nullptr;
}

// Deeper hierarchies are a fault in the data, and would exhaust the stack of the
// recursive walks over the hierarchy.
constexpr int kMaxHierarchyDepth = 64;

// Returns -1 for a character that is no hex digit, so callers must test the sign before they
// combine two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts "#rrggbb", "#rrggbbaa" or a list of three or four numbers, and leaves *out untouched on
// failure. Numbers from a list are stored as written, with no clamp to 0..1.
bool ReadColor(const json& v, Color* out) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    // Each step takes two digits after the '#'. For "#ff8000", i runs 0, 2, 4 and gives 255/255 =
    // 1, 128/255 = 0.502 and 0; at i = 6 the loop ends, so alpha keeps its preset 1. Nine
    // characters add a fourth step that fills alpha.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
      int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) return false;
      c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    *out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  float c[4] = {1, 1, 1, 1};
  if (v.is_array() && v.size() == 3 && ReadFloats(v, c, 3)) {
    *out = {c[0], c[1], c[2], 1};
    return true;
  }
  if (ReadFloats(v, c, 4)) {
    *out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return false;
}

// Build refuses an entry with a key outside this set, so a misspelt key is an error rather than
// silently ignored. A new key read in Build or ApplyPose must be listed here too.
const std::unordered_set<std::string> kObjectKeys = {
    "id",       "name",     "tag",   "layer",      "active",   "parent",
    "position", "rotation", "scale", "components", "children", "template"};

// The state of one build. Fixups and checks hold raw addresses of fields inside the objects owned
// by `objects`, so they have a meaning only while those objects are still alive.
struct Builder {
  Builder(World& w, std::string f) : world(w), file(std::move(f)) {}
  World& world;
  std::string file;
  // Keyed by the full id, prefix included: object "barrel" inside template instance "gun1" is
  // found as "gun1/barrel".
  std::unordered_map<std::string, GameObject*> ids;
  // Owns what has been built, in build order. BuildTemplate relies on new objects being appended:
  // it takes those from a remembered index onwards as its own.
  std::vector<std::unique_ptr<GameObject>> objects;
  // A reference kept as text until all objects exist, since a field may name an object that stands
  // further down in the file.
  struct Fixup {
    std::string where;
    std::string target;
    std::string component;
    const FieldType* type;
    void* addr;
  };
  std::vector<Fixup> fixups;
  // Fields whose type checks them once every reference is resolved (UI bindings).
  struct Check {
    std::string file;  // the file the field was read from: a template's, for its objects
    std::string where;
    const FieldType* type;
    const void* addr;
  };
  std::vector<Check> checks;
  // Templates named by asset fields: spawned at run time, so checked when the scene loads.
  std::vector<const Template*> reached;
  // Empty means no fault so far; the build steps use this as their success test.
  std::string error;
  // Counts template instances being built inside one another.
  int depth = 0;
  // Counts nested "children" lists. It runs on through template instances, because they are built
  // by the same Builder.
  int childDepth = 0;

  // Keeps the first message, so that callers which fail in turn while unwinding cannot overwrite
  // the real cause. The constant false lets a caller report and return in one statement.
  bool Fail(const std::string& where, const std::string& msg) {
    if (error.empty()) error = file + ": " + where + (where.empty() ? "" : ": ") + msg;
    return false;
  }

  static std::string ObjWhere(const std::string& id, const std::string& name) {
    return "object '" + id + "' (" + name + ")";
  }

  // Writes v into the field at addr, which must really be of type t because the casts below are
  // unchecked. Lists and records recurse. `prefix` matters for references alone and is passed down
  // for their sake. On false the fault is recorded, and a list or record may be partly filled.
  bool ReadValue(const json& v, const FieldType& t, void* addr, const std::string& where,
                 const std::string& prefix) {
    // Queued rather than run now, as the check may look at references that ResolveRefs has yet to
    // fill in. Keeping &t is sound because field descriptions are statics made by TypeOf.
    if (t.check) checks.push_back({file, where, &t, addr});
    // [0, 1e39, 0] has the right shape for a Vector3 and still fails to read, so the range is
    // tested first; otherwise the message would ask for a form the value already has.
    auto wrong = [&](const char* expected) {
      if (const json* n = OutOfRangeNumber(v))
        return Fail(where, "number " + n->dump() + " is out of range");
      return Fail(where, std::string("expected ") + expected + ", got " + JsonTypeName(v));
    };
    switch (t.kind) {
      case FieldKind::Bool:
        if (!v.is_boolean()) return wrong("true or false");
        *static_cast<bool*>(addr) = v.get<bool>();
        return true;
      case FieldKind::Int:
        if (!v.is_number_integer()) return wrong("an integer");
        {
          auto n = v.get<long long>();
          if (n < INT32_MIN || n > INT32_MAX) return Fail(where, "integer out of 32-bit range");
          *static_cast<int*>(addr) = static_cast<int>(n);
        }
        return true;
      case FieldKind::Float:
        // Integers pass as well, so 3 and 3.0 both fill a float field.
        if (!v.is_number() || !FitsFloat(v)) return wrong("a number");
        *static_cast<float*>(addr) = v.get<float>();
        return true;
      case FieldKind::String:
        if (!v.is_string()) return wrong("a string");
        *static_cast<std::string*>(addr) = v.get<std::string>();
        return true;
      case FieldKind::Vector2: {
        float f[2];
        if (!ReadFloats(v, f, 2)) return wrong("[x, y]");
        *static_cast<Vector2*>(addr) = {f[0], f[1]};
        return true;
      }
      case FieldKind::Vector3: {
        float f[3];
        if (!ReadFloats(v, f, 3)) return wrong("[x, y, z]");
        *static_cast<Vector3*>(addr) = {f[0], f[1], f[2]};
        return true;
      }
      case FieldKind::Quaternion: {
        float f[4];
        // The length of the list picks the meaning: three numbers are Euler angles, four are x, y,
        // z, w and are scaled to unit length.
        if (v.is_array() && v.size() == 3 && ReadFloats(v, f, 3)) {
          *static_cast<Quaternion*>(addr) = Quaternion::Euler(f[0], f[1], f[2]);
          return true;
        }
        if (!ReadFloats(v, f, 4)) return wrong("Euler angles [x, y, z] or [x, y, z, w]");
        *static_cast<Quaternion*>(addr) = Quaternion{f[0], f[1], f[2], f[3]}.normalized();
        return true;
      }
      case FieldKind::Color:
        if (!ReadColor(v, static_cast<Color*>(addr))) return wrong("[r, g, b(, a)] or \"#rrggbb\"");
        return true;
      case FieldKind::Enum:
        if (v.is_number_integer()) {
          const long long n = v.get<long long>();
          if ((!t.enumNames.empty() &&
               (n < 0 || n >= static_cast<long long>(t.enumNames.size()))) ||
              n < INT32_MIN || n > INT32_MAX)
            return Fail(where, "enum value " + v.dump() + " out of range");
          t.assignEnum(addr, static_cast<int>(n));
          return true;
        }
        // A name's value is its index: with enumNames {"Idle", "Run"}, "Run" stores 1. An enum
        // without an EnumNames specialisation has an empty list, so a string always fails for it
        // and it must be given as a number.
        if (v.is_string()) {
          for (std::size_t i = 0; i < t.enumNames.size(); ++i)
            if (t.enumNames[i] == v.get_ref<const std::string&>()) {
              t.assignEnum(addr, static_cast<int>(i));
              return true;
            }
          return Fail(where, "unknown enum member '" + v.get<std::string>() + "'");
        }
        return wrong("an enum member name or number");
      case FieldKind::ObjectRef: {
        // Null queues no fixup and leaves the field as it stands.
        if (v.is_null()) return true;
        if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string())
          return wrong("{\"ref\": \"objectId\"}");
        for (auto& [k, _] : v.items())
          if (k != "ref" && k != "component")
            return Fail(where, "unknown key '" + k + "' in reference");
        std::string comp;
        if (v.contains("component")) {
          if (!v["component"].is_string()) return Fail(where, "\"component\" must be a string");
          comp = v["component"].get<std::string>();
        }
        // Inside a template an id names the template's own object; a leading '/' names an
        // object of the scene the template is instanced in (a level's gunmen aim at the
        // player, who is not part of the level's file).
        const std::string& id = v["ref"].get_ref<const std::string&>();
        // With prefix "gun1/", "barrel" becomes "gun1/barrel" and "/player" becomes "player". The
        // field itself is not written until ResolveRefs.
        fixups.push_back({where, id.starts_with('/') ? id.substr(1) : prefix + id, comp, &t, addr});
        return true;
      }
      case FieldKind::Asset: {
        if (v.is_null()) return true;
        if (!v.is_object() || v.size() != 1 || !v.contains("asset") || !v["asset"].is_string())
          return wrong("{\"asset\": \"name\"}");
        std::string name = v["asset"].get<std::string>(), why;
        const Asset* a = AssetRegistry::Get().Find(name, &why);
        if (!a)
          return Fail(where,
                      "unknown asset '" + name + "'" + (why.empty() ? "" : " (" + why + ")"));
        // Must come before assignAsset, which does a static_cast to the field's asset type and
        // would accept a wrong one unnoticed.
        if (a->type() != t.assetType)
          return Fail(where,
                      "asset '" + name + "' is a " + a->type() + ", expected a " + t.assetType);
        if (a->type() == Template::kType) reached.push_back(static_cast<const Template*>(a));
        t.assignAsset(addr, a);
        return true;
      }
      case FieldKind::Struct:
        if (!v.is_object()) return wrong("an object of fields");
        // A record's address is passed as it is, since Meta::Self casts `self` directly to the
        // record type when the class is not a Component.
        return ReadFields(v, *t.structInfo(), addr, where, prefix);
      case FieldKind::List: {
        if (!v.is_array()) return wrong("a list");
        // Sized once, before the elements are read: a fixup keeps the address that at() returns,
        // and growing the vector element by element would move the earlier ones.
        t.resize(addr, v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
          if (!ReadValue(v[i], *t.element, t.at(addr, i), where + "[" + std::to_string(i) + "]",
                         prefix))
            return false;
        return true;
      }
    }
    // The cases above cover the present FieldKind values and all return, so this catches a kind
    // added later without a case.
    return Fail(where, "unsupported field type");
  }

  // Fields the JSON does not name keep their current value, be it the class default or one set by
  // a template. nlohmann::json sorts object keys, so fields are applied in key order and not in
  // the order of the file.
  bool ReadFields(const json& fields, const ClassInfo& info, void* self, const std::string& where,
                  const std::string& prefix) {
    for (auto& [key, value] : fields.items()) {
      const FieldInfo* f = info.FindField(key);
      // Builds the path shown in messages. After a component or a field, which end in a quote, it
      // appends ", field 'name'"; after a list index it appends a dot. An example is "component
      // 'Path', field 'points'[2].x".
      std::string fw = where + (where.ends_with("'") ? ", field '" : ".") + key +
                       (where.ends_with("'") ? "'" : "");
      if (!f) return Fail(where, "unknown field '" + key + "'");
      if (!ReadValue(value, *f->type, f->address(self), fw, prefix)) return false;
    }
    return true;
  }

  // `mayReuse` is true for an object that came from a template: its entry then adjusts the
  // component the template made, and one is created only if none of that name is found. For a
  // plain object each entry creates a component.
  bool ApplyComponent(GameObject& go, const json& cj, const std::string& objWhere,
                      const std::string& prefix, bool mayReuse) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      return Fail(objWhere, "each component needs a \"type\" string");
    std::string type = cj["type"].get<std::string>();
    std::string where = objWhere + ", component '" + type + "'";
    for (auto& [k, _] : cj.items())
      if (k != "type" && k != "fields" && k != "enabled")
        return Fail(where, "unknown key '" + k + "'");
    const ComponentClass* cls = ComponentRegistry::Get().Find(type);
    if (!cls) return Fail(where, "unknown component type");
    Component* c = mayReuse ? go.GetComponentByName(type) : nullptr;
    if (!c) c = cls->create(go);
    if (cj.contains("enabled")) {
      if (!cj["enabled"].is_boolean()) return Fail(where, "\"enabled\" must be true or false");
      c->SetEnabled(cj["enabled"].get<bool>());
    }
    if (cj.contains("fields")) {
      if (!cj["fields"].is_object()) return Fail(where, "\"fields\" must be an object");
      // Must be the Component* turned into void*, not a pointer to the derived class: Meta::Self
      // casts back to Component* first and then down, and with several bases the two addresses can
      // differ.
      if (!ReadFields(cj["fields"], *cls->info(), static_cast<void*>(c), where, prefix))
        return false;
    }
    return true;
  }

  // Sets local values, and a key that is absent leaves that part alone, so a template instance
  // keeps the pose of the template's root unless its entry says otherwise.
  bool ApplyPose(GameObject& go, const json& o, const std::string& where) {
    float f[4];
    Transform& t = go.transform();
    auto bad = [&](const char* key, const char* expected) {
      if (const json* n = OutOfRangeNumber(o[key]))
        return Fail(where,
                    std::string("\"") + key + "\": number " + n->dump() + " is out of range");
      return Fail(where, std::string("\"") + key + "\" must be " + expected);
    };
    if (o.contains("position")) {
      if (!ReadFloats(o["position"], f, 3)) return bad("position", "[x, y, z]");
      t.SetLocalPosition({f[0], f[1], f[2]});
    }
    if (o.contains("rotation")) {
      if (ReadFloats(o["rotation"], f, 3)) {
        t.SetLocalRotation(Quaternion::Euler(f[0], f[1], f[2]));
      } else if (ReadFloats(o["rotation"], f, 4)) {
        // An unnormalised quaternion would scale the object as well as turn it.
        const Quaternion q{f[0], f[1], f[2], f[3]};
        // The limit is on the squared length, so it means a length under 1e-6, where dividing by
        // the length gives no usable direction. [0, 0, 0, 2] has squared length 4 and is turned
        // into [0, 0, 0, 1].
        if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12f)
          return Fail(where, "\"rotation\" quaternion has zero length");
        t.SetLocalRotation(q.normalized());
      } else {
        return bad("rotation", "Euler angles [x, y, z] or [x, y, z, w]");
      }
    }
    if (o.contains("scale")) {
      if (!ReadFloats(o["scale"], f, 3)) return bad("scale", "[x, y, z]");
      t.SetLocalScale({f[0], f[1], f[2]});
    }
    return true;
  }

  // Builds one object entry (and its children); returns it, or nullptr on error.
  GameObject* Build(const json& o, GameObject* parent, const std::string& prefix,
                    std::vector<std::pair<const json*, GameObject*>>* deferredParents) {
    if (!o.is_object()) {
      Fail("", "every object must be a JSON object");
      return nullptr;
    }
    // Checked before anything else is read from the entry, as later messages identify the object
    // by its id. Here the name is the best hint there is.
    if (!o.contains("id") || !o["id"].is_string()) {
      Fail("", "an object has no \"id\" string" +
                   (o.contains("name") ? " (name " + o["name"].dump() + ")" : std::string()));
      return nullptr;
    }
    std::string id = prefix + o["id"].get<std::string>();
    // A name of the wrong type falls back to the id for now, so that `where` can be formed; it is
    // refused a few checks further down.
    std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>()
                                                                   : o["id"].get<std::string>();
    std::string where = ObjWhere(id, name);
    for (auto& [k, _] : o.items())
      if (!kObjectKeys.count(k)) {
        Fail(where, "unknown key '" + k + "'");
        return nullptr;
      }
    // Compares full ids, so two instances of one template do not clash, while an object literally
    // called "gun1/barrel" does clash with the part of instance "gun1".
    if (ids.count(id)) {
      Fail(where, "duplicate object id");
      return nullptr;
    }
    if (o.contains("name") && !o["name"].is_string()) {
      Fail(where, "\"name\" must be a string");
      return nullptr;
    }

    GameObject* go = nullptr;
    bool fromTemplate = o.contains("template");
    if (fromTemplate) {
      if (!o["template"].is_string()) {
        Fail(where, "\"template\" must be a string");
        return nullptr;
      }
      std::string tname = o["template"].get<std::string>(), why;
      const Asset* a = AssetRegistry::Get().Find(tname, &why);
      // The cast gives null for a missing asset and also for an asset that is not a template, so
      // one test covers both.
      auto* tpl = dynamic_cast<const Template*>(a);
      if (!tpl) {
        // A file that is there but cannot be read is not "unknown": say what is wrong with it.
        Fail(where,
             why.empty() ? "unknown template '" + tname + "'" : "template '" + tname + "': " + why);
        return nullptr;
      }
      // Stops a template that contains an instance of itself, directly or through others, which
      // would otherwise recurse without end. Sixteen levels pass and the seventeenth fails.
      if (++depth > 16) {
        Fail(where, "templates nested too deeply");
        return nullptr;
      }
      go = BuildTemplate(*tpl, parent, id);
      --depth;
      if (!go) return nullptr;
      // Without a "name" the template root's own name stays; the id used as a fallback above is
      // for messages only.
      if (o.contains("name")) go->SetName(name);
    } else {
      objects.push_back(std::make_unique<GameObject>(world, name));
      go = objects.back().get();
      if (parent) go->transform().SetParent(&parent->transform(), false);
    }
    // For a template instance this is a second entry for the same object: the root is already
    // listed as "<instanceId>/<rootId>", and now answers to the plain instance id too.
    ids[id] = go;

    // From here on the entry's own keys are laid over what a template has set; this must follow
    // BuildTemplate, or the template would win.
    if (o.contains("tag")) {
      if (!o["tag"].is_string()) return FailNull(where, "\"tag\" must be a string");
      go->SetTag(o["tag"].get<std::string>());
    }
    if (o.contains("layer")) {
      if (!o["layer"].is_number_integer() || o["layer"].get<long long>() < 0 ||
          o["layer"].get<long long>() > 31)
        return FailNull(where, "\"layer\" must be an integer 0..31");
      go->SetLayer(o["layer"].get<int>());
    }
    if (o.contains("active")) {
      if (!o["active"].is_boolean()) return FailNull(where, "\"active\" must be true or false");
      go->SetActive(o["active"].get<bool>());  // not in the world yet: no hooks run
    }
    if (!ApplyPose(*go, o, where)) return nullptr;
    if (o.contains("parent")) {
      if (parent) return FailNull(where, "a nested object cannot name a \"parent\"");
      if (!o["parent"].is_string()) return FailNull(where, "\"parent\" must be an object id");
      // The parent may stand later in the list, so LinkParents makes the link once all entries are
      // built. The stored pointer leads into the JSON document, which must outlive that call.
      deferredParents->push_back({&o, go});
    }
    if (o.contains("components")) {
      if (!o["components"].is_array()) return FailNull(where, "\"components\" must be a list");
      // `prefix` is that of the enclosing file, not of the template being instanced. A scene entry
      // "gun1" that sets a reference to "door" therefore means the scene's door, and reaches the
      // template's own part as "gun1/barrel".
      for (const json& cj : o["components"])
        if (!ApplyComponent(*go, cj, where, prefix, fromTemplate)) return nullptr;
    }
    if (o.contains("children")) {
      if (!o["children"].is_array()) return FailNull(where, "\"children\" must be a list");
      // The 64th nested list fails, so a chain of 64 objects including its root is the longest
      // that nesting may form. The check precedes the recursion to protect the stack of Build
      // itself.
      if (++childDepth >= kMaxHierarchyDepth)
        return FailNull(
            where, "children nested more than " + std::to_string(kMaxHierarchyDepth) + " deep");
      // Children share the prefix of their parent: nesting adds nothing to an id, and "knob"
      // inside "door" is still just "knob".
      for (const json& child : o["children"])
        if (!Build(child, go, prefix, deferredParents)) return nullptr;
      --childDepth;
    }
    return go;
  }

  // Fail for the methods that return a GameObject*.
  GameObject* FailNull(const std::string& where, const std::string& msg) {
    Fail(where, msg);
    return nullptr;
  }

  // Builds a template's objects; ids inside it become "<instanceId>/<id>".
  GameObject* BuildTemplate(const Template& tpl, GameObject* parent,
                            const std::string& instanceId) {
    const json& doc = tpl.doc();
    // Faults and checks recorded while the template is read must name its own file. The old path
    // is put back after success only; once an error is set, no later message is kept.
    std::string saveFile = file;
    file = tpl.path();
    GameObject* root = nullptr;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array() ||
        doc["objects"].empty()) {
      Fail("", "a template needs a non-empty \"objects\" list");
    } else {
      std::vector<std::pair<const json*, GameObject*>> parents;
      // A template checked on its own keeps its ids as written, for the messages.
      std::string prefix = instanceId.empty() ? std::string() : instanceId + "/";
      // Everything appended from this index on belongs to this template, including the objects of
      // instances nested in it.
      std::size_t first = objects.size();
      for (const json& o : doc["objects"])
        if (!Build(o, nullptr, prefix, &parents)) break;
      // Links come before the search for the root, since an object with a "parent" key looks like
      // a root until it is linked.
      if (error.empty() && LinkParents(parents, prefix)) {
        for (std::size_t i = first; i < objects.size(); ++i) {
          GameObject* go = objects[i].get();
          if (go->transform().parent()) continue;
          if (root) {
            Fail("", "a template must have exactly one root object");
            root = nullptr;
            break;
          }
          root = go;
        }
        if (root && parent) root->transform().SetParent(&parent->transform(), false);
      }
    }
    if (error.empty()) file = saveFile;
    return error.empty() ? root : nullptr;
  }

  // Parent ids are relative to the file they are written in, hence the prefix. Each link is tested
  // against those already made, so a loop is refused at the link that would close it.
  bool LinkParents(const std::vector<std::pair<const json*, GameObject*>>& parents,
                   const std::string& prefix) {
    for (auto& [o, go] : parents) {
      std::string pid = prefix + (*o)["parent"].get<std::string>();
      auto it = ids.find(pid);
      std::string where = ObjWhere(prefix + (*o)["id"].get<std::string>(), go->name());
      if (it == ids.end()) return Fail(where, "parent '" + pid + "' does not exist");
      // If a names b and b names a, a goes under b first; then b asks for a, which is by now a
      // child of b, and that link fails.
      if (it->second == go || it->second->transform().IsChildOf(go->transform()))
        return Fail(where, "parent '" + pid + "' would make a cycle");
      go->transform().SetParent(&it->second->transform(), false);
    }
    return true;
  }

  // Walks up from every object, no further than one step past the limit.
  bool CheckDepth() {
    // childDepth sees nested lists alone, while "parent" keys can stack objects to any depth, so
    // the finished hierarchy is measured too. 64 levels below the root pass; the walk stops at 65,
    // which fails.
    for (const auto& go : objects) {
      int depthBelowRoot = 0;
      for (Transform* up = go->transform().parent(); up && depthBelowRoot <= kMaxHierarchyDepth;
           up = up->parent())
        ++depthBelowRoot;
      if (depthBelowRoot > kMaxHierarchyDepth)
        return Fail(
            "object '" + go->name() + "'",
            "the hierarchy is more than " + std::to_string(kMaxHierarchyDepth) + " levels deep");
    }
    return true;
  }

  // Needs all objects built. Fixups run in the order they were queued, so where a template and its
  // instance both set a reference field, the instance's comes later and stands.
  bool ResolveRefs() {
    for (auto& f : fixups) {
      auto it = ids.find(f.target);
      if (it == ids.end()) return Fail(f.where, "reference to unknown object '" + f.target + "'");
      // pickTarget comes from the field's Ref type: the object itself, its transform, or a
      // component that casts to the type, narrowed by name if one was given. Null means the object
      // exists but has nothing that fits.
      Object* target = f.type->pickTarget(it->second, f.component);
      if (!target)
        return Fail(f.where, "object '" + f.target + "' has no " +
                                 (f.component.empty()
                                      ? std::string("component of the field's type")
                                      : "component '" + f.component + "' of the field's type"));
      f.type->assignRef(f.addr, target);
    }
    fixups.clear();
    return true;
  }

  // After ResolveRefs: the checks of the fields' own types.
  bool RunChecks() {
    for (const Check& c : checks)
      if (std::string why; !c.type->check(c.addr, &why)) {
        // Written without Fail, which would put the file now being built in front instead of the
        // one the field came from.
        if (error.empty()) error = c.file + ": " + c.where + ": " + why;
        return false;
      }
    checks.clear();
    return true;
  }

  // Checks every template the built objects can spawn, and those they can spawn in turn.
  bool CheckReached() {
    // Many fields may name the same template, and one check of it is enough.
    std::unordered_set<const Template*> seen;
    for (const Template* tpl : reached) {
      if (!seen.insert(tpl).second) continue;
      std::string fault;
      if (!SceneLoader::CheckTemplate(world, *tpl, &fault)) {
        // The text already starts with the template's own path, so no file name is added.
        if (error.empty()) error = fault;
        return false;
      }
    }
    return true;
  }
};

}  // namespace

bool SceneLoader::ReadDoc(const std::string& path, SceneDoc* out, std::string* error) {
  std::string text;
  if (!BoundedFile::Read(path, kMaxSceneBytes, "scene file", &text, error)) return false;
  return ParseDoc(text, path, out, error);
}

// On a parse failure *out keeps the path and holds a null document, never a half-read one.
bool SceneLoader::ParseDoc(const std::string& text, const std::string& path, SceneDoc* out,
                           std::string* error) {
  out->file = path;
  // Every json exception counts, not just parse_error: a number too large for a double is
  // an out_of_range.
  try {
    out->json = json::parse(text);
  } catch (const json::exception& e) {
    out->json = json();
    if (error) *error = path + ": not valid JSON: " + e.what();
    return false;
  }
  return true;
}

std::unique_ptr<PreparedScene> SceneLoader::Prepare(World& world, const std::string& path,
                                                    std::string* error) {
  SceneDoc doc;
  if (!ReadDoc(path, &doc, error)) return nullptr;
  return Prepare(world, path, doc, error);
}

// The document is needed for the length of this call only: the pending parent links point into it,
// and the scene returned does not.
std::unique_ptr<PreparedScene> SceneLoader::Prepare(World& world, const std::string& path,
                                                    const SceneDoc& doc, std::string* error) {
  Builder b{world, path};
  const json& j = doc.json;
  auto scene = std::make_unique<PreparedScene>();
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    b.Fail("", "a scene file needs an \"objects\" list");
  } else {
    // The generators stamp every file with its licence; the game reads nothing from it.
    for (auto& [k, v] : j.items())
      if (k == "licence") {
        if (!v.is_string()) b.Fail("", "\"licence\" must be a string");
      } else if (k != "name" && k != "objects") {
        b.Fail("", "unknown key '" + k + "'");
      }
    // A missing name, or one that is not a string, falls back to the path.
    scene->name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : path;
    std::vector<std::pair<const json*, GameObject*>> parents;
    if (b.error.empty())
      for (const json& o : j["objects"])
        if (!b.Build(o, nullptr, "", &parents)) break;
    // The order matters: depth can be measured only after linking, and checks need resolved
    // references. Reached templates come last, as each may cost a build of its own. The chain
    // stops at the first fault.
    if (b.error.empty() && b.LinkParents(parents, "") && b.CheckDepth() && b.ResolveRefs() &&
        b.RunChecks())
      b.CheckReached();
  }
  // The objects still belong to the Builder here, so returning null destroys them and the world
  // receives nothing.
  if (!b.error.empty()) {
    if (error) *error = b.error;
    return nullptr;
  }
  // Parents before children, so activation walks down from roots.
  std::vector<std::unique_ptr<GameObject>> ordered;
  std::unordered_set<GameObject*> placed;
  std::vector<GameObject*> stack;
  for (auto& go : b.objects)
    if (!go->transform().parent()) stack.push_back(go.get());
  // Maps each object to its slot in b.objects, so visit can move the ownership out. The slots must
  // stay in place until the walk is over.
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>*> owner;
  for (auto& go : b.objects) owner[go.get()] = &go;
  // If the file lists A (with parent C), B, C, the roots are B and C and the result is B, C, A. An
  // object has one parent and is thus moved once; CheckDepth has already bounded the recursion.
  std::function<void(GameObject*)> visit = [&](GameObject* go) {
    ordered.push_back(std::move(*owner[go]));
    for (Transform* c : go->transform().children()) visit(&c->gameObject());
  };
  for (GameObject* root : stack) visit(root);
  scene->objects = std::move(ordered);
  return scene;
}

// Moves the ownership to the caller and leaves the scene's list empty, so a second call returns
// nothing.
std::vector<std::unique_ptr<GameObject>> SceneLoader::Detach(World&, PreparedScene& scene) {
  return std::move(scene.objects);
}

// The trial objects die with the local Builder. Later calls return the stored verdict without
// building, and an empty fault_ stands for success.
bool SceneLoader::CheckTemplate(World& world, const Template& tpl, std::string* error) {
  if (tpl.checked_ || tpl.checking_) {
    // One being checked is reached from itself (a spawner of its own kind): its verdict
    // comes from the check already under way.
    if (error) *error = tpl.fault_;
    return tpl.fault_.empty();
  }
  // Set before the build so that templates which spawn each other end: A reaches B, B reaches A,
  // and the inner call on A returns at once.
  tpl.checking_ = true;
  Builder b{world, tpl.path()};
  if (b.BuildTemplate(tpl, nullptr, "") && b.ResolveRefs() && b.RunChecks()) b.CheckReached();
  tpl.checking_ = false;
  tpl.checked_ = true;
  tpl.fault_ = b.error;
  if (error) *error = tpl.fault_;
  return tpl.fault_.empty();
}

// Returns the root, which the world owns afterwards, or null on failure. Callers must test the
// pointer and not the message, because the message is left empty when a template's fault has been
// reported before.
GameObject* SceneLoader::InstantiateTemplate(World& world, const Template& tpl,
                                             const Vector3& position, const Quaternion& rotation,
                                             Transform* parent, std::string* error) {
  if (std::string fault; !CheckTemplate(world, tpl, &fault)) {
    // Said once: a faulty template spawned every frame would fill the log with copies.
    if (error) *error = tpl.faultReported_ ? std::string() : fault;
    tpl.faultReported_ = true;
    return nullptr;
  }
  Builder b{world, tpl.path()};
  static std::uint64_t counter = 0;
  // The counter gives each spawn its own prefix: ids of the first begin with "#1/", those of the
  // second with "#2/".
  GameObject* root = b.BuildTemplate(tpl, nullptr, "#" + std::to_string(++counter));
  // RunChecks and CheckReached are not repeated for each spawn, as CheckTemplate has run them on
  // the same document.
  if (root) b.ResolveRefs();
  if (!b.error.empty()) {
    if (error) *error = b.error;
    return nullptr;
  }
  root->transform().SetLocalPosition(position);
  root->transform().SetLocalRotation(rotation);
  // Roots first, then the rest, as activation walks down from the root.
  world.Adopt(std::move(b.objects), parent);
  // Without a parent, the local pose set above is also the world pose. Under a parent the two can
  // differ, so the pose is set again once Adopt has been given the parent.
  if (parent) root->transform().SetPositionAndRotation(position, rotation);
  return root;
}

}  // namespace dt
