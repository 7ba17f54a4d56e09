/*
 * Connects the game's services, panels and screens to the framework and to each other, so that
 * they need not call one another directly. RegisterGameServices installs the panel hooks first,
 * then hands the framework one callback per service slot: one group for start-up and one for
 * reloading after a save was replaced. The services' own Init and reload functions are not run
 * here but inside those callbacks. Hooks left unset would cut the link between the screens
 * concerned.
 */
#include "services/GameServicesRegistration.h"

#include "engine/core/Log.h"
#include "equipment/CardViewEquipPanel.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipLinkPanels.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipOperationPanel.h"
#include "equipment/EquipOperationReset.h"
#include "equipment/QuickResolvePanel.h"
#include "framework/VrelUtils.h"
#include "heroes/ArtifactPanel.h"
#include "heroes/JobPage.h"
#include "heroes/RolePanel.h"
#include "heroes/RolePanelChange.h"
#include "meta/daily/GuideManager.h"
#include "run/ProfessionTryUsePanel.h"
#include "services/CameraABTest.h"
#include "services/cloud/CloudPackManager.h"
#include "services/cloud/NoticeManager.h"
#include "services/cloud/VrelGameService.h"
#include "services/login/ChannelLoginManager.h"
#include "services/login/DromletLogin.h"
#include "services/login/FacebookLogin.h"
#include "services/login/GameLoginManager.h"
#include "services/login/GiftCodeManager.h"
#include "services/cloud/NoticeManager.h"
#include "services/cloud/VrelGameService.h"
#include "services/sdk/HotFix.h"
#include "shop/ads/AdsManager.h"
#include "shop/ads/AdsPlatformTool.h"
#include "shop/gifts/LimitedUnlockPack.h"
#include "shop/purchase/DynamicPurchaseManager.h"
#include "shop/purchase/IOSPurchaseUtils.h"
#include "shop/purchase/PurchaseManager.h"
#include "ui/ToolboxSeams.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/startup/VrelUtilsInitCallbacker.h"

namespace {

// The hero screens reach the trial offer, the tutorial's gates and each other through these.
void InstallHeroScreens() {
    // One captureless function serves both callers, the hero page and the limited pack, so their
    // trial offers open the same way.
    auto openTryOut = [](int32_t profession, int kind, int giftIdx) {
        ProfessionTryUsePanel::Open(profession, kind, giftIdx);
    };
    JobPage::calls.openTryOut = openTryOut;
    LimitedUnlockPack::calls.openTryOut = openTryOut;
    // The tutorial is asked at each call instead of storing its answer now, so a gate that opens
    // later is seen without installing the hook again.
    RolePanel::calls.isOpenArtifact = [] { return GuideManager::IsOpenArtifact(); };
    RolePanel::calls.isOpenRoleUp = [] { return GuideManager::IsOpenRoleUp(); };
    // An upgrade or break-through shows its spend on the main scene's top bar at once.
    EquipInfoPanel::calls.refreshTopBar = [] {
        // The bar is looked up at call time, since its node may not be there; without it there is
        // nothing to refresh and the spend itself is not affected.
        if (MainUIButtonNode* bar = MainUIButtonNode::instance.get()) bar->RefreshPanel();
    };
    EquipInfoPanel::calls.openProfessionSelect = [] {
        // The hero screen may be absent as well. That case is logged, because the player's click
        // then leads nowhere, unlike a skipped refresh of the bar.
        if (RolePanelChange* change = RolePanelChange::Instance.get())
            change->OnClick_Select(0);
        else
            engine::Log::Warning("EquipInfoPanel: no hero screen to show the professions on");
    };
}

} // namespace

void RegisterGameServices() {
    using Vrel::VrelServiceSlot;
    using Vrel::VrelUtils;

    VrelUtilsInitCallbacker::Register();
    InstallToolboxSeams();
    EquipManager::InstallCodexRedPoint();
    InstallEquipInfoPanel();
    InstallCardViewEquipPanel();
    InstallEquipOperationPanel();
    InstallEquipOperationResolve();
    InstallEquipOperationReset();
    InstallEquipLinkPanels();
    InstallArtifactPanel();
    InstallHeroScreens();
    // This only queues the camera test's Init for after the framework's start. The test adds its
    // own reload handler there, which is why it has no slot in the lists below.
    CameraABTest::AutoInit();
    // A table hot fix that replaced the products reloads them and sets the store up again.
    Vrel::HotFix::SetPurchaseReload([] {
        // The product list is reloaded before the store is marked for a new set-up, so that the
        // set-up works from the new products and not the replaced ones.
        PurchaseManager::ReloadPurchaseInfos();
        PurchaseManager::SetDirtyToReInit();
    });

    // Start-up
    VrelUtils::SetServiceCall(VrelServiceSlot::VrelGameServiceInit, [] { VrelGameService::Init(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::AdsPlatformToolInit, [] { AdsPlatformTool::Init(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::FacebookLoginInit, [] { FacebookLogin::Init(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::DromletLoginInit, [] { DromletLogin::Init(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::IOSPurchaseUtilsInit, [] { IOSPurchaseUtils::Init(); });
    // The purchase manager is reached through Instance() inside the callback, so this registration
    // does not itself ask for the object.
    VrelUtils::SetServiceCall(VrelServiceSlot::PurchaseManagerInit, [] { PurchaseManager::Instance().Init(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::ChannelLoginManagerInit, [] { ChannelLoginManager::Init(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::GameLoginManagerInit, [] { GameLoginManager::Init(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::CloudPackManagerInit, [] { CloudPackManager::Init(); });

    // Reload after a save replacement
    VrelUtils::SetServiceCall(VrelServiceSlot::VrelGameServiceReload, [] { VrelGameService::ReloadNeededSave(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::AdsManagerReload, [] { AdsManager::ReloadNeededSave(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::FacebookLoginReload, [] { FacebookLogin::ReloadNeededSave(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::DromletLoginReload, [] { DromletLogin::ReloadNeededSave(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::PurchaseManagerReload,
                              [] { PurchaseManager::Instance().ReloadNeededSave(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::ChannelLoginManagerReload,
                              [] { ChannelLoginManager::ReloadNeededSave(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::GameLoginManagerReload, [] { GameLoginManager::ReloadNeededSave(); });
    // The one reload in this list that takes an argument, so the function cannot be exchanged for
    // a plain call like its neighbours.
    VrelUtils::SetServiceCall(VrelServiceSlot::NoticeManagerReload, [] { NoticeManager::ReloadNeededSave(true); });
    VrelUtils::SetServiceCall(VrelServiceSlot::GiftCodeManagerReload, [] { GiftCodeManager::ReloadNeededSave(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::DynamicPurchaseManagerReload,
                              [] { DynamicPurchaseManager::ReloadNeededSave(); });
    VrelUtils::SetServiceCall(VrelServiceSlot::CloudPackManagerReload, [] { CloudPackManager::ReloadNeededSave(); });
}
