/*
 * Turns table cell texts into typed values and checks the value, the error thrown and the lines
 * logged. Most cases go through the fixture's Ok and Fails, which run each text through both the
 * strict ParseTo and the defaulting TryParseTo. The fixture also collects error lines from a log
 * sink, so the later tests can count them and check their order. The last test takes the path of a
 * table row: a record describes its fields to a collector, and each cell is then converted into
 * the field at the same position.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/VrelExtend.h"
#include "framework/WeightInfo.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/save/ValueArray.h"

using namespace Vrel;

namespace {

enum class ItemType : int32_t { None = 0, Gold = 1, Diamond = 2 };
// Its underlying type is one signed byte, so "300" is out of range for it although it is a valid
// number.
enum class Tiny : int8_t { A = 0 };

// Cells fill the fields by ordinal, not by the order of the calls: "2|150" gives itemType 2 and
// num 150. Following the call order would swap them.
struct ResourceItem {
    ItemType itemType = ItemType::None;
    int32_t num = 0;
    void Fields(engine::FieldVisitor& v) {
        v("num", num, OrdinalAttribute(1)); // declared out of order: the ordinal decides
        v("itemType", itemType, OrdinalAttribute(0));
    }
    bool operator==(const ResourceItem&) const = default;
};

// The derived field takes the first cell and the inherited weight the last, so "3|100" reads as
// skillQuality 3 and weight 100.
struct WeightSkillLibUnit : WeightInfo {
    int32_t skillQuality = 0;
    std::string note = "kept"; // no ordinal: not a cell field
    void Fields(engine::FieldVisitor& v) {
        v("skillQuality", skillQuality, OrdinalAttribute(0));
        v("note", note);
        WeightInfo::Fields(v);
    }
};

// A table row as the loader sees it: fields described once, filled cell by cell.
struct RowFields {
    int32_t id = 0;
    bool open = false;
    double rate = 0;
    std::string name;
    ItemType cost = ItemType::None;
    std::vector<ResourceItem> rewards;
    std::vector<int32_t> levels;
    ResourceItem price;
    // A type the converter does not support. It must stay the last field, because the row test's
    // loop stops before the last one and then expects that one to fail.
    engine::Vector3 offset;
    // The order of these calls gives each field its position. The row test matches its cells by
    // that position and also picks id as field 0 and rewards as field 5.
    void Fields(engine::FieldVisitor& v) {
        v("id", id);
        v("open", open);
        v("rate", rate);
        v("name", name);
        v("cost", cost);
        v("rewards", rewards);
        v("levels", levels);
        v("price", price);
        v("offset", offset);
    }
};

class ConvertTest : public ::testing::Test {
protected:
    std::vector<std::string> errors;
    int sink = -1;
    void SetUp() override {
        // Only error lines are kept, so an empty list means that no failure was logged, not that
        // nothing was.
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view m) {
            if (level == engine::LogLevel::Error) errors.emplace_back(m);
        });
    }
    // The sink holds a pointer to this fixture, so it has to go before the fixture is destroyed.
    void TearDown() override { engine::Log::RemoveSink(sink); }

    // A text that converts must give the same value in both forms.
    template <class T> void Ok(std::string_view text, const T& expected) {
        SCOPED_TRACE(std::string(text) + " as " + UniversalValueConverter::TypeName<T>());
        EXPECT_EQ(VrelExtend::ParseTo<T>(text), expected);
        EXPECT_EQ(VrelExtend::TryParseTo<T>(text), expected);
    }
    // The strict form raises with the message; the defaulting form gives T's default.
    template <class T> void Fails(std::string_view text, const std::string& message) {
        SCOPED_TRACE(std::string(text) + " as " + UniversalValueConverter::TypeName<T>());
        try {
            (void)VrelExtend::ParseTo<T>(text);
            ADD_FAILURE() << "no error";
        } catch (const ConvertError& e) {
            // The message is matched as a part of the whole, so a case can name just the piece it
            // cares about, such as ", it is empty!". An exception of another type is not caught
            // here and fails the test.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        EXPECT_EQ(VrelExtend::TryParseTo<T>(text), T{});
    }
};

TEST_F(ConvertTest, CellTextsOfEverySupportedType) {
    const std::string empty = ", it is empty!";
    const std::string notNumber = "is not a valid";

    Ok<bool>("0", false);
    Ok<bool>("false", false);
    Ok<bool>("1", true);
    // The comparison with "false" is case-sensitive, so "False" counts as true, as "no" does.
    Ok<bool>("False", true);
    Ok<bool>("no", true);
    Ok<bool>("true", true);
    Fails<bool>("", "DataCoder: Can not convert your bool");
    Fails<bool>("-", "DataCoder: Can not convert your bool");

    Ok<char>("x", 'x');
    Fails<char>("xy", "single character");
    Fails<char>("", empty);

    Ok<int32_t>("42", 42);
    // Blanks around a number and one leading sign are accepted, but the rest must be digits to the
    // end: "12ab" is refused rather than read as 12.
    Ok<int32_t>(" -7 ", -7);
    Ok<int32_t>("+5", 5);
    Ok<int32_t>("-2147483648", INT32_MIN);
    // One above the largest int32_t: out of range is an error, with no wrapping or clamping.
    Fails<int32_t>("2147483648", notNumber);
    Fails<int32_t>("1.5", notNumber);
    Fails<int32_t>("12ab", notNumber);
    Fails<int32_t>("+-1", notNumber);
    Fails<int32_t>("", "Can not convert your int, it is empty!");
    // A lone dash stands for an empty cell, so it gives the empty message and not the one for a
    // bad number.
    Fails<int32_t>("-", "Can not convert your int, it is empty!");
    Ok<int8_t>("-128", -128);
    Fails<int8_t>("128", notNumber);
    Ok<uint8_t>("255", 255);
    Fails<uint8_t>("-1", notNumber);
    Ok<int16_t>("-300", -300);
    Ok<uint16_t>("65535", 65535);
    Ok<uint32_t>("4294967295", 4294967295u);
    Ok<int64_t>("-9223372036854775808", INT64_MIN);
    Ok<uint64_t>("18446744073709551615", UINT64_MAX);
    Fails<uint64_t>("18446744073709551616", notNumber);

    Ok<float>("1.5", 1.5f);
    Ok<float>(" -2e3 ", -2000.0f);
    Ok<double>("0.1", 0.1);
    // Commas are taken as digit grouping and dropped.
    Ok<double>("1,250.5", 1250.5);
    Ok<double>(".5", 0.5);
    Fails<double>("1.2.3", notNumber);
    Fails<double>("nan", notNumber);
    // A valid double, but far above the largest float (about 3.4e38), so it fails instead of
    // becoming infinity.
    Fails<float>("1e99", notNumber);
    Fails<double>("", empty);

    // For texts an empty cell is a value, not an error, and the dash gives the same empty text.
    Ok<std::string>("", "");
    Ok<std::string>("-", "");
    Ok<std::string>("通用_确定", "通用_确定");

    Ok<ItemType>("2", ItemType::Diamond);
    // Enums are read by number, and a number without an enumerator is kept as it is; names are
    // refused.
    Ok<ItemType>("3", static_cast<ItemType>(3));
    Fails<ItemType>("Diamond", notNumber);
    Fails<Tiny>("300", notNumber);

    Ok<std::vector<int32_t>>("1|2|3", {1, 2, 3});
    Ok<std::vector<int32_t>>("1;2;3", {1, 2, 3});
    Ok<std::vector<int32_t>>("7", {7});
    Ok<std::vector<int32_t>>("", {});
    Ok<std::vector<int32_t>>("-", {});
    // Either separator splits a flat list, but when both occur ';' splits first. That leaves "1|2"
    // as one element, which is not an int.
    Fails<std::vector<int32_t>>("1|2;3|4", notNumber);
    // A trailing separator adds an empty last element. An int refuses it, whereas a list of texts
    // takes an empty element as "".
    Fails<std::vector<int32_t>>("1|2|", empty);
    Ok<std::vector<std::string>>("a||b", {"a", "", "b"});
    Ok<ValueArray<int32_t>>("4;5", ValueArray<int32_t>{4, 5});

    Ok<ResourceItem>("2|150", {ItemType::Diamond, 150});
    Ok<ResourceItem>("2;150", {ItemType::Diamond, 150});
    Fails<ResourceItem>("5", "DataCoder: Can not convert 5 to");
    Fails<ResourceItem>("5", "because the field count is not equal!");
    Fails<ResourceItem>("1|2|3", "because the field count is not equal!");
    Fails<ResourceItem>("", empty);
    Fails<ResourceItem>("x|1", notNumber);

    Ok<std::vector<ResourceItem>>("1|2;3|4", {{ItemType::Gold, 2}, {static_cast<ItemType>(3), 4}});
    // Without a ';' the whole text is one record, so '|' separates its fields here and not the
    // elements of the list.
    Ok<std::vector<ResourceItem>>("1|2", {{ItemType::Gold, 2}});
    Ok<std::vector<ResourceItem>>("-", {});
    Ok<std::vector<std::vector<int32_t>>>("1|2;3", {{1, 2}, {3}});

    Fails<engine::Vector3>("1|2|3", "DataCoder: Can not convert your engine::Vector3, not support this type!");
}

// note has no ordinal, so it does not add to the field count: two cells are enough, and it keeps
// its default.
TEST_F(ConvertTest, DerivedWeightRowsReadTheWeightLastAndKeepOtherFields) {
    auto unit = VrelExtend::ParseTo<WeightSkillLibUnit>("3|100");
    EXPECT_EQ(unit.skillQuality, 3);
    EXPECT_EQ(unit.weight, 100);
    EXPECT_EQ(unit.note, "kept");
}

TEST_F(ConvertTest, FailuresAreLoggedAtEachLevelUnlessSilenced) {
    EXPECT_THROW(VrelExtend::ParseTo<std::vector<int32_t>>("1|2|"), ConvertError);
    // The empty third element fails first and logs its line, then the list that holds it logs its
    // own, so lines run from the inside out.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "DataCoder: Can not convert your \"\" to int!");
    EXPECT_EQ(errors[1], "DataCoder: Can not convert your \"1|2|\" to std::vector<int>!");

    errors.clear();
    // The true argument silences the log line only; the error is still thrown.
    EXPECT_THROW(UniversalValueConverter::ConvertStringToUniversalValue<int32_t>("x", true), ConvertError);
    EXPECT_TRUE(errors.empty());
    // Silencing the outer call leaves the element's own line.
    EXPECT_EQ(VrelExtend::TryParseTo<std::vector<int32_t>>("1|x"), std::vector<int32_t>{});
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ConvertTest, FieldsOfARowFilledThroughTheFieldScheme) {
    RowFields row;
    // The collected fields refer to the members of row, so converting a cell writes straight into
    // row, which must outlive them.
    engine::FieldCollector fields;
    row.Fields(fields);
    const char* cells[] = {"12", "0", "0.25", "-", "2", "1|100;2|5", "1;2;3", "1|9", "1|2|3"};
    // The loop uses one index for both lists, so a field added to RowFields without a cell must
    // stop the test here.
    ASSERT_EQ(fields.fields.size(), std::size(cells));
    for (size_t i = 0; i + 1 < fields.fields.size(); ++i)
        UniversalValueConverter::ConvertStringToUniversalValue(cells[i], fields.fields[i], false);
    EXPECT_EQ(row.id, 12);
    EXPECT_FALSE(row.open);
    EXPECT_DOUBLE_EQ(row.rate, 0.25);
    EXPECT_EQ(row.name, "");
    EXPECT_EQ(row.cost, ItemType::Diamond);
    EXPECT_EQ(row.rewards, (std::vector<ResourceItem>{{ItemType::Gold, 100}, {ItemType::Diamond, 5}}));
    EXPECT_EQ(row.levels, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(row.price, (ResourceItem{ItemType::Gold, 9}));
    EXPECT_TRUE(errors.empty());

    EXPECT_THROW(UniversalValueConverter::ConvertStringToUniversalValue("1|2|3", fields.fields.back(), false),
                 ConvertError);
    EXPECT_THROW(UniversalValueConverter::ConvertStringToUniversalValue("", fields.fields[0], false), ConvertError);
    // Field 5 is rewards. "1|x" is a single record whose num fails; the list is the outermost
    // level, so its line is the last one logged.
    EXPECT_THROW(UniversalValueConverter::ConvertStringToUniversalValue("1|x", fields.fields[5], false), ConvertError);
    EXPECT_EQ(errors.back(),
              "DataCoder: Can not convert your \"1|x\" to std::vector<(anonymous namespace)::ResourceItem>!");
}

} // namespace
