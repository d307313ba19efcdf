// The chart's base-information page in the real program against the loopback
// quote server, in a fresh data folder: the keyboard wizard's "10" over the
// chart opens the page, the page asks the driver for the F10 text, and the
// server's answer, arriving after the page opened, is kept in the market's
// F10 folder and shown on the page.

#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Light text pixels in the page's text area (below its two header rows, left of the side panel).
int TextPixels(const QImage& image)
{
    int count = 0;
    for (int y = 140; y < image.height() - 60; ++y)
        for (int x = 40; x < image.width() - 260; ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 150 && c.green() > 150 && c.blue() > 150;
        }
    return count;
}

TEST(InfoInTerminal, TheBaseInformationPageShowsTheF10TextTheServerSendsLater)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string picture = dir + "/terminal-chart-f10-page.png";
    std::filesystem::remove(picture);
    // "1" over the chart opens the wizard, "0" goes into its edit; the page
    // is pictured once the text the server sent later is on it.
    const std::string keys = "{known:SH600000}{until:window:chart}{until:focus:chart}1{until:dialog:键盘精灵}"
                             "{until:focus:dialog}0{Enter}{until:file:" +
                             terminal.File("Data/SH/F10/600000.TXT") + "}{until:f10}{shot:" + picture + "}{end}";
    const TerminalRun run = terminal.Run(600, {{"MORAINE_SHOW_CHART", "SH600000,8"}, {"MORAINE_TYPE_KEYS", keys}});
    EXPECT_EQ(run.status, 0) << run.output;

    // The server's text, GBK "SH600000 的资料 50062" lines, kept under the code.
    std::ifstream in(terminal.File("Data/SH/F10/600000.TXT"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty()) << run.output;
    EXPECT_EQ(text.rfind("SH600000 ", 0), 0u);

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(picture))) << run.output;
    EXPECT_GT(TextPixels(image), 2000) << "the text's lines on the page";
}

} // namespace
