/*
 * Checks the auto-saving list, set, dictionary and sorted dictionary from two sides: the value an
 * object holds, and the text that the DataCoder store keeps under its key. Tests write through one
 * object, or plant raw text with StoreText, and then read through another object with the same
 * key. Lists and sets are stored under "target", dictionaries as parallel "keys" and "values"
 * arrays. The store and DataCoder::enableSave are shared static state, so the test that switches
 * saving off also switches it on again.
 */
#include <gtest/gtest.h>

#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveHashSet.h"
#include "framework/save/AutoSaveList.h"
#include "framework/save/AutoSaveSortedDict.h"
#include "framework/save/IntIntTwoValues.h"
#include "tests/framework/save/SaveTestSupport.h"

using namespace Vrel;
using Vrel::test::LogCatcher;
using Vrel::test::RestartStore;
using Vrel::test::StoredText;

namespace {

// The numbers are part of the stored form: an enum key is written as its integer, so Ring appears
// as 4 in the text, and a stored key 2 reads back as Helmet.
enum class EquipPart : int { Weapon = 1, Helmet = 2, Armor = 3, Ring = 4, Boots = 5, Necklace = 6 };

// A record used as a dictionary value. Fields gives the visitor a name for each member, and the
// defaulted operator== lets whole maps of records be compared after a restart.
struct SkillInfoData {
    int id = 0;
    int level = 1;
    std::vector<float> values;
    void Fields(engine::FieldVisitor& v) {
        v("id", id);
        v("level", level);
        v("values", values);
    }
    friend bool operator==(const SkillInfoData&, const SkillInfoData&) = default;
};

// Fills keys 1 to 6, so a test can tell a default that was replaced or emptied from one that was
// merged with stored entries.
std::unordered_map<EquipPart, int> SixPartsAtZero() {
    std::unordered_map<EquipPart, int> parts;
    for (int p = 1; p <= 6; ++p) parts[static_cast<EquipPart>(p)] = 0;
    return parts;
}

// Goes past the collection classes, so a test can store text they would not write themselves, such
// as repeated keys or cut-off JSON.
void StoreText(const std::string& key, const std::string& text) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes(key, DataCoder::textEncoding.GetBytes(text)));
}

} // namespace

TEST(AutoSaveCollectionTest, StoredTextsOfEachKind) {
    AutoSaveList<int>("list", {}).SetValue({3, 1, 2});
    EXPECT_EQ(StoredText("list"), R"({"target":[3,1,2]})");

    AutoSaveHashSet<std::string>("set").SetValue({"only"});
    EXPECT_EQ(StoredText("set"), R"({"target":["only"]})");

    AutoSaveDict<std::string, IntIntTwoValues>("dict").SetValue({{"k", {1, 2}}});
    EXPECT_EQ(StoredText("dict"), R"({"keys":["k"],"values":[{"item1":1,"item2":2}]})");

    // The entries are given out of order and stored by ascending key, each value moving with its
    // key: -5 with "a", 7 with "b", 30 with "c".
    AutoSaveSortedDict<int, std::string>("sorted").SetValue({{30, "c"}, {-5, "a"}, {7, "b"}});
    EXPECT_EQ(StoredText("sorted"), R"({"keys":[-5,7,30],"values":["a","b","c"]})");

    AutoSaveDict<EquipPart, int64_t>("enumKeys").SetValue({{EquipPart::Ring, 9}});
    EXPECT_EQ(StoredText("enumKeys"), R"({"keys":[4],"values":[9]})");
}

TEST(AutoSaveCollectionTest, EveryKindSurvivesARestart) {
    const std::vector<std::string> order = {"b", "a", "b", "c"};
    const std::unordered_set<int> ids = {5, 3, 11};
    const std::unordered_map<EquipPart, SkillInfoData> skills = {{EquipPart::Weapon, {7, 2, {0.5f, 1.25f}}},
                                                                 {EquipPart::Boots, {9, 1, {}}}};
    const std::map<std::string, double> sorted = {{"z", 1.5}, {"a", -2.0}};
    AutoSaveList<std::string>("HaveWishEquip", {}).SetValue(order);
    AutoSaveHashSet<int>("enterGuideList", {}).SetValue(ids);
    AutoSaveDict<EquipPart, SkillInfoData>("curSkillList").SetValue(skills);
    AutoSaveSortedDict<std::string, double>("sortedKey", {}).SetValue(sorted);
    // The writing objects above were temporaries, so the reads below can get the data only from
    // the store.
    RestartStore();

    EXPECT_EQ(*AutoSaveList<std::string>("HaveWishEquip", {}).Value(), order);
    EXPECT_EQ(*AutoSaveHashSet<int>("enterGuideList", {}).Value(), ids);
    // The comma between the template arguments would split the macro's arguments, hence the extra
    // parentheses.
    EXPECT_EQ((*AutoSaveDict<EquipPart, SkillInfoData>("curSkillList").Value()), skills);
    EXPECT_EQ((*AutoSaveSortedDict<std::string, double>("sortedKey", {}).Value()), sorted);
}

TEST(AutoSaveCollectionTest, DefaultsAndAbsentKeys) {
    AutoSaveList<int> withDefault("withDefault", {1, 2});
    auto held = withDefault.Value();
    ASSERT_TRUE(held);
    held->push_back(3);
    EXPECT_EQ(withDefault.Value().get(), held.get()); // the default object itself
    EXPECT_EQ(StoredText("withDefault"), "<none>");   // changed in place: not stored yet
    ASSERT_TRUE(withDefault.Save());
    EXPECT_EQ(StoredText("withDefault"), R"({"target":[1,2,3]})");

    AutoSaveDict<int, int> keyOnly("keyOnly");
    EXPECT_FALSE(keyOnly.Value());
    // Without a default the object holds none, and saving none succeeds without creating a key.
    EXPECT_TRUE(keyOnly.Save());
    EXPECT_FALSE(DataCoder::HasKey("keyOnly"));
    ASSERT_TRUE(keyOnly.SetValue(std::unordered_map<int, int>{{1, 1}}));
    EXPECT_TRUE(DataCoder::HasKey("keyOnly"));
}

TEST(AutoSaveCollectionTest, AStoredDictionaryReplacesAPrefilledDefaultWhole) {
    StoreText("equipPartItems", R"({"keys":[2],"values":[7]})");
    AutoSaveDict<EquipPart, int> parts("equipPartItems", SixPartsAtZero());
    // One entry, not six: the five parts that the stored text lacks are not filled in from the
    // default.
    EXPECT_EQ(*parts.Value(), (std::unordered_map<EquipPart, int>{{EquipPart::Helmet, 7}}));
}

TEST(AutoSaveCollectionTest, AssigningNoneRemovesTheKeyUntilTheNextStart) {
    AutoSaveHashSet<int> set("HaveEquipID", {});
    ASSERT_TRUE(set.SetValue(std::unordered_set<int>{1, 2}));
    // An empty shared pointer stands for none. It removes the key, and the object then holds none
    // instead of going back to its default.
    ASSERT_TRUE(set.SetValue(std::shared_ptr<std::unordered_set<int>>()));
    EXPECT_FALSE(DataCoder::HasKey("HaveEquipID"));
    EXPECT_FALSE(set.Value());
    RestartStore();
    AutoSaveHashSet<int> again("HaveEquipID", std::unordered_set<int>{42});
    EXPECT_EQ(*again.Value(), std::unordered_set<int>{42});
}

TEST(AutoSaveCollectionTest, ReloadEmptiesTheHeldObjectWhileForcedLoadKeepsIt) {
    AutoSaveDict<EquipPart, int> parts("absentParts", SixPartsAtZero());
    auto held = parts.Value();
    // Nothing is stored under this key, so Reload clears the held object in place: the pointer
    // stays the same, and the six default entries do not return.
    parts.Reload();
    EXPECT_EQ(parts.Value().get(), held.get());
    EXPECT_TRUE(parts.Value()->empty());

    AutoSaveList<int> list("list");
    ASSERT_TRUE(list.SetValue(std::vector<int>{1, 2}));
    ASSERT_TRUE(DataCoder::RemoveKey("list"));
    // The key is gone, so the forced load finds nothing to read and leaves the held 1, 2 as they
    // are.
    list.AutoLoad(true);
    EXPECT_EQ(*list.Value(), (std::vector<int>{1, 2}));

    StoreText("list", R"({"target":[9]})");
    list.Reload();
    EXPECT_EQ(*list.Value(), std::vector<int>{9});
}

TEST(AutoSaveCollectionTest, LenientReadsOfStoredTexts) {
    StoreText("dupSet", R"({"target":[4,4,5]})");
    EXPECT_EQ(*AutoSaveHashSet<int>("dupSet").Value(), (std::unordered_set<int>{4, 5}));

    StoreText("uneven", R"({"keys":[1,2,3],"values":[10,20]})");
    // Keys and values are paired up to the shorter array, so key 3, which has no value, is
    // dropped.
    EXPECT_EQ((*AutoSaveDict<int, int>("uneven").Value()), (std::unordered_map<int, int>{{1, 10}, {2, 20}}));

    StoreText("missingMembers", R"({})");
    EXPECT_TRUE((AutoSaveDict<int, int>("missingMembers").Value()->empty()));
    EXPECT_TRUE(AutoSaveList<int>("missingMembers").Value()->empty());

    LogCatcher log;
    StoreText("dupKeys", R"({"keys":[1,1],"values":[10,20]})");
    // The first value of a repeated key wins. Position 1, counted from 0, repeats key 1, so its 20
    // is dropped and 10 stays.
    EXPECT_EQ((*AutoSaveDict<int, int>("dupKeys").Value()), (std::unordered_map<int, int>{{1, 10}}));
    EXPECT_TRUE(log.HasError("key 'dupKeys' repeats a dictionary key at position 1"));
}

TEST(AutoSaveCollectionTest, DamagedStoredTextKeepsTheDefaultWithAMessage) {
    StoreText("broken", R"({"target":[1,2)");
    StoreText("mistyped", R"({"target":["a"]})");
    StoreText("nullText", "null");
    LogCatcher log;
    AutoSaveList<int> broken("broken", {7});
    EXPECT_EQ(*broken.Value(), std::vector<int>{7});
    AutoSaveList<int> mistyped("mistyped", {8});
    EXPECT_EQ(*mistyped.Value(), std::vector<int>{8});
    EXPECT_TRUE(log.HasError("key 'broken' does not hold a readable collection"));
    EXPECT_TRUE(log.HasError("key 'mistyped' does not hold a readable collection"));
    // The text null is well-formed JSON but holds no collection, so the default stays here too.
    EXPECT_EQ(*AutoSaveList<int>("nullText", {6}).Value(), std::vector<int>{6});
}

TEST(AutoSaveCollectionTest, SharedHeldObjectsAndRefusedWrites) {
    AutoSaveList<int> a("a", {1});
    AutoSaveList<int> b("b", {});
    // Passing the pointer makes both objects hold the same vector, so the 2 pushed through one is
    // seen through the other.
    ASSERT_TRUE(b.SetValue(a.Value()));
    a.Value()->push_back(2);
    EXPECT_EQ(*b.Value(), (std::vector<int>{1, 2}));

    DataCoder::enableSave = false;
    EXPECT_FALSE(b.Save());
    EXPECT_FALSE(b.SetValue(std::vector<int>{5}));
    DataCoder::enableSave = true;
    // The push came after b was written and both later writes were refused, so the store still has
    // [1]. The refused SetValue did replace the held list, which is why b prints [5].
    EXPECT_EQ(StoredText("b"), R"({"target":[1]})");
    EXPECT_EQ(b.ToString(), "[5]");
}
