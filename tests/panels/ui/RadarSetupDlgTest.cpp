// The radar settings dialog opened over a set of radar parameters: the
// enabling as a user ticks boxes, "保存设置" keeping the dialog open, and the
// "RadarSetup" section the parameters then write, read back with Python's
// configparser.

#include "foundation/ini/GeneralCalcParam.h"
#include "panels/RadarSetupRules.h"
#include "panels/ui/RadarSetupDlg.h"
#include "platform/core/DataRoot.h"
#include "platform/gui/Messages.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace radarctl;

// Fixture that opens the dialog over params.m_radar with every switch off. Click plays the user,
// IDOK moves the fields into params, and SaveAll writes the ini file in the temporary directory
// for ReadSection to parse. The dialog is declared after params, so it is destroyed first and its
// pointer stays valid throughout.
class RadarSetupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        SetDataRoot(dir.Path());
        params.SetIniPath(dir.File("generalparam.ini"));
        params.LoadAllOrDefaults();
        // Cleared before the dialog is built over them, so the tests start from unticked boxes
        // whatever the defaults are.
        for (int& s : params.m_radar.m_nSwitches)
            s = 0;
        dialog = std::make_unique<CRadarSetupDlg>(&params.m_radar, nullptr);
        ASSERT_TRUE(dialog->Create(CRadarSetupDlg::IDD, nullptr));
        dialog->ShowWindow(SW_SHOW);
    }
    void Click(UINT id, UINT check)
    {
        // Setting the check sends no notification by itself. The state is set first, so that the
        // handler run by the command below finds the new value.
        dialog->CheckDlgButton(id, check);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    // A control that does not exist counts as disabled, so a false result alone does not prove
    // that the control is there.
    bool Enabled(UINT id) const { return dialog->GetDlgItem(id) && dialog->GetDlgItem(id)->IsWindowEnabled(); }
    // The section as configparser reads it.
    std::map<std::string, std::string> ReadSection() const
    {
        const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/panels/ui/read_radar_setup.py";
        const std::string command = "/usr/bin/python3 '" + script + "' '" + dir.File("generalparam.ini") + "'";
        std::map<std::string, std::string> keys;
        FILE* out = popen(command.c_str(), "r");
        if (!out)
            return keys;
        char line[4096];
        while (std::fgets(line, sizeof line, out)) {
            std::string s(line);
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
                s.pop_back();
            // Splitting at the first '=' keeps any later ones in the value.
            const size_t eq = s.find('=');
            if (eq != std::string::npos)
                keys[s.substr(0, eq)] = s.substr(eq + 1);
        }
        pclose(out);
        return keys;
    }

    TempDir dir;
    CGeneralCalcParam params;
    std::unique_ptr<CRadarSetupDlg> dialog;
};

TEST_F(RadarSetupDialog, TickingHighDiveWithTheSpeedTestEnablesOnlyItsEdit)
{
    EXPECT_FALSE(Enabled(kSpeedEdit));
    Click(kSpeedBySpeed, 1);
    Click(kHighDive, 1);
    EXPECT_TRUE(Enabled(kSpeedEdit));
    EXPECT_FALSE(Enabled(kRatioEdit));
    EXPECT_FALSE(Enabled(kHugeEdit));
    Click(kWatchBlock, 1);
    EXPECT_TRUE(Enabled(kBlockCombo));
    EXPECT_FALSE(Enabled(kFirstKind));
    guitest::SaveTestImage(guitest::RenderWindow(dialog.get()), "radar-setup-dialog");
}

TEST_F(RadarSetupDialog, SaveKeepsTheDialogOpenAndTheSectionReadsBack)
{
    Click(kHighDive, 1);
    Click(kUpOpens, 1);  // 涨停打开 on, 跌停打开 off: each on its own key
    // Unticking goes through the same command as ticking.
    Click(kDownOpens, 0);
    dialog->SetDlgItemText(kNameFilter, "平安银行；\r\n万科A");
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(dialog->IsWindow()) << "保存设置 does not close the dialog";
    // The full-width semicolon becomes ';' and the line break is dropped, leaving a single
    // separator between the two names.
    EXPECT_EQ(params.m_radar.m_strNameFilter, "平安银行;万科A");
    // The two ticked boxes give 32 + 16 = 48; the unticked one adds no bit.
    EXPECT_EQ(params.m_radar.m_nFlagMask, (1u << 5) | (1u << 4));
    // IDOK changed the parameters in memory; the file is written here, and must be before
    // ReadSection runs.
    ASSERT_TRUE(params.SaveAll());

    const std::map<std::string, std::string> keys = ReadSection();
    ASSERT_FALSE(keys.empty());
    // The section keeps its switches in the "%f" form it always had.
    EXPECT_EQ(keys.at("gtts"), "1.000000");
    EXPECT_EQ(keys.at("hjfs"), "0.000000");
    EXPECT_EQ(keys.at("ztdk"), "1.000000");
    EXPECT_EQ(keys.at("dtdk"), "0.000000");
    // The filter is stored as plain text, its ';' included, and configparser returns it whole.
    EXPECT_EQ(keys.at("glmc"), "平安银行;万科A");
}

} // namespace
