#pragma once
// The text editor formula source is typed in: a plain-text editor whose rows
// are coloured by the formula colouring scanner, the open comment, script
// block or single-quoted text of a row carried to the next as its block
// state. Ctrl+M or "彩色编辑" in its context menu turns the colouring off
// and on (not stored).

#include <QPlainTextEdit>
#include <QString>

#include <string>
#include <vector>

class CFormulaHighlighter;

// The GBK bytes of one editor row and, for every GBK column, the position of
// its character in the row (one entry more, for the row's end). Every
// character is one column; one GBK cannot hold becomes "?".
std::string FormulaRowToGbk(const QString& row, std::vector<int>* positionOfColumn);

class CFormulaEditCtrl : public QPlainTextEdit {
public:
    explicit CFormulaEditCtrl(QWidget* parent = nullptr);
    ~CFormulaEditCtrl() override;

    bool IsColouring() const { return m_bColouring; }
    void SetColouring(bool on);
    bool IsShowingLineNumbers() const { return m_bLineNumbers; }
    void ShowLineNumbers(bool on);

    // The text as UTF-8, and set from UTF-8.
    std::string Text() const;
    void SetText(const std::string& utf8);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class CFormulaLineNumbers;
    // The margin's width: room for the largest row number, 0 while hidden.
    int LineNumberWidth() const;
    void PlaceLineNumbers();
    void PaintLineNumbers(QWidget& margin, const QRect& dirty);

    CFormulaHighlighter* m_pHighlighter;
    QWidget* m_pLineNumbers;
    bool m_bColouring = true;
    bool m_bLineNumbers = true;
};
