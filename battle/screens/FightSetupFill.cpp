/*
 * Gathers what a fight needs to know from the run's managers and tables into one FightSetup.
 * FillFightSetup does the whole job, while the rules part can be run again by itself to pick up
 * changed state such as a swapped weapon, without reading the reward tables again. The arena rules
 * depend on the schema already stored in the setup, so that must be written first.
 */
#include "battle/screens/FightSetupFill.h"

#include "battle/FightSetup.h"
#include "engine/core/Log.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/RoleManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/EndLessStaticInfo.h"
#include "run/FightLoadout.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "services/CameraABTest.h"

void FillFightSetup(FightSetup& setup) {
    RefreshFightRules(setup);
    FillFightTables(setup);
    FillFightRunStart(setup);
    FillFightCards(setup);
    setup.camera = CameraABTest::CameraSettings();
}

void FillFightTables(FightSetup& setup) {
    FillFightArtifacts(setup);
    // Row 1 of the role table holds the run's reward libraries.
    RoleManager::EnsureTable();
    auto row = Vrel::StaticGroup<RoleInfo>::GetStaticInfoById(1);
    setup.hasRewardLibraries = row != nullptr;
    // Without the row, the lists and the medal count are reset, so a reused setup keeps no rewards
    // from an earlier fill. The artifacts filled above stay.
    if (!row) {
        engine::Log::Error("battle room: \"table/table_role\" has no row 1 with the reward libraries");
        setup.rewardCards.clear();
        setup.rewardProps.clear();
        setup.rewardCurses.clear();
        setup.roleStartMedal = 0;
        return;
    }
    setup.roleStartMedal = row->medal;
    setup.rewardCards = row->skill;
    setup.rewardProps = row->item;
    setup.rewardCurses = row->item1;
}

void RefreshFightRules(FightSetup& setup) {
    setup.schema = GameManager::gameSchemaType;
    setup.specialMode = GameManager::curSpecialMode;
    // One read of the worn set a frame: the hero's weapon defaults to a sword, the card draws to a bow.
    const auto weapon = EquipManager::EquippedEquipment()[EquipPart::Weapon];
    // An empty weapon slot and a weapon without a table row both end as null here, and so take the
    // same defaults below.
    const auto weaponRow = weapon ? weapon->StaticInfo() : nullptr;
    setup.heroProfession = weaponRow ? weaponRow->profession : RoleProfessions::Sword;
    setup.weaponProfession = weaponRow ? weaponRow->profession : 201;
    setup.endlessCurseChance = EndLessDeepManager::endLessAddGetCurseProb;
    FillFightLoadout(setup);
    FillFightModeFactors(setup);
    setup.tryOut = GameManager::isInTryOut;
    setup.roomType = RoomEventManager::Instance().playerEnterOneRoomData.Value().roomType;
    // Must follow the schema assignment above, since it decides from setup.schema whether to read
    // the endless layer.
    FillArenaRules(setup);
}

void FillArenaRules(FightSetup& setup) {
    setup.guideStep = GuideManager::stepNum;
    // The layer's row is read only in an endless run: other runs never load the endless table.
    const auto layer =
        setup.schema == GameSchemaType::EndlessDeepSchema ? EndLessDeepManager::CurrentEndLessStaticInfo() : nullptr;
    // The shift needs both ends of the range. A range of {2, 5} gives low 2 and high 5; no layer,
    // or fewer than two entries, turns the shift off and zeroes the three values, so none linger
    // from an earlier layer.
    setup.endlessShiftsWaves = layer && layer->range.size() >= 2;
    setup.endlessDifficultIndex = setup.endlessShiftsWaves ? layer->difficultIndex : 0;
    setup.endlessStepLow = setup.endlessShiftsWaves ? layer->range[0] : 0;
    setup.endlessStepHigh = setup.endlessShiftsWaves ? layer->range[1] : 0;
}
