#include "run/ArenaEntry.h"

#include "battle/view/BattleCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "framework/VrelExtend.h"
#include "map/arena/MapManager.h"
#include "meta/daily/GuideManager.h"
#include "player/UserDataManager.h"
#include "run/TransitionPanel.h"
#include "ui/framework/UIManager.h"

namespace {

// The tutorial loads its arenas without the curtain up to this line step.
constexpr int kCurtainLineStep = 8;
// The tutorial's step of its first arena, whose guide brings the waves.
constexpr int kGuideFirstArenaStep = 1;

// The arena shows: the camera drops onto the hero (the guide's first arena keeps its own framing),
// then the units enter.
void Show(MapManager& map, bool isGuide) {
    if (!isGuide) {
        if (auto* follow = CameraFollow::instance.get())
            follow->EnterMapAni(
                [ref = engine::Ref<MapManager>(&map)] {
                    if (auto* m = ref.get()) m->OnEntered();
                },
                [] { UIManager::ReevaluatePause(); });
        else
            map.OnEntered();
    }
    map.AnnounceArena();
}

void Build(const engine::Ref<MapManager>& ref, int mapID, int source) {
    MapManager* map = ref.get();
    if (!map) return;
    // Panels to close exist only under a live manager.
    if (auto* ui = UIManager::_instance.get()) {
        ui->CloseUIForms(UIPanelType::GameMapPanel);
        ui->CloseUIForms(UIPanelType::EventCommonPanel);
    }
    if (!map->RunLoader(mapID, source)) {
        TransitionPanel::HideAniOrRun(nullptr, true);
        return;
    }
    const bool tutorial = UserDataManager::BattleGuideRuns();
    if (tutorial && GuideManager::progress == 1) {
        // A tutorial replayed past its line steps loaded behind the curtain; its guide steps do not
        // open it, so it opens here or the arena stays black and paused.
        if (TransitionPanel::IsAnim()) TransitionPanel::HideAniOrRun(nullptr, true);
        static const char* tips[] = {"引导_任务目标2", "引导_任务目标3", "引导_任务目标4", "引导_任务目标5"};
        const int step = GuideManager::stepNum;
        if (step == kGuideFirstArenaStep) {
            Show(*map, true);
            GuideManager::FirstEnterMap();
        } else if (step >= 2 && step <= 7) {
            const char* tip = step == 2 ? tips[0] : step == 3 ? tips[1] : step == 7 ? tips[3] : tips[2];
            GuideManager::GuideEnterMap(tip, [ref] {
                if (auto* m = ref.get()) m->OnEntered();
            });
        }
    } else if (!tutorial) {
        TransitionPanel::HideAniOrRun(
            [ref] {
                engine::Log::Info("关闭");
                if (auto* m = ref.get()) Show(*m, false);
            },
            true);
    } else {
        // The tutorial is past its battle steps: the room opens as outside it.
        TransitionPanel::HideAniOrRun(
            [ref] {
                if (auto* m = ref.get()) Show(*m, false);
            },
            true);
    }
    map->StartWaves(tutorial && GuideManager::stepNum == kGuideFirstArenaStep);
}

} // namespace

bool ArenaEntry::Load(MapManager& map, int mapID, int source) {
    if (!map.PrepareLoad(mapID)) return false;
    auto next = [ref = engine::Ref<MapManager>(&map), mapID, source] {
        Vrel::VrelExtend::DelayCall(
            ref.get(), 0, [ref, mapID, source] { Build(ref, mapID, source); }, false);
    };
    auto* user = UserDataManager::instance();
    if (UserDataManager::BattleGuideRuns() && user && user->GuideMaxLineStep.Value() < kCurtainLineStep)
        next();
    else
        TransitionPanel::ShowAniOrRun(next);
    return true;
}
