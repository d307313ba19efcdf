// The cost distribution settings (dialog 304) over a set of general
// parameters: adding and deleting band periods, their gradient colours,
// refused values, and the "McSetup" section the parameters then write, read
// back with Python's configparser.

#include "foundation/ini/GeneralCalcParam.h"
#include "panels/ui/MovingCostSetDlg.h"
#include "platform/core/DataRoot.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Messages.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Fixture that puts the dialog over params.m_mcSetup, with the ini file in a temporary directory
// and message boxes caught in messages. A test works the controls through Add and Click, looks at
// Periods and Shown, and calls TransferSettings(1) to move the values into params. SaveAll then
// writes the file, which ReadSection reads with an independent parser. The dialog is declared last
// so that it is destroyed before the params it points into.
class MovingCostSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        SetDataRoot(dir.Path());
        params.SetIniPath(dir.File("generalparam.ini"));
        // The tests count on the default periods 5, 30, 60 and 120 in both lists.
        params.LoadAllOrDefaults();
        // Recording the text and answering IDOK keeps a refusal from waiting for a user, and lets
        // the tests count the messages.
        previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            messages.push_back(r.text);
            return IDOK;
        });
        dialog = std::make_unique<CMovingCostSetDlg>(nullptr, &params.m_mcSetup);
        // The argument gives the direction: 0 here, before the window exists, and 1 in the tests
        // to store, which returns 1 on success and 0 on a refused value.
        dialog->TransferSettings(0);
        ASSERT_TRUE(dialog->Create(CMovingCostSetDlg::IDD, nullptr));
        dialog->ShowWindow(SW_SHOW);
    }
    // The installed handler captures this, so leaving it in place would let a later message box
    // reach a destroyed fixture.
    void TearDown() override { SetMessageBoxHandler(previous); }
    void Click(UINT id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void Add(const char* period)
    {
        dialog->SetDlgItemText(CMovingCostSetDlg::kPeriod, period);
        Click(CMovingCostSetDlg::kAdd);
    }
    // Row texts from top to bottom; a missing list widget gives an empty vector.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        QListWidget* list = dialog->PeriodList().GetList();
        for (int i = 0; list && i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
        return texts;
    }
    // Runs the script and splits each output line at its first '=', so a value may itself contain
    // '='. Lines without one are skipped, and a failed popen gives an empty map, which the caller
    // must rule out before using at().
    std::map<std::string, std::string> ReadSection() const
    {
        const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/panels/ui/read_mc_setup.py";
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
            const size_t eq = s.find('=');
            if (eq != std::string::npos)
                keys[s.substr(0, eq)] = s.substr(eq + 1);
        }
        pclose(out);
        return keys;
    }

    TempDir dir;
    CGeneralCalcParam params;
    MessageBoxHandler previous;
    std::vector<std::string> messages;
    std::unique_ptr<CMovingCostSetDlg> dialog;
};

TEST_F(MovingCostSettings, PeriodsAreAddedInOrderShownLongestFirstInTheirColours)
{
    // The list shows the reverse of the stored order: Periods(0) is ascending, while row 0 is the
    // longest period.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"120天前成本分布", "60天前成本分布", "30天前成本分布", "5天前成本分布"}));
    // The default far colours: RGB(255,0,0) for the first period .. RGB(255,255,0) for the last.
    const COLORREF colours[] = {RGB(255, 255, 0), RGB(255, 170, 0), RGB(255, 85, 0), RGB(255, 0, 0)};
    // With four periods green rises by 255 / 3 = 85 a step, so row 3 (5 days) is pure red and row
    // 0 (120 days) is yellow.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog->PeriodList().GetColor(i), colours[i]) << i;
    Add("30");
    EXPECT_EQ(dialog->Periods(0), (std::vector<int>{5, 30, 60, 120})) << "30 is there already";
    Add("45");
    EXPECT_EQ(dialog->Periods(0), (std::vector<int>{5, 30, 45, 60, 120}));
    EXPECT_EQ(Shown().front(), "120天前成本分布");
    // Stored 5, 30, 45, 60, 120 reads 120, 60, 45, 30, 5 on screen, which puts 45 in row 2.
    EXPECT_EQ(Shown()[2], "45天前成本分布");
    // Deleting the top entry removes the longest period.
    dialog->PeriodList().GetList()->setCurrentRow(0);
    Click(CMovingCostSetDlg::kDelete);
    // Row 0 stands for the last stored element, so the delete has to map the row back: 120 goes,
    // not 5.
    EXPECT_EQ(dialog->Periods(0), (std::vector<int>{5, 30, 45, 60}));
    // Nothing selected: nothing deleted.
    dialog->PeriodList().GetList()->setCurrentRow(-1);
    Click(CMovingCostSetDlg::kDelete);
    EXPECT_EQ(dialog->Periods(0).size(), 4u);
    // The other tab has its own list.
    dialog->SelectTab(1);
    EXPECT_EQ(Shown().front(), "120天内成本分布");
    // Tab 1 still has 120 although it was deleted on tab 0.
    EXPECT_EQ(dialog->Periods(1), (std::vector<int>{5, 30, 60, 120}));
    guitest::SaveTestImage(guitest::RenderWindow(dialog.get()), "moving-cost-settings-dialog");
}

TEST_F(MovingCostSettings, RefusedValuesStoreNothingAndANinthPeriodIsRefused)
{
    struct Case {
        const char* period;
        const char* decay;
    } cases[] = {{"0", "1"}, {"10001", "1"}, {"abc", "1"}, {"5", "x"}};
    for (const Case& c : cases) {
        // Cleared for each case, so the count below belongs to the one TransferSettings call; Add
        // comes after the check.
        messages.clear();
        dialog->SetDlgItemText(CMovingCostSetDlg::kPeriod, c.period);
        dialog->SetDlgItemText(CMovingCostSetDlg::kDecay, c.decay);
        EXPECT_EQ(dialog->TransferSettings(1), 0) << c.period << " " << c.decay;
        EXPECT_EQ(messages.size(), 1u) << "the standard exchange message";
        Add(c.period);
        EXPECT_EQ(dialog->Periods(0).size(), 4u);
    }
    // The last case left "x" in the decay field; a valid value goes back before the additions that
    // must succeed.
    dialog->SetDlgItemText(CMovingCostSetDlg::kDecay, "1");
    for (const char* p : {"1", "2", "3", "4"})
        Add(p);
    // Four defaults plus 1, 2, 3 and 4 fill the list to its limit.
    EXPECT_EQ(dialog->Periods(0).size(), 8u);
    messages.clear();
    Add("7");
    EXPECT_EQ(dialog->Periods(0).size(), 8u) << "a calculator has room for 8 periods";
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MovingCostSettings, OkStoresTheSectionThatReadsBack)
{
    Add("45");
    dialog->SetDlgItemText(CMovingCostSetDlg::kDecay, "0.5");
    // CheckDlgButton changes just the button it names, so the old choice is cleared by hand before
    // the new one is set.
    dialog->CheckDlgButton(CMovingCostSetDlg::kAverage, 0);
    dialog->CheckDlgButton(CMovingCostSetDlg::kTriangle, 1);
    EXPECT_EQ(dialog->TransferSettings(1), 1);
    EXPECT_EQ(params.m_mcSetup.m_arrFlameDays, (std::vector<int>{5, 30, 45, 60, 120}));
    EXPECT_EQ(params.m_mcSetup.m_nCalcMethod, 1);
    EXPECT_FLOAT_EQ(params.m_mcSetup.m_fDecay, 0.5f);
    ASSERT_TRUE(params.SaveAll());
    const std::map<std::string, std::string> keys = ReadSection();
    ASSERT_FALSE(keys.empty());
    // Each number is a COLORREF, with red in the lowest byte: 255 is red, 65535 is red plus green
    // (yellow), 16711680 is blue and 16776960 is green plus blue.
    EXPECT_EQ(keys.at("color"), "255;65535;16711680;16776960;");
    // The added 45 appears under this key and not under "hyd", which holds the untouched list of
    // the other tab.
    EXPECT_EQ(keys.at("hys"), "5;30;45;60;120;");
    EXPECT_EQ(keys.at("hyd"), "5;30;60;120;");
    EXPECT_EQ(keys.at("calcmethod"), "1.000000");
}

} // namespace
