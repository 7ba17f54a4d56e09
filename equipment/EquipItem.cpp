/*
 * Drives one equipment cell: the card with its rank look, level text, stars, badges, lock mask and
 * taps, plus a small component that opens an item's details from an id. Init stores the item and
 * display flags, then RefreshEquipItem repaints the cell from them, ending in RankLook and
 * RefreshRedPoint. Game events only raise a flag, which LateUpdate turns into one badge refresh.
 * Taps leave through the shared EquipItem::calls. The last part builds the cell and effect
 * templates in code; the order of their sprite lists must match the indexes the drawing methods
 * use.
 */
#include "equipment/EquipItem.h"
#include "ui/framework/ListPicture.h"

#include <set>
#include <utility>

#include "battle/skills/ObjectPool.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "player/ItemType.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/RepeatButton.h"
#include "ui/framework/UiSprites.h"
#include "ui/mainscene/RedPointsManager.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

// The seams go back to empty between runs of the game's state.
[[maybe_unused]] const bool kCallsKept =
    engine::StateRegistry::Keep(engine::StateLayer::Game, "EquipItem::calls", EquipItem::calls);

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kGrey{120 / 255.0f, 120 / 255.0f, 120 / 255.0f, 1}; // "787878"
// Opacity, about 0.71, at which the flash overlay starts in PlayEquipAni before it fades to 0.
constexpr float kFlashAlpha = 180 / 255.0f;
constexpr const char* kAddUserItemEvent = "AddUserItem";

void SetColor(const Ref<engine::Image>& img, const engine::Color& c) {
    if (engine::Image* i = img.get()) i->setColor(c);
}

// Background and side strip index of each rank (0..14).
constexpr int kRankLook[kEquipRankCount] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 5, 5};

// The badge rules are the badge manager's; no manager, no badge.
bool AskBadges(bool (RedPointsManager::*rule)(const std::shared_ptr<EquipData>&, bool),
               const std::shared_ptr<EquipData>& item, bool isSende) {
    // Asked anew for each badge, so a manager that appears later is picked up at the next refresh,
    // and until then each rule counts as false.
    RedPointsManager* manager = RedPointsManager::instance.get();
    return manager && (manager->*rule)(item, isSende);
}

} // namespace

// ---- EquipUpRedPoint ----

void EquipUpRedPoint::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("sprites", sprites);
}

// Sprite 0 marks a level that stands at a break step, sprite 1 an ordinary upgrade;
// BuildEquipItemCell fills the list in that order.
void EquipUpRedPoint::Init(bool isBreak) {
    kit::SetSprite(upImage, PickListSprite(sprites, isBreak ? 0 : 1, "EquipUpRedPoint.sprites"));
}

// ---- EquipItem ----

void EquipItem::Describe(engine::ComponentTypeInfo& info) {
    // The handler is registered under a text name, so renaming the method leaves that name as it
    // was.
    info.Message<EquipItem>("OnEquipClick", &EquipItem::OnEquipClick);
}

// equipData is not among the visited fields: a cell gets its item through Init alone.
void EquipItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("isShowRedPoint", isShowRedPoint);
    v("isShowNewRedPoint", isShowNewRedPoint);
    v("isShowUpRedPoint", isShowUpRedPoint);
    v("isShowJobConform", isShowJobConform);
    v("isShowMaxLv", isShowMaxLv);
    v("spritesStar", spritesStar);
    v("spritesEquipBg", spritesEquipBg);
    v("spritesLeftBg", spritesLeftBg);
    v("lockSpr", lockSpr);
    v("checkSpr", checkSpr);
    v("blockClick", blockClick);
    v("blockLongPress", blockLongPress);
    v("higtEquipBgSprites", higtEquipBgSprites);
    v("highEquipStarSprites", highEquipStarSprites);
}

// The listeners hold a Ref instead of a raw this and resolve it at each call, so a cell that is
// gone by then is skipped.
void EquipItem::Awake() {
    if (engine::Button* b = equipBtn.get()) {
        Ref<EquipItem> self(this);
        b->onClick.AddListener([self] {
            if (auto* me = self.get()) me->OnEquipClick();
        });
    }
    // Only flags: many changes in one frame make one recomputation, after the frame's updates.
    Ref<EquipItem> self(this);
    // The id may arrive as an ItemType or as a plain int32_t. With neither, id stays 0 and falls
    // outside 1..3, so the event is ignored.
    Vrel::VrelExtend::AddEventListener(this, kAddUserItemEvent, [self](Vrel::GameEvent& e) {
        int32_t id = 0;
        if (const ItemType* type = e.Arg<ItemType>(0))
            id = static_cast<int32_t>(*type);
        else if (const int32_t* n = e.Arg<int32_t>(0))
            id = *n;
        if (id >= 1 && id <= 3)
            if (auto* me = self.get()) me->haveRefreshRedPoint = true;
    });
    Vrel::VrelExtend::AddEventListener(this, RedPointsManager::kEquipRefreshEvent, [self](Vrel::GameEvent&) {
        if (auto* me = self.get()) me->haveRefreshRedPoint = true;
    });
}

// The flag is cleared before the refresh, so an event raised while badges are being computed sets
// it again and is handled at the next LateUpdate.
void EquipItem::LateUpdate() {
    if (!haveRefreshRedPoint) return;
    haveRefreshRedPoint = false;
    RefreshRedPoint(false);
}

// Prepares a cell for an item and can be called again on a used one. The flags are stored first
// because RefreshEquipItem reads them for the level text and the badges. The lock state and the
// extra button are reset here, so SetLockState and ShowExtraBtn have to come after Init. With null
// data the resets still happen, but the old texts and sprites stay.
void EquipItem::Init(std::shared_ptr<EquipData> data, bool showRedPoint, bool showNewRedPoint, bool showUpRedPoint,
                     bool showJobConform, bool isShowHaveEquip, bool showMaxLv) {
    equipData = std::move(data);
    isShowRedPoint = showRedPoint;
    isShowJobConform = showJobConform;
    isShowNewRedPoint = showNewRedPoint;
    isShowUpRedPoint = showUpRedPoint;
    isShowMaxLv = showMaxLv;
    kit::Show(go_extraShow, false);
    kit::Show(txt_noConformJob, false);
    kit::Show(txt_haveEquip, false);
    // RankLook calls this too, but it returns early for a rank outside its table; this call
    // updates the high-rank frames even then.
    if (equipData) SetHighEquipShowSprite(equipData->EquipRank());
    SetColor(btnImg, {1, 1, 1, 0});
    // Undoes the grey tint that ResetItemRray may have left on a reused cell.
    SetColor(equipIcon, kWhite);
    SetColor(img_EquipPart, kWhite);
    kit::Show(goIsEquipImage, isShowHaveEquip && equipData && equipData->isEquip);
    ShowHideLvTxt(true);
    RefreshEquipItem();
    HideExtraBtn();
}

// Gives "Lv:Max" only when the item is not linked, its level has reached CanUpgradMaxLv and
// isShowMaxLv is on. At level 40 with a maximum of 40 that is "Lv:Max", while a linked item at the
// same level reads "Lv:40". Without an item the text is empty.
std::string EquipItem::LevelText() const {
    if (!equipData) return {};
    EquipData& d = *equipData;
    const int32_t lv = d.Lv();
    if (d.isLinkEquip || lv < d.CanUpgradMaxLv() || !isShowMaxLv) return "Lv:" + std::to_string(lv);
    return "Lv:Max";
}

// Repaints everything that depends on the item. It also drops any lock or tick, so a caller that
// changes the item and refreshes must set the lock state again.
void EquipItem::RefreshEquipItem() {
    if (!equipData) return;
    if (engine::Text* t = txt_EquipLv.get()) t->setText(LevelText());
    auto row = equipData->StaticInfo();
    if (engine::Image* i = img_EquipPart.get()) {
        // An item without a table row gets an empty sprite name, which replaces the picture of the
        // item shown before.
        i->setSprite(row ? GetProfessionSprite(row->profession) : std::string());
        i->setMaterial(std::shared_ptr<engine::Material>());
    }
    if (engine::Image* i = equipIcon.get()) {
        i->setSprite(row ? row->Icon() : std::string());
        i->setMaterial(std::shared_ptr<engine::Material>());
    }
    // State None with the tip argument true hides the mask and switches awakenMaterialTip on at
    // each refresh.
    SetLockState(EquipItemState::None, false, false, true);
    RankLook(equipData->EquipRank());
    RefreshRedPoint(false);
}

void EquipItem::RankLook(int rank) {
    // an unknown rank keeps the look it had
    if (rank < 0 || rank >= kEquipRankCount) return;
    // Neighbouring ranks can share a look: ranks 3 and 4 both use index 2, and ranks 9 to 14 all
    // use index 5, differing by stars and high-rank frames instead.
    const int look = kRankLook[rank];
    kit::SetSprite(img_EquipBg, PickListSprite(spritesEquipBg, look, "EquipItem.spritesEquipBg"));
    kit::SetSprite(img_LeftBg, PickListSprite(spritesLeftBg, look, "EquipItem.spritesLeftBg"));
    const auto r = static_cast<EquipRank>(rank);
    kit::Show(go_UpSign, r == EquipRank::BluePlus || r == EquipRank::PurplePlus || r == EquipRank::GoldPlus ||
                             r == EquipRank::RedPlus);
    // Stars begin at White, which shows the row with none filled; a rank two steps above White
    // fills two.
    if (rank >= static_cast<int>(EquipRank::White))
        ShowStar(true, rank - static_cast<int>(EquipRank::White));
    else
        ShowStar(false, 0);
    SetHighEquipShowSprite(rank);
}

// Depends on the numeric order of EquipRank. Up to PurplePlus both frames are hidden; above it,
// ranks below Red use sprite 0, those from Red to just below White use 1, and White and higher use
// 2. White is tested first because such a rank also passes the Red test.
void EquipItem::SetHighEquipShowSprite(int equipRank) {
    const bool high = equipRank > static_cast<int>(EquipRank::PurplePlus);
    kit::Show(higtEquipBg, high);
    kit::Show(highEquipStar, high);
    if (!high) return;
    const int index = equipRank >= static_cast<int>(EquipRank::White) ? 2
                      : equipRank >= static_cast<int>(EquipRank::Red) ? 1
                                                                      : 0;
    kit::SetSprite(higtEquipBg, PickListSprite(higtEquipBgSprites, index, "EquipItem.higtEquipBgSprites"));
    kit::SetSprite(highEquipStar, PickListSprite(highEquipStarSprites, index, "EquipItem.highEquipStarSprites"));
}

// Fills from the left: a count of 2 with five images gives the first two sprite 1 and the other
// three sprite 0. A count above the number of images just fills them all.
void EquipItem::ShowStar(bool isShow, int count) {
    kit::Show(go_Star, isShow);
    if (!isShow) return;
    for (size_t i = 0; i < images_Star.size(); ++i)
        kit::SetSprite(images_Star[i],
                       PickListSprite(spritesStar, static_cast<int>(i) < count ? 1 : 0, "EquipItem.spritesStar"));
}

void EquipItem::SetLockState(EquipItemState state, bool penetrate, bool isShowMaterialTip, bool needHookMask) {
    lockState_ = state;
    kit::Show(lockMask, state != EquipItemState::None);
    // The tip belongs to the unlocked state, so any lock or tick hides it whatever the caller
    // asked for.
    kit::Show(awakenMaterialTip, state == EquipItemState::None && isShowMaterialTip);
    if (engine::Image* mask = lockMask.get()) {
        // With penetrate the mask lets taps through to what lies under it; otherwise it takes them
        // itself. This is independent of its opacity, set on the next line.
        mask->setRaycastTarget(!penetrate);
        mask->setAlpha(needHookMask ? kMaskAlpha : 0.0f);
    }
    // Ticked and Locked are the states that pick an icon; any other state leaves the previous
    // sprite in place.
    if (state == EquipItemState::Ticked) kit::SetSprite(stateImg, checkSpr);
    if (state == EquipItemState::Locked) kit::SetSprite(stateImg, lockSpr);
}

// Turns on the button that gives the cell another tap action, with an optional long press. In the
// built cell it covers the whole card and is fully transparent. Both block flags are read when the
// press happens, so changing them later takes effect without another call.
void EquipItem::ShowExtraBtn(std::function<void()> action, bool haveSound, bool openLongPress,
                             std::function<void()> longPressAct) {
    engine::Button* b = extraBtn.get();
    if (!b) return;
    kit::Show(Ref<GameObject>(b->gameObject()), true);
    // Without this a second call would add its action to the first, and one tap would run both.
    b->onClick.RemoveAllListeners();
    Ref<EquipItem> self(this);
    b->onClick.AddListener([self, action = std::move(action), haveSound] {
        auto* me = self.get();
        // A blocked tap, or one without an action, ends here, so it makes no sound either.
        if (!me || me->blockClick || !action) return;
        action();
        if (haveSound) Vrel::ExTools::ButtonClickSound("button_click_3");
    });
    // RepeatButton is optional: without it the tap still works and there is no long press. When
    // openLongPress is false the component is only disabled, and its earlier callback is left
    // untouched.
    if (auto* repeat = b->gameObject()->GetComponent<RepeatButton>()) {
        repeat->setEnabled(openLongPress);
        if (openLongPress) {
            repeat->onClickDown.RemoveAllListeners();
            repeat->type = 2;
            repeat->invokeAct = [self, longPressAct = std::move(longPressAct)] {
                auto* me = self.get();
                if (me && !me->blockLongPress && longPressAct) longPressAct();
            };
        }
    }
}

// Removes the tap action along with hiding the button. The long-press component keeps its
// settings; ShowExtraBtn sets its enabled flag at each call.
void EquipItem::HideExtraBtn() {
    engine::Button* b = extraBtn.get();
    if (!b) return;
    kit::Show(Ref<GameObject>(b->gameObject()), false);
    b->onClick.RemoveAllListeners();
}

// Works out three badges that share one corner. "New" suppresses "up", and a shown "up" suppresses
// the awaken badge. Since "up" is cleared before the awaken test, "new" does not suppress the
// awaken badge, and those two can be on together. A rule whose display flag is off is not asked at
// all.
void EquipItem::RefreshRedPoint(bool isSende) {
    if (!equipData) return;
    const bool isNew = isShowNewRedPoint && AskBadges(&RedPointsManager::NewRedPointEquip, equipData, isSende);
    bool up = isShowUpRedPoint && AskBadges(&RedPointsManager::IsEquipUpgrade, equipData, isSende);
    if (up) {
        if (GameObject* g = goUpRedPoint.get())
            if (auto* look = g->GetComponent<EquipUpRedPoint>()) {
                const int32_t lv = equipData->Lv();
                // Level 0 also divides evenly by the step, so it is excluded explicitly; twice
                // kBreakStep counts as a break, one level more does not.
                look->Init(lv > 0 && lv % EquipManager::kBreakStep == 0);
            }
    }
    if (isNew) up = false;
    const bool awaken = isShowRedPoint && !up && AskBadges(&RedPointsManager::RedPointEquipItem, equipData, isSende);
    kit::Show(goNewRedPoint, isNew);
    kit::Show(goUpRedPoint, up);
    kit::Show(goRedPoint, awaken);
}

void EquipItem::ShowHideLvTxt(bool show) { kit::Show(img_LvBg, show); }

std::string EquipItem::GetProfessionSprite(int32_t equipProfession) {
    return EquipManager::GetProfessionSprite(equipProfession);
}

void EquipItem::IsShowNew(bool isHow) { kit::Show(NewNode, isHow); }

// Greys the cell by picking the last entry of each list. BuildEquipItemCell puts the grey sprite
// there, at index 6, beyond the 0..5 that RankLook uses, so anything appended after it would be
// shown instead. Stars and high-rank frames are not changed.
void EquipItem::ResetItemRray() {
    const int bgLast = static_cast<int>(spritesEquipBg.size()) - 1;
    const int stripLast = static_cast<int>(spritesLeftBg.size()) - 1;
    kit::SetSprite(img_EquipBg, PickListSprite(spritesEquipBg, bgLast, "EquipItem.spritesEquipBg"));
    kit::SetSprite(img_LeftBg, PickListSprite(spritesLeftBg, stripLast, "EquipItem.spritesLeftBg"));
    SetColor(equipIcon, kGrey);
    SetColor(img_EquipPart, kGrey);
}

// Restores the two tints only; the background and strip return to their rank look through
// RankLook.
void EquipItem::ResetItemWhite() {
    SetColor(equipIcon, kWhite);
    SetColor(img_EquipPart, kWhite);
}

// Plays the equip effect: the card jumps to 1.1 times its size and shrinks back over one second,
// while the flash fades in half a second. An active startParticle means the effect is running, and
// a call made then is ignored.
void EquipItem::PlayEquipAni() {
    GameObject* anchor = startParticle.get();
    if (anchor && anchor->activeSelf()) return;
    Ref<EquipItem> self(this);
    Vrel::VrelExtend::DelayCall(
        this, 0,
        [self] {
            EquipItem* me = self.get();
            if (!me) return;
            Vrel::MusicManager::PlaySoundA("Sound/ui_changeequip");
            engine::Transform* t = me->transform();
            t->setLocalScale({1.1f, 1.1f, 1.1f});
            if (engine::Image* flash = me->btnImg.get()) {
                flash->setColor({1, 1, 1, kFlashAlpha});
                engine::UiTweens::Fade(flash, 0, 0.5f)->SetUpdate(true);
            }
            engine::Tweens::Scale(t, 1.0f, 1.0f)->SetUpdate(true);
            GameObject* at = me->startParticle.get();
            ObjectPool* pool = ObjectPool::GetInstance();
            // With no pool, anchor or pooled object the effect is null; the sound, flash and
            // scaling still play.
            GameObject* effect = pool && at ? pool->GetObj(kEffectPoolName) : nullptr;
            if (effect) {
                effect->transform()->SetParent(at->transform(), false);
                effect->transform()->setLocalPosition({0, 0, 0});
                for (auto* ps : effect->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Play();
            }
            // Marks the effect as running even if no particles were obtained; the delayed call
            // below clears the mark after one second.
            if (at) at->SetActive(true);
            Ref<GameObject> effectRef(effect);
            Vrel::VrelExtend::DelayCall(
                me, 1.0f,
                [self, effectRef] {
                    // The effect and the cell are resolved separately, because either may have
                    // gone during that second; losing one does not stop the clean-up of the other.
                    if (GameObject* e = effectRef.get()) ObjectPool::Recycle(e);
                    if (EquipItem* cell = self.get()) kit::Show(cell->startParticle, false);
                },
                false);
        },
        false);
}

// Reached from the button listener in Awake and through the message in Describe. The click sounds
// even when no handler is set or the cell has no item. blockClick does not apply here, only to the
// extra button.
void EquipItem::OnEquipClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (calls.openEquipInfo && equipData) calls.openEquipInfo(equipData, EquipInfoPanelType::Normal);
}

// ---- ClickShowEquipInfo ----

void ClickShowEquipInfo::Describe(engine::ComponentTypeInfo& info) {
    info.Message<ClickShowEquipInfo>("OnClick_ShowEquipInfo", &ClickShowEquipInfo::OnClick_ShowEquipInfo);
}

void ClickShowEquipInfo::Fields(engine::FieldVisitor& v) { v("equipId", equipId); }

// Resolves an id set through Fields. An item already set by an earlier Init is kept, and id 0
// means none is configured.
void ClickShowEquipInfo::Start() {
    if (equipId != 0 && !equipData) Init(equipId);
}

// For an unknown id equipData becomes null, dropping any previous item, and an error is logged; a
// click then only makes its sound.
void ClickShowEquipInfo::Init(int32_t id) {
    equipId = id;
    auto row = EquipManager::GetEquipInfo(id);
    equipData = row ? EquipManager::GetEquipData(row) : nullptr;
    if (!row)
        engine::Log::Error("ClickShowEquipInfo on '" + name() + "': equipment " + std::to_string(id) + " has no row");
}

void ClickShowEquipInfo::OnClick_ShowEquipInfo() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // Uses the same handler as the cells but asks for the Show mode instead of Normal.
    if (EquipItem::calls.openEquipInfo && equipData)
        EquipItem::calls.openEquipInfo(equipData, EquipInfoPanelType::Show);
}

// ---- templates ----

namespace {

constexpr const char* kWhiteSprite = UiSprite::kWhite;
constexpr const char* kCellSprites = "UI/Equipment/Cell/";

// Registers the sprite as a side effect of making its path. One cell build already passes "up_1"
// twice, so repeated registration of a path is normal here.
std::string CellSprite(const std::string& name) {
    std::string path = std::string(kCellSprites) + name;
    engine::Sprite::Register(path, {64, 64});
    return path;
}

// Numbers from 0, so the stem "bg_" with a count of 6 gives "bg_0" to "bg_5".
std::vector<std::string> CellSprites(const std::string& stem, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(CellSprite(stem + std::to_string(i)));
    return out;
}

} // namespace

// Adds the component and its whole node tree to a root the caller has already placed. Sprite lists
// come first because the nodes take their starting pictures from them. Overlay images are marked
// NoRaycast so that taps reach the background button; the lock mask and the extra button are the
// exceptions and start inactive.
EquipItem* BuildEquipItemCell(UiNode& root) {
    auto* c = root.Add<EquipItem>();
    c->spritesEquipBg = CellSprites("bg_", 6);
    // Grey has to stay last, after the six rank looks, because ResetItemRray takes the final
    // entry.
    c->spritesEquipBg.push_back(CellSprite("bg_grey"));
    c->spritesLeftBg = CellSprites("strip_", 6);
    c->spritesLeftBg.push_back(CellSprite("strip_grey"));
    c->spritesStar = CellSprites("star_", 2);
    c->higtEquipBgSprites = CellSprites("highBg_", 3);
    c->highEquipStarSprites = CellSprites("highStar_", 3);
    c->lockSpr = CellSprite("lock");
    c->checkSpr = CellSprite("check");

    UiNode bg = root.Child("img_EquipBg");
    bg.Stretch().Image(c->spritesEquipBg[0]).Button();
    kit::Bind(c->img_EquipBg, bg);
    kit::Bind(c->equipBtn, bg);
    UiNode high = root.Child("higtEquipBg");
    high.Stretch().Image(c->higtEquipBgSprites[0]).NoRaycast().Active(false);
    kit::Bind(c->higtEquipBg, high);
    UiNode strip = root.Child("img_LeftBg");
    strip.Corner(TextAnchor::MiddleLeft, {16, 180}).Image(c->spritesLeftBg[0]).NoRaycast();
    kit::Bind(c->img_LeftBg, strip);
    UiNode icon = root.Child("equipIcon");
    icon.Corner(TextAnchor::MiddleCenter, {130, 130}).Image().NoRaycast();
    kit::Bind(c->equipIcon, icon);
    UiNode part = root.Child("img_EquipPart");
    part.Corner(TextAnchor::UpperLeft, {48, 48}, {18, -6}).Image().NoRaycast();
    kit::Bind(c->img_EquipPart, part);
    UiNode highStar = root.Child("highEquipStar");
    highStar.Corner(TextAnchor::UpperRight, {48, 48}, {-6, -6})
        .Image(c->highEquipStarSprites[0])
        .NoRaycast()
        .Active(false);
    kit::Bind(c->highEquipStar, highStar);
    UiNode sign = root.Child("go_UpSign");
    sign.Corner(TextAnchor::UpperRight, {40, 40}, {-8, -50}).Text("+", 34).NoRaycast().Active(false);
    kit::Bind(c->go_UpSign, sign);

    UiNode stars = root.Child("go_Star");
    stars.Corner(TextAnchor::LowerCenter, {150, 28}, {0, 40}).Active(false);
    kit::Bind(c->go_Star, stars);
    // Each star is 28 wide at a step of 30: the left edges run 2, 32, 62, 92, 122, and the last
    // star ends at 150, the width of the row. The order they are added in is the order ShowStar
    // fills them.
    for (int i = 0; i < 5; ++i) {
        UiNode s = stars.Child("star" + std::to_string(i));
        s.Corner(TextAnchor::MiddleLeft, {28, 28}, {static_cast<float>(2 + 30 * i), 0})
            .Image(c->spritesStar[0])
            .NoRaycast();
        c->images_Star.emplace_back(s.Get<engine::Image>());
    }

    UiNode lvBg = root.Child("img_LvBg");
    lvBg.Corner(TextAnchor::LowerCenter, {180, 36}).Image(kWhiteSprite, {0, 0, 0, 0.5f}).NoRaycast();
    kit::Bind(c->img_LvBg, lvBg);
    // Being a child of img_LvBg, the text disappears with it when ShowHideLvTxt hides the strip.
    UiNode lv = lvBg.Child("txt_EquipLv");
    lv.Stretch().Text("", 24).NoRaycast();
    kit::Bind(c->txt_EquipLv, lv);

    UiNode extra = root.Child("go_extraShow");
    extra.Stretch().Active(false);
    kit::Bind(c->go_extraShow, extra);
    UiNode noJob = root.Child("txt_noConformJob");
    noJob.Corner(TextAnchor::MiddleCenter, {170, 40}).Text("", 22).NoRaycast().Active(false);
    kit::Bind(c->txt_noConformJob, noJob);
    UiNode have = root.Child("txt_haveEquip");
    have.Corner(TextAnchor::MiddleCenter, {170, 40}, {0, -30}).Text("", 22).NoRaycast().Active(false);
    kit::Bind(c->txt_haveEquip, have);
    UiNode equipped = root.Child("goIsEquipImage");
    equipped.Corner(TextAnchor::UpperLeft, {44, 44}, {64, -6})
        .Image(kWhiteSprite, {0.3f, 0.8f, 0.3f, 1})
        .NoRaycast()
        .Active(false);
    kit::Bind(c->goIsEquipImage, equipped);
    UiNode newNode = root.Child("NewNode");
    newNode.Corner(TextAnchor::UpperLeft, {70, 30}, {4, -4}).Text("NEW", 22).NoRaycast().Active(false);
    kit::Bind(c->NewNode, newNode);

    // All badges built here get the same corner and offset and start hidden; RefreshRedPoint
    // decides which are visible.
    auto badge = [&](const char* name, engine::Color colour) {
        UiNode b = root.Child(name);
        b.Corner(TextAnchor::UpperRight, {36, 36}, {4, 4}).Image(kWhiteSprite, colour).NoRaycast().Active(false);
        return b;
    };
    kit::Bind(c->goNewRedPoint, badge("goNewRedPoint", {0.95f, 0.75f, 0.1f, 1}));
    kit::Bind(c->goRedPoint, badge("goRedPoint", {0.9f, 0.15f, 0.15f, 1}));
    // This badge's own image is fully transparent; the visible arrow is the child upImage.
    // EquipUpRedPoint must sit on this very object, where RefreshRedPoint looks it up.
    UiNode up = badge("goUpRedPoint", {0, 0, 0, 0});
    auto* upLook = up.Add<EquipUpRedPoint>();
    UiNode upImg = up.Child("upImage");
    upImg.Stretch().Image(CellSprite("up_1")).NoRaycast();
    kit::Bind(upLook->upImage, upImg);
    upLook->sprites = {CellSprite("up_0"), CellSprite("up_1")};
    kit::Bind(c->goUpRedPoint, up);

    UiNode flash = root.Child("btnImg");
    flash.Stretch().Image(kWhiteSprite, {1, 1, 1, 0}).NoRaycast();
    kit::Bind(c->btnImg, flash);
    UiNode mask = root.Child("lockMask");
    mask.Stretch().Image(kWhiteSprite, {0, 0, 0, EquipItem::kMaskAlpha}).Active(false);
    kit::Bind(c->lockMask, mask);
    // The icon is a child of the mask, so hiding the mask hides it too.
    UiNode state = mask.Child("stateImg");
    state.Corner(TextAnchor::MiddleCenter, {80, 80}).Image(c->lockSpr).NoRaycast();
    kit::Bind(c->stateImg, state);
    UiNode tip = root.Child("awakenMaterialTip");
    tip.Corner(TextAnchor::LowerRight, {40, 40}, {-4, 40})
        .Image(kWhiteSprite, {0.4f, 0.7f, 1, 1})
        .NoRaycast()
        .Active(false);
    kit::Bind(c->awakenMaterialTip, tip);

    UiNode extraBtn = root.Child("extraBtn");
    extraBtn.Stretch().Image(kWhiteSprite, {0, 0, 0, 0}).Button().Active(false);
    kit::Bind(c->extraBtn, extraBtn);
    // Placed on the button's own object, where ShowExtraBtn looks for it, and disabled until a
    // long press is asked for.
    auto* repeat = extraBtn.Add<RepeatButton>();
    repeat->invokeOnce = true; // one long press, one action
    repeat->setEnabled(false);
    // Serves as parent for the pooled effect. It must start inactive, or PlayEquipAni would take
    // the effect as already running and return.
    UiNode particle = root.Child("startParticle");
    particle.Corner(TextAnchor::MiddleCenter, {10, 10}).Active(false);
    kit::Bind(c->startParticle, particle);
    return c;
}

namespace {

std::shared_ptr<GameObject> BuildEquipItem() {
    UiNode root;
    auto tpl = UiNode::Template(EquipItem::kPoolName, &root);
    // The centred pivot makes the scaling in PlayEquipAni grow and shrink the card around its
    // middle.
    root.Corner(TextAnchor::MiddleCenter, {180, 180}).Pivot(0.5f, 0.5f);
    BuildEquipItemCell(root);
    return tpl;
}

std::shared_ptr<GameObject> BuildEquipEffect() {
    auto tpl = GameObject::CreateTemplate(EquipItem::kEffectPoolName);
    tpl->AddComponent<engine::ParticleSystem>();
    return tpl;
}

} // namespace

// Has to run before anything loads the cell or its effect by these template paths.
void RegisterEquipItemTemplates() {
    engine::Resources::RegisterTemplate(EquipItem::kTemplatePath, BuildEquipItem);
    engine::Resources::RegisterTemplate(EquipItem::kEffectTemplatePath, BuildEquipEffect);
}

KIT_WIDGET_TYPE_OPS(EquipItem)
