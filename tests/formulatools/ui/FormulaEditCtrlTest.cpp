// The code editor's rows as the user sees them: the colours the highlighter
// put on each row, carried comments, and Ctrl+M turning colouring off and on.

#include "formulatools/ui/FormulaEditCtrl.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// (start, length, colour) of every coloured stretch of a row.
struct Stretch {
    int start, length;
    QRgb colour;
    bool operator==(const Stretch&) const = default;
};

std::vector<Stretch> StretchesOfRow(const CFormulaEditCtrl& edit, int row)
{
    std::vector<Stretch> out;
    const QTextBlock block = edit.document()->findBlockByNumber(row);
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        out.push_back({r.start, r.length, r.format.foreground().color().rgb()});
    return out;
}

void PressCtrlM(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier);
    QApplication::sendEvent(w, &press);
}

constexpr QRgb kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kGreen = 0xFF008000;

class FormulaEditCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { guitest::EnsureQApplication(); }
};

TEST_F(FormulaEditCtrlTest, RowsTakeTheScannerColoursInWidgetPositions)
{
    CFormulaEditCtrl edit;
    edit.SetText("均线:ma(C,1.5E3);{多\r\n行}X");
    // The Chinese name stays plain; its two characters are two positions.
    EXPECT_EQ(StretchesOfRow(edit, 0), (std::vector<Stretch>{{3, 2, kBlue}, {6, 1, kBlue}, {8, 5, kRed}, {15, 2, kGreen}}));
    EXPECT_EQ(StretchesOfRow(edit, 1), (std::vector<Stretch>{{0, 2, kGreen}}));
}

TEST_F(FormulaEditCtrlTest, CtrlMTurnsColouringOffAndOn)
{
    CFormulaEditCtrl edit;
    edit.SetText("MA(C,5);");
    ASSERT_FALSE(StretchesOfRow(edit, 0).empty());
    PressCtrlM(&edit);
    EXPECT_FALSE(edit.IsColouring());
    EXPECT_TRUE(StretchesOfRow(edit, 0).empty());
    PressCtrlM(&edit);
    EXPECT_TRUE(edit.IsColouring());
    EXPECT_FALSE(StretchesOfRow(edit, 0).empty());
}

TEST_F(FormulaEditCtrlTest, CtrlLTurnsTheRowNumbersOffAndOnAlsoWithAltOrShift)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool toggles;
    };
    const Case cases[] = {
        {Qt::ControlModifier, true},
        {Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::ControlModifier | Qt::AltModifier, true},
        {Qt::NoModifier, false}, // an "l" typed
    };
    for (const Case& c : cases) {
        CFormulaEditCtrl edit;
        ASSERT_TRUE(edit.IsShowingLineNumbers());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_L, c.modifiers, c.toggles ? QString() : QString("l"));
        QApplication::sendEvent(&edit, &press);
        EXPECT_EQ(edit.IsShowingLineNumbers(), !c.toggles) << int(c.modifiers);
        EXPECT_EQ(edit.Text(), c.toggles ? "" : "l") << int(c.modifiers);
    }
}

TEST(FormulaRowToGbk, EveryCharacterIsOneColumn)
{
    std::vector<int> position;
    // "€" has no GBK form, the emoji is two UTF-16 units.
    const std::string gbk = FormulaRowToGbk(QString::fromUtf8("a均€😀b"), &position);
    EXPECT_EQ(gbk.size(), 6u);
    EXPECT_EQ(position, (std::vector<int>{0, 1, 2, 3, 5, 6}));
}

} // namespace
