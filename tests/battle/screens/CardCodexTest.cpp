/*
 * Drives the card and prop codex panels, their cells, the detail card and the hub through real
 * panel objects. Each test starts from the same hand-filled tables, level texts and collected
 * sets, which SetUp puts into shared state before a test opens a panel. The open helpers then
 * build a codex from that data and run a frame, after which a test changes filters or clicks and
 * compares lists, counter texts and colours with values worked out from the two row arrays. Hooks
 * that tests install on static members are cleared in TearDown.
 */
#include "battle/screens/CardCodexPanels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/SkillInfo.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "equipment/CardViewEquipPanel.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/tables/StaticGroup.h"
#include "framework/text/StaticText.h"
#include "player/UserDataManager.h"
#include "tests/battle/cards/CardTestHelpers.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/EngineHelper.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

// The enum columns are plain ints, cast in SetUp, so a row can carry odd values such as the job -5
// and the expected lists can be read off the table. A row without glossary entries leaves out the
// last brace.
struct SkillRow {
    int id;
    int quality;
    int job;
    // Only 1 lists a card: row 16 with 2 is left out just as row 13 with 0 is.
    int isShow;
    std::vector<int32_t> noun = {};
};

struct PropRow {
    int id;
    PropProperty property;
    int isShow;
    std::vector<int32_t> noun = {};
};

// Quality 0 and 5 sort before grey, blue and gold; rows 13 and 16 are never shown.
const SkillRow kSkills[] = {
    {10, 3, 0, 1},   {11, 1, 100, 1}, {12, 5, 250, 1}, {13, 2, 0, 0},        {14, 1, 399, 1},
    {15, 0, 400, 1}, {16, 3, -5, 2},  {17, 2, 99, 1},  {18, 1, 150, 1, {7}},
};
// Card 13 is collected yet has isShow 0, so the codex must count 2 collected cards, 14 and 17, and
// not 3.
const std::unordered_set<int32_t> kCollectedSkills{13, 14, 17};

const PropRow kProps[] = {
    {101, PropProperty::Gain, 1, {5}}, {102, PropProperty::Curse, 1}, {103, PropProperty::Gain, 0},
    {104, PropProperty::Curse, 1},     {105, PropProperty::Gain, 1},  {106, PropProperty::Gain, 2},
};
// Leaves one shown prop of each kind collected and one not: 101 and 105 are gains, 104 and 102
// curses. The hidden 103 must not raise the count.
const std::unordered_set<int32_t> kCollectedProps{101, 103, 104};

std::vector<int> Ints(const std::vector<SkillType>& cards) {
    std::vector<int> out;
    for (SkillType t : cards) out.push_back(static_cast<int>(t));
    return out;
}
std::vector<int> Ints(const std::vector<PropType>& props) {
    std::vector<int> out;
    for (PropType t : props) out.push_back(static_cast<int>(t));
    return out;
}

// Builds the expected counter from the loaded label, so the tests do not depend on its wording:
// Count(2, 7) is the label, a space and 2/7.
std::string Count(int collected, int total) {
    return Vrel::VrelExtend::ToText("图鉴_已收集") + " " + std::to_string(collected) + "/" + std::to_string(total);
}

// Compares by identity with the material EngineHelper returns. A null image, or one with no
// material, reads as not grey, so a missing image fails only where grey is expected.
bool Grey(const engine::Ref<engine::Image>& image) {
    return image && image->material() && image->material() == EngineHelper::GetImageGreyShader();
}

class CardCodexTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // The shipped texts, with the fixture cards' level texts beside them.
        Vrel::StaticText::SetSmartPathReader([](const std::string& path) -> std::optional<std::string> {
            // Only this path is answered from memory, with names and descriptions for card 10 at
            // levels 1 and 2, which the detail card test switches between. Other paths are read
            // from the data directory.
            if (path == "text/text_map.json")
                return R"({"skill_name_10_1": {"Default": "Lv1 name"}, "skill_name_10_2": {"Default": "Lv2 name"},
                          "skill_des_10_1": {"Default": "Lv1 desc"}, "skill_des_10_2": {"Default": "Lv2 desc"}})";
            std::ifstream in(engine::Application::dataPath() + "/" + path, std::ios::binary);
            if (!in) return std::nullopt;
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        });
        Vrel::StaticText::Reload();
        auto* profile = engine::GameObject::Create("UserDataManager");
        user = profile->AddComponent<UserDataManager>();
        profile->AddComponent<RedPointsManager>();
        user->HaveCollectSkillTypes.SetValue(kCollectedSkills);
        user->HaveCollectPropTypes.SetValue(kCollectedProps);
        auto& skills = Vrel::StaticGroup<SkillTableInfo>::Infos();
        // The group is static and may still hold rows from an earlier test, which would add cards
        // to the expected lists.
        skills.Clear();
        for (const SkillRow& r : kSkills) {
            auto row = std::make_shared<SkillTableInfo>();
            row->SetId(r.id);
            row->type = static_cast<SkillType>(r.id);
            row->quality = static_cast<SkillQuality>(r.quality);
            row->job = r.job;
            row->isShow = r.isShow;
            row->nounDes = r.noun;
            skills.Add(r.id, row);
        }
        Vrel::StaticGroup<SkillTableInfo>::SetHasReloaded(true);
        auto& props = Vrel::StaticGroup<PropTableInfo>::Infos();
        props.Clear();
        for (const PropRow& r : kProps) {
            auto row = std::make_shared<PropTableInfo>();
            row->SetId(r.id);
            row->type = static_cast<PropType>(r.id);
            row->property = r.property;
            row->isShow = r.isShow;
            row->nounDes = r.noun;
            row->icon = "icon_" + std::to_string(r.id);
            props.Add(r.id, row);
        }
        Vrel::StaticGroup<PropTableInfo>::SetHasReloaded(true);
    }
    void TearDown() override {
        // Both hooks are static, and tests give them lambdas that capture locals by reference.
        // Left in place, they could be called in a later test, when those variables no longer
        // exist.
        RedPointsManager::sources = {};
        CardViewSystemPanel::initEquipCodex = nullptr;
    }

    // A function that returns a value cannot use ASSERT, so a failed opening is recorded here and
    // null goes back to the caller, which must assert on it. Init fills the lists, and one frame
    // runs before a test reads the panel.
    CardBoxroomPanel* OpenSkills() {
        auto* p = ui->OpenUIForms<CardBoxroomPanel>(UIPanelType::CardBoxroomPanel);
        EXPECT_TRUE(p);
        if (p) p->Init();
        Tick();
        return p;
    }
    CardViewPropPanel* OpenProps() {
        auto* p = ui->OpenUIForms<CardViewPropPanel>(UIPanelType::CardViewPropPanel);
        EXPECT_TRUE(p);
        if (p) p->Init();
        Tick();
        return p;
    }
    // Builds one cell under the pop-up layer without a codex around it. Returns null when no
    // instance is made or the instance lacks the component T.
    template <class T> T* Cell(const char* path) {
        engine::GameObject* go = engine::Instantiate(engine::Resources::Load(path), ui->_transPopUp.get());
        return go ? go->GetComponent<T>() : nullptr;
    }

    UserDataManager* user = nullptr;
};

// The qualities in list order are 5, 0, 1, 1, 1, 2, 3. Equal qualities keep table order, hence 11,
// 14, 18, and 12 stands before 15 as it does in the table.
TEST_F(CardCodexTest, SkillCodexListsShownCardsByQualityKeepingTableOrder) {
    CardBoxroomPanel* p = OpenSkills();
    ASSERT_TRUE(p);
    EXPECT_EQ(Ints(p->allSkill), (std::vector<int>{12, 15, 11, 14, 18, 17, 10}));
    EXPECT_EQ(Ints(p->collectSkill), (std::vector<int>{14, 17}));
    EXPECT_EQ(Ints(p->notCollectSkill), (std::vector<int>{12, 15, 11, 18, 10}));
    EXPECT_EQ(Ints(p->shown()), Ints(p->allSkill));
    EXPECT_EQ(p->textCollectedCount->text(), Count(2, 7));
    EXPECT_FALSE(Vrel::VrelExtend::ToText("图鉴_已收集").empty());
    EXPECT_EQ(p->dropdown->options.size(), 3u);
    EXPECT_EQ(p->dropdown2->options.size(), 5u);
    EXPECT_EQ(p->dropdown2->options[4].text, Vrel::VrelExtend::ToText("图鉴_筛选_通用"));
}

// The class alone decides the counter; the collected state only narrows the list. With general and
// not collected, cards 15, 17 and 10 match the class, 17 drops out as collected, and the counter
// still reads 1/3.
TEST_F(CardCodexTest, ClassFilterSelectsByJobAndCountsIgnoreTheCollectedFilter) {
    struct Case {
        int look;  // collected-state option
        // The job's hundreds pick the class: 250 falls under option 2, while 399 and 400 test the
        // upper border between 3 and 4.
        int klass; // class option
        std::vector<int> listed;
        int collected, total;
    };
    const Case cases[] = {
        {0, 1, {11, 18}, 0, 2},     // melee: jobs 100 to 199
        {0, 2, {12}, 0, 1},         // ranged
        {0, 3, {14}, 1, 1},         // spell: 399 still counts
        {0, 4, {15, 17, 10}, 1, 3}, // general: 0, 1 to 99, 400 and above
        {1, 4, {17}, 1, 3},         // collected general: the count stays that of the class
        {2, 4, {15, 10}, 1, 3},     {2, 0, {12, 15, 11, 18, 10}, 2, 7},
    };
    CardBoxroomPanel* p = OpenSkills();
    ASSERT_TRUE(p);
    // All cases run on one open panel, so each starts from the filters the previous one left. The
    // checks wait until both dropdowns are set, because in between an old class is paired with a
    // new state.
    for (const Case& c : cases) {
        p->dropdown->setValue(c.look);
        p->dropdown2->setValue(c.klass);
        EXPECT_EQ(Ints(p->shown()), c.listed) << c.look << "/" << c.klass;
        EXPECT_EQ(p->textCollectedCount->text(), Count(c.collected, c.total)) << c.look << "/" << c.klass;
    }
}

TEST_F(CardCodexTest, SkillCodexRebuildsOnlyWhenAFilterChanges) {
    CardBoxroomPanel* p = OpenSkills();
    ASSERT_TRUE(p);
    const int afterInit = p->rebuilds();
    p->OnValueChange(0); // "all" again
    p->OnValueChange2(0);
    EXPECT_EQ(p->rebuilds(), afterInit);
    p->OnValueChange2(1);
    EXPECT_EQ(p->rebuilds(), afterInit + 1);
    p->OnValueChange2(1);
    p->OnValueChange(7); // out of range: the filter stays
    EXPECT_EQ(p->rebuilds(), afterInit + 1);
    // An unknown collected state is refused and the list stays as it was.
    ErrorLog errors;
    // The field is written directly, without a handler, so that the class change below meets a
    // state it has no list for.
    p->cardBoxroomLookType = CardBoxroomLookType::None;
    p->OnValueChange2(2);
    EXPECT_TRUE(errors.Has("CheckReset Error"));
    // Still the melee cards of the last good build; the ranged class would list only 12.
    EXPECT_EQ(Ints(p->shown()), (std::vector<int>{11, 18}));
    // Opening again starts over on "all".
    p->Init();
    EXPECT_EQ(p->cardBoxroomLookType, CardBoxroomLookType::All);
    EXPECT_EQ(p->jobType, JobType::All);
    EXPECT_EQ(Ints(p->shown()), Ints(p->allSkill));
}

// The width runs in steps of 20 through a cycle of 15 cells: index 0 is 150 wide, index 14 is 430
// and index 15 is 150 again. The height depends only on the view.
TEST_F(CardCodexTest, ListCellsAreSizedByTheirIndexAndTheView) {
    CardBoxroomPanel* p = OpenSkills();
    ASSERT_TRUE(p);
    engine::RecyclingScrollList* list = p->list();
    ASSERT_TRUE(list);
    const float viewHeight = dynamic_cast<engine::RectTransform*>(list->transform())->rect().height;
    const std::vector<int> shown = list->visibleIndices();
    ASSERT_GE(shown.size(), 2u);
    for (int i : shown) {
        auto* cell = list->CellAt(i)->GetComponent<CardItemBoxroom>();
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->skillType(), static_cast<int>(p->shown()[static_cast<size_t>(i)]));
        const engine::Vector2 size = dynamic_cast<engine::RectTransform*>(cell->transform())->sizeDelta();
        EXPECT_FLOAT_EQ(size.x, static_cast<float>(i % 15) * 20 + 150) << i;
        EXPECT_FLOAT_EQ(size.y, viewHeight - 40) << i;
    }
}

// Each card covers a different mix: 14 is collected, 10 is not, and 18 is uncollected with a
// glossary entry, whose button must show in spite of the grey.
TEST_F(CardCodexTest, UncollectedCardIsGreyWithHalfAlphaTexts) {
    struct Case {
        int card;
        bool grey;
        bool noun;
    };
    for (const Case& c : {Case{14, false, false}, Case{10, true, false}, Case{18, true, true}}) {
        auto* cell = Cell<CardItemBoxroom>(CardItemBoxroom::kTemplatePath);
        ASSERT_TRUE(cell);
        cell->Init(nullptr, c.card);
        for (const auto& image :
             {cell->BG, cell->miniBg, cell->Icon, cell->skillTypeImage, cell->minTypeImage, cell->bg2, cell->mask})
            EXPECT_EQ(Grey(image), c.grey) << c.card;
        EXPECT_FLOAT_EQ(cell->Name->color().a, c.grey ? 0.5f : 1.0f) << c.card;
        EXPECT_FLOAT_EQ(cell->describeText->color().a, c.grey ? 0.5f : 1.0f) << c.card;
        EXPECT_EQ(cell->nounDescribeBtn->gameObject()->activeSelf(), c.noun) << c.card;
        EXPECT_FALSE(cell->recommend->gameObject()->activeSelf());
    }
}

TEST_F(CardCodexTest, DetailCardOfAnUncollectedCardSwitchesLevels) {
    CardBoxroomPanel* codex = OpenSkills();
    ASSERT_TRUE(codex);
    auto* cell = Cell<CardItemBoxroom>(CardItemBoxroom::kTemplatePath);
    cell->Init(nullptr, 10);
    cell->ClickInCard();
    auto* detail = engine::GameObject::FindObjectOfType<BoxroomCardShowPanel>();
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->gameObject()->activeInHierarchy());
    CardItemBoxroom* card = detail->cardItem.get();
    EXPECT_EQ(card->skillType(), 10);
    EXPECT_FALSE(card->IsCollected());
    EXPECT_TRUE(detail->isShowLv1);
    EXPECT_FALSE(detail->toggle->isOn());
    EXPECT_EQ(card->Name->text(), "Lv1 name");
    detail->toggle->setIsOn(true);
    EXPECT_FALSE(detail->isShowLv1);
    EXPECT_EQ(card->Name->text(), "Lv2 name");
    EXPECT_EQ(card->describeText->text(), "Lv2 desc");
    detail->toggle->setIsOn(false);
    EXPECT_EQ(card->Name->text(), "Lv1 name");
    // Shown again, it starts at level 1.
    detail->toggle->setIsOn(true);
    // Init on the open panel must put back the toggle as well as the flag; with only the flag
    // reset, the two would disagree.
    detail->Init(static_cast<SkillType>(10));
    EXPECT_TRUE(detail->isShowLv1);
    EXPECT_FALSE(detail->toggle->isOn());
}

// Option 1 keeps gains and option 2 curses. The counter belongs to the kind, as it does to the
// class in the skill codex: curses not collected list only 102, while the count stays 1/2.
TEST_F(CardCodexTest, PropCodexListsShownPropsInTableOrderAndFiltersByKind) {
    struct Case {
        int look, kind;
        std::vector<int> listed;
        int collected, total;
    };
    const Case cases[] = {
        {0, 0, {101, 102, 104, 105}, 2, 4},
        {0, 2, {102, 104}, 1, 2},
        {1, 2, {104}, 1, 2},
        {2, 2, {102}, 1, 2},
        {2, 1, {105}, 1, 2},
        {1, 1, {101}, 1, 2},
        {1, 0, {101, 104}, 2, 4},
    };
    CardViewPropPanel* p = OpenProps();
    ASSERT_TRUE(p);
    EXPECT_EQ(Ints(p->allPropTypes), (std::vector<int>{101, 102, 104, 105}));
    EXPECT_EQ(Ints(p->collectProps), (std::vector<int>{101, 104}));
    EXPECT_EQ(Ints(p->notCollectProps), (std::vector<int>{102, 105}));
    for (const Case& c : cases) {
        p->dropdown->setValue(c.look);
        p->dropdown2->setValue(c.kind);
        EXPECT_EQ(Ints(p->scrollPropTypes), c.listed) << c.look << "/" << c.kind;
        EXPECT_EQ(p->txt_collectNum->text(), Count(c.collected, c.total)) << c.look << "/" << c.kind;
        EXPECT_EQ(p->GetAllDataCount(), static_cast<int>(c.listed.size()));
        // Fatal because the loop indexes the cells. It also shows that cells of a longer earlier
        // list are gone, as when four props shrink to two between the first two cases.
        ASSERT_EQ(p->cardViewPropItems.size(), c.listed.size());
        for (size_t i = 0; i < c.listed.size(); ++i)
            EXPECT_EQ(static_cast<int>(p->cardViewPropItems[i]->propType), c.listed[i]);
    }
}

// A handler rebuilds when either remembered filter differs from the current one, not only its own.
// State 0, kind 2, state 0, kind 2 therefore rebuild 0, 1, 1 and 0 times.
TEST_F(CardCodexTest, PropCodexOldFiltersChangeOnlyInTheHandlers) {
    CardViewPropPanel* p = OpenProps();
    ASSERT_TRUE(p);
    const int afterInit = p->rebuilds();
    p->OnClick_InitScroll(0); // the state already chosen, before any kind change
    EXPECT_EQ(p->rebuilds(), afterInit);
    p->OnClick_InitScroll2(2);
    EXPECT_EQ(p->rebuilds(), afterInit + 1);
    // The kind's "old" field still holds "all": the same state again rebuilds.
    p->OnClick_InitScroll(0);
    EXPECT_EQ(p->rebuilds(), afterInit + 2);
    // Now both "old" fields match.
    p->OnClick_InitScroll2(2);
    EXPECT_EQ(p->rebuilds(), afterInit + 2);
    EXPECT_EQ(Ints(p->scrollPropTypes), (std::vector<int>{102, 104}));
    // Opening again starts over on "all" and rebuilds.
    p->Init();
    EXPECT_EQ(p->rebuilds(), afterInit + 3);
    EXPECT_EQ(p->propShowType, PropShowType::All);
    EXPECT_EQ(Ints(p->scrollPropTypes), (std::vector<int>{101, 102, 104, 105}));
}

TEST_F(CardCodexTest, PropCellShowsLockedOrCollectedWithItsGlossary) {
    struct Case {
        int prop;
        bool collected;
        bool noun;
    };
    const std::string locked = Vrel::VrelExtend::ToText(CardViewPropItem::kLockedKey);
    ASSERT_FALSE(locked.empty());
    for (const Case& c : {Case{101, true, true}, Case{104, true, false}, Case{102, false, false}}) {
        auto* cell = Cell<CardViewPropItem>(CardViewPropItem::kTemplatePath);
        ASSERT_TRUE(cell);
        // Three different channels let the later check tell a changed alpha from a replaced
        // colour.
        cell->txt_propName->setColor({0.2f, 0.4f, 0.6f, 1});
        cell->Init(static_cast<PropType>(c.prop));
        EXPECT_EQ(cell->img_prop->spritePath(), "UI/PropCard/icon_" + std::to_string(c.prop));
        EXPECT_EQ(cell->txt_propName->text() == locked, !c.collected) << c.prop;
        EXPECT_EQ(cell->txt_propDesc->text() == locked, !c.collected) << c.prop;
        EXPECT_EQ(Grey(cell->img_prop), !c.collected) << c.prop;
        EXPECT_EQ(Grey(cell->img_bg), !c.collected) << c.prop;
        EXPECT_EQ(cell->nounDescribeBtn->gameObject()->activeSelf(), c.noun) << c.prop;
        if (c.noun) {
            EXPECT_EQ(cell->nounDescribeBtn->nounList, (std::vector<int>{5}));
        }
        // Only the alpha changes.
        const engine::Color name = cell->txt_propName->color();
        EXPECT_FLOAT_EQ(name.a, c.collected ? 1.0f : 0.5f) << c.prop;
        EXPECT_FLOAT_EQ(name.r, 0.2f);
        EXPECT_FLOAT_EQ(cell->txt_propDesc->color().a, c.collected ? 1.0f : 0.5f) << c.prop;
    }
}

// The test does not call Init on the codices, so the list sizes of 7 and 4 show that the hub's
// click handlers fill what they open.
TEST_F(CardCodexTest, HubOpensTheCodicesAndFillsThem) {
    auto* hub = ui->OpenUIForms<CardViewSystemPanel>(UIPanelType::CardViewSystemPanel);
    ASSERT_TRUE(hub);
    Tick();
    hub->OnOpenSkillCardViewClick();
    auto* skills = engine::GameObject::FindObjectOfType<CardBoxroomPanel>();
    ASSERT_TRUE(skills);
    EXPECT_TRUE(skills->gameObject()->activeInHierarchy());
    EXPECT_EQ(skills->allSkill.size(), 7u);
    skills->OnClick_Close();
    Wait(0.5f);
    hub->OnOpenPropCardViewClick();
    auto* props = engine::GameObject::FindObjectOfType<CardViewPropPanel>();
    ASSERT_TRUE(props);
    EXPECT_TRUE(props->gameObject()->activeInHierarchy());
    EXPECT_EQ(props->allPropTypes.size(), 4u);
    props->OnClick_CLose();
    Wait(0.5f);
    // Without its template the equipment codex does not open: a clear log and no fill.
    int fills = 0;
    CardViewSystemPanel::initEquipCodex = [&](BaseUIForm*) { ++fills; };
    // Removing the template makes the opening fail on purpose; once it is registered again further
    // down, the same click must work.
    engine::Resources::UnregisterTemplate(UIPanelTypePath(UIPanelType::CardViewEquipPanel));
    {
        ErrorLog errors;
        hub->OnOpenEquipCardViewClick();
        EXPECT_TRUE(errors.Has("UIManager: the panel CardViewEquipPanel has no template at "
                               "\"UIPanelPrefabs/CardViewEquipPanel\""));
        EXPECT_EQ(fills, 0);
    }
    RegisterCardViewEquipTemplates();
    hub->OnOpenEquipCardViewClick();
    EXPECT_EQ(fills, 1);
}

// The source is read on the first frame and when the event arrives, not whenever its answer
// changes. Capturing by reference lets the test change the answer without touching the badge.
TEST_F(CardCodexTest, HubRedPointFollowsTheEvent) {
    bool activatable = true;
    RedPointsManager::sources.equipHandbookActivatable = [&] { return activatable; };
    auto* hub = ui->OpenUIForms<CardViewSystemPanel>(UIPanelType::CardViewSystemPanel);
    ASSERT_TRUE(hub);
    Tick(); // the first frame refreshes it
    EXPECT_TRUE(hub->equipCardViewRedPoint->activeSelf());
    activatable = false;
    EXPECT_TRUE(hub->equipCardViewRedPoint->activeSelf()); // until told
    Vrel::VrelExtend::SendEvent(nullptr, CardViewSystemPanel::kRedPointEvent);
    EXPECT_FALSE(hub->equipCardViewRedPoint->activeSelf());
    activatable = true;
    Vrel::VrelExtend::SendEvent(nullptr, CardViewSystemPanel::kRedPointEvent);
    EXPECT_TRUE(hub->equipCardViewRedPoint->activeSelf());
}

} // namespace

namespace {

// The hub's equipment badge as the game wires it: the codex answers, its events refresh the hub.
TEST_F(CardCodexTest, HubEquipmentRedPointFollowsTheEquipmentCodex) {
    ASSERT_TRUE(EquipManager::LoadTables());
    EquipManager::InstallCodexRedPoint();
    EquipManager::InitAllCollectEquipSdgInfo();
    auto* hub = ui->OpenUIForms<CardViewSystemPanel>(UIPanelType::CardViewSystemPanel);
    ASSERT_TRUE(hub);
    Tick();
    EXPECT_FALSE(hub->equipCardViewRedPoint->activeSelf());
    // Unlike in the test above, no event is sent by hand here; the change to the codex has to
    // reach the open hub by itself.
    EquipManager::ChangeOneCollectEquip(131010, 3); // a purple item's first ownership
    EXPECT_TRUE(hub->equipCardViewRedPoint->activeSelf());
    EquipManager::ActivationOneAttribute(131010, 0);
    EXPECT_FALSE(hub->equipCardViewRedPoint->activeSelf());
}

} // namespace
