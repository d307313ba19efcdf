/*
 * Shows the results of a trading system test in a modeless window with tabs for texts, trades and
 * charts, and a list of securities when several were tested. ShowResults takes the test model and
 * picks its first item; SelectItem copies that item's trades and feeds the chart; ShowTab shows
 * the area of the current tab and fills it. The two lists store no rows but call back into the
 * dialog, so a change of its vectors needs a reset of the matching row model. The test model is
 * only pointed to, and Forget drops it.
 */
#include "tradesystest/ui/TradeSysEstDlg.h"

#include "controls/common/QVRichEditCtrl.h"
#include "controls/gdi/SmallImageList.h"
#include "platform/core/BasicColours.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "tradesystest/TradeKind.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/ui/TradePageFields.h"
#include "tradesystest/ui/TradeRichText.h"
#include "tradesystest/ui/TradeSysEstWnd.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>

#include <algorithm>
#include <functional>

using namespace tradepage;

namespace {

constexpr int kOpeningImage = 46, kGainImage = 13, kLossImage = 14, kEvenImage = 15;
constexpr int kTotalImage = 52, kSecurityImage = 0;
// Red stands for a gain and green for a loss, the custom on Chinese markets.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 128, 0), kBlue = RGB(0, 0, 255);

void RegisterTradeSysEstDlgTemplate()
{
    static const bool done = [] {
        using D = CTradeSysEstDlg;
        RegisterDialogTemplate({D::IDD, "系统评价", 400, 260,
                                {{DlgCtl::Custom, D::IDC_TABS, ""},
                                 {DlgCtl::Button, D::IDC_SAVE_RESULTS, "存结果"},
                                 {DlgCtl::Button, D::IDC_SAVE_PARAMS, "存参数"},
                                 {DlgCtl::Button, D::IDC_COPY, "拷贝"},
                                 {DlgCtl::Custom, D::IDC_CHART, ""},
                                 {DlgCtl::Custom, D::IDC_TEXT, ""},
                                 {DlgCtl::Custom, D::IDC_TRADES, ""},
                                 {DlgCtl::Custom, D::IDC_SECURITIES, ""}}});
        return true;
    }();
    (void)done;
}

// An index outside the image list, such as the -1 of a row that does not exist, gives an empty
// value, and the row is drawn without an icon.
QVariant IconOf(int image)
{
    const CImageList* images = GetSmallImageList();
    if (!images || image < 0 || image >= images->GetImageCount())
        return {};
    return QIcon(QPixmap::fromImage(images->GetImage(image)));
}

// The view is made without a parent; FillArea later gives it to its area, which then owns it.
QTableView* MakeList()
{
    auto* view = new QTableView;
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setShowGrid(true);
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

} // namespace

// The rows of one of the lists, drawn on demand from the dialog: six
// columns, an image before the first, and one text colour per row.
class CTradeSysEstDlg::CRowsModel : public QAbstractTableModel {
public:
    // The callbacks run whenever the view asks for data, so what they capture must live as long as
    // the model. Here that is the dialog, which owns both models.
    struct SRows {
        std::function<int()> count;
        std::function<std::string(int, int)> text;
        std::function<int(int)> image;
        std::function<COLORREF(int)> colour;
        std::function<std::string(int)> header;
    };
    explicit CRowsModel(SRows rows) : m_rows(std::move(rows)) {}
    // Qt asks for the children of a cell with the same call; a flat table answers 0 for a valid
    // parent.
    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : m_rows.count(); }
    int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return ToQString(m_rows.text(i.row(), i.column()));
        if (role == Qt::DecorationRole && i.column() == 0)
            return IconOf(m_rows.image(i.row()));
        if (role == Qt::ForegroundRole)
            return ToQColor(m_rows.colour(i.row()));
        if (role == Qt::TextAlignmentRole)
            return int((i.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return ToQString(m_rows.header(s));
    }
    // There is nothing to change between the two calls, as the rows live in the dialog. The pair
    // makes the view ask for the row count and texts again and drop its selection.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    SRows m_rows;
};

CTradeSysEstDlg::CTradeSysEstDlg(CWnd* parent)
    : CQVModelessDlg((RegisterTradeSysEstDlgTemplate(), IDD), parent), m_pText(std::make_unique<CQVRichEditCtrl>()),
      m_pChart(std::make_unique<CTradeSysEstWnd>())
{
    // Both row models exist from construction on, before BuildControls hands them to the views.
    // The headings of the trades are consecutive strings from 62482.
    m_pTradeModel = std::make_unique<CRowsModel>(CRowsModel::SRows{
        [this] { return TradeRows(); }, [this](int r, int c) { return TradeText(r, c); },
        [this](int r) { return TradeImage(r); }, [this](int r) { return TradeColour(r); },
        [](int c) { return LoadResString(62482 + unsigned(c)); }});
    // The first heading has a string of its own; the others run on from 62385 for column 1 to
    // 62389 for column 5.
    m_pSecModel = std::make_unique<CRowsModel>(CRowsModel::SRows{
        [this] { return SecurityRows(); }, [this](int r, int c) { return SecurityText(r, c); },
        [this](int r) { return SecurityImage(r); }, [this](int r) { return SecurityColour(r); },
        [](int c) { return LoadResString(c == 0 ? 62495u : 62384u + unsigned(c)); }});
}

// Defined here because deleting the owned objects needs their complete types, and CRowsModel is
// complete only after its definition above.
CTradeSysEstDlg::~CTradeSysEstDlg() = default;

// Creates the window on first use; later calls keep the one that exists.
BOOL CTradeSysEstDlg::EnsureCreated() { return IsWindow() ? TRUE : Create(FALSE); }

void CTradeSysEstDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // Deleting the layout does not delete the widgets it arranged. They remain children of the
    // body and are placed again below.
    delete body->layout();
    auto fill = [this](UINT id, QWidget* child) { return FillArea(*this, id, child); };
    m_pTabs = new QTabBar;
    m_pTradeView = MakeList();
    m_pTradeView->setModel(m_pTradeModel.get());
    m_pSecView = MakeList();
    m_pSecView->setModel(m_pSecModel.get());
    auto* main = new QVBoxLayout(body);
    auto* top = new QHBoxLayout;
    top->addWidget(fill(IDC_TABS, m_pTabs), 1);
    for (UINT id : {IDC_SAVE_RESULTS, IDC_SAVE_PARAMS, IDC_COPY})
        top->addWidget(GetDlgItemWidget(id));
    main->addLayout(top);
    QWidget* textArea = GetDlgItemWidget(IDC_TEXT);
    // The text edit and the chart are CWnd objects with a Create of their own, so they are made
    // inside their area and then laid out to fill it. The added 1000 keeps the child's id apart
    // from that of its area.
    if (m_pText->Create(WS_VISIBLE, CRect(0, 0, 10, 10), CWnd::FromHandle(textArea), IDC_TEXT + 1000)) {
        auto* l = new QVBoxLayout(textArea);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(m_pText->GetWidget());
        m_pText->GetTextEdit()->setReadOnly(true);
    }
    main->addWidget(textArea, 3);
    main->addWidget(fill(IDC_TRADES, m_pTradeView), 3);
    QWidget* chartArea = GetDlgItemWidget(IDC_CHART);
    if (m_pChart->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 300), CWnd::FromHandle(chartArea), IDC_CHART + 1000)) {
        auto* l = new QVBoxLayout(chartArea);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(m_pChart->GetWidget());
    }
    main->addWidget(chartArea, 3);
    main->addWidget(fill(IDC_SECURITIES, m_pSecView), 1);
    // m_bSelecting is set while code changes the tabs or the rows, so that these handlers answer
    // the user and not the dialog itself. With body as context the connections end when it is
    // destroyed.
    QObject::connect(m_pTabs, &QTabBar::currentChanged, body, [this](int) {
        if (!m_bSelecting)
            ShowTab();
    });
    // The selection model comes into being with setModel, so this connection must follow it and
    // would be lost if another model were set.
    QObject::connect(m_pSecView->selectionModel(), &QItemSelectionModel::currentRowChanged, body,
                     [this](const QModelIndex& current, const QModelIndex&) {
                         if (!m_bSelecting && current.isValid())
                             SelectRow(current.row());
                     });
}

BOOL CTradeSysEstDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    // Keeping the results or the parameters and copying have no action.
    Enable(*this, {IDC_SAVE_RESULTS, IDC_SAVE_PARAMS, IDC_COPY}, false);
    // Adding the first tab makes it current and sends a change; the flag holds ShowTab back until
    // all the tabs are there.
    m_bSelecting = true;
    for (int t = 0; t < kTabs; ++t)
        m_pTabs->addTab(ToQString(LoadResString(62488 + unsigned(t))));
    // The window opens on the report, the same tab that CurrentTab names while there is no tab bar
    // yet.
    m_pTabs->setCurrentIndex(1);
    m_pTabs->setMinimumHeight(m_pTabs->sizeHint().height());
    GetDlgItemWidget(IDC_TABS)->setMinimumSize(m_pTabs->sizeHint());
    m_bSelecting = false;
    Layout();
    ShowTab();
    return TRUE;
}

void CTradeSysEstDlg::OnSize(UINT type, int cx, int cy)
{
    CQVModelessDlg::OnSize(type, cx, cy);
    Layout();
}

void CTradeSysEstDlg::Layout()
{
    // A size message can come before BuildControls has made the lists.
    if (!m_pTradeView)
        return;
    // Of the dialog's width, whichever list is shown now.
    const int u = std::max(40, (GetWidget()->width() - 40) / 6 - 2);
    // Shares of the unit u. In a body 640 wide u is (640 - 40) / 6 - 2 = 98, so the third column
    // gets 147 and the fourth 68; u never falls below 40.
    const double widths[] = {1, 1, 1.5, 0.7, 1, 1};
    for (int c = 0; c < 6; ++c)
        m_pTradeView->setColumnWidth(c, int(widths[c] * u));
    m_pSecView->setColumnWidth(0, int(1.2 * u));
    for (int c = 1; c < 6; ++c)
        m_pSecView->setColumnWidth(c, u);
    Show(*this, {IDC_SECURITIES}, m_bSeveral != 0);
    Enable(*this, {IDC_SECURITIES}, m_bSeveral != 0);
}

void CTradeSysEstDlg::ShowResults(CTradeSysBaseModel* model)
{
    // The old item goes together with the old model and before the window is created, since
    // ShowTab runs in OnInitDialog and must not meet an item of another test.
    m_pModel = model;
    m_pItem = nullptr;
    if (!EnsureCreated())
        return;
    ShowWindow(SW_RESTORE);
    m_bSeveral = model && model->m_arrSecurities.size() > 1 ? 1 : 0;
    // The title from the condition as tested; neither it nor the model's
    // values change by being shown.
    SetWindowText("系统交易评价-" + (model ? model->m_strBuyDescription : std::string()));
    // Follows the setting of m_bSeveral, by which Layout shows or hides the list of securities.
    Layout();
    m_items.clear();
    if (m_bSeveral)
        for (int i = 0; i < model->GetCount(); ++i)
            m_items.push_back(model->GetItem(i));
    // The reset is kept from reaching SelectRow, as the item is chosen explicitly just below.
    m_bSelecting = true;
    m_pSecModel->Reset();
    m_bSelecting = false;
    if (model && model->GetCount() > 0)
        SelectItem(model->GetItem(0));
    if (m_bSeveral && !m_items.empty()) {
        // This only highlights the row of item 0, which SelectItem has already shown; the flag
        // prevents doing that work twice.
        m_bSelecting = true;
        m_pSecView->selectRow(0);
        m_pSecView->setCurrentIndex(m_pSecModel->index(0, 0));
        m_bSelecting = false;
    }
    // No item was selected in this case, so the trades and the chart of the test shown before have
    // to be cleared here.
    if (!model || model->GetCount() == 0) {
        m_trades.clear();
        m_pTradeModel->Reset();
        m_pChart->Clear();
        ShowTab();
    }
}

// Lets go of the model and of everything taken from it. The pointers and vectors are cleared even
// without a window; the rest touches controls and needs one.
void CTradeSysEstDlg::Forget()
{
    m_pModel = nullptr;
    m_pItem = nullptr;
    m_items.clear();
    m_trades.clear();
    if (!IsWindow())
        return;
    // The resets come after the vectors were emptied, because the views then ask for their row
    // counts anew.
    m_pSecModel->Reset();
    m_pTradeModel->Reset();
    m_pChart->Clear();
    m_pText->SetText("");
    ShowWindow(SW_HIDE);
}

void CTradeSysEstDlg::SelectRow(int row)
{
    if (row >= 0 && row < int(m_items.size()))
        SelectItem(m_items[size_t(row)]);
}

void CTradeSysEstDlg::SelectItem(CTradeSysEstItem* item)
{
    if (!m_pModel || !item)
        return;
    m_pItem = item;
    m_trades.clear();
    // An item without a security is the total and takes the trades of all; any other takes only
    // those of its own security.
    for (const STradeRecord& t : m_pModel->m_arrTrades)
        if (!item->m_pSecurity || t.security == item->m_pSecurity)
            m_trades.push_back(t);
    m_pTradeModel->Reset();
    m_pChart->SetItem(m_trades, item->Int(TS_CLOSES), item->Float(TS_INVESTMENT), m_pModel->m_dwStartDate,
                      m_pModel->m_dwEndDate);
    // The total has no price series of its own, so the index of the first market takes its place.
    // The overlay stays null when there is no market.
    CSecurities* overlay = item->m_pSecurity;
    if (!overlay) {
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        CSecMarket* first = list && list->GetMarketCount() > 0 ? list->GetMarketAt(0) : nullptr;
        overlay = first ? first->GetIndexSecurity() : nullptr;
    }
    m_pChart->SetSecurity(overlay);
    // Last, because the text and the chart are built from the item and trades set above.
    ShowTab();
}

int CTradeSysEstDlg::CurrentTab() const { return m_pTabs ? m_pTabs->currentIndex() : 1; }

void CTradeSysEstDlg::SelectTab(int tab)
{
    // Changing the index already calls ShowTab through the signal, but choosing the current tab
    // again sends none; the call that follows refreshes in that case too. A tab number out of
    // range goes to the nearest end.
    if (m_pTabs)
        m_pTabs->setCurrentIndex(std::clamp(tab, 0, kTabs - 1));
    ShowTab();
}

void CTradeSysEstDlg::ShowTab()
{
    if (!IsWindow())
        return;
    const int tab = CurrentTab();
    // Tabs 0, 1 and 6 share the text area and tabs 3 to 5 the chart, so exactly one of the three
    // flags is set for tabs 0 to 6.
    m_bShowText = tab == 0 || tab == 1 || tab == 6;
    m_bShowTrades = tab == 2;
    m_bShowChart = tab >= 3 && tab <= 5;
    // The areas are switched before the test for a result, so an empty window also follows its
    // tabs.
    Show(*this, {IDC_TEXT}, m_bShowText != 0);
    Show(*this, {IDC_TRADES}, m_bShowTrades != 0);
    Show(*this, {IDC_CHART}, m_bShowChart != 0);
    if (!m_pModel || !m_pItem)
        return;
    if (m_bShowText) {
        std::string text;
        int count = 0;
        TradeTextRanges ranges;
        // The summary and the report are those of the chosen item; the settings hold for the whole
        // test and take no item.
        if (tab == 0)
            m_pModel->GetSummaryText(text, count, ranges, m_pItem);
        else if (tab == 1)
            m_pModel->GetReportText(text, count, ranges, m_pItem);
        else
            m_pModel->GetSettingsText(text, count, ranges);
        m_pText->GetWidget()->setFocus();
        ShowTradeText(*m_pText, text, count, ranges);
    } else if (m_bShowChart) {
        m_pChart->SetMode(tab);
        m_pChart->PrepareStatistics();
        // A column pointed at under the previous mode has no meaning in the new one, so the hover
        // is taken back.
        m_pChart->SetHoverColumn(-1);
        m_pChart->Invalidate(FALSE);
    }
}

std::string CTradeSysEstDlg::Text() const { return m_pText->GetText(); }

std::string CTradeSysEstDlg::TradeText(int row, int column) const
{
    if (row < 0 || row >= int(m_trades.size()))
        return {};
    const STradeRecord& t = m_trades[size_t(row)];
    switch (column) {
    case 0: {
        // The date is that of China time whatever the computer's zone; 5 March 2024 shows as
        // 24/03/05.
        const ChinaDateTime d = ToChinaTime(t.time);
        return Format("%02d/%02d/%02d", d.year % 100, d.month, d.day);
    }
    case 1: return t.security ? t.security->GetCode() : std::string();
    // The names of the kinds lie in the string table in the order of their numbers; a number
    // beyond them shows nothing.
    case 2: return t.kind < uint32_t(kTradeKindCount) ? LoadResString(kTradeKindTextBase + t.kind) : std::string();
    case 3: {
        const SSecKindInfo* kind = t.security ? t.security->GetKindInfo() : nullptr;
        // Prices take the decimals of the security's kind, or 2 when it is unknown.
        const int decimals = std::clamp(kind ? int(kind->decimals) : 2, 0, 6);
        // The inner Format makes the pattern, "%.3f" for 3 decimals, and the outer one applies it
        // to the price.
        return Format(Format("%%.%df", decimals).c_str(), double(t.price));
    }
    case 4: return Format("%.0f", double(t.shares));
    // An opening trade has realised no profit yet, so its cell stays blank instead of showing
    // 0.00.
    case 5: return IsOpeningTrade(t.kind) ? std::string() : Format("%.2f", double(t.profit));
    default: return {};
    }
}

int CTradeSysEstDlg::TradeImage(int row) const
{
    if (row < 0 || row >= int(m_trades.size()))
        return -1;
    const STradeRecord& t = m_trades[size_t(row)];
    if (IsOpeningTrade(t.kind))
        return kOpeningImage;
    return t.profit > 0 ? kGainImage : t.profit < 0 ? kLossImage : kEvenImage;
}

COLORREF CTradeSysEstDlg::TradeColour(int row) const
{
    // A row out of range counts as a profit of 0 and so comes out black.
    const float p = row >= 0 && row < int(m_trades.size()) ? m_trades[size_t(row)].profit : 0;
    return p > 0 ? kRed : p < 0 ? kGreen : kBlack;
}

std::string CTradeSysEstDlg::SecurityText(int row, int column) const
{
    if (row < 0 || row >= int(m_items.size()) || !m_items[size_t(row)])
        return {};
    const CTradeSysEstItem& item = *m_items[size_t(row)];
    if (column == 0)
        return item.m_pSecurity ? item.m_pSecurity->GetCode() : "全部综合";
    // Without a closed trade there is nothing to base the rates on, so all columns but the name
    // stay blank.
    if (item.Int(TS_CLOSES) <= 0)
        return {};
    switch (column) {
    case 1: return Format("%.2f%%", double(item.Float(TS_NET_PROFIT_RATE)));
    case 2: return Format("%.2f%%", double(item.Float(TS_ANNUAL_RETURN)));
    case 3: return Format("%.2f%%", double(item.Float(TS_WIN_RATE)));
    case 4: return Format("%.2f%%", double(item.Float(TS_SUCCESS_RATE)));
    case 5: return Format("%d", item.Int(TS_CLOSES));
    default: return {};
    }
}

int CTradeSysEstDlg::SecurityImage(int row) const
{
    if (row < 0 || row >= int(m_items.size()) || !m_items[size_t(row)])
        return -1;
    return m_items[size_t(row)]->m_pSecurity ? kSecurityImage : kTotalImage;
}

COLORREF CTradeSysEstDlg::SecurityColour(int row) const
{
    if (row < 0 || row >= int(m_items.size()) || !m_items[size_t(row)])
        return kBlack;
    const CTradeSysEstItem& item = *m_items[size_t(row)];
    // Tested before the sign of the profit, so that the total keeps its blue whether the test
    // gained or lost.
    if (!item.m_pSecurity)
        return kBlue;
    const float net = item.Float(TS_NET_PROFIT_RATE);
    return net > 0 ? kRed : net < 0 ? kGreen : kBlack;
}

// Null when the frame has no tool windows, when Find gives none of this kind or when it is of
// another class, so callers must test the result.
CTradeSysEstDlg* FindTradeSysEstDlg()
{
    CToolWindowSingletons* tools = GetFrameToolWindows();
    auto* window = tools ? dynamic_cast<CDialogToolWindow<CTradeSysEstDlg>*>(tools->Find(ToolWindowKind::TradeSysEst))
                         : nullptr;
    return window ? &window->Dialog() : nullptr;
}
