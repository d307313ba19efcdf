// The real program started on a folder whose stores read at start-up are
// damaged, in every way, with nobody to answer: each damaged store is told
// once, kept aside as ".bad", and its default is back on disk after the run.
//
// The first report of a start holds it until its run time is up; the start
// then ends in order, answering every later report at once on stderr. So the
// stores read while the stores load (shortcuts, pages) are met by a first
// start, and those read while the main window opens (workspaces, list
// styles) by a second one over the same folder.

#include "platform/core/File.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct SStore {
    const char* file;    // below the data folder
    const char* told;    // what its report names
    size_t countOffset;  // where its count word is kept
    bool xml;            // a text file: no count, and no file of its own by default
};

const SStore kAtStoresLoad[] = {
    {"User/accel.dat", "accel.dat 文件操作错误:", 12, false},
    {"User/layout/默认方案/PUBLIC/技术分析.lyt", "技术分析.lyt 文件操作错误:", 16, false},
};
const SStore kAtWindowOpen[] = {
    {"User/workspace/股票.wks", "股票.wks 文件操作错误:", 12, false},
    {"User/style/mine.xml", "读取mine.xml文件失败", 0, true},
};

const char kStyle[] = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Styles><ReportlistStyles>"
                      "<ReportlistStyle Name=\"mine\" ID=\"40\"><Col><value>1</value></Col></ReportlistStyle>"
                      "</ReportlistStyles></Styles>\r\n";

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

TEST(DamagedStoresAtStart, EachIsToldOnceKeptAsideAndItsDefaultIsBack)
{
    LoopbackTerminal terminal;
    ASSERT_NE(terminal.Port(), 0);
    terminal.SetAutoConnect(false);
    const TerminalRun first = terminal.Run(600, {{"MORAINE_TYPE_KEYS", "{until:window:window}{end}"}});
    ASSERT_EQ(first.status, 0) << first.output;
    std::vector<std::string> good;
    for (const auto* stores : {kAtStoresLoad, kAtWindowOpen})
        for (size_t i = 0; i < 2; ++i) {
            std::string bytes = kStyle;
            if (!stores[i].xml)
                ASSERT_TRUE(ReadWholeFile(terminal.File(stores[i].file), bytes)) << stores[i].file;
            good.push_back(bytes);
        }

    for (size_t k = 0; k < std::size(kDamages); ++k) {
        SCOPED_TRACE(kDamages[k].what);
        auto kindFor = [k](const SStore& store) { return (store.xml ? kTextDamages : kDamages)[k].kind; };
        size_t g = 0;
        for (const auto* stores : {kAtStoresLoad, kAtWindowOpen})
            for (size_t i = 0; i < 2; ++i, ++g) {
                const std::string path = terminal.File(stores[i].file);
                std::filesystem::remove_all(path + ".bad");
                ASSERT_TRUE(MakeDamage(path, kindFor(stores[i]), good[g], stores[i].countOffset)) << path;
            }
        std::string output;
        for (int start = 0; start < 2; ++start) {
            // The run's time is what answers the report that a box holds
            // the start up with (its time is the subject here).
            const TerminalRun run = terminal.Run(3);
            EXPECT_EQ(run.status, 0) << run.output;
            output += run.output;
            // One report of each start waited for its time; the other was answered at once.
            const SStore* stores = start == 0 ? kAtStoresLoad : kAtWindowOpen;
            EXPECT_EQ(Occurrences(run.output, stores[0].told) + Occurrences(run.output, stores[1].told), 1u)
                << run.output;
        }
        g = 0;
        for (const auto* stores : {kAtStoresLoad, kAtWindowOpen})
            for (size_t i = 0; i < 2; ++i, ++g) {
                SCOPED_TRACE(stores[i].file);
                const std::string path = terminal.File(stores[i].file);
                EXPECT_LE(Occurrences(output, stores[i].told), 1u) << "told once";
                EXPECT_TRUE(IsSetAside(path, kindFor(stores[i]), good[g], stores[i].countOffset));
                // The default is back: the file a first start writes, or none
                // for a style file (the built-in styles need none).
                if (stores[i].xml) {
                    EXPECT_FALSE(PathEntryExists(path));
                    continue;
                }
                std::string back;
                ASSERT_TRUE(ReadWholeFile(path, back));
                EXPECT_EQ(back.size(), good[g].size());
            }
    }
}
