/*
 * Shows fired alerts as rows of a Qt tree and keeps a parallel vector of alert pointers, so that
 * row i and entry i are the same alert. Texts, colours and grounds are computed in one place and
 * stored in the items, so a moved price shows only after a refresh. The pointers are borrowed:
 * after an alert is deleted, a new list has to be set before the rows are refreshed or read again.
 */
#include "alerts/ui/AlertResultListCtrl.h"

#include "alerts/AlertResult.h"
#include "foundation/util/ui/Clipboard.h"
#include "panels/QuoteColor.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Gbk.h"
#include "securities/FieldIds.h"
#include "securities/Securities.h"
#include "shell/scheme/SchemeColorTables.h"

#include <QHeaderView>
#include <QResizeEvent>

namespace {

constexpr uint32_t kOneDay = 86400;
constexpr uint32_t kUpState = 0x02, kDownState = 0x04, kFlatState = 0x08;

QColor ColourOf(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// An alert without a security counts as price 0, and the cells and the trend are then worked out
// from that 0.
float LastPriceOf(const CAlertResultItem& r)
{
    return r.m_pSecurity ? r.m_pSecurity->GetRealFieldValue(kLastPriceField) : 0.0f;
}

} // namespace

CAlertResultListCtrl::CAlertResultListCtrl(AlertListMode mode, QWidget* parent) : QTreeWidget(parent), m_mode(mode)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    QStringList titles;
    for (const std::string& t : AlertResultTitles(mode))
        titles << ToQString(t);
    setColumnCount(titles.size());
    setHeaderLabels(titles);
    // Every column but the first right-aligned, as prices are.
    for (int c = 1; c < titles.size(); ++c)
        headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

void CAlertResultListCtrl::Fill(QTreeWidgetItem* item, const CAlertResultItem& r, uint32_t now) const
{
    const float last = LastPriceOf(r);
    const std::vector<std::string> cells = AlertResultCells(r, m_mode, last);
    const int trend = AlertResultTrend(r, last);
    const QColor text = ColourOf(GetQuoteColor(trend > 0 ? kUpState : trend < 0 ? kDownState : kFlatState));
    // Written as a sum because now - m_tTime is unsigned and could wrap to a huge age for an alert
    // stamped after now. An alert at 1000 turns grey from now = 87400 on.
    const bool old = now >= r.m_tTime + kOneDay;
    const QColor ground = old ? QColor(160, 160, 160) : ColourOf(CurrentSchemeColors().SchemeColor(0));
    for (int c = 0; c < int(cells.size()); ++c) {
        item->setText(c, ToQString(cells[size_t(c)]));
        item->setForeground(c, text);
        item->setBackground(c, ground);
        if (c > 0)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void CAlertResultListCtrl::SetResults(std::vector<CAlertResultItem*> results, uint32_t now)
{
    clear();
    m_results.clear();
    for (CAlertResultItem* r : results)
        Append(r, now);
}

void CAlertResultListCtrl::Append(CAlertResultItem* result, uint32_t now)
{
    // A null is left out of both the vector and the tree, which keeps their indexes paired.
    if (!result)
        return;
    m_results.push_back(result);
    Fill(new QTreeWidgetItem(this), *result, now);
}

void CAlertResultListCtrl::RefreshTexts(uint32_t now)
{
    for (int i = 0; i < topLevelItemCount() && i < int(m_results.size()); ++i)
        Fill(topLevelItem(i), *m_results[size_t(i)], now);
}

CAlertResultItem* CAlertResultListCtrl::ResultAt(int row) const
{
    // Row -1, which Qt gives for a missing current item, ends here as null.
    return row >= 0 && row < int(m_results.size()) ? m_results[size_t(row)] : nullptr;
}

std::vector<CAlertResultItem*> CAlertResultListCtrl::SelectedResults() const
{
    std::vector<CAlertResultItem*> out;
    for (int i = 0; i < topLevelItemCount() && i < int(m_results.size()); ++i)
        if (topLevelItem(i)->isSelected())
            out.push_back(m_results[size_t(i)]);
    return out;
}

SListTable CAlertResultListCtrl::Table() const
{
    SListTable table;
    table.titles = AlertResultTitles(m_mode);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        std::vector<std::string> row;
        // Read from the items, so the copy holds the texts as last shown and no newly computed
        // ones.
        for (int c = 0; c < int(table.titles.size()); ++c)
            row.push_back(topLevelItem(i)->text(c).toStdString());
        table.rows.push_back(std::move(row));
    }
    return table;
}

void CAlertResultListCtrl::CopyToClipboard() const
{
    CopyTextToClipboard(GbkToUtf8(ListTableToText(Table())));
}

void CAlertResultListCtrl::SizeColumns()
{
    // The monitor's five columns share the width 1.4 : 5/6 : 1.1 : 2/3 : 1,
    // the analysis's seven 1 : 1 : 1.5 : 1.1 : 0.8 x 3.
    static const double kMonitor[] = {1.4, 5.0 / 6, 1.1, 2.0 / 3, 1.0};
    static const double kAnalysis[] = {1.0, 1.0, 1.5, 1.1, 0.8, 0.8, 0.8};
    const bool monitor = m_mode == AlertListMode::Monitor;
    // Example: a monitor viewport of 520 gives w = 100 and columns of 140, 83, 110, 66 and 100
    // pixels. The share tables are indexed by column, so a title added to a mode needs a share
    // here too.
    const double w = (viewport()->width() - 20) / (monitor ? 5.0 : 7.0);
    const double* shares = monitor ? kMonitor : kAnalysis;
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, std::max(30, int(shares[c] * w)));
}

void CAlertResultListCtrl::resizeEvent(QResizeEvent* event)
{
    // Widths dragged by hand last only until the next resize, which sets them all anew.
    QTreeWidget::resizeEvent(event);
    SizeColumns();
}
