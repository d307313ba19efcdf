// The comprehensive ranking in the real program over the loopback quote
// server's streaming quotes: the tool bar's "综合排行榜" (command 23021)
// shows the ranking window on the first quick list's block, and its lists
// re-sort as the batches come.

#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Pixels brighter than the dark background: the lists' texts.
int LitPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::max({c.red(), c.green(), c.blue()}) > 120;
        }
    return n;
}

TEST(RankingInTerminal, TheWindowOpensFromItsCommandAndReSortsAsQuotesCome)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "40", "--deltas", "1000", "--interval", "0.2", "--today", "--start",
                               "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string first = dir + "/terminal-ranking-first.png";
    const std::string later = dir + "/terminal-ranking-later.png";
    const std::string again = dir + "/terminal-ranking-again.png";
    for (const std::string& path : {first, later, again})
        std::filesystem::remove(path);
    const std::string keys =
        "{known:SH600000}{until:online}{until:window:window}"
        "{button:综合排行榜}{until:dialog:综合排名-上海A股}{until:ranked:1}{dialogshot:" + first + "}"
        "{until:ranked:4}{dialogshot:" + later + "}"
        // Closed with Esc and shown again: the same window, still re-ranked.
        "{Esc}{button:综合排行榜}{until:dialog:综合排名-}{until:ranked:6}{dialogshot:" + again + "}{end}";
    const TerminalRun run = terminal.Run(600, {{"MORAINE_TYPE_KEYS", keys}});
    EXPECT_EQ(run.status, 0) << run.output;

    QImage before, after, shownAgain;
    ASSERT_TRUE(shownAgain.load(QString::fromStdString(again))) << run.output;
    ASSERT_TRUE(before.load(QString::fromStdString(first))) << run.output;
    ASSERT_TRUE(after.load(QString::fromStdString(later))) << run.output;
    EXPECT_GE(before.width(), 718);
    EXPECT_GE(before.height(), 558);
    EXPECT_GT(LitPixels(before), 2000) << "nine lists with their rows";
    EXPECT_NE(before, after) << "the lists follow the quotes";
}

} // namespace

namespace {

// The region form: a chart's side panel takes "板块综合排名信息" in from its
// region menu and shows the lists of the block of the chart's security.
TEST(RankingInTerminal, TheChartsSidePanelTakesTheRankingIn)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "40", "--deltas", "1000", "--interval", "0.2",
                               "--today", "--start", "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string before = dir + "/terminal-ranking-panel-before.png";
    const std::string region = dir + "/terminal-ranking-region.png";
    for (const std::string& path : {before, region})
        std::filesystem::remove(path);
    // The days before come as a chart asks for them.
    const TerminalRun history = terminal.Run(
        600, {{"MORAINE_REQUEST_HISTORY", "SH600000"}, {"MORAINE_TYPE_KEYS", "{known:SH600000}{until:history:SH600000}{end}"}});
    ASSERT_EQ(history.status, 0) << history.output;
    const TerminalRun run = terminal.Run(
        600, {{"MORAINE_SHOW_CHART", "SH600000,8"},
              {"MORAINE_TYPE_KEYS", "{known:SH600000}{until:window:chart}{until:focus:chart}{until:online}{shot:" +
                                        before + "}{menu:板块综合排名信息}{rclick:-100,-60}{until:rankregion}{shot:" + region + "}{end}"}});
    EXPECT_EQ(run.status, 0) << run.output;

    QImage panelBefore, shown;
    ASSERT_TRUE(panelBefore.load(QString::fromStdString(before))) << run.output;
    ASSERT_TRUE(shown.load(QString::fromStdString(region))) << run.output;
    // The lower side panel: the tick list before, the ranking's rows after.
    const QRect lower(shown.width() - 200, 520, 200, 220);
    EXPECT_NE(panelBefore.copy(lower), shown.copy(lower));
    EXPECT_GT(LitPixels(shown.copy(lower)), 800) << "the ranking's rows";
}

} // namespace
