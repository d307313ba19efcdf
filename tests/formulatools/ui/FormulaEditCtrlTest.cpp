// The code editor's rows as the user sees them: the colours the lexer put
// on each row, carried comments, Ctrl+M turning colouring off and on,
// completion and call tips as a name is typed, and the compile error's
// marker.

#include "formulatools/ui/FormulaEditCtrl.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <Qsci/qscilexer.h>

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// (start, length, colour) of every coloured stretch of a row.
struct Stretch {
    int start, length;
    QRgb colour;
    bool operator==(const Stretch&) const = default;
};

// Runs of one style, in the row's characters (UTF-16 positions), as the
// colour of that style; the default style is left out.
std::vector<Stretch> StretchesOfRow(const CFormulaEditCtrl& edit, int row)
{
    std::vector<Stretch> out;
    // Styled as a paint would have it, also while the editor is hidden.
    edit.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    QString text = edit.text(row);
    while (text.endsWith('\n'))
        text.chop(1);
    const long from = edit.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, row);
    int bytes = 0;
    int last = -1;
    for (int i = 0; i < text.size(); ++i) {
        const int style = int(edit.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, from + bytes));
        if (style != CFormulaEditCtrl::StyleDefault && style == last)
            ++out.back().length;
        else if (style != CFormulaEditCtrl::StyleDefault)
            out.push_back({i, 1, edit.lexer()->color(style).rgb()});
        last = style;
        bytes += int(text.mid(i, 1).toUtf8().size());
    }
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

bool Has(const std::vector<std::string>& words, const std::string& word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

TEST_F(FormulaEditCtrlTest, TypingTwoLettersOfANameOpensTheCompletionList)
{
    CFormulaEditCtrl edit;
    edit.SetFormulaTree(nullptr);
    edit.resize(400, 200);
    edit.show();
    guitest::TypeText(&edit, "X:M");
    EXPECT_FALSE(edit.isListActive()); // one letter is too few
    guitest::TypeText(&edit, "A");
    ASSERT_TRUE(edit.isListActive());
    for (const char* word : {"MA", "MAX", "MEMA"})
        EXPECT_EQ(Has(edit.OfferedCompletions(), word), word[1] == 'A') << word;
    // Return takes the word chosen: the list starts at the word typed.
    guitest::SendKey(&edit, Qt::Key_Down);
    guitest::SendKey(&edit, Qt::Key_Return);
    EXPECT_FALSE(edit.isListActive());
    EXPECT_EQ(edit.Text().substr(0, 2), "X:");
    EXPECT_TRUE(Has(edit.OfferedCompletions(), edit.Text().substr(2))) << edit.Text();
    EXPECT_NE(edit.Text(), "X:MA");
}

TEST_F(FormulaEditCtrlTest, AnOpeningBracketAfterAFunctionShowsItsParameters)
{
    CFormulaEditCtrl edit;
    edit.SetFormulaTree(nullptr);
    edit.resize(400, 200);
    edit.show();
    guitest::TypeText(&edit, "X:ma");
    guitest::SendKey(&edit, Qt::Key_Escape); // the completion list
    guitest::TypeText(&edit, "(");
    EXPECT_EQ(edit.ShownCallTip(), "MA(X,N) 简单移动平均");
    guitest::TypeText(&edit, "C,5)");
    EXPECT_EQ(edit.ShownCallTip(), "");
    EXPECT_EQ(edit.Text(), "X:ma(C,5)");
}

TEST_F(FormulaEditCtrlTest, ACompileErrorMarksItsRowAndCharacter)
{
    CFormulaEditCtrl edit;
    edit.SetText("\r\n均线:MA(C,5);\r\nB:MA(C,;");
    edit.MarkError(1, 7);
    EXPECT_EQ(edit.ErrorRow(), 2);
    EXPECT_EQ(edit.ErrorCharacter(), 6);
    EXPECT_EQ(edit.markersAtLine(2), 1u);
    EXPECT_EQ(edit.markersAtLine(1), 0u);
    int line = 0;
    int index = 0;
    edit.getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(index, 6);
    edit.MarkError(0, 3); // on the first row kept, after the Chinese name
    EXPECT_EQ(edit.ErrorRow(), 1);
    EXPECT_EQ(edit.ErrorCharacter(), 1);
    EXPECT_EQ(edit.markersAtLine(2), 0u);
    edit.SetText("A:X;");
    EXPECT_EQ(edit.ErrorRow(), -1);
    EXPECT_EQ(edit.markersAtLine(0), 0u);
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
