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
    // Pictured once the list shows rows that rose and rows that fell.
    const TerminalRun run = terminal.Run(
        600, {{"MORAINE_TYPE_KEYS", "{known:SH600000}{until:window:list}{until:quotes:5}{shot:" + picture + "}{end}"}});
    EXPECT_EQ(run.status, 0) << run.output;

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(picture))) << run.output;
    const SValueColours colours = CountValueColours(image);
    EXPECT_GT(colours.red, 200) << "rising values in red";
    EXPECT_GT(colours.green, 200) << "falling values in green";
}

} // namespace

namespace {

// The user's way through the tabs and pages against live quotes: F8
// ("类型切换") shows the next market tab, a click on the first tab brings
// it back, and the page strip's menu creates a page, whose style file lies in
// the user's style folder.
TEST(QuoteListTerminal, TabsAndANewPageFromTheKeysAndTheMouse)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "30", "--deltas", "40", "--interval", "0.2",
                               "--today", "--start", "10:00", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string start = dir + "/quotelist_terminal_start.png";
    const std::string next = dir + "/quotelist_terminal_next_tab.png";
    const std::string first = dir + "/quotelist_terminal_first_tab.png";
    const std::string page = dir + "/quotelist_terminal_new_page.png";
    for (const std::string& path : {start, first, next, page})
        std::filesystem::remove(path);
    // The list fills the window right of the quick bar: its page strip starts
    // at x 90, its tab row lies just above the status bar, 上海A股 first.
    // Each picture waits until the list holds a row of its tab's block: the
    // 上海A股 tab has SH600000, the 深圳A股 tab after it SZ000002.
    const std::string keys = "{known:SH600000}{until:window:list}{until:quotes:1}{until:listcode:SH600000}{shot:" + start +
                             "}{F8}{until:listcode:SZ000002}{shot:" + next +
                             "}{click:145,-38}{until:listcode:SH600000}{shot:" + first +
                             "}{menu:创建新页面}{rclick:100,40}{until:dialog:新增列表页面}{until:focus:dialog}MyPage{Enter}"
                             "{until:window:list}{shot:" + page + "}{end}";
    const TerminalRun run = terminal.Run(600, {{"MORAINE_TYPE_KEYS", keys}});
    EXPECT_EQ(run.status, 0) << run.output;
    QImage shots[4];
    const std::string paths[4] = {start, next, first, page};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(shots[i].load(QString::fromStdString(paths[i]))) << paths[i] << "\n" << run.output;
    // The code column changes only with the block: live quotes move the values, not the codes.
    const QRect codes(150, 45, 45, 320);
    EXPECT_NE(shots[1].copy(codes), shots[0].copy(codes)) << "F8 shows the next tab's block";
    EXPECT_NE(shots[2].copy(codes), shots[1].copy(codes)) << "the click on the first tab shows its block again";
    bool written = false;
    for (const auto& entry : std::filesystem::directory_iterator(terminal.File("User/style")))
        written = written || entry.path().filename().string().find("MyPage") != std::string::npos;
    EXPECT_TRUE(written) << "the new page's style file";
}

} // namespace
