/*
 * Turns a reflected Field into JSON and back, choosing the treatment by the field's kind. Writer
 * walks the value and builds an ordered JSON tree; Reader walks the field and the tree together,
 * writes into the field's memory and stops at the first value that does not fit. Lists, maps and
 * records recurse through the operations table the field carries, so neither class knows the
 * concrete container or struct type. Numbers are range-checked on the way in, and floats are
 * written in their shortest form on the way out. The text functions at the end add dumping and
 * parsing around the same two walks.
 */
#include "engine/core/FieldJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/io/Json.h"

namespace engine {
namespace {

// 0.1f as 0.1: the shortest decimal that reads back as the same float.
double ShortestFloat(float f) {
    // JSON has no notation for NaN or infinity, so both are written as 0.
    if (!std::isfinite(f)) return 0.0;
    char buf[32];
    // A plain cast would give 0.1f as 0.10000000149011612. Printing the float gives "0.1", and
    // parsing that as a double gives the double that prints as 0.1 again. to_chars writes no
    // terminator, so r.ptr marks the end of the text.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

// Builds an object from named floats. The keys come out in the order of the list, as the JSON type
// keeps insertion order.
template <class J> void Vec(J& out, std::initializer_list<std::pair<const char*, float>> parts) {
    out = J::object();
    for (auto& [k, v] : parts) out[k] = ShortestFloat(v);
}

// Recursive writer without state of its own. Each call replaces out completely, so callers can
// hand it a fresh or null node.
class Writer {
public:
    void Write(const Field& f, OrderedJson& out) {
        switch (f.kind()) {
        case FieldKind::Bool: out = f.as<bool>(); break;
        case FieldKind::Int: out = f.as<int>(); break;
        case FieldKind::Int64: out = f.as<int64_t>(); break;
        case FieldKind::Int8: out = f.as<int8_t>(); break;
        case FieldKind::UInt8: out = f.as<uint8_t>(); break;
        case FieldKind::Int16: out = f.as<int16_t>(); break;
        case FieldKind::UInt16: out = f.as<uint16_t>(); break;
        case FieldKind::UInt32: out = f.as<uint32_t>(); break;
        case FieldKind::UInt64: out = f.as<uint64_t>(); break;
        case FieldKind::Float: out = ShortestFloat(f.as<float>()); break;
        // The same rule as for floats: NaN and infinity become 0. A finite double needs no
        // shortening.
        case FieldKind::Double: out = std::isfinite(f.as<double>()) ? f.as<double>() : 0.0; break;
        case FieldKind::String: out = f.as<std::string>(); break;
        case FieldKind::Vector2: {
            auto& v = f.as<Vector2>();
            Vec(out, {{"x", v.x}, {"y", v.y}});
            break;
        }
        case FieldKind::Vector3: {
            auto& v = f.as<Vector3>();
            Vec(out, {{"x", v.x}, {"y", v.y}, {"z", v.z}});
            break;
        }
        case FieldKind::Vector4: {
            auto& v = f.as<Vector4>();
            Vec(out, {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
            break;
        }
        case FieldKind::Quaternion: {
            auto& v = f.as<Quaternion>();
            Vec(out, {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
            break;
        }
        case FieldKind::Color: {
            auto& v = f.as<Color>();
            Vec(out, {{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}});
            break;
        }
        case FieldKind::Rect: {
            auto& v = f.as<Rect>();
            Vec(out, {{"x", v.x}, {"y", v.y}, {"width", v.width}, {"height", v.height}});
            break;
        }
        // Enums are stored by number, so renumbering the enumerators changes what saved data
        // means.
        case FieldKind::Enum: out = f.ops->getInt(f.ptr); break;
        // A reference is written as null here; only reading has a hook for references
        // (resolveRef).
        case FieldKind::Ref: out = nullptr; break;
        case FieldKind::List: {
            out = OrderedJson::array();
            size_t n = f.ops->size(f.ptr);
            for (size_t i = 0; i < n; ++i) {
                OrderedJson e;
                Write(f.ops->element(f.ptr, i), e);
                out.push_back(std::move(e));
            }
            break;
        }
        case FieldKind::Map: {
            out = OrderedJson::object();
            // out[k] creates the entry, so keys appear in the order in which forEach yields them.
            f.ops->forEach(f.ptr, [&](const std::string& k, const Field& v) { Write(v, out[k]); });
            break;
        }
        case FieldKind::Record: {
            out = OrderedJson::object();
            // visitFields calls back once per member, so the writer and the target object travel
            // in this local visitor. Members flagged NotSaved leave no key at all, rather than a
            // null.
            struct Members : FieldVisitor {
                Writer* w;
                OrderedJson* o;
                void Visit(const Field& m) override {
                    if (m.options.flags & FieldOptions::NotSaved) return;
                    w->Write(m, (*o)[std::string(m.name)]);
                }
            } members;
            members.w = this;
            members.o = &out;
            f.ops->visitFields(f.ptr, members);
            break;
        }
        }
    }
};

// Recursive reader that carries the error target and the path of the value being read. Lists, maps
// and records are filled as they are read, so a failure part-way keeps what was stored before it;
// single numbers and the fixed float groups are stored only once they are fully checked.
class Reader {
public:
    // Keeps a reference to the options, which must outlive the reader.
    Reader(const JsonReadOptions& o, std::string* e) : options(o), error(e) {}
    const JsonReadOptions& options;
    std::string* error;
    // Where the walk stands, such as "stats.items[2].x". Each step down saves it, appends its part
    // and restores it afterwards, on failure too.
    std::string path;

    // Returns false so that callers can return it directly. Only the first message is kept, which
    // relies on the error text being empty at the start; a null error means the caller wants no
    // message.
    bool Fail(const std::string& what) {
        if (error && error->empty()) *error = (path.empty() ? std::string("(root)") : path) + ": " + what;
        return false;
    }

    // Every number whose nearest float is finite; 1e39 would turn into infinity.
    bool Float(const OrderedJson& in, float& out) {
        if (!in.is_number()) return Fail("expected a number");
        double d = in.get<double>();
        // beyond the midpoint between the largest float and 2^128 the nearest float is infinity
        if (!std::isfinite(d) || std::fabs(d) >= 0x1.ffffffp127) return Fail("number out of range");
        out = static_cast<float>(d);
        return true;
    }
    // Whole numbers that T holds; a fraction is cut toward zero. Anything else fails: a cast
    // would wrap (300 into uint8, -1 into unsigned) or be undefined.
    template <class T> bool Integer(const OrderedJson& in, T& out) {
        if (!in.is_number()) return Fail("expected a number");
        // Unsigned values are tested first because the signed test below accepts them as well, and
        // reading one above the int64 maximum as int64 would change its value.
        if (in.is_number_unsigned()) {
            uint64_t u = in.get<uint64_t>();
            if (!std::in_range<T>(u)) return Fail("number out of range");
            out = static_cast<T>(u);
            return true;
        }
        if (in.is_number_integer()) {
            int64_t i = in.get<int64_t>();
            if (!std::in_range<T>(i)) return Fail("number out of range");
            out = static_cast<T>(i);
            return true;
        }
        // Reached by numbers written with a fraction or exponent. For uint8, 255.9 is cut to 255
        // and accepted, while 256.0 is refused.
        double d = std::trunc(in.get<double>());
        // T's limits as doubles: the lowest is exact, and the highest + 1 is a power of two
        const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
        // For uint8 this is 2^8 = 256, for int64 2^63. The int64 maximum itself has no exact
        // double, hence the comparison with >= against the power above it.
        const double pastHighest = std::ldexp(1.0, std::numeric_limits<T>::digits);
        if (!std::isfinite(d) || d < lowest || d >= pastHighest) return Fail("number out of range");
        out = static_cast<T>(d);
        return true;
    }
    // Parses into a local first, so a refused number leaves the field as it was.
    template <class T> bool ReadInteger(const Field& f, const OrderedJson& in) {
        T v{};
        if (!Integer(in, v)) return false;
        f.as<T>() = v;
        return true;
    }
    // All members or none: a bad member leaves the whole value as it was.
    template <size_t N> bool Parts(const OrderedJson& in, const std::pair<const char*, float*> (&parts)[N]) {
        if (!in.is_object()) return Fail("expected an object");
        float read[N];
        for (size_t i = 0; i < N; ++i) {
            // Starts from the present value, so that the final copy puts back an unchanged number
            // for a member the JSON leaves out.
            read[i] = *parts[i].second;
            auto it = in.find(parts[i].first);
            if (it == in.end()) continue; // missing members keep their values
            if (!it->is_number()) return Fail(std::string("member '") + parts[i].first + "' is not a number");
            std::string saved = path;
            path += (path.empty() ? "" : ".") + std::string(parts[i].first);
            bool ok = Float(*it, read[i]);
            path = saved;
            if (!ok) return false;
        }
        // Reached only when every member present was good: {"x": 1, "y": "a"} fails above and x
        // stays unchanged.
        for (size_t i = 0; i < N; ++i) *parts[i].second = read[i];
        return true;
    }

    bool Read(const Field& f, const OrderedJson& in) {
        switch (f.kind()) {
        case FieldKind::Bool:
            // Integers count as booleans too, 0 being false and anything else true. A fractional
            // number such as 1.0 or a text is refused.
            if (in.is_boolean())
                f.as<bool>() = in.get<bool>();
            else if (in.is_number_integer())
                f.as<bool>() = in.get<int64_t>() != 0;
            else
                return Fail("expected a boolean");
            return true;
        case FieldKind::Int: return ReadInteger<int>(f, in);
        case FieldKind::Int64: return ReadInteger<int64_t>(f, in);
        case FieldKind::Int8: return ReadInteger<int8_t>(f, in);
        case FieldKind::UInt8: return ReadInteger<uint8_t>(f, in);
        case FieldKind::Int16: return ReadInteger<int16_t>(f, in);
        case FieldKind::UInt16: return ReadInteger<uint16_t>(f, in);
        case FieldKind::UInt32: return ReadInteger<uint32_t>(f, in);
        case FieldKind::UInt64: return ReadInteger<uint64_t>(f, in);
        case FieldKind::Float: {
            float v = 0;
            if (!Float(in, v)) return false;
            f.as<float>() = v;
            return true;
        }
        case FieldKind::Double:
            if (!in.is_number()) return Fail("expected a number");
            f.as<double>() = in.get<double>();
            return true;
        case FieldKind::String:
            if (!in.is_string()) return Fail("expected a string");
            f.as<std::string>() = in.get<std::string>();
            return true;
        case FieldKind::Vector2: {
            auto& v = f.as<Vector2>();
            return Parts(in, {{"x", &v.x}, {"y", &v.y}});
        }
        case FieldKind::Vector3: {
            auto& v = f.as<Vector3>();
            return Parts(in, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}});
        }
        case FieldKind::Vector4: {
            auto& v = f.as<Vector4>();
            return Parts(in, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}});
        }
        case FieldKind::Quaternion: {
            auto& v = f.as<Quaternion>();
            return Parts(in, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}});
        }
        case FieldKind::Color: {
            // A colour may be given as text or as an object with r, g, b and a; it is always
            // written as the object.
            if (in.is_string()) {
                auto c = Color::ParseHtml(in.get<std::string>());
                if (!c) return Fail("bad colour text");
                f.as<Color>() = *c;
                return true;
            }
            auto& v = f.as<Color>();
            return Parts(in, {{"r", &v.r}, {"g", &v.g}, {"b", &v.b}, {"a", &v.a}});
        }
        case FieldKind::Rect: {
            auto& v = f.as<Rect>();
            return Parts(in, {{"x", &v.x}, {"y", &v.y}, {"width", &v.width}, {"height", &v.height}});
        }
        case FieldKind::Enum: {
            // Stricter than the integer kinds: 2.0 is refused here, though an int field would take
            // it.
            if (!in.is_number_integer()) return Fail("expected an integer");
            int64_t v = 0;
            if (!Integer(in, v)) return false;
            // a value the underlying type cannot hold does not survive the round trip
            const int64_t old = f.ops->getInt(f.ptr);
            f.ops->setInt(f.ptr, v);
            if (f.ops->getInt(f.ptr) != v) {
                f.ops->setInt(f.ptr, old);
                return Fail("number out of range");
            }
            return true;
        }
        case FieldKind::Ref:
            // Fail always returns false, so the || only adds the message when the resolver
            // refuses. Without a resolver the reference keeps its value and the read succeeds.
            if (options.resolveRef) return options.resolveRef(f, in) || Fail("reference not resolved");
            return true;
        case FieldKind::List: {
            if (!in.is_array()) return Fail("expected an array");
            // Emptying the list first drops the old elements, so a record element that lacks a
            // member does not pick up the value of whatever stood at that index before.
            f.ops->resize(f.ptr, 0);
            f.ops->resize(f.ptr, in.size());
            for (size_t i = 0; i < in.size(); ++i) {
                std::string saved = path;
                path += "[" + std::to_string(i) + "]";
                bool ok = Read(f.ops->element(f.ptr, i), in[i]);
                path = saved;
                if (!ok) return false;
            }
            return true;
        }
        case FieldKind::Map: {
            if (!in.is_object()) return Fail("expected an object");
            // The JSON replaces the map's contents; it is not merged into them.
            f.ops->clear(f.ptr);
            for (auto& [k, v] : in.items()) {
                Field slot;
                // The key arrives as text, and emplace refuses one it cannot use. On success slot
                // refers to the new entry's value, which the recursive call then fills.
                if (!f.ops->emplace(f.ptr, k, slot)) return Fail("bad key '" + k + "'");
                std::string saved = path;
                path += "." + k;
                bool ok = Read(slot, v);
                path = saved;
                if (!ok) return false;
            }
            return true;
        }
        case FieldKind::Record: {
            if (!in.is_object()) return Fail("expected an object");
            struct Members : FieldVisitor {
                Reader* r;
                const OrderedJson* in;
                bool ok = true;
                void Visit(const Field& m) override {
                    // The walk over the members cannot be broken off, so after a failure the
                    // remaining visits do nothing.
                    if (!ok) return;
                    auto it = in->find(std::string(m.name));
                    // A member without a key keeps its value, and a key without a member is
                    // ignored, so data with fewer or more members still loads. NotSaved is not
                    // tested here: such a member is read if its key is present.
                    if (it == in->end()) return;
                    std::string saved = r->path;
                    r->path += (r->path.empty() ? "" : ".") + std::string(m.name);
                    ok = r->Read(m, *it);
                    r->path = saved;
                }
            } members;
            members.r = this;
            members.in = &in;
            f.ops->visitFields(f.ptr, members);
            return members.ok;
        }
        }
        // Reached only by a kind that has no case above; no message is set for it.
        return false;
    }
};

} // namespace

void FieldToJson(const Field& field, OrderedJson& out) { Writer().Write(field, out); }

// Clears the error first, because Fail records a message only into an empty one; after a success
// the text is therefore empty.
bool FieldFromJson(const Field& field, const OrderedJson& in, std::string* error, const JsonReadOptions& options) {
    if (error) error->clear();
    Reader r(options, error);
    return r.Read(field, in);
}

std::string FieldToJsonText(const Field& field) {
    OrderedJson j;
    FieldToJson(field, j);
    return Json::Dump(j);
}

// Text that does not parse never reaches the field, and its message carries the prefix "bad JSON:
// ". Later failures carry the path of the value instead. References are read with the default
// options.
bool FieldFromJsonText(const Field& field, const std::string& text, std::string* error) {
    std::string parseError;
    auto j = Json::Parse(text, &parseError);
    if (!j) {
        if (error) *error = "bad JSON: " + parseError;
        return false;
    }
    return FieldFromJson(field, *j, error);
}

} // namespace engine
