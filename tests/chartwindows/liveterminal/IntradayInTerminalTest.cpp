// The real program's intraday chart over live quotes from the loopback quote
// server, in a fresh data folder: the security is shown in a chart on the
// intraday cycle as the quote list's Enter does, and the picture the program
// saves shows the day's price line (white) and average line (yellow).

#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(IntradayInTerminal, TheChartShowsTodaysMinutesFromTheServer)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--interval", "0.2", "--today", "--start",
                               "13:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string picture = dir + "/terminal-chart-intraday.png";
    std::filesystem::remove(picture);
    const TerminalRun run = terminal.Run(8, {{"MORAINE_SCREENSHOT", picture}, {"MORAINE_SHOW_CHART", "SH600000,1"}});
    EXPECT_EQ(run.status, 0) << run.output;

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(picture))) << run.output;
    int white = 0, yellow = 0;
    for (int y = 0; y < image.height() - 30; ++y)
        for (int x = 100; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            white += c.red() > 230 && c.green() > 230 && c.blue() > 230;
            yellow += c.red() > 230 && c.green() > 230 && c.blue() < 60;
        }
    EXPECT_GT(white, 150) << "the price line";
    EXPECT_GT(yellow, 150) << "the average line";
}

} // namespace
