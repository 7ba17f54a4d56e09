#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "meta/modes/EndLessStaticInfo.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine
class EndLessLayerScrollRect;

// One card of the endless ladder: its layer (0: the base), its look by state, and the steps of the
// pass and claim sequence. Clips that are missing are logged once and end at once.
class EndLessLayerItem : public kit::View {
public:
    static constexpr const char* kTypeName = "EndLessLayerItem";
    int32_t difficult = 0;
    int32_t subject = 1;
    EndLessDiffState endLessDiffState = EndLessDiffState::Locked;
    kit::Widget<engine::Text> txt_Layer{this}, txt_Power{this};
    kit::Widget<engine::Image> img_Box{this};
    kit::Widget<engine::GameObject> btn_box{this}, goSelect{this}, goPower{this}, stamp{this}, go_fight{this};
    kit::Widget<engine::CanvasGroup> canvasGroup{this};
    engine::Ref<EndLessLayerScrollRect> list;

    void Init(int32_t difficult, EndLessDiffState state);
    void SetDark();
    void SetWhite();
    void RefreshShowType(float size, float alpha);
    // The unlock: the card turns Selectable (saved); the list's lock is released at the clip's end.
    void PlayUnlockAnim();
    void UnlockAnimEndCallBack();
    // The pass stamp, then the claim.
    void StartPassAni();
    void PassAniOver();
    void GetLeyarReward(int32_t difficulty);

private:
    // Plays a clip of the card; a missing one is logged once and its end runs in the next frame.
    void PlayClip(const std::string& clip, void (EndLessLayerItem::*end)());
};

// The ladder of layer cards, top to bottom: two layers above the current one (none above 160) down
// to the base. Each rebuild runs the sequence of a passed run by itself: pass stamp after 3 s,
// reward, next layer, rebuild, unlock. Every input-lock count it takes is released by its next step.
class EndLessLayerScrollRect : public kit::View {
public:
    static constexpr const char* kTypeName = "EndLessLayerScrollRect";
    static inline engine::Single<EndLessLayerScrollRect> Instance;
    // Seconds before a waiting layer's pass stamp.
    static constexpr float kPassDelay = 3.0f;
    kit::Widget<engine::RectTransform> viewTrans{this};
    kit::Widget<engine::GameObject> backToTopBtn{this};
    std::vector<int32_t> difficultDatas;
    std::vector<EndLessDiffState> endLessDiffStates;
    std::vector<engine::Ref<EndLessLayerItem>> endLessLayerItems;
    bool isGetReward = false;

    void Awake() override;
    void OnDestroy() override;
    void Init(bool isGetReward);
    void RefreshData();
    void UnLockLayer();
    void CreateItems(int32_t count);
    void BackToTop();
    void BaskToTopSimple();
    // The page's counted input lock: false takes a count, true releases one (never below what this
    // list took).
    void LockInput(bool locked);
    // The counts this list holds now.
    int32_t heldLocks = 0;
};

// The endless entry block of the fight page: the start button with its power check, the rules, the
// leaderboards and the best score above the layer list. The effects button stays hidden until its
// panel exists.
class EndlessDeepChoosePanel : public kit::View {
public:
    static constexpr const char* kTypeName = "EndlessDeepChoosePanel";
    static inline engine::Single<EndlessDeepChoosePanel> instance;
    kit::Widget<engine::Text> txt_BestScore{this};
    kit::Widget<engine::GameObject> startBtn{this}, listBtn{this}, desBtn{this}, effectBtn{this};
    engine::Ref<EndLessLayerScrollRect> endLessLayerScrollRect;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Called by the fight page when it starts and whenever its switch shows the block.
    void Init();
    void OnStartEndLessClick();
    void OnPlayDesClick();
    void OnShowLeaderboardsClick();

    // Builds the block, its list and its buttons on the page's endless object.
    static EndlessDeepChoosePanel* BuildOn(engine::GameObject* block);

private:
    bool starting_ = false;
};
