#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/skills/SkillScript.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "framework/tools/ExTools.h"

namespace SkillStruct {

// One action of a script: a bound verb with its prepared arguments.
class SkillInfo {
public:
    // One slot per parameter of the verb; none for an action written with empty parentheses.
    std::optional<std::vector<SkillScript::Value>> args;
    std::shared_ptr<const SkillScript::Method> method;

    // Binds `methodName` of class `source` with the argument text (the text between the
    // parentheses). Throws std::exception naming what was wrong: an ambiguous or unknown verb
    // given arguments, an argument that does not parse, a text parameter without a default.
    // A missing required argument is logged (`where` leads the message) and leaves its slot and
    // the later ones empty.
    void Init(const std::string& methodName, const std::string& argText, const std::string& source,
              std::string_view where = {});
    // Calls the verb on `invoker`; nothing when no verb is bound. Throws when the verb fails.
    void UseMethod(SkillTimer& invoker) const;
};

// Time key (seconds of the unit's animation time) -> the actions at that time, keys in the order
// each time first occurs.
using SkillTimeLine = Vrel::ExTools::DicPlus<float, std::vector<SkillInfo>>;

// One script group.
class SkillGroupInfo {
public:
    int id = 0;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    std::shared_ptr<SkillTimeLine> skillTimeLine = std::make_shared<SkillTimeLine>();
    bool isRelyAtkSpd = false;
    // The last key in key order (not the largest); 0 without actions.
    float endTime = 0.0f;
    // The class whose verbs the actions call.
    std::string sourceType;

    // The same fields, sharing the same timeline.
    std::shared_ptr<SkillGroupInfo> Clone() const { return std::make_shared<SkillGroupInfo>(*this); }
};

} // namespace SkillStruct

// The scene's skill scripts, read once from "table/SkillConfig.txt" (or its hot-fixed copy).
class SkillSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillSystem";
    static constexpr const char* kConfigPath = "table/SkillConfig.txt";

    static inline engine::Single<SkillSystem> instance;
    // In file order; lookups find the first group of an id.
    std::vector<std::shared_ptr<SkillStruct::SkillGroupInfo>> skillGroupInfos;

    void Awake() override;
    void OnDestroy() override;

    // Reads the script file again into a new list.
    void LoadSkillConfig();
    // Reads scripts from text; `fileName` names it in the messages of bad lines.
    void LoadSkillConfigText(std::string_view text, std::string_view fileName);

    // The first group of that id; null when there is none.
    const SkillStruct::SkillGroupInfo* GetSkillGroupById(int id) const;
    // The timeline of that group; null when there is none.
    std::shared_ptr<const SkillStruct::SkillTimeLine> GetTimeLine(int id) const;
    // The group of the scene's instance; null without an instance or a group.
    static const SkillStruct::SkillGroupInfo* FindGroup(int id);
};
