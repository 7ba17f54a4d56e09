#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveHashSet.h"
#include "framework/save/AutoSaveValue.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Text;
}
class EquipData;
class NoticeGiftPackInfo;
enum class ItemType : int32_t;

// Every badge rule of the game in one place. Each rule is a query over the owning feature's data,
// computed on demand. A rule whose data is missing (no manager, no row, no record, an empty
// slot) answers no badge; it never fails. The manager also keeps the few seen-states that must
// survive a restart and the three equipment lists the equipment queries hold in step.
// Main thread only.
class RedPointsManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "RedPointsManager";
    static constexpr const char* kEquipRefreshEvent = "EquipItemRedPointRefresh";
    static constexpr const char* kOfflineRefreshEvent = "OfflineEarningsRefresh";
    // Hero page badge codes.
    static constexpr int32_t kNewBadge = -1, kRedBadge = 0, kNoBadge = -2;

    // The first live manager.
    static inline engine::Single<RedPointsManager> instance;

    struct Sources {
        // An equipment handbook effect can be activated; filled by EquipManager::InstallCodexRedPoint
        // (the codex's owner) at the services' registration. Unset, no badge.
        std::function<bool()> equipHandbookActivatable;
    };
    static inline Sources sources;

    // The available server gift packs without the pop-up ones (the carousel shows those); none
    // until the first RefreshCloudPacks.
    std::optional<std::vector<std::shared_ptr<NoticeGiftPackInfo>>> nowCloudPacksClone;
    std::vector<std::shared_ptr<EquipData>> equipUpgradeRedPoints, equipAwakenRedPoints, equipItemNewRedPoints;
    Vrel::AutoSaveHashSet<int32_t> AlreadyAppearTimeGift{"AlreadyAppearTimeGift", {}};
    Vrel::AutoSaveDict<std::string, std::string> AlreadyAppearCloudPackGift{"AlreadyAppearCloudPackGift", {}};
    // The backpack's looked-at item types, held by the item store (one copy for both).
    static Vrel::AutoSaveHashSet<ItemType>& AlreadyLookItemType();
    Vrel::AutoSaveValue<bool> twoDayJobAward{"twoDayJobAward", false};
    Vrel::AutoSaveValue<bool> sevenDayJobAward{"sevenDayJobAward", false};
    Vrel::AutoSaveValue<bool> canTenBoxRedPonitShow{"canTenBoxRedPonitShow", true};
    Vrel::AutoSaveValue<bool> EveryTimeLoaingShowRiskLimit{"EveryTimeLoaingShowRiskLimit", false};
    Vrel::AutoSaveValue<int32_t> ShowOneKeyBoxRedPointCount{"ShowOneKeyBoxRedPointCount", 0};
    bool showChallengeModeRedPoint = true;
    bool showSpecialModeRedPoint = true;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- hero page and equipment ----
    int32_t RolePanelCutPageRedPoint();
    bool IsHaveNewRoleRedPoint();
    bool IsHaveArtifactRedPoint();
    bool IsHaveArtifactRedPoint(int32_t artifactType);
    bool IsHaveArtifactCanOperationRedPoint();
    int32_t IsHaveConsumeRedPoint();
    int32_t IsOnceUpgradeGreenPoint();
    bool IsHaveEquipAwakenRedPoint();
    bool IsHaveEquipLinkRedPoint() { return false; }
    bool IsHaveRoleUpLvRedPoint();
    bool IsHvaeEquipItemNewRedPoint() const { return !equipItemNewRedPoints.empty(); }
    bool IsEquipUpgrade(const std::shared_ptr<EquipData>& equipData, bool isSender);
    bool IsEquipAwaken(const std::shared_ptr<EquipData>& equipData);
    bool RedPointEquipItem(const std::shared_ptr<EquipData>& equipData, bool isSender);
    bool NewRedPointEquip(const std::shared_ptr<EquipData>& equipData, bool isSender);
    void RemoveEquipRemoveRedpoint(const std::shared_ptr<EquipData>& equipData);

    // ---- chest page ----
    bool BoxPanelCutPageRedPoint();
    bool BoxPanelShopBigType(int32_t shopBigType);
    bool BoxPanelShopBigTypePay(int32_t type);
    bool FreeBoxRedPoint();
    bool IsShowTenBoxRedPonit();
    void SetTenBoxShowStatus();
    bool IsShowOneKeyBoxRedPoint();
    void SetOneKeyBoxShowCount();
    bool AmassBoxAwrdRedPoint();
    bool PayLvGiftRedPoint();
    bool IsFreeIntensifyStone() { return false; }
    bool IsFreeCoin() { return false; }

    // ---- side buttons and gifts ----
    bool OfflineEarningsRedPoint();
    void TellOfflineEarningsBtnRedPoint();
    bool IsGetEveryDaySigningRedPoint();
    bool IsGetNewHandSigningRedPoint();
    bool IsGetFiftyBoxRedPoint();
    bool IsHaveTaskRedPoint();
    bool IsHaveEveryDayTaskComplete();
    bool IsHaveEveryDayTaskBoxReward();
    bool IsHaveAchievementComplete();
    bool HaveNewTimeLimitGift();
    bool HaveNewTimeLimitGift(int32_t giftType);
    bool NewPlayerGiftRedPoint();
    // Takes a fresh copy of the available server gift packs, pop-up packs and unreadable ones left out.
    void RefreshCloudPacks();
    bool IsShowRiskLimitedPackRedPoint();
    bool IsShowUnLockHeroPackRedPoint();
    bool MonthCardRedPoint();
    bool HaveRedeemShopRedPoint();
    // The pass cards are not built yet.
    bool IsHavePassCardRedPoint(int32_t passType) { return (void)passType, false; }

    // ---- building page and handbook ----
    bool BuildingPanelRedPoint();
    bool HaveChallengeCountModeRedPoint();
    bool HaveSpecialModeCountRedPoint();
    bool CardViewEquipHaveRedPoint();
    bool EquipQualityCanActiveRedPoint(int32_t equipQuality);

private:
    static bool Keep(std::vector<std::shared_ptr<EquipData>>& list, const std::shared_ptr<EquipData>& record,
                     bool present);
};

// The green count badge.
class GreenPointItem : public kit::View {
public:
    static constexpr const char* kTypeName = "GreenPointItem";
    kit::Widget<engine::Text> txt_num{this};
    int32_t num = 0;

    void Fields(engine::FieldVisitor& v) override;
    // Stores and writes a changed number; the badge shows only above 0.
    void RefreshGreenPointNum(int32_t num);
};
