#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/save/DataCoder.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/DynamicGroup.h"
#include "framework/tables/MultiDynamicGroup.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoAchievement.h"
#include "tests/framework/tables/TableTestSupport.h"

namespace Vrel {
namespace {

using test::FolderSnapshot;
using test::LogCatcher;
using test::ResourceRoot;
using test::RestartSave;
using test::StoredText;

enum class TaskState : int32_t { Done = 0, NotDone = 1, Claimed = 2 };

class TaskRow : public StaticInfo {
public:
    int32_t target = 0;
    void Fields(engine::FieldVisitor& v) {
        v("target", target);
        StaticInfo::Fields(v);
    }
};

class DynamicTaskState : public DynamicInfo<TaskRow> {
public:
    int32_t progerss = 0;
    TaskState taskState = TaskState::NotDone;
    std::vector<int32_t> marks;
    void Fields(engine::FieldVisitor& v) override {
        DynamicInfo<>::Fields(v);
        v("progerss", progerss);
        v("taskState", taskState);
        v("marks", marks);
    }
};

class OwnedGem : public DynamicInfo<TaskRow> {
public:
    int32_t level = 1;
    bool locked = false;
    int initCalls = 0; // not stored
    bool Init() override {
        ++initCalls;
        return true;
    }
    void Fields(engine::FieldVisitor& v) override {
        DynamicInfo<>::Fields(v);
        v("level", level);
        v("locked", locked);
    }
};

class AchievementProgress : public DynamicInfo<StaticInfoAchievement> {
public:
    int32_t progress = 0;
    void Fields(engine::FieldVisitor& v) override {
        DynamicInfo<>::Fields(v);
        v("progress", progress);
    }
};

using Tasks = SingleDynamicGroup<DynamicTaskState>;
using Gems = MultiDynamicGroup<OwnedGem>;

const char* kTasks = R"({
  "101": {"id": "101", "target": "3"},
  "102": {"id": "102", "target": "5"},
  "103": {"id": "103", "target": "8"}
})";

class DynamicGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataCoder::ResetForTests();
        DataCoder::RemoveAllKeys(); // an empty save: the first start
        DynamicGroup::ReloadNeededSave();
        root.Write("table/table_task.json", kTasks);
        ASSERT_TRUE(StaticGroup<TaskRow>::ReloadFromJsonFile("table/table_task"));
    }
    // A new process: the store, the counter and the table are read again, then the group.
    void Restart() {
        RestartSave();
        ASSERT_TRUE(StaticGroup<TaskRow>::ReloadFromJsonFile("table/table_task"));
    }
    std::vector<int32_t> GemUuids() {
        std::vector<int32_t> uuids;
        for (const auto& [uuid, gem] : Gems::Instance().Infos()) uuids.push_back(uuid);
        return uuids;
    }
    ResourceRoot root{"records"};
};

TEST(DynamicGroupKeysTest, HashAndKeyLayout) {
    EXPECT_EQ(DynamicGroup::StringHash("abc"), 1099313834);
    EXPECT_EQ(DynamicGroup::StringHash(""), 371857150);
    // A negative keyword puts its minus sign right after the prefix.
    EXPECT_EQ(DynamicGroup::GetSaveFullKeySingleGroupID("-1234", StaticId(101)), "-SD-1234-101");
    EXPECT_EQ(DynamicGroup::GetSaveFullKeySingleGroupID("77", StaticId("hoarder")), "-SD77-hoarder");
    EXPECT_EQ(DynamicGroup::GetSaveFullKeyMultiGroupUUID("77", 12), "-MD77-12");
    // The keyword belongs to the group type: the same for every run, different per record class.
    EXPECT_EQ(Tasks::Instance().SaveKeyWord(),
              std::to_string(DynamicGroup::StringHash(
                  "Vrel.SingleDynamicGroup[[" + UniversalValueConverter::TypeName(typeid(DynamicTaskState)) + "]]")));
    EXPECT_NE(Gems::Instance().SaveKeyWord(), Tasks::Instance().SaveKeyWord());
    EXPECT_TRUE(Tasks::Instance().IsSingleGroup());
    EXPECT_FALSE(Gems::Instance().IsSingleGroup());
}

TEST_F(DynamicGroupTest, OneRecordPerRowSurvivesARestart) {
    auto& tasks = Tasks::Instance();
    EXPECT_EQ(tasks.GetInfoById(101), nullptr); // before the first Reload

    tasks.Reload();
    ASSERT_EQ(tasks.Infos().size(), 3u);
    auto task = tasks.GetInfoById(102);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->taskState, TaskState::NotDone); // first start: constructor values
    EXPECT_EQ(task->StaticInfo()->target, 5);
    EXPECT_EQ(task->_intId, 102);
    EXPECT_EQ(task->DynamicInfoGroup(), &tasks);

    task->progerss = 4;
    task->taskState = TaskState::Done;
    task->marks = {1, 2};
    ASSERT_TRUE(task->Save());
    const std::string key = "-SD" + tasks.SaveKeyWord() + "-102";
    EXPECT_EQ(StoredText(key), R"({"__intId":102,"__stringId":"","uuid":0,"progerss":4,"taskState":0,"marks":[1,2]})");

    Restart();
    // Rows added to the table get a fresh record; a row that is gone leaves its text unread.
    root.Write("table/table_task.json",
               R"({"102": {"id": "102", "target": "5"}, "104": {"id": "104", "target": "1"}})");
    ASSERT_TRUE(StaticGroup<TaskRow>::ReloadFromJsonFile("table/table_task"));
    tasks.GetInfoById(101)->Save();
    tasks.Reload();
    EXPECT_EQ(tasks.Infos().size(), 2u);
    auto reloaded = tasks.GetInfoById(102);
    ASSERT_TRUE(reloaded);
    EXPECT_NE(reloaded, task); // new objects
    EXPECT_EQ(reloaded->progerss, 4);
    EXPECT_EQ(reloaded->taskState, TaskState::Done);
    EXPECT_EQ(reloaded->marks, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(tasks.GetInfoById(104)->progerss, 0);
    EXPECT_EQ(tasks.GetInfoById(101), nullptr);
    EXPECT_TRUE(DataCoder::HasKey("-SD" + tasks.SaveKeyWord() + "-101"));
}

TEST_F(DynamicGroupTest, StringIdRecords) {
    root.Write("table/table_achievements.json",
               R"({"first_blood": {"id": "first_blood", "type": "1"}, "hoarder": {"id": "hoarder", "type": "5"}})");
    ASSERT_TRUE(StaticGroup<StaticInfoAchievement>::ReloadFromJsonFile("table/table_achievements", true));
    auto& group = SingleDynamicGroup<AchievementProgress>::Instance();
    group.Reload();
    EXPECT_TRUE(group.IsStrId());
    auto hoarder = group.GetInfoById("hoarder");
    ASSERT_TRUE(hoarder);
    EXPECT_EQ(hoarder->_intId, 0);
    EXPECT_EQ(hoarder->_stringId, "hoarder");
    hoarder->progress = 900;
    group.SaveInfo("hoarder");

    RestartSave();
    ASSERT_TRUE(StaticGroup<StaticInfoAchievement>::ReloadFromJsonFile("table/table_achievements", true));
    group.Reload();
    EXPECT_EQ(group.GetInfoById("hoarder")->progress, 900);
    EXPECT_EQ(group.GetInfoById(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(group.GetInfoById(1), nullptr);
}

TEST_F(DynamicGroupTest, ManyRecordsByUuidSurviveARestart) {
    auto& gems = Gems::Instance();
    gems.Reload();
    EXPECT_TRUE(gems.Infos().empty());

    auto first = std::make_shared<OwnedGem>();
    ASSERT_TRUE(static_cast<DynamicInfo<>&>(*first).Init(101));
    EXPECT_EQ(first->initCalls, 1);
    first->level = 7;
    EXPECT_EQ(gems.AddInfo(first), 1); // uuids start at 1
    EXPECT_EQ(gems.AddInfo(first), 0); // already bound: nothing changes
    EXPECT_EQ(gems.AddDefaultInfo(101, 2), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(gems.AddDefaultInfo(103), (std::vector<int32_t>{4}));
    EXPECT_EQ(gems.Infos().size(), 4u);

    // By row id: an int matches int ids only.
    std::vector<int32_t> ofRow101;
    for (const auto& gem : gems.GetInfosById(101)) ofRow101.push_back(gem->uuid);
    EXPECT_EQ(ofRow101, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(gems.GetInfoById(StaticId("101")), nullptr);
    EXPECT_EQ(gems.GetInfoById(103)->uuid, 4);
    // The sequence is walked when it is enumerated.
    auto lazy = gems.GetInfosById(103);
    gems.AddDefaultInfo(103);
    EXPECT_EQ(std::distance(lazy.begin(), lazy.end()), 2);

    Restart();
    gems.Reload();
    EXPECT_EQ(GemUuids(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    auto again = gems.GetInfoByUuid(1);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->level, 7);
    EXPECT_EQ(again->id, StaticId(101));
    EXPECT_EQ(again->StaticInfo()->target, 3);
    EXPECT_EQ(again->_stringId, "");
    EXPECT_EQ(gems.AddDefaultInfo(102), (std::vector<int32_t>{6})); // the counter came back too
}

TEST_F(DynamicGroupTest, RemoveCloneAndClear) {
    auto& gems = Gems::Instance();
    gems.Reload();
    gems.AddDefaultInfo(101, 3);
    const std::string keyword = gems.SaveKeyWord();

    DataCoder::Flush(); // the backup index too
    const auto before = FolderSnapshot();
    EXPECT_FALSE(gems.RemoveInfo(99));
    DataCoder::CheckDirtyToSaveKeys();
    EXPECT_EQ(FolderSnapshot(), before); // nothing written

    auto second = gems.GetInfoByUuid(2);
    ASSERT_TRUE(gems.RemoveInfo(second));
    EXPECT_EQ(second->uuid, 0);
    EXPECT_EQ(second->DynamicInfoGroup(), nullptr);
    EXPECT_FALSE(second->Save()); // unbound records are never written
    EXPECT_FALSE(DataCoder::HasKey("-MD" + keyword + "-2"));
    EXPECT_FALSE(gems.RemoveInfo(second));

    auto third = gems.GetInfoByUuid(3);
    third->level = 9;
    auto copy = std::dynamic_pointer_cast<OwnedGem>(third->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->uuid, 0);
    EXPECT_EQ(copy->DynamicInfoGroup(), nullptr);
    EXPECT_EQ(copy->level, 9);
    EXPECT_EQ(copy->BaseStaticInfo(), third->BaseStaticInfo());
    EXPECT_EQ(gems.AddInfo(copy), 4);

    gems.ClearInfos();
    EXPECT_TRUE(gems.Infos().empty());
    for (int uuid : {1, 3, 4}) EXPECT_FALSE(DataCoder::HasKey("-MD" + keyword + "-" + std::to_string(uuid)));
    EXPECT_TRUE(DataCoder::LoadValue<ValueArray<int32_t>>("-MD" + keyword).empty());
    EXPECT_EQ(DataCoder::LoadValue<int32_t>("D-GI"), 4); // the counter stays
    EXPECT_EQ(gems.AddDefaultInfo(101), (std::vector<int32_t>{5}));
}

// A record added without saving the uuid list is lost at the next start, but its uuid is never
// handed out again: every AddInfo stores the counter.
TEST_F(DynamicGroupTest, UuidIsNeverHandedOutTwice) {
    auto& gems = Gems::Instance();
    gems.Reload();
    gems.AddDefaultInfo(101);
    auto unsaved = std::make_shared<OwnedGem>();
    static_cast<DynamicInfo<>&>(*unsaved).Init(102);
    EXPECT_EQ(gems.AddInfo(unsaved, false), 2);

    Restart();
    gems.Reload();
    EXPECT_EQ(GemUuids(), (std::vector<int32_t>{1}));
    EXPECT_EQ(gems.AddDefaultInfo(103), (std::vector<int32_t>{3}));
}

TEST_F(DynamicGroupTest, ReloadSkipsRecordsItCannotBind) {
    auto& gems = Gems::Instance();
    gems.Reload();
    gems.AddDefaultInfo(101);
    gems.AddDefaultInfo(102);
    gems.AddDefaultInfo(103);
    gems.AddDefaultInfo(101);
    const std::string keyword = gems.SaveKeyWord();
    DataCoder::SaveValue("-MD" + keyword + "-2", std::string(R"({"uuid":2,"level":3})"));
    DataCoder::SaveValue("-MD" + keyword + "-4", std::string("not json"));

    Restart();
    root.Write("table/table_task.json", R"({"101": {"id": "101"}, "102": {"id": "102"}})");
    ASSERT_TRUE(StaticGroup<TaskRow>::ReloadFromJsonFile("table/table_task"));
    LogCatcher log;
    gems.Reload();
    EXPECT_EQ(GemUuids(), (std::vector<int32_t>{1}));
    EXPECT_TRUE(log.HasError("\"-MD" + keyword + "-2\" holds no __intId"));
    EXPECT_TRUE(log.HasError("Can not create DynamicInfo from 103"));
    EXPECT_TRUE(log.HasError("\"-MD" + keyword + "-4\" is not a JSON object"));
    for (int uuid : {2, 3, 4}) EXPECT_TRUE(DataCoder::HasKey("-MD" + keyword + "-" + std::to_string(uuid)));
}

TEST_F(DynamicGroupTest, StringIdsWithAnyCharacterReload) {
    // Ids of string tables are read from the record's JSON, so "," and "}" are ordinary characters.
    root.Write("table/table_named.json", R"({"a,b}": {"id": "a,b}"}, "plain": {"id": "plain"}})");
    ASSERT_TRUE(StaticGroup<StaticInfoAchievement>::ReloadFromJsonFile("table/table_named", true));
    auto& group = MultiDynamicGroup<AchievementProgress>::Instance();
    group.Reload();
    const int32_t uuid = group.AddDefaultInfo("a,b}").at(0);
    group.GetInfoByUuid(uuid)->progress = 5;
    group.SaveInfo(uuid);

    RestartSave();
    ASSERT_TRUE(StaticGroup<StaticInfoAchievement>::ReloadFromJsonFile("table/table_named", true));
    group.Reload();
    auto record = group.GetInfoByUuid(uuid);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->IdStr(), "a,b}");
    EXPECT_EQ(record->_intId, 0);
    EXPECT_EQ(record->progress, 5);
}

TEST_F(DynamicGroupTest, BindingErrorsAreLoggedAndNothingIsStored) {
    LogCatcher log;
    OwnedGem gem;
    EXPECT_FALSE(static_cast<DynamicInfo<>&>(gem).Init(nullptr));
    EXPECT_TRUE(log.HasError("Can not create DynamicInfo from null"));
    EXPECT_FALSE(static_cast<DynamicInfo<>&>(gem).Init(999));
    EXPECT_TRUE(log.HasError("Can not create DynamicInfo from 999"));
    EXPECT_EQ(gem.initCalls, 0);
    EXPECT_FALSE(gem.id.HasValue());

    auto& gems = Gems::Instance();
    gems.Reload();
    EXPECT_TRUE(gems.AddDefaultInfo(999, 2).empty());
    EXPECT_TRUE(gems.Infos().empty());
}

} // namespace
} // namespace Vrel
