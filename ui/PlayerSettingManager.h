#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/tools/ExTools.h"

namespace engine {
class Text;
}

// The player's settings component of the first scene. What is here is its language-change table:
// every on-screen text bound to a localisation key files the action that writes it, and a
// language change runs them all. The settings record and its apply operation join with the
// settings panel.
class PlayerSettingManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "PlayerSettingManager";

    // The player's settings record. Loading and saving it come with the settings panel; until
    // then the defaults are in force.
    struct SettingInfo {
        bool isMusic = true;
        bool isSoundEffect = true;
        bool isFlyWord = true; // floating damage numbers
        bool isShake = true;
        bool isSpecialEffects = true;
        int ImgQualityLv = 3;
        int fpsLv = 2;
        std::string useLanguage = "Default";
    };
    // The first manager that woke up.
    static inline engine::Ref<PlayerSettingManager> instance;
    SettingInfo settingInfo;
    // The record in force: the instance's, else the defaults.
    static const SettingInfo& Settings();
    void Awake() override;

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
