#pragma once
// The formula editor window: one child window of the main frame's tabbed
// area titled "公式编辑", made on the first edit and afterwards only hidden
// and shown again, over the one editor document. Opening it remembers the
// child window active before, which becomes active again when the edit ends.
// The program opens it through its services (CAppServices::EditFormula),
// with which the window registers at install. Its menu bar reads and writes
// the source as a GBK text file and holds the code editor's edit commands.

#include <QWidget>

class CFormulaEditView;
class CFormulaObject;
class CFormulaTreeCtrl;
class IFormulaEditorWindows;
class QMenuBar;

// The editor's document: one for the whole program; it holds no formula
// data, the view edits its own working copy.
class CFormulaEditDoc {
public:
    static CFormulaEditDoc& Shared();
};

class CFormulaEditChildFrm : public QWidget {
public:
    explicit CFormulaEditChildFrm(QWidget* parent);
    ~CFormulaEditChildFrm() override;
    CFormulaEditView& View() const { return *m_pView; }
    // "文件(&F)" (the source as a text file) and "编辑(&E)".
    QMenuBar& MenuBar() const { return *m_pMenuBar; }

    // The open editor frame, or null.
    static CFormulaEditChildFrm* Current();

private:
    CFormulaEditView* m_pView;
    QMenuBar* m_pMenuBar = nullptr;
};

// How the program's services make and fill the editor window.
IFormulaEditorWindows& FormulaEditorWindows();

// Opens the editor in the main frame on a formula (isNew: a formula not yet
// in the tree), through the program's services when they are there. Null
// when there is no main frame to open it in.
CFormulaEditChildFrm* OpenFormulaEditor(CFormulaObject* formula, bool isNew, CFormulaTreeCtrl* tree);
