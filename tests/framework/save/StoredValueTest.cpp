// Byte forms of stored values and their typed reads.
#include <locale>
#include <optional>

#include <gtest/gtest.h>

#include "engine/io/Json.h"
#include "framework/save/DataCoder.h"
#include "framework/save/IntIntTwoValues.h"
#include "framework/save/ValueText.h"
#include "tests/framework/save/SaveTestSupport.h"

using namespace Vrel;
using Vrel::test::Bytes;
using Vrel::test::LogCatcher;
using Vrel::test::StoredText;

namespace {

// Epic is above 65535, so a form narrower than four bytes would lose part of it. Neither
// enumerator is 0, so a value-initialised Quality{} differs from Common, which lets a test tell a
// zeroed value from a record's default.
enum class Quality : int { Common = 1, Epic = 1000003 };

// One field for each kind a record can hold: text, integer, float, enum, list and nested record.
// The order of the calls in Fields is the order of the names in the stored JSON, which
// RecordsAreStoredAsTheirFieldsJson compares character by character, so moving a call changes the
// expected text.
struct Loadout {
    std::string name = "none";
    int level = 0;
    float speed = 0.0f;
    Quality quality = Quality::Common;
    std::vector<int> slots;
    IntFloatTwoValues bonus;
    void Fields(engine::FieldVisitor& v) {
        v("name", name);
        v("level", level);
        v("speed", speed);
        v("quality", quality);
        v("slots", slots);
        v("bonus", bonus);
    }
};

// A record naming only some of Loadout's fields.
struct LevelOnly {
    int level = 0;
    void Fields(engine::FieldVisitor& v) { v("level", level); }
};

// Saves through the typed path and reads the raw bytes back, so the result is what the store holds
// under the key. A key without bytes comes back as an empty vector.
template <class T> std::vector<uint8_t> Stored(const std::string& key, const T& value) {
    EXPECT_TRUE(DataCoder::SaveValue(key, value)) << key;
    auto bytes = DataCoder::LoadFromEncodeBytes(key);
    return bytes ? *bytes : std::vector<uint8_t>();
}

} // namespace

// Numbers are stored low byte first at their own width, with int8_t as the exception; texts and
// arrays carry no length or terminator.
TEST(StoredValueTest, ByteFormsOfEachKind) {
    EXPECT_EQ(Stored("b1", true), Bytes({1}));
    EXPECT_EQ(Stored("b0", false), Bytes({0}));
    // 258 is 0x0102, so the low byte 2 comes first, then 1.
    EXPECT_EQ(Stored("i", 258), Bytes({2, 1, 0, 0}));
    EXPECT_EQ(Stored("u", uint32_t{0xFFFFFFFE}), Bytes({0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Stored("l", int64_t{-2}), Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Stored("s", int16_t{-300}), Bytes({0xD4, 0xFE}));
    // A signed byte is widened to 16 bits: -2 becomes 0xFFFE, stored as 254, 255. An unsigned byte
    // stays a single byte.
    EXPECT_EQ(Stored("sb", int8_t{-2}), Bytes({254, 255}));
    EXPECT_EQ(Stored("by", uint8_t{200}), Bytes({200}));
    // The UTF-16 unit is 0x4E2D, again low byte first.
    EXPECT_EQ(Stored("c", u'中'), Bytes({0x2D, 0x4E}));
    EXPECT_EQ(Stored("f", 1.0f), Bytes({0, 0, 128, 63}));
    EXPECT_EQ(Stored("d", 1.0), Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(Stored("e", Quality::Epic), Stored("ei", 1000003));
    // Texts are stored as UTF-8: two characters of three bytes each.
    EXPECT_EQ(Stored("t", std::string("金币")), Bytes({0xE9, 0x87, 0x91, 0xE5, 0xB8, 0x81}));
    EXPECT_EQ(Stored("ia", ValueArray<int>{1, 2}), Bytes({1, 0, 0, 0, 2, 0, 0, 0}));
    // Elements are widened as single signed bytes are: 3 elements of 2 bytes make 6.
    EXPECT_EQ(Stored("sba", ValueArray<int8_t>{-1, 0, 1}).size(), 6u);
    EXPECT_EQ(Stored("bya", ValueArray<uint8_t>{9, 8, 7}), Bytes({9, 8, 7}));
    EXPECT_EQ(Stored("json", engine::Json::Parse(R"({"b":1,"a":[true]})").value()),
              DataCoder::textEncoding.GetBytes(R"({"b":1,"a":[true]})"));
}

// The store keeps no note of the kind written, so the type asked for alone decides how the bytes
// are read.
TEST(StoredValueTest, TypedReadsFollowTheReadersType) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("two", Bytes({2})));
    EXPECT_TRUE(DataCoder::LoadValue<bool>("two"));

    int8_t sb = 0;
    ASSERT_TRUE(DataCoder::SaveValue("sb", int8_t{-2}));
    ASSERT_TRUE(DataCoder::LoadValue("sb", sb));
    EXPECT_EQ(sb, -2);

    // An int takes the first four bytes and ignores the two left over. The int array takes whole
    // elements only: 6 / 4 gives one element, 5.
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("six", Bytes({5, 0, 0, 0, 9, 9})));
    EXPECT_EQ(DataCoder::LoadValue<int>("six"), 5);
    EXPECT_EQ(DataCoder::LoadValue<ValueArray<int>>("six"), (ValueArray<int>{5}));

    // Another kind than the one written reinterprets the bytes.
    ASSERT_TRUE(DataCoder::SaveValue("bits", 0x3F800000));
    EXPECT_EQ(DataCoder::LoadValue<float>("bits"), 1.0f);

    // A missing key gives the zero value, which is not Quality::Common.
    EXPECT_EQ(DataCoder::LoadValue<Quality>("ei-missing"), Quality{});
    ASSERT_TRUE(DataCoder::SaveValue("q", Quality::Epic));
    EXPECT_EQ(DataCoder::LoadValue<Quality>("q"), Quality::Epic);
    EXPECT_EQ(DataCoder::LoadValue<int>("q"), 1000003);
}

// The flag is one byte and an int needs four. The target is reset to 0 rather than left at 77, so
// a caller that ignores the result does not go on with its earlier value.
TEST(StoredValueTest, TooFewBytesForTheKindIsAnErrorNotAValue) {
    ASSERT_TRUE(DataCoder::SaveValue("flag", true));
    LogCatcher log;
    int value = 77;
    EXPECT_FALSE(DataCoder::LoadValue("flag", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(log.HasError("key 'flag' holds 1 bytes"));
}

// Such a key exists but holds nothing: HasKey is true while the byte read gives no value. Typed
// reads therefore return false, and a caller that must tell an empty value from an absent key has
// to ask HasKey.
TEST(StoredValueTest, EmptyTextEmptyArrayAndNoneHaveNoBytes) {
    ASSERT_TRUE(DataCoder::SaveValue("text", std::string()));
    ASSERT_TRUE(DataCoder::SaveValue("array", ValueArray<int>{}));
    ASSERT_TRUE(DataCoder::SaveValue("none", std::optional<std::string>()));
    for (const char* key : {"text", "array", "none"}) {
        EXPECT_TRUE(DataCoder::HasKey(key)) << key;
        EXPECT_FALSE(DataCoder::LoadFromEncodeBytes(key)) << key;
    }
    // The targets start out filled, so the checks show that a read without bytes clears them.
    std::string text = "x";
    EXPECT_FALSE(DataCoder::LoadValue("text", text));
    EXPECT_EQ(text, "");
    ValueArray<int> array{1};
    EXPECT_FALSE(DataCoder::LoadValue("array", array));
    EXPECT_TRUE(array.empty());
    std::optional<std::string> none = "x";
    EXPECT_FALSE(DataCoder::LoadValue("none", none));
    EXPECT_FALSE(none);
}

TEST(StoredValueTest, RecordsAreStoredAsTheirFieldsJson) {
    Loadout out;
    out.name = "火焰剑";
    out.level = 12;
    // The float is written with the shortest digits that read back to it, 0.1, not as the widened
    // double 0.10000000149011612; the exact comparison after loading relies on that.
    out.speed = 0.1f;
    out.quality = Quality::Epic;
    out.slots = {3, 1};
    out.bonus = {4, 2.5f};
    ASSERT_TRUE(DataCoder::SaveValue("loadout", out));
    EXPECT_EQ(
        StoredText("loadout"),
        R"({"name":"火焰剑","level":12,"speed":0.1,"quality":1000003,"slots":[3,1],"bonus":{"item1":4,"item2":2.5}})");

    Loadout in;
    ASSERT_TRUE(DataCoder::LoadValue("loadout", in));
    EXPECT_EQ(in.name, out.name);
    EXPECT_EQ(in.level, 12);
    EXPECT_EQ(in.speed, 0.1f);
    EXPECT_EQ(in.quality, Quality::Epic);
    EXPECT_EQ(in.slots, out.slots);
    EXPECT_EQ(in.bonus, out.bonus);

    // A record read in place keeps the fields the stored text does not name.
    ASSERT_TRUE(DataCoder::SaveValue("levelOnly", LevelOnly{30}));
    Loadout partial;
    partial.name = "kept";
    partial.slots = {9};
    ASSERT_TRUE(DataCoder::LoadStruct("levelOnly", partial));
    EXPECT_EQ(partial.level, 30);
    EXPECT_EQ(partial.name, "kept");
    EXPECT_EQ(partial.slots, std::vector<int>{9});
    EXPECT_FALSE(DataCoder::LoadStruct("absent", partial));

    // A value read as a new record starts from the record's defaults.
    Loadout fresh;
    ASSERT_TRUE(DataCoder::LoadValue("levelOnly", fresh));
    EXPECT_EQ(fresh.level, 30);
    EXPECT_EQ(fresh.name, "none");
}

// The first text breaks off after "name":, so it is not JSON at all; the second parses, but its
// level is a text where a number is needed.
TEST(StoredValueTest, DamagedRecordTextIsLoggedAndLeavesTheObject) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("broken", DataCoder::textEncoding.GetBytes(R"({"level":"x","name":)")));
    ASSERT_TRUE(
        DataCoder::SaveToEncodeBytes("mistyped", DataCoder::textEncoding.GetBytes(R"({"name":"new","level":"x"})")));
    LogCatcher log;
    Loadout value;
    // LoadValue gives the record's defaults on failure, so the 5 set here must turn into 0.
    // LoadStruct, below, leaves the object as it was.
    value.level = 5;
    EXPECT_FALSE(DataCoder::LoadValue("broken", value));
    EXPECT_EQ(value.level, 0);
    EXPECT_TRUE(log.HasError("key 'broken' does not hold a readable record"));

    Loadout kept;
    // In the stored text, name comes before the bad level. Filling the object field by field would
    // already have put "new" here by the time level failed.
    kept.name = "old";
    EXPECT_FALSE(DataCoder::LoadStruct("mistyped", kept));
    EXPECT_EQ(kept.name, "old"); // not half-overwritten
    EXPECT_TRUE(log.HasError("key 'mistyped'"));

    engine::OrderedJson tree;
    EXPECT_FALSE(DataCoder::LoadValue("broken", tree));
}

// SaveValue turns the failure into a log line and false, and creates no key; GetValueBytes, called
// directly, throws instead.
TEST(StoredValueTest, ArraysOfTextsOrRecordsHaveNoStoredForm) {
    LogCatcher log;
    EXPECT_FALSE(DataCoder::SaveValue("texts", ValueArray<std::string>{"a", "b"}));
    EXPECT_FALSE(DataCoder::SaveValue("records", ValueArray<IntIntTwoValues>{{1, 2}}));
    EXPECT_FALSE(DataCoder::HasKey("texts"));
    EXPECT_FALSE(DataCoder::HasKey("records"));
    EXPECT_TRUE(log.HasError("Can not get value bytes from text[]"));
    EXPECT_THROW(DataCoder::GetValueBytes(ValueArray<std::string>{"a"}), std::invalid_argument);

    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("someJson", DataCoder::textEncoding.GetBytes(R"({"item1":1})")));
    // The array starts with one record, so finding it empty shows that the refused read cleared
    // it.
    ValueArray<IntIntTwoValues> records{{5, 5}};
    EXPECT_FALSE(DataCoder::LoadValue("someJson", records));
    EXPECT_TRUE(records.empty());
}

// Names keep the order they were parsed in, z before a, and the text has no added spaces.
TEST(StoredValueTest, JsonTreesAreStoredAsTheirText) {
    auto tree = engine::Json::Parse(R"({"z":1,"a":{"list":[1.5,"x",null]}})").value();
    ASSERT_TRUE(DataCoder::SaveValue("tree", tree));
    EXPECT_EQ(StoredText("tree"), R"({"z":1,"a":{"list":[1.5,"x",null]}})");
    engine::OrderedJson back;
    ASSERT_TRUE(DataCoder::LoadValue("tree", back));
    EXPECT_EQ(back, tree);
}

TEST(StoredValueTest, NumberTextsIgnoreTheLocale) {
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale owns the facet and deletes it. Only streams built after this call pick the
    // locale up, so saving, loading and ValueText all have to run before it is restored.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    IntFloatTwoValues value{1234567, 0.25f};
    const bool saved = DataCoder::SaveValue("numbers", value);
    const std::string text = StoredText("numbers");
    IntFloatTwoValues back;
    const bool loaded = DataCoder::LoadValue("numbers", back);
    const std::string shown = ValueText(2.5) + " " + ValueText(1234567);
    // Results are collected first and checked only after this line, so no check can leave the test
    // with the changed locale still set for those that follow.
    std::locale::global(previous);

    EXPECT_TRUE(saved);
    EXPECT_EQ(text, R"({"item1":1234567,"item2":0.25})");
    EXPECT_TRUE(loaded);
    EXPECT_EQ(back, value);
    EXPECT_EQ(shown, "2.5 1234567");
}
