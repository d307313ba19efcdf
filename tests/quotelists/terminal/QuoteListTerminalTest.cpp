// The real program's main window with its quote list over live quotes from
// the loopback quote server, in a fresh data folder: the picture it saves
// shows rows with rising and falling values in the list's colours.

#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string PicturePath()
{
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    return dir + "/quotelist_terminal.png";
}

// Pixels of the list body (below the header row, above the tab row and the
// status bar) whose colour is plainly red or plainly green.
struct SValueColours {
    int red = 0;
    int green = 0;
};

SValueColours CountValueColours(const QImage& image)
{
    SValueColours count;
    for (int y = 50; y < image.height() - 60; ++y)
        for (int x = 100; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 110 && c.blue() < 110)
                ++count.red;
            else if (c.green() > 150 && c.red() < 110 && c.blue() < 110)
                ++count.green;
        }
    return count;
}

TEST(QuoteListTerminal, TheMainWindowShowsLiveQuotes)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "30", "--deltas", "40", "--interval", "0.2",
                               "--today", "--start", "10:00", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string picture = PicturePath();
    std::filesystem::remove(picture);
    const TerminalRun run = terminal.Run(8, {{"MORAINE_SCREENSHOT", picture}});
    EXPECT_EQ(run.status, 0) << run.output;

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(picture))) << run.output;
    const SValueColours colours = CountValueColours(image);
    EXPECT_GT(colours.red, 200) << "rising values in red";
    EXPECT_GT(colours.green, 200) << "falling values in green";
}

} // namespace
