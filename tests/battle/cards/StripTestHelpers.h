#pragma once
// The HUD strip of held props as the battle room sets it up: its two rows and the pooled icon; the
// units reach it through the fight's events, once drained. Icons greyed by Invalid get a material
// the tests can see.
#include <memory>
#include <utility>

#include "battle/screens/ItemShowLayout.h"
#include "battle/units/CharacterBase.h"
#include "engine/anim/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "framework/tools/ExTools.h"

struct StripScene {
    ItemShowLayout* strip = nullptr;
    std::shared_ptr<engine::Material> grey = std::make_shared<engine::Material>("grey");
    decltype(Vrel::ExTools::greyMaterial) greyBefore = Vrel::ExTools::greyMaterial;

    StripScene() {
        RegisterItemShowTemplates();
        engine::GameObject* go = engine::GameObject::Create("ItemShowLayout");
        strip = go->AddComponent<ItemShowLayout>();
        strip->propContent = engine::Ref<engine::Transform>(go->AddChild("propContent")->transform());
        strip->equipContent = engine::Ref<engine::Transform>(go->AddChild("equipContent")->transform());
        Vrel::ExTools::greyMaterial = [m = grey](bool) { return m; };
    }
    ~StripScene() { Vrel::ExTools::greyMaterial = std::move(greyBefore); }
    static bool Grey(const ItemBase& item) { return item.icon && item.icon->material() != nullptr; }
};
