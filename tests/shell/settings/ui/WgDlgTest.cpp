// The "外挂" page: the path it applies becomes the default order program and
// joins the order programs' list as "默认委托" once.
#include <gtest/gtest.h>

#include "foundation/ini/TrustExeParam.h"
#include "foundation/profile/SettingsManager.h"
#include "platform/core/MessageBox.h"
#include "shell/settings/ui/WgDlg.h"
#include "tests/support/gui/GuiTestSupport.h"

TEST(WgPage, ApplyingAPathEntersItOnceAsTheDefaultProgram)
{
    guitest::EnsureQApplication();
    const struct {
        const char* what;
        std::vector<STrustProgram> before;
        std::vector<STrustProgram> after;
    } cases[] = {
        {"a new path joins the list", {{"中信", "/opt/a"}}, {{"中信", "/opt/a"}, {"默认委托", "/opt/new"}}},
        {"a listed path adds nothing", {{"中信", "/opt/new"}}, {{"中信", "/opt/new"}}},
        {"the 默认委托 entry follows the path", {{"默认委托", "/opt/old"}}, {{"默认委托", "/opt/new"}}},
    };
    for (const auto& c : cases) {
        CSettingsManager settings;
        CTrustExeParam programs;
        programs.m_arrPrograms = c.before;
        ScriptedMessageBoxes boxes;
        for (int round = 0; round < 2; ++round) {
            // The second time the page opens with the path and applies it unchanged.
            CWgDlg page(settings, &programs);
            ASSERT_TRUE(page.Create(CWgDlg::IDD));
            page.SetDlgItemText(CWgDlg::IDC_PATH, "/opt/new");
            EXPECT_TRUE(page.OnApply()) << c.what;
        }
        EXPECT_EQ(settings.GetString(SET_ORDER_PROGRAM_PATH), "/opt/new") << c.what;
        ASSERT_EQ(programs.m_arrPrograms.size(), c.after.size()) << c.what;
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(programs.m_arrPrograms[i].name, c.after[i].name) << c.what;
            EXPECT_EQ(programs.m_arrPrograms[i].path, c.after[i].path) << c.what;
        }
    }
}
