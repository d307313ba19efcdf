/*
 * Edits the securities and blocks of a pool range, along with its reload mode, on a working copy.
 * OnInitDialog copies them from the object, the add and delete handlers change m_items, and OnOK
 * writes them back, so cancelling leaves the object untouched. The list widget is only a view that
 * FillList rebuilds from m_items after changes. The market tree reports selections and
 * double-clicks by window messages.
 */
#include "screening/ui/SecPoolRangeDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/ui/DialogLists.h"
#include "securities/ui/SecuritiesPickers.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr UINT kIdsEmptyRange = 62334; // "所选证券范围为空"
// The radio ids run on from IDC_RELOAD_FIRST without gaps, so a button's offset is its mode, from
// 0 to 4.
constexpr int kReloadModes = 5;

void RegisterSecPoolRangeDlgTemplate()
{
    static const bool done = [] {
        using D = CSecPoolRangeDlg;
        RegisterDialogTemplate({D::IDD, "股票池备选证券设置", 360, 250,
                                {{DlgCtl::Custom, D::IDC_TREE, ""},
                                 {DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Group, 0, "重新载入证券时间"},
                                 {DlgCtl::Radio, D::IDC_RELOAD_FIRST, "每次启动"},
                                 {DlgCtl::Radio, D::IDC_RELOAD_FIRST + 1, "每天指定时间"},
                                 {DlgCtl::Radio, D::IDC_RELOAD_FIRST + 2, "只载入一次"},
                                 {DlgCtl::Radio, D::IDC_RELOAD_FIRST + 3, "每隔一段时间"},
                                 {DlgCtl::Radio, D::IDC_RELOAD_FIRST + 4, "文件启动时"},
                                 {DlgCtl::Custom, D::IDC_TIME, ""},
                                 {DlgCtl::Button, D::IDC_ADD, "加入"},
                                 {DlgCtl::Button, D::IDC_ADD_SECURITY, "加入个股"},
                                 {DlgCtl::Button, D::IDC_ADD_FILE, "加入文件"},
                                 {DlgCtl::Button, D::IDC_DELETE, "删除"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

CSecPoolRangeDlg::CSecPoolRangeDlg(CSecuPoolRangeObj* object, CWnd* parent)
    : CQVBaseDialog((RegisterSecPoolRangeDlgTemplate(), IDD), parent), m_pObject(object)
{
}

void CSecPoolRangeDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pList = MakeAreaList(GetCustomArea(IDC_LIST), true);
    // The time field starts at the present moment, and its area is held to the field's height so
    // that it takes no room from the lists.
    if (QWidget* area = GetCustomArea(IDC_TIME)) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pTime = new QDateTimeEdit(QDateTime::currentDateTime(), area);
        m_pTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        layout->addWidget(m_pTime);
        area->setMaximumHeight(m_pTime->sizeHint().height());
    }
    PlaceInColumns(GetWidget(), {{GetCustomArea(IDC_TREE)}, {GetCustomArea(IDC_LIST)}});
}

BOOL CSecPoolRangeDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (m_pObject) {
        m_items = m_pObject->m_items;
        // An out-of-range stored mode falls back to the last one, so 9 becomes 4 and some radio
        // button is always checked.
        m_nReloadMode = std::min<uint32_t>(m_pObject->m_nReloadMode, kReloadModes - 1);
    }
    // The tree has to be in place before UpdateAddButton asks it for the selected block.
    m_tree.EmbedInPicker(*this, IDC_TREE);
    // The system reads no securities from files.
    if (CWnd* file = GetDlgItem(IDC_ADD_FILE))
        file->EnableWindow(FALSE);
    ChooseReloadMode(m_nReloadMode);
    UpdateAddButton();
    FillList();
    return TRUE;
}

bool CSecPoolRangeDlg::CanAddBlock() const
{
    return m_tree.GetSelectedBlock() != nullptr;
}

void CSecPoolRangeDlg::UpdateAddButton()
{
    if (CWnd* add = GetDlgItem(IDC_ADD))
        add->EnableWindow(CanAddBlock() ? TRUE : FALSE);
}

void CSecPoolRangeDlg::FillList()
{
    if (!m_pList)
        return;
    m_pList->clear();
    const QIcon blockIcon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon securityIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const SPoolRangeItem& item = m_items[i];
        std::string text = m_pObject ? m_pObject->ItemName(item) : item.key;
        if (!item.isBlock)
            text = item.key + " " + text;
        // The row's data is its index in m_items, not a real pointer. It holds only until m_items
        // changes, so the list must be refilled after each change.
        QListWidgetItem* row = AddListRow(m_pList, text, reinterpret_cast<const void*>(i));
        row->setIcon(item.isBlock ? blockIcon : securityIcon);
    }
}

// Adds an item unless an equal one is already there. Callers that add several pass refill as false
// and call FillList once at the end.
void CSecPoolRangeDlg::AddItem(const SPoolRangeItem& item, bool refill)
{
    if (std::find(m_items.begin(), m_items.end(), item) != m_items.end())
        return;
    m_items.push_back(item);
    if (refill)
        FillList();
}

void CSecPoolRangeDlg::AddSelectedBlock()
{
    const CSecBlock* block = m_tree.GetSelectedBlock();
    // A double-click reaches this point without passing the add button, so the selection is
    // checked again.
    if (!block)
        return;
    AddItem(m_pObject ? m_pObject->ItemOfBlock(block) : SPoolRangeItem{block->GetName(), 1, {}}, true);
}

void CSecPoolRangeDlg::AddSecurities()
{
    CSelectSecuritiesDlg picker(FALSE, this);
    if (picker.DoModal() != IDOK)
        return;
    for (const CSecurities* security : picker.m_arrChosen)
        if (security)
            AddItem({security->GetFullCode(), 0, {}}, false);
    FillList();
}

void CSecPoolRangeDlg::DeleteSelected()
{
    std::vector<size_t> chosen;
    for (QListWidgetItem* row : SelectedRows(m_pList))
        chosen.push_back(reinterpret_cast<size_t>(RowData<void>(row)));
    std::sort(chosen.begin(), chosen.end());
    // Erases from the highest index down, because each erase shifts the items behind it. With rows
    // 1 and 3 chosen, 3 goes first and 1 still names the right item; the other way round, the old
    // item 4 would be erased instead of 3.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it)
        if (*it < m_items.size())
            m_items.erase(m_items.begin() + std::ptrdiff_t(*it));
    FillList();
}

// Sets each of the buttons, so that exactly one ends up checked whatever the state before. The
// time field is hidden for mode 0 and shown for the others.
void CSecPoolRangeDlg::ChooseReloadMode(uint32_t mode)
{
    m_nReloadMode = std::min<uint32_t>(mode, kReloadModes - 1);
    for (int i = 0; i < kReloadModes; ++i)
        CheckDlgButton(IDC_RELOAD_FIRST + UINT(i), uint32_t(i) == m_nReloadMode ? 1 : 0);
    if (m_pTime)
        m_pTime->setVisible(m_nReloadMode != 0);
}

BOOL CSecPoolRangeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDC_ADD: AddSelectedBlock(); return TRUE;
    case IDC_ADD_SECURITY: AddSecurities(); return TRUE;
    case IDC_DELETE: DeleteSelected(); return TRUE;
    default: break;
    }
    // The id's distance from the first radio is the mode: IDC_RELOAD_FIRST + 2 chooses mode 2.
    if (id >= IDC_RELOAD_FIRST && id < IDC_RELOAD_FIRST + kReloadModes) {
        ChooseReloadMode(id - IDC_RELOAD_FIRST);
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

LRESULT CSecPoolRangeDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MARKET_TREE_SELECTED) {
        UpdateAddButton();
        return 0;
    }
    if (msg == WM_MARKET_TREE_DBLCLK) {
        AddSelectedBlock();
        return 0;
    }
    return CQVBaseDialog::WindowProc(msg, wParam, lParam);
}

// Takes the mode from the checked radio, keeping m_nReloadMode if none is checked. An empty list
// brings a message and leaves the dialog open with nothing written. Without an object the dialog
// still closes with IDOK, and the choices are not stored.
void CSecPoolRangeDlg::OnOK()
{
    for (int i = 0; i < kReloadModes; ++i)
        if (IsDlgButtonChecked(IDC_RELOAD_FIRST + UINT(i)))
            m_nReloadMode = uint32_t(i);
    if (m_items.empty()) {
        QVMessageBox(LoadResString(kIdsEmptyRange));
        return;
    }
    if (m_pObject) {
        m_pObject->m_items = m_items;
        m_pObject->m_nReloadMode = m_nReloadMode;
    }
    EndDialog(IDOK);
}
