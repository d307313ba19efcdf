#pragma once
// The formula editor's form: name, short code (the name's pinyin initials),
// description, the source in the code editor, and the compile panel. It
// edits a working copy; the formula itself changes only on "确   定", when the
// working copy compiles without error, and a new formula then enters the
// program's formula tree, whose files are written at once.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class CFormulaEditCtrl;
class CFormulaObject;
class CFormulaTreeCtrl;
class QLabel;
class QLineEdit;
class QPushButton;

class CFormulaEditView : public QWidget {
public:
    explicit CFormulaEditView(QWidget* parent = nullptr);
    ~CFormulaEditView() override;

    // Edits `formula`. isNew: the formula is not in the tree yet; the view
    // edits a copy of its own and adds that on confirm. tree (may be null):
    // told about the saved formula while it still exists.
    void SetFormula(CFormulaObject* formula, bool isNew, CFormulaTreeCtrl* tree);
    // Fills the controls from the working copy (false) or checks them and
    // writes them into it (true): 0 or a formula error code.
    int ExchangeFormula(bool save);
    // The checks, then a compile of the working copy; the outcome goes to the
    // compile panel. 0 or the error code.
    int CheckFormula();
    void ToggleCompileMode();
    // "插入函数": the function dialog, modal; its call text goes in at the caret.
    void InsertFunction();
    void Confirm();
    void Cancel();

    // Called when an edit ends (confirmed or cancelled): the frame hides.
    std::function<void()> onClosed;

    CFormulaEditCtrl& Editor() const { return *m_pEditor; }
    QLineEdit& NameEdit() const { return *m_pName; }
    QLabel& CompilePanel() const { return *m_pPanel; }
    QPushButton& CompileButton() const { return *m_pCompile; }
    QPushButton& OkButton() const { return *m_pOk; }
    CFormulaObject* WorkingCopy() const { return m_pWork.get(); }

private:
    void ShowInPanel(const std::string& text);

    CFormulaEditCtrl* m_pEditor;
    QLineEdit* m_pName;
    QLineEdit* m_pShortcut;
    QLineEdit* m_pDescription;
    QLabel* m_pPanel;
    QPushButton* m_pInsert;
    QPushButton* m_pCompile;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;

    CFormulaObject* m_pTarget = nullptr;          // in the tree, or m_pNew
    std::unique_ptr<CFormulaObject> m_pNew;       // a new formula until confirmed
    std::unique_ptr<CFormulaObject> m_pWork;      // the working copy
    QPointer<QWidget> m_tree;                     // the tree control's window
    CFormulaTreeCtrl* m_pTreeCtrl = nullptr;
    bool m_bCompileMode = false;
};
