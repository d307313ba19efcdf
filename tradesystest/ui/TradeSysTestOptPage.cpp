// The optimisation page (120): the runs of a parameter optimisation.
#include "tradesystest/ui/TradeSysTestPages.h"

#include "formula/FormulaObject.h"
#include "foundation/util/NumberFormat.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "shell/scheme/SchemeColorTables.h"
#include "tradesystest/TradeOptResults.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/ui/TradePageFields.h"
#include "tradesystest/ui/TradeSysOptWnd.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QSlider>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>

using namespace tradepage;

namespace {

// The order fixes the measure's number everywhere on the page: measure m is row m of the tree,
// flag m of the model and column m + 1 of the list. Reordering the names alone would mislabel the
// values.
const char* const kMeasureNames[kTradeOptMeasures] = {"净利润率", "年回报率", "胜率", "成功率", "交易数量"};
// Entry s of both tables belongs to m_sliders[s] and m_pSliderWidgets[s], so the two must stay in
// step.
constexpr UINT kSliderIds[CTradeSysTestYhcs::kSliders] = {1242, 1243, 1244};
constexpr UINT kSliderLabels[CTradeSysTestYhcs::kSliders] = {1066, 1067, 1068};

// The scheme's colours of a rise, no change and a fall.
constexpr int kPositiveSlot = 9, kZeroSlot = 10, kNegativeSlot = 11;

} // namespace

// The list's rows, read from the page's copy when the view draws them.
class CTradeSysTestYhcs::CRunModel : public QAbstractTableModel {
public:
    explicit CRunModel(CTradeSysTestYhcs& page) : m_page(page) {}
    int rowCount(const QModelIndex& parent) const override
    {
        // The table is flat, so an index that is itself a cell has no rows below it.
        return parent.isValid() ? 0 : int(m_page.m_results.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1 + kTradeOptMeasures; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return ToQString(m_page.CellText(index.row(), index.column()));
        if (role == Qt::ForegroundRole) {
            const COLORREF c = m_page.RowColour(index.row());
            return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // Column 0 holds the parameters, so column 1 takes measure name 0.
        return section == 0 ? QStringLiteral("计算参数") : ToQString(kMeasureNames[section - 1]);
    }
    void Reset()
    {
        // A full reset makes the view read the rows again and drop its selection, which is why
        // callers set m_nSelected to -1 as well. It must follow each replacement or reordering of
        // m_results.
        beginResetModel();
        endResetModel();
    }

private:
    CTradeSysTestYhcs& m_page;
};

CTradeSysTestYhcs::CTradeSysTestYhcs(CWnd* parent)
    : CTradeSysTestPage((RegisterTradeSysTestPageTemplates(), IDD), parent), m_pRuns(std::make_unique<CRunModel>(*this)),
      m_pGraph(std::make_unique<CTradeSysOptWnd>())
{
}

// Defined here because the unique_ptr members need the complete CRunModel and CTradeSysOptWnd
// types to delete them; the header only declares both.
CTradeSysTestYhcs::~CTradeSysTestYhcs() = default;

// Takes the controls the base class made and arranges them anew: tabs, graph area with its
// choosers, list, then buttons. Both views stay in the layout and ShowView shows one of them at a
// time.
void CTradeSysTestYhcs::BuildControls(const DialogTemplate& tmpl)
{
    CTradeSysTestPage::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // A widget holds one layout at a time, so the base's must go before the new one is installed.
    // Deleting a layout leaves its widgets alive.
    delete body->layout();
    auto fill = [this](UINT id, QWidget* child) { return FillArea(*this, id, child); };
    m_pTabs = new QTabBar;
    for (const char* t : {"图形方式", "列表方式", "三维方式"})
        m_pTabs->addTab(ToQString(t));
    m_pMeasures = new QTreeWidget;
    m_pMeasures->setHeaderHidden(true);
    m_pMeasures->setRootIsDecorated(false);
    for (const char* name : kMeasureNames) {
        auto* item = new QTreeWidgetItem(m_pMeasures, QStringList{ToQString(name)});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    m_pList = new QTableView;
    m_pList->setModel(m_pRuns.get());
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setShowGrid(true);
    m_pList->verticalHeader()->hide();
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* main = new QVBoxLayout(body);
    main->addWidget(fill(IDC_TABS, m_pTabs));
    auto* graphRow = new QHBoxLayout;
    auto* choosers = new QVBoxLayout;
    choosers->addWidget(fill(IDC_MEASURES, m_pMeasures), 1);
    for (UINT id : {IDC_X_LABEL, IDC_X, IDC_Y_CHECK, IDC_Y})
        choosers->addWidget(GetDlgItemWidget(id));
    for (int s = 0; s < kSliders; ++s) {
        m_pSliderWidgets[s] = new QSlider(Qt::Horizontal);
        choosers->addWidget(GetDlgItemWidget(kSliderLabels[s]));
        choosers->addWidget(fill(kSliderIds[s], m_pSliderWidgets[s]));
        // A user's move stores the position and redraws at once. The index s is captured by value
        // because the loop variable is gone when the signal arrives.
        QObject::connect(m_pSliderWidgets[s], &QSlider::valueChanged, body, [this, s](int value) {
            m_sliders[s].position = value;
            Refresh();
        });
    }
    // The graph takes what the choosers leave.
    auto* chooserColumn = new QWidget;
    chooserColumn->setLayout(choosers);
    chooserColumn->setMaximumWidth(150);
    choosers->setContentsMargins(0, 0, 0, 0);
    graphRow->addWidget(chooserColumn);
    QWidget* graph = GetDlgItemWidget(IDC_GRAPH);
    graph->setMinimumSize(200, 150);
    // The graph window is a child of the placeholder control and fills it through a layout without
    // margins.
    if (m_pGraph->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), CWnd::FromHandle(graph), IDC_GRAPH + 1000)) {
        auto* l = new QVBoxLayout(graph);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(m_pGraph->GetWidget());
    }
    // Narrowing the ranges on the graph takes the same path as the "重新优化" button.
    m_pGraph->SetNarrowedAction([this] { Reoptimise(); });
    graphRow->addWidget(graph, 1);
    auto* graphArea = new QWidget(body);
    graphArea->setObjectName("graphArea");
    graphArea->setLayout(graphRow);
    main->addWidget(graphArea, 1);
    main->addWidget(fill(IDC_LIST, m_pList), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (UINT id : {IDC_REOPTIMISE, IDC_SAVE, IDC_MARK_REGION})
        buttons->addWidget(GetDlgItemWidget(id));
    main->addLayout(buttons);

    // ShowView also sets the current tab; m_bUpdating keeps that from coming back here as a user's
    // choice.
    QObject::connect(m_pTabs, &QTabBar::currentChanged, body, [this](int tab) {
        if (!m_bUpdating)
            SelectTab(tab);
    });
    QObject::connect(m_pList->horizontalHeader(), &QHeaderView::sectionClicked, body,
                     [this](int column) { SortByColumn(column); });
    QObject::connect(m_pList, &QTableView::doubleClicked, body, [this](const QModelIndex& i) { DoubleClickRow(i.row()); });
    QObject::connect(m_pList, &QTableView::clicked, body, [this](const QModelIndex& i) { m_nSelected = i.row(); });
    // Connected after the items have their first check state, so building the tree toggles
    // nothing. Later, StoreMeasureFlags sets the checks under m_bUpdating; without the guard each
    // setCheckState would call ToggleMeasure again.
    QObject::connect(m_pMeasures, &QTreeWidget::itemChanged, body, [this](QTreeWidgetItem* item, int) {
        if (m_bUpdating)
            return;
        ToggleMeasure(m_pMeasures->indexOfTopLevelItem(item));
    });
}

BOOL CTradeSysTestYhcs::OnInitDialog()
{
    CTradeSysTestPage::OnInitDialog();
    // "保存" has no action.
    Enable(*this, {IDC_SAVE}, false);
    if (auto* mark = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_MARK_REGION)))
        mark->setCheckable(true);
    // The page opens on the list; ShowView brings the tab, the visible area and the region button
    // into line with it.
    m_nView = 1;
    ShowView();
    return TRUE;
}

int CTradeSysTestYhcs::OptimisedCount() const
{
    if (!m_pModel)
        return 0;
    int n = 0;
    for (int p = 0; p < m_pModel->ParamCount(); ++p)
        n += m_pModel->m_bOptimiseFlags[p] ? 1 : 0;
    return n;
}

// Turns a position among the optimised parameters, as the X and Y combos count them, into the
// formula's parameter number. With flags {1, 0, 1}, index 0 gives 0, index 1 gives 2 and index 2
// gives -1. k advances only on flagged parameters, because && skips k++ for the others.
int CTradeSysTestYhcs::OptimisedParam(int index) const
{
    if (!m_pModel)
        return -1;
    for (int p = 0, k = 0; p < m_pModel->ParamCount(); ++p)
        if (m_pModel->m_bOptimiseFlags[p] && k++ == index)
            return p;
    return -1;
}

// Sizes the page's list and the model's results to one record per run, so that record r belongs to
// run r in both. A negative run count is taken as zero.
void CTradeSysTestYhcs::Prepare()
{
    if (!m_pModel)
        return;
    const int n = std::max(m_pModel->GetOptimizeRunCount(), 0);
    m_results.assign(size_t(n), STradeOptResult{});
    m_pModel->m_arrOptResults.assign(size_t(n), STradeOptResult{});
    for (int r = 0; r < n; ++r) {
        m_pModel->GetRunParams(m_results[size_t(r)].params, r);
        m_pModel->GetRunParams(m_pModel->m_arrOptResults[size_t(r)].params, r);
    }
    m_nSelected = -1;
    m_pRuns->Reset();
    // Nothing of the runs is drawn while they are worked out.
    m_runOrder.clear();
    m_pGraph->Clear();
}

// Gives the graph the address of m_runOrder once; Prepare and ShowResults later change the
// vector's contents, not its address. The formula is required because the choosers show its
// parameter names.
void CTradeSysTestYhcs::Bind()
{
    if (!m_pModel || !m_pModel->GetFormula())
        return;
    m_pModel->BuildOptimizeIndex();
    m_pGraph->SetModel(m_pModel, &m_runOrder);
    SetUpChoosers();
}

namespace {

// The runs every security of which was tested, in run order.
std::vector<STradeOptResult> FinishedRuns(const std::vector<STradeOptResult>& all)
{
    std::vector<STradeOptResult> out;
    out.reserve(all.size());
    for (const STradeOptResult& r : all)
        if (r.word & kTradeOptRunFinished)
            out.push_back(r);
    return out;
}

} // namespace

void CTradeSysTestYhcs::Reoptimise()
{
    SetMarkRegion(false);
    if (m_reoptimise)
        m_reoptimise();
    // Over the ranges as they are now, whether a new optimisation started or not.
    if (IsWindow())
        Refresh();
}

// The list gets only the finished runs, whereas m_runOrder takes every record so that its index
// remains the run number. If run 1 of 0 to 2 was not finished, the list has two rows and row 1 is
// run 2.
void CTradeSysTestYhcs::ShowResults()
{
    if (!m_pModel)
        return;
    m_results = FinishedRuns(m_pModel->m_arrOptResults);
    m_runOrder = m_pModel->m_arrOptResults;
    m_nSelected = -1;
    m_pRuns->Reset();
    SetRunning(false);
    // The first measure through the tree's rules, as a click on it.
    for (int m = 0; m < kTradeOptMeasures; ++m)
        m_pModel->m_bMeasureFlags[m] = 0;
    // The flags were cleared first because without Y this call flips the flag: {1, 0, 1, 0, 0}
    // left in place would lose measure 0. The call also updates the tree and redraws the graph.
    ToggleMeasure(0);
}

void CTradeSysTestYhcs::SetRunning(bool running)
{
    Show(*this, {IDC_SAVE, IDC_REOPTIMISE}, !running);
    // A region can be marked only on the graph, so the button also stays hidden in the list view.
    Show(*this, {IDC_MARK_REGION}, !running && m_nView != 1);
    SetMarkRegion(false);
}

// In the graph view the graph's choice counts and a row selected in the list is ignored. The whole
// parameter array is copied, not just the optimised entries, so values must have room for all of
// it.
bool CTradeSysTestYhcs::ChosenParams(float* values) const
{
    if (!values || !m_pModel)
        return false;
    if (m_nView == 0) {
        m_pGraph->GetChosenParams(values);
        return true;
    }
    if (m_nSelected >= 0 && m_nSelected < int(m_results.size())) {
        std::copy(std::begin(m_results[size_t(m_nSelected)].params), std::end(m_results[size_t(m_nSelected)].params),
                  values);
        return true;
    }
    std::copy(std::begin(m_pModel->m_fParamValues), std::end(m_pModel->m_fParamValues), values);
    return true;
}

// The combos hold only the optimised parameters, so m_nX and m_nY are positions among those and go
// through OptimisedParam before they index the model. Y is switched on whenever there are at least
// two, with X on the first and Y on the second.
void CTradeSysTestYhcs::SetUpChoosers()
{
    const int count = OptimisedCount();
    m_nOptimised = count;
    m_bY = count > 1 ? 1 : 0;
    std::vector<std::string> names;
    const auto formula = m_pModel->GetFormula();
    for (int k = 0; k < count; ++k) {
        const int p = OptimisedParam(k);
        names.push_back(formula && p >= 0 ? formula->m_strParamNames[p] : std::string());
    }
    FillCombo(*this, IDC_X, names);
    FillCombo(*this, IDC_Y, m_bY ? names : std::vector<std::string>{});
    m_nX = 0;
    m_nY = m_bY ? 1 : 0;
    SetComboIndex(*this, IDC_X, m_nX);
    SetComboIndex(*this, IDC_Y, m_nY);
    Check(*this, IDC_Y_CHECK, m_bY != 0);
    Enable(*this, {IDC_Y_CHECK, IDC_Y}, m_bY != 0);
    SetUpSliders();
}

// Gives a slider to each optimised parameter that is on neither axis, up to kSliders. All sliders
// are reset first, so one no longer needed does not go on fixing its old parameter.
void CTradeSysTestYhcs::SetUpSliders()
{
    for (int s = 0; s < kSliders; ++s) {
        m_sliders[s] = SSlider{};
        Show(*this, {kSliderIds[s], kSliderLabels[s]}, false);
    }
    const int count = m_nOptimised;
    // At least one parameter must be left over beside the axes: three optimised with Y on, or two
    // with Y off, each leave one slider.
    if (!((m_bY && count >= 3) || (!m_bY && count >= 2)))
        return;
    const auto formula = m_pModel->GetFormula();
    int s = 0;
    for (int k = 0; k < count && s < kSliders; ++k) {
        if (k == m_nX || (m_bY && k == m_nY))
            continue;
        const int p = OptimisedParam(k);
        const STradeParamRange& r = m_pModel->m_paramRanges[p];
        SSlider& slider = m_sliders[s];
        slider.inUse = true;
        slider.param = p;
        // A position counts steps from the minimum: a value of 20 in a range starting at 10 with
        // step 5 gives 2. A step of zero gives position 0 and avoids the division.
        slider.position = r.step > 0 ? int((r.value - r.minimum) / r.step) : 0;
        if (QSlider* w = m_pSliderWidgets[s]) {
            // Without the blocker, setRange and setValue would report a change and redraw the
            // graph while later sliders are still unset.
            const QSignalBlocker block(w);
            w->setRange(0, SliderMaximum(s));
            w->setValue(slider.position);
        }
        SetDlgItemText(kSliderLabels[s], formula ? formula->m_strParamNames[p] : std::string());
        Show(*this, {kSliderIds[s], kSliderLabels[s]}, m_nView == 0);
        // Only a parameter that got a slider advances s, so the sliders in use are the first ones
        // without gaps.
        ++s;
    }
}

int CTradeSysTestYhcs::SlidersInUse() const
{
    int n = 0;
    for (const SSlider& s : m_sliders)
        n += s.inUse ? 1 : 0;
    return n;
}

int CTradeSysTestYhcs::SliderMaximum(int slider) const
{
    const int p = m_sliders[slider].param;
    if (!m_pModel || p < 0)
        return 0;
    const STradeParamRange& r = m_pModel->m_paramRanges[p];
    // The 0.1 makes up for float division falling just short: 4.9999 becomes 5.0999 and truncates
    // to 5, not 4. A range of 10 to 30 with step 5 gives 4, that is the five positions 0 to 4.
    return r.step > 0 ? int((r.maximum - r.minimum) / r.step + 0.1f) : 0;
}

// X wins a clash and Y moves on to the next parameter: with three optimised and Y at 2, choosing X
// = 2 moves Y to (2 + 1) % 3 = 0. Y is on only with two or more parameters, so the move always
// ends on a different one.
void CTradeSysTestYhcs::SetXChoice(int index)
{
    const int count = m_nOptimised;
    if (count <= 0)
        return;
    m_nX = std::clamp(index, 0, count - 1);
    if (m_bY && m_nX == m_nY) {
        m_nY = (m_nY + 1) % count;
        SetComboIndex(*this, IDC_Y, m_nY);
    }
    SetComboIndex(*this, IDC_X, m_nX);
    SetUpSliders();
    // The flags have not changed here; the call is made for the Refresh at its end.
    StoreMeasureFlags();
}

// The mirror of SetXChoice: here Y keeps the chosen parameter and X moves on when the two meet.
void CTradeSysTestYhcs::SetYChoice(int index)
{
    const int count = m_nOptimised;
    if (count <= 0 || !m_bY)
        return;
    m_nY = std::clamp(index, 0, count - 1);
    if (m_nX == m_nY) {
        m_nX = (m_nX + 1) % count;
        SetComboIndex(*this, IDC_X, m_nX);
    }
    SetComboIndex(*this, IDC_Y, m_nY);
    SetUpSliders();
    StoreMeasureFlags();
}

// Fewer than two optimised parameters force Y off, which keeps the rule that X and Y can always
// differ.
void CTradeSysTestYhcs::SetYEnabled(bool on)
{
    if (m_nOptimised < 2)
        on = false;
    m_bY = on ? 1 : 0;
    Check(*this, IDC_Y_CHECK, on);
    Enable(*this, {IDC_Y}, on);
    if (on && m_pModel) {
        // With Y exactly one measure: the first.
        for (int m = 0; m < kTradeOptMeasures; ++m)
            m_pModel->m_bMeasureFlags[m] = m == 0 ? 1 : 0;
        // While Y was off, SetXChoice did not look for a clash, so X may now equal Y. Passing Y's
        // own value through SetYChoice moves X away: with X = Y = 1 of three, X becomes 2.
        if (m_nX == m_nY)
            SetYChoice(m_nY);
    }
    SetUpSliders();
    StoreMeasureFlags();
}

// With Y on the measures act like radio buttons; without it each flips by itself, but one always
// stays on. Switching off the last one falls back to measure 0, so {0, 0, 1, 0, 0} with measure 2
// toggled becomes {1, 0, 0, 0, 0}. An index of -1 from the tree is ignored.
void CTradeSysTestYhcs::ToggleMeasure(int measure)
{
    if (!m_pModel || measure < 0 || measure >= kTradeOptMeasures)
        return;
    int32_t* flags = m_pModel->m_bMeasureFlags;
    if (m_bY) {
        for (int m = 0; m < kTradeOptMeasures; ++m)
            flags[m] = m == measure ? 1 : 0;
    } else {
        flags[measure] = flags[measure] ? 0 : 1;
        if (std::none_of(flags, flags + kTradeOptMeasures, [](int32_t f) { return f != 0; }))
            flags[0] = 1;
    }
    StoreMeasureFlags();
}

// Copies the model's flags to the tree's checks, not the other way, and then redraws. The choosers
// end with this call, so it is their common way to Refresh.
void CTradeSysTestYhcs::StoreMeasureFlags()
{
    if (!m_pModel || !m_pMeasures)
        return;
    m_bUpdating = true;
    for (int m = 0; m < kTradeOptMeasures; ++m)
        if (QTreeWidgetItem* item = m_pMeasures->topLevelItem(m))
            item->setCheckState(0, m_pModel->m_bMeasureFlags[m] ? Qt::Checked : Qt::Unchecked);
    m_bUpdating = false;
    Refresh();
}

void CTradeSysTestYhcs::Refresh()
{
    if (m_nView != 0 || !m_pModel || !m_pGraph->IsWindow())
        return;
    int fixed[kTradeParamCount];
    // -1 marks a parameter that no slider fixes; the array is indexed by the formula's parameter
    // number, not by slider.
    std::fill(std::begin(fixed), std::end(fixed), -1);
    for (const SSlider& s : m_sliders)
        if (s.inUse && s.param >= 0)
            fixed[s.param] = s.position;
    m_pGraph->SetTwoParams(m_bY != 0);
    m_pGraph->SetParams(OptimisedParam(m_nX), m_bY ? OptimisedParam(m_nY) : -1);
    m_pGraph->SetFixedPositions(fixed);
    // Comes after the setters above, so that the data is built from the current axes and fixed
    // positions.
    m_pGraph->BuildData();
    // A recompute ends the marking of a region.
    SetMarkRegion(false);
}

// Keeps the field, the button and the graph in the same state whoever makes the change. The
// blocker stops the button from signalling a change that did not come from the user.
void CTradeSysTestYhcs::SetMarkRegion(bool on)
{
    m_bMarkRegion = on ? 1 : 0;
    if (auto* mark = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_MARK_REGION))) {
        const QSignalBlocker block(mark);
        mark->setChecked(on);
    }
    m_pGraph->SetMarkRegion(on);
}

void CTradeSysTestYhcs::ShowView()
{
    // The area is found by the object name BuildControls gave it, so the two strings must match.
    if (QWidget* graph = GetWidget()->findChild<QWidget*>("graphArea"))
        graph->setVisible(m_nView == 0);
    Show(*this, {IDC_LIST}, m_nView == 1);
    Show(*this, {IDC_MARK_REGION}, m_nView != 1);
    m_bUpdating = true;
    m_pTabs->setCurrentIndex(m_nView);
    m_bUpdating = false;
    if (m_nView == 1 && m_pList) {
        // Seven shares: two for the parameters and one for each of the five measures. A viewport
        // 702 wide gives 702 / 7 - 2 = 98, so column 0 gets 196 and the others 98; no share falls
        // below 40.
        const int width = m_pList->viewport()->width() / 7 - 2;
        m_pList->setColumnWidth(0, 2 * std::max(width, 40));
        for (int c = 1; c <= kTradeOptMeasures; ++c)
            m_pList->setColumnWidth(c, std::max(width, 40));
    }
}

void CTradeSysTestYhcs::SelectTab(int tab)
{
    if (tab == 2) {
        QVMessageBox("三维图形还未学会画法,^_^", MB_OK | MB_ICONINFORMATION);
        // m_nView has not changed, so this puts the tab bar back on the view still shown.
        ShowView();
        return;
    }
    m_nView = tab;
    ShowView();
    // SetUpSliders may have run in the list view, where it leaves the sliders hidden; those in use
    // appear when the graph is chosen.
    for (int s = 0; s < kSliders; ++s)
        Show(*this, {kSliderIds[s], kSliderLabels[s]}, m_nView == 0 && m_sliders[s].inUse);
    Refresh();
}

// Column 0 restores the run order by filtering the model's records again, since sorting has
// rearranged m_results itself. Columns 1 to 5 sort the present rows by measure column - 1.
void CTradeSysTestYhcs::SortByColumn(int column)
{
    if (!m_pModel)
        return;
    if (column == 0)
        m_results = FinishedRuns(m_pModel->m_arrOptResults);
    else if (column >= 1 && column <= kTradeOptMeasures)
        SortOptResults(m_results, column - 1);
    // The old row number would now point at another run, and ChosenParams would take that run's
    // parameters.
    m_nSelected = -1;
    m_pRuns->Reset();
    if (m_pList)
        m_pList->scrollToTop();
}

void CTradeSysTestYhcs::SelectRow(int row)
{
    m_nSelected = row >= 0 && row < int(m_results.size()) ? row : -1;
    if (m_pList && m_nSelected >= 0)
        m_pList->selectRow(m_nSelected);
}

void CTradeSysTestYhcs::DoubleClickRow(int row)
{
    // The row is selected before the start action runs, so that ChosenParams returns its
    // parameters.
    SelectRow(row);
    if (m_nSelected >= 0 && m_start)
        m_start();
}

std::string CTradeSysTestYhcs::CellText(int row, int column) const
{
    if (row < 0 || row >= int(m_results.size()))
        return {};
    const STradeOptResult& r = m_results[size_t(row)];
    if (column == 0)
        return FormatParamList(m_pModel ? m_pModel->ParamCount() : 0, r.params);
    if (column == 5)
        return Format("%.0f", double(r.tradeCount));
    if (column >= 1 && column <= 4)
        return Format("%.2f%%", double(OptMeasure(r, column - 1)));
    return {};
}

// The whole row takes its colour from the net profit rate, whichever column is sorted. A row out
// of range counts as zero and gets the colour of no change.
COLORREF CTradeSysTestYhcs::RowColour(int row) const
{
    const float net = row >= 0 && row < int(m_results.size()) ? m_results[size_t(row)].netProfitRate : 0;
    const int slot = net > 0 ? kPositiveSlot : net < 0 ? kNegativeSlot : kZeroSlot;
    return CurrentSchemeColors().SchemeColor(slot);
}

// The X and Y choosers are handled whatever the notification code, while the two buttons act only
// on a click. The choosers read the control's current state, so the setters receive the new value.
BOOL CTradeSysTestYhcs::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDC_X: SetXChoice(ComboIndex(*this, IDC_X)); return TRUE;
    case IDC_Y: SetYChoice(ComboIndex(*this, IDC_Y)); return TRUE;
    case IDC_Y_CHECK: SetYEnabled(Checked(*this, IDC_Y_CHECK)); return TRUE;
    case IDC_REOPTIMISE:
        if (HIWORD(wParam) == BN_CLICKED)
            Reoptimise();
        return TRUE;
    case IDC_MARK_REGION:
        if (HIWORD(wParam) == BN_CLICKED)
            SetMarkRegion(Checked(*this, IDC_MARK_REGION));
        return TRUE;
    default: return CTradeSysTestPage::OnCommand(wParam, lParam);
    }
}
