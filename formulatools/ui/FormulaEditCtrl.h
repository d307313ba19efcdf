#pragma once
// The code editor formula source is typed in, on QScintilla: rows coloured
// by the formula colouring scanner (the open comment, script block or
// single-quoted text of a row carried to the next as its line state),
// completion of a typed beginning to the built-in functions and the
// formulas (names and Chinese names), the call tip of a name followed by
// "(", brace matching, a margin of row numbers and a marker on the row and
// column of the last compile error. Ctrl+M or "彩色编辑" in its context menu
// turns the colouring off and on (not stored); Ctrl+L the row numbers.

#include <Qsci/qsciscintilla.h>
#include <QString>

#include <string>
#include <vector>

class CFormulaLexer;
class CFormulaTree;

// The GBK bytes of one editor row and, for every GBK column, the position of
// its character in the row (one entry more, for the row's end). Every
// character is one column; one GBK cannot hold becomes "?".
std::string FormulaRowToGbk(const QString& row, std::vector<int>* positionOfColumn);

class CFormulaEditCtrl : public QsciScintilla {
public:
    // The styles the rows are coloured with, one per scanner colour.
    enum Style { StyleDefault, StyleComment, StyleFunction, StyleNumber, StyleScript, StyleKeyword, StyleDoubleQuoted };

    explicit CFormulaEditCtrl(QWidget* parent = nullptr);
    ~CFormulaEditCtrl() override;

    bool IsColouring() const { return m_bColouring; }
    void SetColouring(bool on);
    bool IsShowingLineNumbers() const { return m_bLineNumbers; }
    void ShowLineNumbers(bool on);

    // The text as UTF-8, and set from UTF-8 (the undo history starts again).
    std::string Text() const;
    void SetText(const std::string& utf8);
    // Typed at the caret in place of the selection, the caret after it: the
    // insert-function panel and dialog insert this way.
    void InsertAtCaret(const QString& text);
    // A new row at the end holding text.
    void AppendRow(const QString& text);
    void MoveCaretToEnd();

    // The formulas completion and call tips offer besides the functions;
    // by default those of the formula tools' services.
    void SetFormulaTree(const CFormulaTree* tree) { m_pTree = tree; m_bOwnTree = true; }
    // Opens the completion list for the word before the caret, when it has
    // any; what was offered, for the tests.
    void ShowCompletions();
    const std::vector<std::string>& OfferedCompletions() const { return m_offered; }
    // The call tip shown (UTF-8), empty while none is.
    std::string ShownCallTip() const;

    // Marks the compile error: line and column as the compiler gave them
    // for the stored source. The caret goes there.
    void MarkError(int line, int column);
    void ClearErrorMark();
    // The row marked, -1 when none; the marked character's position in it.
    int ErrorRow() const { return m_nErrorRow; }
    int ErrorCharacter() const { return m_nErrorCharacter; }

protected:
    // The text, paper and margin colours follow the widget's palette (the
    // scheme's, where the window was given it).
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void TakePaletteColours();
    const CFormulaTree* Tree() const;
    void PlaceLineNumbers();
    void CharacterAdded(int ch);
    // The word before the caret (ASCII letters, digits, "_" and every
    // character beyond ASCII) and its length in bytes.
    QString WordBefore(int position, int* bytes) const;

    CFormulaLexer* m_pLexer;
    const CFormulaTree* m_pTree = nullptr;
    bool m_bOwnTree = false;
    bool m_bColouring = true;
    bool m_bLineNumbers = true;
    std::vector<std::string> m_offered;
    std::string m_callTip;
    int m_nErrorRow = -1;
    int m_nErrorCharacter = 0;
};
