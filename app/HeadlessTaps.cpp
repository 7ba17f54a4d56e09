/*
 * Decides whether a tap on an object would land and then feeds that tap to the input. Ready joins
 * the three tests, visible and enabled, not blocked by a canvas group, and first under a raycast,
 * and hands back the object or null, so callers can ask again until it passes. Press then aims at
 * the same point the raycast tested. The page and pop-up lookups read the UI singletons afresh and
 * answer null while these do not exist.
 */
#include "app/HeadlessTaps.h"

#include <cstdarg>
#include <cstdio>

#include "battle/screens/BattleGamePanel.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/UIManager.h"
#include "ui/mainscene/MainUINode.h"

namespace app::taps {

bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

// An object without a Button component passes on visibility alone.
bool Tappable(engine::GameObject* go) {
    if (!Shown(go)) return false;
    auto* b = go->GetComponent<engine::Button>();
    return !b || (b->isActiveAndEnabled() && b->interactable());
}

// Starts at the object itself and climbs to the root; one enabled group that blocks is enough to
// refuse. Null skips the loop and gives false.
bool TakesTaps(const engine::GameObject* go) {
    for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<engine::CanvasGroup>();
            g && g->isActiveAndEnabled() && (!g->blocksRaycasts() || !g->interactable()))
            return false;
    return go != nullptr;
}

BaseUIForm* TopPopUp() {
    UIManager* ui = UIManager::_instance.get();
    if (!ui) return nullptr;
    // Walks from the back, where the latest form sits, and passes over empty references and hidden
    // forms.
    for (auto it = ui->_staCurrentUIForms.rbegin(); it != ui->_staCurrentUIForms.rend(); ++it)
        if (BaseUIForm* f = it->get(); f && Shown(f->gameObject())) return f;
    return nullptr;
}

BaseUIForm* ShownForm(const std::function<bool(BaseUIForm*)>& is) {
    UIManager* ui = UIManager::_instance.get();
    if (!ui) return nullptr;
    for (const auto& ref : ui->_dicAllUIForms)
        if (BaseUIForm* f = ref.get(); f && is(f) && Shown(f->gameObject())) return f;
    return nullptr;
}

// Needs a non-null object. The first hit is often a child, such as a button's label, so the walk
// goes up from it until it meets the object.
bool OnTop(engine::GameObject* go) {
    auto* rect = go->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    // The rectangle's centre, not the transform's position, which follows the pivot and may lie on
    // an edge.
    const engine::Vector2 c = rect->rect().center();
    const engine::Vector3 w = rect->TransformPoint({c.x, c.y, 0});
    const auto hits = engine::EventSystem::RaycastAll({w.x, w.y});
    for (const engine::Transform* t = hits.empty() ? nullptr : hits.front().go()->transform(); t; t = t->parent())
        if (t->gameObject() == go) return true;
    return false;
}

void Press(engine::GameObject* go) {
    engine::Vector2 at{0, 0};
    if (auto* rect = go->GetComponent<engine::RectTransform>()) {
        const engine::Vector2 c = rect->rect().center();
        const engine::Vector3 w = rect->TransformPoint({c.x, c.y, 0});
        at = {w.x, w.y};
    } else {
        // Objects without a RectTransform are pressed at their position; OnTop refuses them, so
        // they do not come through Ready.
        const engine::Vector3 w = go->transform()->position();
        at = {w.x, w.y};
    }
    // The position goes in before the button, so the press happens at the new place.
    engine::Input::FeedPointer(at);
    engine::Input::FeedMouseButton(0, true);
}

// Tappable comes first because it turns null away before OnTop dereferences the object.
engine::GameObject* Ready(engine::GameObject* go) { return Tappable(go) && TakesTaps(go) && OnTop(go) ? go : nullptr; }

engine::GameObject* Ready(engine::Button* button) { return button ? Ready(button->gameObject()) : nullptr; }

std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("(no text)"); }

MainUINode* MainPage() {
    MainUINode* page = MainUINode::instance.get();
    return page && Shown(page->gameObject()) ? page : nullptr;
}

bool MainPageCalm() { return MainPage() && !TopPopUp(); }

engine::GameObject* HeroPageButton() {
    BottomBtn* b = MainUIButtonNode::BottomButton(kHeroPage);
    return b && b->button ? Ready(b->button->gameObject()) : nullptr;
}

std::string Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up `args`, so the writing pass needs its own copy.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    // The size leaves out the terminator, hence the + 1; it lands on the string's own closing
    // null.
    if (size > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}

bool FightOn() {
    CharacterManager* registry = CharacterManager::instance.get();
    const auto* enemies = registry ? registry->GetCanAtkCharacter(Camp::Enemy) : nullptr;
    return !TopPopUp() && enemies && !enemies->empty() && BattleGamePanel::instance.get();
}

} // namespace app::taps
