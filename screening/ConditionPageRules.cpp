/*
 * Translates between list positions and typed text on one side and the numbers a condition test
 * stores on the other. The functions share no state; EntryOfConditionField searches through
 * ConditionFieldOfEntry, and ReadConditionTest uses ReadTypedBound for a bound without a selected
 * line. Its refusals all come before the first write, so a test is either filled whole or left
 * alone.
 */
#include "screening/ConditionPageRules.h"

#include <cctype>
#include <cstdlib>

std::vector<std::string> TradeSignalEntries(const std::vector<std::string>& lineNames)
{
    std::vector<std::string> entries{"任意交易信号"};
    for (const std::string& name : lineNames) {
        if (name == "ENTERLONG")
            entries.emplace_back("多头买入");
        else if (name == "EXITLONG")
            entries.emplace_back("多头卖出");
        else if (name == "ENTERSHORT")
            entries.emplace_back("空头买入");
        else if (name == "EXITSHORT")
            entries.emplace_back("空头卖出");
        else
            entries.push_back(name);
    }
    return entries;
}

int ConditionFieldOfEntry(bool finance, int entry)
{
    constexpr int kRealtimeFirst = 12, kRealtimeLast = 66;
    constexpr int kCapitalFirst = 411, kCapitalCount = 17, kFinanceFirst = 451, kFinanceLast = 484;
    if (entry < 0)
        return -1;
    // The realtime list has 66 - 12 + 1 = 55 entries: entry 54 gives field 66, entry 55 gives -1.
    if (!finance)
        return entry <= kRealtimeLast - kRealtimeFirst ? kRealtimeFirst + entry : -1;
    if (entry < kCapitalCount)
        return kCapitalFirst + entry;
    // Entries from 17 on continue in the second block: entry 17 gives 451, entry 50 gives 484,
    // entry 51 gives -1.
    const int field = kFinanceFirst + (entry - kCapitalCount);
    return field <= kFinanceLast ? field : -1;
}

int EntryOfConditionField(bool finance, int field)
{
    // The loop ends because the first entry past the list gives -1. A -1 between valid entries
    // would hide the fields after it.
    for (int entry = 0;; ++entry) {
        const int f = ConditionFieldOfEntry(finance, entry);
        if (f < 0)
            return -1;
        if (f == field)
            return entry;
    }
}

float ReadTypedBound(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        number += text[i++];
    bool point = false, digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
            number += c;
        } else if (c == '.' && !point) {
            // A second point ends the number, so "1.2.3" reads as 1.2. Digits may stand after the
            // point alone: "-.5" reads as -0.5.
            point = true;
            number += c;
        } else {
            break;
        }
    }
    // strtod alone would also take exponents, hex and "inf"; only plain decimals are bounds.
    return digits ? std::strtof(number.c_str(), nullptr) : 0.0f;
}

bool ReadConditionTest(const SConditionTestChoice& choice, CConditionParam& test)
{
    if (choice.line < 0 || choice.op < 0)
        return false;
    const bool barCount = choice.op == COND_OP_KEEP_BELOW_THEN_UP || choice.op == COND_OP_KEEP_ABOVE_THEN_DOWN;
    if (choice.value1Line >= 0 && (choice.value1Line == choice.line || barCount))
        return false;
    if (choice.value2Line >= 0 && choice.value2Line == choice.line)
        return false;
    test.m_wLineIndex = static_cast<uint16_t>(choice.line);
    test.m_wOperator = static_cast<uint16_t>(choice.op);
    test.m_bValue1IsLine = choice.value1Line >= 0 ? 1 : 0;
    // A selected line is kept as its index in the float that otherwise holds the typed number; the
    // flag set just above tells the two apart.
    test.m_fValue1 = choice.value1Line >= 0 ? float(choice.value1Line) : ReadTypedBound(choice.value1Text);
    test.m_bValue2IsLine = choice.value2Line >= 0 ? 1 : 0;
    test.m_fValue2 = choice.value2Line >= 0 ? float(choice.value2Line) : ReadTypedBound(choice.value2Text);
    return true;
}
