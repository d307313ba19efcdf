/*
 * Edits a forecast design and runs its calculation on a worker thread. SyncDesign reads the
 * controls into m_pDesign, Calculate copies the definition into a separate run object that the
 * worker fills, and a posted WM_FORECAST_DONE brings EndRun, which joins the worker and takes the
 * result over. m_bComputed decides which list shows, whether saving is possible and whether adding
 * or removing securities must first drop the result. A non-null m_run marks a calculation in
 * progress and keeps the window from closing through OnCancel or WM_CLOSE.
 */
#include "analysis/ui/ForecastDesignDlg.h"

#include "analysis/CorrTemplObj.h"
#include "analysis/ui/ChinaDates.h"
#include "analysis/ui/ForecastDlg.h"
#include "analysis/ui/ForecastPreview.h"
#include "controls/ui/TextInputDlg.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "screening/SecurityVectors.h"
#include "screening/ui/SelectFormulaDlg.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/SecuritiesPickers.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/ui/MainFrameServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

std::string g_forecastFolder;

void RegisterForecastDesignDlgTemplate()
{
    // The initializer of the static runs on the first call only, so building the dialog again does
    // not register the template twice.
    static const bool done = [] {
        using D = CForecastDesignDlg;
        RegisterDialogTemplate({D::IDD, "预测分析设计", 460, 300,
                                {{DlgCtl::Static, 0, "条件:"},
                                 {DlgCtl::Static, D::IDC_CONDITION, ""},
                                 {DlgCtl::Button, D::IDC_SET, "设置"},
                                 {DlgCtl::Static, 0, "开始:"},
                                 {DlgCtl::Custom, D::IDC_START, ""},
                                 {DlgCtl::Static, 0, "结束:"},
                                 {DlgCtl::Custom, D::IDC_END, ""},
                                 {DlgCtl::Static, 0, "周期:"},
                                 {DlgCtl::DropList, D::IDC_PERIOD, ""},
                                 {DlgCtl::Static, 0, "预测长度"},
                                 {DlgCtl::Edit, D::IDC_LENGTH, ""},
                                 {DlgCtl::Check, D::IDC_MEDIAN, "显示中间值"},
                                 {DlgCtl::Check, D::IDC_BAND, "显示上下轨"},
                                 {DlgCtl::Check, D::IDC_FREQUENT, "显示最多点"},
                                 {DlgCtl::Custom, D::IDC_SECURITIES, ""},
                                 {DlgCtl::Custom, D::IDC_POINTS, ""},
                                 {DlgCtl::Custom, D::IDC_CHART, ""},
                                 {DlgCtl::Button, D::IDC_ADD, "新增"},
                                 {DlgCtl::Button, D::IDC_REMOVE, "删除"},
                                 {DlgCtl::Static, D::IDC_STATUS, ""},
                                 {DlgCtl::Progress, D::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, D::IDC_CALC, "计算"},
                                 {DlgCtl::Button, D::IDC_SAVE, "保存"},
                                 {DlgCtl::Button, IDOK, "关闭"}}});
        return true;
    }();
    (void)done;
}

QCheckBox* Check(CWnd* dialog, UINT id) { return dynamic_cast<QCheckBox*>(dialog->GetDlgItemWidget(id)); }

} // namespace

void SetForecastFolder(const std::string& folder)
{
    g_forecastFolder = folder;
    // Designs get the folder with its slash already on: "data" becomes "data/". An empty folder
    // stays empty and does not turn into the root.
    if (!g_forecastFolder.empty() && g_forecastFolder.back() != '/')
        g_forecastFolder += '/';
}
const std::string& ForecastFolder() { return g_forecastFolder; }

// The comma expression registers the template before the base class is built with its IDD.
CForecastDesignDlg::CForecastDesignDlg(CWnd* parent)
    : CQVThreadDlg((RegisterForecastDesignDlgTemplate(), IDD), 0, parent), m_pDesign(std::make_unique<CForecastObj>())
{
    m_pDesign->m_strFolder = g_forecastFolder;
    m_pDesign->m_pList = CSecuritiesList::GetGlobal();
}

CForecastDesignDlg::~CForecastDesignDlg()
{
    // The worker posts its end message through this window, so it is told to stop, and StopWorker
    // runs, before the members go.
    if (m_run)
        m_run->m_bRunning = 0;
    StopWorker();
}

QWidget* CForecastDesignDlg::Chart() const { return m_pChart; }

// Replaces the edited design with a private copy, or with an empty one for null. A run in progress
// is abandoned: its result is dropped with m_run, and a done message still in the queue then finds
// no run in EndRun.
void CForecastDesignDlg::OpenDesign(const CForecastObj* design, bool isNew, CForecastDlg* owner)
{
    if (m_run) {
        m_run->m_bRunning = 0;
        StopWorker();
        m_run.reset();
    }
    auto copy = std::make_unique<CForecastObj>();
    if (design) {
        copy->CopyDefinition(*design);
        copy->CopyFrom(*design);
        copy->m_arrSecurities = design->m_arrSecurities;
        // The row count decides, not the source's own flag: a design with m_nRows 0 opens as not
        // computed and shows its securities.
        copy->m_bComputed = design->m_nRows > 0 ? TRUE : FALSE;
        copy->m_bStandalone = TRUE;
    }
    copy->m_strFolder = g_forecastFolder;
    copy->m_pList = CSecuritiesList::GetGlobal();
    m_pDesign = std::move(copy);
    m_bNew = isNew;
    m_pOwner = owner;
    // Without a window there are no controls to fill yet, and OnInitDialog shows the design later.
    // With one, the chart must get the new pointer here, because the design it was showing has
    // just been destroyed.
    if (IsWindow())
        ShowDesign();
}

void CForecastDesignDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVThreadDlg::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // Qt does not install a second layout on a widget, so the existing one goes before the grid is
    // made.
    delete body->layout();
    auto* grid = new QGridLayout(body);
    const auto area = [&](UINT id, QWidget* inner) {
        QWidget* a = GetCustomArea(id);
        auto* l = new QVBoxLayout(a);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(inner);
        return a;
    };
    m_pStart = new QDateEdit;
    m_pEnd = new QDateEdit;
    for (QDateEdit* e : {m_pStart, m_pEnd}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setDateRange(QDate(1970, 1, 1), QDate(2038, 1, 1));
    }
    m_pSecurities = new QListWidget;
    m_pSecurities->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pPoints = new QTreeWidget;
    m_pPoints->setRootIsDecorated(false);
    m_pPoints->setHeaderLabels({ToQString(LoadResString(62552)), ToQString(LoadResString(62482)),
                                ToQString(LoadResString(62739)), ToQString(LoadResString(62740))});
    QObject::connect(m_pPoints, &QTreeWidget::currentItemChanged, m_pPoints, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        if (item)
            SelectPoint(m_pPoints->indexOfTopLevelItem(item));
    });
    QObject::connect(m_pPoints, &QTreeWidget::itemDoubleClicked, m_pPoints, [this](QTreeWidgetItem* item, int) {
        // ShowLists adds one row per point in order, so the row number is also the index into
        // m_arrPoints.
        const int r = m_pPoints->indexOfTopLevelItem(item);
        IMainFrameServices* frame = GetMainFrameServices();
        if (frame && r >= 0 && size_t(r) < m_pDesign->m_arrPoints.size() && m_pDesign->m_arrPoints[size_t(r)].security)
            frame->ShowSecurityInChart(m_pDesign->m_arrPoints[size_t(r)].security, 0, m_pDesign->m_wPeriod, {}, -1);
    });
    m_pChart = new CForecastPreview;
    m_pPeriod = static_cast<QComboBox*>(GetDlgItemWidget(IDC_PERIOD));
    // The labels run from string 62296 for period 3 to 62303 for period 10. The period itself is
    // kept as item data, which SyncDesign looks up and reads back.
    for (int c = 3; c <= 10; ++c)
        m_pPeriod->addItem(ToQString(LoadResString(UINT(62293 + c))), c);
    m_pProgress = static_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    // The run's m_nProgressDone is polled every 100 ms, so the worker has no need to touch the
    // bar.
    m_pProgressTimer = new QTimer(body);
    m_pProgressTimer->setInterval(100);
    QObject::connect(m_pProgressTimer, &QTimer::timeout, body, [this] {
        if (m_run)
            m_pProgress->setValue(m_run->m_nProgressDone.load());
    });
    // The captions share control id 0 and cannot be told apart by it, so they are found by their
    // text. That text must match the template exactly, or a fresh label is put in the grid
    // instead.
    const QList<QLabel*> labels = body->findChildren<QLabel*>();
    const auto label = [&](const char* text) -> QWidget* {
        for (QLabel* l : labels)
            if (l->text() == QString::fromUtf8(text))
                return l;
        return new QLabel(QString::fromUtf8(text));
    };
    int row = 0;
    grid->addWidget(label("条件:"), row, 0);
    grid->addWidget(GetDlgItemWidget(IDC_CONDITION), row, 1, 1, 6);
    grid->addWidget(GetDlgItemWidget(IDC_SET), row++, 7);
    grid->addWidget(label("开始:"), row, 0);
    grid->addWidget(area(IDC_START, m_pStart), row, 1);
    grid->addWidget(label("结束:"), row, 2);
    grid->addWidget(area(IDC_END, m_pEnd), row, 3);
    grid->addWidget(label("周期:"), row, 4);
    grid->addWidget(m_pPeriod, row, 5);
    grid->addWidget(label("预测长度"), row, 6);
    grid->addWidget(GetDlgItemWidget(IDC_LENGTH), row++, 7);
    QWidget* lists = new QWidget;
    auto* listLayout = new QVBoxLayout(lists);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(area(IDC_SECURITIES, m_pSecurities));
    listLayout->addWidget(area(IDC_POINTS, m_pPoints));
    grid->addWidget(lists, row, 0, 1, 3);
    grid->addWidget(area(IDC_CHART, m_pChart), row++, 3, 1, 5);
    grid->addWidget(GetDlgItemWidget(IDC_ADD), row, 0);
    grid->addWidget(GetDlgItemWidget(IDC_REMOVE), row, 1);
    grid->addWidget(GetDlgItemWidget(IDC_MEDIAN), row, 3);
    grid->addWidget(GetDlgItemWidget(IDC_BAND), row, 4);
    grid->addWidget(GetDlgItemWidget(IDC_FREQUENT), row++, 5);
    grid->addWidget(GetDlgItemWidget(IDC_STATUS), row, 0, 1, 2);
    grid->addWidget(m_pProgress, row, 2, 1, 3);
    grid->addWidget(GetDlgItemWidget(IDC_CALC), row, 5);
    grid->addWidget(GetDlgItemWidget(IDC_SAVE), row, 6);
    grid->addWidget(GetDlgItemWidget(IDOK), row, 7);
    // Row 2 holds the lists and the chart; it takes the extra height when the window grows, and
    // column 3 the extra width.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(3, 1);
    lists->setMinimumWidth(300);
    body->resize(980, 600);
}

BOOL CForecastDesignDlg::OnInitDialog()
{
    CQVThreadDlg::OnInitDialog();
    m_pProgress->hide();
    ShowDesign();
    return TRUE;
}

void CForecastDesignDlg::ShowDesign()
{
    SyncDesign(FALSE);
    m_pChart->SetDesign(m_pDesign.get());
    UpdateStatus();
    ShowLists();
    FillSecurities();
}

// Moves the values between the controls and the design. Towards the design, every check comes
// before the first write, so a refused value leaves the design as it was and Calculate gives up.
BOOL CForecastDesignDlg::SyncDesign(BOOL toDesign)
{
    CForecastObj& d = *m_pDesign;
    if (!toDesign) {
        m_pStart->setDate(ChinaDate(d.m_dwStartDate));
        m_pEnd->setDate(ChinaDate(d.m_dwEndDate));
        const int index = m_pPeriod->findData(int(d.m_wPeriod));
        // A period outside 3 to 10 falls back to the entry for 8, in the control only; the design
        // keeps its own value until the next sync towards it.
        m_pPeriod->setCurrentIndex(index >= 0 ? index : m_pPeriod->findData(8));
        SetDlgItemText(IDC_LENGTH, Format("%d", int(d.m_nLength)));
        Check(this, IDC_MEDIAN)->setChecked(d.m_bShowMedian);
        Check(this, IDC_BAND)->setChecked(d.m_bShowBand);
        Check(this, IDC_FREQUENT)->setChecked(d.m_bShowFrequent);
        return TRUE;
    }
    const std::string lengthText = GetDlgItemText(IDC_LENGTH);
    char* end = nullptr;
    const long length = std::strtol(lengthText.c_str(), &end, 10);
    // The whole text must be a number: "12a" stops at the a and is refused. Empty text needs its
    // own test, because strtol leaves end at the terminator there as well.
    if (lengthText.empty() || (end && *end) || length < kForecastMinLength || length > kForecastMaxDays) {
        QVMessageBox(Format("请输入%d到%d之间的整数", kForecastMinLength, kForecastMaxDays), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (!d.m_condition.FindSource()) {
        QVMessageBox(LoadResString(62335), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // 86399 is 24 * 3600 - 1, which moves the end to the last second of its day. Equal start and
    // end dates therefore pass as a range of one day.
    const uint32_t start = FromDate(m_pStart->date()), stop = FromDate(m_pEnd->date()) + 86399;
    if (start > stop) {
        QVMessageBox(LoadResString(62337), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (d.m_arrSecurities.empty()) {
        QVMessageBox(LoadResString(62334), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    d.m_dwStartDate = start;
    d.m_dwEndDate = stop;
    d.m_nLength = int32_t(length);
    d.m_bShowMedian = Check(this, IDC_MEDIAN)->isChecked();
    d.m_bShowBand = Check(this, IDC_BAND)->isChecked();
    d.m_bShowFrequent = Check(this, IDC_FREQUENT)->isChecked();
    d.m_wPeriod = uint16_t(m_pPeriod->currentData().toInt());
    return TRUE;
}

// A computed design reports the number of its points, any other the number of its securities.
std::string CForecastDesignDlg::StatusText() const
{
    const CForecastObj& d = *m_pDesign;
    return d.m_bComputed ? Format(LoadResString(62732).c_str(), int(d.m_arrPoints.size()))
                         : Format(LoadResString(62731).c_str(), int(d.m_arrSecurities.size()));
}

void CForecastDesignDlg::UpdateStatus()
{
    std::string description;
    // A condition whose formula is not found leaves the description empty.
    if (m_pDesign->m_condition.FindSource())
        m_pDesign->m_condition.GetDescription(description, false, true);
    SetDlgItemText(IDC_CONDITION, description);
    SetDlgItemText(IDC_STATUS, StatusText());
}

void CForecastDesignDlg::ShowLists()
{
    const bool result = m_pDesign->m_bComputed != FALSE;
    // The two lists share the place: the hidden one's area gives its room up.
    m_pPoints->parentWidget()->setVisible(result);
    m_pPoints->setEnabled(result);
    m_pSecurities->parentWidget()->setVisible(!result);
    m_pSecurities->setEnabled(!result);
    if (CWnd* save = GetDlgItem(IDC_SAVE))
        save->EnableWindow(result ? TRUE : FALSE);
    // Cleared in both cases, so the points of a dropped result do not linger in the hidden list.
    m_pPoints->clear();
    if (!result)
        return;
    QList<QTreeWidgetItem*> items;
    const CForecastObj& d = *m_pDesign;
    for (const SForecastPoint& p : d.m_arrPoints) {
        // A point outside the date range keeps its row with an empty date, so the rows still match
        // m_arrPoints.
        const bool inRange = p.time >= d.m_dwStartDate && p.time <= d.m_dwEndDate;
        items.push_back(new QTreeWidgetItem({ToQString(p.security ? p.security->GetName() : std::string()),
                                             ToQString(inRange ? DateText(p.time) : std::string()), QStringLiteral("100"),
                                             QString::number(p.days)}));
    }
    m_pPoints->addTopLevelItems(items);
}

void CForecastDesignDlg::FillSecurities()
{
    // The list is hidden while a result is shown; ConfirmReset and SetCondition fill it once the
    // result is gone.
    if (m_pDesign->m_bComputed)
        return;
    m_pSecurities->clear();
    // A null security still gets a row, because RemoveSelected takes row numbers as indexes into
    // m_arrSecurities.
    for (CSecurities* s : m_pDesign->m_arrSecurities)
        m_pSecurities->addItem(ToQString(s ? s->GetName() : std::string()));
}

bool CForecastDesignDlg::ConfirmReset()
{
    if (!m_pDesign->m_bComputed)
        return true;
    if (QVMessageBox(LoadResString(62733), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // The flag falls first: the three calls below all depend on it, and FillSecurities would
    // return at once if it were still set.
    m_pDesign->m_bComputed = FALSE;
    m_pDesign->m_arrPoints.clear();
    UpdateStatus();
    ShowLists();
    FillSecurities();
    return true;
}

void CForecastDesignDlg::AddSecurities()
{
    // While a result is shown, the click only asks whether to drop it; the picker opens on a click
    // made without a result.
    if (m_pDesign->m_bComputed) {
        ConfirmReset();
        return;
    }
    CSelectSecuritiesDlg picker(FALSE, this);
    if (picker.DoModal() != IDOK)
        return;
    AppendUniqueSecurities(m_pDesign->m_arrSecurities, picker.m_arrChosen);
    FillSecurities();
    UpdateStatus();
}

void CForecastDesignDlg::RemoveSelected()
{
    if (m_pDesign->m_bComputed) {
        ConfirmReset();
        return;
    }
    std::vector<int> rows;
    for (QListWidgetItem* item : m_pSecurities->selectedItems())
        rows.push_back(m_pSecurities->row(item));
    // Highest row first, so that an erase does not shift those still to go. With rows 1 and 3
    // selected, erasing 1 first would move the other to 2.
    std::sort(rows.rbegin(), rows.rend());
    for (int r : rows)
        if (r >= 0 && size_t(r) < m_pDesign->m_arrSecurities.size())
            m_pDesign->m_arrSecurities.erase(m_pDesign->m_arrSecurities.begin() + r);
    FillSecurities();
    UpdateStatus();
}

// Unlike adding or removing securities, confirming a condition drops the result without a
// question, since the points belong to the condition they were computed with.
void CForecastDesignDlg::SetCondition()
{
    CSelectFormulaDlg picker(this);
    picker.SetTreeMode(14);
    picker.SelectCondition(&m_pDesign->m_condition);
    if (picker.DoModal() != IDOK)
        return;
    m_pDesign->m_condition.Copy(picker.Condition());
    m_pDesign->m_bComputed = FALSE;
    m_pDesign->m_arrPoints.clear();
    UpdateStatus();
    ShowLists();
    FillSecurities();
}

// Starts a run, or asks the present one to stop. A stop request leaves m_run in place until the
// done message arrives, so a further click cannot start another run meanwhile.
void CForecastDesignDlg::Calculate()
{
    if (m_run) {
        m_run->m_bRunning = 0; // stops at its next security; the end comes as usual
        return;
    }
    if (!SyncDesign(TRUE))
        return;
    // The chosen period and the condition's own are both checked. The combo box offers nothing
    // below 3, so in practice it is the condition's that fails here.
    if (m_pDesign->m_wPeriod < 3 || m_pDesign->m_condition.m_wPeriod < 3) {
        QVMessageBox(LoadResString(62741), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The worker gets its own copy of the definition and a shared reference to it, so the object
    // outlives m_run if OpenDesign or OnDestroy drops it first.
    auto run = std::make_shared<CForecastObj>();
    run->CopyDefinition(*m_pDesign);
    run->m_bRunning = 1;
    // Set before the thread starts, since EndRun and the progress timer go by it; a failed start
    // takes it back.
    m_run = run;
    const BOOL started = StartThread([this, run](const std::atomic<int>&) {
        run->m_bComputed = run->Calculate();
        run->m_bRunning = 0;
        // Posted rather than sent: EndRun joins this thread, so a send that waited for EndRun
        // would block both sides.
        PostMessage(WM_FORECAST_DONE, 0, 0);
    });
    if (!started) {
        m_run.reset();
        return;
    }
    // The bar is full at the number of securities: with 200 of them, a count of 50 shows a
    // quarter.
    m_pProgress->setRange(0, int(run->m_arrSecurities.size()));
    m_pProgress->setValue(0);
    m_pProgress->show();
    m_pProgressTimer->start();
    UpdateRunControls(true);
}

// The calculate button is not switched off with the others, because during a run it is the stop
// button and only its text changes.
void CForecastDesignDlg::UpdateRunControls(bool running)
{
    for (UINT id : {UINT(IDC_MEDIAN), UINT(IDC_BAND), UINT(IDC_FREQUENT), UINT(IDC_SET), UINT(IDC_ADD),
                    UINT(IDC_REMOVE), UINT(IDC_LENGTH), UINT(IDOK), UINT(IDC_SAVE)})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(running ? FALSE : TRUE);
    for (QWidget* w : {static_cast<QWidget*>(m_pStart), static_cast<QWidget*>(m_pEnd), static_cast<QWidget*>(m_pPeriod)})
        w->setEnabled(!running);
    SetDlgItemText(IDC_CALC, LoadResString(running ? 62742u : 62743u));
}

// Ends a run in the window's thread, whether it finished or was stopped. Does nothing when a
// message outlasts its run.
void CForecastDesignDlg::EndRun()
{
    if (!m_run)
        return;
    // After the join the worker no longer writes to the run, so the result can be read without a
    // lock.
    if (m_pWorkThread)
        m_pWorkThread->Join();
    // The move leaves m_run null, which lets the window close and the next calculation start.
    std::shared_ptr<CForecastObj> run = std::move(m_run);
    m_pProgressTimer->stop();
    m_pProgress->hide();
    m_pDesign->TakeResult(*run);
    // Turns the save button on along with the others, so ShowLists must follow: it turns the
    // button off again when there is no result.
    UpdateRunControls(false);
    ShowLists();
    UpdateStatus();
    m_pChart->update();
}

void CForecastDesignDlg::SelectPoint(int row)
{
    // Rejects rows that no longer match the points, such as those of a list whose result has just
    // been dropped.
    if (!m_pDesign->m_bComputed || row < 0 || size_t(row) >= m_pDesign->m_arrPoints.size())
        return;
    m_pDesign->m_nSelected = row;
    m_pChart->update();
}

void CForecastDesignDlg::Save()
{
    CForecastObj& d = *m_pDesign;
    CFormulaObject* formula = d.m_condition.FindSource();
    if (!d.m_bComputed || !formula)
        return;
    CTextInputDlg input(this);
    input.m_strLabel = LoadResString(62562);
    input.m_strCaption = LoadResString(62745);
    // A design without a name is offered the name of its condition.
    input.m_strValue = d.m_strName.empty() ? d.m_condition.m_strName : d.m_strName;
    if (input.DoModal() != IDOK)
        return;
    d.m_strName = input.m_strValue;
    d.m_strFolder = g_forecastFolder;
    // A name that is no file name of its own in the folder is refused.
    if (!IsSafeStoreFileTitle(d.m_strName) || !d.Save()) {
        QVMessageBox(LoadResString(62746), MB_OK | MB_ICONINFORMATION);
        return;
    }
    QVMessageBox(LoadResString(62592), MB_OK | MB_ICONINFORMATION);
    // When the list opened this window, the list reloads to show the saved design and the window
    // closes. Without an owner the window stays open after saving.
    if (m_pOwner) {
        CForecastDlg* owner = m_pOwner;
        m_pOwner = nullptr;
        owner->Refresh();
        CQVThreadDlg::OnCancel();
    }
}

void CForecastDesignDlg::OnCancel()
{
    if (m_run)
        return; // closing waits until the run ends
    m_pOwner = nullptr;
    CQVThreadDlg::OnCancel();
}

BOOL CForecastDesignDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SET: SetCondition(); return TRUE;
    case IDC_ADD: AddSecurities(); return TRUE;
    case IDC_REMOVE: RemoveSelected(); return TRUE;
    case IDC_CALC: Calculate(); return TRUE;
    case IDC_SAVE: Save(); return TRUE;
    // The close button has the id IDOK yet takes the cancel path, so it too is refused during a
    // run.
    case IDOK: OnCancel(); return TRUE;
    // The display switches bypass SyncDesign: they need no checks and no new calculation, only a
    // repaint.
    case IDC_MEDIAN:
    case IDC_BAND:
    case IDC_FREQUENT:
        m_pDesign->m_bShowMedian = Check(this, IDC_MEDIAN)->isChecked();
        m_pDesign->m_bShowBand = Check(this, IDC_BAND)->isChecked();
        m_pDesign->m_bShowFrequent = Check(this, IDC_FREQUENT)->isChecked();
        m_pChart->update();
        return TRUE;
    default: break;
    }
    return CQVThreadDlg::OnCommand(wParam, lParam);
}

LRESULT CForecastDesignDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Comes through the message queue, so EndRun works on the widgets in the window's own thread.
    if (msg == WM_FORECAST_DONE) {
        EndRun();
        return 0;
    }
    // The same refusal as in OnCancel, for a close message sent straight to the window.
    if (msg == WM_CLOSE && m_run)
        return 0;
    return CQVThreadDlg::WindowProc(msg, wParam, lParam);
}

// Asks a running calculation to stop before the base class takes the window down. With m_run reset
// afterwards, a late done message finds nothing to end. m_pDesign is kept, so the window shows it
// again if it is created anew.
void CForecastDesignDlg::OnDestroy()
{
    if (m_run)
        m_run->m_bRunning = 0;
    CQVThreadDlg::OnDestroy();
    m_run.reset();
    m_pOwner = nullptr;
    m_bNew = true;
}

namespace {
using CForecastDesignToolWindow = CDialogToolWindow<CForecastDesignDlg>;
}

void RegisterForecastDesignToolWindow(CToolWindowSingletons& tools)
{
    tools.RegisterMaker(ToolWindowKind::ForecastDesign, [] { return std::make_unique<CForecastDesignToolWindow>(); });
}

// Null when there is no frame host, so callers test the result before using it.
CForecastDesignDlg* FindForecastDesignDlg()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    return host ? host->ToolWindows().FindDialog<CForecastDesignToolWindow>(ToolWindowKind::ForecastDesign) : nullptr;
}
