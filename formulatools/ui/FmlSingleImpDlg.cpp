/*
 * Collects the user's choices for one formula about to be imported and writes them into that
 * formula on OK. SetFormula looks up the name clash and the groups in the tree and works out the
 * suggested group and the warning, so SetFormulaTree has to be called before it. OnInitDialog
 * turns the suggestion into a radio choice, and DoDataExchange carries all values between members
 * and controls. OnOK asks its questions first and touches the formula only after the last check
 * has passed. The formula is held by plain pointer and must outlive the dialog.
 */
#include "formulatools/ui/FmlSingleImpDlg.h"

#include "controls/ui/DialogControls.h"
#include "controls/ui/TextInputDlg.h"
#include "formula/FormulaClass.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formula/interp/ActionPerformer.h"
#include "formulatools/FmlExport.h"
#include "formulatools/FmlImportPlan.h"
#include "formulatools/FormulaTreeBuild.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/StringUtil.h"

#include <QListWidget>
#include <QPlainTextEdit>

namespace {

UINT SingleImportTemplate()
{
    if (!FindDialogTemplate(IDD_FML_SINGLE_IMPORT))
        RegisterDialogTemplate({IDD_FML_SINGLE_IMPORT, "加入指标", 300, 290,
                                {{DlgCtl::Static, 0, "公式名称"},
                                 {DlgCtl::Static, IDC_FMLSI_NAME, ""},
                                 {DlgCtl::Check, IDC_FMLSI_TEMPORARY, "临时导入(系统不将该公式存盘)"},
                                 {DlgCtl::Check, IDC_FMLSI_SYSTEM, "导入为系统公式"},
                                 {DlgCtl::Static, 0, "公式描述"},
                                 {DlgCtl::Static, IDC_FMLSI_USAGE, ""},
                                 {DlgCtl::MultiEdit, IDC_FMLSI_DESCRIPTION, ""},
                                 {DlgCtl::MultiEdit, IDC_FMLSI_SOURCE, ""},
                                 {DlgCtl::Static, IDC_FMLSI_WARNING, "引用了未来数据"},
                                 {DlgCtl::Group, IDC_FMLSI_GROUPBOX, "加入公式组"},
                                 {DlgCtl::Static, IDC_FMLSI_SUGGESTION, "建议加入:"},
                                 {DlgCtl::Radio, IDC_FMLSI_EXISTING, "选择一个分组"},
                                 {DlgCtl::List, IDC_FMLSI_GROUPS, ""},
                                 {DlgCtl::Radio, IDC_FMLSI_NEW, "新建组"},
                                 {DlgCtl::Edit, IDC_FMLSI_NEW_GROUP, ""},
                                 {DlgCtl::Button, IDC_FMLSI_DETAILS, "详情"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return IDD_FML_SINGLE_IMPORT;
}

constexpr int kLookAheadCodeKind = 1;

} // namespace

CFmlSingleImpDlg::CFmlSingleImpDlg(CWnd* parent) : CQVBaseDialog(SingleImportTemplate(), parent) {}

CFormulaTree* CFmlSingleImpDlg::Tree() const { return m_pTree ? m_pTree : FormulaToolServices().formulas; }

void CFmlSingleImpDlg::SetFormula(CFormulaObject* formula)
{
    m_pFormula = formula;
    // The kind serves as the class index in the tree, and only 0 to 3 are prepared for here.
    if (!formula || formula->GetKind() > 3)
        return;
    CFormulaTree* tree = Tree();
    const int cls = static_cast<int>(formula->GetKind());
    // A clash is the same name within the same class; an equal name in another class does not
    // count. Without a tree there is no clash.
    const bool clash = tree && tree->FindFormula(formula->m_strName, cls);
    if (!clash) {
        // Without a clash the formula's own group is suggested, and the other group when it names
        // none: an empty group gives OtherGroupName(), while "A" gives "A".
        m_strSuggested = OtherGroupName();
        if (!formula->m_strGroup.empty() && formula->m_strGroup != OtherGroupName())
            m_strSuggested = formula->m_strGroup;
    } else {
        // On a clash the formula's group is taken as it is, even when empty. OnInitDialog then
        // normally finds no match and offers an empty new name, which OnOK refuses until it is
        // filled in.
        m_strSuggested = formula->m_strGroup;
    }
    m_bNameClash = clash;
    m_strSuggestion = "公式建议: 加入\"" + m_strSuggested + "\"组";
    // Cleared first, so that no groups of a former formula remain when the class is not found.
    m_arrGroups.clear();
    if (const CFormulaClass* c = tree ? tree->GetClass(cls) : nullptr)
        m_arrGroups = c->m_arrGroups;
    m_strName = formula->m_strName;
    m_strUsage = formula->m_strUsage;
    m_strDescription = formula->m_strDescription;
    // A locked formula's source is what its password protects.
    m_strSource = HasEditPassword(*formula) ? std::string() : formula->m_strSource;
    // A private interpreter: the shared one may be busy with a chart.
    CActionPerformer performer;
    performer.SetFormula(formula);
    m_strWarning = performer.HasCodeKind(kLookAheadCodeKind) ? "引用了未来数据" : "";
    // Detaches the formula before the local interpreter is destroyed.
    performer.SetFormula(nullptr);
}

void CFmlSingleImpDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pGroups = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_FMLSI_GROUPS));
    // The list sorts items as they are inserted, so the order of m_arrGroups does not show and a
    // row number is no index into it.
    if (m_pGroups)
        m_pGroups->setSortingEnabled(true);
    for (UINT id : {IDC_FMLSI_DESCRIPTION, IDC_FMLSI_SOURCE})
        if (auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(id)))
            edit->setReadOnly(true);
}

void CFmlSingleImpDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_FMLSI_WARNING, m_strWarning);
    DDX_Check(dx, IDC_FMLSI_TEMPORARY, m_bTemporary);
    DDX_Text(dx, IDC_FMLSI_NAME, m_strName);
    DDX_Text(dx, IDC_FMLSI_USAGE, m_strUsage);
    DDX_Text(dx, IDC_FMLSI_DESCRIPTION, m_strDescription);
    DDX_Text(dx, IDC_FMLSI_SOURCE, m_strSource);
    DDX_Text(dx, IDC_FMLSI_NEW_GROUP, m_strNewGroup);
    DDX_Text(dx, IDC_FMLSI_SUGGESTION, m_strSuggestion);
    DDX_Check(dx, IDC_FMLSI_SYSTEM, m_bSystem);
    if (dx->m_bSaveAndValidate) {
        // The two radio buttons share one value: 0 for an existing group, 1 for a new one, -1 when
        // neither is checked.
        m_nGroupChoice = IsDlgButtonChecked(IDC_FMLSI_EXISTING) ? 0 : IsDlgButtonChecked(IDC_FMLSI_NEW) ? 1 : -1;
    } else {
        CheckDlgButton(IDC_FMLSI_EXISTING, m_nGroupChoice == 0 ? 1 : 0);
        CheckDlgButton(IDC_FMLSI_NEW, m_nGroupChoice == 1 ? 1 : 0);
    }
}

BOOL CFmlSingleImpDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    BindDialogButton(*this, m_btnDetails, IDC_FMLSI_DETAILS);
    BindDialogButton(*this, m_btnOK, IDOK);
    BindDialogButton(*this, m_btnCancel, IDCANCEL);
    m_btnDetails.ShowWindow(SW_HIDE);
    bool found = false;
    if (m_pGroups) {
        for (const std::string& name : m_arrGroups) {
            // Passing the list as parent inserts the item at once. The match is selected through
            // its pointer because sorting may put it in another row.
            auto* item = new QListWidgetItem(ToQString(name), m_pGroups);
            if (name == m_strSuggested) {
                m_pGroups->setCurrentItem(item);
                found = true;
            }
        }
    }
    // If "A" is suggested and the class has a group "A", that entry is selected and the choice is
    // 0. Otherwise the choice is 1 and "A" is filled in as the name of a new group.
    if (found) {
        m_nGroupChoice = 0;
    } else {
        m_nGroupChoice = 1;
        m_strNewGroup = m_strSuggested;
    }
    // Must come before OnGroupChoice, which starts by reading the controls back; the choice just
    // made would otherwise be overwritten by the old state of the radio buttons.
    UpdateData(FALSE);
    OnGroupChoice();
    // By the MFC convention FALSE leaves the focus alone; OnGroupChoice may have put it into the
    // new group's edit.
    return FALSE;
}

void CFmlSingleImpDlg::OnGroupChoice()
{
    // Reads the radio buttons into m_nGroupChoice first, since the enabling below depends on it.
    UpdateData(TRUE);
    if (m_pGroups)
        m_pGroups->setEnabled(m_nGroupChoice == 0);
    if (CWnd* edit = GetDlgItem(IDC_FMLSI_NEW_GROUP)) {
        edit->EnableWindow(m_nGroupChoice == 1 ? TRUE : FALSE);
        if (m_nGroupChoice == 1)
            edit->SetFocus();
    }
}

void CFmlSingleImpDlg::OnOK()
{
    UpdateData(TRUE);
    if (!m_pFormula)
        return;
    std::string newName;
    // Yes accepts the overwrite and the name stays. No asks for another name, and cancelling that
    // input returns to this dialog with the formula unchanged.
    if (m_bNameClash &&
        QVMessageBox(FmlClashQuestion(m_pFormula->m_strName), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        CTextInputDlg input(this);
        input.m_strLabel = "公式名称";
        input.m_strValue = m_pFormula->m_strName;
        if (input.DoModal() != IDOK)
            return;
        CFormulaTree* tree = Tree();
        // The input starts with the clashing name, so confirming it unedited is caught here when
        // the tree still holds that formula.
        if (tree && tree->FindFormula(input.m_strValue, static_cast<int>(m_pFormula->GetKind()))) {
            QVMessageBox("新建公式名称已经存在，请重新编辑", MB_OK | MB_ICONWARNING);
            return;
        }
        newName = input.m_strValue;
    }
    std::string group;
    if (m_nGroupChoice == 0) {
        QListWidgetItem* item = m_pGroups ? m_pGroups->currentItem() : nullptr;
        if (!item) {
            QVMessageBox("请选择公式组", MB_OK | MB_ICONINFORMATION);
            return;
        }
        group = FromQString(item->text());
    } else {
        // Trimmed before the test, so a name of blanks only counts as empty. A choice of -1 also
        // takes this branch.
        group = Trim(m_strNewGroup);
        if (group.empty()) {
            QVMessageBox("请输入公式组名称", MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    // The checks are done, and from here on the formula is changed. Every earlier return leaves it
    // as it was and the dialog open.
    if (!newName.empty())
        m_pFormula->m_strName = newName;
    m_pFormula->m_strGroup = group;
    // Written in both cases, so an unticked box clears a system mark the formula brought along.
    m_pFormula->m_bSystem = m_bSystem ? 1 : 0;
    // Only a tick changes the saving flag; without one the formula keeps the value it came with.
    if (m_bTemporary)
        m_pFormula->m_bIncludeWhenSaving = 0;
    EndDialog(IDOK);
}

BOOL CFmlSingleImpDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_FMLSI_EXISTING || id == IDC_FMLSI_NEW)) {
        OnGroupChoice();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && id == IDC_FMLSI_DETAILS)
        return TRUE;
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
