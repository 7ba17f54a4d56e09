#include "engine/core/FieldJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/io/Json.h"

namespace engine {
namespace {

// 0.1f as 0.1: the shortest decimal that reads back as the same float.
double ShortestFloat(float f) {
    if (!std::isfinite(f)) return 0.0;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

template <class J> void Vec(J& out, std::initializer_list<std::pair<const char*, float>> parts) {
    out = J::object();
    for (auto& [k, v] : parts) out[k] = ShortestFloat(v);
}

class Writer {
public:
    void Write(const Field& f, OrderedJson& out) {
        switch (f.kind()) {
        case FieldKind::Bool: out = f.as<bool>(); break;
        case FieldKind::Int: out = f.as<int>(); break;
        case FieldKind::Int64: out = f.as<int64_t>(); break;
        case FieldKind::Float: out = ShortestFloat(f.as<float>()); break;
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
        case FieldKind::Enum: out = f.ops->getInt(f.ptr); break;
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
            f.ops->forEach(f.ptr, [&](const std::string& k, const Field& v) { Write(v, out[k]); });
            break;
        }
        case FieldKind::Record: {
            out = OrderedJson::object();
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

class Reader {
public:
    Reader(const JsonReadOptions& o, std::string* e) : options(o), error(e) {}
    const JsonReadOptions& options;
    std::string* error;
    std::string path;

    bool Fail(const std::string& what) {
        if (error && error->empty()) *error = (path.empty() ? std::string("(root)") : path) + ": " + what;
        return false;
    }

    bool Float(const OrderedJson& in, float& out) {
        if (!in.is_number()) return false;
        out = in.get<float>();
        return true;
    }
    // Whole numbers; a fraction is cut toward zero. Out of int64 range fails (the cast would be undefined).
    bool Integer(const OrderedJson& in, int64_t& out) {
        if (!in.is_number()) return Fail("expected a number");
        if (in.is_number_unsigned()) {
            uint64_t u = in.get<uint64_t>();
            if (u > static_cast<uint64_t>(INT64_MAX)) return Fail("number out of range");
            out = static_cast<int64_t>(u);
            return true;
        }
        if (in.is_number_integer()) {
            out = in.get<int64_t>();
            return true;
        }
        double d = in.get<double>();
        // 2^63 is exact as a double; anything at or past it does not fit
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            return Fail("number out of range");
        out = static_cast<int64_t>(d);
        return true;
    }
    bool Parts(const OrderedJson& in, std::initializer_list<std::pair<const char*, float*>> parts) {
        if (!in.is_object()) return Fail("expected an object");
        for (auto& [k, p] : parts) {
            auto it = in.find(k);
            if (it == in.end()) continue; // missing members keep their values
            if (!Float(*it, *p)) return Fail(std::string("member '") + k + "' is not a number");
        }
        return true;
    }

    bool Read(const Field& f, const OrderedJson& in) {
        switch (f.kind()) {
        case FieldKind::Bool:
            if (in.is_boolean())
                f.as<bool>() = in.get<bool>();
            else if (in.is_number_integer())
                f.as<bool>() = in.get<int64_t>() != 0;
            else
                return Fail("expected a boolean");
            return true;
        case FieldKind::Int: {
            int64_t v = 0;
            if (!Integer(in, v)) return false;
            if (v < INT32_MIN || v > INT32_MAX) return Fail("number out of range");
            f.as<int>() = static_cast<int>(v);
            return true;
        }
        case FieldKind::Int64: {
            int64_t v = 0;
            if (!Integer(in, v)) return false;
            f.as<int64_t>() = v;
            return true;
        }
        case FieldKind::Float:
            if (!in.is_number()) return Fail("expected a number");
            f.as<float>() = in.get<float>();
            return true;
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
        case FieldKind::Enum:
            if (!in.is_number_integer()) return Fail("expected an integer");
            f.ops->setInt(f.ptr, in.get<int64_t>());
            return true;
        case FieldKind::Ref:
            if (options.resolveRef) return options.resolveRef(f, in) || Fail("reference not resolved");
            return true;
        case FieldKind::List: {
            if (!in.is_array()) return Fail("expected an array");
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
            f.ops->clear(f.ptr);
            for (auto& [k, v] : in.items()) {
                Field slot;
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
                    if (!ok) return;
                    auto it = in->find(std::string(m.name));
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
        return false;
    }
};

} // namespace

void FieldToJson(const Field& field, OrderedJson& out) { Writer().Write(field, out); }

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
