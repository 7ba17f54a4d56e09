/*
 * Puts the game's functions into the static hooks of ExTools, MusicManager and JumpAni, so a call
 * made there ends up in the settings, grey-material, battle, tutorial or ad code. A hook has to be
 * filled before its first use, which is why this runs ahead of the scenes.
 */
#include "ui/ToolboxSeams.h"

#include "battle/BattleDataManager.h"
#include "engine/anim/Material.h"
#include "engine/ui/RectTransform.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "meta/daily/GuideManager.h"
#include "services/sdk/SDKManager.h"
#include "services/sdk/VrelChannelManager.h"
#include "shop/ads/AdsManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/startup/PlayerSettingManager.h"

void InstallToolboxSeams() {
    Vrel::ExTools::textBinder = [](engine::Text* text, std::function<void()> action) {
        PlayerSettingManager::ToText(text, std::move(action));
    };
    Vrel::ExTools::greyMaterial = [](bool wholeObject) {
        return wholeObject ? EngineHelper::GetImageGreyShader1() : EngineHelper::GetImageGreyShader();
    };
    // Stored as a function, so the gate is asked anew at each use, not fixed at installation.
    Vrel::MusicManager::battleSoundGate = &BattleDataManager::BattleSoundsAllowed;
    // The first card's flight hands on to the tutorial (GuideManager) at the backpack.
    JumpAni::startGuideStep = [](int step, engine::RectTransform* target) {
        // A step without a target passes on a null object.
        GuideManager::SetGuideStep(step, target ? target->gameObject() : nullptr);
    };
    Vrel::MusicManager::adsMuteSubscriber = [](Vrel::MusicManager& m) {
        // elsewhere the music keeps playing during ads
        if (!VrelChannelManager::IsPlayAdsMute() && !SDKManager::IsPlatformIOS(false)) return;
        // The handlers capture this weak reference, so an ad event that arrives after the manager
        // is destroyed does nothing.
        engine::Ref<Vrel::MusicManager> ref(&m);
        AdsManager::OnAdsStartedEvent().Add(
            [ref](const AdsManager::UnitPtr&) {
                if (auto* mm = ref.get()) mm->OnAdsStarted();
            },
            &m);
        AdsManager::OnAdsClosedEvent().Add(
            [ref](const AdsManager::UnitPtr&, bool) {
                if (auto* mm = ref.get()) mm->OnAdsClosed();
            },
            &m);
    };
}
