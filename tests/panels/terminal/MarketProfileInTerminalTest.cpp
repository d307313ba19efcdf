// The market profile in the real program over the loopback quote server's
// bars: a chart on 15-minute bars opens "市场轮廓图" from its "画面" menu, steps
// back and forward, and takes "四度空间" into its side panel from the region
// menu, whose F8 and Left change the columns. Its picture saved through
// "保存图形" is read back in the dialog's own tests.

#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Pixels of the picture that are neither the background nor grey.
int ColouredPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::max({c.red(), c.green(), c.blue()}) > 120;
        }
    return n;
}

TEST(MarketProfileInTerminal, TheDialogAndTheRegionShowTheChartsBars)
{
    // No rounds of quotes after the first: new quotes of the security bring
    // the dialog back to the newest bars, and the steps back and forward
    // are to be seen without that.
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--deltas", "0", "--today", "--start",
                               "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    // The days before come as a chart asks for them.
    const TerminalRun before = terminal.Run(
        600, {{"MORAINE_REQUEST_HISTORY", "SH600000"}, {"MORAINE_TYPE_KEYS", "{known:SH600000}{until:history:SH600000}{end}"}});
    ASSERT_EQ(before.status, 0) << before.output;

    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string home = terminal.File("picture-home");
    std::filesystem::create_directories(home);
    const std::string opened = dir + "/terminal-market-profile-dialog.png";
    const std::string back = dir + "/terminal-market-profile-previous.png";
    const std::string forward = dir + "/terminal-market-profile-next.png";
    const std::string region = dir + "/terminal-market-profile-region.png";
    const std::string stepped = dir + "/terminal-market-profile-region-f8-left.png";
    for (const std::string& path : {opened, back, forward, region, stepped})
        std::filesystem::remove(path);
    const std::string keys =
        "{known:SH600000}{until:online}{until:window:chart}{until:focus:chart}{until:bars:20:5}"
        // The chart's "画面" menu opens the dialog over the chart's bars.
        "{menubar:画面>市场轮廓图}{until:dialog:市场轮廓图}{dialogshot:" + opened + "}"
        "{button:◀ 向前}{dialogshot:" + back + "}{button:向后 ▶}{dialogshot:" + forward + "}{end}";
    const TerminalRun run = terminal.Run(
        600, {{"HOME", home}, {"MORAINE_SHOW_CHART", "SH600000,5"}, {"MORAINE_TYPE_KEYS", keys}});
    EXPECT_EQ(run.status, 0) << run.output;
    // The side panel's region menu takes the market profile in; its keys go
    // to it while the mouse rests over it.
    const std::string regionKeys = "{known:SH600000}{until:window:chart}{until:focus:chart}{until:bars:20:5}"
                                   "{menu:四度空间图}{rclick:-100,-60}{shot:" + region + "}"
                                   "{click:-100,-60}{hover:-100,-60}{F8}{Left}{shot:" + stepped + "}{end}";
    const TerminalRun regionRun = terminal.Run(
        600, {{"HOME", home}, {"MORAINE_SHOW_CHART", "SH600000,5"}, {"MORAINE_TYPE_KEYS", regionKeys}});
    EXPECT_EQ(regionRun.status, 0) << regionRun.output;

    QImage dialog, previous, next, panel, panelStepped;
    ASSERT_TRUE(dialog.load(QString::fromStdString(opened))) << run.output;
    ASSERT_TRUE(previous.load(QString::fromStdString(back))) << run.output;
    ASSERT_TRUE(next.load(QString::fromStdString(forward))) << run.output;
    EXPECT_GT(ColouredPixels(dialog), 500) << "the profile's letters";
    EXPECT_NE(previous, dialog) << "Previous shows earlier bars";
    EXPECT_NE(next, previous) << "Next shows later bars again";
    ASSERT_TRUE(panel.load(QString::fromStdString(region))) << regionRun.output;
    ASSERT_TRUE(panelStepped.load(QString::fromStdString(stepped))) << regionRun.output;
    EXPECT_NE(panel, panelStepped) << "F8 and Left change the columns";
}

} // namespace
