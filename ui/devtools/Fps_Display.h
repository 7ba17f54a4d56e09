#pragma once
#ifdef ARPG_DEVELOPER_BUILD
#include <string>

#include "engine/core/Math.h"

// The battle developer console: cheat actions on the battle room, drawn through engine::DevGui.
// Developer builds only; shown only while the debug gate is open. Main thread only.
class Fps_Display {
public:
    static inline Fps_Display* instance = nullptr;

    bool bOpenFPSDisplay = false;
    std::string enemyId = "1101", itemType = "1", itemNum = "100", skillId = "1", enemyGroudId = "1101",
                enemyGroudNum = "1", cameraScele = "38";

    Fps_Display() { instance = this; }
    ~Fps_Display() {
        if (instance == this) instance = nullptr;
    }
    // Only takes effect while the debug gate is open; a closed gate always hides it.
    void SetFpsShow(bool show);

    // Each action parses its field; a malformed field is logged and nothing happens (false).
    bool SummonEnemies(const std::string& id, const std::string& count, const engine::Vector3& at);
    // Kills every enemy first; a count of 0 only kills.
    bool ReplaceEnemies(const std::string& id, const std::string& count, const engine::Vector3& at);
    bool AddSkill(const std::string& skillType);
    bool AddResource(const std::string& type, const std::string& num);
    bool SetCameraFov(const std::string& fov);
    static void Pause(bool paused);

    // Draws the controls and runs the pressed ones (nothing headless).
    void Draw();
};
#endif
