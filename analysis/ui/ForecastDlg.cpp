/*
 * Lists the saved forecast designs, previews the selected one and draws it in the chart the dialog
 * was opened for. m_group loads the designs from the forecast folder, and the rows follow its
 * order, so a row number is also the index of a design. Creating and changing are passed on to the
 * separate design window, which calls Refresh here after a save. The preview holds a bare pointer
 * to a design of the group, so it is emptied before designs are reloaded, removed or cleared.
 */
#include "analysis/ui/ForecastDlg.h"

#include "analysis/ui/ForecastDesignDlg.h"
#include "analysis/ui/ForecastPainter.h"
#include "analysis/ui/ForecastPreview.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartMarks.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"
#include "securities/SecuritiesList.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"

#include <QGridLayout>
#include <QTreeWidget>

namespace {

constexpr UINT kDesignCommand = 23059;

void RegisterForecastDlgTemplate()
{
    static const bool done = [] {
        using D = CForecastDlg;
        RegisterDialogTemplate({D::IDD, "预测分析", 300, 200,
                                {{DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Custom, D::IDC_PREVIEW, ""},
                                 {DlgCtl::Button, D::IDC_NEW, "新建"},
                                 {DlgCtl::Button, D::IDC_CHANGE, "修改"},
                                 {DlgCtl::Button, D::IDC_DELETE, "删除"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// Finding the dialog is not enough, as its window may be missing or hidden. The order of the tests
// matters: the widget is asked for only once a window exists.
bool DesignWindowOpen()
{
    CForecastDesignDlg* design = FindForecastDesignDlg();
    return design && design->IsWindow() && design->GetWidget()->isVisible();
}

} // namespace

// The chart may be null: the list then stays empty on opening, and ApplySelected does nothing.
CForecastDlg::CForecastDlg(CMainChartWnd* chart, CWnd* parent)
    : CQVBaseDialog((RegisterForecastDlgTemplate(), IDD), parent), m_pChart(chart)
{
}

CForecastDlg::~CForecastDlg() = default;

void CForecastDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* body = GetWidget();
    delete body->layout();
    auto* grid = new QGridLayout(body);
    m_pList = new QTreeWidget;
    m_pList->setRootIsDecorated(false);
    m_pList->setHeaderLabels({ToQString(LoadResString(62747)), ToQString(LoadResString(62484)),
                              ToQString(LoadResString(62748))});
    // Without a current item the row is -1, which SelectRow turns into an empty preview.
    QObject::connect(m_pList, &QTreeWidget::currentItemChanged, m_pList,
                     [this](QTreeWidgetItem* item, QTreeWidgetItem*) { SelectRow(item ? m_pList->indexOfTopLevelItem(item) : -1); });
    // A double click draws the design and leaves the dialog open.
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pList, [this](QTreeWidgetItem*, int) { ApplySelected(); });
    m_pPreview = new CForecastPreview;
    for (auto [id, inner] : {std::pair<UINT, QWidget*>{IDC_LIST, m_pList}, {IDC_PREVIEW, m_pPreview}}) {
        auto* l = new QVBoxLayout(GetCustomArea(id));
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(inner);
    }
    grid->addWidget(GetCustomArea(IDC_LIST), 0, 0, 1, 3);
    grid->addWidget(GetCustomArea(IDC_PREVIEW), 0, 3, 1, 2);
    int column = 0;
    // The five buttons fill columns 0 to 4, below the list in 0 to 2 and the preview in 3 and 4.
    for (UINT id : {UINT(IDC_NEW), UINT(IDC_CHANGE), UINT(IDC_DELETE), UINT(IDOK), UINT(IDCANCEL)})
        grid->addWidget(GetDlgItemWidget(id), 1, column++);
    body->resize(640, 360);
}

BOOL CForecastDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (!m_pChart)
        return TRUE;
    Refresh();
    return TRUE;
}

// Runs on opening and again when the design window has saved. The folder is set anew each time, so
// a change made through SetForecastFolder is picked up.
void CForecastDlg::Refresh()
{
    m_pPreviewed = nullptr;
    if (m_pPreview)
        m_pPreview->SetDesign(nullptr);
    m_group.SetFolder(ForecastFolder(), CSecuritiesList::GetGlobal());
    m_group.LoadAll();
    FillList();
}

void CForecastDlg::FillList()
{
    if (!m_pList)
        return;
    m_pList->clear();
    for (CForecastObj* d : m_group.Designs()) {
        // Kinds other than 0 and 1 leave the cell empty.
        const int kind = d->m_condition.m_nKind;
        m_pList->addTopLevelItem(new QTreeWidgetItem(
            {ToQString(d->m_strName), ToQString(kind == 0 || kind == 1 ? FormulaKindName(kind) : std::string()),
             QStringLiteral("-")}));
    }
}

// Null when nothing is selected or the row lies beyond the group, so callers test it first.
CForecastObj* CForecastDlg::SelectedDesign() const
{
    const int row = m_pList && m_pList->currentItem() ? m_pList->indexOfTopLevelItem(m_pList->currentItem()) : -1;
    return row >= 0 && size_t(row) < m_group.Designs().size() ? m_group.Designs()[size_t(row)] : nullptr;
}

void CForecastDlg::SelectRow(int row)
{
    m_pPreviewed = row >= 0 && size_t(row) < m_group.Designs().size() ? m_group.Designs()[size_t(row)] : nullptr;
    if (m_pPreview)
        m_pPreview->SetDesign(m_pPreviewed);
}

// Gives up without a message when there is no frame host or no design tool window to be had.
void CForecastDlg::OpenDesign(const CForecastObj* design, bool isNew)
{
    CFrameCommandHost* host = GetFrameCommandHost();
    IToolWindow* window = host ? host->ToolWindows().Get(ToolWindowKind::ForecastDesign) : nullptr;
    auto* dialog = window ? dynamic_cast<CDialogToolWindow<CForecastDesignDlg>*>(window) : nullptr;
    if (!dialog)
        return;
    // The design is handed over before the command goes to the main window, so the command's
    // handler finds it in place. Passing this makes the dialog the owner that is refreshed after a
    // save.
    dialog->Dialog().OpenDesign(design, isNew, this);
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_COMMAND, kDesignCommand, 0);
}

void CForecastDlg::ApplySelected()
{
    CForecastObj* design = SelectedDesign();
    if (!design || !m_pChart)
        return;
    CForecastChartDrawing drawing(*design);
    m_pChart->ShowForecast(ChartForecastOf(*design, &drawing));
}

void CForecastDlg::DeleteSelected()
{
    CForecastObj* design = SelectedDesign();
    // With nothing selected the first test already returns, and the question is not asked.
    if (!design || QVMessageBox(LoadResString(62638), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (m_pPreviewed == design) {
        m_pPreviewed = nullptr;
        m_pPreview->SetDesign(nullptr);
    }
    // Copied first, because the design that holds the name is about to be removed by it.
    const std::string name = design->m_strName;
    m_group.RemoveByName(name, TRUE);
    FillList();
}

void CForecastDlg::OnOK()
{
    ApplySelected();
    // While the design window is visible, OK only draws the design and the list stays open beside
    // it.
    if (DesignWindowOpen())
        return;
    CQVBaseDialog::OnOK();
}

BOOL CForecastDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_NEW: OpenDesign(nullptr, true); return TRUE;
    case IDC_CHANGE:
        if (CForecastObj* d = SelectedDesign())
            OpenDesign(d, false);
        // Reached without a selection too: the command then counts as handled though nothing
        // opens.
        return TRUE;
    case IDC_DELETE: DeleteSelected(); return TRUE;
    default: break;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CForecastDlg::OnDestroy()
{
    // The design window outlives the list: it forgets it.
    if (CForecastDesignDlg* design = FindForecastDesignDlg())
        design->ForgetOwner(this);
    m_pPreviewed = nullptr;
    if (m_pPreview)
        m_pPreview->SetDesign(nullptr);
    m_group.Clear();
    CQVBaseDialog::OnDestroy();
}

// Shows the list only when the active child window holds a chart view; any null on the way there
// leaves chart null. The result is true in that case as well, so it does not tell whether the
// dialog was shown.
bool ShowForecastListForActiveChart()
{
    CMainFrame* frame = GetMainFrame();
    CLogicChildWindow* child = frame ? frame->GetActiveChildWindow() : nullptr;
    auto* view = child ? dynamic_cast<CChartLogicView*>(child->m_pLogicView) : nullptr;
    CMainChartWnd* chart = view ? view->MainChart() : nullptr;
    if (!chart)
        return true;
    CForecastDlg dialog(chart, AfxGetMainWnd());
    dialog.DoModal();
    return true;
}
