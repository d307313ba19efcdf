/*
 * Asks the two questions of saving a correlation table, each in its own dialog whose answer is
 * left in public members for the caller to read after IDOK. One dialog offers a list of names and
 * yields the chosen row; the other yields a test number with its bounds, which DoDataExchange
 * carries between members and controls. Both check the answer in OnOK and stay open with a message
 * when it can't be used.
 */
#include "analysis/ui/CorrTabSaveDlgs.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"

#include <QBoxLayout>
#include <QListWidget>

#include <cstdlib>

namespace {

// Registers both templates once, whichever dialog is made first. The constructors call it in a
// comma expression, so a template is registered before the base class receives its IDD.
void RegisterCorrTabSaveDlgsTemplates()
{
    static const bool done = [] {
        RegisterDialogTemplate({CCorrTabSaveDlg::IDD, "请选择计算栏目", 150, 140,
                                {{DlgCtl::Custom, CCorrTabSaveDlg::IDC_LIST, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        using C = CCorrTabCondDlg;
        RegisterDialogTemplate({C::IDD, "相关表保存设定", 200, 110,
                                {{DlgCtl::Static, C::IDC_PROMPT, "相关系数满足以下条件的证券保存到相关表:"},
                                 {DlgCtl::Radio, C::IDC_ABOVE, "数值大于"},
                                 {DlgCtl::Radio, C::IDC_BELOW, "数值小于"},
                                 {DlgCtl::Radio, C::IDC_BETWEEN, "数值介于"},
                                 {DlgCtl::Edit, C::IDC_LOW, ""},
                                 {DlgCtl::Static, C::IDC_AND, "与"},
                                 {DlgCtl::Edit, C::IDC_HIGH, ""},
                                 {DlgCtl::Static, C::IDC_BETWEEN_END, "之间"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

CCorrTabSaveDlg::CCorrTabSaveDlg(std::vector<std::string> names, CWnd* parent)
    : CQVBaseDialog((RegisterCorrTabSaveDlgsTemplates(), IDD), parent), m_names(std::move(names))
{
}

void CCorrTabSaveDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetDlgItemWidget(IDC_LIST);
    m_pList = new QListWidget(area);
    auto* l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_pList);
    QObject::connect(m_pList, &QListWidget::itemDoubleClicked, GetWidget(), [this](QListWidgetItem*) { OnOK(); });
}

BOOL CCorrTabSaveDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    for (const std::string& name : m_names)
        m_pList->addItem(ToQString(name));
    return TRUE;
}

void CCorrTabSaveDlg::OnOK()
{
    const int row = m_pList ? m_pList->currentRow() : -1;
    // Qt can keep a current row that is not selected, so both are required. The row serves as
    // column number because OnInitDialog adds the names in column order.
    if (row < 0 || !m_pList->currentItem() || !m_pList->currentItem()->isSelected()) {
        QVMessageBox("请选择指标", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_nColumn = row;
    EndDialog(IDOK);
}

CCorrTabCondDlg::CCorrTabCondDlg(CWnd* parent) : CQVBaseDialog((RegisterCorrTabSaveDlgsTemplates(), IDD), parent) {}

BOOL CCorrTabCondDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // The radio buttons must be set from m_nTest first, since ShowBetween reads the buttons and
    // not the member.
    UpdateData(FALSE);
    ShowBetween();
    return TRUE;
}

void CCorrTabCondDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    if (dx->m_bSaveAndValidate) {
        // With neither "between" nor "below" checked the test falls back to 0, above.
        m_nTest = IsDlgButtonChecked(IDC_BETWEEN) ? 2 : IsDlgButtonChecked(IDC_BELOW) ? 1 : 0;
        std::string low, high;
        DDX_Text(dx, IDC_LOW, low);
        DDX_Text(dx, IDC_HIGH, high);
        // strtod gives 0 for text that doesn't start with a number, so an empty field counts as 0.
        m_fLow = float(std::strtod(low.c_str(), nullptr));
        m_fHigh = float(std::strtod(high.c_str(), nullptr));
    } else {
        CheckDlgButton(IDC_ABOVE, m_nTest == 0);
        CheckDlgButton(IDC_BELOW, m_nTest == 1);
        CheckDlgButton(IDC_BETWEEN, m_nTest == 2);
        // %g keeps six significant digits, which hides float rounding: 0.9f widens to about
        // 0.89999998 but is shown as 0.9.
        std::string low = Format("%g", double(m_fLow)), high = Format("%g", double(m_fHigh));
        DDX_Text(dx, IDC_LOW, low);
        DDX_Text(dx, IDC_HIGH, high);
    }
}

BOOL CCorrTabCondDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_ABOVE || id == IDC_BELOW || id == IDC_BETWEEN)) {
        ShowBetween();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CCorrTabCondDlg::ShowBetween()
{
    const bool between = IsDlgButtonChecked(IDC_BETWEEN) != 0;
    for (UINT id : {UINT(IDC_AND), UINT(IDC_HIGH), UINT(IDC_BETWEEN_END)})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setVisible(between);
}

void CCorrTabCondDlg::OnOK()
{
    UpdateData(TRUE);
    // Only the "between" test needs ordered bounds; equal ones pass. The members already hold the
    // refused input here, but the dialog stays open and the next OK reads them again.
    if (m_nTest == 2 && m_fHigh < m_fLow) {
        QVMessageBox("请设置合理的数值区间", MB_OK | MB_ICONINFORMATION);
        return;
    }
    EndDialog(IDOK);
}
