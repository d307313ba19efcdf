#pragma once
// The formula editor's form: name, short code (the name's pinyin initials),
// description, edit password, flags, minimum calculation period, the
// parameter grid, the indicators' axis lines and chart flags, the source in
// the code editor, and the compile panel. It edits a working copy; the
// formula itself changes only on "确   定", when the working copy compiles
// without error, and a new formula then enters the program's formula tree,
// whose files are written at once.
//
// The edit password is never shown: the box starts empty at every opening;
// a password typed replaces the formula's lock (kept as a salted hash), an
// empty box keeps it, clearing "密码加密" removes it. The axis-line box shows
// the formula's own lines, so no text typed for another formula reaches it.

#include "controls/paramgrid/DBCParamGrid.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class CFormulaEditCtrl;
class CFormulaObject;
class CFormulaTreeCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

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
    // "用法注释" and "参数精灵": the texts in a text dialog; an emptied text keeps the old one.
    void EditUsage();
    void EditParamGuide();
    // "禁用周期": the forbidden-period dialog on the working copy, modal.
    void EditForbiddenPeriods();
    // "中文公式": the stored source with the function names in Chinese or back.
    void ShowChineseNames();
    void Confirm();
    void Cancel();

    // Called when an edit ends (confirmed or cancelled): the frame hides.
    std::function<void()> onClosed;

    CFormulaEditCtrl& Editor() const { return *m_pEditor; }
    CDBCParamGrid& ParamGrid() { return m_grid; }
    QLineEdit& NameEdit() const { return *m_pName; }
    QLineEdit& PasswordEdit() const { return *m_pPassword; }
    QLineEdit& AxisLinesEdit() const { return *m_pAxis; }
    QCheckBox& LockCheck() const { return *m_pLock; }
    QCheckBox& ChineseCheck() const { return *m_pChinese; }
    QCheckBox& RecalcCheck() const { return *m_pRecalc; }
    QSpinBox& MinBarsEdit() const { return *m_pMinBars; }
    QLabel& CompilePanel() const { return *m_pPanel; }
    QPushButton& CompileButton() const { return *m_pCompile; }
    QPushButton& ForbidButton() const { return *m_pForbid; }
    QPushButton& UsageButton() const { return *m_pUsage; }
    QPushButton& GuideButton() const { return *m_pGuide; }
    QPushButton& OkButton() const { return *m_pOk; }
    CFormulaObject* WorkingCopy() const { return m_pWork.get(); }

private:
    void ShowInPanel(const std::string& text);
    // The grid in the shape of the kind, every body cell empty; the kind's controls shown.
    void ArrangeForKind(unsigned kind);
    void FillGrid();
    int StoreGrid();

    CFormulaEditCtrl* m_pEditor;
    CDBCParamGrid m_grid;
    QLineEdit* m_pName;
    QLineEdit* m_pShortcut;
    QLineEdit* m_pDescription;
    QCheckBox* m_pLock;
    QLineEdit* m_pPassword;
    QSpinBox* m_pMinBars;
    QCheckBox* m_pRecalc;
    QCheckBox* m_pHideAxis;
    QCheckBox* m_pLimit;
    QCheckBox* m_pOverlay;
    QCheckBox* m_pMain;
    QCheckBox* m_pChinese;
    QLabel* m_pAxisLabel;
    QLineEdit* m_pAxis;
    QLabel* m_pPanel;
    QPushButton* m_pUsage;
    QPushButton* m_pGuide;
    QPushButton* m_pInsert;
    QPushButton* m_pForbid;
    QPushButton* m_pOther;
    QPushButton* m_pCompile;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;

    CFormulaObject* m_pTarget = nullptr;          // in the tree, or m_pNew
    std::unique_ptr<CFormulaObject> m_pNew;       // a new formula until confirmed
    std::unique_ptr<CFormulaObject> m_pWork;      // the working copy
    QPointer<QWidget> m_tree;                     // the tree control's window
    CFormulaTreeCtrl* m_pTreeCtrl = nullptr;
    unsigned m_kind = 0;
    bool m_bCompileMode = false;
};
