// The manager's short-lived feedback: tips, bubbles, the wait panel, reward flights, web pages.
#include <algorithm>

#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/BattleScene.h"
#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/net/Url.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/tools/MusicManager.h"
#include "player/RewardDisplay.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/VrelWebView.h"
#include "ui/mainscene/MainUINode.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// Gives null both when there is no pool, which is logged, and when the pool itself hands out
// nothing, which is not logged here. Callers must test the result before using it.
GameObject* FromPool(const char* name, const Vector3& localPos, engine::Transform* parent) {
    ObjectPool* pool = ObjectPool::GetInstance();
    if (!pool) {
        engine::Log::Error(std::string("UIManager: no object pool for ") + name);
        return nullptr;
    }
    return pool->GetObj(name, localPos, engine::Quaternion::identity(), parent);
}

// Looks the canvas up by name on every call, so nothing stale is kept across a scene change. Null
// when no object has that name; the pooled object is then requested without a parent.
engine::Transform* NamedCanvas() {
    GameObject* canvas = GameObject::Find(SystemDefine::SYS_CANVAS_NAME);
    return canvas ? canvas->transform() : nullptr;
}

// Keeps x and y and flattens only the depth. A plain Transform has no anchored position and is
// left as it is.
void ZeroAnchoredZ(GameObject* go) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
        Vector3 p = rt->anchoredPosition3D();
        p.z = 0;
        rt->setAnchoredPosition3D(p);
    }
}

} // namespace

// Returns the tip's text so that the caller can go on adjusting it, or null when no usable tip
// came from the pool. offsetY is the local height under the named canvas at which the tip is
// taken; afterwards the tip moves to the tips layer.
engine::Text* UIManager::ShowTip(const std::string& str, int type, float offsetY, bool showReplyHp) {
    // Goes out before the new tip is taken and filled, so the clearing concerns earlier tips and
    // not this one.
    Vrel::VrelExtend::SendEvent(this, TipTxt::kClearEvent);
    GameObject* go = FromPool(TipTxt::kPoolName, {0, offsetY, 0}, NamedCanvas());
    if (!go) return nullptr;
    go->transform()->SetAsLastSibling();
    auto* tip = go->GetComponent<TipTxt>();
    if (!tip) {
        engine::Log::Error("UIManager: the pooled TipTxt has no TipTxt component");
        // The object has already left the pool, so it must be handed back before giving up.
        RecycleToPool(go);
        return nullptr;
    }
    tip->Init(str, type, showReplyHp);
    EngineHelper::MyUISetParent(go, _transTips.get());
    // Has to follow the change of parent, which can alter the anchored position.
    ZeroAnchoredZ(go);
    return tip->tipTxt.get();
}

// Takes a text key where ShowBubbleByStr takes the finished text. The target is tested before the
// pool is touched, so a null target or one without a RectTransform costs no bubble.
GameObject* UIManager::ShowBubble(int type, const std::string& key, GameObject* targetGo, BubbleDir dir, float width,
                                  engine::TextAnchor textAlignment) {
    if (!targetGo || !dynamic_cast<engine::RectTransform*>(targetGo->transform())) return nullptr;
    ObjectPool* pool = ObjectPool::GetInstance();
    GameObject* go = pool ? pool->GetObj(BubbleItem::kPoolName) : nullptr;
    if (!go) return nullptr;
    go->transform()->SetParent(_transPopUp.get(), true);
    go->transform()->setLocalScale({1, 1, 1});
    if (auto* bubble = go->GetComponent<BubbleItem>()) bubble->Init(type, key, targetGo, dir, width, textAlignment);
    return go;
}

GameObject* UIManager::ShowBubbleByStr(int type, const std::string& str, GameObject* targetGo, BubbleDir dir,
                                       float width, engine::TextAnchor textAlignment) {
    // A bubble taken for a missing target would stay on screen with its last text, out of the pool.
    if (!targetGo || !dynamic_cast<engine::RectTransform*>(targetGo->transform())) {
        engine::Log::Warning("UIManager: ShowBubbleByStr without a UI target: \"" + str + "\" not shown");
        return nullptr;
    }
    ObjectPool* pool = ObjectPool::GetInstance();
    GameObject* go = pool ? pool->GetObj(BubbleItem::kPoolName) : nullptr;
    if (!go) return nullptr;
    go->transform()->SetParent(_transPopUp.get(), true);
    // Changing parent with the world pose kept can rewrite the local scale, so it is set back to 1
    // afterwards.
    go->transform()->setLocalScale({1, 1, 1});
    if (auto* bubble = go->GetComponent<BubbleItem>())
        bubble->InitByStr(type, str, targetGo, dir, width, textAlignment);
    return go;
}

// Calls are not counted: while the wait panel is active, further calls do nothing, and a single
// CloseLoading ends them all. If the panel could not be opened, the reference holds null and the
// next call tries again.
void UIManager::ShowLoading() {
    if (BaseUIForm* shown = loadingPanel.get(); shown && shown->gameObject()->activeSelf()) return;
    loadingPanel = Ref<BaseUIForm>(OpenUIForms<WaitingRequestPanel>(UIPanelType::WaitingRequestPanel));
}

// The reference stays set after closing; the active test is what turns a call without a visible
// wait panel into a no-op.
void UIManager::CloseLoading() {
    if (BaseUIForm* shown = loadingPanel.get(); shown && shown->gameObject()->activeSelf()) shown->Close();
}

void UIManager::ShowGetItem(ItemType type, int num) {
    GameObject* go = FromPool(GetItem::kPoolName, {0, 0, 0}, NamedCanvas());
    if (!go) return;
    go->transform()->SetAsLastSibling();
    if (auto* widget = go->GetComponent<GetItem>())
        widget->Init(type, num);
    else
        engine::Log::Error("UIManager: the pooled GetItem has no GetItem component");
}

namespace {
// Where a reward icon flies: the battle HUD's backpack in a battle, the second bottom button in the
// main scene, else the origin.
Vector3 StoredRewardsPosition() {
    // Without an active scene the name stays empty, matches neither scene and leads to the origin.
    // The same happens when the HUD or the button is missing.
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    const std::string name = scene ? scene->name() : std::string();
    GameObject* to = nullptr;
    if (name == BattleScene::kSceneName) {
        if (BattleGamePanel* hud = BattleGamePanel::instance.get()) to = hud->backpackGO.get();
    } else if (name == MainUINode::kSceneName) {
        // The index counts from zero, so 1 is the second button.
        if (BottomBtn* btn = MainUIButtonNode::BottomButton(1)) to = btn->gameObject();
    }
    return to ? to->transform()->position() : Vector3{0, 0, 0};
}
} // namespace

void UIManager::ShowGetEquip(GameObject* icon, bool isPoolsObject, const std::string& inPoolName) {
    if (!icon) return;
    // equipSoundCount is the number of icons in flight. Three icons launched together raise it to
    // 1, 2 and 3, and only the first plays the sound; it plays again once the count has dropped
    // back to 0.
    if (++equipSoundCount == 1) Vrel::MusicManager::PlaySoundMustPlay("Sound/get_equip");
    // Read once at launch: the icon flies to this fixed point even if the target moves meanwhile.
    const Vector3 destination = StoredRewardsPosition();
    // An icon announced as pooled but lacking a ShowAwardItem gives null here and is cloned like
    // an ordinary one.
    auto* reward = isPoolsObject ? icon->GetComponent<ShowAwardItem>() : nullptr;
    GameObject* copy = nullptr;
    if (reward) {
        copy = FromPool(inPoolName.c_str(), {0, 0, 0}, nullptr);
        if (auto* cell = copy ? copy->GetComponent<ShowAwardItem>() : nullptr) cell->ShowInit(reward->boxUnit, 0);
    } else {
        copy = engine::Instantiate(icon);
        if (copy) {
            auto* group = copy->GetComponent<engine::CanvasGroup>();
            if (!group) group = copy->AddComponent<engine::CanvasGroup>();
            // Keeps the flying clone from catching touches meant for the UI beneath it.
            group->setBlocksRaycasts(false);
        }
    }
    if (!copy) {
        // No tween will start for this icon, so the count raised above is taken back here;
        // otherwise it would never return to 0 and the sound would stay silent.
        --equipSoundCount;
        return;
    }
    // Follows the way the copy was really made, not the isPoolsObject argument, because it decides
    // between recycling and destroying at the end.
    const bool pooled = reward != nullptr;
    EngineHelper::MyUISetParent(copy, _transCanvasTransfrom.get());
    engine::Transform* t = copy->transform();
    // Set after the change of parent, as a world position, so the copy starts exactly over the
    // icon.
    t->setPosition(icon->transform()->position());
    t->SetAsLastSibling();
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) rt->setSizeDelta({100, 100});
    // The callback can run after the manager or the copy is gone, so both are held as Refs and
    // tested there.
    Ref<UIManager> self(this);
    Ref<GameObject> flying(copy);
    auto seq = engine::Tweens::NewSequence();
    // Timeline: shrink to 0.8 until 0.12 s, hold until 0.15 s, then move and shrink to 0.45 side
    // by side for 0.83 s, ending at 0.98 s. The Insert time of 0.15 is the sum of the first two
    // steps and must change with them.
    seq->Append(engine::Tweens::Scale(t, 0.8f, 0.12f));
    seq->AppendInterval(0.03f);
    seq->Append(engine::Tweens::Move(t, destination, 0.83f));
    seq->Insert(0.15f, engine::Tweens::Scale(t, 0.45f, 0.83f));
    // SetUpdate(true) runs the flight on unscaled time, so it goes on while a panel holds the time
    // scale at 0. The icon as target ties the flight to the icon's life.
    seq->SetEase(engine::Ease::InCubic).SetUpdate(true).SetTarget(icon);
    // Completed or cut short (the icon died): the count goes down and the copy goes away once.
    seq->OnKill([self, flying, pooled] {
        // The field is public and may be reset during a flight, so the count is held at 0 or
        // above.
        if (UIManager* m = self.get()) m->equipSoundCount = std::max(0, m->equipSoundCount - 1);
        GameObject* c = flying.get();
        if (!c) return;
        // A pooled copy whose pool no longer exists is destroyed instead.
        if (ObjectPool* pool = pooled ? ObjectPool::GetInstance() : nullptr)
            pool->RecycleObj(c);
        else
            engine::Object::Destroy(c);
    });
}

void UIManager::ShowWebView(const std::string& url, int type) {
    // Tested before a view is looked up or taken, so a refused address leaves the page now shown
    // untouched.
    if (!engine::IsWebUrl(url)) {
        engine::Log::Error("UIManager: refused to open a page that is not http or https: " + engine::UrlForLog(url));
        return;
    }
    VrelWebView* view = GameObject::FindObjectOfType<VrelWebView>();
    if (!view) {
        GameObject* go = FromPool(VrelWebView::kPoolName, {0, 0, 0}, _transPopUp.get());
        if (!go) return;
        view = go->GetComponent<VrelWebView>();
        if (!view) {
            engine::Log::Error("UIManager: the pooled VrelWebView has no VrelWebView component");
            RecycleToPool(go);
            return;
        }
        if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
            // Anchors at opposite corners with zero offsets stretch the view over its whole
            // parent, whatever size it had in the pool.
            rt->setAnchors({0, 0}, {1, 1});
            rt->setOffsetMin({0, 0});
            rt->setOffsetMax({0, 0});
        }
        go->transform()->setLocalScale({1, 1, 1});
    } else {
        view->gameObject()->SetActive(true);
    }
    mwv = Ref<VrelWebView>(view);
    view->Load(url, type);
}
