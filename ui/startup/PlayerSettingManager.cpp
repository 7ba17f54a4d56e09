/*
 * Loads the saved settings record when the component wakes, keeps it in memory for the panels to
 * change, and pushes it to the sound, frame rate, screen size and fight setup. Awake has to come
 * before Start, because Start applies the record only for the component that holds the instance. A
 * change made through Info() reaches the game only with RefrshPlayerSettingInfo and the disk only
 * with Save. The bound-text table is static, so texts can be bound without a manager.
 */
#include "ui/startup/PlayerSettingManager.h"

#include <utility>
#include <vector>

#include "battle/BattleDataManager.h"
#include "engine/core/Application.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/core/StateRegistry.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/text/StaticText.h"
#include "framework/tools/MusicManager.h"
#include "run/GameManager.h"

void SettingInfo::Fields(engine::FieldVisitor& v) {
    v("isMusic", isMusic);
    v("isSoundEffect", isSoundEffect);
    v("isFlyWord", isFlyWord);
    v("isShake", isShake);
    v("isSpecialEffects", isSpecialEffects);
    v("ImgQualityLv", ImgQualityLv);
    v("fpsLv", fpsLv);
    v("useLanguage", useLanguage);
}

// A saved ImgQualityLv of 7 becomes 3 and an fpsLv of 3 becomes 2. Only the two levels are
// checked; the flags and useLanguage pass through.
bool SettingInfo::Clamp() {
    const SettingInfo defaults;
    bool changed = false;
    if (ImgQualityLv < 0 || ImgQualityLv > kMaxImgQualityLv) {
        ImgQualityLv = defaults.ImgQualityLv;
        changed = true;
    }
    if (fpsLv < 0 || fpsLv > kMaxFpsLv) {
        fpsLv = defaults.fpsLv;
        changed = true;
    }
    return changed;
}

void PlayerSettingManager::Awake() {
    instance.Claim(this);
    // Loading goes into a local record, so a failed load leaves the member at its defaults.
    SettingInfo loaded;
    if (Vrel::DataCoder::LoadStruct(kSettingInfoKey, loaded)) {
        if (loaded.Clamp())
            engine::Log::Warning("PlayerSettingManager: the saved settings held a level out of range; it reads as "
                                 "its default");
        PlayerSettingInfo.SetValue(loaded);
    }
}

void PlayerSettingManager::Start() {
    if (instance.get() == this) RefrshPlayerSettingInfo();
}

// Readers that run before a manager wakes or after it is destroyed get the defaults instead of a
// null.
const SettingInfo& PlayerSettingManager::Settings() {
    static const SettingInfo defaults;
    if (auto* manager = instance.get()) return manager->Info();
    return defaults;
}

void PlayerSettingManager::OnDestroy() { instance.Release(this); }

void PlayerSettingManager::Save() { Vrel::VrelExtend::Save(PlayerSettingInfo); }

float PlayerSettingManager::RenderScaleOf(int32_t imgQualityLv) {
    switch (imgQualityLv) {
    case 0: return 0.65f;
    case 1: return 0.85f;
    default: return 1.0f;
    }
}

int32_t PlayerSettingManager::FrameRateOf(int32_t fpsLv) {
    switch (fpsLv) {
    case 0: return 30;
    case 1: return 45;
    default: return 60;
    }
}

// Clamps once more because Info() hands out a writable record that may have changed since Awake.
void PlayerSettingManager::RefrshPlayerSettingInfo() {
    SettingInfo& info = Info();
    info.Clamp();
    Vrel::MusicManager::SetBGMusicVolume(info.isMusic ? 0.5f : 0.0f);
    const float effects = info.isSoundEffect ? 1.0f : 0.0f;
    if (auto* music = Vrel::MusicManager::instance.get()) {
        music->SetEFMusicVolume(effects);
    } else {
        // Read by the music manager when it wakes.
        engine::PlayerSettings::SetFloat(Vrel::MusicManager::kEFMusicVolumeKey, effects);
        engine::PlayerSettings::Save();
    }
    engine::Application::setTargetFrameRate(FrameRateOf(info.fpsLv));
    ApplyRenderScale();
    // The fight reads its view settings from its setup.
    BattleDataManager::setup.floatingNumbers = info.isFlyWord;
}

void PlayerSettingManager::ApplyRenderScale() {
    sceneScale = RenderScaleOf(Info().ImgQualityLv);
    // The scale multiplies the chosen base size, not the current screen, so applying it repeatedly
    // does not shrink the picture further. At level 1, a 720 x 1280 base gives 612 x 1088.
    const GameSceneSize size = GameManager::sceneSize;
    if (size.x > 0 && size.y > 0)
        engine::Screen::SetSize(static_cast<int>(sceneScale * static_cast<float>(size.x)),
                                static_cast<int>(sceneScale * static_cast<float>(size.y)));
}

void PlayerSettingManager::ChangeLanguage(const std::string* /*systemLanguage*/) {
    // The language is set before the refresh, since the actions run there write their texts again.
    Vrel::StaticText::SetNowUseLanguage(kLanguage);
    Vrel::DataCoder::SaveValue(kSystemLanguageKey, std::string(kLanguage));
    RefrshLanguage();
}

void PlayerSettingManager::ToText(engine::Text* text, TextAction act) {
    if (!text || !act) {
        engine::Log::Error(std::string("PlayerSettingManager: ToText without ") + (text ? "an action" : "a text"));
        return;
    }
    const int32_t id = text->gameObject()->GetInstanceID();
    BoundText filed{engine::Ref<engine::Text>(text), act};
    auto& table = ChangeleLanguageTextDic;
    // Rebinding overwrites the entry in place and leaves the key list alone, so the text keeps its
    // position in the order.
    if (table.ContainsKey(id))
        table.dic[id] = std::move(filed);
    else
        table.Add(id, std::move(filed));
    // Runs the caller's copy, so an action that rebinds its own text does not destroy the function
    // being executed.
    act();
}

void PlayerSettingManager::RefrshLanguage() {
    // An action may bind further texts; those wait for the next language change.
    auto& table = ChangeleLanguageTextDic;
    // The walk uses a copy of the keys because Remove and any ToText inside an action change the
    // table.
    const std::vector<int32_t> ids = table.keys;
    for (int32_t id : ids) {
        auto it = table.dic.find(id);
        if (it == table.dic.end()) continue;
        if (!it->second.text.alive()) {
            table.Remove(id);
            continue;
        }
        TextAction action = it->second.action; // the action may rebind its own text
        if (action) action();
    }
}

namespace {
// The class's own statics start over on Engine::Reset.
[[maybe_unused]] const bool kClassStateKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "PlayerSettingManager bound texts",
                               [] { PlayerSettingManager::ChangeleLanguageTextDic = {}; });
} // namespace
