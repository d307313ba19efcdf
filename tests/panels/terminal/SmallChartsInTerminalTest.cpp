// The small charts in the real program's side panel, fed by the loopback
// quote server: the panel's "指" tab shows the index's intraday chart, "势"
// the chart's security in the other view, and the region menu adds the
// attached chart, whose day button and group menu change it; after a
// restart the attached chart comes back with its cycle and group.

#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string SmallChartPictureDir()
{
    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(SmallChartsInTerminal, IndexSwappedAndAttachedChartsAndTheirLayout)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--interval", "0.2", "--today", "--start",
                               "10:30", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    const std::string dir = SmallChartPictureDir();
    const std::string index = dir + "/terminal-small-index-chart.png";
    const std::string swapped = dir + "/terminal-small-swapped-chart.png";
    const std::string attached = dir + "/terminal-small-attached-chart.png";
    const std::string changed = dir + "/terminal-small-attached-day-group.png";
    const std::string restored = dir + "/terminal-small-attached-restored.png";
    for (const std::string& path : {index, swapped, attached, changed, restored})
        std::filesystem::remove(path);
    const std::string keys = "{known:SH600000}{until:window:chart}{until:focus:chart}{until:bars:20:8}"
                             "{click:-107,-38}{until:smallchart:14}{shot:" + index + "}"
                             "{click:-80,-38}{until:smallchart:15}{shot:" + swapped + "}"
                             // The region menu of the panel's tabs adds the attached chart.
                             "{menu:显示指定的证券的动态/历史行情走势}{rclick:-80,-38}{until:smallchart:35}{shot:" + attached + "}"
                             // Its caption's "日" button, then its group menu's third group.
                             "{click:-66,494}{until:smallchart:35:cycle=8}"
                             "{menu:第三组}{click:-9,494}{until:smallchart:35:group=2}{shot:" + changed + "}{end}";
    const TerminalRun run = terminal.Run(600, {{"MORAINE_SHOW_CHART", "SH600000,8"}, {"MORAINE_TYPE_KEYS", keys}});
    EXPECT_EQ(run.status, 0) << run.output;
    // The next start shows the attached chart as it was left.
    const TerminalRun again = terminal.Run(
        600, {{"MORAINE_SHOW_CHART", "SH600000,8"},
              {"MORAINE_TYPE_KEYS", "{known:SH600000}{until:window:chart}{until:smallchart:35:group=2}"
                                    "{until:smallchart:35:cycle=8}{shot:" + restored + "}{end}"}});
    EXPECT_EQ(again.status, 0) << again.output;
    for (const std::string& path : {index, swapped, attached, changed, restored}) {
        QImage image;
        EXPECT_TRUE(image.load(QString::fromStdString(path))) << path;
    }
}

} // namespace
