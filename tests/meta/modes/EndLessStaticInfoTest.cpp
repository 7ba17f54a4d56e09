/*
 * Checks the endless layer table, first as shipped and then with small tables written in the test.
 * The rows live in one static group, so each test loads what it needs before asking. Lookups go
 * through the manager, which picks the row for a layer, while bad rows must already fail in the
 * loader.
 */
#include "meta/modes/EndLessStaticInfo.h"

#include <gtest/gtest.h>

#include "engine/io/Json.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "meta/modes/EndLessDeepManager.h"
#include "tests/framework/save/SaveTestSupport.h"

using Group = Vrel::StaticGroup<EndLessStaticInfo>;

TEST(EndLessStaticInfoTest, TheShippedLayersHaveAnAscendingRange) {
    ASSERT_TRUE(Group::ReloadFromJsonFile(EndLessStaticInfo::kTablePath));
    ASSERT_GE(Group::Infos().size(), 3u);
    for (const auto& [layer, row] : Group::Infos()) {
        SCOPED_TRACE(layer);
        // The size has to hold before the two bounds are indexed. Equal bounds such as 0|0 are a
        // valid range.
        ASSERT_EQ(row->range.size(), 2u);
        EXPECT_LE(row->range[0], row->range[1]);
        EXPECT_GE(row->difficultIndex, 0);
    }
}

TEST(EndLessStaticInfoTest, TheCurrentRowFollowsTheLayerReached) {
    ASSERT_TRUE(Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<EndLessStaticInfo>(
        Group::Infos(), engine::OrderedJson::parse(R"({
            "1": {"id": "1", "difficultIndex": "0", "range": "0|0"},
            "2": {"id": "2", "difficultIndex": "1", "range": "0|2"},
            "4": {"id": "4", "difficultIndex": "3", "range": "1|2"}})"),
        [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "test"));
    // Marks the group as loaded by hand, since the rows came from the test and not from the table
    // file.
    Group::SetHasReloaded(true);

    EXPECT_EQ(EndLessDeepManager::EndLessDeepdifficulty(), 1) << "a new save starts at layer 1";
    EXPECT_EQ(EndLessDeepManager::CurrentEndLessStaticInfo()->Id(), 1);
    EndLessDeepManager::SetEndLessDeepdifficulty(2);
    const auto second = EndLessDeepManager::CurrentEndLessStaticInfo();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->difficultIndex, 1);
    EXPECT_EQ(second->range, (std::vector<int32_t>{0, 2}));
    // Layers without a row of their own take the deepest row above them.
    for (auto [layer, want] : std::vector<std::pair<int32_t, int32_t>>{{3, 2}, {4, 4}, {40, 4}})
        EXPECT_EQ(EndLessDeepManager::GetEndLessStaticInfo(layer)->Id(), want) << layer;
    EXPECT_FALSE(EndLessDeepManager::GetEndLessStaticInfo(0));
}

TEST(EndLessStaticInfoTest, ALayerWithoutTwoAscendingBoundsIsRefused) {
    // One bound, two in descending order, and one too many.
    for (const char* range : {"1", "2|1", "0|1|2"}) {
        // A fresh catcher for each range, so an error logged for an earlier range can't satisfy
        // the check.
        Vrel::test::LogCatcher log;
        const std::string json = std::string(R"({"6": {"id": "6", "difficultIndex": "1", "range": ")") + range + "\"}}";
        EXPECT_FALSE(Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<EndLessStaticInfo>(
            Group::Infos(), engine::OrderedJson::parse(json),
            [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "test"))
            << range;
        EXPECT_TRUE(log.HasError("layer 6: range")) << range;
    }
}
