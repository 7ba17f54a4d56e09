#pragma once
#include <functional>
#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

// The tutorial as the arena sees it: the current step, the battle tutorial's progress and its
// hooks into the first arena. Until the tutorial's own content exists it counts as finished
// (`isSkipGuide`); a test that sets its steps plays the battle tutorial's arena hooks.
class GuideManager {
public:
    static inline int stepNum = 0;
    static inline int progress = 0;
    static inline bool isSkipGuide = true;

    // Start of the battle tutorial in the first arena: it waits for the room's free objects.
    static void FirstEnterMap();
    // Shows the room's goal (a tip key), then runs act.
    static void GuideEnterMap(const std::string& tipKey, const std::function<void()>& act);
    static void FirstMonster();
    static void SecondMonster();
    static void ThirdMonster();
    // The arrow mark that leads on, under the map root.
    static void ShowGuideArraw();
    // Every tutorial monster is dead: the arena's kill rule runs again two seconds later.
    static void FinishAllMonster();
    // The gold forge's tutorial hooks on its first card; nothing to do until the tutorial's content
    // exists.
    static void FirstForgeSingleCard(engine::Transform* target) { (void)target; }
    static void ForgeFinish() {}
    // The shop step of the battle tutorial: due while the battle tutorial runs and the step was not
    // done yet; passing it is saved.
    static bool RoomShopGuide();
    static void PassRoomShopGuide();
    // The per-frame step while the battle tutorial runs.
    static void Update();
    // The tip last shown by GuideEnterMap (the tutorial's panels are not built yet).
    static inline std::string lastTip;

    // The chapter map's tutorial hooks. Until the tutorial's highlight exists they only note what
    // was asked: the step and target last set, the last highlight target and the tour's end.
    static void SetGuideStep(int step, engine::GameObject* target = nullptr, std::function<void()> callback = {});
    static void SetTarget(engine::GameObject* target, bool isPauseGame, int maskType, float timer, bool showHand,
                          int orientation);
    static void GuideChooseLevelAnimCallBack(engine::GameObject* target);
    // Hides the highlight and the bubble (the tip).
    static void CloseAll();
    // Hides only the highlight, or only the bubble.
    static void CloseRectGuide();
    static void CloseBubble();
    // The camp steps of the battle tutorial: the rest button is pointed at, then resting ends the
    // tutorial's camp step (103).
    static void GuideInCamp(engine::GameObject* target);
    static void GuideCampFinish();
    // The step on screen is over: no step, no target.
    static void FinishGuideStep();
    // Records a tutorial step as done (a saved set); a recorded step is never started again.
    static void SaveGuideSet(int step);
    static bool IsGuideStepFinished(int step);
    static inline int lastGuideStep = 0;
    static inline engine::GameObject* lastGuideTarget = nullptr;
    static inline engine::GameObject* lastHighlight = nullptr;
    static inline int chooseLevelTourEnds = 0;
    // The equipment screens' feature gates, one per operation tab (EquipOperationType 1..4; the
    // transform tab's gate stays shut). Until the tutorial's content exists these gates are open; a
    // test closes one by setting its bit (1 << type) in closedEquipGates.
    static inline int closedEquipGates = 0;
    static bool IsOpenEquipAwaken() { return IsOpenEquipGate(1); }
    static bool IsOpenEquipResolve() { return IsOpenEquipGate(2); }
    static bool IsOpenEquipReset() { return IsOpenEquipGate(3); }
    static bool IsOpenEquipLink() { return IsOpenEquipGate(4); }
    static bool IsOpenEquipTransForm() { return false; }
    static bool IsOpenEquipGate(int type) { return (closedEquipGates & (1 << type)) == 0; }
    // Artifacts open once one can be unlocked, one is owned or a fragment is held; then stay open.
    static inline bool isArtifactOpen = false;
    static bool IsOpenArtifact();
    // The hero unlock packs' side button: from endless layer 3 on, or once the pager was opened,
    // while some hero unlock pack is open.
    static bool IsOpenUnLockGift();
    // A guide step can start: the tutorial runs, is at that step and has made no progress in it.
    static bool CanStartGuide(int step) { return !isSkipGuide && stepNum == step && progress == 0; }
    // The awakening guide's pointers (at the awaken button, at a fitting material) and the link
    // guide's (at an open frame); until the pointer exists they note the target as the highlight.
    static void GuideAwakenEquipClickAwaken(engine::GameObject* awakenBtn);
    static void GuideAwakenEquipSelectMaterialEquip(engine::GameObject* cell);
    static void GuideEquipLink(engine::GameObject* row);
    // The link selection's pointers: at the list cell to choose, then at the confirm button.
    static void GuideEquipLinkSelectFrameTip(engine::GameObject* cell) {
        if (!isSkipGuide) lastHighlight = cell;
    }
    static void GuideSureEquipedEquipment(engine::GameObject* sureBtn) {
        if (!isSkipGuide) lastHighlight = sureBtn;
    }
    // The hero trial guide's pointer at the try button of the hero pop-up.
    static void RoleTryUseSelectTryUse(engine::GameObject* tryGroup) {
        if (!isSkipGuide) lastHighlight = tryGroup;
    }
    // The run pack's pointers: at its skills tab, then (past the skill list's top) at the first
    // equipment card and the first card slot; until the pointer exists they note the highlight.
    static void GuideGetSkillPackToSkill(engine::GameObject* skillsTab) {
        if (!isSkipGuide) lastHighlight = skillsTab;
    }
    static void GuideEquipSkill(engine::GameObject* packPanel, engine::GameObject* equipCard,
                                engine::GameObject* cardSlot) {
        (void)packPanel;
        (void)cardSlot;
        if (!isSkipGuide) lastHighlight = equipCard;
    }
    // The first-artifact hint was shown (saved under "isFirstUseArtifact").
    static bool isFirstUseArtifact();
    static void SetFirstUseArtifact(bool shown);
};
