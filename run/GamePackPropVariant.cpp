/*
 * Fills one selectable prop cell and plays its selection look. ShowPropCell does the lookup and
 * the drawing, and InitPropItem resets the cell's state around it. A tap flips isSelect and sends
 * an event with the index, but does not touch the look. The look changes when RefreshPropItem is
 * called afterwards, so a listener that skips that call leaves the old look on screen.
 */
#include "run/GamePackPropVariant.h"

#include "battle/cards/PropManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"

void GamePackPropVariant::Describe(engine::ComponentTypeInfo& info) {
    info.Message<GamePackPropVariant>("OnClick", &GamePackPropVariant::OnClick);
}

void GamePackPropVariant::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("bgSprites", bgSprites);
    v("isSelect", isSelect);
    v("index", index);
    v("propType", propType);
}

void GamePackPropVariant::Awake() {
    // Both looks are built from this scale, so it is read before the first growth. Read from a
    // grown cell, 1.1 would be applied on top of 1.1.
    defaultScale = transform()->localScale();
    if (auto* button = gameObject()->GetComponent<engine::Button>()) {
        // The listener holds a Ref instead of the raw pointer, so a click that comes after the
        // component is gone does nothing.
        engine::Ref<GamePackPropVariant> self(this);
        button->onClick.AddListener([self] {
            if (GamePackPropVariant* c = self.get()) c->OnClick();
        });
    }
}

bool ShowPropCell(PropType type, engine::Image* icon, engine::Text* name, engine::Image* bg,
                  const std::vector<std::string>& bgSprites, const char* who) {
    const auto row = PropManager::GetPropInfo(type);
    if (!row) {
        engine::Log::Error(std::string(who) + ": no row " + std::to_string(static_cast<int>(type)) + " in \"" +
                           PropTableInfo::kTablePath + "\"; the cell stays empty");
        return false;
    }
    if (icon) icon->setSprite(row->Icon());
    Vrel::ExTools::AutoToText(name, row->Name());
    // Both background names must be present before either index is read.
    if (bg && bgSprites.size() >= 2) {
        if (row->property == PropProperty::Curse) bg->setSprite(bgSprites[1]);
        if (row->property == PropProperty::Gain) bg->setSprite(bgSprites[0]);
    }
    return true;
}

void GamePackPropVariant::InitPropItem(PropType type, int _index) {
    propType = static_cast<int>(type);
    index = _index;
    isSelect = false;
    if (engine::GameObject* glow = selectEffect.get()) glow->SetActive(false);
    ShowPropCell(type, icon.get(), propName.get(), bg.get(), bgSprites, "GamePackPropVariant");
}

void GamePackPropVariant::OnClick() {
    isSelect = !isSelect;
    if (isSelect) Vrel::ExTools::ButtonClickSound("button_click_2");
    Vrel::VrelExtend::SendEvent(this, "RefreshPropSelectPanel", Vrel::EventArgs{index});
}

void GamePackPropVariant::RefreshPropItem() {
    engine::Transform* t = transform();
    // Stops a growth still running on this object. Left alone, it would go on writing the scale
    // after the reset below.
    engine::Tweens::Kill(gameObject());
    engine::GameObject* glow = selectEffect.get();
    if (!isSelect) {
        t->setLocalScale(defaultScale);
        if (glow) glow->SetActive(false);
        return;
    }
    engine::Ref<engine::GameObject> glowRef(glow);
    // Real time: the list is shown while the game is paused.
    engine::Tweens::Scale(t, defaultScale * kSelectScale, kSelectTime)
        ->SetUpdate(true)
        .SetTarget(gameObject())
        .OnComplete([glowRef] {
            if (engine::GameObject* g = glowRef.get()) g->SetActive(true);
        });
}
