/*
 * Runs the dialog that lists outside order programs and lets the user add, change, remove, start
 * or pick a default one. The list control keeps no copy of the data: its callbacks read the shared
 * CTrustExeParam array by row, so a row number is also an array index. Edits go to that array
 * first, and Refresh then brings the row count and the path line back in step. The default is not
 * a row but a path held in a global setting, which the list compares with each entry.
 */
#include "trading/ui/TrustSetDlg.h"

#include "foundation/ini/TrustExeParam.h"
#include "foundation/util/FolderUtil.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "trading/ui/SetEnTrustPathDlg.h"


namespace {

UINT RegisterTrustSetDlgTemplate()
{
    using D = CTrustSetDlg;
    return RegisterTradeTemplate({D::IDD, "委托设置", 260, 170,
                                  {{DlgCtl::Custom, D::IDC_LIST, ""},
                                   {DlgCtl::Static, D::IDC_PATH, ""},
                                   {DlgCtl::Static, D::IDC_HINT, "默认委托程序可通过快捷键(F12)启动"},
                                   {DlgCtl::Button, D::IDC_ADD, "添加委托"},
                                   {DlgCtl::Button, D::IDC_DELETE, "删除委托"},
                                   {DlgCtl::Button, D::IDC_MODIFY, "修改委托"},
                                   {DlgCtl::Button, D::IDC_DEFAULT, "设为默认"},
                                   {DlgCtl::Button, D::IDC_BROKER, "券商委托"},
                                   {DlgCtl::DefButton, IDOK, "开始委托"},
                                   {DlgCtl::Button, IDCANCEL, "关闭"}}});
}

} // namespace

// The programs are held by reference, so the caller's object must outlive the dialog. The template
// is registered while the base class is being built, before any member exists.
CTrustSetDlg::CTrustSetDlg(CTrustExeParam& programs, std::function<void(const std::string&)> start, CWnd* parent)
    : CQVBaseDialog(RegisterTrustSetDlgTemplate(), parent), m_programs(programs), m_start(std::move(start))
{
}

BOOL CTrustSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_buttons.Bind(*this, {IDC_ADD, IDC_DELETE, IDC_MODIFY, IDC_DEFAULT, IDC_BROKER, IDOK, IDCANCEL});
    // A broker's own order list is not offered.
    if (CWnd* w = GetDlgItem(IDC_BROKER))
        w->EnableWindow(FALSE);
    m_list.CreateInPlaceOf(*this, IDC_LIST);
    // The width is 195, so the columns get 78 and 312, together twice that width.
    const int w = 400 / 2 - 5;
    m_list.InsertColumn(0, "序号", LVCFMT_LEFT, static_cast<int>(0.4 * w));
    m_list.InsertColumn(1, "开户营业部", LVCFMT_LEFT, static_cast<int>(1.6 * w));
    // The bounds check covers a row asked for after the array has shrunk but before the list has
    // its new count.
    m_list.SetTextOf([this](int row, int col) {
        if (row < 0 || row >= int(m_programs.m_arrPrograms.size()))
            return std::string();
        return col == 0 ? Format("%d", row + 1) : m_programs.m_arrPrograms[size_t(row)].name;
    });
    // Matching by path keeps the mark right when rows shift; entries sharing the default path all
    // show it.
    m_list.imageOf = [this](int row) {
        const bool isDefault = row >= 0 && row < int(m_programs.m_arrPrograms.size()) &&
                               m_programs.m_arrPrograms[size_t(row)].path == GetOrderProgramPathSetting();
        return isDefault ? kDefaultImage : kOtherImage;
    };
    m_list.onSelect = [this](int row) { Select(row); };
    m_list.onDoubleClick = [this](int) { OnOK(); };
    Refresh();
    return TRUE;
}

BOOL CTrustSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Other commands, IDOK and IDCANCEL included, go on to the base class.
    if (IsClick(wParam, IDC_ADD))
        Add();
    else if (IsClick(wParam, IDC_DELETE))
        Delete();
    else if (IsClick(wParam, IDC_MODIFY))
        Modify();
    else if (IsClick(wParam, IDC_DEFAULT))
        SetDefault();
    else
        return CQVBaseDialog::OnCommand(wParam, lParam);
    return TRUE;
}

void CTrustSetDlg::Refresh()
{
    m_list.SetItemCountEx(int(m_programs.m_arrPrograms.size()));
    Select(m_list.GetSelectedRow());
}

void CTrustSetDlg::Select(int row)
{
    const bool valid = row >= 0 && row < int(m_programs.m_arrPrograms.size());
    SetDlgItemText(IDC_PATH, valid ? m_programs.m_arrPrograms[size_t(row)].path : std::string());
}

void CTrustSetDlg::Add()
{
    CSetEnTrustPathDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // A refused entry leaves the list and its selection as they were.
    if (!m_programs.AddTrustProgram({dlg.m_strName, dlg.m_strPath}, true))
        return;
    // The entry just added (or re-pointed) is the chosen one.
    m_list.SetItemCountEx(int(m_programs.m_arrPrograms.size()));
    for (size_t i = 0; i < m_programs.m_arrPrograms.size(); ++i)
        if (m_programs.m_arrPrograms[i].path == dlg.m_strPath)
            m_list.SelectRow(int(i));
    Refresh();
}

void CTrustSetDlg::Modify()
{
    const int row = m_list.GetSelectedRow();
    if (row < 0 || row >= int(m_programs.m_arrPrograms.size()))
        return;
    CSetEnTrustPathDlg dlg(this);
    dlg.m_strName = m_programs.m_arrPrograms[size_t(row)].name;
    dlg.m_strPath = m_programs.m_arrPrograms[size_t(row)].path;
    if (dlg.DoModal() != IDOK)
        return;
    m_programs.ModifyTrustProgram(row, dlg.m_strName, dlg.m_strPath, true);
    Refresh();
}

void CTrustSetDlg::Delete()
{
    const int row = m_list.GetSelectedRow();
    if (row < 0 || row >= int(m_programs.m_arrPrograms.size()))
        return;
    m_programs.RemoveTrustProgram(row, true);
    // After a removal the old index may name another program or none: with three programs, row 2
    // is out of range once one is gone. Clearing the selection first makes Refresh blank the path.
    m_list.SelectRow(-1);
    Refresh();
}

void CTrustSetDlg::SetDefault()
{
    const int row = m_list.GetSelectedRow();
    if (row < 0 || row >= int(m_programs.m_arrPrograms.size()))
        return;
    m_programs.SetDefaultTrustProgram(row);
    // Rows and paths stay the same here, so a repaint is enough; imageOf reads the setting anew at
    // each call.
    m_list.Invalidate();
}

void CTrustSetDlg::OnOK()
{
    const int row = m_list.GetSelectedRow();
    if (row < 0 || row >= int(m_programs.m_arrPrograms.size())) {
        QVMessageBox("请选择营业部", MB_OK | MB_ICONWARNING);
        return;
    }
    // The copy stays valid even if the starter changes the array.
    const std::string path = m_programs.m_arrPrograms[size_t(row)].path;
    // Calling an empty std::function would throw. The starter returns nothing, so the dialog
    // closes with IDOK whatever came of the start.
    if (m_start)
        m_start(path);
    EndDialog(IDOK);
}

void CTrustSetDlg::SettleDefault(CTrustExeParam& programs)
{
    const std::string current = GetOrderProgramPathSetting();
    // This must come before front(), which is undefined on an empty vector; the setting then stays
    // as it is.
    if (programs.m_arrPrograms.empty())
        return;
    // A web address is a default as it is; a file must still be there.
    const bool link = current.rfind("http://", 0) == 0 || current.rfind("https://", 0) == 0;
    if (current.empty() || (!link && !FileExists(current)))
        SetOrderProgramPathSetting(programs.m_arrPrograms.front().path);
}
