// The real program's chart with its side quote panel over live quotes from
// the loopback quote server, in a fresh data folder: the security is shown
// in a chart on the intraday cycle as the quote list's Enter does, and the
// picture the program saves shows the panel at the chart's right: the
// order book's circled level labels and the quote rows in the panel's
// colours, where the page once held a placeholder text.

#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct SPanelPicture {
    int panelLeft = -1; // the chart's right frame line, where the panel starts
    int upPixels = 0;   // red texts (bid volumes, rising values)
    int downPixels = 0; // green texts (ask volumes)
    int textPixels = 0; // light texts (labels)
};

SPanelPicture ReadPanel(const QImage& image)
{
    SPanelPicture p;
    // The panel is the right part of the window, 200 pixels wide.
    p.panelLeft = image.width() - 200;
    for (int y = 30; y < image.height() - 30; ++y)
        for (int x = p.panelLeft + 2; x < image.width() - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            p.upPixels += c.red() > 200 && c.green() < 90 && c.blue() < 90;
            p.downPixels += c.green() > 160 && c.red() < 90 && c.blue() < 90;
            p.textPixels += c.red() > 150 && c.green() > 150 && c.blue() > 150;
        }
    return p;
}

TEST(SidePanelInTerminal, TheChartShowsTheOrderBookAndQuoteBesideIt)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--interval", "0.2", "--today", "--start",
                               "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string picture = dir + "/terminal-chart-side-panel.png";
    std::filesystem::remove(picture);
    // Pictured once the chart shows the day's minutes of the live quotes.
    const TerminalRun run =
        terminal.Run(600, {{"MORAINE_TYPE_KEYS", "{known:SH600000}{until:window:chart}{until:online}{until:bars:1:1}{shot:" +
                                                     picture + "}{end}"},
                           {"MORAINE_SHOW_CHART", "SH600000,1"}});
    EXPECT_EQ(run.status, 0) << run.output;

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(picture))) << run.output;
    const SPanelPicture panel = ReadPanel(image);
    EXPECT_GT(panel.upPixels, 200) << "bid volumes and rising values in red";
    EXPECT_GT(panel.downPixels, 200) << "ask volumes in green";
    EXPECT_GT(panel.textPixels, 300) << "labels and prices";
}

// The keyboard wizard over the chart: "01" shows the full tick list over the
// whole window, "01" again brings the chart back, "02" shows the volume by
// price in the panel's tabs.
TEST(SidePanelInTerminal, TheKeyboardWizardBringsUpTheTickListsAndTheVolumeByPrice)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--interval", "0.2", "--today", "--start",
                               "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string full = dir + "/terminal-wizard-01-full-tick-list.png";
    const std::string back = dir + "/terminal-wizard-01-again.png";
    const std::string priceVolume = dir + "/terminal-wizard-02-volume-by-price.png";
    for (const std::string& path : {full, back, priceVolume})
        std::filesystem::remove(path);
    // Each code: its first key opens the wizard, the second goes into its
    // edit, Enter carries it out and the keyboard is back on the chart.
    auto wizard = [](const std::string& code) {
        return code.substr(0, 1) + "{until:dialog:键盘精灵}{until:focus:dialog}" + code.substr(1) + "{Enter}{until:focus:chart}";
    };
    const std::string keys = "{known:SH600000}{until:window:chart}{until:focus:chart}{until:online}{until:bars:1:1}" +
                             wizard("01") + "{shot:" + full + "}" + wizard("01") + "{shot:" + back + "}" + wizard("02") +
                             "{shot:" + priceVolume + "}{end}";
    const TerminalRun run = terminal.Run(600, {{"MORAINE_SHOW_CHART", "SH600000,1"}, {"MORAINE_TYPE_KEYS", keys}});
    EXPECT_EQ(run.status, 0) << run.output;
    QImage fullImage, backImage, priceVolumeImage;
    ASSERT_TRUE(fullImage.load(QString::fromStdString(full))) << run.output;
    ASSERT_TRUE(backImage.load(QString::fromStdString(back))) << run.output;
    ASSERT_TRUE(priceVolumeImage.load(QString::fromStdString(priceVolume))) << run.output;
    // Over the whole window the list's ticks fill the chart's left part,
    // where the chart's axes were.
    const SPanelPicture chartPart = ReadPanel(fullImage.copy(0, 0, fullImage.width() - 200, fullImage.height()));
    EXPECT_GT(chartPart.upPixels + chartPart.downPixels, 300) << "tick rows over the chart's place";
    EXPECT_GT(ReadPanel(priceVolumeImage).upPixels, 200);
}

} // namespace
