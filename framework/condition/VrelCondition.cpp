/*
 * Evaluates condition texts such as "lv >= 3 && (a == 1 || b == 2)" in two steps: ReadExpression
 * compares each finished phrase and leaves a digit for it, then CalLongExpressionStep2 works out
 * the remaining digits, brackets and logic signs. Operands become ConditionUnits, which look their
 * text up in the shared variable table. EvaluateAsync first asks the server about the "<<<<"
 * phrases, writes the answers into the text and then takes the same path. The shared state also
 * keeps the last expression and a stack of environments, so a variable may evaluate another
 * condition meanwhile.
 */
#include "framework/condition/VrelCondition.h"

#include <array>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/condition/ConditionNumber.h"
#include "framework/condition/VrelPresetCondition.h"

namespace Vrel {
namespace {

using Op = VrelCondition::ConditionOperator;

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct ConditionState {
    std::array<char, 2> argsDelims{'[', ']'};
    // The names are views of string literals, so they outlive the table; a name put together at
    // run time would dangle here.
    std::vector<std::pair<std::string_view, Op>> conditionConvertor;
    std::unordered_map<std::string, std::shared_ptr<const ConditionUnitVariable>, StringHash, std::equal_to<>>
        conditionVariableConvertor;
    // Holds the "list|value" pairs a plain evaluation has already sent to the server, so a
    // condition checked again and again sends one request per pair until
    // SetAutoRequestServerContainDirty clears the set.
    std::unordered_set<std::string> autoRequestServerContainFlag;
    std::string lastEvaluateExpression;
    std::vector<ConditionEnvironment> expressionEnvironmentStack;
    VrelCondition::ServerListService server;
    bool warnedNoServer = false;

    ConditionState() {
        conditionConvertor = {
            {"==", Op::Equal},
            {"=", Op::Equal},
            {"!=", Op::NotEqual},
            {">", Op::Greater},
            {"<", Op::Less},
            {">=", Op::GreaterOrEqual},
            {"<=", Op::LessOrEqual},
            {"===", Op::TextEqual},
            {">>", Op::TextContains},
            {"<<", Op::TextContainedIn},
            {"<<<", Op::TextInCommaList},
            {"<<<<", Op::TextInServerList},
            {"&&", Op::And},
            {"&", Op::And},
            {"||", Op::Or},
            {"|", Op::Or},
            {"!", Op::Not},
        };
    }
};

struct PresetInstall {
    std::function<void()> installer;
    bool installed = false;
};

// The installer is set by the game (often before any use of the language) and may hold what its
// setter owned, so it starts over on a reset with the installed flag.
PresetInstall& Presets() {
    static PresetInstall presets;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Framework, "Vrel::VrelCondition.presets", presets);
    return presets;
}

// The installer registers through State() itself, so the flag is set before it runs.
void InstallPresets() {
    auto& p = Presets();
    if (p.installed || !p.installer) return;
    p.installed = true;
    // A throw keeps the flag set: variables registered before it stay, and later calls of State do
    // not run the installer again.
    try {
        p.installer();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("VrelCondition: the preset variables failed to install: ") + e.what());
    }
}

ConditionState& State() {
    static ConditionState state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Framework, "Vrel::VrelCondition", [] {
            std::destroy_at(&state);
            std::construct_at(&state);
        });
    // Called each time but does its work once, so whichever entry point comes first finds the
    // preset variables in the table; an installer set late is picked up by the next call.
    InstallPresets();
    return state;
}

[[noreturn]] void Fail(std::string message) { throw std::runtime_error(std::move(message)); }

std::string IndexText(size_t i) { return std::to_string(i); }

bool IsServerReady(ConditionState& s) {
    if (s.server.queryServerKeyListContain) return true;
    if (!s.warnedNoServer) {
        s.warnedNoServer = true;
        engine::Log::Warning("VrelCondition: no server list service is installed; \"<<<<\" has no answers");
    }
    return false;
}

bool LastSaveContain(ConditionState& s, const std::string& key, const std::string& data) {
    return s.server.queryLastSaveKeyListContain ? s.server.queryLastSaveKeyListContain(key, data) : false;
}

std::optional<bool> LastSaveContainAdvance(ConditionState& s, const std::string& key, const std::string& data) {
    return s.server.queryLastSaveKeyListContainAdvance ? s.server.queryLastSaveKeyListContainAdvance(key, data)
                                                       : std::nullopt;
}

// Decodes one UTF-8 code point at i; false for a broken sequence.
bool NextCodePoint(std::string_view s, size_t& i, char32_t& cp) {
    auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length, 0 for a byte that cannot start a character.
    // E3 80 80 has length 3 and starts with the value 3; then 3 << 6 = C0 and C0 << 6 = 3000, the
    // ideographic space.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 0x2) return false;
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return true;
}

bool IsWhiteSpaceCodePoint(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

bool IsNullOrWhiteSpace(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp = 0;
        if (!NextCodePoint(s, i, cp) || !IsWhiteSpaceCodePoint(cp)) return false;
    }
    return true;
}

// Pops the environment pushed by an evaluation, also when it ends by an error.
struct EnvironmentScope {
    explicit EnvironmentScope(const ConditionEnvironment& env) { State().expressionEnvironmentStack.push_back(env); }
    ~EnvironmentScope() { State().expressionEnvironmentStack.pop_back(); }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;
};

void LogEvaluateError(const char* what) {
    engine::Log::Error("VrelCondition: 错误的计算表达式 " + State().lastEvaluateExpression);
    engine::Log::Exception(what);
}

// One pass over the bytes: every phrase is compared as soon as it is complete and leaves one
// digit in the output, between the logical bytes that stand around it.
bool ReadExpression(std::string_view bytes) {
    const size_t L = bytes.size();
    // Counts the finished parts of the phrase: 0 while the left operand is read, 1 the operator, 2
    // the right operand, 3 when it can be compared. subStart and subEnd are the first and last
    // byte of the part being read, -1 for none. Outside quotes a blank does not move subEnd, which
    // trims "lv " to "lv".
    int funcIndex = 0;
    long subStart = -1, subEnd = -1;
    ConditionUnit a, b;
    Op o = Op::Equal;
    bool inQuote = false, inBracket = false, phraseBegun = false;
    std::string output;
    output.reserve(2048);

    auto flush = [&] {
        if (subStart < 0 || funcIndex > 2) return;
        std::string token(bytes.substr(static_cast<size_t>(subStart), static_cast<size_t>(subEnd - subStart + 1)));
        if (funcIndex == 0) {
            a = ConditionUnit(std::move(token));
        } else if (funcIndex == 1) {
            auto op = VrelCondition::ConvertOperator(token);
            if (!op) Fail("VrelCondition: 表达式错误，无法转换比较符号" + token + "！");
            o = *op;
        } else {
            b = ConditionUnit(std::move(token));
        }
        subStart = subEnd = -1;
        ++funcIndex;
    };
    // Writes a logical byte; an opening one past the depth limit ends the reading.
    int depth = 0;
    auto put = [&](char c, size_t i) {
        if (c == '(' && ++depth > VrelCondition::kMaxGroupDepth)
            Fail("VrelCondition: 括号嵌套超过" + std::to_string(VrelCondition::kMaxGroupDepth) + "层！附近序号：" +
                 IndexText(i));
        if (c == ')' && depth > 0) --depth;
        output.push_back(c);
    };
    auto collect = [&](size_t i) {
        if (subStart < 0) subStart = static_cast<long>(i);
        subEnd = static_cast<long>(i);
    };

    for (size_t i = 0; i <= L; ++i) {
        // The extra turn at i == L acts as a line break, which finishes a last phrase that no
        // delimiter follows.
        const char c = i < L ? bytes[i] : '\n';
        if (inQuote) {
            if (i == L) break; // an unclosed quote leaves its phrase incomplete
            if (c == '"') {
                if (subStart < 0) Fail("VrelCondition: 引号里不能是空值！附近序号：" + IndexText(i));
                flush();
                inQuote = false;
            } else {
                collect(i);
                phraseBegun = true;
            }
            continue;
        }
        if (i < L && c == '"' && subStart < 0 && (funcIndex == 0 || funcIndex == 2)) {
            inQuote = true;
            continue;
        }
        if (c == '[')
            inBracket = true;
        else if (c == ']')
            inBracket = false;

        // "!" belongs to a comparison only before "="; elsewhere it is the logical not and goes to
        // the delimiters below.
        const bool nextIsEqual = i + 1 < L && bytes[i + 1] == '=';
        if (c == '<' || c == '=' || c == '>' || (c == '!' && nextIsEqual)) {
            // The sign ends the left operand, so "lv>=3" needs no blanks. A sign with nothing
            // before it, or a second comparison in one phrase such as "a == b == c", fails here.
            if (funcIndex == 0) flush();
            if (funcIndex != 1) Fail("VrelCondition: 表达式错误，无法找到表达短语左值！附近序号：" + IndexText(i));
            collect(i);
            continue;
        }
        if (c == '\n' || c == '\r' || c == '&' || c == '|' || c == '(' || c == ')' || c == '!') {
            flush();
            // A line break ends the phrase but writes no sign, so two phrases on two lines without
            // "&&" leave "11", which CalLongExpressionStep2 refuses.
            const bool writable = c != '\n' && c != '\r';
            if (funcIndex == 3) {
                funcIndex = 0;
                // Each finished phrase is compared at once, also one the logic will not need: in
                // "1==1 || bad == 2", where bad is no variable, the second phrase throws and ends
                // the whole evaluation.
                output.push_back(VrelCondition::CalShortExpression(a, b, o) ? '1' : '0');
                if (writable) put(c, i);
                phraseBegun = false;
            } else if (!phraseBegun) {
                // Between phrases a delimiter stands for itself, such as the second "&" of "&&" or
                // a "(" after it. While a phrase is only half read nothing is written.
                if (writable) put(c, i);
            }
            continue;
        }
        // An ordinary byte.
        if (funcIndex == 1) flush();
        // Blanks before a part are dropped, but those inside an operand are kept: "new player" is
        // one operand with its blank.
        if (c == ' ' && subStart < 0 && !inBracket) continue;
        if (funcIndex == 1)
            Fail("VrelCondition: 表达式错误，无法在表达式短语中找到比较符号！附近序号：" + IndexText(i));
        if (subStart < 0) {
            subStart = subEnd = static_cast<long>(i);
        } else if (c != ' ') {
            subEnd = static_cast<long>(i);
        }
        phraseBegun = true;
    }
    // Nothing was written, as for "abc" or "lv ==", which makes the condition false without an
    // error.
    if (output.empty()) return false;
    return VrelCondition::CalLongExpressionStep2(output.data(), 0, static_cast<int>(output.size()) - 1);
}

std::optional<bool> EvaluateText(std::string_view expression, bool isNull, const ConditionEnvironment& environment) {
    auto& s = State();
    // A copy: a variable may evaluate another condition, which replaces the last expression.
    std::string text(expression);
    s.lastEvaluateExpression = text;
    EnvironmentScope scope(environment);
    if (isNull || IsNullOrWhiteSpace(text)) return true;
    try {
        return ReadExpression(text);
    } catch (const std::exception& e) {
        LogEvaluateError(e.what());
    } catch (...) {
        LogEvaluateError("unknown error");
    }
    return std::nullopt;
}

bool Combine(bool r, bool v, Op op) { return op == Op::Or ? (r || v) : (r && v); }

bool IsAsyncBlank(char c) { return c == ' ' || c == '\n' || c == '\r'; }
bool IsAsyncDelim(char c) { return c == '!' || c == '&' || c == '(' || c == ')' || c == '<' || c == '>' || c == '|'; }

} // namespace

// ---- ConditionUnit ----

ConditionUnit::ConditionUnit(std::string unitInputValue)
    : linkedVariable(VrelCondition::GetUnitVariable(unitInputValue)), unitValue(std::move(unitInputValue)) {}

double ConditionUnit::ValueDouble() const {
    if (linkedVariable) return linkedVariable->variable->GetDoubleValue(linkedVariable->args, false);
    if (auto v = ParseConditionNumber(unitValue)) return *v;
    Fail("VrelCondition：不能将字符单元转换到double类型！单元值：" + unitValue);
}

std::optional<std::string> ConditionUnit::ValueString() const {
    if (linkedVariable) return linkedVariable->variable->GetStringValue(linkedVariable->args);
    return unitValue;
}

// ---- AsyncConditionArgs ----

void VrelCondition::AsyncConditionArgs::StartDeal(std::function<void(int)> onResult) const {
    auto& s = State();
    // The right operand names the server's list and the left one is the entry sought in it. Both
    // are copied, as the answer may come after these arguments are gone.
    std::string key = rightValue, data = leftValue;
    auto answer = [key, data, onResult = std::move(onResult)](std::optional<bool> contained) {
        // 1 means contained, 0 not contained, -1 unknown. A server answer of none falls back on
        // the last saved list, and -1 is left only when that has no answer either.
        int result;
        if (contained) {
            result = *contained ? 1 : 0;
        } else {
            auto saved = LastSaveContainAdvance(State(), key, data);
            result = saved ? (*saved ? 1 : 0) : -1;
        }
        if (onResult) onResult(result);
    };
    // Without a service the answer is given before this function returns, so a caller must be
    // ready for it before the call.
    if (!IsServerReady(s)) {
        answer(std::nullopt);
        return;
    }
    s.server.queryServerKeyListContain(key, data, std::move(answer), 5);
}

std::string VrelCondition::AsyncConditionArgs::GetRestExpression(bool value, std::string inExpression) const {
    if (startIndex < 0 || endIndex >= static_cast<int>(inExpression.size()) || endIndex - startIndex < 3)
        return inExpression;
    // The phrase becomes "1==1" or "0==1" with blanks up to its old length, so the positions found
    // for the other phrases still fit. A true "id<<<<key" of 9 bytes turns into "1==1" and 5
    // blanks.
    inExpression[startIndex] = value ? '1' : '0';
    inExpression[startIndex + 1] = '=';
    inExpression[startIndex + 2] = '=';
    inExpression[startIndex + 3] = '1';
    for (int i = startIndex + 4; i <= endIndex; ++i) inExpression[i] = ' ';
    return inExpression;
}

// ---- VrelCondition ----

void VrelCondition::Init() { State(); }

std::optional<bool> VrelCondition::Evaluate(std::string_view expression, const ConditionEnvironment& environment) {
    return EvaluateText(expression, false, environment);
}

std::optional<bool> VrelCondition::Evaluate(const char* expression, const ConditionEnvironment& environment) {
    // A string_view must not be built from a null pointer, so null goes on as an empty view with
    // its flag and counts as a blank condition, which holds.
    return EvaluateText(expression ? std::string_view(expression) : std::string_view(), expression == nullptr,
                        environment);
}

bool VrelCondition::EvaluateWithNoError(std::string_view expression, const ConditionEnvironment& environment) {
    // A failed evaluation counts as false here; Evaluate itself tells the two apart.
    return Evaluate(expression, environment).value_or(false);
}

bool VrelCondition::EvaluateWithNoError(const char* expression, const ConditionEnvironment& environment) {
    return Evaluate(expression, environment).value_or(false);
}

void VrelCondition::EvaluateAsync(std::string_view expressionView, ResultCallback onResult,
                                  const ConditionEnvironment& environment) {
    auto& s = State();
    const std::string expression(expressionView);
    s.lastEvaluateExpression = expression;
    if (IsNullOrWhiteSpace(expression)) {
        if (onResult) onResult(true);
        return;
    }
    auto evaluateNow = [&] {
        if (onResult) onResult(Evaluate(expression, environment));
    };
    size_t first = expression.find("<<<<");
    // With nothing to ask the server, the callback runs before this returns. An operator at the
    // very start has no left operand, and the plain evaluation reports that.
    if (first == std::string::npos || first == 0) {
        evaluateNow();
        return;
    }

    std::vector<AsyncConditionArgs> phrases;
    try {
        for (size_t p = first; p != std::string::npos; p = expression.find("<<<<", p + 3)) {
            // Left operand, backwards from the operator.
            long j = static_cast<long>(p) - 1;
            while (j >= 0 && IsAsyncBlank(expression[j])) --j;
            long leftEnd = j;
            while (j >= 0 && !IsAsyncBlank(expression[j]) && !IsAsyncDelim(expression[j])) --j;
            // A phrase with a missing operand is not asked about and stays in the text for the
            // final evaluation.
            if (j == leftEnd) continue;
            long leftStart = j + 1;
            // Right operand, forwards.
            size_t k = p + 4;
            while (k < expression.size() && IsAsyncBlank(expression[k])) ++k;
            size_t rightStart = k;
            while (k < expression.size() && !IsAsyncBlank(expression[k]) && !IsAsyncDelim(expression[k])) ++k;
            if (k == rightStart) continue;

            // Both operands are resolved before any request goes out, so a variable contributes
            // the value it has now. One that cannot be read ends the whole call with none, and no
            // request has been sent by then.
            ConditionUnit left(std::string(expression.substr(leftStart, leftEnd - leftStart + 1)));
            ConditionUnit right(std::string(expression.substr(rightStart, k - rightStart)));
            auto lv = left.ValueString();
            auto rv = right.ValueString();
            if (!lv) Fail("VrelCondition：字符单元的值为空！单元值：" + left.unitValue);
            if (!rv) Fail("VrelCondition：字符单元的值为空！单元值：" + right.unitValue);
            AsyncConditionArgs args;
            args.startIndex = static_cast<int>(leftStart);
            args.endIndex = static_cast<int>(k - 1);
            args.leftValue = std::move(*lv);
            args.rightValue = std::move(*rv);
            phrases.push_back(std::move(args));
        }
    } catch (const std::exception& e) {
        LogEvaluateError(e.what());
        if (onResult) onResult(std::nullopt);
        return;
    }
    if (phrases.empty()) {
        evaluateNow();
        return;
    }

    struct Pending {
        std::string expression;
        size_t remaining = 0;
        ResultCallback onResult;
        ConditionEnvironment environment;
    };
    auto pending = std::make_shared<Pending>();
    pending->expression = expression;
    // Set to the full count before the first StartDeal, because an answer may come at once;
    // counting up in the loop would let the first answer start the evaluation too early.
    pending->remaining = phrases.size();
    pending->onResult = std::move(onResult);
    pending->environment = environment;
    for (const auto& phrase : phrases) {
        phrase.StartDeal([pending, phrase](int result) {
            // Unknown (-1) is written as false, like 0. Each answer changes its own span of the
            // shared text, so the order of arrival does not matter.
            pending->expression = phrase.GetRestExpression(result == 1, std::move(pending->expression));
            // Only the last answer evaluates the text; if one never comes, onResult is never
            // called.
            if (--pending->remaining > 0) return;
            if (!pending->onResult) return;
            auto value = Evaluate(pending->expression, pending->environment);
            pending->onResult(value);
        });
    }
}

void VrelCondition::AddConditionVariableTemplate(ConditionUnitVariable conditionUnitVariable) {
    auto& table = State().conditionVariableConvertor;
    // The name is copied first: the right side of the assignment is evaluated before the left and
    // moves the variable away, name included. An existing variable of that name is replaced, while
    // operands already linked to the old one keep it alive.
    std::string name = conditionUnitVariable.unitValueBase;
    table[std::move(name)] = std::make_shared<const ConditionUnitVariable>(std::move(conditionUnitVariable));
}

std::shared_ptr<const ConditionUnitVariable> VrelCondition::GetVariable(std::string_view variableName) {
    auto& table = State().conditionVariableConvertor;
    auto it = table.find(variableName);
    return it == table.end() ? nullptr : it->second;
}

std::shared_ptr<const ConditionUnitVariable> VrelCondition::GetVariable(VrelPresetCondition presetVariable) {
    return GetVariable(PresetConditionName(presetVariable));
}

std::optional<std::string> VrelCondition::GetVariableStringValue(std::string_view variableName,
                                                                 const std::optional<std::string>& args) {
    auto variable = GetVariable(variableName);
    if (!variable) {
        engine::Log::Error("VrelCondition: 无法找到" + std::string(variableName) + "变量！");
        return std::nullopt;
    }
    // The caller may be outside an evaluation, so an error of the variable is logged and becomes
    // none, which is also the result for a source without a value.
    try {
        return variable->GetStringValue(args);
    } catch (const std::exception& e) {
        engine::Log::Exception(e.what());
    }
    return std::nullopt;
}

std::optional<std::string> VrelCondition::ToVariableStringValue(VrelPresetCondition presetVariable,
                                                                const std::optional<std::string>& args) {
    return GetVariableStringValue(PresetConditionName(presetVariable), args);
}

std::optional<double> VrelCondition::GetVariableDoubleValue(std::string_view variableName,
                                                            const std::optional<std::string>& args) {
    auto variable = GetVariable(variableName);
    if (!variable) {
        engine::Log::Error("VrelCondition: 无法找到" + std::string(variableName) + "变量！");
        return std::nullopt;
    }
    try {
        return variable->GetDoubleValue(args, false);
    } catch (const std::exception& e) {
        engine::Log::Exception(e.what());
    }
    return std::nullopt;
}

std::optional<double> VrelCondition::ToVariableDoubleValue(VrelPresetCondition presetVariable,
                                                           const std::optional<std::string>& args) {
    return GetVariableDoubleValue(PresetConditionName(presetVariable), args);
}

ConditionEnvironment VrelCondition::NowEvaluateExpressionEnvironment() {
    auto& stack = State().expressionEnvironmentStack;
    // Only the innermost evaluation's environment is seen. One whose object has been destroyed
    // meanwhile comes back as empty, so a variable has a single case to test.
    if (stack.empty() || !stack.back().HasValue()) return {};
    return stack.back();
}

const std::string& VrelCondition::LastEvaluateExpression() { return State().lastEvaluateExpression; }

void VrelCondition::SetAutoRequestServerContainDirty() { State().autoRequestServerContainFlag.clear(); }

void VrelCondition::SetServerListService(ServerListService service) {
    auto& s = State();
    s.server = std::move(service);
    s.warnedNoServer = false;
}

void VrelCondition::SetPresetInstaller(std::function<void()> installer) {
    // Reached directly and not through State, which would run an installer set before and so
    // refuse the new one.
    auto& p = Presets();
    if (p.installed) {
        engine::Log::Warning("VrelCondition: the preset variables are installed already; the new installer is not run");
        return;
    }
    p.installer = std::move(installer);
}

std::optional<ConditionUnitVariableWithArgs> VrelCondition::GetUnitVariable(const std::string& unitValue) {
    auto& s = State();
    // Without "[" the whole text must be a variable's name; any other text is no variable and
    // stays plain.
    if (unitValue.find(s.argsDelims[0]) == std::string::npos) {
        auto variable = GetVariable(unitValue);
        if (!variable) return std::nullopt;
        return ConditionUnitVariableWithArgs{std::move(variable), std::nullopt};
    }
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : unitValue) {
        if (c == s.argsDelims[0] || c == s.argsDelims[1]) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    // "lv[3]" gives "lv" and "3". "lv[]" gives one piece and "a[b]c" three, and both fail, so an
    // operand with "[" is never taken as plain text, not even a quoted one.
    if (pieces.size() != 2) Fail("VrelCondition：无法获取变量参数！");
    auto variable = GetVariable(pieces[0]);
    if (!variable) Fail("VrelCondition：变量有参数，但找不到变量模板！输入值：" + unitValue);
    return ConditionUnitVariableWithArgs{std::move(variable), std::move(pieces[1])};
}

std::optional<VrelCondition::ConditionOperator> VrelCondition::ConvertOperator(std::string_view text) {
    // The whole run of signs has to match, so "<<<" is not taken as "<<", and an unlisted run such
    // as "=>" gives none.
    for (const auto& [name, op] : State().conditionConvertor)
        if (name == text) return op;
    return std::nullopt;
}

bool VrelCondition::CalShortExpression(const ConditionUnit& a, const ConditionUnit& b,
                                       ConditionOperator conditionOperator) {
    const auto op = conditionOperator;
    // Relies on the order of the enum: number comparisons come first, up to LessOrEqual, then the
    // text ones up to TextInServerList, then the logic signs.
    if (static_cast<int>(op) <= static_cast<int>(Op::LessOrEqual)) {
        const double left = a.ValueDouble();
        double right;
        // Each side reads itself, except where a variable on the left meets a plain text: a number
        // is taken as it is, and another text, such as a date, is read by the left variable in its
        // own kind.
        if (b.IsLinkedVariable() || !a.IsLinkedVariable()) {
            right = b.ValueDouble();
        } else if (auto parsed = ParseConditionNumber(b.unitValue)) {
            right = *parsed;
        } else {
            right = a.linkedVariable->variable->GetDoubleValue(b.unitValue, true);
        }
        switch (op) {
        case Op::Equal: return left == right;
        case Op::NotEqual: return left != right;
        case Op::Greater: return left > right;
        case Op::Less: return left < right;
        case Op::GreaterOrEqual: return left >= right;
        default: return left <= right;
        }
    }
    if (static_cast<int>(op) > static_cast<int>(Op::TextInServerList))
        Fail("VrelCondition: 表达式错误，逻辑符号不能用作比较符号！");

    const auto l = a.ValueString();
    const auto r = b.ValueString();
    // No value is an error and not an empty text, which "<<" would find in anything.
    if (!l) Fail("VrelCondition：字符单元的值为空！单元值：" + a.unitValue);
    if (!r) Fail("VrelCondition：字符单元的值为空！单元值：" + b.unitValue);
    const std::string& L = *l;
    const std::string& R = *r;
    switch (op) {
    case Op::TextEqual: return L == R;
    case Op::TextContains: return L.find(R) != std::string::npos;
    case Op::TextContainedIn: return R.find(L) != std::string::npos;
    // Commas around both sides make only whole items match: "1" is not in "10,21", as ",10,21,"
    // has no ",1,", but it is in "10,1".
    case Op::TextInCommaList: return ("," + R + ",").find("," + L + ",") != std::string::npos;
    default: {
        auto& s = State();
        std::string flag = R + "|" + L;
        // The request goes out with an empty callback and the result comes from the last saved
        // list, so this evaluation does not wait for the answer. Without a service the pair is not
        // recorded and can still be requested once one is installed.
        if (!s.autoRequestServerContainFlag.count(flag) && IsServerReady(s)) {
            s.server.queryServerKeyListContain(R, L, {}, 10);
            s.autoRequestServerContainFlag.insert(std::move(flag));
        }
        return LastSaveContain(s, R, L);
    }
    }
}

namespace {
// Levels of CalLongExpressionStep2 in progress on this thread.
thread_local int g_combineDepth = 0;
// With groups nested at most k = kMaxGroupDepth deep, there is one level for the whole text, one
// for each nested group, and one "||" side in the text and in each group: 1 + k + (k + 1) = 2k +
// 2.
struct CombineDepthScope {
    CombineDepthScope() {
        // Each group and each right side of an "||" is one level.
        if (++g_combineDepth > 2 * VrelCondition::kMaxGroupDepth + 2) {
            // The destructor does not run when the constructor throws, so the level is given back
            // here; otherwise this thread's count would stay too high for later evaluations.
            --g_combineDepth;
            Fail("VrelCondition: 括号嵌套超过" + std::to_string(VrelCondition::kMaxGroupDepth) + "层！");
        }
    }
    ~CombineDepthScope() { --g_combineDepth; }
    CombineDepthScope(const CombineDepthScope&) = delete;
    CombineDepthScope& operator=(const CombineDepthScope&) = delete;
};
} // namespace

// Works from left to right with r as the value so far, "&&" binding tighter than "||". In
// "0&&1||1" the And gives r = 0, then a nested call reads the right side "1" of the Or and gives
// 1. Both indexes are inclusive, and an empty range, as in "()", is false.
bool VrelCondition::CalLongExpressionStep2(const char* chars, int startIndex, int endIndex) {
    if (endIndex < startIndex) return false;
    CombineDepthScope depthScope;
    enum class Expect { First, Operator, Operand };
    bool r = false;
    Op pending = Op::And;
    Expect expect = Expect::First;
    bool negate = false;
    std::string run;

    // Applies the group opening at i; returns where reading goes on, or -1 when it never closes.
    auto applyGroup = [&](int i) -> int {
        int depth = 0, close = -1;
        for (int j = i; j <= endIndex; ++j) {
            if (chars[j] == '(')
                ++depth;
            else if (chars[j] == ')' && --depth == 0) {
                close = j;
                break;
            }
        }
        if (close < 0) return -1;
        // A group that cannot change the result is passed over. ReadExpression has compared the
        // phrases in it already, so only the combining is saved.
        if ((pending == Op::And && r) || (pending == Op::Or && !r)) {
            bool v = CalLongExpressionStep2(chars, i + 1, close - 1);
            if (negate) v = !v;
            r = Combine(r, v, pending);
        }
        negate = false;
        run.clear();
        expect = Expect::Operator;
        return close + 1;
    };

    int i = startIndex;
    while (i <= endIndex) {
        const char c = chars[i];
        if (expect == Expect::First) {
            if (c == '!') {
                negate = true;
            } else if (c == '(') {
                // True with a pending And lets the first group's value through unchanged, since
                // true && v is v.
                r = true;
                pending = Op::And;
                i = applyGroup(i);
                if (i < 0) break;
                continue;
            } else if (c == '1' || c == '0') {
                r = (c == '1') != negate;
                negate = false;
                expect = Expect::Operator;
            }
            ++i;
            continue;
        }
        if (expect == Expect::Operator) {
            if (c == '&' || c == '|') {
                run.push_back(c);
                ++i;
                continue;
            }
            // Two values side by side, such as "11", have no sign between them and end here.
            if (run.empty()) Fail("VrelCondition: 无法找到逻辑运算符号！");
            auto op = ConvertOperator(run);
            if (!op || (*op != Op::And && *op != Op::Or)) Fail("VrelCondition: 无法转换符号" + run);
            pending = *op;
            if (pending == Op::Or) {
                // The right side of an Or runs to the next "|" outside brackets, so the And terms
                // in it are combined first: "1||0&&0" is 1 and not 0. It is not read at all when r
                // holds already.
                int depth = 0, j = i;
                for (; j <= endIndex; ++j) {
                    if (chars[j] == '(')
                        ++depth;
                    else if (chars[j] == ')') {
                        if (depth == 0) break;
                        --depth;
                    } else if (chars[j] == '|' && depth == 0) {
                        break;
                    }
                }
                if (!r) r = CalLongExpressionStep2(chars, i, j - 1);
                run.clear();
                negate = false;
                // The state stays at Operator, since reading goes on at the sign that stopped the
                // scan or past the end.
                i = j;
                continue;
            }
            expect = Expect::Operand; // And: this byte is the operand's
        }
        // Expecting an operand.
        if (c == '!') {
            negate = true;
        } else if (c == '(') {
            i = applyGroup(i);
            if (i < 0) break;
            continue;
        } else if (c == '1' || c == '0') {
            r = Combine(r, (c == '1') != negate, pending);
            negate = false;
            run.clear();
            expect = Expect::Operator;
        }
        ++i;
    }
    return r;
}

} // namespace Vrel
