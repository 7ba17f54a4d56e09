// Table cells are texts from files a hot-fix can replace. Any cell read as any field type either
// gives a value or refuses with ConvertError; nothing else may come out of the converter.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "framework/VrelExtend.h"
#include "framework/save/UniversalValueConverter.h"
#include "tests/fuzz/FuzzSupport.h"

using Vrel::ConvertError;
using Vrel::OrdinalAttribute;
using Vrel::UniversalValueConverter;

namespace {

enum class ItemType : int32_t { None = 0, Gold = 1 };
enum class Small : int8_t { A = 0 };

struct Reward {
    ItemType itemType = ItemType::None;
    int32_t num = 0;
    void Fields(engine::FieldVisitor& v) {
        v("num", num, OrdinalAttribute(1));
        v("itemType", itemType, OrdinalAttribute(0));
    }
};

struct Cost {
    Reward reward;
    std::vector<int32_t> levels;
    double rate = 0;
    void Fields(engine::FieldVisitor& v) {
        v("reward", reward, OrdinalAttribute(0));
        v("levels", levels, OrdinalAttribute(1));
        v("rate", rate, OrdinalAttribute(2));
    }
};

// A table row as the loader fills it, one field per cell.
struct Row {
    int32_t id = 0;
    int64_t big = 0;
    bool open = false;
    float scale = 0;
    double rate = 0;
    std::string name;
    ItemType type = ItemType::None;
    Small small = Small::A;
    std::vector<Reward> rewards;
    std::vector<std::vector<int32_t>> grid;
    std::vector<std::string> names;
    Reward price;
    Cost cost;
    void Fields(engine::FieldVisitor& v) {
        v("id", id);
        v("big", big);
        v("open", open);
        v("scale", scale);
        v("rate", rate);
        v("name", name);
        v("type", type);
        v("small", small);
        v("rewards", rewards);
        v("grid", grid);
        v("names", names);
        v("price", price);
        v("cost", cost);
    }
};

template <class T> void Convert(std::string_view cell) {
    try {
        (void)UniversalValueConverter::ConvertStringToUniversalValue<T>(cell, true);
    } catch (const ConvertError&) {}
    (void)Vrel::VrelExtend::TryParseTo<T>(cell);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    arpg::fuzz::SetUpOnce();
    const std::string_view cell = arpg::fuzz::AsText(data, size);

    Convert<bool>(cell);
    Convert<char>(cell);
    Convert<int8_t>(cell);
    Convert<uint8_t>(cell);
    Convert<int16_t>(cell);
    Convert<uint32_t>(cell);
    Convert<int32_t>(cell);
    Convert<int64_t>(cell);
    Convert<uint64_t>(cell);
    Convert<float>(cell);
    Convert<double>(cell);
    Convert<std::string>(cell);
    Convert<ItemType>(cell);
    Convert<Small>(cell);
    Convert<Reward>(cell);
    Convert<Cost>(cell);
    Convert<std::vector<int32_t>>(cell);
    Convert<std::vector<std::string>>(cell);
    Convert<std::vector<Reward>>(cell);
    Convert<std::vector<std::vector<double>>>(cell);

    // A narrower integer that reads a cell reads the same number as the wider one.
    const auto narrow = Vrel::VrelExtend::TryParseTo<int32_t>(cell);
    if (narrow != 0 && Vrel::VrelExtend::TryParseTo<int64_t>(cell) != narrow) std::abort();

    // The loader's path: every field of a row from the same cell.
    Row row;
    engine::FieldCollector collector;
    row.Fields(collector);
    for (const auto& field : collector.fields) {
        try {
            UniversalValueConverter::ConvertStringToUniversalValue(cell, field, true);
        } catch (const ConvertError&) {}
    }
    return 0;
}
