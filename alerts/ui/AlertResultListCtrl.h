#pragma once
// The list of alerts that fired: in the monitor window (mode 0) and in the
// yield analysis (mode 1, with the N-day gains). Rows are coloured by how the
// price now stands against the alert price (the scheme's rise, flat and fall
// colours); alerts a day old or more get a grey ground.

#include "alerts/AlertResultCells.h"
#include "foundation/util/ListTable.h"

#include <QTreeWidget>

#include <vector>

class CAlertResultItem;

class CAlertResultListCtrl : public QTreeWidget {
public:
    CAlertResultListCtrl(AlertListMode mode, QWidget* parent);

    AlertListMode Mode() const { return m_mode; }
    // The results listed, in order; the texts are made now.
    void SetResults(std::vector<CAlertResultItem*> results, uint32_t now);
    void Append(CAlertResultItem* result, uint32_t now);
    // The texts again (prices moved, N-day values computed).
    void RefreshTexts(uint32_t now);
    const std::vector<CAlertResultItem*>& Results() const { return m_results; }
    CAlertResultItem* ResultAt(int row) const;
    // The selected results, in list order.
    std::vector<CAlertResultItem*> SelectedResults() const;
    // The column titles and every row's texts, as the copy takes them.
    SListTable Table() const;
    // "拷贝"/"复制数据": the list as export text on the clipboard, however long its texts.
    void CopyToClipboard() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill(QTreeWidgetItem* item, const CAlertResultItem& result, uint32_t now) const;
    void SizeColumns();

    AlertListMode m_mode;
    std::vector<CAlertResultItem*> m_results;
};
