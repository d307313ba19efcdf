// The real program used as a newcomer uses it, on the loopback quote server:
// the quote list fills, a day chart opens with its indicator panes, the
// intraday chart, a drawing is placed, the frame's main windows open through
// their menu commands, and 系统 > 退出 ends it. In the sanitizer build every
// step runs under AddressSanitizer and UndefinedBehaviorSanitizer, so a
// report anywhere on that road ends the run with an error status.

#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Nothing in the output that a sanitizer or the C library says of a fault.
void ExpectNoReport(const std::string& output)
{
    for (const char* sign : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                             "malloc(): ", "free(): ", "double free", "corrupted", "unaligned fastbin"})
        EXPECT_EQ(output.find(sign), std::string::npos) << sign << "\n" << output;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 系统 > 退出 and 是 on the question: the ending every run here takes.
const std::string kExitFromTheMenu = "{menubar:系统>退出}{until:dialog:Moraine}{until:focus:dialog}{Enter}";

// The program is not ended by a timer (MORAINE_RUN_SECONDS 0): only the
// script's own 退出, so the status is that of the menu's exit.
TerminalRun RunScript(const LoopbackTerminal& terminal, const std::string& keys)
{
    return terminal.Run(600, {{"MORAINE_RUN_SECONDS", "0"}, {"MORAINE_TYPE_KEYS", keys}});
}

TEST(ProgramSmokeTest, ExitFromTheMenuRightAfterTheStartEndsWithZero)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8"});
    ASSERT_NE(terminal.Port(), 0);
    const TerminalRun run = RunScript(terminal, "{cap:180}{known:SH600000}{until:window:list}" + kExitFromTheMenu);
    EXPECT_EQ(run.status, 0) << run.output;
    ExpectNoReport(run.output);
}

// The frame's main windows, each opened by its menu command and closed with
// Esc once it is up; those not built yet answer with a notice, closed the same way.
struct SMenuWindow {
    const char* path;  // the menu bar's title and entry
    const char* title; // what the window's title holds ("": any dialog)
};
const SMenuWindow kMenuWindows[] = {
    {"系统>新建窗口", "新建窗口"},       {"系统>选择证券", ""},           {"查看>选项", "系统设置"},
    {"分析>条件选股", "条件选股"},       {"分析>预警系统", "预警"},       {"分析>公式管理", "公式管理器"},
    {"分析>系统测试平台", ""},           {"工具>板块管理", "板块管理"},   {"工具>自选股管理", "自选股管理"},
    {"工具>数据管理", "数据管理"},       {"工具>市场管理", "市场管理"},   {"工具>自选和委托导入", "自选和委托导入"},
    {"交易>登录交易平台", "登录交易平台"}, {"交易>交易平台设置", "交易平台帐户设置"}, {"交易>交易委托设置", "委托设置"},
    {"帮助>关于", "Moraine"},
};

TEST(ProgramSmokeTest, QuoteListChartsADrawingAndTheMainWindowsThenExitFromTheMenu)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--today", "--start", "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    // The quote list with live quotes; 600000 typed into the wizard opens its
    // day chart (price, volume and MACD panes, the page tabs beside them)
    // with the server's history; F5 the intraday chart and back.
    std::string keys = "{cap:180}{known:SH600000}{until:window:list}{until:online}{until:focus:list}"
                       "6{until:dialog:键盘精灵}{until:focus:dialog}00000{Enter}"
                       "{until:chart:SH600000}{until:window:chart}{until:bars:20:8}"
                       "{F5}{until:bars:1:1}{F5}{until:bars:20:8}";
    // A horizontal line: 水平线 from the chart tool strip's 画线 menu, then a
    // click on the price pane.
    keys += "{menu:水平线}{click:437,32}{click:300,300}";
    for (const SMenuWindow& w : kMenuWindows)
        keys += std::string("{menubar:") + w.path + "}{until:dialog" + (*w.title ? ":" : "") + w.title + "}{Esc}";
    keys += kExitFromTheMenu;
    const TerminalRun run = RunScript(terminal, keys);
    EXPECT_EQ(run.status, 0) << run.output;
    ExpectNoReport(run.output);
    // The line was kept at the exit, under the chart's security.
    const std::string lines = ReadFile(terminal.File("User/line.dat"));
    EXPECT_NE(lines.find("SH600000"), std::string::npos) << lines.size() << " bytes";
}

} // namespace
