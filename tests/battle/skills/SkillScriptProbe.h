/*
 * Gives script tests a player whose verbs write down their arguments and the time, and a fixture
 * that registers those verbs, creates a SkillSystem and sorts the log by level. A test loads text
 * through Load, lets a ProbeTimer run it, then compares `calls` and the collected messages. The
 * verb registry is shared by the whole process, while the engine, system and lists are fresh for
 * each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/skills/SkillSystem.h"
#include "battle/skills/SkillTimer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

// A script player whose verbs record how they were called.
class ProbeTimer : public SkillTimer {
public:
    static constexpr const char* kTypeName = "ProbeTimer";
    std::vector<std::string> calls;

    // Records the values after conversion and defaults: with name a and flag true alone, the entry
    // reads "a true 3 0.5 x @" and then the time.
    void Probe(const std::string& name, bool flag, int count, float scale, const std::string& tag) {
        calls.push_back(name + " " + (flag ? "true" : "false") + " " + std::to_string(count) + " " +
                        SkillScript::TextOf(scale) + " " + tag + " @" + SkillScript::TextOf(engine::Time::time()));
    }
    void Mark(int n) {
        calls.push_back("mark " + std::to_string(n) + " @" + SkillScript::TextOf(engine::Time::time()));
    }
    // Fails like a verb that cannot do what it was asked.
    void Fail() { throw SkillScript::VerbError("probe failure"); }
    // Two overloads with equal parameter counts, so the registry holds one name with two
    // candidates.
    void Twin(int) {}
    void Twin(float) {}
    void Named(int, const std::string&) {}
    // A step for later on the unit's clock, as timed verbs add them.
    void Later(float after) {
        AddTimePot(after, [this] { calls.push_back("later"); });
    }
};

// Registers the probe's verbs once per process and collects the log.
class SkillScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
        // A function-local static runs its initialiser once per process; running it for each test
        // would add the same verbs again to the shared registry.
        static const bool registered = [] {
            auto& r = SkillScript::Registry::Instance();
            r.AddClass<ProbeTimer>("ProbeTimer", "SkillTimer");
            using P = ProbeTimer;
            // A bare name is a required argument; a pair carries the default used when the script
            // leaves it out.
            r.Add<P>("ProbeTimer", "Probe", &P::Probe, {"name", "flag", {"count", 3}, {"scale", 0.5f}, {"tag", "x"}});
            r.Add<P>("ProbeTimer", "Mark", &P::Mark, {"n"});
            r.Add<P>("ProbeTimer", "Fail", &P::Fail, {});
            // The cast picks the overload, since the plain address of Twin would be ambiguous.
            r.Add<P>("ProbeTimer", "Twin", static_cast<void (P::*)(int)>(&P::Twin), {"value"});
            r.Add<P>("ProbeTimer", "Twin", static_cast<void (P::*)(float)>(&P::Twin), {"value"});
            r.Add<P>("ProbeTimer", "Named", &P::Named, {"n", {"text", nullptr}});
            r.Add<P>("ProbeTimer", "Later", &P::Later, {"after"});
            // A verb with a result, which the script drops.
            r.Add<P>("ProbeTimer", "Count", +[](P& p) { return static_cast<int>(p.calls.size()); }, {});
            return true;
        }();
        (void)registered;
        // The sink holds `this`, so TearDown has to remove it before the fixture is destroyed.
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view m) {
            if (level == engine::LogLevel::Error) errors.emplace_back(m);
            if (level == engine::LogLevel::Warning) warnings.emplace_back(m);
            if (level == engine::LogLevel::Info) infos.emplace_back(m);
        });
        system = engine::GameObject::Create("SkillSystem")->AddComponent<SkillSystem>();
        // Drops what creating the system logged, so the lists hold only messages from the test
        // itself.
        errors.clear();
        warnings.clear();
        infos.clear();
    }
    void TearDown() override { engine::Log::RemoveSink(sink); }

    void Load(const std::string& text) { system->LoadSkillConfigText(text, "table/SkillConfig.txt"); }
    bool Logged(const std::vector<std::string>& list, const std::string& part) const {
        // Matches any part of a message, so tests need not repeat the full wording.
        for (const auto& m : list)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }

    SkillSystem* system = nullptr;
    int sink = 0;
    std::vector<std::string> errors, warnings, infos;
};
