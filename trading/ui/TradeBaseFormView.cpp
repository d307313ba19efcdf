/*
 * Builds a trading pane around either a list or a few controls, depending on whether a list name
 * was given. Derived views add their default columns in the constructor; CreateView then settles
 * the active columns, makes the list and connects its cells to the virtual CellText. Defaults
 * added after CreateView no longer reach the list. Rows appear once ShowRows sets their count.
 */
#include "trading/ui/TradeBaseFormView.h"

#include "resources/StringTable.h"

#include <QFontMetrics>

#include <algorithm>
#include <QVBoxLayout>
#include <QWidget>

CTradeBaseFormView::CTradeBaseFormView(UINT templateId, std::string listName)
    : m_nTemplate(templateId), m_strListName(std::move(listName))
{
}

CTradeBaseFormView::~CTradeBaseFormView() = default;

void CTradeBaseFormView::AddDefaultColumn(uint32_t captionId, uint32_t shown)
{
    m_defaults.push_back({captionId, 0, shown});
}

void CTradeBaseFormView::AddDefaultColumns(ETradeList list)
{
    for (const auto& [caption, shown] : TradeDefaultCaptions(list))
        AddDefaultColumn(TradeCaptionId(caption), shown ? 1 : 0);
}

void CTradeBaseFormView::LoadColumns(const CTradeListCtrlColumns* file)
{
    // Without a list name there are no columns to look up, and m_active stays empty.
    if (m_strListName.empty())
        return;
    m_active = LoadTradeColumns(m_strListName, file, m_defaults);
}

namespace {
// A caption shorter than what its column shows (a code, a price) still leaves room for it.
constexpr int kMinimumWidth = 90;
} // namespace

BOOL CTradeBaseFormView::CreateView(CWnd* parent, const CTradeListCtrlColumns* file)
{
    if (!Create(std::string(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 200), parent, m_nTemplate))
        return FALSE;
    QWidget* body = GetWidget();
    // Made before BuildForm runs, because the forms fetch this layout from the body and add to it.
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_strListName.empty()) {
        BuildForm(body);
        return TRUE;
    }
    LoadColumns(file);
    m_pList = std::make_unique<CTradeListCtrl>();
    if (!m_pList->Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 600, 200), this, kListId))
        return FALSE;
    layout->addWidget(m_pList->GetWidget());
    const QFontMetrics metrics(m_pList->GetWidget()->font());
    for (size_t i = 0; i < m_active.size(); ++i) {
        // Example: a caption 60 pixels wide gives 60 + 18 = 78, raised to 90; one of 100 pixels
        // gives 118.
        const std::string caption = LoadResString(m_active[i].captionId);
        // A column without a width of its own is as wide as its caption.
        const int width = m_active[i].width
                              ? int(m_active[i].width)
                              : std::max(kMinimumWidth, metrics.horizontalAdvance(QString::fromStdString(caption)) + 18);
        m_pList->InsertColumn(int(i), caption, i == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT, width);
    }
    for (size_t i = 0; i < m_active.size(); ++i)
        if (!m_active[i].shown)
            m_pList->ShowColumn(int(i), false);
    m_pList->SetTextOf([this](int row, int col) {
        // List column i is m_active[i], hidden ones included, so the index leads to the caption id
        // that CellText works with.
        return col >= 0 && col < int(m_active.size()) ? CellText(row, m_active[size_t(col)].captionId) : std::string();
    });
    return TRUE;
}

std::string CTradeBaseFormView::CellText(int, uint32_t) const { return {}; }

void CTradeBaseFormView::ShowRows(int count)
{
    // Forms without a list have no m_pList, so the call does nothing there.
    if (m_pList)
        m_pList->SetItemCountEx(count);
}

void CTradeBaseFormView::BuildForm(QWidget*) {}

void CTradeBaseFormView::OnSetFocus(CWnd* old)
{
    CWnd::OnSetFocus(old);
    if (m_pList)
        m_pList->SetFocus();
}
