/*
 * Drives two equipment widgets, the skill card and the effect line, through their states and reads
 * back which nodes are active and which texts and pictures they hold. The fixture instantiates
 * both from their templates under one canvas. A test then either calls Init with an item, part or
 * state, or puts a skill row in by hand and calls the drawing method alone. Expected texts go
 * through VrelExtend::ToText, so the checks rest on text keys and not on the wording of a
 * language.
 */
#include "equipment/EquipSkillCards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/cards/SkillInfo.h"
#include "battle/screens/CardViews.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "tests/equipment/EquipOpsFixture.h"

namespace {

using Vrel::VrelExtend;

constexpr int32_t kSword = 131010;      // melee weapon
constexpr int32_t kMeleeHelm = 231010;  // card 1403, melee
constexpr int32_t kRangedHelm = 232010; // card 1306, ranged

// Collects the error and warning lines logged while it lives.
struct LogLines {
    std::vector<std::string> lines;
    int sink;
    LogLines() {
        // The sink captures this, so the object has to stay where it is, and the destructor must
        // remove the sink or later log lines would be written into a dead object.
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level >= engine::LogLevel::Warning) lines.emplace_back(text);
        });
    }
    ~LogLines() { engine::Log::RemoveSink(sink); }
    // Counts lines, not hits: a line that holds the part twice still counts once.
    size_t Count(const std::string& part) const {
        size_t n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
};

class EquipSkillCardsTest : public equip_test::EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        canvas = engine::UiNode::Canvas("Cards");
        card = Make<EquipCardItem>(EquipCardItem::kTemplatePath);
        line = Make<EquipEffectItem>(EquipEffectItem::kTemplatePath);
    }
    // A template that can't be instantiated gives a failed expectation and null. ASSERT can't be
    // used here, since it needs a function that returns void.
    template <class T> T* Make(const char* path) {
        auto* go = engine::Instantiate(engine::Resources::Load(path), canvas.go()->transform());
        EXPECT_TRUE(go) << path;
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Asks just for the node's own flag, so a hidden parent makes no difference to the result.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go->activeSelf(); }
    static bool Shown(const engine::Ref<engine::Text>& t) { return t->gameObject()->activeSelf(); }
    // Gives null both when no panel exists and when one exists but is hidden, so a closed showcase
    // counts as none.
    static ShowItemPanel* Showcase() {
        auto* panel = engine::GameObject::FindObjectOfType<ShowItemPanel>();
        return panel && panel->gameObject()->activeInHierarchy() ? panel : nullptr;
    }

    engine::UiNode canvas;
    EquipCardItem* card = nullptr;
    EquipEffectItem* line = nullptr;
};

TEST_F(EquipSkillCardsTest, CardStatesBySlotAndWeapon) {
    // The worn weapon decides which skills fit. With a sword the melee helmet's card is usable and
    // the ranged one is masked.
    Wear(Own(kSword, 3, 1));
    struct Case {
        int32_t id; // 0: empty slot
        int status;
        bool face, empty, mask;
        const char* tip; // null: hidden
    };
    const Case cases[] = {
        {kMeleeHelm, 1, true, false, false, nullptr},
        {kRangedHelm, 2, true, false, true, "装备技能展示_职业不符"},
        {0, 3, false, true, false, "装备技能展示_未装备"},
    };
    // One card goes through all cases, so each Init must also undo the state before it: the mask
    // and tip of the ranged helmet may not stay on the empty slot.
    for (const Case& c : cases) {
        auto item = c.id ? EquipManager::GetEquipData(EquipManager::GetEquipInfo(c.id)) : nullptr;
        // Parts count from 1 and the pictures from 0, so part 2 has to show equipTypeSprite[1].
        card->Init(item, 2);
        EXPECT_EQ(card->status, c.status) << c.id;
        EXPECT_EQ(Shown(card->carNode), c.face) << c.id;
        EXPECT_EQ(Shown(card->NoEquipNode), c.empty) << c.id;
        EXPECT_EQ(Shown(card->MaskNode), c.mask) << c.id;
        EXPECT_EQ(card->isMaskShow, c.mask) << c.id;
        EXPECT_EQ(Shown(card->TipsText), c.tip != nullptr) << c.id;
        if (c.tip) EXPECT_EQ(card->TipsText->text(), VrelExtend::ToText(c.tip)) << c.id;
        EXPECT_EQ(card->equipType->spritePath(), card->equipTypeSprite[1]) << "part icon of the slot";
        EXPECT_EQ(card->equipType2->spritePath(), card->equipTypeSprite[1]);
    }
    // A skill that does not take effect shows its level-1 texts.
    card->Init(EquipManager::GetEquipData(EquipManager::GetEquipInfo(kRangedHelm)), 2);
    EXPECT_EQ(card->Name->text(), VrelExtend::ToText("skill_name_1306_1"));
    EXPECT_EQ(card->describeText->text(), VrelExtend::ToText("skill_des_1306_1"));
    EXPECT_EQ(card->GetDesc(), VrelExtend::ToText("skill_des_1306_1"));
}

TEST_F(EquipSkillCardsTest, TheBackHidesTheMaskUntilTheCardTurnsAgain) {
    Wear(Own(kSword, 3, 1));
    card->Init(EquipManager::GetEquipData(EquipManager::GetEquipInfo(kRangedHelm)), 2);
    // The ranged helmet does not fit the sword, so the mask is up before the turn. Turning to the
    // front must bring it back without another Init.
    card->ShowCardBack(true);
    EXPECT_TRUE(Shown(card->carBack));
    EXPECT_FALSE(Shown(card->MaskNode));
    card->ShowCardBack(false);
    EXPECT_TRUE(Shown(card->MaskNode));
}

TEST_F(EquipSkillCardsTest, JobLookOfTheSkillRow) {
    auto row = std::make_shared<SkillTableInfo>();
    row->job = 150;
    // The row is set by hand and Init is left out, so SetShowInfo is tested on the job alone, with
    // no item behind it.
    card->skillShowInfo = row;
    card->SetShowInfo();
    EXPECT_EQ(card->BG->spritePath(), card->BGSprite[2]) << "melee frame";
    EXPECT_EQ(card->skillTypeImage->spritePath(), "UI/SkillCardType/AttackTypes/img_jinzhan");
    EXPECT_TRUE(Shown(card->minType));
    EXPECT_EQ(card->minTypeImage->spritePath(), "UI/SkillCardType/Weapons/img_Infighting_150");
    row->job = 999; // no family: the look stays, the weapon group shows
    // The frame checked next is the one left by job 150, so this step depends on the call before
    // it.
    card->SetShowInfo();
    EXPECT_EQ(card->BG->spritePath(), card->BGSprite[2]);
    EXPECT_TRUE(Shown(card->minType));
}

TEST_F(EquipSkillCardsTest, OnlyACardWithASkillOpensTheShowcase) {
    card->Init(nullptr, 1);
    card->OnClick();
    // The tick comes before the look, so a panel that opened a frame late would still be caught by
    // the negative check.
    Tick();
    EXPECT_FALSE(Showcase()) << "an empty slot's card does nothing";

    Wear(Own(kSword, 3, 1));
    card->Init(EquipManager::GetEquipData(EquipManager::GetEquipInfo(kMeleeHelm)), 2);
    card->OnClick();
    Tick();
    ShowItemPanel* panel = Showcase();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Info->text(), card->GetDesc());
    // The showcase holds one enlarged copy of the clicked card. The count is checked first because
    // the next line takes child 0.
    ASSERT_EQ(panel->Content->transform()->childCount(), 1);
    auto* copy = panel->Content->transform()->GetChild(0)->gameObject()->GetComponent<EquipCardItem>();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(Shown(copy->Effect));
    copy->OnClick(); // the enlarged copy does not open the showcase again
    Tick();
    EXPECT_EQ(panel->Content->transform()->childCount(), 1);
}

TEST_F(EquipSkillCardsTest, PartIconOutOfRangeShowsNothingAndIsLoggedOnce) {
    LogLines log;
    card->Init(nullptr, 7);
    // Part 7 asks for picture 6, which does not exist. The second call repeats the lookup to show
    // that it is not logged again.
    card->Init(nullptr, 7);
    EXPECT_EQ(card->equipType->spritePath(), "");
    EXPECT_EQ(log.Count("EquipCardItem.equipTypeSprite: no picture 6"), 1u);
}

TEST_F(EquipSkillCardsTest, EffectLineStates) {
    struct Case {
        EquipUseType type;
        const char* lock; // null: hidden
        bool explain;
        float width;
        bool noEffect;
    };
    // The two locked states show a lock text and both hide and empty the explanation. The other
    // two show the explanation, and NoTakeEffect adds the mark and uses a width of its own.
    const Case cases[] = {
        {EquipUseType::HaveSkill, nullptr, true, EquipEffectItem::kExplainWidth, false},
        {EquipUseType::NoEquipment, "角色详情_未装备", false, EquipEffectItem::kExplainWidth, false},
        {EquipUseType::NotUnlock, "角色详情_未解锁", false, EquipEffectItem::kExplainWidth, false},
        {EquipUseType::NoTakeEffect, nullptr, true, EquipEffectItem::kNoEffectExplainWidth, true},
    };
    for (const Case& c : cases) {
        // The mark's index is the last two digits of the job: 301 gives 1, checked after the loop,
        // and job 150 in the last test gives 50.
        line->Init(c.type, 1016); // job 301: the spell class's first weapon
        const int type = static_cast<int>(c.type);
        EXPECT_EQ(Shown(line->lockText), c.lock != nullptr) << type;
        if (c.lock) EXPECT_EQ(line->lockText->text(), VrelExtend::ToText(c.lock)) << type;
        EXPECT_EQ(Shown(line->textExplain), c.explain) << type;
        EXPECT_EQ(line->textExplain->text(), c.explain ? VrelExtend::ToText("skill_des_1016_1") : "") << type;
        EXPECT_EQ(line->textExplain->rectTransform()->sizeDelta().x, c.width) << type;
        EXPECT_EQ(Shown(line->goNoTakeEffect), c.noEffect) << type;
        EXPECT_FALSE(line->lockEffect->gameObject()->activeSelf()) << type;
    }
    // Works because the last case was NoTakeEffect, so the line still holds its mark.
    EXPECT_EQ(line->noTakeEffect->spritePath(), line->noTakeEffectSprites[1]);
    // None keeps the text it had and shows it.
    line->textExplain->setText("kept");
    line->Init(EquipUseType::None);
    EXPECT_EQ(line->textExplain->text(), "kept");
    EXPECT_TRUE(Shown(line->textExplain));
}

TEST_F(EquipSkillCardsTest, UnsuitedMarkOutOfRangeShowsNothingAndIsLoggedOnce) {
    auto row = std::make_shared<SkillTableInfo>();
    row->job = 150; // 50 is past the marks
    LogLines log;
    for (int i = 0; i < 2; ++i) {
        line->Init(EquipUseType::NoTakeEffect);
        // Init gets no skill here, so the row is put in afterwards and SetState draws the mark
        // from it.
        line->skillTableInfo = row;
        line->SetState();
    }
    EXPECT_EQ(line->noTakeEffect->spritePath(), "");
    EXPECT_EQ(log.Count("EquipEffectItem.noTakeEffectSprites: no picture 50"), 1u);
}

} // namespace
