// The real program over the loopback quote server: 浦发银行's day chart,
// Ctrl+Q brings the cost distribution up in the side panel, the arrow keys
// move the cursor and the distribution with it. The pictures the program
// saves show the chips at the chart's right, where the panel once held the
// bid/ask rows.

#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Chip lines: long horizontal runs of one bright colour in the panel.
int ChipRows(const QImage& image)
{
    int rows = 0;
    const int left = image.width() - 200;
    for (int y = 40; y < image.height() - 40; ++y) {
        int run = 0, best = 0;
        QColor last;
        for (int x = left + 4; x < image.width() - 4; ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool bright = c.red() + c.green() + c.blue() > 300;
            run = bright && c == last ? run + 1 : (bright ? 1 : 0);
            best = std::max(best, run);
            last = c;
        }
        rows += best >= 20;
    }
    return rows;
}

TEST(CostDistributionInTerminal, CtrlQShowsTheChipsAndTheyFollowTheCursor)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--today", "--start", "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string shown = dir + "/terminal-cost-distribution.png";
    const std::string moved = dir + "/terminal-cost-distribution-cursor.png";
    for (const std::string& path : {shown, moved})
        std::filesystem::remove(path);
    std::string keys = "{cap:180}{known:SH600000}{until:window:chart}{until:online}{until:bars:20:8}{until:focus:chart}"
                       "{Ctrl+Q}{until:cost}{shot:" + shown + "}";
    for (int i = 0; i < 15; ++i)
        keys += "{Left}";
    keys += "{until:cost:cursor}{shot:" + moved + "}{end}";
    const TerminalRun run = terminal.Run(600, {{"MORAINE_TYPE_KEYS", keys}, {"MORAINE_SHOW_CHART", "SH600000,8"}});
    EXPECT_EQ(run.status, 0) << run.output;
    QImage first, second;
    ASSERT_TRUE(first.load(QString::fromStdString(shown))) << run.output;
    ASSERT_TRUE(second.load(QString::fromStdString(moved))) << run.output;
    EXPECT_GT(ChipRows(first), 40) << "the chips at the chart's right";
    EXPECT_GT(ChipRows(second), 40);
    EXPECT_NE(first, second) << "the distribution follows the cursor";
}

} // namespace
