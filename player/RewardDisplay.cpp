/*
 * Grants rewards and shows them, through flying icons, reward cells, the panels that list them,
 * and a chest path that spends boxes and pays out. Artifact shards pass through an expansion that
 * may change what the player gets, so a list is expanded once, before granting, and the display
 * works from the result. GetResourcePanel can grant and show in one step, while ShowRewardPanel
 * just shows. Cells and icons come from a shared object pool and go back to it, so code that fills
 * them cannot count on a fresh state. The templates must be registered before they are first
 * requested.
 */
#include "player/RewardDisplay.h"

#include <algorithm>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/BattleScene.h"
#include "battle/skills/ObjectPool.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ArtifactPanel.h"
#include "map/chapter/PlayerMapManager.h"
#include "player/Backpack.h"
#include "player/ItemManager.h"
#include "player/ItemTables.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"
#include "ui/mainscene/MainUINode.h"

using DataStruct::BoxUnit;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using engine::Vector3;

namespace {

using UiSprite::kWhite;
// Last of the shard ids 513 to 520, one for each artifact from 90001 to 90008. A click on an id
// from 521 to 599 opens the item detail, though IsArtifactShard still counts it as a shard.
constexpr int32_t kLastArtifactShardShown = 520;

bool IsArtifactShard(int32_t id) { return id >= ItemIds::kArtifactShardFirst && id <= ItemIds::kArtifactShardLast; }

void BindClick(GameObject* go, std::function<void()> fn) {
    if (auto* button = go ? go->GetComponent<engine::Button>() : nullptr) button->onClick.AddListener(std::move(fn));
}

// Every child of a container back to the pool, last first.
void RecycleChildren(GameObject* parent) {
    if (!parent) return;
    ObjectPool* pool = ObjectPool::GetInstance();
    // Going down from the last index keeps the indices still to come valid, even if a call takes
    // its child out of the container.
    engine::Transform* t = parent->transform();
    for (int i = t->childCount() - 1; i >= 0; --i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (pool)
            pool->RecycleObj(child);
        else
            engine::Object::Destroy(child);
    }
}

// Gets a pooled object and hangs it under parent. The result is null when the pool or the
// container is missing, which is logged, or when the pool returns nothing, so callers skip that
// entry and go on.
GameObject* PooledUnder(const char* name, GameObject* parent) {
    ObjectPool* pool = ObjectPool::GetInstance();
    if (!pool || !parent) {
        engine::Log::Error(std::string("reward display: no object pool or container for ") + name);
        return nullptr;
    }
    GameObject* go = pool->GetObj(name, {0, 0, 0}, engine::Quaternion::identity(), nullptr);
    if (go) EngineHelper::MyUISetParent(go, parent->transform());
    return go;
}

void SetIcon(const Ref<engine::Image>& image, ItemType type) {
    if (auto* img = image.get())
        if (auto row = ItemManager::GetOneItem(type)) img->setSprite(row->Icon());
}

} // namespace

// ---- RewardGrant ----

namespace RewardGrant {

std::vector<ItemResource> ExpandItems(const std::vector<ResourceItem>& items) {
    std::vector<ItemResource> out;
    for (const auto& item : items) {
        // GetArtifactFullItemNum decides what a stack of shards turns into, and one stack may give
        // several entries, so the output can be longer than the input. The expansion can itself
        // take shards from the player, so a list should go through it once.
        if (IsArtifactShard(ItemIds::Id(item.itemType))) {
            for (const auto& part : ArtifactManager::GetArtifactFullItemNum(item.itemType, item.num))
                out.push_back({part.itemType, part.num});
        } else {
            out.push_back({item.itemType, item.num});
        }
    }
    return out;
}

std::vector<BoxUnit> ExpandUnits(const std::vector<BoxUnit>& units) {
    std::vector<BoxUnit> out;
    for (const auto& unit : units) {
        // The type test comes first because an id means different things by kind: 515 is a shard
        // as an Item but an equipment id as EquipById. Other units pass through whole, with rank
        // and level kept.
        if (unit.type == BoxUnit::Item && IsArtifactShard(unit.id)) {
            for (const auto& part : ArtifactManager::GetArtifactFullItemNum(static_cast<ItemType>(unit.id), unit.num))
                out.emplace_back(BoxUnit::Item, ItemIds::Id(part.itemType), part.num);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

// Turns one unit into owned goods and tells whether that worked. GrantUnits relies on the answer
// to list what the player received. haveAni is handed on to AddUserItem and has no effect on
// equipment.
bool Grant(const BoxUnit& unit, bool haveAni) {
    Vrel::DataCoder::Group group; // several pieces of equipment land as one change
    switch (unit.type) {
    case BoxUnit::EquipById:
    case BoxUnit::EquipWithRank: {
        auto row = EquipManager::GetEquipInfo(unit.id);
        if (!row) {
            engine::Log::Error("reward: equipment id " + std::to_string(unit.id) + " has no row in " +
                               std::string(EquipManager::kTableEquipment) + "; nothing granted");
            return false;
        }
        // A batch saves the owned index once, after its last item.
        const int32_t count = std::max(1, unit.num);
        for (int32_t i = 0; i < count; ++i) {
            if (unit.type == BoxUnit::EquipWithRank)
                EquipManager::GetEquipByInfo(row, unit.equipRank, unit.lv);
            else
                EquipManager::GetEquipByInfo(row, false);
        }
        // The loop passed false for each plain piece, which leaves the owned index to this one
        // save. The ranked overload takes no such flag, and no save follows it here.
        if (unit.type == BoxUnit::EquipById) EquipManager::SaveOwnedIndex();
        return unit.num > 0;
    }
    case BoxUnit::Item:
        return UserDataManager::instance() &&
               UserDataManager::instance()->AddUserItem(static_cast<ItemType>(unit.id), unit.num, haveAni);
    case BoxUnit::Artifact:
        // Artifact units carry short numbers: 3 becomes item 90003. The amount is fixed at 1
        // whatever unit.num says, so several copies need several units, which is how GrantUnits
        // splits them.
        return UserDataManager::instance() && UserDataManager::instance()->AddUserItem(
                                                  static_cast<ItemType>(ItemIds::kArtifactBase + unit.id), 1, haveAni);
    default:
        engine::Log::Error("reward: unit kind " + std::to_string(unit.type) + " (id " + std::to_string(unit.id) +
                           ") names nothing that can be granted");
        return false;
    }
}

} // namespace RewardGrant

// ---- GetItem ----

void GetItem::Start() { transform()->setLocalScale({1, 1, 1}); }

// Counts all children, not the icons in use, so the widget lives equally long for every amount:
// with the ten icons of the template, 1.1 seconds plus ten times kStep.
float GetItem::LifeSeconds() const { return 0.4f + static_cast<float>(transform()->childCount()) * kStep + 0.7f; }

namespace {
// Items whose icons land on the hero button: materials, keys and chests, shards, fragments.
bool LandsOnHeroButton(int32_t id) {
    // Ids 9 to 14 are the timed packs, 201 to 224 the fragments, 301 to 310 the wish boxes. Near
    // neighbours fall outside, such as 311 SuperWishBottle and 402 LimitedChestKey, and TargetOf
    // sends them to the account button.
    return id == 2 || id == 3 || (id >= 9 && id <= 14) || (id >= 201 && id <= 224) || (id >= 301 && id <= 310) ||
           id == 401;
}

bool IsMedal(ItemType type) { return type == ItemType::Medal || ItemIds::Id(type) == 10000; }

// Writes the run's current total instead of adding a gain, so a call for each landing icon cannot
// count a medal twice.
void RefreshHudMedals() {
    BattleGamePanel* hud = BattleGamePanel::instance.get();
    BattleDataManager* run = BattleDataManager::instance.get();
    if (hud && run) hud->SetMedalNumTxt(run->BattleMedal.Value());
}
} // namespace

// Picks the end point by scene. In battle every kind flies to the medal counter. In the main scene
// coins (1) go to coinGo, diamonds (5) to diamondGo, hero materials to bottom button 1 and the
// rest to accountGo. Item 6 in the main scene, other scenes and missing widgets end at the world
// origin.
Vector3 GetItem::TargetOf(ItemType type) {
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    const std::string name = scene ? scene->name() : std::string();
    GameObject* to = nullptr;
    if (name == BattleScene::kSceneName) {
        if (BattleGamePanel* hud = BattleGamePanel::instance.get()) to = hud->MedalGo.get();
    } else if (name == MainUINode::kSceneName) {
        const int32_t id = ItemIds::Id(type);
        MainUIButtonNode* bar = MainUIButtonNode::instance.get();
        if (id == 6) {
            // medals are run money: the main scene has no counter for them
        } else if (LandsOnHeroButton(id)) {
            if (BottomBtn* hero = MainUIButtonNode::BottomButton(1)) to = hero->gameObject();
        } else if (bar) {
            to = (id == 1 ? bar->coinGo : id == 5 ? bar->diamondGo : bar->accountGo).get();
        }
    }
    return to ? to->transform()->position() : Vector3{0, 0, 0};
}

// Throws out up to num icons and later returns the widget to the pool. There is one icon per
// child, so with the template's ten children num 3 shows three and num 1000 shows all ten.
void GetItem::Init(ItemType type, int num) {
    const Vector3 target = TargetOf(type);
    auto row = ItemManager::GetOneItem(type);
    engine::Transform* self = transform();
    auto& random = engine::Random::Cosmetic();
    for (int i = 0; i < self->childCount(); ++i) {
        engine::Transform* child = self->GetChild(i);
        GameObject* copy = child->gameObject();
        // A pooled widget may still carry tweens from its last use; they go before the child is
        // hidden or used again.
        engine::Tweens::Kill(child);
        if (i >= num) {
            copy->SetActive(false);
            continue;
        }
        copy->SetActive(true);
        if (auto* img = copy->GetComponent<engine::Image>(); img && row) img->setSprite(row->Icon());
        // Each icon starts at a random spot within 100 units of the widget's position on both
        // axes, at scale 0, so that it pops into view.
        const Vector3 from = self->position();
        child->setPosition({from.x + static_cast<float>(random.Range(-100, 100)),
                            from.y + static_cast<float>(random.Range(-100, 100)), from.z});
        child->setLocalScale({0, 0, 0});
        const float wait = static_cast<float>(i) * kStep;
        Ref<GameObject> icon(copy);
        // On the sequence's own time line the icon grows to 0.8 in 0.12 seconds, holds for wait,
        // then moves for wait + 0.8. The inserted shrink to 0.45 starts with the move and lasts as
        // long. Icon 0 has no wait and travels from 0.12 to 0.92; a later icon leaves later and
        // also flies longer.
        auto seq = engine::Tweens::NewSequence();
        seq->Append(engine::Tweens::Scale(child, 0.8f, 0.12f));
        seq->AppendInterval(wait);
        seq->Append(engine::Tweens::Move(child, target, wait + 0.8f));
        seq->Insert(wait + 0.12f, engine::Tweens::Scale(child, 0.45f, wait + 0.8f));
        seq->SetEase(engine::Ease::InCubic).SetUpdate(true).SetTarget(child);
        // The icon is held by a Ref because it can be gone when the tween ends. The medal counter
        // is refreshed before that check, so it is brought up to date even then.
        seq->OnComplete([icon, type] {
            if (IsMedal(type)) RefreshHudMedals();
            if (GameObject* g = icon.get()) g->SetActive(false);
        });
    }
    Ref<GameObject> widget(gameObject());
    // Stops a return still pending from an earlier use, which would otherwise recycle the widget
    // in the middle of this flight. It can be found here because the return sequence below takes
    // the widget object as its target.
    engine::Tweens::Kill(gameObject());
    auto back = engine::Tweens::NewSequence();
    back->AppendInterval(LifeSeconds());
    back->SetUpdate(true).SetTarget(gameObject());
    back->OnComplete([widget] {
        GameObject* g = widget.get();
        if (!g) return;
        if (ObjectPool* pool = ObjectPool::GetInstance())
            pool->RecycleObj(g);
        else
            engine::Object::Destroy(g);
    });
}

// ---- ShowAwardItem ----

void ShowAwardItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("sprites", sprites);
    v("equipBgSprites", equipBgSprites);
    v("useScene", useScene);
    v("isShowStar", isShowStar);
    v("isShowCount", isShowCount);
}

void ShowAwardItem::Awake() {
    Ref<ShowAwardItem> self(this);
    BindClick(gameObject(), [self] {
        if (auto* c = self.get()) c->OnClick_Click();
    });
}

// The unit and the scene index must be stored before SetShow, which reads both. For an Item the
// scene picks the background: 0 gives the first entry of sprites.
void ShowAwardItem::ShowInit(const BoxUnit& unit, int32_t scene) {
    boxUnit = unit;
    useScene = scene;
    SetShow();
}

// Redraws the cell from boxUnit. The equipment, item and artifact cases each set the count and the
// time tag on or off, because a reused cell still has what its last unit left.
void ShowAwardItem::SetShow() {
    kit::Show(starNote, isShowStar);
    auto* img = icon.get();
    auto* countText = count.get();
    auto showCount = [&](bool on) {
        if (countText) countText->gameObject()->SetActive(on);
    };
    auto equipIcon = [&] {
        auto row = Vrel::StaticGroup<EquipInfo>::GetStaticInfoById(boxUnit.id);
        if (img && row) img->setSprite("UI/Equip/" + row->icon);
        return row;
    };
    switch (boxUnit.type) {
    case BoxUnit::EquipById: {
        auto row = equipIcon();
        const int quality = row ? row->quality : 0;
        // Quality 1 to 3 is the index itself, so sprites[0] is not used for equipment, and any
        // other quality keeps the background as it is. The artifact case differs: there quality 1
        // to 4 is shifted down by one.
        if (quality >= 1 && quality <= 3) kit::SetSpriteAt(bg, sprites, quality);
        showCount(false);
        kit::Show(timeNode, false);
        break;
    }
    case BoxUnit::Item: {
        kit::SetSpriteAt(bg, sprites, useScene);
        SetIcon(icon, static_cast<ItemType>(boxUnit.id));
        showCount(true);
        // Ids 9 to 11 are the coin packs and 12 to 14 the intensify stone packs for 2, 8 and 24
        // hours, so an id and the one three higher share a label. Other ids leave time null, which
        // hides the tag.
        const char* time = nullptr;
        if (boxUnit.id == 9 || boxUnit.id == 12) time = "消耗品信息_提示_时间2";
        if (boxUnit.id == 10 || boxUnit.id == 13) time = "消耗品信息_提示_时间8";
        if (boxUnit.id == 11 || boxUnit.id == 14) time = "消耗品信息_提示_时间24";
        kit::Show(timeNode, time != nullptr);
        if (time && timeTips) Vrel::ExTools::AutoToText(timeTips.get(), time);
        break;
    }
    case BoxUnit::EquipWithRank:
        equipIcon();
        kit::SetSpriteAt(bg, equipBgSprites, boxUnit.equipRank);
        showCount(false);
        kit::Show(timeNode, false);
        break;
    case BoxUnit::Artifact: {
        SetIcon(icon, static_cast<ItemType>(ItemIds::kArtifactBase + boxUnit.id));
        auto row = ArtifactManager::GetArtifactInfo(boxUnit.id);
        if (row && row->quality >= 1 && row->quality <= 4) kit::SetSpriteAt(bg, sprites, row->quality - 1);
        showCount(false);
        kit::Show(timeNode, false);
        break;
    }
    default:
        if (img) img->setSprite(std::shared_ptr<const engine::Sprite>());
        break;
    }
    if (countText) countText->setText("x" + EngineHelper::LongNumberShow(boxUnit.num));
    // Comes last so that a false isShowCount hides the number whatever the kind. A true one does
    // not force it on for equipment or artifacts.
    if (!isShowCount) showCount(false);
}

void ShowAwardItem::OnClick_Click() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    // Takes the artifact's short number. Shard 515 less the base 512 gives 3, the same 3 that an
    // Artifact unit carries, so both ways lead to one panel.
    auto openArtifact = [&](int32_t type) {
        auto data = ArtifactManager::GetArtifactData(type);
        if (!data) {
            engine::Log::Warning("reward cell: artifact " + std::to_string(type) + " has no row; no info panel");
            return;
        }
        ArtifactInfoPanel::Open(std::move(data));
    };
    switch (boxUnit.type) {
    case BoxUnit::EquipById:
    case BoxUnit::EquipWithRank: {
        // A preview of the row, never an owned item: looking changes nothing.
        auto item = EquipManager::GetEquipData(EquipManager::GetEquipInfo(boxUnit.id));
        if (!item) {
            engine::Log::Warning("reward cell: equipment " + std::to_string(boxUnit.id) + " has no row; no info panel");
            return;
        }
        // A rank the quality cannot reach shows its highest.
        if (boxUnit.type == BoxUnit::EquipWithRank)
            EquipManager::GetUpEquipData(item, std::max(boxUnit.equipRank, 0), item->Lv());
        if (auto* panel = ui->OpenUIForms<EquipInfoPanel>(UIPanelType::EquipInfoPanel))
            panel->Init(std::move(item), EquipInfoPanelType::Show);
        break;
    }
    case BoxUnit::Item:
        // The shards of the eight artifacts open the artifact; any other item its detail.
        if (boxUnit.id >= ItemIds::kArtifactShardFirst && boxUnit.id <= kLastArtifactShardShown) {
            openArtifact(boxUnit.id - ItemIds::kArtifactShardBase);
        } else if (auto* panel = ui->OpenUIForms<BackItemShowPanel>(UIPanelType::BackItemShowPanel)) {
            panel->Init(static_cast<ItemType>(boxUnit.id), true, boxUnit.num, std::nullopt);
        }
        break;
    case BoxUnit::Artifact: openArtifact(boxUnit.id); break;
    default: engine::Log::Warning("reward cell: a unit of kind " + std::to_string(boxUnit.type) + " has no view");
    }
}

void ShowAwardItem::ShowGetMask(bool on) { kit::Show(mask, on); }
void ShowAwardItem::ShowLock(bool on) { kit::Show(goLock, on); }

// ---- AwardItem ----

void AwardItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("itemType", itemType);
}

// Coin, intensify stone and breakthrough stone each have a matching prop, and the arrow shows
// while the player has it; other kinds get none.
bool AwardItem::HasArrow(ItemType type) {
    switch (ItemIds::Id(type)) {
    case 1: return CardManager::GetPlayerIsHaveProp(PropType::ExtraLargeCoin);
    case 2: return CardManager::GetPlayerIsHaveProp(PropType::ExtraLargeUpgradeStone);
    case 3: return CardManager::GetPlayerIsHaveProp(PropType::ExtraLargeBreakStone);
    default: return false;
    }
}

void AwardItem::Init(ItemType type) {
    itemType = type;
    SetIcon(icon, type);
    if (auto* t = count.get()) t->setText("1");
    kit::Show(arrows, HasArrow(type));
}

// ---- GetResourcePanel ----

void GetResourcePanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void GetResourcePanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("isEnd", isEnd);
}

void GetResourcePanel::Awake() {
    BaseUIForm::Awake();
    Ref<GetResourcePanel> self(this);
    BindClick(okBtn.get(), [self] {
        if (auto* p = self.get()) p->OnOkClick();
    });
}

void GetResourcePanel::Display() {
    BaseUIForm::Display();
    Vrel::MusicManager::PlaySoundMustPlay("Sound/reward_bg");
}

// Grants the list and shows it. Shards are expanded first, and the other Init overload then adds
// the result to the player and draws the cells.
void GetResourcePanel::Init(const std::vector<ResourceItem>& itemRewards, bool end) {
    isEnd = end;
    {
        // The expansion may take shards past their artifact's need; their coins land with it.
        Vrel::DataCoder::Group together;
        Init(RewardGrant::ExpandItems(itemRewards));
    }
    const bool challengeEnd = GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma && isEnd;
    // Must follow the Init above: ShowGranted sets the button to the confirm text each time, and
    // this replaces it with the return text at the end of a challenge run.
    if (challengeEnd && txt_OKBtn) Vrel::ExTools::AutoToText(txt_OKBtn.get(), "结算_按钮_返回");
}

void GetResourcePanel::ClearCells() { RecycleChildren(itemParents.get()); }

// Expects a list that is already expanded, since it adds each entry as given. Without a user data
// manager nothing is added, but the cells are still drawn.
void GetResourcePanel::Init(const std::vector<ItemResource>& items) {
    UserDataManager* user = UserDataManager::instance();
    if (user) {
        Vrel::DataCoder::Group group; // the whole reward list lands as one change
        for (const auto& item : items) user->AddUserItem(item.itemType, item.num, false);
    }
    ShowGranted(items);
}

// Shows without granting, for goods the player already has. The list is copied into itemResources
// because OnOkClick needs it later for the flying icons and sounds.
void GetResourcePanel::ShowGranted(const std::vector<ItemResource>& items) {
    if (txt_OKBtn) Vrel::ExTools::AutoToText(txt_OKBtn.get(), "通用文本_按钮_确定");
    itemResources = items;
    ClearCells();
    for (size_t k = 0; k < items.size(); ++k) {
        GameObject* go = PooledUnder(ConsumeItem::kPoolName, itemParents.get());
        if (!go) continue;
        auto* cell = go->GetComponent<ConsumeItem>();
        if (cell) {
            cell->Init(items[k].itemType, items[k].num, true, false);
            cell->SetCanClick(false);
        }
        engine::Transform* t = go->transform();
        t->setLocalScale({1.3f, 1.3f, 1.3f});
        auto* group = go->GetComponent<engine::CanvasGroup>();
        // All cells are made at once but appear one by one: cell k stays transparent for k *
        // kCellStep, then OnStart makes it visible and it shrinks from 1.3 to 1 in 0.3 seconds.
        // Without the zero alpha the waiting cells would already be seen at their enlarged size.
        if (group) group->setAlpha(0);
        Ref<engine::CanvasGroup> fade(group);
        engine::Tweens::Scale(t, 1.0f, 0.3f)
            ->SetDelay(kCellStep * static_cast<float>(k))
            .SetUpdate(true)
            .SetTarget(t)
            .OnStart([fade] {
                if (auto* g = fade.get()) g->setAlpha(1);
            });
    }
}

void GetResourcePanel::OnOkClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    UIManager* ui = UIManager::Instance();
    for (const auto& item : itemResources) {
        if (ui) ui->ShowGetItem(item.itemType, item.num);
        UserDataManager::PlaySoundWithItemType(item.itemType);
    }
    const auto mode = GameManager::gameSchemaType;
    // Worked out before Close, so that nothing after Close has to read a member of this panel. In
    // the two modes named here a final reward leads back to the main scene; in other modes the
    // button just closes the panel.
    const bool runEnds =
        isEnd && (mode == GameSchemaType::EndlessDeepSchema || mode == GameSchemaType::ChallengeModeSchma);
    // Closed first: leaving may load the hub at once and take this panel down with the scene.
    Close();
    // The run is over: its map dropped, then back to the hub behind the curtain with the save uploaded.
    if (runEnds) {
        PlayerMapManager::PlayerDadaRemoveMap();
        GameOverPanel::LeaveToMainScene();
    }
}

// ---- ShowRewardPanel ----

void ShowRewardPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void ShowRewardPanel::Awake() {
    BaseUIForm::Awake();
    Ref<ShowRewardPanel> self(this);
    BindClick(confirmBtn.get(), [self] {
        if (auto* p = self.get()) p->OnConfirmClick();
    });
}

void ShowRewardPanel::Empty() {
    // Recycled cells wait in the pool under the content (the pool leaves them where they are) and
    // are taken again by the next list: only the copies this panel made are destroyed.
    if (!isPoolsObject)
        for (const auto& ref : objectList)
            if (GameObject* copy = ref.get()) engine::Object::Destroy(copy);
    objectList.clear();
}

void ShowRewardPanel::Init(std::function<void()> callback, const std::vector<BoxUnit>& infoList) {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/reward_bg");
    closeCallback = std::move(callback);
    // Here isPoolsObject still describes the previous list. If that list was pooled, its cells go
    // back to the pool; if it held copies, Empty destroys them. The flag may change only after
    // both steps, or copies would be handed to the pool and pooled cells destroyed.
    if (isPoolsObject) RecycleChildren(content.get());
    Empty();
    // Shown as given: the list was granted (and expanded) by whoever granted it, and a list that
    // only shows takes nothing from the player.
    for (const auto& unit : infoList) {
        GameObject* go = PooledUnder(ShowAwardItem::kPoolName, content.get());
        if (!go) continue;
        go->transform()->setLocalScale({1, 1, 1});
        if (auto* cell = go->GetComponent<ShowAwardItem>()) cell->ShowInit(unit, 0);
        objectList.emplace_back(go);
    }
    isPoolsObject = true;
    SetScroll();
}

// Shows copies of finished objects instead of pooled cells. The originals stay with the caller,
// who can recycle them once this returns, as ChestGrant::ShowGranted does. Null entries are left
// out.
void ShowRewardPanel::Init(std::function<void()> callback, const std::vector<GameObject*>& objects) {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/reward_bg");
    closeCallback = std::move(callback);
    if (isPoolsObject) RecycleChildren(content.get());
    Empty();
    for (GameObject* obj : objects) {
        GameObject* copy = obj && content ? engine::Instantiate(obj, content->transform(), false) : nullptr;
        if (copy) objectList.emplace_back(copy);
    }
    isPoolsObject = false;
    SetScroll();
}

void ShowRewardPanel::SetScroll() {
    if (auto* scroll = scrollRect.get() ? scrollRect->GetComponent<engine::ScrollRect>() : nullptr) {
        // Depends on the new objectList, so SetScroll runs at the end of both Init overloads.
        // Dragging is allowed with more than kScrollAbove entries, and position 1 puts the view at
        // the top.
        scroll->vertical = VerticalScroll();
        scroll->setVerticalNormalizedPosition(1);
    }
}

bool ShowRewardPanel::VerticalScroll() const { return objectList.size() > static_cast<size_t>(kScrollAbove); }

void ShowRewardPanel::OnConfirmClick() {
    Close();
    if (closeCallback) closeCallback();
    UIManager* ui = UIManager::Instance();
    for (const auto& ref : objectList) {
        GameObject* go = ref.get();
        auto* cell = go ? go->GetComponent<ShowAwardItem>() : nullptr;
        if (!cell) {
            engine::Log::Error("ShowRewardPanel错误--ShowAwardItem.boxUnit");
            continue;
        }
        const int32_t kind = cell->boxUnit.type;
        if (kind == BoxUnit::EquipById || kind == BoxUnit::EquipWithRank) {
            if (ui) ui->ShowGetEquip(go, isPoolsObject, isPoolsObject ? ShowAwardItem::kPoolName : "");
        } else if (kind == BoxUnit::Item) {
            // Asks for ten icons whatever the amount, as many as the GetItem template holds; the
            // real number stood in the cell.
            if (ui) ui->ShowGetItem(static_cast<ItemType>(cell->boxUnit.id), 10);
            UserDataManager::PlaySoundWithItemType(static_cast<ItemType>(cell->boxUnit.id));
        } else {
            engine::Log::Error("ShowRewardPanel错误--ShowAwardItem.boxUnit");
        }
    }
}

void ShowRewardPanel::OnDisable() {
    // Copies are left alone when the panel is hidden; they stay in objectList until Empty destroys
    // them at the next Init.
    if (!isPoolsObject) return;
    RecycleChildren(content.get());
    objectList.clear();
    // Cleared so that the next Init does not recycle the same children a second time.
    isPoolsObject = false;
}

// ---- ShowItemPanel ----

void ShowItemPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void ShowItemPanel::Awake() {
    BaseUIForm::Awake();
    Ref<ShowItemPanel> self(this);
    BindClick(closeBtn.get(), [self] {
        if (auto* p = self.get()) p->Close();
    });
}

void ShowItemPanel::Init(GameObject* obj, IShowItem* script) {
    GameObject* box = Content.get();
    // Returns before anything is changed, so a missing source or container leaves the former
    // content in place.
    if (!box || !obj) return;
    engine::Transform* t = box->transform();
    for (int i = t->childCount() - 1; i >= 0; --i) engine::Object::Destroy(t->GetChild(i)->gameObject());
    Manager = script;
    GameObject* copy = engine::Instantiate(obj);
    if (!copy) return;
    EngineHelper::MyUISetParent(copy, t);
    // The size is taken over after the copy has its new parent, so the copy ends up with the
    // source's sizeDelta. If either transform is not a RectTransform, the step is skipped.
    auto* from = dynamic_cast<engine::RectTransform*>(obj->transform());
    if (auto* to = dynamic_cast<engine::RectTransform*>(copy->transform()); to && from)
        to->setSizeDelta(from->sizeDelta());
    // Tells the copy's own components that they are on show; components on its children are not
    // asked.
    for (const auto& component : copy->components())
        if (auto* shown = dynamic_cast<IShowItem*>(component.get())) shown->ShowCallBack();
    // The source may be switched off for input, and the copy would inherit that. It is made
    // interactable throughout, inactive children included.
    if (auto* group = copy->GetComponent<engine::CanvasGroup>()) group->setInteractable(true);
    for (auto* selectable : copy->GetComponentsInChildren<engine::Selectable>(true)) selectable->setInteractable(true);
    const Vector3 scale = copy->transform()->localScale();
    copy->transform()->setLocalScale({scale.x * kEnlarge, scale.y * kEnlarge, scale.z * kEnlarge});
    if (auto* info = Info.get()) info->setText(Manager ? Manager->GetDesc() : std::string());
}

void ShowItemPanel::Close() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    Manager = nullptr;
    BaseUIForm::Close();
}

// ---- templates ----

namespace {

constexpr const char* kGetItemPath = "UI/Pool/GetItem";
constexpr const char* kShowAwardItemPath = "UI/Pool/ShowAwardItem";
constexpr const char* kAwardItemPath = "UI/Pool/AwardItem";
constexpr int kGetItemIcons = 10;

std::shared_ptr<GameObject> BuildGetItem() {
    UiNode root;
    auto tpl = UiNode::Template(GetItem::kPoolName, &root);
    root.Corner(TextAnchor::MiddleCenter, {10, 10});
    root.Add<GetItem>();
    // The root may hold nothing but icons, because GetItem treats each child as one and counts
    // them for its life time.
    for (int i = 0; i < kGetItemIcons; ++i)
        root.Child("icon" + std::to_string(i)).Corner(TextAnchor::MiddleCenter, {80, 80}).Image().NoRaycast();
    return tpl;
}

std::shared_ptr<GameObject> BuildShowAwardItem() {
    UiNode root;
    auto tpl = UiNode::Template(ShowAwardItem::kPoolName, &root);
    root.Corner(TextAnchor::MiddleCenter, {150, 150}).Image(kWhite).Button();
    auto* cell = root.Add<ShowAwardItem>();
    // The root is background and click target at once; Awake looks for the Button on this same
    // object.
    kit::Bind(cell->bg, root);
    // Four entries allow indices 0 to 3, which SetShow derives from the scene, the equipment
    // quality or the artifact quality less one. equipBgSprites has six, for ranks 0 to 5.
    cell->sprites = {"UI/Common/item_bg_0", "UI/Common/item_bg_1", "UI/Common/item_bg_2", "UI/Common/item_bg_3"};
    cell->equipBgSprites = {"UI/Common/equip_bg_0", "UI/Common/equip_bg_1", "UI/Common/equip_bg_2",
                            "UI/Common/equip_bg_3", "UI/Common/equip_bg_4", "UI/Common/equip_bg_5"};
    cell->icon =
        Ref<engine::Image>(root.Child("icon").Stretch(15, 15, 15, 15).Image().NoRaycast().Get<engine::Image>());
    kit::Bind(cell->count, root.Child("count").Bottom(40, 4).Text("", 26, TextAnchor::LowerRight).NoRaycast());
    UiNode time = root.Child("timeNode");
    time.Top(36, 4).Image(kWhite, {0, 0, 0, 0.5f}).NoRaycast();
    kit::Bind(cell->timeNode, time);
    kit::Bind(cell->timeTips, time.Child("timeTips").Stretch().Text("", 22).NoRaycast());
    cell->starNote =
        Ref<GameObject>(root.Child("starNote").Corner(TextAnchor::UpperLeft, {40, 40}).Image().Active(false));
    cell->mask = Ref<GameObject>(root.Child("mask").Stretch().Image(kWhite, {0, 0, 0, 0.6f}).Active(false));
    cell->goLock =
        Ref<GameObject>(root.Child("goLock").Corner(TextAnchor::MiddleCenter, {60, 60}).Image().Active(false));
    return tpl;
}

std::shared_ptr<GameObject> BuildAwardItem() {
    UiNode root;
    auto tpl = UiNode::Template(AwardItem::kPoolName, &root);
    root.Corner(TextAnchor::MiddleCenter, {100, 100}).Image(kWhite, {0, 0, 0, 0.4f}).NoRaycast();
    auto* cell = root.Add<AwardItem>();
    cell->icon =
        Ref<engine::Image>(root.Child("icon").Stretch(10, 10, 10, 10).Image().NoRaycast().Get<engine::Image>());
    kit::Bind(cell->count, root.Child("count").Bottom(32, 2).Text("", 24, TextAnchor::LowerRight).NoRaycast());
    cell->arrows = Ref<GameObject>(root.Child("arrows")
                                       .Corner(TextAnchor::UpperRight, {30, 40})
                                       .Image(kWhite, {0.2f, 0.85f, 0.3f, 1})
                                       .NoRaycast()
                                       .Active(false));
    return tpl;
}

// Shared by two panels. The caller adds the label, because GetResourcePanel changes its text at
// run time and ShowRewardPanel does not.
UiNode OkButton(UiNode& body, const char* name) {
    UiNode b = body.Child(name);
    b.Corner(TextAnchor::LowerCenter, {300, 100}, {0, 40}).Image(kWhite, {0.85f, 0.55f, 0.12f, 1}).Button();
    return b;
}

std::shared_ptr<GameObject> BuildGetResourcePanel() {
    UiNode root, body;
    GetResourcePanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::GetResourcePanel, root, body, p, 900, 1000);
    UiNode items = body.Child("itemParents");
    items.Stretch(40, 40, 120, 180).Grid({150, 150}, {20, 20}, 5);
    kit::Bind(p->itemParents, items);
    UiNode ok = OkButton(body, "okBtn");
    kit::Bind(p->okBtn, ok);
    kit::Bind(p->txt_OKBtn, ok.Child("label").Stretch().Text("", 32).NoRaycast());
    root.go()->SetActive(false);
    return tpl;
}

std::shared_ptr<GameObject> BuildShowRewardPanel() {
    UiNode root, body;
    ShowRewardPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ShowRewardPanel, root, body, p, 900, 1000);
    UiNode view = body.Child("scrollRect");
    view.Stretch(40, 40, 120, 180);
    // The cells belong under the node that Scroll returns, while SetScroll looks for the
    // ScrollRect on view, so the two are bound to separate widgets.
    UiNode list = view.Scroll(true, false);
    list.Grid({150, 150}, {20, 20}, 5).Fit(false, true);
    kit::Bind(p->scrollRect, view);
    kit::Bind(p->content, list);
    UiNode ok = OkButton(body, "confirmBtn");
    ok.Child("I18n_通用文本_按钮_确定").Stretch().Text("", 32).NoRaycast();
    kit::Bind(p->confirmBtn, ok);
    root.go()->SetActive(false);
    return tpl;
}

std::shared_ptr<GameObject> BuildShowItemPanel() {
    UiNode root, body;
    ShowItemPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ShowItemPanel, root, body, p, 900, 1000);
    kit::Bind(p->Content, body.Child("Content").Corner(TextAnchor::UpperCenter, {400, 400}, {0, -60}));
    kit::Bind(p->Info, body.Child("Info").Stretch(40, 40, 500, 60).Text("", 28, TextAnchor::UpperLeft));
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterRewardDisplayTemplates() {
    engine::Resources::RegisterTemplate(kGetItemPath, BuildGetItem);
    engine::Resources::RegisterTemplate(kShowAwardItemPath, BuildShowAwardItem);
    engine::Resources::RegisterTemplate(kAwardItemPath, BuildAwardItem);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::GetResourcePanel), BuildGetResourcePanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ShowRewardPanel), BuildShowRewardPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ShowItemPanel), BuildShowItemPanel);
}

KIT_WIDGET_TYPE_OPS(ShowAwardItem)

// ---- ChestGrant ----

namespace ChestGrant {

// Grants a chest's content and returns what was received: artifacts split, shards expanded,
// refused units left out. The result is meant to be shown as it is, without another expansion.
std::vector<BoxUnit> GrantUnits(const std::vector<BoxUnit>& units) {
    std::vector<BoxUnit> whole;
    for (const BoxUnit& unit : units) {
        // An Item 90003 with num 2 becomes two Artifact units with id 3 and num 1, and Grant later
        // adds the 90000 back. A num of 0 or less produces no unit.
        if (unit.type == BoxUnit::Item && unit.id >= ItemIds::kArtifactFirst && unit.id <= ItemIds::kArtifactLast) {
            // One artifact per count: copies past the first turn into the replacement.
            for (int32_t i = 0; i < unit.num; ++i)
                whole.emplace_back(BoxUnit::Artifact, unit.id - ItemIds::kArtifactBase, 1);
        } else {
            whole.push_back(unit);
        }
    }
    std::vector<BoxUnit> granted;
    for (const BoxUnit& unit : RewardGrant::ExpandUnits(whole)) {
        // Has to be filtered before Grant, whose equipment loop runs at least once whatever num
        // is.
        if (unit.num <= 0) continue;
        if (RewardGrant::Grant(unit, false)) granted.push_back(unit);
    }
    return granted;
}

// Pays with the boxes, then grants their content. Nullopt means the payment did not go through; an
// empty vector means the boxes were spent but no unit was granted.
std::optional<std::vector<BoxUnit>> SpendAndGrant(ItemType box, int64_t spend, const std::vector<BoxUnit>& units) {
    auto* user = UserDataManager::instance();
    // The INT32_MAX bound keeps the cast and the change of sign below exact, and the count is
    // checked before anything is changed.
    if (!user || spend <= 0 || spend > INT32_MAX || UserDataManager::GetItemCount(box) < spend) return std::nullopt;
    Vrel::DataCoder::Group together; // the boxes and what they give land as one change
    if (!user->AddUserItem(box, -static_cast<int32_t>(spend), false)) return std::nullopt;
    return GrantUnits(units);
}

// Its own expansion would cap the shards a second time: the cells show the units as granted.
void ShowGranted(const std::vector<BoxUnit>& granted, std::function<void()> onClose) {
    UIManager* ui = UIManager::GetInstance();
    ObjectPool* pool = ObjectPool::GetInstance();
    auto* panel = ui && pool ? ui->OpenUIForms<ShowRewardPanel>(UIPanelType::ShowRewardPanel) : nullptr;
    if (!panel) {
        // The callback runs at once when no panel can be shown, so a caller that waits for it
        // still goes on.
        if (onClose) onClose();
        return;
    }
    std::vector<GameObject*> cells;
    for (const BoxUnit& unit : granted)
        if (GameObject* go = pool->GetObj(ShowAwardItem::kPoolName)) {
            if (auto* cell = go->GetComponent<ShowAwardItem>()) cell->ShowInit(unit, 0);
            cells.push_back(go);
        }
    // Init copies the cells, and this has to happen before they go back to the pool, where another
    // user may take and refill them. The panel keeps its own copies, so recycling the originals
    // does not disturb the display.
    panel->Init(std::move(onClose), cells);
    for (GameObject* go : cells) pool->RecycleObj(go);
}

} // namespace ChestGrant
