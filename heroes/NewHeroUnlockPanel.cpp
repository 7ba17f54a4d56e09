/*
 * Shows the pop-up for one hero: a profession number is mapped to its looks, the widgets are
 * filled from them, and a builder supplies the layout. Open gets the panel from UIManager and then
 * calls Init, which works out the group first because caption, tint and title picture are all
 * picked by it. Init ends by handing the profession to ControlManager, so a hero counts as
 * presented once shown, not when the pop-up is closed. The builder fills the picture and colour
 * lists, and their order must match the index functions here.
 */
#include "heroes/NewHeroUnlockPanel.h"

#include "battle/ai/ControlManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipPage.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

namespace HeroUnlockLooks {

// Every number outside the two ranges lands in Mage, 104 and -1 included, so the result cast to
// int is always 0, 1 or 2 and can index a three-entry list.
HeroGroupType GroupOf(int32_t profession) {
    if (profession >= 101 && profession <= 103) return HeroGroupType::Melee;
    if (profession >= 201 && profession <= 203) return HeroGroupType::Shooter;
    return HeroGroupType::Mage;
}

// The results follow the order of buildSprites, not that of the numbers: 303 gives 3 and 102 gives
// 4. Professions such as 103, 203 and 301 have no picture in the list and get -1.
int BuildSpriteIndex(int32_t profession) {
    switch (profession) {
    case 101: return 0;
    case 201: return 1;
    case 202: return 2;
    case 303: return 3;
    case 102: return 4;
    default: return -1;
    }
}

// A false return from HeaderOf becomes an empty string, which Init takes as the sign to leave the
// title text alone.
std::string NameKey(int32_t profession) {
    EquipPage::HeaderLook look;
    return EquipPage::HeaderOf(profession, look) ? look.nameKey : std::string();
}

// kOwners pairs with `models` by position, so the two orders must change together. The loop stops
// at the shorter list and passes over null models. A profession without an owner entry, such as
// 103, matches nothing and hides every model it reaches.
void ShowModels(const std::vector<GameObject*>& models, int32_t profession) {
    static constexpr int32_t kOwners[] = {102, 303, 101, 202, 201};
    for (size_t i = 0; i < models.size() && i < std::size(kOwners); ++i)
        if (GameObject* m = models[i]) m->SetActive(kOwners[i] == profession);
}

} // namespace HeroUnlockLooks

void NewHeroUnlockPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<NewHeroUnlockPanel>("Close", &NewHeroUnlockPanel::Close);
}

void NewHeroUnlockPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("roleProfession", roleProfession);
    v("heroGroupType", heroGroupType);
    v("buildSprites", buildSprites);
    v("colors", colors);
    v("heroTitleSprites", heroTitleSprites);
}

void NewHeroUnlockPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(closeBtn.get(), this, &NewHeroUnlockPanel::Close);
}

NewHeroUnlockPanel* NewHeroUnlockPanel::Open(int32_t profession) {
    UIManager* ui = UIManager::GetInstance();
    auto* panel = ui ? ui->OpenUIForms<NewHeroUnlockPanel>(UIPanelType::NewHeroUnlockPanel) : nullptr;
    // A missing UIManager and a failed opening both arrive here as null, so one branch handles the
    // two.
    if (!panel) {
        engine::Log::Error("NewHeroUnlockPanel: the panel could not be opened for " + std::to_string(profession));
        return nullptr;
    }
    // Init has to follow each opening: without it the panel would keep the profession it held
    // before (101 at first), and the new hero would not be recorded.
    panel->Init(profession);
    return panel;
}

void NewHeroUnlockPanel::Init(int32_t profession) {
    roleProfession = profession;
    heroGroupType = HeroUnlockLooks::GroupOf(profession);
    // Used below to index kGroupKeys without a range check, which holds because GroupOf returns
    // only the three enum values. A new group needs a new entry in kGroupKeys, colors and
    // heroTitleSprites as well.
    const int group = static_cast<int>(heroGroupType);
    if (GameObject* s = star2.get()) {
        s->SetActive(false);
        // The callback holds a copy of the Ref and tests it when the time is up, since the star
        // may be gone by then if the pop-up is closed within the 1.25 seconds.
        Ref<GameObject> reveal = star2;
        // Real time: the pop-up pauses the game.
        engine::Tweens::Timer(kRevealSeconds)->SetUpdate(true).SetTarget(gameObject()).OnComplete([reveal] {
            if (GameObject* g = reveal.get()) g->SetActive(true);
        });
    }
    static constexpr const char* kGroupKeys[] = {"装备信息_提示_近战职业", "装备信息_提示_远程职业",
                                                 "装备信息_提示_法系职业"};
    if (engine::Text* t = txt_heroGroup.get()) t->setText(Vrel::VrelExtend::ToText(kGroupKeys[group]));
    // The order of this list is fixed by kOwners: chuizi must stand first for 102, fashi second
    // for 303, and so on.
    HeroUnlockLooks::ShowModels({chuizi.get(), fashi.get(), jujian.get(), zhadan.get(), gongjian.get()}, profession);
    const std::string nameKey = HeroUnlockLooks::NameKey(profession);
    if (engine::Text* t = txt_herotitle.get(); t && !nameKey.empty()) t->setText(Vrel::VrelExtend::ToText(nameKey));
    kit::SetSpriteAt(img_build.get(), buildSprites, HeroUnlockLooks::BuildSpriteIndex(profession));
    // The colours are a data list that may be shorter than three, so a missing entry leaves the
    // tint of the layout.
    if (engine::Image* eff = img_eff.get(); eff && group < static_cast<int>(colors.size()))
        eff->setColor(Vrel::ExTools::GetColor(colors[group]));
    kit::SetSpriteAt(img_heroTile.get(), heroTitleSprites, group);
    // Without a control manager the pop-up still shows in full; only the record is lost, and the
    // log tells which hero it was.
    if (ControlManager* control = ControlManager::instance.get())
        control->AddLookedHero(profession);
    else
        engine::Log::Error("NewHeroUnlockPanel: no control manager; " + std::to_string(profession) +
                           " is not recorded as presented");
}

void NewHeroUnlockPanel::Close() {
    Vrel::ExTools::ButtonClickSound("hero_unlock");
    // The qualified call runs the base version; a plain Close() would come back to this override
    // without end.
    BaseUIForm::Close();
}

// ---- template ----

namespace {

using engine::TextAnchor;
using engine::UiNode;
using UiSprite::kWhite;

std::shared_ptr<GameObject> BuildNewHeroUnlockPanel() {
    UiNode body;
    NewHeroUnlockPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::NewHeroUnlockPanel, body, p, 720, 1100);
    // Position is meaning here: build_0 belongs to 101 and build_4 to 102, as BuildSpriteIndex
    // returns them. The colours and title pictures below go by group instead: melee, shooter,
    // mage.
    p->buildSprites = {"UI/HeroBuild/build_0", "UI/HeroBuild/build_1", "UI/HeroBuild/build_2", "UI/HeroBuild/build_3",
                       "UI/HeroBuild/build_4"};
    p->colors = {"FF5A4D", "5CE07A", "B77CFF"};
    p->heroTitleSprites = {"UI/HeroUnlock/title_0", "UI/HeroUnlock/title_1", "UI/HeroUnlock/title_2"};
    // Stand-in pictures, drawn labelled with their names.
    for (const std::string& path : p->buildSprites) engine::Sprite::Register(path, {110, 110});
    for (const std::string& path : p->heroTitleSprites) engine::Sprite::Register(path, {560, 120});
    kit::Bind(p->img_eff,
              body.Child("img_eff").Corner(TextAnchor::MiddleCenter, {700, 700}, {0, 120}).Image(kWhite).NoRaycast());
    // All five models get the same size and place and start out visible, so they overlap until
    // ShowModels leaves at most one of them on.
    auto model = [&body](const char* name, engine::Color c) {
        return Ref<GameObject>(
            body.Child(name).Corner(TextAnchor::MiddleCenter, {360, 520}, {0, 120}).Image(kWhite, c).NoRaycast().go());
    };
    p->chuizi = model("chuizi", {0.8f, 0.7f, 0.3f, 0.6f});
    p->fashi = model("fashi", {0.5f, 0.3f, 0.8f, 0.6f});
    p->jujian = model("jujian", {0.8f, 0.3f, 0.3f, 0.6f});
    p->zhadan = model("zhadan", {0.9f, 0.5f, 0.2f, 0.6f});
    p->gongjian = model("gongjian", {0.3f, 0.7f, 0.4f, 0.6f});
    kit::Bind(p->star2, body.Child("star2")
                            .Corner(TextAnchor::MiddleCenter, {500, 500}, {0, 120})
                            .Image(kWhite, {1, 1, 0.7f, 0.3f})
                            .NoRaycast());
    // The class name is a child stretched over the title picture, so moving or resizing the
    // picture takes the text along.
    UiNode tile = body.Child("img_heroTile");
    tile.Corner(TextAnchor::LowerCenter, {560, 120}, {0, 250}).Image().NoRaycast();
    kit::Bind(p->img_heroTile, tile);
    p->txt_herotitle =
        Ref<engine::Text>(tile.Child("txt_herotitle").Stretch().Text("", 48).NoRaycast().Get<engine::Text>());
    kit::Bind(p->img_build,
              body.Child("img_build").Corner(TextAnchor::LowerLeft, {110, 110}, {60, 140}).Image().NoRaycast());
    kit::Bind(
        p->txt_heroGroup,
        body.Child("txt_heroGroup").Corner(TextAnchor::LowerCenter, {400, 60}, {0, 170}).Text("", 32).NoRaycast());
    // No field is bound to this heading: its text is empty here and its text key stands in the
    // node name, after the prefix.
    body.Child(std::string(BaseUIForm::kI18nPrefix) + "英雄解锁_标题")
        .Corner(TextAnchor::UpperCenter, {600, 80}, {0, -20})
        .Text("", 44)
        .NoRaycast();
    kit::Bind(p->closeBtn,
              kit::BackButton(body, "closeBtn", TextAnchor::LowerCenter, {300, 100}, {0, 20}, "通用文本_按钮_确定"));
    return tpl;
}

} // namespace

void RegisterNewHeroUnlockPanelTemplate() {
    // The path comes from the same UIPanelType that Open passes to UIManager, so the two must stay
    // in step.
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::NewHeroUnlockPanel), BuildNewHeroUnlockPanel);
}
