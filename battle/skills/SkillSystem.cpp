/*
 * Turns the skill script text into groups of timed actions and answers lookups of those groups by
 * id. Awake claims the shared instance and loads the file; the loader then walks the text line by
 * line, a header opening a group, action lines filling its timeline and a closing brace putting it
 * in the list. An action is bound to a verb of the group's class while its line is read, so a bad
 * name or argument shows up at load time. Playing it later just calls the bound verb with the
 * prepared arguments.
 */
#include "battle/skills/SkillSystem.h"

#include <cctype>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/tables/IniReader.h"

using SkillScript::ParamType;
using SkillScript::Value;

namespace SkillStruct {

namespace {

// An empty text gives one empty part rather than none, so a caller may read the first part
// unchecked; "a,,b" gives three parts, the middle one empty.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(sep, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

Value Parse(ParamType type, const std::string& text) {
    switch (type) {
    case ParamType::Bool: return SkillScript::ParseBool(text);
    case ParamType::Int: return SkillScript::ParseInt(text);
    case ParamType::Float: return SkillScript::ParseFloat(text);
    case ParamType::String: return text;
    case ParamType::Other: break;
    }
    return {};
}

} // namespace

// Clears the old binding, then fills method before args. After an exception args is still empty
// but method may be set, so a caller should drop the object.
void SkillInfo::Init(const std::string& methodName, const std::string& argText, const std::string& source,
                     std::string_view where) {
    args.reset();
    method.reset();
    if (methodName.empty() || source.empty()) return;
    const std::vector<std::string> parts = Split(argText, ',');
    const auto found = SkillScript::Registry::Instance().Find(source, methodName);
    if (found.size() > 1)
        throw std::invalid_argument(source + "." + methodName + " names " + std::to_string(found.size()) +
                                    " methods; a script can call only a verb of one");
    if (!found.empty()) method = found.front();
    // Empty parentheses stop here with args unset, which UseMethod passes on as null. An unknown
    // verb without arguments also ends here, with method null and no exception; the loader tests
    // for that.
    if (parts.front().empty()) return;
    if (!method) throw std::invalid_argument(source + " has no verb '" + methodName + "'");
    const auto& params = method->params;
    std::vector<Value> values(params.size());
    for (size_t k = 0; k < params.size(); ++k) {
        const SkillScript::Param& p = params[k];
        // k counts parameters and text parts alike, so a parameter of this type still uses up its
        // place in the text while its slot stays empty.
        if (p.type == ParamType::Other) continue;
        std::string text;
        if (k < parts.size()) {
            text = parts[k];
        } else if (p.hasDefault) {
            if (std::holds_alternative<std::monostate>(p.defaultValue))
                throw std::invalid_argument(methodName + ": the text argument '" + p.name +
                                            "' has no default; write it");
            values[k] = p.defaultValue;
            continue;
        } else {
            // Breaks rather than throws: args is still set below, with the slots from this one on
            // left empty, and the verb stays bound.
            engine::Log::Error(std::string(where) + methodName + " is missing its argument '" + p.name + "'");
            engine::Log::Error("请填写所有的非可选参数!");
            break;
        }
        try {
            values[k] = Parse(p.type, text);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(methodName + " argument '" + p.name + "': " + e.what());
        }
    }
    args = std::move(values);
}

void SkillInfo::UseMethod(SkillTimer& invoker) const {
    if (method) method->invoke(invoker, args ? &*args : nullptr);
}

} // namespace SkillStruct

namespace {

using SkillStruct::SkillGroupInfo;

// Trimmed, then everything outside the printable ASCII range dropped, wherever it stands.
std::string Stripped(std::string_view trimmed) {
    // Spaces inside the line go too, so an argument written "Fire Ball" reaches the verb as
    // "FireBall".
    std::string out;
    out.reserve(trimmed.size());
    for (char c : trimmed)
        if (c >= 0x21 && c <= 0x7E) out.push_back(c);
    return out;
}

// In "Skill1001:2:8:true:Boss" the colon fields 3 and 4 hold the flag and the class, while the
// digit runs give id 1001 and the distances 2 and 8. The fields come from the unstripped text, so
// spaces next to a colon stay part of the class name.
void ReadHeader(SkillGroupInfo& group, std::string_view trimmed, const std::string& stripped) {
    size_t field = 0, from = 0;
    for (;;) {
        const size_t at = trimmed.find(':', from);
        const std::string_view text = trimmed.substr(from, at == std::string_view::npos ? at : at - from);
        if (field == 3) group.isRelyAtkSpd = SkillScript::ParseBool(text);
        if (field == 4) group.sourceType = std::string(text);
        if (at == std::string_view::npos) break;
        from = at + 1;
        ++field;
    }
    // The digit runs: id, then the two distances.
    int run = 0;
    // A run ends at the first non-digit, so the numbers must be whole: "2.5" counts as two runs, 2
    // and 5. Runs after the third are ignored.
    for (size_t i = 0; i < stripped.size() && run < 3;) {
        if (!std::isdigit(static_cast<unsigned char>(stripped[i]))) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < stripped.size() && std::isdigit(static_cast<unsigned char>(stripped[j]))) ++j;
        const int v = SkillScript::ParseInt(std::string_view(stripped).substr(i, j - i));
        if (run == 0) group.id = v;
        if (run == 1) group.minDistance = static_cast<float>(v);
        if (run == 2) group.maxDistance = static_cast<float>(v);
        ++run;
        i = j;
    }
}

} // namespace

void SkillSystem::Awake() {
    instance.Claim(this);
    LoadSkillConfig();
}

void SkillSystem::OnDestroy() { instance.Release(this); }

void SkillSystem::LoadSkillConfig() {
    const std::optional<std::string> text = Vrel::IniReader::ReadSmartText(kConfigPath);
    if (!text) {
        // An earlier list is dropped here too, so lookups then find nothing rather than old
        // scripts.
        skillGroupInfos.clear();
        engine::Log::Error(std::string("SkillSystem: '") + kConfigPath + "' is missing; no skill scripts are loaded");
        return;
    }
    LoadSkillConfigText(*text, kConfigPath);
}

void SkillSystem::LoadSkillConfigText(std::string_view text, std::string_view fileName) {
    skillGroupInfos.clear();
    if (text.empty()) return;
    const std::string file(fileName);
    std::shared_ptr<SkillGroupInfo> current;
    // Each missing verb or class is reported once, however often scripts name it.
    std::set<std::string> reported;
    size_t lineNo = 0, from = 0;
    while (from <= text.size()) {
        const size_t at = text.find('\n', from);
        const std::string_view line = text.substr(from, at == std::string_view::npos ? at : at - from);
        from = at == std::string_view::npos ? text.size() + 1 : at + 1;
        ++lineNo;
        const std::string_view trimmed = SkillScript::Trim(line);
        const std::string s = Stripped(trimmed);
        if (s.empty() || s.front() == '{') continue;
        const std::string where = file + ":" + std::to_string(lineNo) + ": ";
        // The try covers a single line: a bad one is logged with its place and reading goes on
        // with the next.
        try {
            if (s.rfind("Skill", 0) == 0) {
                current = std::make_shared<SkillGroupInfo>();
                ReadHeader(*current, trimmed, s);
            } else if (s.front() == '}') {
                if (!current) throw std::invalid_argument("a '}' with no open group");
                const auto& keys = current->skillTimeLine->keys;
                current->endTime = keys.empty() ? 0.0f : keys.back();
                // The clone shares its timeline with current, so current is reset at once; a stray
                // action after the brace then throws instead of growing a listed group.
                skillGroupInfos.push_back(current->Clone());
                current.reset();
            } else {
                if (!current) throw std::invalid_argument("an action outside a group");
                const size_t comma = s.find(',');
                if (comma == std::string::npos) throw std::invalid_argument("expected 'time,Verb(arguments)'");
                const float time = SkillScript::ParseFloat(std::string_view(s).substr(0, comma));
                const std::string rest = s.substr(comma + 1);
                const size_t paren = rest.find('(');
                const std::string name = rest.substr(0, paren);
                std::string args = paren == std::string::npos ? std::string() : rest.substr(paren + 1);
                // "0.5,Shot(Arrow,3)" gives time 0.5, name "Shot" and argument text "Arrow,3";
                // this step drops the closing parenthesis, the last character of the line.
                if (!args.empty()) args.pop_back();
                const std::string& cls = current->sourceType;
                if (cls.empty())
                    throw std::invalid_argument("group " + std::to_string(current->id) + " names no class");
                // Stays unbound when the class or the verb is unknown, yet is still added below,
                // so its time key exists and can set endTime.
                SkillStruct::SkillInfo info;
                if (!SkillScript::Registry::Instance().HasClass(cls)) {
                    if (reported.insert(cls).second)
                        engine::Log::Warning(where + "no class '" + cls + "'; its actions do nothing");
                } else {
                    info.Init(name, args, cls, where);
                    if (!info.method && !name.empty() && reported.insert(cls + "." + name).second)
                        engine::Log::Warning(where + cls + " has no verb '" + name + "'; the action does nothing");
                }
                auto& timeline = *current->skillTimeLine;
                // Actions with the same time share one key and keep their file order. This comes
                // after Init, so a line that throws leaves no key behind.
                if (!timeline.ContainsKey(time)) timeline.Add(time, {});
                timeline.dic[time].push_back(std::move(info));
            }
        } catch (const std::exception& e) {
            engine::Log::Error(where + e.what());
            engine::Log::Error("请检查第" + std::to_string(lineNo) + "行");
        }
    }
    engine::Log::Info("LoadSucces");
}

// The pointer belongs to skillGroupInfos, which a new load clears, so don't keep it across a load.
const SkillStruct::SkillGroupInfo* SkillSystem::GetSkillGroupById(int id) const {
    for (const auto& g : skillGroupInfos)
        if (g->id == id) return g.get();
    return nullptr;
}

// The timeline is shared, so unlike the group pointer it stays valid for its holder after a new
// load.
std::shared_ptr<const SkillStruct::SkillTimeLine> SkillSystem::GetTimeLine(int id) const {
    const auto* g = GetSkillGroupById(id);
    return g ? g->skillTimeLine : nullptr;
}

const SkillStruct::SkillGroupInfo* SkillSystem::FindGroup(int id) {
    auto* system = instance.get();
    return system ? system->GetSkillGroupById(id) : nullptr;
}
