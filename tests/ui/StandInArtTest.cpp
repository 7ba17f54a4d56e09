#include "ui/StandInArt.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"
#include "equipment/EquipData.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ProfessionManager.h"
#include "player/ItemTables.h"

namespace {

// The first row of a table that names a picture.
template <class Row> std::shared_ptr<Row> FirstWithIcon() {
    // Rows come in the table's own order, and null rows or empty icon names are passed over.
    for (const auto& [id, row] : Vrel::StaticGroup<Row>::Infos())
        if (row && !row->icon.empty()) return row;
    return nullptr;
}

} // namespace

TEST(StandInArtTest, EveryPictureTheTablesNameIsAStandInSaidOnceAtInfoLevel) {
    std::vector<std::pair<engine::LogLevel, std::string>> logged;
    const int sink =
        engine::Log::AddSink([&](engine::LogLevel level, std::string_view m) { logged.emplace_back(level, m); });
    RegisterNamedArtStandIns();
    // The sink writes into a local list by reference, so it must go before the test ends. Removing
    // it here also keeps log lines from the loads below out of the checks.
    engine::Log::RemoveSink(sink);

    // the tables were loaded for it, and each picture they name is there to draw
    auto item = FirstWithIcon<ItemTaleData>();
    auto equip = FirstWithIcon<EquipInfo>();
    auto hero = FirstWithIcon<ProfessionInfo>();
    ASSERT_TRUE(item && equip && hero);
    for (const std::string& path : {ItemTaleData::kIconFolder + item->icon, equip->Icon(), hero->IconPath(),
                                    ProfessionInfo::JobIconPath(hero->profession, 0)}) {
        ASSERT_FALSE(engine::Resources::Resolve(path)) << path << " has art now: pick another row";
        auto sprite = engine::Sprite::Load(path);
        ASSERT_NE(sprite, nullptr) << path;
        EXPECT_GT(sprite->size.x, 0) << path;
    }
    const std::string said = "art: " + std::to_string(engine::Sprite::StandInCount()) + " pictures";
    int lines = 0;
    for (const auto& [level, line] : logged) {
        EXPECT_LT(level, engine::LogLevel::Warning) << line;
        if (line.starts_with("art: ")) {
            ++lines;
            EXPECT_EQ(level, engine::LogLevel::Info);
            EXPECT_TRUE(line.starts_with(said)) << line;
        }
    }
    EXPECT_EQ(lines, 1);
}
