/*
 * Edits one formula through a working copy. SetFormula picks the target and keeps a backup of it,
 * OnInitDialog makes the working copy, and ExchangeFormula carries values between that copy and
 * the controls. CheckFormula stores and compiles the copy, and both OnOK and ApplyToCharts must
 * pass it before they write to the target. OnCancel can put the backup back. EndEdit closes the
 * dialog in either its modal or its modeless form and must be the last step, as the tree control
 * may then let go of the dialog.
 */
#include "formulatools/ui/FmlEditDlg.h"

#include "controls/ui/DialogControls.h"
#include "controls/ui/ShowTextDlg.h"
#include "formula/FormulaClass.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/TradeSysSettings.h"
#include "formula/compiler/FormulaAction.h"
#include "formula/interp/ActionPerformer.h"
#include "formulatools/FormulaEditFields.h"
#include "formulatools/FormulaEditPassword.h"
#include "formulatools/ui/ButtonChecked.h"
#include "formulatools/ui/FmlEnterRulerDlg.h"
#include "formulatools/ui/ForbidCycleDlg.h"
#include "formulatools/ui/FormulaEditCtrl.h"
#include "formulatools/ui/FormulaParamGridShape.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "formulatools/ui/InsertFncDlg.h"
#include "foundation/util/Pinyin.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "shell/scheme/ui/SchemeDialogColours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QVBoxLayout>

#include <ctime>

namespace {

// What ExchangeFormula returns without a working copy; nonzero, so it counts as a failure.
constexpr int kNoFormula = 54;
// This bit and the next belong to a formula's m_dwDisplayFlags.
constexpr uint32_t kHideAxisLines = 1u << 0;
constexpr uint32_t kRecalcWithDisplay = 1u << 1;
constexpr int kSysParamCode = 6;
constexpr UINT kParamGridId = 100;
// The grid's greatest height in pixels; a taller one is cut to it and made wider by
// kParamScrollRoom.
constexpr int kParamGridHeight = 132;
constexpr int kParamScrollRoom = 18;

// Registers the template on first use only. The constructor calls it while preparing the base
// class's arguments, so the template is there before the base class gets its id.
UINT EditTemplate()
{
    if (!FindDialogTemplate(IDD_FML_EDIT))
        RegisterDialogTemplate({IDD_FML_EDIT, "公式编辑器-", 376, 290,
                                {{DlgCtl::Button, IDC_FMLEDIT_COPY, "复制代码"},
                                 {DlgCtl::Button, IDC_FMLEDIT_PASTE, "粘贴代码"},
                                 {DlgCtl::Button, IDC_FMLEDIT_OTHER, "其他公式"},
                                 {DlgCtl::Edit, IDC_FMLEDIT_NAME, ""},
                                 {DlgCtl::Edit, IDC_FMLEDIT_SHORTCUT, ""},
                                 {DlgCtl::Edit, IDC_FMLEDIT_DESCRIPTION, ""},
                                 {DlgCtl::Check, IDC_FMLEDIT_LOCK, "密码加密"},
                                 {DlgCtl::Password, IDC_FMLEDIT_PASSWORD, ""},
                                 {DlgCtl::Button, IDC_FMLEDIT_USAGE, "用法注释"},
                                 {DlgCtl::Button, IDC_FMLEDIT_WIZARD, "参数精灵"},
                                 {DlgCtl::Button, IDC_FMLEDIT_INSERT, "插入函数"},
                                 {DlgCtl::Button, IDOK, "确   定"},
                                 {DlgCtl::Button, IDCANCEL, "取   消"},
                                 {DlgCtl::Button, IDC_FMLEDIT_COMPILE, "编译公式"},
                                 {DlgCtl::Button, IDC_FMLEDIT_FORBID, "禁用周期"},
                                 {DlgCtl::Custom, IDC_FMLEDIT_EDITOR, ""},
                                 {DlgCtl::Button, IDC_FMLEDIT_RULE, "买入规则"},
                                 {DlgCtl::Custom, IDC_FMLEDIT_PARAMS, ""},
                                 {DlgCtl::Check, IDC_FMLEDIT_OVERLAY, "主图叠加"},
                                 {DlgCtl::Check, IDC_FMLEDIT_MAIN, "主图"},
                                 {DlgCtl::Static, IDC_FMLEDIT_MESSAGE, "调试信息:"},
                                 {DlgCtl::Check, IDC_FMLEDIT_RECALC, "随画面重算"},
                                 {DlgCtl::Check, IDC_FMLEDIT_HIDE_AXIS, "隐藏坐标线"},
                                 {DlgCtl::Button, IDC_FMLEDIT_APPLY, "应用于图"}}});
    return IDD_FML_EDIT;
}

void SetChecked(CWnd& dlg, UINT id, bool on)
{
    if (auto* b = qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(id)))
        b->setChecked(on);
}

} // namespace

CFmlEditDlg::CFmlEditDlg(CWnd* parent) : CQVModelessDlg(EditTemplate(), parent) {}

// Takes down the panel's window while the dialog it was created on still exists.
CFmlEditDlg::~CFmlEditDlg()
{
    if (m_pInsert)
        m_pInsert->DestroyDialog();
}

// A tree set on the dialog goes before the program's shared one. Both may be missing, so callers
// must expect null.
CFormulaTree* CFmlEditDlg::Formulas() const { return m_pFormulas ? m_pFormulas : FormulaToolServices().formulas; }

// Call before the window is created, since OnInitDialog copies the target chosen here. All state
// of a former edit is dropped first, which lets one dialog object serve several edits. With a null
// formula there is no target, no working copy is made later, and the commands that need one do
// nothing.
void CFmlEditDlg::SetFormula(CFormulaObject* formula, CFormulaTreeCtrl* tree, BOOL isNew)
{
    m_pTreeCtrl = tree;
    m_bNew = isNew != FALSE;
    m_bCodeModified = false;
    m_bApplied = false;
    m_pNew.reset();
    m_pWork.reset();
    m_pBackup.reset();
    m_pTarget = nullptr;
    if (!formula)
        return;
    m_wKind = static_cast<uint16_t>(formula->GetKind());
    // A new formula belongs to whoever made it, who may let go of it before
    // the edit ends: the dialog keeps a copy of its own.
    if (m_bNew) {
        m_pNew.reset(CFormulaObject::CreateOfKind(*formula, m_wKind));
        m_pTarget = m_pNew.get();
    } else {
        // Borrowed: the formula stays its owner's and may vanish during the edit, which is why
        // TargetStillThere exists.
        m_pTarget = formula;
    }
    // Made once per edit and not renewed by an apply, so it holds the state and the name the
    // formula was opened with.
    if (m_pTarget)
        m_pBackup.reset(CFormulaObject::CreateOfKind(*m_pTarget, m_wKind));
}

// Compares addresses only. For a new formula the target is the dialog's own copy, so the object
// the caller passed in does not match.
bool CFmlEditDlg::HoldsFormula(const CFormulaObject* formula) const
{
    return formula && m_pTarget == formula;
}

// Ask this before writing through m_pTarget, because a tree formula can be deleted while the
// modeless dialog is open. The dialog's own copy cannot go that way, and with m_bSkipNameCheck set
// the tree is not asked. Where there is no tree, a target that is not null is enough.
bool CFmlEditDlg::TargetStillThere() const
{
    if (m_bNew || m_bSkipNameCheck)
        return m_pTarget != nullptr;
    CFormulaTree* tree = Formulas();
    return m_pTarget && (!tree || tree->Contains(m_pTarget));
}

QLabel* CFmlEditDlg::MessageLine() const { return qobject_cast<QLabel*>(GetDlgItemWidget(IDC_FMLEDIT_MESSAGE)); }

void CFmlEditDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // The template's controls in the dialog's own arrangement.
    delete body->layout();
    auto item = [this](UINT id) { return GetDlgItemWidget(id); };
    auto label = [body](const char* text) { return new QLabel(QString::fromUtf8(text), body); };

    // A Qt widget holds one layout at a time, so the base class's had to go before this one is
    // installed. Deleting a layout leaves its widgets alive, and the rows below take them up
    // again.
    auto* grid = new QGridLayout(body);
    auto* top = new QHBoxLayout;
    top->addWidget(item(IDC_FMLEDIT_COPY));
    top->addWidget(item(IDC_FMLEDIT_PASTE));
    top->addWidget(item(IDC_FMLEDIT_OTHER));
    top->addWidget(label("名称"));
    top->addWidget(item(IDC_FMLEDIT_NAME), 2);
    top->addWidget(label("快捷码"));
    top->addWidget(item(IDC_FMLEDIT_SHORTCUT), 1);
    grid->addLayout(top, 0, 0, 1, 2);
    auto* second = new QHBoxLayout;
    second->addWidget(label("说明"));
    second->addWidget(item(IDC_FMLEDIT_DESCRIPTION), 3);
    second->addWidget(item(IDC_FMLEDIT_LOCK));
    second->addWidget(item(IDC_FMLEDIT_PASSWORD), 1);
    grid->addLayout(second, 1, 0, 1, 2);

    QWidget* params = item(IDC_FMLEDIT_PARAMS);
    auto* paramsLayout = new QVBoxLayout(params);
    paramsLayout->setContentsMargins(0, 0, 0, 0);
    // A window of the dialog that a reused dialog object makes anew.
    m_grid.Create(CRect(0, 0, 300, 120), CWnd::FromHandle(params), kParamGridId);
    paramsLayout->addWidget(m_grid.GetWidget(), 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(params, 2, 0);

    auto* side = new QGridLayout;
    const UINT sideButtons[] = {IDC_FMLEDIT_USAGE, IDC_FMLEDIT_WIZARD, IDC_FMLEDIT_INSERT, IDOK,
                                IDCANCEL, IDC_FMLEDIT_COMPILE, IDC_FMLEDIT_FORBID, IDC_FMLEDIT_RULE};
    // Two to a row: IDOK at index 3 lands in row 1, column 1.
    for (int i = 0; i < 8; ++i)
        side->addWidget(item(sideButtons[i]), i / 2, i % 2);
    grid->addLayout(side, 2, 1);

    auto* checks = new QHBoxLayout;
    for (UINT id : {IDC_FMLEDIT_OVERLAY, IDC_FMLEDIT_MAIN, IDC_FMLEDIT_RECALC, IDC_FMLEDIT_HIDE_AXIS})
        checks->addWidget(item(id));
    checks->addStretch(1);
    checks->addWidget(item(IDC_FMLEDIT_APPLY));
    grid->addLayout(checks, 3, 0, 1, 2);
    grid->addWidget(item(IDC_FMLEDIT_MESSAGE), 4, 0, 1, 2);

    QWidget* area = item(IDC_FMLEDIT_EDITOR);
    auto* editorLayout = new QVBoxLayout(area);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    // Belongs to the area widget, so the pointer is good only as long as the dialog's window.
    m_pEditor = new CFormulaEditCtrl(area);
    editorLayout->addWidget(m_pEditor);
    grid->addWidget(area, 5, 0, 1, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);
    body->setMinimumSize(564, 434);

    // ExchangeFormula sets m_bFilling while it loads the source, so that filling the editor does
    // not count as the user's change. Text set by PasteCode does count.
    QObject::connect(m_pEditor, &QsciScintilla::textChanged, m_pEditor, [this] {
        if (!m_bFilling)
            m_bCodeModified = true;
    });
    // Qt sends textEdited for typing only, not for text set by the program. Loading a formula
    // therefore keeps its stored shortcut, while typing a name replaces the shortcut with the
    // name's initials.
    if (auto* name = qobject_cast<QLineEdit*>(item(IDC_FMLEDIT_NAME)))
        QObject::connect(name, &QLineEdit::textEdited, name, [this](const QString& text) {
            SetDlgItemText(IDC_FMLEDIT_SHORTCUT, GetPinyinInitials(text.toStdString()));
        });
    if (auto* box = qobject_cast<QLineEdit*>(item(IDC_FMLEDIT_PASSWORD)))
        box->setPlaceholderText("留空不改");
}

BOOL CFmlEditDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    ApplySchemeToDialog(GetWidget());
    const std::pair<CQVButton*, UINT> buttons[] = {
        {&m_btnApply, IDC_FMLEDIT_APPLY}, {&m_btnOK, IDOK}, {&m_btnCancel, IDCANCEL},
        {&m_btnInsert, IDC_FMLEDIT_INSERT}, {&m_btnUsage, IDC_FMLEDIT_USAGE}, {&m_btnWizard, IDC_FMLEDIT_WIZARD},
        {&m_btnForbid, IDC_FMLEDIT_FORBID}, {&m_btnOther, IDC_FMLEDIT_OTHER}, {&m_btnCompile, IDC_FMLEDIT_COMPILE},
        {&m_btnRule, IDC_FMLEDIT_RULE}, {&m_btnPaste, IDC_FMLEDIT_PASTE}, {&m_btnCopy, IDC_FMLEDIT_COPY}};
    for (const auto& [button, id] : buttons)
        BindDialogButton(*this, *button, id);
    // Made afresh for each opening, as EndEdit drops the last one. It stays null without a target,
    // and ExchangeFormula then leaves the controls alone.
    m_pWork.reset(m_pTarget ? CFormulaObject::CreateOfKind(*m_pTarget, m_wKind) : nullptr);
    // The grid must have its shape before ExchangeFormula fills it further down.
    ShapeFormulaParamGrid(m_grid, m_wKind, 43, 51);
    // Sixteen rows would crowd out the code: the rest scroll into view.
    QWidget* gridWidget = m_grid.GetWidget();
    if (gridWidget->height() > kParamGridHeight)
        gridWidget->setFixedSize(gridWidget->width() + kParamScrollRoom, kParamGridHeight);

    // The four display checks are shown for indicators only; the rule button below is shown for
    // trading systems as well, under another caption.
    const bool indicator = m_wKind == FML_KIND_INDICATOR;
    for (UINT id : {IDC_FMLEDIT_OVERLAY, IDC_FMLEDIT_MAIN, IDC_FMLEDIT_RECALC, IDC_FMLEDIT_HIDE_AXIS})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setVisible(indicator);
    ExchangeFormula(false);
    // FormulaKindNames is read only for kinds 0 to 3; other kinds get a title without a name.
    const char* kind = m_wKind < 4 ? FormulaKindNames[m_wKind] : "";
    SetWindowText(Format("公式编辑器 - %s", kind));
    if (QWidget* rule = GetDlgItemWidget(IDC_FMLEDIT_RULE)) {
        rule->setVisible(indicator || m_wKind == FML_KIND_TRADESYS);
        SetDlgItemText(IDC_FMLEDIT_RULE, indicator ? "买入规则" : "止损条件");
    }
    ShowMessage("调试信息:", true);
    m_bCodeModified = false;
    // The flag tells what the next toggle will do, not what is on screen. Set to TRUE here, it
    // makes the call below show the panel, so the dialog opens with it.
    m_bInsertToggle = TRUE;
    ToggleInsertPanel();
    return TRUE;
}

// Moves values from the working copy to the controls, or back when save is set. Returns 0 or an
// error code that CheckFormula can turn into text. Saving stops at the first error and may leave
// the working copy partly updated, which is harmless to the target because it is not written here.
int CFmlEditDlg::ExchangeFormula(bool save)
{
    if (!m_pWork)
        return kNoFormula;
    CFormulaObject& work = *m_pWork;
    // Null for every kind but indicators, which alone have the two main chart settings.
    auto* indi = dynamic_cast<CIndiAnaysisFormula*>(&work);
    if (!save) {
        m_bFilling = true;
        m_pEditor->SetText(work.m_strSource);
        m_bFilling = false;
        SetDlgItemText(IDC_FMLEDIT_NAME, work.m_strName);
        SetDlgItemText(IDC_FMLEDIT_SHORTCUT, work.m_strShortcut);
        SetDlgItemText(IDC_FMLEDIT_DESCRIPTION, work.m_strDescription);
        // The password is never read back into the box.
        const bool locked = work.m_bLocked != 0 && !work.m_strLockWord.empty();
        SetChecked(*this, IDC_FMLEDIT_LOCK, locked);
        SetDlgItemText(IDC_FMLEDIT_PASSWORD, "");
        // The box can be typed in only while the lock is ticked; OnCommand keeps to the same rule
        // when the check is clicked.
        GetDlgItem(IDC_FMLEDIT_PASSWORD)->EnableWindow(locked);
        SetChecked(*this, IDC_FMLEDIT_RECALC, (work.m_dwDisplayFlags & kRecalcWithDisplay) != 0);
        SetChecked(*this, IDC_FMLEDIT_HIDE_AXIS, (work.m_dwDisplayFlags & kHideAxisLines) != 0);
        FillFormulaParamGrid(m_grid, work);
        if (indi) {
            SetChecked(*this, IDC_FMLEDIT_OVERLAY, indi->m_bMainChartOverlay != 0);
            SetChecked(*this, IDC_FMLEDIT_MAIN, indi->m_bMainChart != 0);
            GetDlgItem(IDC_FMLEDIT_MAIN)->EnableWindow(indi->m_bMainChartOverlay != 0);
        }
        return 0;
    }
    // Comes first, so a refused name or source ends the save before the other fields are stored.
    const int r = StoreNameAndSource(work, m_pTarget, GetDlgItemText(IDC_FMLEDIT_NAME), m_pEditor->Text(),
                                     m_bSkipNameCheck ? nullptr : Formulas());
    if (r != 0)
        return r;
    work.m_strDescription = GetDlgItemText(IDC_FMLEDIT_DESCRIPTION);
    work.m_strShortcut = GetDlgItemText(IDC_FMLEDIT_SHORTCUT);
    // Only the two bits this dialog shows change; the others (limit
    // coordinates, set in the editor window) stay as the formula had them.
    uint32_t flags = work.m_dwDisplayFlags & ~(kRecalcWithDisplay | kHideAxisLines);
    // With old flags 0x07, the mask above leaves 0x04; if only the axis check is ticked the result
    // is 0x05, and the third bit has survived.
    if (IsChecked(*this, IDC_FMLEDIT_RECALC))
        flags |= kRecalcWithDisplay;
    if (IsChecked(*this, IDC_FMLEDIT_HIDE_AXIS))
        flags |= kHideAxisLines;
    work.m_dwDisplayFlags = flags;
    const std::string typed = GetDlgItemText(IDC_FMLEDIT_PASSWORD);
    const bool lock = IsChecked(*this, IDC_FMLEDIT_LOCK);
    // Hashed once per new password typed, not on every check.
    if (!lock || !typed.empty() || work.m_bLocked == 0) {
        // Reached when the lock is off, a password was typed, or the formula was not locked
        // before. A locked formula with an empty box skips this and keeps its password. The box is
        // emptied afterwards, so the next check does not take the same text for a new password.
        formula_password::ApplyEditPassword(work, lock, typed);
        if (!typed.empty())
            SetDlgItemText(IDC_FMLEDIT_PASSWORD, "");
    }
    const int params = StoreFormulaParamGrid(m_grid, work, m_pBackup.get()); // the formula as it was opened: the target may be gone
    if (params != 0)
        return params;
    if (indi) {
        indi->m_bMainChartOverlay = IsChecked(*this, IDC_FMLEDIT_OVERLAY) ? 1 : 0;
        indi->m_bMainChart = IsChecked(*this, IDC_FMLEDIT_MAIN) ? 1 : 0;
    }
    return 0;
}

void CFmlEditDlg::ShowMessage(const std::string& text, bool error)
{
    QLabel* line = MessageLine();
    if (!line)
        return;
    line->setText(QString::fromStdString(text));
    // Blue on a light ground, a lighter blue on the dark schemes' ground.
    const bool dark = line->palette().color(QPalette::Window).lightness() < 128;
    // Red is for errors and for the neutral opening line. QColor gives lightness from 0 to 255, so
    // the test above splits it in the middle.
    line->setStyleSheet(error ? "color: #FF0000;" : dark ? "color: #60A0FF;" : "color: #0000FF;");
    // Paints at once instead of waiting for the event loop.
    line->repaint();
}

// Stores the controls into the working copy and compiles it; 0 means both went well. An error from
// storing is shown as text only, while a compile error also has a line and column to mark in the
// editor.
int CFmlEditDlg::CheckFormula()
{
    if (!m_pWork)
        return 1;
    const int r = ExchangeFormula(true);
    if (r != 0) {
        ShowMessage(CFormulaAction::GetErrorText(r), true);
        return r;
    }
    std::string message;
    int line = 0;
    int column = 0;
    const int result = CompileEditedFormula(*m_pWork, Formulas(), &message, &line, &column);
    ShowMessage(message, result != 0);
    if (result != 0)
        m_pEditor->MarkError(line, column);
    else
        m_pEditor->ClearErrorMark();
    return result;
}

// Order matters throughout: check the copy, make sure the target still exists, write to it, pass a
// new formula to the tree, tell the others, and close last. Each early return leaves the dialog
// open with the target as it was.
void CFmlEditDlg::OnOK()
{
    if (CheckFormula() != 0)
        return;
    if (!TargetStillThere()) {
        ShowMessage("公式已被删除", true);
        return;
    }
    {
        // Formulas that read system parameters follow the display.
        CActionPerformer performer;
        // The performer only borrows the working copy and is detached below before it goes out of
        // scope.
        performer.SetFormula(m_pWork.get());
        const bool sysParam = performer.HasCodeKind(kSysParamCode) != 0;
        performer.SetFormula(nullptr);
        // The compiled code decides this flag, whatever the check box held when ExchangeFormula
        // stored it; the box is then set to match.
        if (sysParam)
            m_pWork->m_dwDisplayFlags |= kRecalcWithDisplay;
        else
            m_pWork->m_dwDisplayFlags &= ~kRecalcWithDisplay;
        SetChecked(*this, IDC_FMLEDIT_RECALC, sysParam);
    }
    // The name the formula was opened with (an apply may have renamed it since).
    const std::string formerName = m_pBackup ? m_pBackup->m_strName : m_pTarget->m_strName;
    // The former name had to be read before this, since copying replaces the target's name and the
    // settings group below is given the old one.
    m_pTarget->CopyFrom(*m_pWork);
    // The source has just been replaced, so the m_bReadsBarData result worked out from the old one
    // must not be used any more.
    m_pTarget->m_bReadsBarDataValid = 0;
    m_pTarget->m_dwModifyTime = static_cast<uint32_t>(std::time(nullptr));
    m_pWork.reset();
    CFormulaObject* saved = m_pTarget;
    // A trading system's entry prices, colours and stop rules are kept beside
    // the formula files, under its name.
    if (const auto* sys = dynamic_cast<const CTradeSysFormula*>(saved))
        if (CTradeSysSettingsGroup* settings = GetTradeSysSettings())
            settings->Take(*sys, formerName);
    CFormulaTree* tree = Formulas();
    // Ownership passes to the tree here. The saved pointer still names the same object, which is
    // why it was taken before the release.
    if (m_pNew && tree)
        tree->AddFormula(m_pNew.release(), static_cast<int>(saved->GetKind()), false, false);
    m_pNew.reset();
    m_bNew = false;
    // A tree control is told of the save and left to deal with it; without one, the formula tree
    // is marked as changed and the program's callback is run from here. With m_bSkipNameCheck set
    // neither happens.
    if (!m_bSkipNameCheck) {
        if (m_pTreeCtrl) {
            m_pTreeCtrl->OnFormulaSaved(saved);
        } else if (tree) {
            tree->SetModifiedFor(saved);
            if (FormulaToolServices().formulasChanged)
                FormulaToolServices().formulasChanged();
        }
    }
    EndEdit(IDOK);
}

// Writes the checked copy to the target as OnOK does, but leaves the dialog open and the working
// copy in place. The modification time, the trading system settings and the tree's membership are
// left to OnOK, so a new formula that is applied is still only the dialog's own.
void CFmlEditDlg::ApplyToCharts()
{
    if (CheckFormula() != 0)
        return;
    if (!TargetStillThere()) {
        ShowMessage("公式已被删除", true);
        return;
    }
    m_pTarget->CopyFrom(*m_pWork);
    m_pTarget->m_bReadsBarDataValid = 0;
    if (FormulaToolServices().formulasChanged)
        FormulaToolServices().formulasChanged();
    // Lets OnCancel know that others have already seen an applied state.
    m_bApplied = true;
}

void CFmlEditDlg::OnCancel()
{
    if (m_bCodeModified) {
        // Only 是 leaves; anything else keeps the dialog as it is.
        if (QVMessageBox("公式已被修改，是否不保存退出\r\n如需保存请按确定", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // Undoes earlier applies too, because the backup dates from the opening of the dialog. A
        // target deleted meanwhile must not be written to.
        if (m_pBackup && TargetStillThere())
            m_pTarget->CopyFrom(*m_pBackup);
    }
    // Comes after the restore, so whoever is notified reads the formula as it now stands.
    if (m_bApplied && FormulaToolServices().formulasChanged)
        FormulaToolServices().formulasChanged();
    EndEdit(IDCANCEL);
}

// A modal dialog only ends its loop here, and its caller goes on with the result. A modeless one
// takes down its own window and then reports to the tree control, which has no use for the result
// code.
void CFmlEditDlg::EndEdit(int result)
{
    m_pWork.reset();
    if (IsModal()) {
        EndDialog(result);
        return;
    }
    // Read into a local first: once ReleaseEditor is called the dialog may be gone, so no member
    // may be used after it.
    CFormulaTreeCtrl* tree = m_pTreeCtrl;
    DestroyDialog();
    if (tree)
        tree->ReleaseEditor(this);
}

// Closing the window by its frame takes the same way as the cancel button, so changed code is
// asked about. The message must not reach the base class as well, or answering no would not keep
// the dialog open.
LRESULT CFmlEditDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CLOSE) {
        OnCancel();
        return 0;
    }
    return CQVModelessDlg::WindowProc(msg, wParam, lParam);
}

// Only the panel's window goes; the object stays in m_pInsert, and ToggleInsertPanel gives it a
// new window when the dialog is opened again.
void CFmlEditDlg::OnDestroy()
{
    if (m_pInsert)
        m_pInsert->DestroyDialog();
    CQVModelessDlg::OnDestroy();
}

void CFmlEditDlg::ToggleInsertPanel()
{
    if (m_bInsertToggle) {
        // Object and window are made separately, since the object outlives its window when the
        // dialog is closed and reused.
        if (!m_pInsert) {
            m_pInsert = std::make_unique<CInsertFncDlg>(this);
            m_pInsert->SetDocked(this);
        }
        if (!m_pInsert->IsWindow())
            m_pInsert->CDialog::Create(IDD_INSERT_FNC, this);
        m_pInsert->ShowWindow(SW_SHOW);
        // Placed after showing, because the frame's width, which the position depends on, is not
        // known earlier.
        PlaceInsertPanel();
        SetDlgItemText(IDC_FMLEDIT_INSERT, "函数-->");
    } else {
        if (m_pInsert && m_pInsert->IsWindow())
            m_pInsert->ShowWindow(SW_HIDE);
        SetDlgItemText(IDC_FMLEDIT_INSERT, "函数<--");
    }
    m_bInsertToggle = !m_bInsertToggle;
}

// Puts the panel to the left of the dialog with the tops level. It is called on each move and show
// of the dialog, possibly before either window exists, and then does nothing.
void CFmlEditDlg::PlaceInsertPanel()
{
    if (!m_pInsert || !m_pInsert->IsWindow() || !IsWindow())
        return;
    // Outer edges line up: a window's move places its frame.
    const QRect mine = GetWidget()->frameGeometry();
    QWidget* panel = m_pInsert->GetWidget();
    // With the dialog's frame at (500, 200) and a panel 240 wide, the panel goes to (259, 200) and
    // covers columns 259 to 498, which leaves one free column between them.
    const QPoint wanted(mine.left() - 1 - panel->frameGeometry().width(), mine.top());
    panel->move(wanted);
    // Some platforms place the inside instead: once more by what is off.
    const QPoint off = panel->frameGeometry().topLeft() - wanted;
    // If the frame came out 30 pixels too high, at 170 instead of 200, off is -30 and the second
    // move asks for 230.
    if (!off.isNull())
        panel->move(wanted - off);
}

void CFmlEditDlg::OnMove(int x, int y)
{
    CQVModelessDlg::OnMove(x, y);
    PlaceInsertPanel();
}

void CFmlEditDlg::OnShowWindow(BOOL show, UINT status)
{
    CQVModelessDlg::OnShowWindow(show, status);
    // The frames are known once the dialog shows.
    if (show)
        PlaceInsertPanel();
}

void CFmlEditDlg::InsertAtCaret(const std::string& text)
{
    if (!m_pEditor || text.empty())
        return;
    m_pEditor->InsertAtCaret(QString::fromStdString(text));
    // Gives the keyboard back to the code, so typing goes on behind the inserted text.
    m_pEditor->setFocus();
}

// Takes the editor's text and not the working copy's, so code that has not been checked yet is
// copied too.
void CFmlEditDlg::CopyCode()
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard || !m_pEditor)
        return;
    clipboard->setText(QString::fromStdString(m_pEditor->Text()));
    QVMessageBox("代码已经复制粘贴板！");
}

void CFmlEditDlg::PasteCode()
{
    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText() || !m_pEditor)
        return;
    const std::string old = m_pEditor->Text();
    // Adds the clipboard's text at the end, not at the caret: "A:C;" with "B:O;" on the clipboard
    // becomes "A:C;", a line break and "B:O;". An empty editor gets no leading break.
    m_pEditor->SetText(Format("%s%s", (old.empty() ? old : old + "\r\n").c_str(), data->text().toStdString().c_str()));
}

// Edits the working copy, so the notes reach the target only with OK or an apply. The caption
// shows the name last stored, which may lag behind the name box.
void CFmlEditDlg::EditUsage()
{
    if (!m_pWork)
        return;
    CShowTextDlg dlg(this);
    dlg.m_strCaption = Format("%s-公式用法注释", m_pWork->m_strName.c_str());
    dlg.m_strText = m_pWork->m_strUsage;
    // Emptied notes are stored empty.
    if (dlg.DoModal() == IDOK)
        m_pWork->m_strUsage = Trim(dlg.m_strText);
}

void CFmlEditDlg::EditWizard()
{
    if (!m_pWork)
        return;
    CShowTextDlg dlg(this);
    dlg.m_strCaption = "参数向导";
    dlg.m_strText = m_pWork->m_strParamWizard;
    // Unlike the usage notes, an emptied text is ignored here and the old guide stays.
    if (dlg.DoModal() == IDOK && !Trim(dlg.m_strText).empty())
        m_pWork->m_strParamWizard = Trim(dlg.m_strText);
}

// Which rules are meant depends on the kind: the entry rules of an indicator, or the stop rules of
// a trading system if the program has supplied an editor for them. Both work on the working copy.
// Whatever remains gets the notice that this is not available.
void CFmlEditDlg::EditRules()
{
    if (!m_pWork)
        return;
    if (m_wKind == FML_KIND_INDICATOR) {
        CFmlEnterRulerDlg dlg(this);
        dlg.SetFormula(m_pWork.get());
        dlg.DoModal();
        return;
    }
    if (m_wKind == FML_KIND_TRADESYS && FormulaToolServices().editStopRules) {
        FormulaToolServices().editStopRules(m_pWork.get(), this);
        return;
    }
    SayNotAvailable("止损条件");
}

BOOL CFmlEditDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Edit boxes and other controls send commands under the same scheme, so anything but a click
    // goes to the base class. OK and cancel clicks end up there too, through the default case.
    if (code != BN_CLICKED)
        return CQVModelessDlg::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_FMLEDIT_COMPILE: CheckFormula(); return TRUE;
    case IDC_FMLEDIT_APPLY: ApplyToCharts(); return TRUE;
    case IDC_FMLEDIT_INSERT: ToggleInsertPanel(); return TRUE;
    case IDC_FMLEDIT_COPY: CopyCode(); return TRUE;
    case IDC_FMLEDIT_PASTE: PasteCode(); return TRUE;
    case IDC_FMLEDIT_USAGE: EditUsage(); return TRUE;
    case IDC_FMLEDIT_WIZARD: EditWizard(); return TRUE;
    case IDC_FMLEDIT_RULE: EditRules(); return TRUE;
    case IDC_FMLEDIT_OTHER: SayNotAvailable("其他公式"); return TRUE;
    case IDC_FMLEDIT_FORBID:
        if (m_pWork) {
            CForbidCycleDlg dlg(this);
            dlg.SetFormula(m_pWork.get());
            dlg.DoModal();
        }
        return TRUE;
    case IDC_FMLEDIT_LOCK: {
        const bool on = IsChecked(*this, IDC_FMLEDIT_LOCK);
        GetDlgItem(IDC_FMLEDIT_PASSWORD)->EnableWindow(on);
        // Emptied whichever way the check went, so a password typed before unticking is not taken
        // up if the lock is ticked again.
        SetDlgItemText(IDC_FMLEDIT_PASSWORD, "");
        return TRUE;
    }
    // The main chart check depends on the overlay check. Switching the overlay off clears it as
    // well as disabling it, since ExchangeFormula reads the check even when it is disabled.
    case IDC_FMLEDIT_OVERLAY: {
        const bool on = IsChecked(*this, IDC_FMLEDIT_OVERLAY);
        GetDlgItem(IDC_FMLEDIT_MAIN)->EnableWindow(on);
        if (!on)
            SetChecked(*this, IDC_FMLEDIT_MAIN, false);
        return TRUE;
    }
    default: return CQVModelessDlg::OnCommand(wParam, lParam);
    }
}
