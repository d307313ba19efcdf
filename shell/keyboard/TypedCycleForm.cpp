#include "shell/keyboard/TypedCycleForm.h"

#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "foundation/util/DataCycle.h"
#include "shell/keyboard/KeyboardSources.h"

namespace {

// The decimal digits at the start of the text; 0 without any. Saturates
// rather than overflowing on a long run of digits.
int LeadingNumber(const std::string& text, size_t from, size_t to)
{
    long long n = 0;
    for (size_t i = from; i < to && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > 1000000)
            return 1000001;
    }
    return static_cast<int>(n);
}

// n of "<n>WORD" (WORD at position 1 or later) or of "<letter><n>";
// false when the text has neither form.
bool LengthOfForm(const std::string& text, const char* word, char letter, int& n)
{
    const size_t at = text.find(word);
    if (at != std::string::npos && at >= 1) {
        n = LeadingNumber(text, 0, at);
        return true;
    }
    if (!text.empty() && text[0] == letter) {
        n = LeadingNumber(text, 1, text.size());
        return true;
    }
    return false;
}

} // namespace

STypedCycle ParseTypedCycle(const std::string& text)
{
    STypedCycle out;
    int n = 0;
    if (LengthOfForm(text, "DAY", 'D', n)) {
        if (n >= 1 && n <= 1500)
            out = {CYCLE_MULTI_DAY, SET_MULTI_DAY_LENGTH, n};
        return out;
    }
    if (!LengthOfForm(text, "MIN", 'M', n) || n < 1 || n > 1000)
        return out;
    switch (n) {
    case 1: out.cycle = CYCLE_MIN1; break;
    case 5: out.cycle = CYCLE_MIN5; break;
    case 15: out.cycle = CYCLE_MIN15; break;
    case 30: out.cycle = CYCLE_MIN30; break;
    case 60: out.cycle = CYCLE_MIN60; break;
    default: out = {CYCLE_MULTI_MIN, SET_MULTI_MINUTE_LENGTH, n}; break;
    }
    return out;
}

bool ApplyTypedCycle(const std::string& text, CSettingsManager* settings, IKeyboardChartOwner& chart)
{
    const STypedCycle form = ParseTypedCycle(text);
    if (form.cycle == 0)
        return false;
    if (form.settingId && settings)
        settings->SetInt(static_cast<uint16_t>(form.settingId), form.length);
    chart.SetCycle(form.cycle);
    return true;
}
