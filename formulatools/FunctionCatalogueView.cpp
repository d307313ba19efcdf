/*
 * Makes the texts shown and inserted for built-in functions from their table entries, and searches
 * a list of such entries. FINANCE and SYSPARAM are picked out by name, because their help is built
 * from the caption tables here instead of the entry's own text.
 */
#include "formulatools/FunctionCatalogueView.h"

#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

#include <cstring>

namespace {

// What FINANCE(0) .. FINANCE(56) give.
const char* const kFinanceCaptions[] = {
    "更新日期", "总股本", "国家股", "发起法人股", "法人股", "B股", "H股", "流通A股", "职工股", "A2转配股",
    "总资产", "流动资产", "固定资产", "无形资产", "长期投资", "流动负债", "长期负债", "资本公积金", "每股公积金",
    "股东权益", "主营收入", "主营利润", "其他利润", "营业利润", "投资收益", "补贴收入", "营业外收支", "损益调整",
    "利润总额", "税后利润", "净利润", "未分配利润", "每股未分配", "每股收益", "每股净资", "调整每股净资",
    "股东权益比率", "净资收益率", "经营现金流入", "经营现金流出", "经营现金流量", "投资现金流入", "投资现金流出",
    "投资现金流量", "筹资现金流入", "筹资现金流出", "筹资现金流量", "现金及等价物", "应收帐款周转率", "存货周转率",
    "股东总数", "发行价", "发行量", "主营业务增长率", "税后利润增长率", "净资产增长率", "总资产增长率",
};
// FunctionHelpText counts to 57 by hand, so a caption added or dropped must stop the build here
// rather than let the loop read past the table.
static_assert(sizeof kFinanceCaptions / sizeof kFinanceCaptions[0] == 57);

const char* const kSysParamCaptions[] = {
    "画面上光标位置", "主图可见K线最初位置", "主图可见K线最后位置", "主图可见K线最高价",
    "主图可见K线最低价", "画面上光标数值", "主图可见最高价位置", "主图可见最低价位置",
};

bool Is(const FunctionTableEntry& f, const char* name) { return f.name && std::strcmp(f.name, name) == 0; }

} // namespace

std::string FunctionItemText(const FunctionTableEntry& function)
{
    return Format("%s %s", function.name ? function.name : "", function.chinese ? function.chinese : "");
}

std::string FunctionHelpText(const FunctionTableEntry& function)
{
    // The name is compared exactly, case included. Numbers below 10 get a blank after the bracket,
    // larger ones none.
    if (Is(function, "FINANCE")) {
        std::string text = "财务函数:返回常数\r\n用法:\r\n";
        for (int i = 0; i < 57; ++i)
            text += Format(i < 10 ? "FINANCE(%d) 取得数据: %s\r\n" : "FINANCE(%d)取得数据: %s\r\n", i, kFinanceCaptions[i]);
        return text;
    }
    if (Is(function, "SYSPARAM")) {
        std::string text = "系统参数函数:返回1到8号系统参数\r\n用法:\r\n";
        for (int i = 0; i < 8; ++i)
            text += Format("SYSPARAM(%d) %s\r\n", i + 1, kSysParamCaptions[i]);
        return text;
    }
    return function.help ? function.help : "";
}

std::string FunctionCallText(const FunctionTableEntry& function, bool chinese)
{
    if (Is(function, "SYSPARAM"))
        return {};
    // An entry without a Chinese name falls back to its plain name, and one with neither gives an
    // empty text.
    const char* name = chinese && function.chinese ? function.chinese : function.name;
    std::string text = name ? name : "";
    const int n = function.ArgCount();
    // Three arguments give "( , ,)": two separators leave three places to fill. A function without
    // arguments gets no brackets.
    if (n > 0) {
        text += "(";
        for (int i = 1; i < n; ++i)
            text += " ,";
        text += ")";
    }
    return text;
}

int FindFunctionInList(const std::vector<const FunctionTableEntry*>& list, const std::string& text, int start)
{
    // Only the wanted text is upper-cased; the table's names are compared as they stand.
    const std::string wanted = ToUpperAscii(text);
    if (wanted.empty())
        return -1;
    // A negative start counts as 0. The search ends at the list's end without wrapping round, so a
    // caller finds the next match by passing the last index plus one.
    for (int i = start < 0 ? 0 : start; i < static_cast<int>(list.size()); ++i) {
        const FunctionTableEntry* f = list[static_cast<size_t>(i)];
        if ((f->name && std::strstr(f->name, wanted.c_str())) || (f->chinese && std::strstr(f->chinese, wanted.c_str())))
            return i;
    }
    return -1;
}
