/*
 * Shows the items of one group as list rows and runs the commands on them. A row's position is the
 * item's index in the group, so the list is filled again after items come or go. Clicks arrive in
 * OnCommand, and the handlers take their items from the selection. Dialogs are answered first, and
 * the optional catalogue lock is then taken around the change itself. A CBusy object spans
 * refresh, import and export, and clicks are turned away meanwhile. Once m_bChanged is set,
 * OnClose saves the group.
 */
#include "analysis/ui/SelfDataManDlg.h"

#include "analysis/SelfDataTexts.h"
#include "analysis/ui/SelfDataEditDlgs.h"
#include "analysis/ui/SelfDataExport.h"
#include "analysis/ui/SelfDataImportDlgs.h"
#include "analysis/ui/SelfDataItemDlgs.h"
#include "controls/gdi/SmallImageList.h"
#include "controls/ui/ConfirmDlg.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "quotelists/ui/SetTimeRangeDlg.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

#include <memory>

namespace {

// Called from the constructor's initializer list, because the template must be known before the
// base class is given its id. The lookup keeps a second manager from registering the same id
// again.
UINT RegisterSelfDataManDlgTemplate()
{
    using D = CSelfDataManDlg;
    if (!FindDialogTemplate(D::IDD))
        RegisterDialogTemplate({D::IDD, "自定义数据管理", 360, 240,
                                {{DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Check, D::IDC_AUTO_UPDATE, "自动更新"},
                                 {DlgCtl::Check, D::IDC_TODAY_ONLY, "仅刷新当日"},
                                 {DlgCtl::Check, D::IDC_PERIOD_EXPORT, "时段导出"},
                                 {DlgCtl::Static, D::IDC_PERIOD, ""},
                                 {DlgCtl::Button, D::IDC_NEW, "新建"},
                                 {DlgCtl::Button, D::IDC_PROPERTIES, "属性"},
                                 {DlgCtl::Button, D::IDC_DELETE, "删除"},
                                 {DlgCtl::Button, D::IDC_EDIT_VALUES, "修改数据"},
                                 {DlgCtl::Button, D::IDC_IMPORT, "导入"},
                                 {DlgCtl::Button, D::IDC_BATCH_IMPORT, "批量导入"},
                                 {DlgCtl::Button, D::IDC_EXPORT, "导出"},
                                 {DlgCtl::Button, D::IDC_SET_PERIOD, "设定时段"},
                                 {DlgCtl::Button, D::IDC_REFRESH, "刷新"},
                                 {DlgCtl::Button, D::IDC_REFRESH_ALL, "全部刷新"},
                                 {DlgCtl::Button, D::IDC_CLEAR, "清空数据"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
    return D::IDD;
}

std::string DayText(int64_t t)
{
    const ChinaDateTime c = ToChinaTime(t);
    return Format("%04d/%02d/%02d", c.year, c.month, c.day);
}

// Midnight of the current day in China time, found by dropping the time of day. The export period
// is kept in this form.
int64_t Today()
{
    const ChinaDateTime c = ToChinaTime(CurrentTimeSeconds());
    return FromChinaTime(c.year, c.month, c.day);
}

// Runs while a long action pumps messages: the manager's controls stay
// disabled, and a click that still arrives finds it busy.
class CBusy {
public:
    CBusy(CSelfDataManDlg& dialog, bool& busy) : m_dialog(dialog), m_busy(busy)
    {
        m_busy = true;
        m_dialog.EnableControls(false);
    }
    ~CBusy()
    {
        // The flag must fall before the controls come back: EnableControls calls ShowPeriod and
        // OnSelectionChanged, and both look at m_bBusy. In the other order the period button would
        // stay grey and the selection would not be applied.
        m_busy = false;
        m_dialog.EnableControls(true);
    }

private:
    CSelfDataManDlg& m_dialog;
    bool& m_busy;
};

} // namespace

// Without a mutex the returned lock owns nothing, so callers need no test of their own. Keep the
// result in a named variable, as the lock lasts just as long as that object. The mutex is not
// recursive: a method that takes it, such as AddItem, must not be called while it is held.
std::unique_lock<std::mutex> HoldCatalogue(const SSelfDataManServices& services)
{
    return services.catalogueLock ? std::unique_lock<std::mutex>(*services.catalogueLock)
                                  : std::unique_lock<std::mutex>();
}

CSelfDataManDlg::CSelfDataManDlg(const SSelfDataManServices& services, CWnd* parent)
    : CQVBaseDialog(RegisterSelfDataManDlgTemplate(), parent), m_services(services)
{
    m_tStart = m_tEnd = Today();
}

// The base class has to create the template's controls first, since the list area and the buttons
// rearranged here are looked up among them.
void CSelfDataManDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_LIST);
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList = new QTreeWidget(area);
    m_pList->setRootIsDecorated(false);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setMinimumSize(620, 300);
    m_pList->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("属性"), QStringLiteral("数据来源"),
                              QStringLiteral("自动更新"), QStringLiteral("描述")});
    m_pList->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    // A double click does not pass through OnCommand, so the busy test is repeated here.
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pList, [this] {
        if (!m_bBusy)
            OnProperties();
    });
    QObject::connect(m_pList, &QTreeWidget::itemSelectionChanged, m_pList, [this] { OnSelectionChanged(); });
    layout->addWidget(m_pList, 1);
    // The commands stand in a column beside the list; "关闭" stays below.
    auto* column = new QVBoxLayout;
    for (UINT id : {IDC_NEW, IDC_PROPERTIES, IDC_DELETE, IDC_EDIT_VALUES, IDC_IMPORT, IDC_BATCH_IMPORT, IDC_EXPORT,
                    IDC_SET_PERIOD, IDC_REFRESH, IDC_REFRESH_ALL, IDC_CLEAR})
        if (QWidget* button = GetDlgItemWidget(id))
            column->addWidget(button);
    column->addStretch(1);
    layout->addLayout(column);
}

BOOL CSelfDataManDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (m_pList) {
        // The five widths add up to 5.2 units: the unit is taken so that they fit.
        const double u = (m_pList->minimumWidth() - 20) / 5.2;
        // With the minimum width of 620 the unit is 600 / 5.2, about 115.4, which gives columns of
        // 138, 138, 138, 80 and 103 pixels, 597 together.
        const double widths[] = {1.2, 1.2, 1.2, 0.7, 0.9};
        for (int c = 0; c < 5; ++c)
            m_pList->setColumnWidth(c, int(widths[c] * u));
    }
    // "清空数据" has no action of its own.
    if (CWnd* clear = GetDlgItem(IDC_CLEAR))
        clear->EnableWindow(FALSE);
    FillRows();
    ShowPeriod();
    OnSelectionChanged();
    return TRUE;
}

int CSelfDataManDlg::RowCount() const { return m_services.group ? m_services.group->GetCount() : 0; }

// Null for a row outside the group or when there is no group, so the -1 of a failed row search may
// be passed in as it is.
CSelfDefineData* CSelfDataManDlg::ItemOfRow(int row) const
{
    return m_services.group && row >= 0 && row < RowCount() ? m_services.group->GetItem(row) : nullptr;
}

// Matches the number of rows to the group and redraws them in place rather than rebuilding the
// list, so remaining rows keep their selection. That selection belongs to the position: after a
// deletion the same row may show another item.
void CSelfDataManDlg::FillRows()
{
    if (!m_pList)
        return;
    const int rows = RowCount();
    // A taken row belongs to the caller and has to be deleted. With 5 rows and 3 items, rows 4 and
    // 3 go in that order.
    while (m_pList->topLevelItemCount() > rows)
        delete m_pList->takeTopLevelItem(m_pList->topLevelItemCount() - 1);
    while (m_pList->topLevelItemCount() < rows)
        new QTreeWidgetItem(m_pList);
    for (int r = 0; r < rows; ++r)
        DrawRow(r);
}

void CSelfDataManDlg::DrawRow(int row)
{
    QTreeWidgetItem* line = m_pList ? m_pList->topLevelItem(row) : nullptr;
    CSelfDefineData* item = ItemOfRow(row);
    if (!line || !item)
        return;
    line->setText(0, ToQString(Format("%d %s", row + 1, item->m_strName.c_str())));
    line->setText(1, ToQString(SelfDataTypeName(item->GetType())));
    line->setText(2, ToQString(SelfDataSourceName(item->m_wSource)));
    line->setText(3, ToQString(item->m_dwIntraday ? "是" : "否"));
    line->setText(4, ToQString(item->m_strDescription));
    // The icon of a type is image 60 + type, so type 3 needs a list of at least 64 images. With a
    // shorter list, or none, the row's icon is left alone.
    if (CImageList* images = GetSmallImageList(); images && 60 + item->GetType() < images->GetImageCount())
        line->setIcon(0, QIcon(QPixmap::fromImage(images->GetImage(60 + item->GetType()))));
}

// The rows come in ascending order, which OnDelete depends on.
std::vector<int> CSelfDataManDlg::SelectedRows() const
{
    std::vector<int> rows;
    if (!m_pList)
        return rows;
    for (int r = 0; r < m_pList->topLevelItemCount(); ++r)
        if (m_pList->topLevelItem(r)->isSelected())
            rows.push_back(r);
    return rows;
}

// The one item for commands that work on a single item. In an extended selection the current row
// can itself be unselected, for instance after a Ctrl+click; the topmost selected row is taken
// then. Null when nothing is selected.
CSelfDefineData* CSelfDataManDlg::SelectedItem() const
{
    if (m_pList && m_pList->currentItem() && m_pList->currentItem()->isSelected())
        return ItemOfRow(m_pList->indexOfTopLevelItem(m_pList->currentItem()));
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? nullptr : ItemOfRow(rows.front());
}

// Properties and automatic update are offered for items that are not text. With several rows
// selected, the state follows the item SelectedItem picks. While busy nothing is touched, or a
// selection change would switch on controls that CBusy has switched off.
void CSelfDataManDlg::OnSelectionChanged()
{
    if (m_bBusy)
        return;
    CSelfDefineData* item = SelectedItem();
    const bool continuous = item && item->GetType() != SELFDATA_STRING;
    for (UINT id : {UINT(IDC_PROPERTIES), UINT(IDC_AUTO_UPDATE)})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(continuous ? TRUE : FALSE);
    CheckDlgButton(IDC_AUTO_UPDATE, item && item->m_dwIntraday ? 1 : 0);
}

// The label's text is kept up to date even while hidden, so ticking the check has only to show it.
void CSelfDataManDlg::ShowPeriod()
{
    SetDlgItemText(IDC_PERIOD, DayText(m_tStart) + "          至" + DayText(m_tEnd));
    const bool on = IsDlgButtonChecked(IDC_PERIOD_EXPORT) == 1u;
    if (CWnd* label = GetDlgItem(IDC_PERIOD))
        label->ShowWindow(on ? SW_SHOW : SW_HIDE);
    if (CWnd* set = GetDlgItem(IDC_SET_PERIOD))
        set->EnableWindow(on && !m_bBusy ? TRUE : FALSE);
}

// Enabling takes two steps: the whole set goes on first, then ShowPeriod and OnSelectionChanged
// switch off what the check and the selection do not allow. In the reverse order those greyed
// controls would come back on.
void CSelfDataManDlg::EnableControls(bool enable)
{
    // Relies on the ids from 1006 to 1013 being consecutive. "设定时段" (1014) and "清空数据" (1015) lie
    // outside the range: the first is handled below, the second stays grey. A new command id
    // placed inside the range would be switched along with the others.
    for (UINT id = IDC_PROPERTIES; id <= IDC_EDIT_VALUES; ++id)
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(enable ? TRUE : FALSE);
    for (UINT id : {UINT(IDC_BATCH_IMPORT), UINT(IDC_AUTO_UPDATE), UINT(IDC_TODAY_ONLY), UINT(IDC_PERIOD_EXPORT)})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(enable ? TRUE : FALSE);
    if (m_pList)
        m_pList->setEnabled(enable);
    if (enable) {
        ShowPeriod();
        OnSelectionChanged();
    } else if (CWnd* set = GetDlgItem(IDC_SET_PERIOD)) {
        set->EnableWindow(FALSE);
    }
}

void CSelfDataManDlg::NotifyViews()
{
    if (m_services.notifyViews)
        m_services.notifyViews();
}

void CSelfDataManDlg::AddItem(CSelfDefineData* item)
{
    if (!item || !m_services.group)
        return;
    item->UpdateSourceFromFormula();
    {
        auto hold = HoldCatalogue(m_services);
        const int at = m_services.group->AddItem(item);
        // A negative index means that the group did not take the item. It is deleted here, so the
        // caller must not use its pointer afterwards without checking that the group has grown.
        if (at < 0) {
            delete item;
            return;
        }
        item->m_nIndex = at;
    }
    m_bChanged = true;
    FillRows();
}

// The link is settled before AddItem, which derives the source from it. Cancelling the indicator
// dialog does not stop the creation: the item is then added without a new link.
CSelfDefineData* CSelfDataManDlg::CreateItemForImport(const std::string& name, int type, bool askLink)
{
    if (!m_services.group || type < 0 || type > 3 || !IsValidSelfDataName(name))
        return nullptr;
    auto item = std::make_unique<CSelfDefineData>();
    item->m_strName = name;
    item->m_strDescription = name;
    item->SetType(type);
    if (type != SELFDATA_STRING && askLink &&
        QVMessageBox("此自定义数据是否由指标计算得出", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        item->m_dwStatistic = type == SELFDATA_SERIES ? 1 : 0;
        EditSelfDataLink(item.get(), this);
    }
    CSelfDefineData* added = item.get();
    const int before = RowCount();
    AddItem(item.release());
    // AddItem reports nothing and may have deleted the item, so the row count tells whether it was
    // taken. The pointer is handed out only if the count went up.
    return RowCount() > before ? added : nullptr;
}

// Recalculates the linked items one after another and tells the views once at the end, if the
// calculations returned a positive total. With quiet set, items without a computed source are
// passed over without a message, which suits a refresh of the whole list.
void CSelfDataManDlg::RefreshItems(const std::vector<CSelfDefineData*>& items, bool quiet)
{
    if (m_bBusy)
        return;
    CBusy busy(*this, m_bBusy);
    const bool todayOnly = IsDlgButtonChecked(IDC_TODAY_ONLY) == 1u;
    bool clearAll = false;
    int sum = 0;
    for (CSelfDefineData* item : items) {
        if (!item)
            continue;
        if (item->m_wSource != SELFSOURCE_FORMULA && item->m_wSource != SELFSOURCE_STATISTIC) {
            if (!quiet)
                QVMessageBox("只有由指标计算的自定义数据才能刷新", MB_OK | MB_ICONINFORMATION);
            continue;
        }
        bool clear = clearAll;
        // The question arises when the whole history is recalculated for an item other than a
        // plain number. After "yes to all" it is not asked again: with three series items and that
        // answer on the first, the second and third are cleared as well.
        if (!todayOnly && item->GetType() != SELFDATA_NUMBER && !clearAll) {
            const std::string question =
                Format("更新自定义数据'%s',是否将原有数据清除后再更新?\r\n若选择'是'则清空原有数据,'否'则保留原有数据",
                       item->m_strName.c_str());
            if (items.size() == 1) {
                const int answer = QVMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
                if (answer == IDCANCEL)
                    return;
                clear = answer == IDYES;
            } else {
                CConfirmDlg confirm(this);
                confirm.SetMessage(question);
                const int answer = confirm.DoModal();
                if (answer == CONFIRM_CANCEL)
                    return;
                clearAll = answer == CONFIRM_YES_TO_ALL;
                clear = clearAll || answer == CONFIRM_YES;
            }
        }
        // The lock covers the deletion alone and is released before the long calculation, so
        // workers reading the catalogue are not held up by it.
        if (clear) {
            auto hold = HoldCatalogue(m_services);
            item->DeleteDataFiles(nullptr);
        }
        // Date 0 asks for the whole history; with "仅刷新当日" ticked, the current time is passed
        // instead.
        if (m_services.calculate)
            sum += m_services.calculate(item, todayOnly ? uint32_t(CurrentTimeSeconds()) : 0);
    }
    if (sum > 0)
        NotifyViews();
}

// The item belongs to the unique_ptr while the dialog is open, so a cancel frees it. After OK it
// is released to AddItem, which fills in its source and index.
void CSelfDataManDlg::OnNew()
{
    auto item = std::make_unique<CSelfDefineData>();
    item->SetType(SELFDATA_NUMBER);
    item->SetFolder(m_services.group ? m_services.group->GetFolder() : std::string());
    CSelfDataNewDlg dialog(item.get(), m_services.group, this);
    if (dialog.DoModal() != IDOK)
        return; // the new item goes
    AddItem(item.release());
}

void CSelfDataManDlg::OnProperties()
{
    CSelfDefineData* item = SelectedItem();
    if (!item)
        return;
    // A double click reaches this point even though the button is grey for text items, so the type
    // is tested again.
    if (item->GetType() == SELFDATA_STRING) {
        QVMessageBox("只有连续值的自定义数据才能设置数据属性", MB_OK | MB_ICONINFORMATION);
        return;
    }
    item->m_dwStatistic = item->GetType() == SELFDATA_SERIES ? 1 : 0;
    const std::string linkedBefore = item->m_strFormulaName;
    CSelfDataModDlg dialog(item, m_services.showDistribution, this);
    // The indicator dialog's OK keeps a new link even when the properties
    // are cancelled: the source follows it all the same.
    if (dialog.DoModal() != IDOK && item->m_strFormulaName == linkedBefore)
        return;
    // The old source has to be read before it is overwritten, as it decides about the stored
    // values. An item that was FORMULA and lost its link becomes OTHER and its files go; one that
    // was OTHER already keeps its values.
    const uint16_t before = item->m_wSource;
    {
        auto hold = HoldCatalogue(m_services);
        if (item->HasFormula()) {
            item->m_wSource = item->GetType() == SELFDATA_SERIES ? SELFSOURCE_STATISTIC : SELFSOURCE_FORMULA;
        } else {
            item->m_wSource = SELFSOURCE_OTHER;
            item->m_dwIntraday = 0;
            // Values computed from the link that is gone go with it.
            if (before == SELFSOURCE_FORMULA || before == SELFSOURCE_STATISTIC)
                item->DeleteDataFiles(nullptr);
        }
    }
    m_bChanged = true;
    FillRows();
    // Redrawing the rows does not change the selection, so no signal comes; the automatic update
    // check is brought in line by hand.
    OnSelectionChanged();
    NotifyViews();
}

void CSelfDataManDlg::OnDelete()
{
    std::vector<int> rows = SelectedRows();
    if (rows.empty() || !m_services.group)
        return;
    if (QVMessageBox("确定删除所选项吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    {
        auto hold = HoldCatalogue(m_services);
        // Deleting runs from the bottom up, so the row numbers still to come stay valid. With rows
        // 1 and 3 chosen out of five, removing 3 first leaves row 1 where it was. Each item leaves
        // the group before it is freed.
        for (auto r = rows.rbegin(); r != rows.rend(); ++r)
            if (CSelfDefineData* item = ItemOfRow(*r)) {
                item->DeleteDataFiles(nullptr);
                m_services.group->RemoveAt(*r);
                delete item;
            }
        // The remaining items take their new positions as index while the lock is still held, so
        // nobody holding the lock sees old numbers.
        for (int i = 0; i < RowCount(); ++i)
            ItemOfRow(i)->m_nIndex = i;
    }
    m_bChanged = true;
    FillRows();
    NotifyViews();
}

void CSelfDataManDlg::OnEditValues()
{
    if (CSelfDefineData* item = SelectedItem()) {
        CSelfDataEditDlg dialog(item, m_services.notifyViews, m_services.catalogueLock, this);
        dialog.DoModal();
    }
}

void CSelfDataManDlg::ReportImported(int count)
{
    QVMessageBox(Format("共导入%d项数据", count), MB_OK | MB_ICONINFORMATION);
    if (count > 0)
        NotifyViews();
}

void CSelfDataManDlg::OnImport()
{
    FileDialogRequest request;
    request.filter = kSelfDataFileFilter;
    std::string path;
    if (!PromptForFileName(this, request, &path))
        return;
    CSelfDataImportDlg dialog(this, path, this);
    if (dialog.DoModal() != IDOK || !dialog.m_pItem)
        return;
    int count = 0;
    {
        // The lock is declared after CBusy and is therefore released first, before the controls
        // come back. The block ends before the report, so the message box opens with the lock free
        // and the dialog usable.
        CBusy busy(*this, m_bBusy);
        auto hold = HoldCatalogue(m_services);
        count = dialog.m_pItem->ImportText(path, dialog.m_nType, dialog.m_nMode);
    }
    FillRows();
    ReportImported(std::max(0, count));
}

void CSelfDataManDlg::OnExport()
{
    CSelfDefineData* item = SelectedItem();
    if (!item)
        return;
    uint32_t from = 0, to = 0;
    if (IsDlgButtonChecked(IDC_PERIOD_EXPORT) == 1u) {
        from = uint32_t(m_tStart);
        // m_tEnd is the midnight that begins the last day; 86399 seconds more reach 23:59:59, so
        // equal start and end days still export one full day. With the check off both limits stay
        // 0.
        to = uint32_t(m_tEnd + 86399);
    }
    CBusy busy(*this, m_bBusy);
    ExportSelfData(*item, nullptr, from, to, true, this, m_services.catalogueLock);
}

void CSelfDataManDlg::OnSetPeriod()
{
    CSetTimeRangeDlg dialog(this, false);
    dialog.m_tStart = m_tStart;
    dialog.m_tEnd = m_tEnd;
    dialog.m_strCaption = "数据导出时段设置";
    if (dialog.DoModal() != IDOK)
        return;
    const ChinaDateTime s = ToChinaTime(dialog.m_tStart), e = ToChinaTime(dialog.m_tEnd);
    // Both ends are cut back to midnight, because the export adds the rest of the last day itself.
    m_tStart = FromChinaTime(s.year, s.month, s.day);
    m_tEnd = FromChinaTime(e.year, e.month, e.day);
    ShowPeriod();
}

void CSelfDataManDlg::OnBatchImport()
{
    CBatchImpSelfDataDlg dialog(this, this);
    dialog.DoModal();
    // The rows are filled again whatever the dialog's result, since items may have been created
    // before it was closed.
    FillRows();
}

// OK, cancel and the close button all end here. Changes have already been made to the live items,
// so closing cannot take them back; it merely writes the group if something changed.
void CSelfDataManDlg::OnClose()
{
    if (m_bBusy)
        return; // a refresh or an import is still under way
    if (m_bChanged && m_services.group) {
        auto hold = HoldCatalogue(m_services);
        m_services.group->Save();
    }
    EndDialog(IDCANCEL);
}

// While busy, clicks are reported as handled and dropped, the close button's included. Other
// notifications still go to the base class.
BOOL CSelfDataManDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && !m_bBusy) {
        switch (LOWORD(wParam)) {
        case IDC_NEW: OnNew(); return TRUE;
        case IDC_PROPERTIES: OnProperties(); return TRUE;
        case IDC_DELETE: OnDelete(); return TRUE;
        case IDC_EDIT_VALUES: OnEditValues(); return TRUE;
        case IDC_IMPORT: OnImport(); return TRUE;
        case IDC_EXPORT: OnExport(); return TRUE;
        case IDC_SET_PERIOD: OnSetPeriod(); return TRUE;
        case IDC_BATCH_IMPORT: OnBatchImport(); return TRUE;
        case IDC_REFRESH: {
            std::vector<CSelfDefineData*> items;
            for (int r : SelectedRows())
                items.push_back(ItemOfRow(r));
            RefreshItems(items, false);
            return TRUE;
        }
        // The pointers are gathered before the refresh starts, so its loop does not depend on the
        // list or its selection.
        case IDC_REFRESH_ALL: {
            std::vector<CSelfDefineData*> items;
            for (int r = 0; r < RowCount(); ++r)
                items.push_back(ItemOfRow(r));
            RefreshItems(items, true);
            return TRUE;
        }
        case IDC_PERIOD_EXPORT: ShowPeriod(); return TRUE;
        case IDC_AUTO_UPDATE:
            if (CSelfDefineData* item = SelectedItem()) {
                item->m_dwIntraday = IsDlgButtonChecked(IDC_AUTO_UPDATE) == 1u ? 1 : 0;
                m_bChanged = true;
                FillRows();
            }
            return TRUE;
        default: break;
        }
    } else if (HIWORD(wParam) == BN_CLICKED) {
        return TRUE; // busy: nothing starts
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
