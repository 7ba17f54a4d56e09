#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "engine/ui/UiTypes.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Camera;
class CanvasGroup;
class Text;
} // namespace engine

enum class BubbleDir : int32_t;
enum class ItemType : int32_t;
class VrelWebView;

// One queued pop-up: lower indexes run first.
struct UiFormsAction {
    std::function<void()> act;
    int index = 0;
};

// The one place through which panels are opened and closed by type. It loads a panel from its
// template on first use, keeps every loaded panel for reuse, places it on its layer and applies
// its show mode: the shown set, the stack (lower panels frozen, redisplayed later) or hide-others.
// After every change it pauses the game (time scale 0) while a pausing panel is shown. It also
// runs the pop-up queue, one pop-up at a time while the stack is empty, holds a counted input
// lock of the whole UI and shows the short-lived feedback (tips, bubbles, the wait panel, reward
// flights, the web page). Main thread only.
class UIManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "UIManager";
    static constexpr const char* kObjectName = "_UIManager";

    static inline engine::Single<UIManager> _instance;

    std::map<UIPanelType, std::string> _dicFormsPaths;
    // Every panel loaded and not destroyed, in load order; a type may have several.
    std::vector<engine::Ref<BaseUIForm>> _dicAllUIForms;
    // The ReverseChange panels; the last is the top.
    std::vector<engine::Ref<BaseUIForm>> _staCurrentUIForms;
    // The shown Normal and HideOther panels, one per type, in the order they were shown.
    Vrel::ExTools::DicPlus<UIPanelType, engine::Ref<BaseUIForm>> _dicCurrentShowUIForms;
    engine::Ref<engine::Transform> _transCanvasTransfrom;
    engine::Ref<engine::Transform> _transNormal, _transFixed, _transPopUp, _transTips, _transUIScripts;
    engine::Ref<engine::Camera> _uiCamera;
    bool breakPauseGameCheck = false;
    bool breakPauseGameCheck2 = false;
    engine::Ref<BaseUIForm> loadingPanel;
    std::vector<UiFormsAction> uiFormsActions;
    bool isHaveUiFormsAction = false;
    int equipSoundCount = 0;
    // The in-game web page last shown.
    engine::Ref<VrelWebView> mwv;
    int stopBlocksRaycastsCount = 0;

    // The live manager. Without one, a manager is made on an object of its own, and the canvas
    // from its template first when the scene has none.
    static UIManager* GetInstance();
    static UIManager* Instance() { return GetInstance(); }

    void Awake() override;
    void Start() override;

    // ---- panels ----
    // Opens a panel of that type (loading one when no loaded instance is free); null when it
    // cannot be loaded.
    BaseUIForm* OpenUIForms(UIPanelType uiFormName);
    // The same, as its derived type. A panel of another type is a programming error: logged,
    // null. `isOpenAgain` is refused (logged) and changes nothing.
    template <class T> T* OpenUIForms(UIPanelType uiFormName, bool isOpenAgain = false) {
        if (isOpenAgain) engine::Log::Error("UIManager: OpenUIForms with isOpenAgain is not supported");
        BaseUIForm* form = OpenUIForms(uiFormName);
        if (!form) return nullptr;
        T* typed = dynamic_cast<T*>(form);
        if (!typed)
            engine::Log::Error("UIManager: the panel " + std::string(UIPanelTypeName(uiFormName)) +
                               " is not of the type asked for");
        return typed;
    }
    void CloseUIForms(UIPanelType uiFormName, bool isClone = false);
    bool ClearStackArray();
    int GetStaCurrentUIFormsCount() const { return static_cast<int>(_staCurrentUIForms.size()); }
    bool CheckHasSamePanel(const BaseUIForm* panel) const;
    // A fresh copy of the canvas template, not cached.
    static engine::GameObject* InitRootCanvasLoading();
    // Drops a panel that is going away from every record of the manager.
    void ForgetPanel(const BaseUIForm* panel);

    // ---- pause ----
    void CheckGamePause();
    // The live manager's pause check; without a manager no panel can pause, so the game runs.
    static void ReevaluatePause();
    void ConstraintPause();
    void CancelConstraintPause();
    // A pause the game holds whatever the panels say (the console's pause, a mini-game's result),
    // through the live manager; without one, the time scale follows `paused` directly.
    static void ForcePause(bool paused);

    // ---- pop-up queue ----
    void AddAction(std::function<void()> act, int index = 0);
    void ClearAllAction();
    void CheckActionList(bool isClose = false);
    // Queues the pop-ups due on return to the main scene (ReturnMainScenePopups.cpp).
    void ReturnMainSceneCheckEnter();

    // ---- UI-wide input lock ----
    engine::CanvasGroup* GetCurrentCanvasGroup();
    void ChangeCurrentCanvasGroupBlocksRaycasts(bool _blocksRaycasts);

    // ---- feedback (UIManagerFeedback.cpp) ----
    engine::Text* ShowTip(const std::string& str, int type = 1, float offsetY = 300, bool showReplyHp = false);
    engine::GameObject* ShowBubble(int type, const std::string& key, engine::GameObject* targetGo,
                                   BubbleDir dir = static_cast<BubbleDir>(1), float width = 350,
                                   engine::TextAnchor textAlignment = engine::TextAnchor::MiddleCenter);
    // With a ready text. Null, nothing taken from the pool, when the target is missing.
    engine::GameObject* ShowBubbleByStr(int type, const std::string& str, engine::GameObject* targetGo,
                                        BubbleDir dir = static_cast<BubbleDir>(1), float width = 350,
                                        engine::TextAnchor textAlignment = engine::TextAnchor::MiddleCenter);
    void ShowLoading();
    void CloseLoading();
    // The flying icons of a gain: a pooled "GetItem" under "Canvas".
    void ShowGetItem(ItemType type, int num = 10);
    // Flies a copy of a reward icon to where rewards are kept: the battle HUD's backpack in
    // "BattleScene", the second bottom button in "MainUIScene", else the world origin. A pooled copy is taken from
    // `inPoolName` and drawn with the icon's reward; otherwise the icon is cloned.
    void ShowGetEquip(engine::GameObject* icon, bool isPoolsObject = false, const std::string& inPoolName = "");
    // Opens a page from a server in the in-game web view (the one shown, else one from the pool
    // over the pop-up layer). Only http and https addresses are opened; anything else is logged
    // (in its loggable form) and ignored.
    void ShowWebView(const std::string& url, int type);

private:
    BaseUIForm* LoadPanel(UIPanelType type);
    BaseUIForm* FindReusable(UIPanelType type);
    BaseUIForm* LastLoaded(UIPanelType type);
    void EnterAndHideOthers(UIPanelType type, BaseUIForm* form);
    void Push(BaseUIForm* form);
    void ShowInSet(UIPanelType type, BaseUIForm* form);
    void LeaveSet(UIPanelType type);
    void Pop(UIPanelType type);
    void ExitAndShowOthers(UIPanelType type);
    void Bind();
    bool bound_ = false;
};
