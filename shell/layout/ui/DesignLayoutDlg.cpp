/*
 * Edits the cells of a layout page through an ILayoutDesignView, with a checkable list of window
 * kinds and a row of commands. User actions go to the view first, and RefreshSelection then reads
 * the selected cell, its sheets and the changed mark back into the controls. Because the page
 * lives in the view, the ticks are a display of its answers and are set with signals blocked, so
 * that they don't come back as user edits. Leaving goes through OnCancel, which settles unsaved
 * edits before the view ends the design.
 */
#include "shell/layout/ui/DesignLayoutDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "shell/layout/LayoutDesignView.h"
#include "shell/layout/RegionKindCatalogue.h"
#include "shell/layout/WindowKinds.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr UINT IDS_SHOWN_ITEMS = 63473;
constexpr UINT IDS_ADD_RIGHT = 63483, IDS_ADD_BELOW = 63484, IDS_SPLIT_SIDE = 63485, IDS_SPLIT_UPDOWN = 63486;
constexpr UINT IDS_PAGE_CHANGED = 63487;
constexpr UINT IDS_CAPTION = 63488, IDS_CAPTION_PLAIN = 63490;
constexpr UINT IDS_DELETE_MAIN_CHART = 63593;
constexpr unsigned kCmdInsertRight = 23071, kCmdInsertBelow = 23073;

void RegisterDesignLayoutDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CDesignLayoutDlg::IDD, "设计版面", 220, 250,
                                {{DlgCtl::Custom, CDesignLayoutDlg::IDC_KINDS, ""},
                                 {DlgCtl::Static, CDesignLayoutDlg::IDC_DESCRIPTION, ""},
                                 {DlgCtl::Button, CDesignLayoutDlg::IDC_ADD, "加入"},
                                 {DlgCtl::Button, CDesignLayoutDlg::IDC_ADD_RIGHT, "添加到右侧"},
                                 {DlgCtl::Button, CDesignLayoutDlg::IDC_ADD_BELOW, "添加到下方"},
                                 {DlgCtl::Button, CDesignLayoutDlg::IDC_SAVE, "保存"},
                                 {DlgCtl::Button, CDesignLayoutDlg::IDC_SAVE_AS, "另存为..."},
                                 {DlgCtl::Button, CDesignLayoutDlg::IDC_REVERT, "恢复缺省"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The view is read as soon as the dialog is initialised, so it must be non-null and outlive the
// dialog.
CDesignLayoutDlg::CDesignLayoutDlg(CWnd* parent, ILayoutDesignView* view)
    : CQVModelessDlg((RegisterDesignLayoutDlgTemplate(), IDD), parent), m_pView(view)
{
}

void CDesignLayoutDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_KINDS);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pKinds = new QTreeWidget(area);
    m_pKinds->setRootIsDecorated(false);
    m_pKinds->setUniformRowHeights(true);
    m_pKinds->setAllColumnsShowFocus(true);
    m_pKinds->setColumnCount(1);
    layout->addWidget(m_pKinds);
    // Qt raises itemChanged for check states set by code as well as by the user, so code that sets
    // them must block the list's signals.
    QObject::connect(m_pKinds, &QTreeWidget::itemChanged, m_pKinds, [this](QTreeWidgetItem* item) { OnRowChecked(item); });
    QObject::connect(m_pKinds, &QTreeWidget::currentItemChanged, m_pKinds, [this](QTreeWidgetItem* item) {
        // Rows are created one for one from RegionKindCatalogue, so the row number is also the
        // catalogue index. With no current item the row is -1 and the description is cleared.
        const int row = item ? m_pKinds->indexOfTopLevelItem(item) : -1;
        const std::string text = row >= 0 ? RegionKindCatalogue[row].description : "";
        SetDlgItemText(IDC_DESCRIPTION, text);
    });
}

BOOL CDesignLayoutDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    m_pKinds->setHeaderLabels({ToQString(LoadResString(IDS_SHOWN_ITEMS))});
    {
        // The items already belong to the list while they are being set up, so each text, flag and
        // check state would otherwise reach OnRowChecked.
        const QSignalBlocker quiet(m_pKinds);
        for (const SRegionKindEntry& entry : RegionKindCatalogue) {
            auto* item = new QTreeWidgetItem(m_pKinds);
            item->setText(0, QString::fromUtf8(entry.shortTitle));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
    }
    RefreshSelection();
    EnableControl(IDC_REVERT, false);
    return TRUE;
}

uint16_t CDesignLayoutDlg::KindOfRow(int row)
{
    return row >= 0 && row < kRegionKindCatalogueCount ? static_cast<uint16_t>(RegionKindCatalogue[row].kind) : 0;
}

int CDesignLayoutDlg::RowOfKind(uint16_t kind)
{
    for (int row = 0; row < kRegionKindCatalogueCount; ++row)
        if (RegionKindCatalogue[row].kind == kind)
            return row;
    return -1;
}

// The kinds come out in row order, not in the order they were ticked; before the list is built the
// result is empty.
std::vector<uint16_t> CDesignLayoutDlg::CheckedKinds() const
{
    std::vector<uint16_t> kinds;
    for (int row = 0; m_pKinds && row < m_pKinds->topLevelItemCount(); ++row)
        if (m_pKinds->topLevelItem(row)->checkState(0) == Qt::Checked)
            kinds.push_back(KindOfRow(row));
    return kinds;
}

void CDesignLayoutDlg::EnableControl(UINT id, bool enable)
{
    if (QWidget* w = GetDlgItemWidget(id))
        w->setEnabled(enable);
}

// Sets the whole list at once: kinds {2, 3} tick the rows of those two and clear the others. A
// kind without a row is passed over.
void CDesignLayoutDlg::SetTicks(const std::vector<uint16_t>& kinds)
{
    const QSignalBlocker quiet(m_pKinds);
    for (int row = 0; row < m_pKinds->topLevelItemCount(); ++row) {
        const bool held = std::find(kinds.begin(), kinds.end(), KindOfRow(row)) != kinds.end();
        m_pKinds->topLevelItem(row)->setCheckState(0, held ? Qt::Checked : Qt::Unchecked);
    }
}

// Brings the controls in line with the view, so call it after anything that may change the page or
// the selected cell. Without a window or a list it does nothing.
void CDesignLayoutDlg::RefreshSelection()
{
    if (!IsWindow() || !m_pKinds)
        return;
    const uint16_t kind = m_pView->SelectedCellKind();
    // Kind 0 means no cell is selected. There is then nothing to add beside, and the plain add
    // button works only while the page has no cells.
    if (!kind) {
        EnableControl(IDC_ADD_RIGHT, false);
        EnableControl(IDC_ADD_BELOW, false);
        EnableControl(IDC_ADD, !m_pView->DesignPageHasCells());
    } else {
        EnableControl(IDC_ADD, false);
        EnableControl(IDC_ADD_RIGHT, true);
        EnableControl(IDC_ADD_BELOW, true);
        // The same two buttons change their captions with the cell: kind 2 or 3 gets the add
        // captions, while another kind such as 32 gets the split captions.
        const bool main = IsMainChartKind(kind);
        SetDlgItemText(IDC_ADD_RIGHT, LoadResString(main ? IDS_ADD_RIGHT : IDS_SPLIT_SIDE));
        SetDlgItemText(IDC_ADD_BELOW, LoadResString(main ? IDS_ADD_BELOW : IDS_SPLIT_UPDOWN));
    }
    SetTicks(m_pView->SelectedCellSheetKinds());
    UpdateCaption(m_pView->IsDesignPageModified());
}

void CDesignLayoutDlg::UpdateCaption(bool modified)
{
    if (!IsWindow())
        return;
    // The long caption needs both names, passed as scheme and then page to match the order of the
    // format string; if either is empty the plain caption is used.
    const std::string scheme = m_pView->DesignSchemeName(), page = m_pView->DesignPageName();
    std::string caption = !scheme.empty() && !page.empty()
                              ? Format(LoadResString(IDS_CAPTION).c_str(), scheme.c_str(), page.c_str())
                              : LoadResString(IDS_CAPTION_PLAIN);
    if (modified)
        caption += " *";
    SetWindowText(caption);
    // Going back needs both an edit to undo and a saved page to return to, so a new page keeps the
    // button disabled even when modified.
    EnableControl(IDC_REVERT, modified && !m_pView->IsDesignPageNew());
}

void CDesignLayoutDlg::OnRowChecked(QTreeWidgetItem* item)
{
    if (m_bHandlingCheck || !item)
        return;
    const int row = m_pKinds->indexOfTopLevelItem(item);
    const uint16_t kind = KindOfRow(row);
    const uint16_t cell = m_pView->SelectedCellKind();
    const bool ticked = item->checkState(0) == Qt::Checked;
    if (!cell || !kind) {
        SetTicks(m_pView->SelectedCellSheetKinds());
        return;
    }
    // The view call and the question below may cause more item changes; the flag makes
    // OnRowChecked ignore them, and the disabled list stops the user from ticking another row
    // meanwhile.
    m_bHandlingCheck = true;
    m_pKinds->setEnabled(false);
    // In a cell of kind 2, ticking 32 asks first and then replaces the chart. Ticking 3, or
    // unticking 2, goes straight to SetSelectedSheetKind.
    if (IsMainChartKind(cell) && ticked && !IsMainChartKind(kind)) {
        // The main chart gives its cell away only when the user says so.
        if (QVMessageBox(LoadResString(IDS_DELETE_MAIN_CHART), MB_YESNO | MB_ICONQUESTION) == IDYES)
            m_pView->ReplaceMainChartWith(kind);
    } else {
        m_pView->SetSelectedSheetKind(kind, ticked);
    }
    m_pKinds->setEnabled(true);
    m_bHandlingCheck = false;
    // The view decides what the cell holds now, so a tick the user made and then declined in the
    // question is taken off again here.
    RefreshSelection();
}

// Uses the highlighted row, not the ticked ones: with a row of kind 20 highlighted, the right-hand
// button passes command 23071 and the single kind 20. It needs both a highlighted row and a
// selected cell.
void CDesignLayoutDlg::OnAddBeside(unsigned positionCmd)
{
    QTreeWidgetItem* current = m_pKinds->currentItem();
    if (!current || !m_pView->SelectedCellKind()) {
        QVMessageBox("请将需要操作的单元设为焦点", MB_OK);
        return;
    }
    m_pView->AddCellsBeside(positionCmd, {KindOfRow(m_pKinds->indexOfTopLevelItem(current))});
    RefreshSelection();
}

BOOL CDesignLayoutDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD_RIGHT: OnAddBeside(kCmdInsertRight); return TRUE;
    case IDC_ADD_BELOW: OnAddBeside(kCmdInsertBelow); return TRUE;
    case IDC_ADD:
        m_pView->AddCellsBeside(0, CheckedKinds());
        RefreshSelection();
        return TRUE;
    case IDC_SAVE:
        m_pView->SaveDesignedPage();
        RefreshSelection();
        return TRUE;
    case IDC_SAVE_AS: m_pView->SaveDesignedPageAs(); return TRUE;
    case IDC_REVERT:
        m_pView->RevertDesignedPage();
        RefreshSelection();
        return TRUE;
    default: return CQVModelessDlg::OnCommand(wParam, lParam);
    }
}

// An unmodified page leaves without a question. For a modified one, yes saves, no reverts, and
// another answer keeps the designer open.
void CDesignLayoutDlg::OnCancel()
{
    if (m_pView->IsDesignPageModified()) {
        const int answer = QVMessageBox(Format(LoadResString(IDS_PAGE_CHANGED).c_str(), ""), MB_YESNO | MB_ICONQUESTION);
        if (answer == IDYES) {
            if (!m_pView->SaveDesignedPage())
                return; // the page keeps its edits and the designer stays
        } else if (answer == IDNO) {
            m_pView->RevertDesignedPage();
        } else {
            return;
        }
    }
    // The base OnCancel is not called, since the view closes its own designer. Keep this call
    // last, in case ending the design destroys the dialog.
    m_pView->EndDesign();
}
