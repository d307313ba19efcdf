// The real program's intraday chart over live quotes from the loopback quote
// server, in a fresh data folder: the security is shown in a chart on the
// intraday cycle as the quote list's Enter does, and the picture the program
// saves shows the day's price line (white) and average line (yellow).

#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Today's time of day hh:mm in China, as a Unix time (the server's clock with --today).
std::string ChinaTimeToday(int hours, int minutes)
{
    const long long now = static_cast<long long>(std::time(nullptr));
    const long long midnight = (now + 8 * 3600) / 86400 * 86400 - 8 * 3600;
    return std::to_string(midnight + hours * 3600 + minutes * 60);
}

TEST(IntradayInTerminal, TheChartShowsTodaysMinutesFromTheServer)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--interval", "0.2", "--today", "--start",
                               "13:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string picture = dir + "/terminal-chart-intraday.png";
    std::filesystem::remove(picture);
    // Pictured once the chart holds the morning's minutes (two hours of them) before the quotes of 13:30.
    const std::string keys = "{known:SH600000}{until:window:chart}{until:ticks:SH600000:" + ChinaTimeToday(13, 30) +
                             "}{until:bars:120:1}{shot:" + picture + "}{end}";
    const TerminalRun run = terminal.Run(600, {{"MORAINE_TYPE_KEYS", keys}, {"MORAINE_SHOW_CHART", "SH600000,1"}});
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

// What a picture of the main window shows of the intraday chart, by colour:
// the caption's "分时走势" (magenta), the rows the white minute line takes in
// the chart's morning half and the columns the white volume-ratio line takes
// in its volume area. The chart lies right of the left panel and left of the
// side panel, the volume area in the lower third above the label strip (its
// top reaches up to about two thirds of the window, where a ratio line near
// the area's top lies).
struct SIntradayPicture {
    int captionPixels = 0;
    int morningRows = 0;
    int ratioColumns = 0;
};

bool White(const QColor& c)
{
    return c.red() > 230 && c.green() > 230 && c.blue() > 230;
}

SIntradayPicture ReadIntradayPicture(const QImage& image)
{
    SIntradayPicture p;
    int captionLeft = image.width();
    // The caption row lies under the chart's 22-pixel quick tool bar.
    constexpr int kCaptionBand = 40 + 22;
    for (int y = 0; y < kCaptionBand; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 230 && c.green() < 30 && c.blue() > 230) {
                ++p.captionPixels;
                captionLeft = std::min(captionLeft, x);
            }
        }
    // The caption starts at the chart's left edge (its name, then "分时走势");
    // the day's first half runs from there over about a third of the window.
    const int left = std::max(captionLeft - 40, 0);
    const int morningEnd = std::min(left + image.width() / 5, image.width());
    std::set<int> rows, columns;
    for (int y = kCaptionBand; y < image.height() * 6 / 10; ++y)
        for (int x = left; x < morningEnd; ++x)
            if (White(image.pixelColor(x, y)))
                rows.insert(y);
    for (int y = image.height() * 66 / 100; y < image.height() - 50; ++y)
        for (int x = left; x < morningEnd; ++x)
            if (White(image.pixelColor(x, y)))
                columns.insert(x);
    p.morningRows = static_cast<int>(rows.size());
    p.ratioColumns = static_cast<int>(columns.size());
    return p;
}

// Opened at 13:30 on a data folder that holds the days before today: the
// chart shows its caption at once and asks for the day's earlier minutes
// (the mode-2 request of cycle 1). What the request brought is looked for in
// the chart opened again on the same day's folder without the server: the
// morning's minutes and, with the 5-day averages the new day's pass made
// from the stored day bars, the volume-ratio line. (An open chart does not
// yet reload when data it asked for arrives: the live picture shows the
// morning once it does.)
TEST(IntradayInTerminal, OpenedMidDayTheChartFillsTheMorning)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--interval", "0.2", "--today", "--start",
                               "13:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    // The days before: the day bars come in as a chart asks for them.
    const TerminalRun before = terminal.Run(
        600, {{"MORAINE_REQUEST_HISTORY", "SH600000"}, {"MORAINE_TYPE_KEYS", "{known:SH600000}{until:history:SH600000}{end}"}});
    ASSERT_EQ(before.status, 0) << before.output;
    // A folder that holds the days before and nothing of today: today's
    // realtime file goes, and the code table, so that the security comes
    // with the first quotes once the driver is logged in and the chart,
    // shown then, asks for the day's earlier minutes.
    std::vector<std::filesystem::path> todays;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(terminal.File("Data")))
        if (entry.path().filename() == "report.dat" || entry.path().filename() == "Codeinfo.Dat")
            todays.push_back(entry.path());
    ASSERT_FALSE(todays.empty());
    for (const auto& path : todays)
        std::filesystem::remove(path);

    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const auto picture = [&](const std::string& name, bool connected) {
        const std::string path = dir + "/" + name + ".png";
        std::filesystem::remove(path);
        terminal.SetAutoConnect(connected);
        // Connected, the run ends once the morning's ticks the chart asked
        // for are in; reopened, once the chart shows the morning's minutes.
        const std::string keys = "{known:SH600000}{until:window:chart}" +
                                 (connected ? "{until:ticks:SH600000:" + ChinaTimeToday(12, 0) + "}"
                                            : std::string("{until:bars:120:1}")) +
                                 "{shot:" + path + "}{end}";
        const TerminalRun run = terminal.Run(600, {{"MORAINE_TYPE_KEYS", keys}, {"MORAINE_SHOW_CHART", "SH600000,1"}});
        EXPECT_EQ(run.status, 0) << run.output;
        QImage image;
        EXPECT_TRUE(image.load(QString::fromStdString(path))) << run.output;
        return image;
    };
    const SIntradayPicture live = ReadIntradayPicture(picture("terminal-chart-intraday-midday", true));
    EXPECT_GT(live.captionPixels, 20) << "the caption's 分时走势";
    const SIntradayPicture reopened = ReadIntradayPicture(picture("terminal-chart-intraday-midday-reopened", false));
    EXPECT_GT(reopened.captionPixels, 20) << "the caption's 分时走势";
    EXPECT_GT(reopened.morningRows, 30) << "the morning's minute line";
    EXPECT_GT(reopened.ratioColumns, 80) << "the volume-ratio line";
}

} // namespace
