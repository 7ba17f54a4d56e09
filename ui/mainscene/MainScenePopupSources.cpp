/*
 * Fills the callback slots of two tables, ReturnMainScenePopups::sources and BtnLayer::sources, so
 * the pop-ups on return and the side buttons get their answers from the game's managers. Wire sets
 * the callbacks and then takes a first copy of the hand-over flags. The callbacks look their
 * managers up at call time and keep no state of their own. A reset registered during static
 * initialization empties both tables again, after which Wire has to run before the slots can be
 * called.
 */
#include "ui/mainscene/MainScenePopupSources.h"

#include <algorithm>
#include <string>

#include "battle/ai/ControlManager.h"
#include "engine/core/StateRegistry.h"
#include "framework/EnergyClock.h"
#include "heroes/NewHeroUnlockPanel.h"
#include "heroes/ProfessionManager.h"
#include "heroes/UnlockHeroPackPanel.h"
#include "meta/chests/FiftyBoxPanel.h"
#include "meta/daily/GuideManager.h"
#include "meta/daily/SevenDaysInPanel.h"
#include "meta/daily/TasksPanel.h"
#include "player/UIDataManager.h"
#include "run/GameManager.h"
#include "services/cloud/NoticeGiftPackInfo.h"
#include "ui/framework/ReturnMainScenePopups.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/BtnLayer.h"

namespace MainScenePopupSources {

// Walks all profession records and keeps those still in UnlockedUnseen that the player has not
// looked at. Records for 7, 3 and 7, with 3 already looked at, give {7}.
std::vector<int32_t> NewProfessions() {
    ControlManager* control = ControlManager::instance.get();
    std::vector<int32_t> heroes;
    for (const auto& record : ProfessionManager::GetAllProfessionData()) {
        if (!record || record->Status() != ProfessionOpenStatus::UnlockedUnseen) continue;
        const int32_t profession = record->Profession();
        // Profession 0 is never reported. Without a ControlManager the looked-at test is skipped,
        // so the record's status alone decides.
        if (profession == 0 || (control && control->HasLookedHero(profession))) continue;
        heroes.push_back(profession);
    }
    std::sort(heroes.begin(), heroes.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first: {5, 2, 5}
    // becomes {2, 5, 5} and then {2, 5}.
    heroes.erase(std::unique(heroes.begin(), heroes.end()), heroes.end());
    return heroes;
}

// At most the first argument is used. The hero panel requires it, the tasks and unlock-pack panels
// take 0 in its place, and the other types ignore the list.
bool OpenPopup(UIPanelType type, const std::vector<int32_t>& args) {
    switch (type) {
    case UIPanelType::NewHeroUnlockPanel:
        // front() on an empty vector is undefined, so the request is refused before the panel is
        // touched.
        if (args.empty()) return false;
        return NewHeroUnlockPanel::Open(args.front()) != nullptr;
    case UIPanelType::TasksPanel: return TasksPanel::Open(args.empty() ? 0 : args.front()) != nullptr;
    case UIPanelType::UnlockHeroPackPanel: return UnlockHeroPackPanel::Open(args.empty() ? 0 : args.front()) != nullptr;
    case UIPanelType::SevenDaysInPanel:
        if (auto* ui = UIManager::GetInstance())
            if (auto* panel = ui->OpenUIForms<SevenDaysInPanel>(type)) {
                // Init needs the opened panel, so a missing UIManager or a failed open falls
                // through to false.
                panel->Init();
                return true;
            }
        return false;
    case UIPanelType::FiftyBoxPanel:
        if (auto* ui = UIManager::GetInstance())
            if (auto* panel = ui->OpenUIForms<FiftyBoxPanel>(type)) {
                panel->Init();
                return true;
            }
        return false;
    default: {
        UIManager* ui = UIManager::GetInstance();
        return ui && ui->OpenUIForms(type) != nullptr;
    }
    }
}

// These are copies by value: a later change in GameManager reaches the pop-ups only through
// another call.
void CopyHandOverFlags() {
    auto& s = ReturnMainScenePopups::sources;
    s.isGoOpenUnlockRole = GameManager::isGoOpenUnlockRole;
    s.tryoutGiftIdx = GameManager::tryoutGiftIdx;
    s.channelType = GameManager::channelType;
}

// Each slot is plainly assigned, so a repeated call overwrites the earlier wiring. A slot added
// here also needs its line in the reset below.
void Wire() {
    auto& s = ReturnMainScenePopups::sources;
    s.newProfessions = NewProfessions;
    s.openPopup = OpenPopup;
    s.setGuideStep = [](int32_t step) { GuideManager::SetGuideStep(step); };
    s.isGuideStepEntered = &GuideManager::IsGuideStepFinished;
    s.isOpenRoleUp = &GuideManager::IsOpenRoleUp;
    s.timeLimitOpeningGifts = [](int32_t giftType, int32_t place) {
        UIDataManager* data = UIDataManager::Instance();
        return data ? data->GetTimeLimitOpeningGift(giftType, place) : std::vector<int32_t>{};
    };
    s.popUpCloudPackCount = [] {
        UIDataManager* data = UIDataManager::Instance();
        return data ? static_cast<int32_t>(data->GetPopUpCloudPackInfos().size()) : 0;
    };
    BtnLayer::sources.haveTimeLimitGift = &UIDataManager::HaveTimeLimitGift;
    // Null packs are left out, so the list can be shorter than popUpCloudPackCount, and its
    // positions need not match the pack list.
    BtnLayer::sources.popUpPackLeftSeconds = [] {
        std::vector<int64_t> left;
        if (UIDataManager* data = UIDataManager::Instance())
            for (const auto& pack : data->GetPopUpCloudPackInfos())
                if (pack) left.push_back(UIDataManager::GetPackLeftDuration(*pack));
        return left;
    };
    // -1 means there is no player data or no clock for this gift, which keeps that case apart from
    // a duration of 0.
    BtnLayer::sources.giftClockMsToFull = [](int32_t giftId) -> int64_t {
        UIDataManager* data = UIDataManager::Instance();
        auto clock = data ? data->GetTimeLimitGiftClock(giftId) : nullptr;
        return clock ? clock->DurationToMaxMilliseconds() : -1;
    };
    // The tutorial's gates answer for the side buttons whose panels exist.
    BtnLayer::sources.isOpen = &GuideManager::IsOpenFeature;
    CopyHandOverFlags();
}

} // namespace MainScenePopupSources

namespace {
// What the main scene wired goes with it.
[[maybe_unused]] const bool kKept = engine::StateRegistry::Add(engine::StateLayer::Game, "MainScenePopupSources", [] {
    // CopyHandOverFlags alone restores just the three flags after this; the callbacks stay null
    // until Wire runs.
    auto& s = ReturnMainScenePopups::sources;
    s.newProfessions = nullptr;
    s.openPopup = nullptr;
    s.setGuideStep = nullptr;
    s.isGuideStepEntered = nullptr;
    s.isOpenRoleUp = nullptr;
    s.timeLimitOpeningGifts = nullptr;
    s.popUpCloudPackCount = nullptr;
    s.isGoOpenUnlockRole = false;
    s.tryoutGiftIdx = 0;
    s.channelType = 0;
    BtnLayer::sources.isOpen = nullptr;
    BtnLayer::sources.haveTimeLimitGift = nullptr;
    BtnLayer::sources.popUpPackLeftSeconds = nullptr;
    BtnLayer::sources.giftClockMsToFull = nullptr;
});
} // namespace
