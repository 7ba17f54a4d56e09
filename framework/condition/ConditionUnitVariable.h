#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vrel {

// A named variable of the condition language. Its functions read a service when a condition is
// evaluated; either may be absent. Errors are raised as exceptions and end the evaluation.
class ConditionUnitVariable {
public:
    // (argument text or none, argsFromRightValue). With the flag false: the variable's value for
    // the argument. With the flag true the argument is the right operand of a number comparison
    // that is not a number, to be read in the variable's own kind (a date, a version) or refused.
    using DoubleMethod = std::function<double(const std::optional<std::string>& args, bool argsFromRightValue)>;
    // The text form; none when the source has no value.
    using StringMethod = std::function<std::optional<std::string>(const std::optional<std::string>& args)>;

    std::string unitValueBase;
    DoubleMethod methodConvertToDouble;
    StringMethod methodConvertToString;

    ConditionUnitVariable() = default;
    ConditionUnitVariable(std::string unitBaseValue, DoubleMethod methodForConvertToDouble,
                          StringMethod methodForConvertToString = {});
    void Set(std::string unitBaseValue, DoubleMethod methodForConvertToDouble, StringMethod methodForConvertToString);

    // The number function; without one, the text form read as a number. Throws when neither
    // gives a number. A right text (flag set) can only be read by a number function.
    double GetDoubleValue(const std::optional<std::string>& args, bool argsFromRightValue) const;
    // The text function; without one, the number rounded to a 32-bit int in decimal. Throws when
    // the variable has neither.
    std::optional<std::string> GetStringValue(const std::optional<std::string>& args) const;
};

// An operand that names a variable, with the text from its brackets (none without brackets).
struct ConditionUnitVariableWithArgs {
    std::shared_ptr<const ConditionUnitVariable> variable;
    std::optional<std::string> args;
};

} // namespace Vrel
