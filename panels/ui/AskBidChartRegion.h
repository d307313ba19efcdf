#pragma once
// The order-book sheet region (kind 26, "买卖盘口"): for a stock the code and
// name, a strength bar of the book with the order ratio and difference, the
// ask levels above and the bid levels below the last price, each level with
// its price, volume and the volume's change since the previous refresh of the
// same security; for an index nine index quote rows. The side quote panel
// puts one at its top; it can sit in any sheet container.

#include "panels/OrderBookLevels.h"
#include "panels/ui/SheetRegionBaseWnd.h"

#include <string>
#include <vector>

class CAskBidChartRegion : public CSheetRegionBaseWnd {
public:
    // Row 10 is the middle row; ask level k uses 10 - k, bid level k 10 + k;
    // an index uses rows 0..8.
    static constexpr int kMiddleRow = 10;
    static constexpr int kIndexRows = 9;

    explicit CAskBidChartRegion(CSheetRegionContainer* container = nullptr);
    ~CAskBidChartRegion() override;

    // Reads the order book (and keeps the last one for the changes).
    void Refresh() override;
    void Draw(CDC* dc) override;
    // The side panel's bid/ask area (else the container's region area) in rows.
    void RecalcLayout() override;

    // The cell of a quote field for the region's security.
    SQuoteCell GetQuoteCell(uint32_t fieldId);
    // A label-and-value row: a field id, or for an index an index item 0..17.
    void DrawQuoteRow(CDC* dc, CRect rect, int item);
    void DrawLevelRow(CDC* dc, const CRect& row, int level, bool bidSide);
    // False (nothing drawn) with fewer than 2 levels or no volume on the book.
    BOOL DrawStrengthBar(CDC* dc, const CRect& rect);

    int Levels() const { return m_nLevels; }
    bool IsIndex() const { return m_bIndex; }
    const CRect& RowRect(int i) const { return m_rcRows[i]; }
    const CRect& CaptionRow() const { return m_rcCaptionRow; }
    // Where the caption's name ended when it was last drawn.
    int CaptionNameRight() const { return m_nCaptionNameRight; }
    const COrderBookTracker& Book() const { return m_book; }

protected:
    // The rectangle the region is given: the panel's bid/ask area or the container's.
    virtual CRect AreaFromContainer() const;
    // The index item's title, state and text.
    void IndexItem(int item, std::string& title, uint32_t& state, std::string& text);

    CRect m_rcCaptionRow;
    CRect m_rcRows[21];
    COrderBookTracker m_book;
    CSecurities* m_pLastSecurity = nullptr;
    int m_nLevels = kRecordBookLevels;
    bool m_bIndex = false;
    int m_nCaptionNameRight = 0;
    // The index's market statistics (filled by the quote information region).
    std::vector<std::vector<std::string>> m_marketStatistics;
    uint32_t m_nRising = 0, m_nFlat = 0, m_nFalling = 0;
};
