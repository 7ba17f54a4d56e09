#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/condition/ConditionEnvironment.h"
#include "framework/condition/ConditionUnitVariable.h"

namespace Vrel {

enum class VrelPresetCondition : int32_t;

// One operand of a comparison phrase: a registered variable (with its argument text) or a literal.
struct ConditionUnit {
    std::optional<ConditionUnitVariableWithArgs> linkedVariable;
    std::string unitValue;

    ConditionUnit() = default;
    // Resolves the variable; throws on a bad argument bracket or an unknown variable with arguments.
    explicit ConditionUnit(std::string unitInputValue);

    bool IsLinkedVariable() const { return linkedVariable.has_value(); }
    double ValueDouble() const;
    std::optional<std::string> ValueString() const;
};

// The condition language: texts such as `充值金额 >= 6 && (渠道ID === XY || 随机数[99] < 10)`
// evaluated to true, false or none (malformed text, or a value that failed; always logged).
// Main thread only.
class VrelCondition {
public:
    enum class ConditionOperator : int32_t {
        Equal = 0,
        NotEqual = 1,
        Greater = 2,
        Less = 3,
        GreaterOrEqual = 4,
        LessOrEqual = 5,
        TextEqual = 6,
        TextContains = 7,
        TextContainedIn = 8,
        TextInCommaList = 9,
        TextInServerList = 10,
        And = 11,
        Or = 12,
        Not = 13,
    };

    using ResultCallback = std::function<void(std::optional<bool>)>;

    // The server lists behind "<<<<". The condition language sits below the server clients, so
    // the remote-configuration client installs these at its own set-up. Until then no query is
    // sent and no answer is known.
    struct ServerListService {
        // (list name, value asked about, answer callback (may be empty), time-out seconds). The
        // callback runs once on the main thread: true/false, or none when the query failed.
        std::function<void(const std::string& queryKey, const std::string& queryData,
                           std::function<void(std::optional<bool>)> keyContainResponse, int timeoutSeconds)>
            queryServerKeyListContain;
        // The saved answer: true only when it was "contained".
        std::function<bool(const std::string& queryKey, const std::string& queryData)> queryLastSaveKeyListContain;
        // The saved answer, none when there is none.
        std::function<std::optional<bool>(const std::string& queryKey, const std::string& queryData)>
            queryLastSaveKeyListContainAdvance;
    };

    // One "<<<<" phrase of an asynchronous evaluation; indexes are byte offsets in the expression.
    class AsyncConditionArgs {
    public:
        int startIndex = 0; // first byte of the left operand
        int endIndex = 0;   // last byte of the right operand
        std::string leftValue, rightValue;

        // Asks the server; reports 1 (contained), 0 (not contained) or -1 (no answer at all).
        void StartDeal(std::function<void(int)> onResult) const;
        // The expression with this phrase rewritten to 1==1 or 0==1 padded with blanks (same length).
        std::string GetRestExpression(bool value, std::string inExpression) const;
    };

    // Groups may nest this deep; a deeper one is an error of the text (logged, none), so neither
    // the stack nor the time of the combination step grows past a fixed bound per byte.
    static constexpr int kMaxGroupDepth = 256;

    // Makes the static set-up run.
    static void Init();

    // Null, empty or blank text gives true; any error is logged and gives none.
    static std::optional<bool> Evaluate(std::string_view expression, const ConditionEnvironment& environment = {});
    static std::optional<bool> Evaluate(const char* expression, const ConditionEnvironment& environment = {});
    // Evaluate, with none read as false.
    static bool EvaluateWithNoError(std::string_view expression, const ConditionEnvironment& environment = {});
    static bool EvaluateWithNoError(const char* expression, const ConditionEnvironment& environment = {});
    // Asks the server afresh for every "<<<<" phrase, then evaluates; onResult runs once (at once
    // when nothing needs asking). The environment is kept weakly for the evaluation after the answers.
    static void EvaluateAsync(std::string_view expression, ResultCallback onResult,
                              const ConditionEnvironment& environment = {});

    // Registers under the variable's name, replacing an earlier one of that name.
    static void AddConditionVariableTemplate(ConditionUnitVariable conditionUnitVariable);
    static std::shared_ptr<const ConditionUnitVariable> GetVariable(std::string_view variableName);
    static std::shared_ptr<const ConditionUnitVariable> GetVariable(VrelPresetCondition presetVariable);
    // Lookups by name never raise: an unknown name or a failing function is logged and gives none.
    static std::optional<std::string> GetVariableStringValue(std::string_view variableName,
                                                             const std::optional<std::string>& args = std::nullopt);
    static std::optional<std::string> ToVariableStringValue(VrelPresetCondition presetVariable,
                                                            const std::optional<std::string>& args = std::nullopt);
    static std::optional<double> GetVariableDoubleValue(std::string_view variableName,
                                                        const std::optional<std::string>& args = std::nullopt);
    static std::optional<double> ToVariableDoubleValue(VrelPresetCondition presetVariable,
                                                       const std::optional<std::string>& args = std::nullopt);

    // The environment of the innermost evaluation in progress; empty when none runs, when it was
    // given none, or when its object is gone.
    static ConditionEnvironment NowEvaluateExpressionEnvironment();
    // The expression most recently handed to Evaluate or EvaluateAsync.
    static const std::string& LastEvaluateExpression();

    // Lets the synchronous form ask the server again for each "<<<<" phrase.
    static void SetAutoRequestServerContainDirty();
    static void SetServerListService(ServerListService service);
    // The preset variables read services above the framework, so the game layer hands in their
    // installer. It runs once, on the first use of the condition language after it was set
    // (Init, an evaluation or a registration), before any variable is registered by that use.
    static void SetPresetInstaller(std::function<void()> installer);

    // ---- the steps of an evaluation; each throws std::exception on an error ----
    // Operand text to variable; none for a literal.
    static std::optional<ConditionUnitVariableWithArgs> GetUnitVariable(const std::string& unitValue);
    static std::optional<ConditionOperator> ConvertOperator(std::string_view text);
    static bool CalShortExpression(const ConditionUnit& a, const ConditionUnit& b, ConditionOperator conditionOperator);
    // Combines the phrase results "1"/"0" and the bytes & | ( ) ! in [startIndex, endIndex].
    // Groups nested deeper than kMaxGroupDepth are an error.
    static bool CalLongExpressionStep2(const char* chars, int startIndex, int endIndex);
};

} // namespace Vrel
