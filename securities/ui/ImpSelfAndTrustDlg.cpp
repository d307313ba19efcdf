/*
 * Imports watch lists and trading programs of other stock software found on the disk. OnInitDialog
 * walks the search root, SearchFolder matches folder names with the table from GetImpSoftItems,
 * and ScanSoftFolder collects its finds in m_results; a manual add goes through the same scan.
 * FillList shows m_results with each row holding its index, and CollectChecked turns ticked rows
 * back into entries. OnOK adds their securities to the chosen self-selected block and offers each
 * trading program to the user one by one.
 */
#include "securities/ui/ImpSelfAndTrustDlg.h"

#include "controls/ui/FolderDialog.h"
#include "foundation/ini/GlobalObjects.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/SecuritiesWindowHooks.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

void RegisterImpSelfAndTrustDlgTemplates()
{
    static const bool done = [] {
        RegisterDialogTemplate({CImpSelfAndTrustDlg::IDD, "自选和委托导入", 380, 240,
                                {{DlgCtl::Custom, CImpSelfAndTrustDlg::IDC_LIST, ""},
                                 {DlgCtl::Static, 0, "导入至板块"},
                                 {DlgCtl::DropList, CImpSelfAndTrustDlg::IDC_BLOCK, ""},
                                 {DlgCtl::Radio, CImpSelfAndTrustDlg::IDC_APPEND, "增量导入(追加新自选)"},
                                 {DlgCtl::Radio, CImpSelfAndTrustDlg::IDC_REPLACE, "替换导入(覆盖原自选)"},
                                 {DlgCtl::Button, CImpSelfAndTrustDlg::IDC_MANUAL, "手动添加软件"},
                                 {DlgCtl::DefButton, IDOK, "导入"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        RegisterDialogTemplate({CManualAddSoftDlg::IDD, "选择软件目录", 220, 70,
                                {{DlgCtl::Static, 0, "软件类型"},
                                 {DlgCtl::DropList, CManualAddSoftDlg::IDC_KIND, ""},
                                 {DlgCtl::Static, 0, "软件目录"},
                                 {DlgCtl::Edit, CManualAddSoftDlg::IDC_FOLDER, ""},
                                 {DlgCtl::Button, CManualAddSoftDlg::IDC_BROWSE, "..."},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

std::string HomeFolder()
{
    // getenv returns null for an unset variable, which must not reach std::string.
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

bool NameHasMarker(const std::string& name, const std::string& marker)
{
    // The unsigned char parameter matters: UTF-8 bytes above 127 can be negative as char, and
    // tolower is undefined for those.
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    return lower(name).find(lower(marker)) != std::string::npos;
}

// Folders whose name holds a row's marker, per row: in root and down to two
// levels below it, walked once for all six rows.
void CollectFolders(const fs::path& root, int depth, std::vector<std::vector<std::string>>& perRow)
{
    // The error code keeps the walk from throwing: an unreadable folder simply yields no children.
    std::error_code ec;
    std::vector<fs::path> children;
    // Links are left out, so the walk cannot leave root through one or reach the same folder
    // twice. The loop ends before the recursion starts, which keeps one directory open at a time.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            children.push_back(it->path());
    // The iteration order of a directory is unspecified; sorting gives the same row order on each
    // run.
    std::sort(children.begin(), children.end());
    const auto& items = GetImpSoftItems();
    for (const fs::path& child : children) {
        // One folder may match several rows and is then noted for each of them.
        for (size_t row = 0; row < items.size(); ++row)
            if (NameHasMarker(child.filename().string(), items[row].marker))
                perRow[row].push_back(child.string());
        // Depth 0 handles root/a, depth 1 root/a/b and depth 2 root/a/b/c, where the descent
        // stops. A folder that matched is entered as well.
        if (depth < 2)
            CollectFolders(child, depth + 1, perRow);
    }
}

QComboBox* Combo(CWnd* dlg, UINT id) { return qobject_cast<QComboBox*>(dlg->GetDlgItemWidget(id)); }

} // namespace

// ---------------------------------------------------------------- manual add

CManualAddSoftDlg::CManualAddSoftDlg(CWnd* parent) : CQVBaseDialog((RegisterImpSelfAndTrustDlgTemplates(), IDD), parent) {}

BOOL CManualAddSoftDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (QComboBox* kinds = Combo(this, IDC_KIND)) {
        // Added in table order, so the combo's row is the index OnManualAdd uses in the same
        // table.
        for (const SImpSoftItem& item : GetImpSoftItems())
            kinds->addItem(QString::fromUtf8(item.name));
        kinds->setCurrentIndex(0);
    }
    SetDlgItemText(IDC_FOLDER, m_strFolder);
    return TRUE;
}

BOOL CManualAddSoftDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_BROWSE) {
        CFolderDialog folder("选择软件目录", nullptr, this);
        // Browsing starts at what the edit holds now; a cancelled choice leaves that text alone.
        folder.SetSelectedFolder(GetDlgItemText(IDC_FOLDER));
        if (folder.DoModal() == IDOK)
            SetDlgItemText(IDC_FOLDER, folder.GetFolderPath());
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CManualAddSoftDlg::OnOK()
{
    const QComboBox* kinds = Combo(this, IDC_KIND);
    // A combo without a current row reports -1, which becomes 0 to keep the row usable as an
    // index.
    m_nKindRow = kinds ? std::max(kinds->currentIndex(), 0) : 0;
    // Trimmed before the test, so a path of blanks counts as empty and the dialog stays open.
    m_strFolder = TrimLeft(TrimRight(GetDlgItemText(IDC_FOLDER)));
    if (m_strFolder.empty()) {
        QVMessageBox("请选择安装目录", MB_OK | MB_ICONINFORMATION); // 63765
        return;
    }
    CQVBaseDialog::OnOK();
}

// ---------------------------------------------------------------- import dialog

CImpSelfAndTrustDlg::CImpSelfAndTrustDlg(CWnd* parent)
    : CQVBaseDialog((RegisterImpSelfAndTrustDlgTemplates(), IDD), parent), m_pTrusts(&g_generalCalcParam.m_trustSet),
      m_strSearchRoot(HomeFolder())
{
}

void CImpSelfAndTrustDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_LIST);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList = new QTreeWidget(area);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setColumnCount(5);
    m_pList->setHeaderLabels({QString::fromUtf8("软件名称"), QString::fromUtf8("自选"), QString::fromUtf8("委托"),
                              QString::fromUtf8("安装时间"), QString::fromUtf8("安装目录")});
    layout->addWidget(m_pList);
}

BOOL CImpSelfAndTrustDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // The template's width is the least used, for a viewport still narrow at this point. If the
    // larger of the two is 375 pixels, u is 70 and the columns become 105, 70, 70, 91 and 210
    // wide.
    const int u = std::max(m_pList->viewport()->width(), DialogUnitsToPixelsX(370)) / 5 - 5;
    const double widths[] = {1.5, 1, 1, 1.3, 3};
    for (int c = 0; c < 5; ++c)
        m_pList->setColumnWidth(c, static_cast<int>(widths[c] * u));
    if (QComboBox* blocks = Combo(this, IDC_BLOCK)) {
        if (CSecBlockManager* manager = CSecBlockManager::GetGlobal())
            for (const CSecBlock* block : manager->GetSelfSelectedList())
                blocks->addItem(ToQString(block->GetName()));
        blocks->setCurrentIndex(0);
    }
    CheckDlgButton(IDC_APPEND, 1);
    // Without a home folder nothing is searched; the list starts empty and the manual add still
    // works.
    if (!m_strSearchRoot.empty())
        SearchFolder(m_strSearchRoot);
    FillList();
    return TRUE;
}

void CImpSelfAndTrustDlg::SearchFolder(const std::string& root)
{
    const auto& items = GetImpSoftItems();
    // One folder list for each table row, so the results come grouped by software kind, not in the
    // order of the walk.
    std::vector<std::vector<std::string>> perRow(items.size());
    CollectFolders(root, 0, perRow);
    for (size_t row = 0; row < items.size(); ++row)
        for (const std::string& folder : perRow[row])
            ScanSoftFolder(folder, items[row].kind);
}

bool CImpSelfAndTrustDlg::ScanSoftFolder(const std::string& folder, uint16_t kind)
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    // The leading :: is needed to reach the free function; the member of the same name hides it.
    // Without a securities list the answer is false.
    return list && ::ScanSoftFolder(folder, kind, *list, m_results);
}

void CImpSelfAndTrustDlg::FillList()
{
    m_pList->setUpdatesEnabled(false);
    // Each rebuild starts with all rows unticked, also after a manual add.
    m_pList->clear();
    for (size_t i = 0; i < m_results.size(); ++i) {
        const SImpSoftResult& r = m_results[i];
        auto* item = new QTreeWidgetItem(m_pList);
        item->setText(0, ToQString(r.name));
        item->setText(1, QString::fromUtf8(r.hasList ? "是" : "否"));
        item->setText(2, QString::fromUtf8(r.hasTrust ? "是" : "否"));
        if (r.created) {
            const time_t t = static_cast<time_t>(r.created);
            struct tm local {};
            localtime_r(&t, &local);
            // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 0 prints 01.
            item->setText(3, ToQString(Format("%4d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)));
        }
        item->setText(4, ToQString(r.folder));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        // The row's index in m_results, valid as long as entries are only appended or the list is
        // refilled.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    m_pList->setUpdatesEnabled(true);
}

// The pointers lead into m_results, so they must not be kept across a scan that may grow the
// vector.
std::vector<const SImpSoftResult*> CImpSelfAndTrustDlg::CollectChecked() const
{
    std::vector<const SImpSoftResult*> checked;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_pList->topLevelItem(i);
        const int index = item->data(0, Qt::UserRole).toInt();
        if (item->checkState(0) == Qt::Checked && index >= 0 && index < static_cast<int>(m_results.size()))
            checked.push_back(&m_results[static_cast<size_t>(index)]);
    }
    return checked;
}

void CImpSelfAndTrustDlg::OnManualAdd()
{
    CManualAddSoftDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    const auto& items = GetImpSoftItems();
    // The dialog already rules out a negative row; this caps it at the table's last entry.
    const size_t row = std::min<size_t>(static_cast<size_t>(dialog.m_nKindRow), items.size() - 1);
    if (ScanSoftFolder(dialog.m_strFolder, items[row].kind))
        FillList();
    else
        QVMessageBox("未发现自选股及委托程序", MB_OK | MB_ICONINFORMATION); // 63768
}

// Returns true only when the file is runnable, the user agreed and AddTrustProgram answered true.
// OnOK ignores the answer, so one refusal does not stop the import.
bool CImpSelfAndTrustDlg::OfferTrustProgram(const STrustProgram& program)
{
    // A path read from another program's file is launched later by the
    // trading settings: the user sees it first, and it must be a program.
    if (!IsRunnableProgram(program.path)) {
        QVMessageBox(Format("%s的委托程序%s不是可执行文件,未导入", program.name.c_str(), program.path.c_str()),
                     MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (QVMessageBox(Format("是否导入委托程序%s(%s)?", program.name.c_str(), program.path.c_str()),
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    return m_pTrusts && m_pTrusts->AddTrustProgram(program, true);
}

void CImpSelfAndTrustDlg::OnOK()
{
    if (m_results.empty()) {
        QVMessageBox("未发现导入的软件", MB_OK | MB_ICONINFORMATION); // 63771
        return;
    }
    const std::vector<const SImpSoftResult*> checked = CollectChecked();
    if (checked.empty()) {
        QVMessageBox("请选择要导入的软件名称", MB_OK | MB_ICONINFORMATION); // 63770
        return;
    }
    CSecBlockManager* manager = CSecBlockManager::GetGlobal();
    const QComboBox* blocks = Combo(this, IDC_BLOCK);
    CSecBlock* target = nullptr;
    // The block is found again by its shown name; if two blocks share a name, the last one is
    // taken.
    if (manager && blocks)
        for (CSecBlock* block : manager->GetSelfSelectedList())
            if (ToQString(block->GetName()) == blocks->currentText())
                target = block;
    if (!manager || manager->GetSelfSelectedList().empty() || !target) {
        QVMessageBox("系统未发现自选板块", MB_OK | MB_ICONINFORMATION); // 63772
        return;
    }
    // Emptied once, after all checks and before the loop: a refused import loses nothing, and with
    // two ticked entries the second does not wipe out the first.
    if (IsDlgButtonChecked(IDC_REPLACE))
        target->Clear(false);
    for (const SImpSoftResult* r : checked) {
        for (CSecurities* security : r->securities)
            target->AddSecurity(security, true);
        for (const STrustProgram& program : r->trusts)
            OfferTrustProgram(program);
    }
    QVMessageBox("导入完成", MB_OK | MB_ICONINFORMATION); // 63769
    CQVBaseDialog::OnOK();
}

BOOL CImpSelfAndTrustDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_MANUAL) {
        OnManualAdd();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void ShowImpSelfAndTrust()
{
    CImpSelfAndTrustDlg dialog(AfxGetMainWnd());
    // The views are told only after an import that went through.
    if (dialog.DoModal() == IDOK)
        NotifyAllSecuritiesViews();
}
