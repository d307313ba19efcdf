// The program's layout pages at exit: the default pages made on a first start
// are written, pages nobody changed are not written again, and the global
// pages wait while one of them holds a record that cannot be stored yet.

#include "shell/startup/MoraineApp.h"
#include "shell/layout/LayoutTree.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::map<std::string, fs::file_time_type> LayoutFiles(const std::string& folder)
{
    std::map<std::string, fs::file_time_type> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[fs::relative(e.path(), folder).string()] = e.last_write_time();
    return files;
}

void StartAndEnd(const TempDir& dir, bool changePage)
{
    CMoraineApp app({"--home", dir.File("home")});
    ASSERT_TRUE(app.InitInstance()) << app.Error();
    if (changePage) {
        CLayoutSchemeGroup* scheme = CLayoutTree::GetGlobal()->FindScheme("默认方案");
        ASSERT_NE(scheme, nullptr);
        for (const auto& page : scheme->PublicPages())
            if (page->m_strName == "技术分析")
                page->SetModified();
    }
    app.ExitInstance();
    ASSERT_EQ(chdir("/"), 0);
}

TEST(LayoutAtExit, TheDefaultPagesAreWrittenOnceAndOnlyAChangedPageAgain)
{
    guitest::EnsureQApplication();
    TempDir dir;
    StartAndEnd(dir, false);
    const std::string folder = dir.File("home/User/layout");
    std::map<std::string, fs::file_time_type> first = LayoutFiles(folder);
    EXPECT_EQ(first.count("默认方案/PUBLIC/技术分析.lyt"), 1u);
    EXPECT_EQ(first.count("默认方案/PUBLIC/分时走势.lyt"), 1u);
    // The star-field page holds the star field's definition in its record.
    EXPECT_EQ(first.count("PUBLIC/星空图窗口.lyt"), 1u);
    // No temporary file of the atomic save is left.
    for (const auto& [name, time] : first)
        EXPECT_EQ(name.substr(name.size() - 4), ".lyt") << name;

    // Marked old, so that a rewrite shows.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& [name, time] : first)
        fs::last_write_time(folder + "/" + name, old);
    StartAndEnd(dir, false);
    for (const auto& [name, time] : LayoutFiles(folder))
        EXPECT_EQ(time, old) << name << " was written though nothing changed";

    StartAndEnd(dir, true);
    const std::map<std::string, fs::file_time_type> last = LayoutFiles(folder);
    EXPECT_EQ(last.size(), first.size());
    for (const auto& [name, time] : last)
        EXPECT_EQ(time != old, name == "默认方案/PUBLIC/技术分析.lyt") << name;
}

} // namespace
