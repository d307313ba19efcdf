/*
 * Lists the formulas of a tree as two-level check rows, class above formula, and writes the ticked
 * ones to one file. The Run functions at the end open the dialog either on the program's own tree
 * or on a temporary tree of copies. The rows hold raw formula pointers, so the tree must outlive
 * the dialog. OnExport drives the work: it reads the controls, checks the ticked formulas, asks
 * for a path and hands over to WriteFmlFile, which collects the ticks again and leaves its count
 * in m_nExported.
 */
#include "formulatools/ui/FmlExportDlg.h"

#include "controls/ui/DialogControls.h"
#include "controls/ui/TextInputDlg.h"
#include "formula/FormulaClass.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formulatools/FmlExport.h"
#include "formulatools/FormulaTreeBuild.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

#include <QCheckBox>
#include <QFont>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Registers the template at first use and hands back its id. The constructor calls this in its
// base argument, so the template is known before CQVBaseDialog receives the id; the lookup keeps
// later dialogs from registering it twice.
UINT ExportTemplate()
{
    if (!FindDialogTemplate(IDD_FML_EXPORT))
        RegisterDialogTemplate({IDD_FML_EXPORT, "导出公式", 330, 300,
                                {{DlgCtl::Custom, IDC_FMLEXP_TREE, ""},
                                 {DlgCtl::Check, IDC_FMLEXP_PRESET, "未设编辑密码的公式均设密码:"},
                                 {DlgCtl::Password, IDC_FMLEXP_PASSWORD, ""},
                                 {DlgCtl::Static, IDC_FMLEXP_DESCRIPTION, ""},
                                 {DlgCtl::MultiEdit, IDC_FMLEXP_USAGE, ""},
                                 {DlgCtl::MultiEdit, IDC_FMLEXP_SOURCE, ""},
                                 {DlgCtl::Static, IDC_FMLEXP_HINT, ""},
                                 {DlgCtl::DefButton, IDOK, "导出"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
    return IDD_FML_EXPORT;
}


// Gives the formula behind a row, or null for a class row. The filter can leave a class without
// children, so the child count alone would not tell it from a formula; the missing parent does.
CFormulaObject* FormulaOfItem(const QTreeWidgetItem* item)
{
    if (!item || item->childCount() > 0 || !item->parent())
        return nullptr;
    return reinterpret_cast<CFormulaObject*>(item->data(0, Qt::UserRole).value<quintptr>());
}

} // namespace

CFmlExportDlg::CFmlExportDlg(CWnd* parent) : CQVBaseDialog(ExportTemplate(), parent) {}

void CFmlExportDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The base has to build the template's controls first, or there would be no area to put the
    // tree into.
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_FMLEXP_TREE);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList = new QTreeWidget(area);
    m_pList->setHeaderHidden(true);
    m_pList->setDragEnabled(false);
    m_pList->setMinimumHeight(200);
    layout->addWidget(m_pList);
    QObject::connect(m_pList, &QTreeWidget::itemSelectionChanged, m_pList, [this] { OnTreeSelChanged(); });
    QObject::connect(m_pList, &QTreeWidget::itemChanged, m_pList, [this](QTreeWidgetItem* item) { OnItemChanged(item); });
    for (UINT id : {IDC_FMLEXP_USAGE, IDC_FMLEXP_SOURCE})
        if (auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(id)))
            edit->setReadOnly(true);
}

// Works in both directions: UpdateData(TRUE) fills the members from the controls,
// UpdateData(FALSE) the controls from the members. Code that changes a member has to push it out
// itself, and code that reads one has to fetch it first.
void CFmlExportDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_FMLEXP_HINT, m_strHint);
    DDX_Check(dx, IDC_FMLEXP_PRESET, m_bPresetPassword);
    DDX_Text(dx, IDC_FMLEXP_DESCRIPTION, m_strDescription);
    DDX_Text(dx, IDC_FMLEXP_USAGE, m_strUsage);
    DDX_Text(dx, IDC_FMLEXP_SOURCE, m_strSource);
    DDX_Text(dx, IDC_FMLEXP_PASSWORD, m_strPresetPassword);
}

BOOL CFmlExportDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    BindDialogButton(*this, m_btnExport, IDOK);
    BindDialogButton(*this, m_btnClose, IDCANCEL);
    // Needs the tree widget that BuildControls made. m_bCheckAll and m_nTreeFilter are applied
    // here once; setting them later does not change the rows.
    FillTree();
    if (CWnd* password = GetDlgItem(IDC_FMLEXP_PASSWORD))
        password->EnableWindow(m_bPresetPassword ? TRUE : FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CFmlExportDlg::FillTree()
{
    // Setting flags and check states emits itemChanged; it is blocked here, so OnItemChanged does
    // not run on half-built rows.
    const QSignalBlocker quiet(m_pList);
    m_pList->clear();
    if (!m_pTree)
        return;
    const Qt::CheckState tick = m_bCheckAll ? Qt::Checked : Qt::Unchecked;
    QTreeWidgetItem* first = nullptr;
    for (int c = 0; c < CFormulaTree::kClassCount; ++c) {
        const CFormulaClass* cls = m_pTree->GetClass(c);
        if (!cls || cls->GetCount() == 0)
            continue; // counted before the filter: a class may stay without children
        auto* root = new QTreeWidgetItem(m_pList, QStringList(ToQString(cls->m_strCaption)));
        QFont bold = root->font(0);
        bold.setBold(true);
        root->setFont(0, bold);
        root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
        root->setCheckState(0, tick);
        for (int i = 0; i < cls->GetCount(); ++i) {
            CFormulaObject* f = cls->GetFormula(i);
            if (!f || !ListedForExport(*f, m_nTreeFilter))
                continue;
            auto* item = new QTreeWidgetItem(root, QStringList(ToQString(f->m_strName + " " + f->m_strCompilerText1)));
            item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(f)));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, tick);
        }
        // Sorting by the shown text also fixes the order of the export, because TickedFormulas
        // walks the rows and not the formula tree.
        root->sortChildren(0, Qt::AscendingOrder);
        root->setExpanded(true);
        if (!first)
            first = root;
    }
    if (first)
        m_pList->scrollToItem(first);
}

void CFmlExportDlg::OnItemChanged(QTreeWidgetItem* item)
{
    // A class item passes its new state to its formulas; a formula item changes alone.
    if (m_bPropagating || !item || item->parent())
        return;
    // A setCheckState below can emit itemChanged again and re-enter this method; the flag turns
    // such nested calls away.
    m_bPropagating = true;
    for (int i = 0; i < item->childCount(); ++i)
        item->child(i)->setCheckState(0, item->checkState(0));
    m_bPropagating = false;
}

// Shows the texts of the selected formula. With no selection, or with a class row, FormulaOfItem
// gives null and the three fields are emptied, so no text of the previous formula stays behind.
void CFmlExportDlg::OnTreeSelChanged()
{
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    m_pSelected = selected.isEmpty() ? nullptr : FormulaOfItem(selected.front());
    m_strDescription = m_pSelected ? m_pSelected->m_strDescription : std::string();
    m_strUsage = m_pSelected ? m_pSelected->m_strUsage : std::string();
    // A locked formula's source is what its password protects.
    m_strSource = m_pSelected && !HasEditPassword(*m_pSelected) ? m_pSelected->m_strSource : std::string();
    // Setting just these three fields leaves the password box alone; UpdateData(FALSE) would
    // overwrite a password being typed with the older m_strPresetPassword.
    SetDlgItemText(IDC_FMLEXP_DESCRIPTION, m_strDescription);
    SetDlgItemText(IDC_FMLEXP_USAGE, m_strUsage);
    SetDlgItemText(IDC_FMLEXP_SOURCE, m_strSource);
}

void CFmlExportDlg::OnPresetPasswordCheck()
{
    UpdateData(TRUE);
    if (CWnd* password = GetDlgItem(IDC_FMLEXP_PASSWORD))
        password->EnableWindow(m_bPresetPassword ? TRUE : FALSE);
}

// Reads the ticks from the formula rows. The box of the class row is not consulted: with a class
// of three ticked and one formula then unticked, two are returned.
std::vector<CFormulaObject*> CFmlExportDlg::TickedFormulas() const
{
    std::vector<CFormulaObject*> ticked;
    for (int c = 0; c < m_pList->topLevelItemCount(); ++c) {
        const QTreeWidgetItem* root = m_pList->topLevelItem(c);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->checkState(0) == Qt::Checked)
                if (CFormulaObject* f = FormulaOfItem(root->child(i)))
                    ticked.push_back(f);
    }
    return ticked;
}

// Decides for one formula, asking the user where needed; false stops the whole export. The
// password is asked for on every export, as no earlier answer is kept.
bool CFmlExportDlg::MayExport(const CFormulaObject& f) const
{
    if (HasEditPassword(f)) {
        const std::string question = "\"" + f.m_strName + "\"为加密型公式，需提供密码才能导出\r\n现在输入密码吗";
        if (QVMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        std::string typed;
        if (!CTextInputDlg::AskPassword(f.m_strName, "请输入密码", typed, const_cast<CFmlExportDlg*>(this)))
            return false;
        if (!FormulaLockWordMatches(f, typed)) {
            QVMessageBox("密码输入错误", MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    if (!f.m_bIncludeWhenSaving) {
        QVMessageBox("\"" + f.m_strName + "\"为临时公式，不可导出", MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

void CFmlExportDlg::OnExport()
{
    UpdateData(TRUE);
    m_strPresetPassword = Trim(m_strPresetPassword);
    const std::vector<CFormulaObject*> ticked = TickedFormulas();
    // These questions come before the file choice, and the first refusal ends the export: with
    // five ticked formulas and the third refused, the fourth is not asked about and no file is
    // written.
    for (CFormulaObject* f : ticked)
        if (!MayExport(*f))
            return;
    if (ticked.empty()) {
        QVMessageBox("请选择要导出的公式", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Tested after trimming, so a password of blanks alone counts as missing.
    if (m_bPresetPassword && m_strPresetPassword.empty()) {
        QVMessageBox("请输入公式预设密码", MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::string chosen;
    FileDialogRequest request;
    request.open = false;
    request.defaultExt = m_strDefExt;
    request.filter = "公式文件 (*.fml)|*.fml||";
    request.initialPath = "export";
    // A cancelled file choice is no failure: it says nothing.
    if (!PromptForFileName(this, request, &chosen) || chosen.empty())
        return;
    m_strFilePath = chosen;
    if (WriteFmlFile())
        QVMessageBox(Format("公式文件\"%s\"导出成功，共输出%d个公式", m_strFilePath.c_str(), m_nExported),
                     MB_OK | MB_ICONINFORMATION);
    else
        QVMessageBox(Format("公式文件\"%s\"导出失败", m_strFilePath.c_str()), MB_OK | MB_ICONWARNING);
}

// Writes to m_strFilePath, which must be set by now, and asks nothing; OnExport puts the questions
// before calling it. The count is reset first and set only after success, so a failed run leaves
// 0.
BOOL CFmlExportDlg::WriteFmlFile()
{
    m_nExported = 0;
    const std::vector<CFormulaObject*> ticked = TickedFormulas();
    const std::vector<const CFormulaObject*> formulas(ticked.begin(), ticked.end());
    // With the box off an empty preset is passed on, even when the password field still holds
    // text.
    const std::string preset = m_bPresetPassword ? m_strPresetPassword : std::string();
    if (m_strFilePath.empty() || formulas.empty() ||
        !ExportFormulas(m_strFilePath, formulas, preset, static_cast<uint32_t>(CurrentTimeSeconds())))
        return FALSE;
    m_nExported = static_cast<int>(formulas.size());
    return TRUE;
}

BOOL CFmlExportDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id == IDOK) {
            OnExport(); // the dialog stays open
            return TRUE;
        }
        if (id == IDC_FMLEXP_PRESET) {
            OnPresetPasswordCheck();
            return TRUE;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void RunFormulaExport(CFormulaTree* formulas)
{
    CFmlExportDlg dlg(AfxGetMainWnd());
    dlg.SetFormulaTree(formulas);
    dlg.DoModal();
}

void RunFormulaExportOfOne(const CFormulaObject& formula, CWnd* parent)
{
    const uint16_t kind = static_cast<uint16_t>(formula.GetKind());
    CFormulaObject* copy = CFormulaObject::CreateOfKind(formula, kind);
    if (!copy)
        return;
    // The dialog keeps raw pointers into this tree, so it is declared before dlg and thereby
    // destroyed after it.
    CFormulaTree copies;
    copies.AddFormula(copy, kind, false, false);
    CFmlExportDlg dlg(parent ? parent : AfxGetMainWnd());
    dlg.SetFormulaTree(&copies);
    dlg.SetCheckAll(true);
    dlg.DoModal();
}

// Copies what passes the class, group and permanence tests; listMode is applied later, by the
// dialog's FillTree. A negative classIndex takes every class and an empty group takes every group:
// 2 with an empty group copies the permanent formulas of class 2.
void RunFormulaExportOf(const CFormulaTree& formulas, int classIndex, const std::string& group, int listMode)
{
    CFormulaTree copies;
    for (int c = 0; c < CFormulaTree::kClassCount; ++c) {
        const CFormulaClass* cls = formulas.GetClass(c);
        if (!cls || (classIndex >= 0 && c != classIndex))
            continue;
        for (int i = 0; i < cls->GetCount(); ++i) {
            const CFormulaObject* f = cls->GetFormula(i);
            if (!f || !f->m_bIncludeWhenSaving)
                continue;
            // Formulas without a group are shown in "其它".
            const std::string& own = f->m_strGroup.empty() ? std::string(OtherGroupName()) : f->m_strGroup;
            if (!group.empty() && own != group)
                continue;
            // The class index doubles as the kind of the copy; a formula for which no copy is made
            // is left out without a message.
            if (CFormulaObject* copy = CFormulaObject::CreateOfKind(*f, static_cast<uint16_t>(c)))
                copies.AddFormula(copy, c, false, false);
        }
    }
    CFmlExportDlg dlg(AfxGetMainWnd());
    dlg.SetFormulaTree(&copies);
    dlg.SetTreeFilter(listMode);
    dlg.SetCheckAll(true);
    dlg.DoModal();
}
