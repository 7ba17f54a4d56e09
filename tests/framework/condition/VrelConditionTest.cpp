/*
 * Feeds texts of the condition language to VrelCondition and checks the three possible outcomes:
 * true, false, or none after an error. The fixture registers variables whose callbacks return
 * fixed numbers or texts, and evaluation calls them when an operand names one. ErrorLog listens to
 * the engine log meanwhile, so a test can check both the result and the message. Phrases with <<<<
 * ask a server list; ScriptedLists plays that server and answers when a test tells it to.
 * Registrations and the service outlive a test, so SetUp puts them back before each fixture test.
 */
#include "framework/condition/VrelCondition.h"

#include <cmath>
#include <locale>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/condition/VrelPresetCondition.h"

using Vrel::ConditionEnvironment;
using Vrel::ConditionUnitVariable;
using Vrel::VrelCondition;

namespace {

// Collects error lines written while it lives.
class ErrorLog {
public:
    // The sink holds the address of this object, so an ErrorLog must stay where it was built. The
    // message is a view that may end with the call, which is why its text is copied into lines.
    ErrorLog() {
        id_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view message) {
            if (level >= engine::LogLevel::Error) lines.emplace_back(message);
        });
    }
    // Without the removal, the next log line would be written into a destroyed object.
    ~ErrorLog() { engine::Log::RemoveSink(id_); }
    bool Has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    int id_;
};

// Gives only the number callback. When such a variable is read as text, the text is made from the
// number: 12 becomes "12".
ConditionUnitVariable Number(std::string name, double value) {
    return ConditionUnitVariable(std::move(name), [value](const std::optional<std::string>&, bool) { return value; });
}

// Gives only the text callback. A numeric comparison then has to read that text as a number, which
// works for "123" and is an error for "abc". A nullopt value makes the phrase an error as well.
ConditionUnitVariable Text(std::string name, std::optional<std::string> value) {
    return ConditionUnitVariable(std::move(name), {}, [value](const std::optional<std::string>&) { return value; });
}

// A test version number: "1.10.2" on the right side reads as 1102, as the version presets do.
double VersionCode(const std::string& text) {
    // A character that is neither a digit nor a dot throws instead of being skipped, so a
    // comparison with xyz ends as an error and not as some small number.
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits.push_back(c);
        else if (c != '.')
            throw std::runtime_error("not a version: " + text);
    }
    // Text that is empty or all dots passes the loop. Stopping it here gives an error that names
    // the text, where std::stod would throw one of its own.
    if (digits.empty()) throw std::runtime_error("not a version: " + text);
    return std::stod(digits);
}

class VrelConditionTest : public ::testing::Test {
protected:
    // Init goes first because a later registration replaces an earlier one of the same name, so
    // nothing it installs can override the values below.
    void SetUp() override {
        VrelCondition::Init();
        // Drops the service of an earlier test, whose functions point to a ScriptedLists that no
        // longer exists.
        VrelCondition::SetServerListService({});
        // Forgets which lists were already asked about, so a query made in one test does not
        // silence the same query in another.
        VrelCondition::SetAutoRequestServerContainDirty();
        VrelCondition::AddConditionVariableTemplate(Number("充值金额", 12));
        VrelCondition::AddConditionVariableTemplate(Text("渠道ID", "GP"));
        VrelCondition::AddConditionVariableTemplate(Text("名字", "abc"));
        VrelCondition::AddConditionVariableTemplate(Text("编号", "123"));
        VrelCondition::AddConditionVariableTemplate(Text("空值", std::nullopt));
        VrelCondition::AddConditionVariableTemplate(Number("是否联网", 1));
        VrelCondition::AddConditionVariableTemplate(Number("金币", 2.5));
        // Beyond the range of a 32-bit int. Reading it as text is an error, as the === case in the
        // table shows.
        VrelCondition::AddConditionVariableTemplate(Number("大数", 3e9));
        VrelCondition::AddConditionVariableTemplate(Number("非数", std::nan("")));
        // Fixed in spite of its name, so the tests repeat: 37 with an argument and -1 without.
        // 随机数[99] < 10 is therefore false.
        VrelCondition::AddConditionVariableTemplate(ConditionUnitVariable(
            "随机数", [](const std::optional<std::string>& args, bool) { return args ? 37.0 : -1.0; }));
        // The argument's length: shows what text reached the variable.
        VrelCondition::AddConditionVariableTemplate(ConditionUnitVariable(
            "计数", [](const std::optional<std::string>& args, bool) { return args ? double(args->size()) : -1.0; }));
        // On the left it is the fixed version 1102. When the other operand is plain text, the same
        // callback is called with fromRight set and turns that text into a number: 1.10.3 becomes
        // 1103, so 版本 < 1.10.3 holds.
        VrelCondition::AddConditionVariableTemplate(
            ConditionUnitVariable("版本", [](const std::optional<std::string>& args, bool fromRight) {
                return fromRight ? VersionCode(args.value_or("")) : 1102.0;
            }));
        VrelCondition::AddConditionVariableTemplate(ConditionUnitVariable(
            "失败", [](const std::optional<std::string>&, bool) -> double { throw std::runtime_error("源出错"); }));
    }
};

// None is kept apart from False because a text that cannot be evaluated is a different outcome
// from a condition that does not hold.
enum class R { True, False, None };

struct Case {
    const char* text;
    R expected;
};

// !v asks whether there is a value, not whether it is false, so it has to come before *v.
R Of(std::optional<bool> v) { return !v ? R::None : (*v ? R::True : R::False); }

// Symbols with = or a single < or > compare numbers, except ===, which compares texts. >> asks
// whether the left text contains the right one, << the reverse, and <<< whether the left is an
// entry of a comma list. List entries are not trimmed, so GP is not found in "XY, GP". Quotes keep
// operator characters inside an operand: "计数[a<b]" reaches the variable with three characters,
// while the same text without quotes is an error.
TEST_F(VrelConditionTest, EvaluatesTableOfTexts) {
    // && binds tighter than ||: 1 == 1 || 1 == 2 && 1 == 2 is true, and brackets around the first
    // two phrases make it false. A ! negates the whole phrase after it, and a second ! does not
    // cancel the first. An operand that fails spoils the expression even after a true left side of
    // ||, so the phrases are not cut short. In 充值金额 >= 6 && (渠道ID === XY || 随机数[99] < 10) the
    // parts are 12 >= 6, GP against XY, and 37 < 10: true and (false or false), so false.
    const Case cases[] = {
        // blank texts
        {"", R::True},
        {"   ", R::True},
        {"\u3000 \n", R::True},
        // the number comparisons
        {"1 == 1", R::True},
        {"1 = 1", R::True},
        {"1.0 == 1", R::True},
        {"2 != 1", R::True},
        {"2 > 1", R::True},
        {"2 < 1", R::False},
        {"2 >= 2", R::True},
        {"2 <= 1", R::False},
        {"1,000 == 1000", R::True},
        {" +5 == 5", R::True},
        {"1e3 == 1000", R::True},
        {"充值金额 >= 6", R::True},
        {"充值金额>=13", R::False},
        {"非数 != 1", R::True},
        {"非数 == 非数", R::False},
        // the text comparisons
        {"1.0 === 1", R::False},
        {"名字 === abc", R::True},
        {"名字 === \"abc\"", R::True},
        {"名字===\"abc\"", R::False}, // no blank: the quotes belong to the operand
        {"名字 >> b", R::True},
        {"名字 >> x", R::False},
        {"b << 名字", R::True},
        {"名字 << xabcx", R::True},
        {"渠道ID <<< XY,GP", R::True},
        {"渠道ID <<< XY,AB", R::False},
        {"渠道ID <<< XY, GP", R::False},
        {"金币 === 2", R::True}, // the text of 2.5 rounds half to even
        {"金币 == 2.5", R::True},
        {"\"a b\" === \"a b\"", R::True},
        {"未知 === 未知", R::True}, // an unregistered name is a literal
        // arguments
        {"计数[abcd] == 4", R::True},
        {"\"计数[a<b]\" == 3", R::True},
        {"随机数[99] < 10", R::False},
        // right texts read by the variable
        {"版本 >= 1.10.2", R::True},
        {"版本 >= 1.2", R::True},
        {"版本 < 1.10.3", R::True},
        // the logical operators, precedence and nesting
        {"1 == 1 & 2 == 2", R::True},
        {"1 == 2 | 2 == 2", R::True},
        {"1 == 1 || 1 == 2 && 1 == 2", R::True},
        {"(1 == 1 || 1 == 2) && 1 == 2", R::False},
        {"1 == 2 || 1 == 1 && 1 == 2 || 1 == 1", R::True},
        {"!(1 == 1)", R::False},
        {"!1 == 1", R::False},
        {"!!1 == 1", R::False},
        {"!(1 == 2) && !(2 == 3)", R::True},
        {"(1 == 2 || (1 == 1 && (2 == 2 || 0 == 1))) && !(3 == 4)", R::True},
        {"充值金额 >= 6 && (渠道ID === XY || 随机数[99] < 10)", R::False},
        {"充值金额 >= 6 && (渠道ID === GP || 随机数[99] < 10)", R::True},
        {"!(渠道ID <<< GP,XY,AB)", R::False},
        {"1 == 1 && (2 == 2", R::True}, // a group that never closes is never applied
        {"1 == 2 && (2 == 2", R::False},
        // incomplete phrases write nothing
        {"是否联网", R::False},
        {"是否联网 == 1", R::True},
        {"充值金额 6", R::False},
        // errors give none
        {"\"充值金额\" 6", R::None},
        {"是否联网 && 是否使用网络时间 == 1", R::None},
        {"\"\" == 1", R::None},
        {"== 1", R::None},
        {"1 == 1 == 1", R::None},
        {"a => b", R::None},
        {"1 == 1)", R::None},
        {"1 == 1 &&& 2 == 2", R::None},
        {"1 == 1 &| 2 == 2", R::None},
        {"abc == 1", R::None},
        {"1 == abc", R::None},
        {"未知[1] == 1", R::None},
        {"计数[] == 1", R::None},
        {"计数[a][b] == 1", R::None},
        {"计数[a<b] == 1", R::None},
        {"版本 >= xyz", R::None},
        {"编号 == 123", R::True},
        {"编号 == abc", R::None}, // a text-only variable cannot read a word as a number
        {"失败 == 1 || 1 == 1", R::None},
        {"1 == 1 || 失败 == 1", R::None},
        {"大数 === 1", R::None},
        {"空值 === x", R::None},
    };
    for (const auto& c : cases) {
        // A fresh log for each case, so a message from one text cannot satisfy or spoil the check
        // of the next.
        ErrorLog log;
        EXPECT_EQ(Of(VrelCondition::Evaluate(c.text)), c.expected) << c.text;
        // An error must name the full expression. The other outcomes must log nothing, including
        // incomplete phrases such as 充值金额 6, which are quietly false.
        if (c.expected == R::None) {
            EXPECT_TRUE(log.Has(std::string("VrelCondition: 错误的计算表达式 ") + c.text)) << c.text;
        } else {
            EXPECT_TRUE(log.lines.empty()) << c.text;
        }
    }
    // The cast is needed to pass a typed null pointer. It counts as blank text, and blank text is
    // true.
    EXPECT_EQ(VrelCondition::Evaluate(static_cast<const char*>(nullptr)), std::optional<bool>(true));
}

TEST_F(VrelConditionTest, ErrorNamesWhatAndWhere) {
    struct Expect {
        const char* text;
        const char* message;
    };
    // The positions are zero-based and count UTF-8 bytes, not characters. In the first text the
    // two quotes take 2 bytes, the four characters 12 and the blank 1, so the 6 stands at 15.
    const Expect cases[] = {
        {"\"充值金额\" 6", "VrelCondition: 表达式错误，无法在表达式短语中找到比较符号！附近序号：15"},
        {"a == \"\"", "VrelCondition: 引号里不能是空值！附近序号：6"},
        {"== 1", "VrelCondition: 表达式错误，无法找到表达短语左值！附近序号：0"},
        {"a => b", "VrelCondition: 表达式错误，无法转换比较符号=>！"},
        {"计数[] == 1", "VrelCondition：无法获取变量参数！"},
        {"未知[1] == 1", "VrelCondition：变量有参数，但找不到变量模板！输入值：未知[1]"},
        {"abc == 1", "VrelCondition：不能将字符单元转换到double类型！单元值：abc"},
        {"名字 == 1", "VrelCondition：不能将变量单元转换到double类型！单元值：名字"},
        {"1 == 1)", "VrelCondition: 无法找到逻辑运算符号！"},
        {"1 == 1 &&& 1 == 1", "VrelCondition: 无法转换符号&&&"},
        {"失败 == 1", "源出错"},
    };
    for (const auto& c : cases) {
        ErrorLog log;
        EXPECT_FALSE(VrelCondition::Evaluate(c.text).has_value()) << c.text;
        // The plain bool form has no third outcome, so it turns an error into false.
        EXPECT_FALSE(VrelCondition::EvaluateWithNoError(c.text)) << c.text;
        EXPECT_TRUE(log.Has(c.message)) << c.text;
    }
    ErrorLog log;
    // A variable with neither callback can be registered. The error appears only when an
    // expression needs its text.
    VrelCondition::AddConditionVariableTemplate(ConditionUnitVariable("无法", {}, {}));
    EXPECT_FALSE(VrelCondition::Evaluate("无法 === 1").has_value());
    EXPECT_TRUE(log.Has("VrelCondition：变量没有字符串转换方案！待转换的变量：无法"));
}

// Nesting up to the limit evaluates; one level more, or a hostile depth, is the language's error
// result, never a stack overflow.
TEST_F(VrelConditionTest, DeepNestingEndsWithAResultOrAnError) {
    auto nested = [](int depth, const std::string& inner) {
        return std::string(static_cast<size_t>(depth), '(') + inner + std::string(static_cast<size_t>(depth), ')');
    };
    const int limit = VrelCondition::kMaxGroupDepth;
    EXPECT_EQ(VrelCondition::Evaluate(nested(limit, "1 == 1")), std::optional<bool>(true));
    // The limit counts open groups, not characters or phrases, so text in front of the run or a
    // leading ! does not use any of it up.
    EXPECT_EQ(VrelCondition::Evaluate("0 == 1 || " + nested(limit, "1 == 1")), std::optional<bool>(true));
    EXPECT_EQ(VrelCondition::Evaluate("!" + nested(limit, "1 == 2")), std::optional<bool>(true));

    // The reported position equals the limit because the allowed brackets fill indexes 0 to limit
    // - 1 and the first refused one comes next. With a limit of 3, the fourth bracket is at index
    // 3. Both depths below give the same message, so scanning stops at that bracket.
    const std::string message =
        "VrelCondition: 括号嵌套超过" + std::to_string(limit) + "层！附近序号：" + std::to_string(limit);
    for (int depth : {limit + 1, 100000}) {
        ErrorLog log;
        EXPECT_FALSE(VrelCondition::Evaluate(nested(depth, "1 == 1")).has_value()) << depth;
        EXPECT_TRUE(log.Has(message)) << depth;
    }
    // An unclosed run of groups is refused the same way.
    ErrorLog log;
    EXPECT_FALSE(VrelCondition::Evaluate(std::string(100000, '(') + "1 == 1").has_value());
    EXPECT_TRUE(log.Has(message));
}

// Under this locale a comma is the decimal sign and a dot separates groups. Code that follows the
// global locale would misread 1.5 and 2,500, while the language must keep reading them as one and
// a half and two thousand five hundred.
TEST_F(VrelConditionTest, NumbersReadTheSameUnderAnyLocale) {
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale takes over the facet and deletes it with its last copy, so no delete is
    // needed here.
    std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_EQ(VrelCondition::Evaluate("1.5 > 1.4 && 2,500 == 2500"), std::optional<bool>(true));
    EXPECT_EQ(VrelCondition::GetVariableStringValue("金币"), std::optional<std::string>("2"));
    // The global locale belongs to the whole process, so it has to be put back for the tests that
    // follow. The EXPECT checks above do not return early, so this line is reached after a failed
    // one too.
    std::locale::global(old);
}

// The same text is evaluated before and after the value drops from 12 to 0. Its result has to
// change, so an evaluation may not hold on to the variable it found the first time.
TEST_F(VrelConditionTest, LaterRegistrationReplacesVariable) {
    EXPECT_TRUE(VrelCondition::EvaluateWithNoError("充值金额 >= 6"));
    VrelCondition::AddConditionVariableTemplate(Number("充值金额", 0));
    EXPECT_FALSE(VrelCondition::EvaluateWithNoError("充值金额 >= 6"));
    EXPECT_EQ(VrelCondition::GetVariableDoubleValue("充值金额"), std::optional<double>(0));
}

TEST_F(VrelConditionTest, LookupsByNameLogAndGiveNone) {
    ErrorLog log;
    EXPECT_EQ(VrelCondition::GetVariableStringValue("渠道ID"), std::optional<std::string>("GP"));
    EXPECT_EQ(VrelCondition::GetVariableDoubleValue("计数", std::string("abc")), std::optional<double>(3));
    EXPECT_EQ(VrelCondition::GetVariableStringValue("充值金额"), std::optional<std::string>("12"));
    // Checked before the failing lookups, since the log only grows and their messages would hide
    // an unwanted one from the lines above.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(VrelCondition::GetVariableStringValue("不存在").has_value());
    EXPECT_TRUE(log.Has("VrelCondition: 无法找到不存在变量！"));
    EXPECT_FALSE(VrelCondition::GetVariableDoubleValue("失败").has_value());
    EXPECT_TRUE(log.Has("源出错"));
    EXPECT_FALSE(VrelCondition::GetVariable(Vrel::VrelPresetCondition::None));
    // The preset UserId is resolved through the variable name 用户ID, so registering that name is
    // enough to give the preset a value.
    VrelCondition::AddConditionVariableTemplate(Text("用户ID", "u-1"));
    EXPECT_EQ(VrelCondition::ToVariableStringValue(Vrel::VrelPresetCondition::UserId),
              std::optional<std::string>("u-1"));
}

TEST_F(VrelConditionTest, NestedEvaluationSeesItsOwnEnvironment) {
    VrelCondition::AddConditionVariableTemplate(
        ConditionUnitVariable("环境", {}, [](const std::optional<std::string>&) {
            auto env = VrelCondition::NowEvaluateExpressionEnvironment();
            return std::optional<std::string>(env.IsText() ? env.Text() : "<none>");
        }));
    // Runs a second evaluation in the middle of the first, with an environment of its own. The
    // outer text reads 环境 on both sides of this variable, so it is true only if the outer
    // environment comes back afterwards.
    VrelCondition::AddConditionVariableTemplate(
        ConditionUnitVariable("内层", [](const std::optional<std::string>&, bool) {
            return VrelCondition::EvaluateWithNoError("环境 === inner", std::string("inner")) ? 1.0 : 0.0;
        }));
    EXPECT_EQ(VrelCondition::Evaluate("环境 === outer && 内层 == 1 && 环境 === outer", std::string("outer")),
              std::optional<bool>(true));
    EXPECT_EQ(VrelCondition::Evaluate("环境 === <none>"), std::nullopt); // "<" is an operator byte
    EXPECT_EQ(VrelCondition::Evaluate("环境 === \"<none>\""), std::optional<bool>(true));
    EXPECT_FALSE(VrelCondition::NowEvaluateExpressionEnvironment().HasValue());

    // The environment is held weakly.
    auto subject = std::make_shared<int>(5);
    VrelCondition::AddConditionVariableTemplate(
        ConditionUnitVariable("对象", [](const std::optional<std::string>&, bool) {
            auto p = VrelCondition::NowEvaluateExpressionEnvironment().Get<int>();
            return p ? double(*p) : -1.0;
        }));
    EXPECT_TRUE(VrelCondition::EvaluateWithNoError("对象 == 5", subject));
    // This wrapper does not keep the number alive. Once subject is reset, Get gives null and the
    // variable returns -1; an owning environment would still give 5.
    ConditionEnvironment kept(subject);
    subject.reset();
    EXPECT_TRUE(VrelCondition::EvaluateWithNoError("对象 == -1", kept));

    // After an error inside a nested evaluation the log names the inner expression.
    VrelCondition::AddConditionVariableTemplate(
        ConditionUnitVariable("坏内层", [](const std::optional<std::string>&, bool) {
            // The result is dropped on purpose: the call is there to fail and to leave its own
            // text as the last evaluated expression. The throw after it then makes the outer
            // evaluation fail too.
            VrelCondition::Evaluate("== 内部");
            throw std::runtime_error("内层失败");
            return 0.0;
        }));
    ErrorLog log;
    EXPECT_FALSE(VrelCondition::Evaluate("坏内层 == 1").has_value());
    EXPECT_EQ(VrelCondition::LastEvaluateExpression(), "== 内部");
    EXPECT_TRUE(log.Has("内层失败"));
    EXPECT_FALSE(log.Has("VrelCondition: 错误的计算表达式 坏内层"));
    // The environment has to be cleared when an evaluation ends by an exception as well, or the
    // next one would see an old subject.
    EXPECT_FALSE(VrelCondition::NowEvaluateExpressionEnvironment().HasValue());
}

// A scripted list service: answers when the test says so.
struct ScriptedLists {
    std::map<std::string, bool> saved; // "list||value"
    // Queries in the order they were asked, under the same key form as saved. The callback is kept
    // so that Answer can call it later, and it may be empty.
    std::vector<std::pair<std::string, std::function<void(std::optional<bool>)>>> asked;
    int queries = 0;

    // The installed functions use this object through its address, so it has to live as long as
    // expressions can reach the service.
    void Install() {
        // The three functions ask the server, tell whether a saved answer is yes, and return the
        // saved answer itself. The second gives false for an unknown pair, while the third gives
        // nullopt, so only the third can tell unknown from no.
        VrelCondition::SetServerListService({
            [this](const std::string& key, const std::string& data, std::function<void(std::optional<bool>)> cb, int) {
                ++queries;
                asked.emplace_back(key + "||" + data, std::move(cb));
            },
            [this](const std::string& key, const std::string& data) {
                auto it = saved.find(key + "||" + data);
                return it != saved.end() && it->second;
            },
            [this](const std::string& key, const std::string& data) -> std::optional<bool> {
                auto it = saved.find(key + "||" + data);
                if (it == saved.end()) return std::nullopt;
                return it->second;
            },
        });
    }
    // Answers the i-th query: stores the answer as the real service does, then calls back.
    void Answer(size_t i, std::optional<bool> contained) {
        // A nullopt stands for a failed query: nothing is stored, so an earlier saved answer stays
        // in place.
        if (contained) saved[asked[i].first] = *contained;
        // The synchronous form passes an empty callback, and calling an empty std::function would
        // throw.
        if (asked[i].second) asked[i].second(contained);
    }
};

TEST_F(VrelConditionTest, ServerListPhraseAsksOnceAndReadsSavedAnswer) {
    ScriptedLists lists;
    lists.Install();
    // With 0 the left phrase is false, so the result depends on the list phrase alone.
    VrelCondition::AddConditionVariableTemplate(Number("充值金额", 0));
    VrelCondition::AddConditionVariableTemplate(Text("用户ID", "u-7"));
    const char* text = "充值金额 >= 6 || 用户ID <<<< 测试名单";

    // The first evaluation sends the query but does not wait: with no saved answer it is false.
    // The second, still unanswered, must not ask again.
    EXPECT_EQ(VrelCondition::Evaluate(text), std::optional<bool>(false));
    ASSERT_EQ(lists.queries, 1);
    EXPECT_EQ(lists.asked[0].first, "测试名单||u-7");
    EXPECT_FALSE(lists.asked[0].second); // the synchronous form passes no callback
    EXPECT_EQ(VrelCondition::Evaluate(text), std::optional<bool>(false));
    EXPECT_EQ(lists.queries, 1);

    lists.Answer(0, true);
    EXPECT_EQ(VrelCondition::Evaluate(text), std::optional<bool>(true));
    EXPECT_EQ(lists.queries, 1);
    // Marking the lists as dirty leads to a new query, but the saved answer is still used until
    // the new one arrives, so the result stays true.
    VrelCondition::SetAutoRequestServerContainDirty();
    EXPECT_EQ(VrelCondition::Evaluate(text), std::optional<bool>(true));
    EXPECT_EQ(lists.queries, 2);
}

TEST_F(VrelConditionTest, AsyncFormRewritesEachPhraseWithItsAnswer) {
    ScriptedLists lists;
    lists.Install();
    VrelCondition::AddConditionVariableTemplate(Text("用户ID", "u-7"));
    std::vector<std::optional<bool>> results;
    auto record = [&](std::optional<bool> v) { results.push_back(v); };

    // Answers arrive in reverse order; a failed query without a saved answer reads as not contained.
    VrelCondition::EvaluateAsync("(用户ID <<<< 名单A && 1 == 1) || !(用户ID <<<< 名单B)", record);
    // Both phrases are asked before any answer is in. The list name comes from the right operand
    // and the value from the left.
    ASSERT_EQ(lists.asked.size(), 2u);
    EXPECT_EQ(lists.asked[0].first, "名单A||u-7");
    EXPECT_EQ(lists.asked[1].first, "名单B||u-7");
    lists.Answer(1, std::nullopt);
    // One answer is not enough: the callback waits until both phrases have theirs.
    EXPECT_TRUE(results.empty());
    lists.Answer(0, false);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::optional<bool>(true)); // 0==1 && 1 || !(0==1)

    // A failed query falls back to the saved answer.
    lists.saved["名单C||u-7"] = true;
    VrelCondition::EvaluateAsync("用户ID <<<< 名单C", record);
    lists.Answer(2, std::nullopt);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], std::optional<bool>(true));

    // Nothing to ask: reported at once.
    VrelCondition::EvaluateAsync("1 == 1", record);
    VrelCondition::EvaluateAsync("  ", record);
    VrelCondition::EvaluateAsync("<<<< x", record);
    VrelCondition::EvaluateAsync("( <<<< x)", record);
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(results[2], std::optional<bool>(true));
    EXPECT_EQ(results[3], std::optional<bool>(true));
    EXPECT_EQ(results[4], std::nullopt);
    EXPECT_EQ(results[5], std::nullopt);
    // The count is still the 3 of the earlier queries, so none of these four texts reached the
    // server. The two with <<<< have no left operand and report none.
    EXPECT_EQ(lists.asked.size(), 3u);

    // An operand that fails while the phrases are collected reports none without asking.
    VrelCondition::EvaluateAsync("未知[1] <<<< 名单", record);
    ASSERT_EQ(results.size(), 7u);
    EXPECT_EQ(results[6], std::nullopt);
    EXPECT_EQ(lists.asked.size(), 3u);
}

TEST_F(VrelConditionTest, WithoutServerServiceListPhraseIsNotContained) {
    VrelCondition::AddConditionVariableTemplate(Text("用户ID", "u-7"));
    EXPECT_EQ(VrelCondition::Evaluate("用户ID <<<< 名单"), std::optional<bool>(false));
    // Starts as true, so the check fails if the callback is not called before EvaluateAsync
    // returns. Without a service there is nobody to wait for, and the phrase counts as not
    // contained.
    std::optional<bool> result = true;
    VrelCondition::EvaluateAsync("用户ID <<<< 名单 || 1 == 2", [&](std::optional<bool> v) { result = v; });
    EXPECT_EQ(result, std::optional<bool>(false));
}

// Works on the step after the phrases, where each result is already a 1 or a 0. & goes before |:
// 0|0&1 is 0|(0&1), which is false. An empty range is false here, although Evaluate reports a
// blank text as true.
TEST(VrelConditionCombine, CombinesPhraseResults) {
    struct C {
        const char* bytes;
        bool expected;
    };
    const C cases[] = {
        {"1&0", false},     {"1|0", true},    {"0|0&1", false},  {"0|1&1", true}, {"!(0)", true},
        {"(1|0)&0", false}, {"0&(1)", false}, {"0|(1&1)", true}, {"", false},
    };
    for (const auto& c : cases) {
        std::string s = c.bytes;
        // The last index is inclusive, hence size minus one; for an empty text it is -1, which
        // marks an empty range. The std::string gives the step a buffer of its own instead of the
        // literal.
        EXPECT_EQ(VrelCondition::CalLongExpressionStep2(s.data(), 0, static_cast<int>(s.size()) - 1), c.expected)
            << c.bytes;
    }
}

// The combination step guards its own depth when it is handed bytes directly.
TEST(VrelConditionCombine, DeepGroupsAreRefused) {
    // These bytes do not pass through Evaluate, so its bracket check cannot refuse them first. The
    // refusal reaches the caller as an exception here, where Evaluate would give none.
    std::string bytes = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_THROW(VrelCondition::CalLongExpressionStep2(bytes.data(), 0, static_cast<int>(bytes.size()) - 1),
                 std::runtime_error);
}

} // namespace
