/*
 * Checks what a user typed for a market, its trading hours or its kinds and answers with the
 * message of the first fault found. The functions keep no state and leave the definitions they are
 * given unchanged; CheckKindRow and CheckKindEdit do trim the caller's text, so the caller goes on
 * with the cleaned values. ProposedKindId supplies a starting id, which CheckKindEdit still holds
 * to its own range.
 */
#include "securities/MarketDefinitionRules.h"

#include "foundation/util/TextHelpers.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "securities/MarketGroup.h"

#include <cstdlib>

std::string CheckTradingHours(const COpenCloseTime& hours)
{
    if (hours.m_tAuctionOpenStart > hours.m_tAuctionOpenEnd)
        return "集合竞价开盘时间错乱";
    if (hours.m_tAuctionCloseStart > hours.m_tAuctionCloseEnd)
        return "集合竞价收盘时间错乱";
    // Only the low seven bits count as weekdays; a value with none but higher bits set is refused.
    if ((hours.m_dwWeekdays & 0x7F) == 0)
        return "开盘周期错误";
    const auto& s = hours.m_arrSessions;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i].open >= s[i].close)
            return "开收盘时间错乱";
        // Sessions that touch fail too: after 930 to 1130 the next may open at 1131 but not at
        // 1130.
        if (i > 0 && (s[i].open <= s[i - 1].open || s[i].open <= s[i - 1].close))
            return "开收盘时间错乱";
    }
    return {};
}

SKindRowCheck CheckKindRow(SKindRowCells& cells)
{
    bool any = false;
    for (std::string& c : cells) {
        c = Trim(c);
        any = any || !c.empty();
    }
    if (!any)
        return {-1, 0, {}};
    const bool named = !cells[0].empty();
    for (int i = 0; i < 8; ++i) {
        const int column = i + 1;
        const std::string& c = cells[size_t(i)];
        // A named row fails at its first empty cell, a nameless one at its first filled cell. A
        // name alone therefore gives column 2.
        if ((i > 0 && !c.empty() && !named) || (c.empty() && named))
            return {0, column, "请完整填写字段"};
        switch (column) {
        case 4:
            if (!IsNumberString(c, false))
                return {0, column, "请输入数字"};
            if (const long v = std::atol(c.c_str()); v < 0 || v > 5)
                return {0, column, Format("请输入%d-%d之间的数字", 0, 5)};
            break;
        case 5:
            if (!IsNumberString(c, false))
                return {0, column, "请输入数字"};
            break;
        case 6:
        case 7:
            if (!IsNumberString(c, true))
                return {0, column, "请输入数字"};
            // atol stops at the decimal point, so 9.5 is compared as 9.
            if (const long whole = std::atol(c.c_str()); whole < 0 || whole > 100)
                return {0, column, Format("请输入%d-%d之间的数字", 0, 100)};
            break;
        default: break;
        }
    }
    return {1, 0, {}};
}

std::string CheckMarketFields(const std::string& code, const std::string& name, const std::string& shortName,
                              const std::string& indexCode, bool isNew, const CMarketGroup& group)
{
    const std::string trimmed = Trim(code);
    if (trimmed.size() != 2)
        return "市场代码必须为2位字母";
    // An existing market would find its own code in the group, so only new ones are compared.
    if (isNew)
        for (int i = 0; i < group.GetDefinitionCount(); ++i)
            if (const CMarketObj* m = group.GetDefinitionAt(i); m && m->m_strCode == trimmed)
                return "该市场代码已存在";
    if (Trim(name).empty() || Trim(shortName).empty() || Trim(indexCode).empty())
        return "市场名称、市场简称、指数代码不可为空";
    return {};
}

std::string IntegerRangeMessage(int low, int high) { return Format("请输入%d到%d之间的整数", low, high); }

unsigned ProposedKindId(const CSecKindGroup& kinds)
{
    unsigned largest = 0;
    bool any = false;
    for (int i = 0; i < kinds.GetCount(); ++i)
        if (const CSecKindObj* k = kinds.GetKind(i)) {
            // The first kind sets the maximum whatever its id. The default kinds, 0 to 10, give
            // 11.
            largest = any ? std::max<unsigned>(largest, k->m_dwId) : k->m_dwId;
            any = true;
        }
    return any ? largest + 1 : 1;
}

std::string CheckKindEdit(int id, std::string& name, const CSecKindGroup& kinds, const void* self)
{
    if (id < 10 || id > 100)
        return IntegerRangeMessage(10, 100);
    name = Trim(name);
    if (name.empty())
        return "请输入内容";
    for (int i = 0; i < kinds.GetCount(); ++i)
        if (const CSecKindObj* k = kinds.GetKind(i); k && k != self && k->m_strName == name)
            return "该券种已经存在";
    return {};
}
