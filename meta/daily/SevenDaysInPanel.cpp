/*
 * Runs a sign-in calendar: one cell per day, one day claimable at a time, and a reward granted on
 * tap. Progress is read from DayImpression on every redraw, and UpdateItemData turns it into a
 * state for each cell. A tap goes to Claim, which checks the clock and the day, logs the day and
 * then grants; after a success the main bar and the cells are refreshed. The hero reward goes
 * through HeroStep, which the job-award handlers share. The builder at the end appends the cells
 * in day order, and the index arithmetic relies on that.
 */
#include "meta/daily/SevenDaysInPanel.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/DataCoder.h"
#include "framework/text/StaticText.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "heroes/ProfessionManager.h"
#include "player/ItemManager.h"
#include "player/ItemTables.h"
#include "player/ItemType.h"
#include "player/RewardDisplay.h"
#include "player/RewardUnits.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "services/net/DayImpression.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/ReturnMainScenePopups.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

constexpr const char* kNoNetworkTip = "飘分提示_网络未连接";
constexpr int32_t kDayOneRow = 901;

// Grants the hero, or its again-award when it is already playable; the pop-up shows what came.
std::string HeroStep(int32_t profession) {
    // An already open hero turns into items taken from its own table row; without a usable row an
    // error is logged and "nothing" comes back. The returned text only feeds lastClaimText:
    // JobAward ignores it.
    const auto open = ProfessionManager::GetOpenProfession();
    if (std::find(open.begin(), open.end(), profession) != open.end()) {
        auto row = ProfessionManager::GetOneTableData(profession);
        if (!row || row->unlockAgainAward.itemType == ItemType::None) {
            engine::Log::Error("SevenDaysInPanel: hero " + std::to_string(profession) +
                               " has no again-award in table/table_profession; nothing given");
            return "nothing";
        }
        const ResourceItem award = row->unlockAgainAward;
        if (UserDataManager* user = UserDataManager::instance()) user->AddUserItem(award.itemType, award.num, false);
        if (auto* ui = UIManager::GetInstance())
            if (auto* panel = ui->OpenUIForms<ShowRewardPanel>(UIPanelType::ShowRewardPanel))
                panel->Init({},
                            {DataStruct::BoxUnit(DataStruct::BoxUnit::Item, ItemIds::Id(award.itemType), award.num)});
        return "again-award " + std::to_string(award.num) + " of item " + std::to_string(ItemIds::Id(award.itemType));
    }
    ProfessionManager::UnlockProfession(profession);
    ReturnMainScenePopups::Open(UIPanelType::NewHeroUnlockPanel, {profession}, "SevenDaysInPanel");
    return "hero " + std::to_string(profession);
}

RedPointsManager* Flags() { return RedPointsManager::instance.get(); }

// Nothing reads this bool: its initialiser registers the reset during static initialisation.
// lastClaimText is static, so destroying a panel does not empty it.
[[maybe_unused]] const bool kKept = engine::StateRegistry::Add(engine::StateLayer::Game, "SevenDaysInPanel",
                                                               [] { SevenDaysInPanel::lastClaimText.clear(); });

// The member pointer picks which saved flag guards the award. The flag is tested before the hero
// step and set after it, so a second call with the same flag returns early. Without a
// RedPointsManager nothing is given, as the award could not be marked.
void JobAward(Vrel::AutoSaveValue<bool> RedPointsManager::*flag, int32_t profession) {
    RedPointsManager* flags = Flags();
    if (!flags || (flags->*flag).Value()) return;
    Vrel::DataCoder::Group together;
    HeroStep(profession);
    (flags->*flag).SetValue(true);
}

} // namespace

// ---- the calendar ----

int SevenDaysInPanel::Signed() { return DayImpression::GetDayImpressionsCount(kDayKey); }

// Folds every index outside 1..kDays into 0, meaning no day to claim; an index of kDays + 1, for
// instance, gives 0. UpdateItemData compares the result with i + 1, which is at least 1, so 0
// matches no cell.
int SevenDaysInPanel::Next() {
    const int next = DayImpression::GetTodayNextImpressionIndex(kDayKey);
    return next >= 1 && next <= kDays ? next : 0;
}

// A missing table row counts as 0 diamonds. The cell's label and Claim both read the amount here,
// which keeps the number shown and the number granted in step.
int32_t SevenDaysInPanel::DayOneDiamonds() {
    auto row = UIDataManager::GetMiscInfo(kDayOneRow);
    return row ? row->num : 0;
}

// The template indexes this list with day - 3: entry 0 is day 3 (5000 coins) and entry 4 is day 7
// (30 chest keys). Raising kDays above 7 needs more entries, or that index runs past the end.
const std::vector<std::pair<ItemType, int32_t>>& SevenDaysInPanel::LaterDays() {
    static const std::vector<std::pair<ItemType, int32_t>> days = {{ItemType::Coin, 5000},
                                                                   {ItemType::ChestKey, 10},
                                                                   {ItemType::Diamond, 150},
                                                                   {ItemType::BreakthroughStone, 300},
                                                                   {ItemType::ChestKey, 30}};
    return days;
}

// Returns true only once the day is logged and its reward branch has run. The missing clock is the
// one refusal that tells the player; the others return false silently. The reward arguments count
// from day 3 on, as days 1 and 2 find their own reward.
bool SevenDaysInPanel::Claim(int day, ItemType rewardType, int32_t rewardNum) {
    if (!Vrel::TrustedClock::IsWebTimeAvailable()) {
        engine::Log::Warning("SevenDaysInPanel: no trusted time; day " + std::to_string(day) + " is not claimed");
        if (auto* ui = UIManager::GetInstance()) ui->ShowTip(Vrel::StaticText::GetText(kNoNetworkTip), 1, 300);
        return false;
    }
    UserDataManager* user = UserDataManager::instance();
    // The range test matters beside the comparison with Next(): day 0 would otherwise equal a
    // Next() of 0 and pass as claimable.
    if (!user || day < 1 || day > kDays || day != Next()) return false;
    Vrel::DataCoder::Group together;
    // The day is logged before anything is granted, so a refused log leaves the player's items
    // untouched. The group above lives until the function returns and so spans both the log and
    // the grant.
    if (!DayImpression::LogTodayImpression(kDayKey)) return false;
    if (day == 1) {
        Vrel::MusicManager::PlaySoundA("Sound/sign_gem");
        user->AddUserItem(ItemType::Diamond, DayOneDiamonds(), true);
        lastClaimText = "+" + std::to_string(DayOneDiamonds()) + " diamonds";
    } else if (day == 2) {
        lastClaimText = HeroStep(kBowHero);
        // Marks the two-day job award as taken too, since it gives the same hero:
        // OnClick_twoDayJobAward then finds the flag set and grants nothing more.
        if (RedPointsManager* flags = Flags()) flags->twoDayJobAward.SetValue(true);
    } else {
        Vrel::MusicManager::PlaySoundA(day == 4 ? "Sound/sign_key" : "Sound/sign_gem");
        user->AddUserItem(rewardType, rewardNum, true);
        lastClaimText = "+" + std::to_string(rewardNum) + " of item " + std::to_string(ItemIds::Id(rewardType));
    }
    return true;
}

// ---- a day cell ----

void SevenDayItem::Fields(engine::FieldVisitor& v) {
    v("sevenDayItemDay", sevenDayItemDay);
    v("rewardType", rewardType);
    v("rewardNum", rewardNum);
    v("dayTxt", dayTxt);
    v("textCount", textCount);
    v("rewardName", rewardName);
    v("BG", BG);
    v("moveNode", moveNode);
    v("Line", Line);
    v("itemObject", itemObject);
    v("GetImage", GetImage);
    v("maskImage", maskImage);
    v("buttonGet", buttonGet);
    v("buttonIcon", buttonIcon);
}

void SevenDayItem::Awake() {
    engine::GameObject* go = buttonGet.get();
    auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    // The listener holds a Ref instead of a bare pointer, so a click arriving after the cell is
    // gone does nothing. The day is read at click time, not captured here.
    engine::Ref<SevenDayItem> self(this);
    button->onClick.AddListener([self] {
        if (SevenDayItem* item = self.get()) item->OnClick_GetAward(static_cast<int>(item->sevenDayItemDay));
    });
}

// Runs again for each cell on every refresh, so it must stay repeatable: it sets both the shown
// and the hidden parts and starts no animation. The state is stored before SetState, which reads
// it.
void SevenDayItem::Init(SevenDaysInPanel* owner, HaveGet state) {
    manager = owner;
    haveGet = state;
    SetState();
    const int day = static_cast<int>(sevenDayItemDay);
    if (engine::Text* t = dayTxt.get())
        t->setText(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("每日签到_天数"), day));
    // Hidden first and shown again further down only for days with an item amount. Day 2 gives a
    // hero, so it returns with just a title, and a day out of range shows no reward.
    kit::Show(itemObject, false);
    if (day < 1 || day > SevenDaysInPanel::kDays) return;
    if (day == 2) {
        if (engine::Text* t = rewardName.get()) t->setText(Vrel::VrelExtend::ToText("第2天签到奖励_标题"));
        return;
    }
    // The template sets no rewardNum for day 1; its amount comes from the table instead.
    const int32_t num = day == 1 ? SevenDaysInPanel::DayOneDiamonds() : rewardNum;
    kit::Show(itemObject, true);
    if (engine::Text* t = textCount.get()) t->setText("x" + std::to_string(num));
    if (engine::Text* t = rewardName.get())
        if (auto row = ItemManager::GetOneItem(day == 1 ? ItemType::Diamond : rewardType))
            t->setText(Vrel::VrelExtend::ToText(row->name));
}

// CanGet shows the claim button, the line and the warm background; IsGet shows GetImage under the
// mask; CanNotGet shows buttonIcon alone. None shows GetImage without the mask.
void SevenDayItem::SetState() {
    const bool can = haveGet == HaveGet::CanGet, got = haveGet == HaveGet::IsGet;
    kit::Show(buttonIcon, haveGet == HaveGet::CanNotGet);
    kit::Show(GetImage, got || haveGet == HaveGet::None);
    kit::Show(buttonGet, can);
    kit::Show(maskImage, got);
    kit::Show(Line, can);
    if (engine::Image* bg = BG.get())
        bg->setColor(can ? engine::Color(1, 0.9f, 0.5f, 1) : engine::Color(0.8f, 0.8f, 0.85f, 1));
}

// Moves the inner node, not the cell, because the cell's own place belongs to the vertical layout
// of the list. The start position is set at once, so a delayed cell waits 800 units to the left
// until its tween begins.
void SevenDayItem::MoveAni(float delayTime) {
    engine::GameObject* node = moveNode.get();
    if (!node) return;
    node->transform()->setLocalPosition(engine::Vector3(-800, 0, 0));
    engine::Tweens::LocalMoveX(node->transform(), 0, 0.3f)->SetDelay(delayTime).SetUpdate(true);
}

// A refused claim leaves the cells as they are. After a success the owner redraws all of them,
// this one included, as claiming can change which day is next.
void SevenDayItem::OnClick_GetAward(int day) {
    if (!SevenDaysInPanel::Claim(day, rewardType, rewardNum)) return;
    if (MainUIButtonNode* bar = MainUIButtonNode::instance.get()) bar->RefreshPanel();
    if (manager) manager->UpdateItemData();
}

// ---- the panel ----

void SevenDaysInPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("itemsList", itemsList);
    v("content", content);
    v("closeBtn", closeBtn);
}

void SevenDaysInPanel::Awake() {
    BaseUIForm::Awake();
    // Starts the refresh interval now, so the first periodic redraw comes kRefreshSeconds later
    // and not in the first frame.
    lastTime = engine::Time::time();
    BindClick(closeBtn.get(), this, &SevenDaysInPanel::OnClick_Close);
}

void SevenDaysInPanel::Init() {
    Vrel::MusicManager::PlaySoundA("Sound/ui_newsign");
    // Must come before the scroll step below, which uses the canGetIdx set here. The cells then
    // slide in 0.1 s apart: the first at once, the seventh after 0.6 s.
    UpdateItemData();
    // The slide-in plays on opening only: the periodic refresh redraws in place.
    for (size_t c = 0; c < itemsList.size(); ++c)
        if (SevenDayItem* item = itemsList[c].get()) item->MoveAni(0.1f * static_cast<float>(c));
    // With no claimable day canGetIdx is -1 and the content stays where it is. The first cell is
    // measured for all, since the template gives them the same height.
    if (canGetIdx >= 0 && content && !itemsList.empty() && itemsList[0]) {
        auto* rect = dynamic_cast<engine::RectTransform*>(content->transform());
        auto* cell = dynamic_cast<engine::RectTransform*>(itemsList[0]->transform());
        if (rect && cell)
            rect->setAnchoredPosition(engine::Vector2(rect->anchoredPosition().x, cell->rect().height * canGetIdx));
    }
}

void SevenDaysInPanel::UpdateItemData() {
    const int signedDays = Signed(), next = Next();
    // Cleared on each pass, or the index of a day claimed earlier would survive when no cell is
    // claimable any more.
    canGetIdx = -1;
    for (size_t c = 0; c < itemsList.size(); ++c) {
        SevenDayItem* item = itemsList[c].get();
        if (!item) continue;
        const int i = static_cast<int>(c);
        // Cells count from 0 and days from 1. With 3 days signed and next = 4, cells 0 to 2 are
        // IsGet, cell 3 becomes CanGet and the rest stay CanNotGet; with next = 0 no cell is
        // claimable.
        HaveGet state = i < signedDays ? HaveGet::IsGet : HaveGet::CanNotGet;
        if (i + 1 == next) {
            state = HaveGet::CanGet;
            canGetIdx = i;
        }
        item->Init(this, state);
    }
    ++refreshes;
}

// Redraws at intervals so that a change in the sign-in progress appears while the panel stays
// open. lastTime takes the current time, so one long frame causes a single refresh, not a series.
void SevenDaysInPanel::Update() {
    const float now = engine::Time::time();
    if (now - lastTime < kRefreshSeconds) return;
    lastTime = now;
    UpdateItemData();
}

void SevenDaysInPanel::OnClick_twoDayJobAward() {
    JobAward(&RedPointsManager::twoDayJobAward, kBowHero);
    UpdateItemData();
}

// Has its own flag and hero, apart from the two-day award. The redraw follows even when JobAward
// gave nothing.
void SevenDaysInPanel::OnClick_sevenDayJobAward() {
    JobAward(&RedPointsManager::sevenDayJobAward, kWandHero);
    UpdateItemData();
}

void SevenDaysInPanel::OnClick_Close() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    Close();
}

// ---- template ----

namespace {

using engine::TextAnchor;
using engine::UiNode;
using UiSprite::kWhite;

std::shared_ptr<engine::GameObject> BuildSevenDaysInPanel() {
    UiNode body;
    SevenDaysInPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::SevenDaysInPanel, body, p, 900, 1500);
    // The text starts empty: the localisation key sits in the child's name behind kI18nPrefix, so
    // renaming the child would lose it.
    body.Child(std::string(BaseUIForm::kI18nPrefix) + "七日签到_标题")
        .Corner(TextAnchor::UpperCenter, {700, 80}, {0, -20})
        .Text("", 44)
        .NoRaycast();
    UiNode list = body.Child("content");
    list.Stretch(30, 30, 120, 140).Vertical(12);
    p->content = engine::Ref(list.go());
    for (int day = 1; day <= SevenDaysInPanel::kDays; ++day) {
        UiNode cell = list.Child("item_" + std::to_string(day));
        cell.Element(-1, 160);
        auto* item = cell.Add<SevenDayItem>();
        item->sevenDayItemDay = static_cast<SevenDayItemDay>(day);
        if (day == 1) item->rewardType = ItemType::Diamond;
        if (day >= 3) std::tie(item->rewardType, item->rewardNum) = SevenDaysInPanel::LaterDays()[day - 3];
        UiNode move = cell.Child("moveNode");
        move.Stretch().Image(kWhite);
        item->moveNode = engine::Ref(move.go());
        item->BG = engine::Ref(move.Get<engine::Image>());
        item->dayTxt = engine::Ref(move.Child("dayTxt")
                                       .Corner(TextAnchor::MiddleLeft, {160, 60}, {20, 0})
                                       .Text("", 32)
                                       .NoRaycast()
                                       .Get<engine::Text>());
        UiNode reward = move.Child("itemObject");
        reward.Corner(TextAnchor::MiddleCenter, {300, 120}, {0, 0}).Image(kWhite, {1, 1, 1, 0.2f}).NoRaycast();
        item->itemObject = engine::Ref(reward.go());
        item->textCount = engine::Ref(reward.Child("textCount")
                                          .Corner(TextAnchor::LowerRight, {140, 50}, {-10, 5})
                                          .Text("", 28)
                                          .NoRaycast()
                                          .Get<engine::Text>());
        item->rewardName = engine::Ref(move.Child("rewardName")
                                           .Corner(TextAnchor::UpperCenter, {360, 40}, {0, -5})
                                           .Text("", 24)
                                           .NoRaycast()
                                           .Get<engine::Text>());
        item->Line = engine::Ref(move.Child("Line").Stretch().Image(kWhite, {1, 0.8f, 0.2f, 0.3f}).NoRaycast().go());
        item->maskImage =
            engine::Ref(move.Child("maskImage").Stretch().Image(kWhite, {0, 0, 0, 0.4f}).NoRaycast().go());
        item->GetImage = engine::Ref(move.Child("GetImage")
                                         .Corner(TextAnchor::MiddleRight, {120, 120}, {-30, 0})
                                         .Image(kWhite, {0.3f, 0.8f, 0.3f, 1})
                                         .NoRaycast()
                                         .go());
        UiNode get = move.Child("buttonGet");
        get.Corner(TextAnchor::MiddleRight, {180, 90}, {-20, 0}).Image(kWhite, {0.9f, 0.6f, 0.1f, 1}).Button();
        get.Child(std::string(BaseUIForm::kI18nPrefix) + "通用文本_按钮_领取").Stretch().Text("", 30).NoRaycast();
        item->buttonGet = engine::Ref(get.go());
        item->buttonIcon = engine::Ref(move.Child("buttonIcon")
                                           .Corner(TextAnchor::MiddleRight, {120, 120}, {-30, 0})
                                           .Image(kWhite, {1, 1, 1, 0.1f})
                                           .go());
        // The position in this list stands for the day: UpdateItemData treats index i as day i +
        // 1, so cells must be appended in day order.
        p->itemsList.emplace_back(item);
    }
    UiNode close =
        kit::BackButton(body, "closeBtn", TextAnchor::LowerCenter, {300, 100}, {0, 20}, "通用文本_按钮_关闭");
    p->closeBtn = engine::Ref(close.go());
    return tpl;
}

} // namespace

// Passes the builder itself, uncalled, under the path derived from the panel type.
void RegisterSevenDaysInPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::SevenDaysInPanel), BuildSevenDaysInPanel);
}
