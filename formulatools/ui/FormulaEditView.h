#pragma once
// The formula editor's form: name, short code (the name's pinyin initials),
// description, edit password, flags, minimum calculation period, the
// parameter grid, the indicators' axis lines and chart flags, the source in
// the code editor, and the compile panel. It edits a working copy; the
// formula itself changes only on "确   定", when the working copy compiles
// without error, and a new formula then enters the program's formula tree,
// whose files are written at once.
//
// A trading system also shows its four signals as tabs, each with the price
// a trade takes there ("介入点") and the colour of its marks ("指示颜色"),
// set on the working copy like everything else.
//
// The source can be read from and written to a GBK text file (the frame's
// "文件" menu); that concerns the editor only, the formula takes the text at
// its next check. A right click in the code editor shows the view's edit
// menu.
//
// The edit password is never shown: the box starts empty at every opening;
// a password typed replaces the formula's lock (kept as a salted hash), an
// empty box keeps it, clearing "密码加密" removes it. The axis-line box shows
// the formula's own lines, so no text typed for another formula reaches it.

#include "controls/paramgrid/DBCParamGrid.h"
#include "platform/core/WinTypes.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class CFormulaEditCtrl;
class CFormulaObject;
class CFormulaTreeCtrl;
class CTradeSysFormula;
class QCheckBox;
class QComboBox;
class QLabel;
class QTabBar;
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

    // The source from a text file the user picks; a file that cannot be read,
    // is too large or is no GBK text is refused with a message and changes nothing.
    void ImportText();
    // The editor's text into the file last imported or saved to; with none
    // known, as SaveTextAs.
    void SaveText();
    // The editor's text into a file the user picks; nothing is written when
    // the dialog is cancelled.
    void SaveTextAs();

    // The commands of the frame's menu and of the view's edit menu, by id;
    // false for an id that is not the view's.
    bool RunCommand(UINT id);
    bool IsCommandEnabled(UINT id) const;
    // The view's edit menu at a screen point, as a right click in the code editor shows it.
    void ShowEditMenu(const QPoint& screen);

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
    QTabBar& SignalTabs() const { return *m_pSignals; }
    QComboBox& EntryPriceCombo() const { return *m_pEntryPrice; }
    QComboBox& SignalColourCombo() const { return *m_pSignalColour; }
    const std::string& TextPath() const { return m_strTextPath; }
    CFormulaObject* WorkingCopy() const { return m_pWork.get(); }

private:
    void ShowInPanel(const std::string& text);
    // The grid in the shape of the kind, every body cell empty; the kind's controls shown.
    void ArrangeForKind(unsigned kind);
    // The trading system and its signal of the selected tab; null for other kinds.
    CTradeSysFormula* SelectedSignal(size_t* signal) const;
    // The combos show the price kind and colour of the signal of the selected tab.
    void ShowSignal();
    void StoreSignal();
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    QTabBar* m_pSignals;
    QLabel* m_pEntryLabel;
    QComboBox* m_pEntryPrice;
    QLabel* m_pColourLabel;
    QComboBox* m_pSignalColour;

    CFormulaObject* m_pTarget = nullptr;          // in the tree, or m_pNew
    std::unique_ptr<CFormulaObject> m_pNew;       // a new formula until confirmed
    std::unique_ptr<CFormulaObject> m_pWork;      // the working copy
    QPointer<QWidget> m_tree;                     // the tree control's window
    CFormulaTreeCtrl* m_pTreeCtrl = nullptr;
    unsigned m_kind = 0;
    bool m_bCompileMode = false;
    std::string m_strCheckedText; // the code as the last check saw it
    std::string m_strTextPath; // the text file last imported or saved to
};
