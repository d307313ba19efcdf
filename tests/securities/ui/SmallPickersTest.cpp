// The scheme, date and often-used indicator pickers, and the formula picker's slot.

#include "platform/core/MessageBox.h"
#include "securities/ui/SmallPickers.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// A scheme view held in memory. It records each switch in order and changes its names at once, so
// a test can compare the dialog's list with the view behind it.
class FakeSchemes : public ISchemeChartView {
public:
    std::vector<std::string> GetSchemeNames() const override { return names; }
    void SwitchScheme(const std::string& name) override { switched.push_back(name); }
    bool NewSchemeFrom(const std::string& from, const std::string& defaultName) override
    {
        // Joins both arguments into the new name, so one comparison shows the template and the
        // default name that the dialog passed.
        names.push_back(defaultName + "<" + from);
        return true;
    }
    bool DeleteScheme(const std::string& name) override
    {
        // Removes by value. A name that is not there changes nothing and still returns true.
        std::erase(names, name);
        return true;
    }
    std::vector<std::string> names{"标准方案", "看盘方案"};
    std::vector<std::string> switched;
};

TEST(SmallPickers, TheSchemePickerAppliesAtOnceAndAsksForARow)
{
    guitest::EnsureQApplication();
    FakeSchemes view;
    CSelectSchemeDlg dialog(&view);
    ASSERT_TRUE(dialog.Create(CSelectSchemeDlg::IDD, nullptr));
    ASSERT_EQ(dialog.List()->count(), 2);
    // Filling the list must not count as a choice, or opening the dialog would switch the scheme.
    EXPECT_TRUE(view.switched.empty());
    {
        ScriptedMessageBoxes boxes;
        // No row is current yet, so both buttons must ask for one and leave the names alone.
        dialog.OnNewScheme();
        dialog.OnDeleteScheme();
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"请选择一个方案作为新建方案的模板", "请选择需要删除的方案"}));
    }
    // Making a row current is enough to switch; no OK follows.
    dialog.List()->setCurrentRow(1);
    EXPECT_EQ(view.switched, std::vector<std::string>{"看盘方案"});
    dialog.OnNewScheme();
    EXPECT_EQ(dialog.List()->count(), 3);
    EXPECT_EQ(view.names.back(), "自定义方案<看盘方案");
    // Moves off the template row, so the deletion takes 标准方案 and leaves the other two in order.
    dialog.List()->setCurrentRow(0);
    dialog.OnDeleteScheme();
    EXPECT_EQ(view.names, (std::vector<std::string>{"看盘方案", "自定义方案<看盘方案"}));
    EXPECT_EQ(dialog.List()->count(), 2);
}

TEST(SmallPickers, TheDateAndIndicatorPickers)
{
    guitest::EnsureQApplication();
    CSelectTimeDlg date;
    // Dates are integers of the form yyyymmdd, here 15 March 2024. OnOK with the picker untouched
    // must give the same number back.
    date.m_nDate = 20240315;
    ASSERT_TRUE(date.Create(CSelectTimeDlg::IDD, nullptr));
    date.OnOK();
    EXPECT_EQ(date.m_nDate, 20240315u);
    date.SetPickerDate(20231231);
    date.OnOK();
    EXPECT_EQ(date.m_nDate, 20231231u);

    CSelOftenFmlDLg often(1, {{"MACD", "平滑异同平均"}, {"KDJ", "随机指标"}, {"RSI", "相对强弱"}});
    ASSERT_TRUE(often.Create(CSelOftenFmlDLg::IDD, nullptr));
    ASSERT_EQ(often.List()->count(), 3);
    EXPECT_EQ(often.List()->item(0)->text().toStdString(), "MACD 平滑异同平均");
    // Ticked in the order 2, 0, yet the result must be 0, 2: indexes in list order, not in the
    // order of the clicks.
    often.List()->item(2)->setCheckState(Qt::Checked);
    often.List()->item(0)->setCheckState(Qt::Checked);
    often.OnOK();
    EXPECT_EQ(often.m_arrChecked, (std::vector<size_t>{0, 2}));
}

TEST(SmallPickers, TheFormulaPickersSlotSaysWhileEmpty)
{
    SFormulaChoice choice;
    {
        ScriptedMessageBoxes boxes;
        // With no runner set the call returns false and tells the user so.
        EXPECT_FALSE(RunSelectFormula(choice));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"「选择指标」尚未提供"});
    }
    // The comma expression sets the name and then yields true, the value the runner returns.
    SetSelectFormulaRunner([](SFormulaChoice& c, CWnd*) { return c.formulaName = "MA", true; });
    EXPECT_TRUE(RunSelectFormula(choice));
    EXPECT_EQ(choice.formulaName, "MA");
    // The runner is set through a free function and outlives this test, so it is cleared for the
    // tests that run later.
    SetSelectFormulaRunner(nullptr);
}

} // namespace
