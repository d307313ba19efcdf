/*
 * Lets the user pick and order a grid's columns. Two id vectors are the model and the two list
 * widgets only mirror them: a button changes the vectors, Fill redraws the lists from them, and
 * UpdateButtons then enables what the new state allows. Rows are matched to ids by position, so
 * each list must be refilled whenever its vector changes. The caller sets m_pGrid before the
 * dialog opens.
 */
#include "quotelists/ui/CustomColHeadDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "quotelists/ColumnChooser.h"
#include "quotelists/FieldCatalog.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "securities/ui/DialogLists.h"

#include <QListWidget>

#include <algorithm>

QV_IMPLEMENT_DYNAMIC(CCustomView, CBaseView)

namespace {

constexpr const char kChooseOneColumn[] = "至少选择一列"; // 62582

void RegisterCustomColHeadDlgTemplate()
{
    // The static initializer runs once, so opening the dialog again does not register the template
    // twice.
    static const bool done = [] {
        using D = CCustomColHeadDlg;
        RegisterDialogTemplate({D::IDD, "列表栏目定制", 260, 200,
                                {{DlgCtl::Static, D::IDC_AVAILABLE_TITLE, "可选栏目"},
                                 {DlgCtl::Custom, D::IDC_AVAILABLE, ""},
                                 {DlgCtl::Button, D::IDC_ADD, "→"},
                                 {DlgCtl::Button, D::IDC_REMOVE, "← "},
                                 {DlgCtl::Button, D::IDC_UP, "↑"},
                                 {DlgCtl::Button, D::IDC_DOWN, "↓"},
                                 {DlgCtl::Button, D::IDC_TOP, "△"},
                                 {DlgCtl::Button, D::IDC_BOTTOM, "▽"},
                                 {DlgCtl::Static, D::IDC_CURRENT_TITLE, "当前栏目"},
                                 {DlgCtl::Custom, D::IDC_CURRENT, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The comma expression registers the template before the base constructor receives the dialog id.
CCustomColHeadDlg::CCustomColHeadDlg(CWnd* parent) : CQVBaseDialog((RegisterCustomColHeadDlgTemplate(), IDD), parent) {}

void CCustomColHeadDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pAvailable = MakeAreaList(GetCustomArea(IDC_AVAILABLE), true);
    m_pCurrent = MakeAreaList(GetCustomArea(IDC_CURRENT), true);
    std::vector<QWidget*> buttons;
    for (UINT id : {IDC_ADD, IDC_REMOVE, IDC_UP, IDC_DOWN, IDC_TOP, IDC_BOTTOM})
        if (QWidget* button = GetDlgItemWidget(id))
            buttons.push_back(button);
    PlaceInColumns(GetWidget(), {{GetDlgItemWidget(IDC_AVAILABLE_TITLE), GetCustomArea(IDC_AVAILABLE)},
                                 buttons,
                                 {GetDlgItemWidget(IDC_CURRENT_TITLE), GetCustomArea(IDC_CURRENT)}});
    // Both lists report to the same update because the buttons depend on the selections of both.
    for (QListWidget* list : {m_pAvailable, m_pCurrent})
        QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] { UpdateButtons(); });
}

BOOL CCustomColHeadDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // Without a grid both lists stay empty and the buttons keep their initial state.
    if (!m_pGrid)
        return FALSE;
    m_chosenIds.clear();
    if (IReportGridData* data = m_pGrid->GetData())
        m_chosenIds = data->ColumnFields();
    m_available = AvailableColumnFields(GetFieldCatalog(), m_chosenIds);
    m_current.clear();
    // Ids without a catalogue entry are left out of the current list, so OK also drops them from
    // m_chosenIds.
    for (uint32_t id : m_chosenIds)
        if (FindFieldDef(id))
            m_current.push_back(id);
    Fill(m_pAvailable, m_available, {});
    Fill(m_pCurrent, m_current, {});
    UpdateButtons();
    return TRUE;
}

void CCustomColHeadDlg::Fill(QListWidget* list, const std::vector<uint32_t>& ids, const std::vector<int>& selected)
{
    // Clearing and selecting would fire itemSelectionChanged and run UpdateButtons on a
    // half-filled list. With signals blocked, the caller has to run UpdateButtons itself once both
    // lists are filled.
    const QSignalBlocker quiet(list);
    list->clear();
    for (uint32_t id : ids) {
        const SFieldDefItem* def = FindFieldDef(id);
        // Constructing the item with the list as parent appends it, so rows follow the order of
        // ids. An id without a definition shows its number.
        auto* item = new QListWidgetItem(ToQString(def ? def->caption : std::to_string(id)), list);
        item->setData(Qt::UserRole, static_cast<qulonglong>(id));
    }
    // A row outside the list gives a null item and is passed over.
    for (int row : selected)
        if (QListWidgetItem* item = list->item(row))
            item->setSelected(true);
    if (!selected.empty())
        list->scrollToItem(list->item(selected.front()));
}

std::vector<int> CCustomColHeadDlg::Selected(QListWidget* list) const
{
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows.push_back(i);
    // Rows come out in ascending order, whatever order the user selected them in.
    return rows;
}

void CCustomColHeadDlg::UpdateButtons()
{
    const SColumnChooserButtons b = ColumnChooserButtonState(
        m_available.size(), Selected(m_pAvailable).size(), m_current.size(), Selected(m_pCurrent));
    const std::pair<UINT, bool> states[] = {{IDC_ADD, b.add}, {IDC_REMOVE, b.remove}, {IDC_UP, b.up},
                                            {IDC_DOWN, b.down}, {IDC_TOP, b.top},       {IDC_BOTTOM, b.bottom}};
    for (const auto& [id, on] : states)
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(on);
}

void CCustomColHeadDlg::Move(int button)
{
    // Read before any Fill, which clears the list and its selection.
    const std::vector<int> current = Selected(m_pCurrent);
    switch (button) {
    case IDC_ADD: {
        // Changes both vectors and returns the rows the moved fields now have in the current list,
        // which are selected there so that the user can go on ordering them.
        const std::vector<int> placed = MoveFieldsToCurrent(m_available, Selected(m_pAvailable), m_current, current);
        Fill(m_pAvailable, m_available, {});
        Fill(m_pCurrent, m_current, placed);
        break;
    }
    case IDC_REMOVE: {
        const std::vector<int> placed = MoveFieldsToAvailable(m_available, m_current, current);
        Fill(m_pAvailable, m_available, placed);
        Fill(m_pCurrent, m_current, {});
        break;
    }
    default: {
        // Ordering works on a single field. Nothing has changed at this return, so the buttons
        // need no update.
        if (current.size() != 1)
            return;
        const EColumnMove move = button == IDC_UP     ? EColumnMove::Up
                                 : button == IDC_DOWN ? EColumnMove::Down
                                 : button == IDC_TOP  ? EColumnMove::Top
                                                      : EColumnMove::Bottom;
        // Selecting the field at its new row lets repeated clicks carry the same field further.
        const int to = MoveCurrentField(m_current, current.front(), move);
        Fill(m_pCurrent, m_current, {to});
        break;
    }
    }
    UpdateButtons();
}

BOOL CCustomColHeadDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The six button ids run without a gap from 1006 (remove) to 1011 (bottom). Another control
    // given an id in this range would land in Move's default branch.
    if (id >= IDC_REMOVE && id <= IDC_BOTTOM) {
        Move(static_cast<int>(id));
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CCustomColHeadDlg::OnOK()
{
    // The dialog stays open and m_chosenIds is left as it was.
    if (m_current.empty()) {
        QVMessageBox(kChooseOneColumn, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // m_chosenIds is replaced only here after the dialog has opened, so a cancelled dialog leaves
    // the grid's own ids in it.
    m_chosenIds = m_current;
    CQVBaseDialog::OnOK();
}
