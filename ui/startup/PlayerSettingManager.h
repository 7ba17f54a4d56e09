#pragma once
#include <cstdint>
#include <functional>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "framework/save/UniPair.h"
#include "framework/tools/ExTools.h"

namespace engine {
class Text;
}

namespace engine {
class FieldVisitor;
}

// The player's settings, saved as one record.
struct SettingInfo {
    bool isMusic = true;
    bool isSoundEffect = true;
    bool isFlyWord = true;
    bool isShake = true;
    bool isSpecialEffects = true;
    // 0 low, 1 middle, 2 high; 3, the default, acts as high.
    int32_t ImgQualityLv = 3;
    // 0 low, 1 middle, 2 high.
    int32_t fpsLv = 2;
    // Kept with the record, not read: the language in use is saved on its own.
    std::string useLanguage = "Default";

    static constexpr int32_t kMaxImgQualityLv = 3;
    static constexpr int32_t kMaxFpsLv = 2;

    void Fields(engine::FieldVisitor& v);
    // Levels outside their ranges go back to their defaults; true when something changed.
    bool Clamp();
};

// The player's settings component of the first scene: the saved settings record, its apply
// operation (volumes, frame rate, render scale), the text language, and the language-change
// table: every on-screen text bound to a localisation key files the action that writes it, and a
// language change runs them all.
class PlayerSettingManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "PlayerSettingManager";
    static constexpr const char* kSettingInfoKey = "PlayerSettingInfo";
    static constexpr const char* kSystemLanguageKey = "_systemLanguage";
    // The only text language of this build.
    static constexpr const char* kLanguage = "ChineseSimplified";

    // The first manager that woke.
    static inline engine::Single<PlayerSettingManager> instance;

    // Key "PlayerSettingInfo" and the record; the defaults until loaded.
    Vrel::UniPair<std::string, SettingInfo> PlayerSettingInfo{kSettingInfoKey, SettingInfo{}};
    // The render scale last applied.
    float sceneScale = 1.0f;

    // Becomes the instance unless one is set, and loads the saved record (levels clamped).
    void Awake() override;
    // The saved record applies as the game starts, not only when the settings panel opens.
    void Start() override;
    void OnDestroy() override;

    SettingInfo& Info() { return PlayerSettingInfo.ValueRef(); }
    // The record in force: the instance's, else the defaults.
    static const SettingInfo& Settings();
    // Saves the record under its key.
    void Save();
    // Applies the record: background and effect volumes, target frame rate and render size.
    void RefrshPlayerSettingInfo();
    // The render size step alone: the screen becomes the quality's scale of the game's render size.
    // Before GameManager has chosen that size only the scale is noted: the screen is what the
    // size is chosen from, and GameManager applies the scale when it wakes.
    void ApplyRenderScale();

    static float RenderScaleOf(int32_t imgQualityLv);
    static int32_t FrameRateOf(int32_t fpsLv);

    // Sets and saves the build's one language whatever it is given, then rewrites bound texts.
    static void ChangeLanguage(const std::string* systemLanguage);

    using TextAction = std::function<void()>;
    // A bound text, held weakly, and the action that writes it.
    struct BoundText {
        engine::Ref<engine::Text> text;
        TextAction action;
    };

    // Instance id of a text's scene object -> its bound text, in the order the objects were first
    // bound. A language change skips and removes the entries whose text was destroyed.
    static inline Vrel::ExTools::DicPlus<int32_t, BoundText> ChangeleLanguageTextDic;

    // Files the action under the text's scene object (replacing what was there) and runs it once
    // at once. A null text or action is logged and filed nowhere.
    static void ToText(engine::Text* text, TextAction act);
    // Runs every filed action of a live text in the table's order and drops the dead ones. An
    // action that throws ends the walk and the exception goes on to the caller.
    static void RefrshLanguage();
};
