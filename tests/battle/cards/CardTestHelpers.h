/*
 * Shortens card ids in tests and catches logged errors for checking.
 */
#pragma once
// Small helpers of the card tests.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "battle/cards/SkillInfo.h"
#include "engine/core/Log.h"

// Casts without a lookup, so ids with no card can be built too.
inline SkillType Card(int type) { return static_cast<SkillType>(type); }

inline std::vector<SkillType> Cards(std::initializer_list<int> types) {
    std::vector<SkillType> out;
    for (int t : types) out.push_back(Card(t));
    return out;
}

// Collects the error lines logged while it lives.
struct ErrorLog {
    std::vector<std::string> lines;
    // Declared after lines, which must exist before the sink writes. The lambda holds this, so an
    // ErrorLog must not be copied.
    int sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
        if (level >= engine::LogLevel::Error) lines.emplace_back(text);
    });
    ~ErrorLog() { engine::Log::RemoveSink(sink); }
    bool Has(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};
