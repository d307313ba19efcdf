// The quote prompt over the real program's charts, fed by the loopback quote
// server: the arrow keys turn the crosshair on over an intraday chart and a
// day chart, the prompt shows the minute's or the bar's details beside the
// price pane, follows the cursor over three minutes without moving, and
// goes with the crosshair on Esc.

#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string PictureDir()
{
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(QuotePromptInTerminal, TheIntradayPromptFollowsTheCrosshair)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--interval", "0.2", "--today", "--start",
                               "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string dir = PictureDir();
    const std::string first = dir + "/terminal-quote-prompt-intraday.png";
    const std::string moved = dir + "/terminal-quote-prompt-intraday-moved.png";
    const std::string off = dir + "/terminal-quote-prompt-intraday-off.png";
    const std::string recall = dir + "/terminal-real-recall.png";
    const std::string recallMoved = dir + "/terminal-real-recall-moved.png";
    for (const std::string& path : {first, moved, off, recall, recallMoved})
        std::filesystem::remove(path);
    const std::string keys = "{known:SH600000}{until:window:chart}{until:focus:chart}{until:bars:20:1}"
                             // Left turns the crosshair on at the last minute.
                             "{Left}{until:prompt:时 间}{until:prompt:笔 数}{shot:" + first + "}"
                             "{Left}{Left}{Left}{until:prompt:均 价}{shot:" + moved + "}"
                             "{Esc}{until:prompt:hidden}{shot:" + off + "}"
                             // "分笔成交再现" from the chart's menu: the recall follows the cursor.
                             "{menu:分笔成交再现}{rclick:300,300}{Left}{until:recall}{shot:" + recall + "}"
                             "{Left}{Left}{Left}{until:recall}{shot:" + recallMoved + "}{end}";
    const TerminalRun run =
        terminal.Run(600, {{"MORAINE_SHOW_CHART", "SH600000,1"}, {"MORAINE_TYPE_KEYS", keys}});
    EXPECT_EQ(run.status, 0) << run.output;
    QImage shown, after, hidden;
    ASSERT_TRUE(shown.load(QString::fromStdString(first))) << run.output;
    ASSERT_TRUE(after.load(QString::fromStdString(moved))) << run.output;
    ASSERT_TRUE(hidden.load(QString::fromStdString(off))) << run.output;
    EXPECT_NE(shown, after) << "three minutes back the prompt shows another minute";
    EXPECT_NE(after, hidden) << "Esc takes the prompt away with the crosshair";
    QImage recalled, recalledMoved;
    ASSERT_TRUE(recalled.load(QString::fromStdString(recall))) << run.output;
    ASSERT_TRUE(recalledMoved.load(QString::fromStdString(recallMoved))) << run.output;
    EXPECT_NE(recalled, recalledMoved) << "the recall moved with the cursor over three minutes";
}

TEST(QuotePromptInTerminal, TheDayChartPromptShowsTheBarAndThePanelTheCurve)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--interval", "0.2", "--today", "--start",
                               "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const TerminalRun before = terminal.Run(
        600, {{"MORAINE_REQUEST_HISTORY", "SH600000"}, {"MORAINE_TYPE_KEYS", "{known:SH600000}{until:history:SH600000}{end}"}});
    ASSERT_EQ(before.status, 0) << before.output;
    const std::string picture = PictureDir() + "/terminal-quote-prompt-day.png";
    const std::string curve = PictureDir() + "/terminal-anticlock-region.png";
    std::filesystem::remove(picture);
    std::filesystem::remove(curve);
    // Setting 48 stays at its default 0 ("覆盖坐标"): the prompt shows the bar.
    const std::string keys = "{known:SH600000}{until:window:chart}{until:focus:chart}{until:bars:20:8}"
                             "{Left}{Left}{until:prompt:开盘价}{until:prompt:换手率}{shot:" + picture + "}"
                             // The side panel's last tab, "逆", shows the anti-clock curve of the bars.
                             "{Esc}{until:prompt:hidden}{click:-18,-38}{until:focus:chart}{shot:" + curve + "}{end}";
    const TerminalRun run =
        terminal.Run(600, {{"MORAINE_SHOW_CHART", "SH600000,8"}, {"MORAINE_TYPE_KEYS", keys}});
    EXPECT_EQ(run.status, 0) << run.output;
    QImage image, region;
    EXPECT_TRUE(image.load(QString::fromStdString(picture))) << run.output;
    EXPECT_TRUE(region.load(QString::fromStdString(curve))) << run.output;
}

} // namespace
