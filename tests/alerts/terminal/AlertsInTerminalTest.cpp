// A price alert of the real program over live quotes from the loopback quote
// server: alert.dat holds a price alert on SH600000 at 10.70 and the
// settings start the alerts at start-up with a pass every second. The quotes
// go past the price; the pictures show the corner notice, the chart's
// dotted alert line at 10.70, and the "预警结果" sheet the user picks from
// the side panel's region menu; alert.dat holds the alert at the exit.

#include "tests/alerts/core/AlertFixture.h"
#include "tests/support/terminalrun/LoopbackTerminal.h"

#include "foundation/profile/ColorSchemes.h"
#include "platform/text/Gbk.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

// Sets a setting's value in Settings.xml as the options dialog would.
bool SetSetting(const std::string& path, int id, const std::string& value)
{
    std::string xml = ReadAll(path);
    const std::regex setting("(ID=\"" + std::to_string(id) + "\"[^>]*>)[^<]*<");
    if (!std::regex_search(xml, setting))
        return false;
    WriteAll(path, std::regex_replace(xml, setting, "$01" + value + "<", std::regex_constants::format_first_only));
    return true;
}

// Rows holding many pixels of the colour: a horizontal line across the chart.
int LineRows(const QImage& image, QColor colour, int right)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < right; ++x)
            n += image.pixelColor(x, y) == colour;
        rows += n > right / 6;
    }
    return rows;
}

TEST(AlertsInTerminal, APriceAlertFiresOverLiveQuotes)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--interval", "0.2", "--today", "--start",
                               "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    // A first start makes the folder and learns the securities.
    const TerminalRun first = terminal.Run(600, {{"MORAINE_TYPE_KEYS", "{known:SH600000}{end}"}});
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string settings = terminal.File("User/Settings.xml");
    ASSERT_TRUE(SetSetting(settings, 22, "1")) << "自动启动预警";
    ASSERT_TRUE(SetSetting(settings, 23, "1")) << "预警时间间隔(秒)";
    SFixtureCondition price;
    price.name = "a";
    price.params = {10.70f, 0};
    price.items = {{"SH600000", 0}};
    SFixtureCondition trendLine;
    trendLine.kind = 7;
    WriteAll(terminal.File("User/alert.dat"), AlertFileBytes({price}, trendLine, {}));

    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string popup = dir + "/terminal-alert-popup.png";
    const std::string chart = dir + "/terminal-alert-line.png";
    const std::string sheet = dir + "/terminal-alert-results-sheet.png";
    for (const std::string& path : {popup, chart, sheet})
        std::filesystem::remove(path);
    // The side panel is the right 200 pixels; its tabs are at its foot.
    // Pictured once the notice is up; the menu's choice shows the sheet at once.
    const std::string keys = "{known:SH600000}{until:window:chart}{until:popup}{until:bars:1:1}{popupshot:" + popup +
                             "}{shot:" + chart + "}{menu:系统预警产生的结果}{rclick:-100,-40}{shot:" + sheet + "}{end}";
    const TerminalRun run = terminal.Run(600, {{"MORAINE_SHOW_CHART", "SH600000,1"}, {"MORAINE_TYPE_KEYS", keys}});
    EXPECT_EQ(run.status, 0) << run.output;

    QImage notice, line, results;
    ASSERT_TRUE(notice.load(QString::fromStdString(popup))) << run.output;
    EXPECT_EQ(notice.size(), QSize(335, 240));
    EXPECT_EQ(notice.pixelColor(100, 10), QColor(78, 155, 211)) << "the title band";
    ASSERT_TRUE(line.load(QString::fromStdString(chart))) << run.output;
    const COLORREF c = BuiltinSchemeColors(0)[26];
    EXPECT_GE(LineRows(line, QColor(GetRValue(c), GetGValue(c), GetBValue(c)), line.width() - 200), 1)
        << "the dotted alert line across the chart";
    ASSERT_TRUE(results.load(QString::fromStdString(sheet))) << run.output;

    CAlertSys saved;
    saved.SetUserFolder(terminal.File("User/"));
    ASSERT_TRUE(saved.Load());
    ASSERT_GE(saved.Results().GetCount(), 1);
    EXPECT_EQ(saved.Results().GetResult(0)->FullCode(), "SH600000");
    EXPECT_GT(saved.Results().GetResult(0)->m_fPrice, 10.70f);
    EXPECT_EQ(saved.Results().GetResult(0)->m_strConditionName, "a");
}

// The monitor as a user meets it over live quotes: 预警系统 opens it,
// 预警开始 switches monitoring on (nothing starts it at start-up here), the
// first alert is listed, then 预警分析 and its 分析 report are pictured.
TEST(AlertsInTerminal, TheMonitorSwitchedOnListsAnAlertAndItsAnalysis)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--interval", "0.2", "--today", "--start",
                               "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const TerminalRun first = terminal.Run(600, {{"MORAINE_TYPE_KEYS", "{known:SH600000}{end}"}});
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string settings = terminal.File("User/Settings.xml");
    ASSERT_TRUE(SetSetting(settings, 22, "0")) << "自动启动预警";
    ASSERT_TRUE(SetSetting(settings, 23, "1")) << "预警时间间隔(秒)";
    SFixtureCondition price;
    price.name = Utf8ToGbk("十元之上"); // the file holds GBK
    price.params = {10.70f, 0};
    price.items = {{"SH600000", 0}, {"SZ000001", 0}};
    SFixtureCondition trendLine;
    trendLine.kind = 7;
    WriteAll(terminal.File("User/alert.dat"), AlertFileBytes({price}, trendLine, {}));

    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images/terminal-alert-monitor";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The pictures are taken as the monitor gets there; the run ends after the last.
    const TerminalRun run = terminal.Run(
        600, {{"MORAINE_ALERT_PICTURES", dir}, {"MORAINE_TYPE_KEYS", "{until:file:" + dir + "/alert-analysis-done.png}{end}"}});
    EXPECT_EQ(run.status, 0) << run.output;

    QImage monitor, analysis, report, analysed;
    ASSERT_TRUE(monitor.load(QString::fromStdString(dir + "/alert-monitor.png"))) << run.output;
    EXPECT_GT(monitor.width(), 400);
    ASSERT_TRUE(analysis.load(QString::fromStdString(dir + "/alert-analysis.png"))) << run.output;
    ASSERT_TRUE(report.load(QString::fromStdString(dir + "/alert-report.png"))) << run.output;
    ASSERT_TRUE(analysed.load(QString::fromStdString(dir + "/alert-analysis-done.png"))) << run.output;

    CAlertSys saved;
    saved.SetUserFolder(terminal.File("User/"));
    ASSERT_TRUE(saved.Load());
    ASSERT_GE(saved.Results().GetCount(), 1) << "the alert listed is kept at the exit";
    EXPECT_EQ(saved.Results().GetResult(0)->m_strConditionName, "十元之上");
    EXPECT_GT(saved.Results().GetResult(0)->m_fPrice, 10.70f);
}

} // namespace
