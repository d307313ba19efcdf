// The day recall over the real program's day chart, fed by the loopback
// quote server: Enter on the crosshair asks the server for the day's
// 1-minute bars and shows the day's intraday chart and minute list once
// they came; it follows the cursor (a day without stored minutes hides it),
// Esc takes it away, and the chart menu's "同步历史回忆" brings it back.

#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string DayRecallPictureDir()
{
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(DayRecallInTerminal, EnterShowsTheDayOfTheCursorBarAndEscHidesIt)
{
    // The server keeps 1-minute bars of the weekday before the quote day only.
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--interval", "0.2", "--today", "--start",
                               "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string dir = DayRecallPictureDir();
    const std::string shown = dir + "/terminal-day-recall.png";
    const std::string earlier = dir + "/terminal-day-recall-earlier-day.png";
    const std::string back = dir + "/terminal-day-recall-back.png";
    const std::string off = dir + "/terminal-day-recall-off.png";
    const std::string command = dir + "/terminal-day-recall-command.png";
    for (const std::string& path : {shown, earlier, back, off, command})
        std::filesystem::remove(path);
    const std::string keys = "{known:SH600000}{until:window:chart}{until:focus:chart}{until:bars:20:8}"
                             // Today's bar, then the day before it: Enter asks for its minutes.
                             "{Left}{Left}{Enter}{until:dayrecall}{shot:" + shown + "}"
                             // A day without stored minutes hides the recall; back again it shows.
                             "{Left}{until:dayrecall:hidden}{shot:" + earlier + "}"
                             "{Right}{until:dayrecall}{shot:" + back + "}"
                             "{Esc}{until:dayrecall:hidden}{shot:" + off + "}"
                             "{menu:同步历史回忆\tEnter}{rclick:300,300}{until:dayrecall}{shot:" + command + "}{end}";
    const TerminalRun run = terminal.Run(600, {{"MORAINE_SHOW_CHART", "SH600000,8"}, {"MORAINE_TYPE_KEYS", keys}});
    EXPECT_EQ(run.status, 0) << run.output;
    QImage recalled, hidden, again;
    ASSERT_TRUE(recalled.load(QString::fromStdString(shown))) << run.output;
    ASSERT_TRUE(hidden.load(QString::fromStdString(off))) << run.output;
    ASSERT_TRUE(again.load(QString::fromStdString(command))) << run.output;
    EXPECT_NE(recalled, hidden) << "Esc takes the recall away";
}

} // namespace
