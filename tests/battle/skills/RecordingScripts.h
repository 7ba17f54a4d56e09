#pragma once
#include <functional>
#include <string>

#include "battle/skills/SkillSystem.h"
#include "battle/skills/SkillTimer.h"
#include "engine/core/GameObject.h"

// Skill scripts for tests of units that do not care what a skill does: every id the unit tables
// and the tests name gets a group whose one key, at 0, hands the id to `OnRecordedSkill()`.
namespace arpg::test {

inline std::function<void(SkillTimer&, int)>& OnRecordedSkill() {
    static std::function<void(SkillTimer&, int)> fn;
    return fn;
}

// Adds the scene's skill system with those scripts; call after Engine::Reset.
inline SkillSystem* InstallRecordingScripts() {
    static const bool registered = [] {
        SkillScript::Registry::Instance().Add<SkillTimer>("SkillTimer", "TestRecordSkill",
                                                          +[](SkillTimer& t, int id) {
                                                              if (auto& fn = OnRecordedSkill()) fn(t, id);
                                                          },
                                                          {"id"});
        return true;
    }();
    (void)registered;
    std::string text;
    auto group = [&](int id) {
        const std::string n = std::to_string(id);
        text += "Skill" + n + ":0:30:false:SkillTimer\n{\n0,TestRecordSkill(" + n + ")\n}\n";
    };
    for (int id = 1; id < 7000; ++id) group(id);
    auto* system = engine::GameObject::Create("SkillSystem")->AddComponent<SkillSystem>();
    system->LoadSkillConfigText(text, "recording scripts");
    return system;
}

} // namespace arpg::test
