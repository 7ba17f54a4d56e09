// Tables, remote configuration and server answers are read through the tolerant view: whatever
// the text holds, every read gives a value, and a scalar reads back as what the text said.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "engine/io/Json.h"
#include "framework/tables/ToleranceJsonData.h"
#include "tests/fuzz/FuzzSupport.h"

using Vrel::ToleranceJsonData;

namespace {

// Deep trees are the parser's business; the view itself does not recurse.
constexpr int kMaxWalkDepth = 200;

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckScalar(const ToleranceJsonData& view) {
    const engine::OrderedJson& v = *view.jsonData;
    (void)view.AsFloat();
    switch (v.type()) {
    case nlohmann::json::value_t::number_integer: {
        const auto n = v.get<int64_t>();
        Check(view.AsLong() == n);
        if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
            Check(view.AsInt() == n);
        Check(view.AsBool() == (n != 0));
        break;
    }
    case nlohmann::json::value_t::number_unsigned: {
        const auto n = v.get<uint64_t>();
        if (n <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            Check(view.AsLong() == static_cast<int64_t>(n));
        break;
    }
    case nlohmann::json::value_t::number_float: {
        const double d = v.get<double>();
        const double read = view.AsDouble();
        // Fifteen significant digits survive the text form.
        if (std::isfinite(d) && std::fabs(d) > 1e-300) Check(std::fabs(read - d) <= std::fabs(d) * 1e-14);
        break;
    }
    case nlohmann::json::value_t::string: Check(view.AsString() == v.get_ref<const std::string&>()); break;
    case nlohmann::json::value_t::boolean:
        Check(view.AsBool() == v.get<bool>());
        Check(view.AsInt() == 0);
        break;
    default: break;
    }
}

void Walk(const ToleranceJsonData& view, int depth) {
    // Every read on any view, also on an error view or the wrong kind.
    (void)view.AsBool();
    (void)view.AsInt();
    (void)view.AsLong();
    (void)view.AsDouble();
    (void)view.AsString();
    Check(view["id"].HasError() || view.IsMap());
    Check(view[0].HasError() || view.IsArray());
    Check(view[-1].HasError());
    if (view.HasError()) return;
    Check(view.IsMap() + view.IsArray() + view.IsValue() == 1);
    if (view.IsValue()) CheckScalar(view);
    if (depth >= kMaxWalkDepth) return;

    int seen = 0;
    view.ForEachInMap([&](const std::string& key, const ToleranceJsonData& child) {
        ++seen;
        // Duplicate keys keep the first; a lookup finds a member, never an error.
        Check(!view[key].HasError() || child.HasError());
        Walk(child, depth + 1);
        return true;
    });
    view.ForEachInArray([&](int i, const ToleranceJsonData& child) {
        ++seen;
        Check(view[i].jsonData == child.jsonData);
        Walk(child, depth + 1);
        return true;
    });
    if (view.IsArray()) Check(view[seen].HasError());
    // Stopping early visits exactly one.
    int first = 0;
    view.ForEachInMap([&](const std::string&, const ToleranceJsonData&) { return ++first < 1; });
    view.ForEachInArray([&](int, const ToleranceJsonData&) { return ++first < 1; });
    Check(first == (seen > 0 ? 1 : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    arpg::fuzz::SetUpOnce();
    auto parsed = engine::Json::Parse(arpg::fuzz::AsText(data, size));
    if (!parsed) return 0;
    auto tree = std::make_shared<const engine::OrderedJson>(std::move(*parsed));
    ToleranceJsonData shared(tree);
    // A view keeps the tree it was made on alive after the last other owner lets go.
    ToleranceJsonData child = shared.IsArray() ? shared[0] : shared.IsMap() ? shared["id"] : shared;
    tree.reset();
    shared = ToleranceJsonData();
    Walk(child, 0);

    auto again = engine::Json::Parse(arpg::fuzz::AsText(data, size));
    Walk(ToleranceJsonData(&*again), 0);
    return 0;
}
