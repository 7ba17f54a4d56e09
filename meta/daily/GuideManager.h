#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

enum class MiscType : int32_t;

// What the gates read of the subsystems above this one, set by their owners as the program
// starts (the equipment, the heroes, the run). Unset: nothing to awaken or resolve, one hero,
// channel type 0.
struct GuideGateSources {
    bool (*canQuickAwaken)() = nullptr;
    bool (*ownsQualityOneEquipment)() = nullptr;
    int (*openProfessionCount)() = nullptr;
    int (*channelType)() = nullptr;
};

// The tutorial: the current step, the battle tutorial's progress and its hooks into the first
// arena, the saved set of finished steps and the feature gates of the main scene.
// Until the tutorial's content is live the game counts it as finished (`tutorialLive` false: the
// battle tutorial is off and every step answers recorded); the gates still answer by their rows.
// A test runs it live by setting `tutorialLive`.
class GuideManager {
public:
    static inline int stepNum = 0;
    static inline int progress = 0;
    // Skips the tutorial for this session (a test's switch); the gates then answer open.
    static inline bool isSkipGuide = false;
    // The launch option that skips the tutorial; never saved, kept across a restart of the save.
    static inline bool skipByLaunchOption = false;
    static inline bool tutorialLive = false;
    // While set no guide starts.
    static inline bool isJumpGuid = false;
    // A guide started by SetGuideStep is considered running.
    static inline bool inGuide = false;
    // Skipped: the launch option, the test switch, the store review build or a player flag.
    static bool IsSkipGuide();
    // The tutorial runs (live and not skipped).
    static bool Running() { return tutorialLive && !IsSkipGuide(); }
    // The running tutorial is at that step and stage (what the panels guard their calls with).
    static bool AtStage(int step, int stage) { return Running() && stepNum == step && progress == stage; }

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
    // The speech bubble with the text of `key` (type 1 or 2: the speaker) across the screen at the
    // vertical anchor, after `delay` seconds of real time; the page below takes no touches until it
    // shows.
    static void ShowBubble(int type, const std::string& key, float anchorValue, float offsetY, float delay);
    // The full-screen tip line.
    static void SetGuiTip(const std::string& key);
    // Hides the highlight and the bubble (the tip) and frees the page below.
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
    // Recorded; every step answers recorded while the tutorial is not live.
    static bool IsGuideStepFinished(int step);
    static inline int lastGuideStep = 0;
    static inline engine::GameObject* lastGuideTarget = nullptr;
    static inline engine::GameObject* lastHighlight = nullptr;
    static inline int chooseLevelTourEnds = 0;
    // ---- feature gates ----
    static inline GuideGateSources gateSources;
    // A tuning row's unlock cell [kind, value]: 1 endless layer reached > value, 2 runs played >=
    // value, 3 account level >= value; any other kind, a missing row or a malformed cell: closed
    // (the last two logged once per row).
    static bool IsOpen(MiscType row);
    static bool IsOpenOffline();
    static bool IsOpenFirstPay();
    static bool IsOpenLimitGift();
    static bool IsOpen50Box();
    static bool IsOpenNewPlayerSign();
    static bool IsOpenHandBook();
    static bool IsOpenEveryDaySign();
    static bool IsOpenEveryDayTask();
    static bool IsOpenRoleUp();
    // Pass card 1 (endless tower) or 2 (adventure level); shut on channel type 1.
    static bool IsOpenPassCard(int type);
    // The first open answer records the row and clears today's charge-page visits.
    static bool IsOpenVipGift();
    static bool IsOpenGrowUpGift();
    // The equipment and artifact gates open once on a condition of the collection and then stay
    // open through a saved flag.
    static bool IsOpenEquipAwaken();
    static bool IsOpenEquipResolve();
    // Answers false once, then true for ever.
    static bool IsOpenEquipReset();
    static bool IsOpenEquipLink();
    static bool IsOpenEquipTransForm() { return false; }
    // The gate of an equipment operation tab (EquipOperationType 1 awaken .. 4 link, 5 transform).
    static bool IsOpenEquipGate(int type);
    static bool IsOpenArtifact();
    // The hero unlock packs' side button: from endless layer 3 on, or once the pager was opened,
    // while some hero unlock pack is open.
    static bool IsOpenUnLockGift();
    // The side buttons' features by name ("NewPlayerSign", "50Box", "UnLockGift"); others closed.
    static bool IsOpenFeature(const std::string& feature);
    // A guide can start: not skipped and not recorded.
    static bool CanStartGuide(int step) { return !IsSkipGuide() && !IsGuideStepFinished(step); }
    // The awakening guide's pointers (at the awaken button, at a fitting material) and the link
    // guide's (at an open frame); until the pointer exists they note the target as the highlight.
    static void GuideAwakenEquipClickAwaken(engine::GameObject* awakenBtn);
    static void GuideAwakenEquipSelectMaterialEquip(engine::GameObject* cell);
    static void GuideEquipLink(engine::GameObject* row);
    // The link selection's pointers: at the list cell to choose, then at the confirm button.
    static void GuideEquipLinkSelectFrameTip(engine::GameObject* cell) {
        if (Running()) lastHighlight = cell;
    }
    static void GuideSureEquipedEquipment(engine::GameObject* sureBtn) {
        if (Running()) lastHighlight = sureBtn;
    }
    // The hero trial guide's pointer at the try button of the hero pop-up.
    static void RoleTryUseSelectTryUse(engine::GameObject* tryGroup) {
        if (Running()) lastHighlight = tryGroup;
    }
    // The run pack's pointers: at its skills tab, then (past the skill list's top) at the first
    // equipment card and the first card slot; until the pointer exists they note the highlight.
    static void GuideGetSkillPackToSkill(engine::GameObject* skillsTab) {
        if (Running()) lastHighlight = skillsTab;
    }
    static void GuideEquipSkill(engine::GameObject* packPanel, engine::GameObject* equipCard,
                                engine::GameObject* cardSlot) {
        (void)packPanel;
        (void)cardSlot;
        if (Running()) lastHighlight = equipCard;
    }
    // The first-artifact hint was shown (saved under "isFirstUseArtifact").
    static bool isFirstUseArtifact();
    static void SetFirstUseArtifact(bool shown);
};
