// Condition texts come from remote configuration, notices and cloud packs: any bytes at all.
// Every text must end in true, false or none, never in a crash, and leave no evaluation behind.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/condition/VrelCondition.h"
#include "tests/fuzz/FuzzSupport.h"

using Vrel::ConditionUnitVariable;
using Vrel::VrelCondition;

namespace {

ConditionUnitVariable Number(std::string name, double value) {
    return ConditionUnitVariable(std::move(name), [value](const std::optional<std::string>&, bool) { return value; });
}

ConditionUnitVariable Text(std::string name, std::optional<std::string> value) {
    return ConditionUnitVariable(std::move(name), {}, [value](const std::optional<std::string>&) { return value; });
}

// Short names, so that mutations find them; one of each kind a game variable can be.
void RegisterVariables() {
    VrelCondition::AddConditionVariableTemplate(Number("a", 12));
    VrelCondition::AddConditionVariableTemplate(Number("big", 3e9));
    VrelCondition::AddConditionVariableTemplate(Number("nan", std::nan("")));
    VrelCondition::AddConditionVariableTemplate(Number("inf", INFINITY));
    VrelCondition::AddConditionVariableTemplate(Text("s", "GP"));
    VrelCondition::AddConditionVariableTemplate(Text("n", std::nullopt));
    VrelCondition::AddConditionVariableTemplate(Text("num", "1.5"));
    VrelCondition::AddConditionVariableTemplate(ConditionUnitVariable("none", {}, {}));
    // The argument's length, or a right text read as a number of its own kind.
    VrelCondition::AddConditionVariableTemplate(
        ConditionUnitVariable("len", [](const std::optional<std::string>& args, bool fromRight) {
            if (fromRight && args && args->size() > 3) throw std::runtime_error("not a length: " + *args);
            return args ? double(args->size()) : -1.0;
        }));
    VrelCondition::AddConditionVariableTemplate(ConditionUnitVariable(
        "fail", [](const std::optional<std::string>&, bool) -> double { throw std::runtime_error("source failed"); }));
    // A variable that evaluates its argument as a condition, as the debug switch does.
    VrelCondition::AddConditionVariableTemplate(
        ConditionUnitVariable("eval", [](const std::optional<std::string>& args, bool) {
            return VrelCondition::Evaluate(args.value_or("")).value_or(false) ? 1.0 : 0.0;
        }));

    // Answers at once and depends only on the texts, so runs do not depend on each other.
    VrelCondition::ServerListService server;
    server.queryServerKeyListContain = [](const std::string& key, const std::string& data,
                                          std::function<void(std::optional<bool>)> answer, int) {
        if (!answer) return;
        if (key.size() % 3 == 0)
            answer(std::nullopt);
        else
            answer((key.size() + data.size()) % 2 == 0);
    };
    server.queryLastSaveKeyListContain = [](const std::string& key, const std::string&) { return key.size() % 2 == 1; };
    server.queryLastSaveKeyListContainAdvance = [](const std::string& key, const std::string&) -> std::optional<bool> {
        if (key.size() % 5 == 0) return std::nullopt;
        return key.size() % 2 == 1;
    };
    VrelCondition::SetServerListService(std::move(server));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        arpg::fuzz::SetUpOnce();
        VrelCondition::Init();
        RegisterVariables();
        return true;
    }();
    (void)ready;
    const std::string_view text = arpg::fuzz::AsText(data, size);
    VrelCondition::SetAutoRequestServerContainDirty();

    const std::optional<bool> value = VrelCondition::Evaluate(text, std::string("notice-1"));
    if (VrelCondition::EvaluateWithNoError(text) != value.value_or(false)) std::abort();
    // Every evaluation pops its environment, also after an error.
    if (VrelCondition::NowEvaluateExpressionEnvironment().HasValue()) std::abort();

    int results = 0;
    VrelCondition::EvaluateAsync(text, [&](std::optional<bool>) { ++results; });
    // The server above answers at once, so the single result has come.
    if (results != 1) std::abort();
    if (VrelCondition::NowEvaluateExpressionEnvironment().HasValue()) std::abort();
    return 0;
}
