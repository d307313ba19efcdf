/*
 * Checks which calls on the frame, the chart or the list a chosen candidate turns into. The three
 * fakes append each call with its arguments to one shared log, so a single comparison covers the
 * calls, their order across objects and the absence of extra ones. The table runs each case with a
 * new log and new fakes, and passes only the view that the source names. Targets are small numbers
 * cast to pointers, so the fakes print them and must not dereference them.
 */
#include "shell/keyboard/KeyboardDispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every call of the fakes, in order, as text.
using Log = std::vector<std::string>;

class FakeList : public IKeyboardListView {
public:
    // The log is held by reference, so it must be declared before the fake and outlive it.
    explicit FakeList(Log& log) : m_log(log) {}
    void SetBusy(bool b) override { m_log.push_back(b ? "list busy" : "list idle"); }
    void SendOwnerCommand(unsigned id) override { m_log.push_back("list command " + std::to_string(id)); }
    void ShowQuickList(int n) override { m_log.push_back("list quick " + std::to_string(n)); }
    // The pointer is turned back into the number given as the case's target, so "list block 5"
    // shows that target 5 arrived unchanged.
    void ShowBlockSorted(CSecBlock* b) override { m_log.push_back("list block " + std::to_string(reinterpret_cast<uintptr_t>(b))); }
    void OpenChart(CSecurities* s) override { m_log.push_back("list chart " + std::to_string(reinterpret_cast<uintptr_t>(s))); }

private:
    Log& m_log;
};

class FakeChart : public IKeyboardChartView {
public:
    FakeChart(Log& log, IKeyboardListView* list) : m_log(log), m_list(list) {}
    // The call is logged before the list is returned, so "chart back" appears even when the list
    // is null.
    IKeyboardListView* BackToQuoteList() override { m_log.push_back("chart back"); return m_list; }
    void ChangeSecurity(CSecurities* s) override { m_log.push_back("chart security " + std::to_string(reinterpret_cast<uintptr_t>(s))); }
    void SetCycle(int c) override { m_log.push_back("chart cycle " + std::to_string(c)); }
    void OnMultiChartCommand(unsigned id) override { m_log.push_back("chart multi " + std::to_string(id)); }
    void ToggleTickList() override { m_log.push_back("chart ticks"); }
    void ShowSheetRegionOfKind(int k) override { m_log.push_back("chart sheet " + std::to_string(k)); }
    void SwitchToNextCycle() override { m_log.push_back("chart next cycle"); }
    void ShowBaseInfoPage() override { m_log.push_back("chart base info"); }
    void ShowInfoMine() override { m_log.push_back("chart info mine"); }
    void PostViewCommand(unsigned id) override { m_log.push_back("chart post " + std::to_string(id)); }
    void RunLayoutItem(const std::string& n, uintptr_t t) override { m_log.push_back("chart layout " + n + " " + std::to_string(t)); }

private:
    Log& m_log;
    IKeyboardListView* m_list;
};

class FakeFrame : public IKeyboardFrame {
public:
    explicit FakeFrame(Log& log) : m_log(log) {}
    void PostFrameCommand(unsigned id) override { m_log.push_back("frame post " + std::to_string(id)); }
    void OnQuickCommand(unsigned id) override { m_log.push_back("frame quick " + std::to_string(id)); }
    void ShowWebPanel(uintptr_t l) override { m_log.push_back("frame web " + std::to_string(l)); }
    void ShowRankingOfQuickList(int n) override { m_log.push_back("frame ranking " + std::to_string(n)); }
    void ShowFormulaInActiveChart(const std::string& n, int c) override { m_log.push_back("frame formula " + n + " " + std::to_string(c)); }

private:
    Log& m_log;
};

// An empty expected log means that the choice must cause no call at all. Source 1 is the list and
// 2 the chart.
struct Case {
    uint16_t source;
    uint32_t kind;
    const char* caption;
    uintptr_t target;
    Log expected;
};

TEST(KeyboardDispatch, EachKindFromEachView)
{
    // Kind and target alone do not settle the call. "6  日线" and "08  周期切换" share kind 2 and target
    // 8, yet one sets cycle 8 and the other moves to the next cycle, so the caption's left part
    // decides. Numbers may also be translated: 61 reaches the list as quick list 61, but 31
    // becomes command 23327. Formula names are the text before the two spaces, while layout names
    // keep both parts and lose only a trailing "(页面)".
    const Case cases[] = {
        {2, 0x400, "99  全屏显示", 23324, {"frame post 23324"}},
        {1, 0x400, "99  退出全屏", 23324, {"frame post 23324"}},
        {2, 0x1000, "SINA  新浪", 77, {"frame web 77"}},
        {2, 0x1000, "SINA  新浪", 0, {}},
        {1, 0x80, "61  沪A涨幅排名", 61, {"list busy", "list quick 61", "list idle"}},
        {1, 0x80, "31  涨速排名", 31, {"list busy", "list command 23327", "list idle"}},
        {2, 0x80, "6  深证基金", 6, {"chart back", "list busy", "list quick 6", "list idle"}},
        {1, 0x100, "YH  银行(板块)", 5, {"list block 5"}},
        {2, 0x100, "YH  银行(板块)", 5, {"chart back", "list block 5"}},
        {1, 2, "03  上证指数", 3, {"frame quick 10003"}},
        {1, 2, "04  深证成指", 4, {"frame quick 10002"}},
        {1, 2, "06  自选股", 6, {"frame quick 10004"}},
        {1, 2, "00  多图同列", 0, {}},
        {1, 4, "600000.SH  浦发银行", 9, {"list chart 9"}},
        {2, 4, "600000.SH  浦发银行", 9, {"chart security 9"}},
        {2, 8, "MACD  平滑异同平均(技术指标)", 0, {"frame formula MACD 0"}},
        {1, 8, "MACD  平滑异同平均(技术指标)", 0, {}},
        {2, 2, "6  日线", 8, {"chart cycle 8"}},
        {2, 2, "00  多图同列", 0, {"chart multi 32877"}},
        {2, 2, "01  分笔成交", 1, {"chart ticks"}},
        {2, 2, "02  分价表", 2, {"chart sheet 8"}},
        {2, 2, "03  上证指数", 3, {"frame quick 10003"}},
        {2, 2, "05  切换实时/日线", 5, {"chart cycle 0"}},
        {2, 2, "08  周期切换", 8, {"chart next cycle"}},
        {2, 2, "09  隐藏画线", 9, {}},
        {2, 2, "10  基本资料", 10, {"chart base info"}},
        {2, 2, "16  信息地雷", 23336, {"chart info mine"}},
        {2, 2, "K  蜡烛图(实心)", 22966, {"chart post 22966"}}, // a style, not a cycle
        {2, 2, "TOW  宝塔线", 22969, {"chart post 22969"}},
        {2, 0x800, "JSFX  技术分析(页面)", 3, {"chart layout JSFX  技术分析 3"}},
        {2, 0x800, "JSFX  技术分析", 3, {"chart layout JSFX  技术分析 3"}},
        {2, 0x200, "81  上证A股综合排名", 81, {"frame ranking 81"}},
        {1, 0x200, "81  上证A股综合排名", 81, {"frame ranking 81"}},
        // Without two spaces, or with them first, nothing happens.
        {2, 4, "600000.SH 浦发银行", 9, {}},
        {2, 0x200, "  81", 81, {}},
    };
    for (const Case& c : cases) {
        // A new log for each case keeps calls of an earlier case out of the comparison.
        Log log;
        FakeList list(log);
        FakeChart chart(log, &list);
        FakeFrame frame(log);
        // A chart case gets a null list here, so the list calls it logs can only have come through
        // BackToQuoteList. That is why "chart back" precedes them.
        DispatchKeyboardItem(c.source, SKeyboardItem(c.kind, c.caption, c.target), &frame,
                             c.source == KEYBOARD_SOURCE_CHART ? &chart : nullptr,
                             c.source == KEYBOARD_SOURCE_LIST ? &list : nullptr);
        EXPECT_EQ(log, c.expected) << c.source << " " << c.caption;
    }
}

TEST(KeyboardDispatch, AChartWithoutAQuoteListStops)
{
    Log log;
    FakeChart chart(log, nullptr);
    FakeFrame frame(log);
    // The same item reaches quick list 61 in the table. Here BackToQuoteList returns null, so the
    // dispatch has to end there, with no busy or idle call and nothing sent to the frame instead.
    DispatchKeyboardItem(KEYBOARD_SOURCE_CHART, SKeyboardItem(0x80, "61  沪A涨幅排名", 61), &frame, &chart, nullptr);
    EXPECT_EQ(log, Log{"chart back"});
}

} // namespace
