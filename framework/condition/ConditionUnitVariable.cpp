/*
 * Gives a variable's value as a number or as a text, using whichever of its two functions is set.
 * Each form falls back on the other, but the text getter calls the number function itself and not
 * the number getter, so a variable with neither ends in an exception and not in endless calls.
 */
#include "framework/condition/ConditionUnitVariable.h"

#include <stdexcept>
#include <utility>

#include "framework/condition/ConditionNumber.h"

namespace Vrel {

ConditionUnitVariable::ConditionUnitVariable(std::string unitBaseValue, DoubleMethod methodForConvertToDouble,
                                             StringMethod methodForConvertToString)
    : unitValueBase(std::move(unitBaseValue)), methodConvertToDouble(std::move(methodForConvertToDouble)),
      methodConvertToString(std::move(methodForConvertToString)) {}

void ConditionUnitVariable::Set(std::string unitBaseValue, DoubleMethod methodForConvertToDouble,
                                StringMethod methodForConvertToString) {
    unitValueBase = std::move(unitBaseValue);
    methodConvertToDouble = std::move(methodForConvertToDouble);
    methodConvertToString = std::move(methodForConvertToString);
}

double ConditionUnitVariable::GetDoubleValue(const std::optional<std::string>& args, bool argsFromRightValue) const {
    if (methodConvertToDouble) return methodConvertToDouble(args, argsFromRightValue);
    if (argsFromRightValue) {
        // A text-only variable cannot read a right operand in a kind of its own: comparing its
        // own value instead would make "x == abc" hold for any abc.
        throw std::runtime_error("VrelCondition：不能将字符单元转换到double类型！单元值：" + args.value_or(""));
    }
    auto text = GetStringValue(args);
    // The text may be none or no number; both end in the throw below, so a caller never gets a
    // made-up 0.
    if (text) {
        if (auto v = ParseConditionNumber(*text)) return *v;
    }
    throw std::runtime_error("VrelCondition：不能将变量单元转换到double类型！单元值：" + unitValueBase);
}

std::optional<std::string> ConditionUnitVariable::GetStringValue(const std::optional<std::string>& args) const {
    if (methodConvertToString) return methodConvertToString(args);
    // The false flag asks for the variable's own value; 2.5 becomes the text "2", and a value
    // beyond 32 bits throws.
    if (methodConvertToDouble) return ConditionNumberToIntText(methodConvertToDouble(args, false));
    throw std::runtime_error("VrelCondition：变量没有字符串转换方案！待转换的变量：" + unitValueBase);
}

} // namespace Vrel
