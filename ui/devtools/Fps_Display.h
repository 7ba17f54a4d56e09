#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

class CharacterBase;

// The battle developer console: cheat actions on the battle room, drawn through engine::DevGui.
// In every build; shown only while the remote debug gate is open. Main thread only.
class Fps_Display {
public:
    static inline Fps_Display* instance = nullptr;
    // The arena point where the single summons stand.
    static constexpr engine::Vector3 kSummonPoint{5, 0, 5};
    // The punching-bag monster (the training dummy's row) and the buff it gets from the hero.
    static constexpr int kPunchingBagEnemy = 1101;
    static constexpr int kPunchingBagBuff = 37;
    // The rank of the top equipment the console hands out, and the levels its field takes.
    static constexpr int kTopEquipRank = 7;
    static constexpr int kMaxEquipLv = 10000;

    bool bOpenFPSDisplay = false;
    bool joyEnable = true;
    float m_UpdateShowDeltaTime = 0.1f;
    float m_LastUpdateShowTime = 0;
    int m_FrameUpdate = 0;
    float m_FPS = 0;
    // Picked world points, measured in pairs.
    std::vector<engine::Vector3> guiPots;
    std::string enemyId = "10101", atkNum = "1|0|100", equipLv = "1", itemType = "1", itemNum = "100", skillId = "1",
                propId = "101", enemyGroudId = "10101", enemyGroudNum = "1", cameraScele = "38", jueseScele = "1",
                attributeId = "0";

    Fps_Display();
    ~Fps_Display() {
        if (instance == this) instance = nullptr;
    }
    // Only takes effect while the debug gate is open; a closed gate always hides it.
    void SetFpsShow(bool show);

    // Each action parses its field; a malformed field is logged and nothing happens (false).
    bool SummonEnemies(const std::string& id, const std::string& count, const engine::Vector3& at);
    // Kills every enemy first; a count of 0 only kills.
    bool ReplaceEnemies(const std::string& id, const std::string& count, const engine::Vector3& at);
    // A monster that takes hits for ever: not started, huge HP, almost no attack, no knock-back.
    CharacterBase* SummonPunchingBag();
    // The given monster at the summon point with an attack of 1, started.
    CharacterBase* SummonEnemy(const std::string& id);
    bool AddSkill(const std::string& skillType);
    // A prop or curse by member name or number, as a granted one (a curse may be resisted).
    bool AddProp(const std::string& propType);
    // "id|type|value" as integers: a lasting extra modifier on the hero.
    bool AddAttribute(const std::string& text);
    bool AddResource(const std::string& type, const std::string& num);
    // One owned piece of every open top-quality equipment row at rank 7 (within the quality's cap),
    // at level `lv` past the level caps; how many were added (-1 for a level that is no number
    // from 1 to kMaxEquipLv).
    int AddTopEquipment(const std::string& lv);
    // Ends the run as won: the result screen opened and initialised as a win.
    static bool ClearAtOnce();
    bool SetCameraFov(const std::string& fov);
    // Every registered unit's scale on all axes.
    bool SetUnitScale(const std::string& scale);
    // The on-screen stick's alpha 0 or 1.
    void SetJoystickShown(bool shown);
    static void Pause(bool paused);
    // The hero's final and skill value of the attribute, or empty for a malformed or unknown id.
    std::string AttributeLabel(const std::string& id) const;
    // Stops every enemy's machine and plays clip `key` - 1 of its controller (key 0: clip 9) from the
    // start; a unit with fewer clips plays nothing.
    static void PlayEnemyClip(int key);

    // The controls in drawing order: the text fields a button reads (drawn before it), its label
    // as shown now and what a press does.
    struct ConsoleButton {
        std::vector<std::pair<const char*, std::string*>> fields;
        std::string label;
        std::function<void()> press;
    };
    std::vector<ConsoleButton> Buttons();
    // Presses the button of that label as a click on it would; false when none has it.
    bool Press(const std::string& label);

    // Counts the frame and refreshes the rate from real time.
    void CountFrame(float realTime);
    // Reads the console's keys and draws the controls, running the pressed ones (nothing headless).
    void Draw();

private:
    void ReadKeys();
};
