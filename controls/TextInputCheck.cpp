/*
 * Validates the input box's texts step by step and returns at the first refusal. CheckTextInput
 * edits its string arguments in place, so the trimmed texts reach the caller even when the verdict
 * is a refusal.
 */
#include "controls/TextInputCheck.h"

#include <cfloat>
#include <cstdlib>

#include "foundation/util/NumberFormat.h"
#include "foundation/util/TextHelpers.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

namespace {

STextInputVerdict Refuse(const char* message, unsigned focusId) { return {false, message, focusId}; }

} // namespace

std::string FormatRangeBound(float value)
{
    // Exact comparison is enough here, because only the limit constant itself gets the fixed text.
    if (value == FLT_MAX)
        return "3.402823466e+38F";
    if (value == FLT_MIN)
        return "1.175494351e-38F";
    return FormatValueByPrecision(value, false);
}

STextInputVerdict CheckTextInput(const STextInputRules& rules, std::string& value, std::string& password,
                                 std::string& storedForm, const SStartupPasswordRules* passwordRules)
{
    password = Trim(password, " ");
    value = Trim(value, " ");
    if (rules.passwordEdit ? password.empty() : value.empty())
        return Refuse("请输入内容", rules.passwordEdit ? IDC_TEXTINPUT_PASSWORD : IDC_TEXTINPUT_VALUE);
    if (rules.numeric) {
        if (!IsNumberString(value, true))
            return Refuse("请输入数字", IDC_TEXTINPUT_VALUE);
        const double number = std::strtod(value.c_str(), nullptr);
        // Negating the whole test also refuses a NaN, for which both comparisons are false.
        if (rules.range && !(rules.minimum <= number && number <= rules.maximum))
            return {false,
                    Format("请输入%s至%s之间的值", FormatRangeBound(rules.minimum).c_str(),
                           FormatRangeBound(rules.maximum).c_str()),
                    IDC_TEXTINPUT_VALUE};
    }
    if (rules.startupPassword) {
        const bool usable = passwordRules && passwordRules->matches;
        // The order matters: matches is called only once it is known to exist and a stored form is
        // present.
        if (!usable || storedForm.empty() || !passwordRules->matches(password, storedForm))
            return Refuse("启动密码错误", 0);
        // Runs only after a match, so a wrong password can't replace the stored form.
        if (passwordRules->isOldForm && passwordRules->makeStoredForm && passwordRules->isOldForm(storedForm))
            storedForm = passwordRules->makeStoredForm(password);
    }
    return {true, {}, 0};
}
