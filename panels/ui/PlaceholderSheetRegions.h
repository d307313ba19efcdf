#pragma once
// Sheet regions without content of their own: the four named kinds that
// show an empty area under their titles (order-book matrix 18, queue matrix
// 19, market statistics 21, extended bid/ask 24), and the stand-in for a
// kind the region menu offers whose region is not built yet, which says so
// under the kind's name.

#include "panels/ui/SheetRegionBaseWnd.h"

class CNamedEmptySheetRegion : public CSheetRegionBaseWnd {
public:
    CNamedEmptySheetRegion(uint16_t kind, const char* title, const char* shortTitle, const char* letter);
};

class CPlaterimChartRegion : public CNamedEmptySheetRegion {
public:
    CPlaterimChartRegion() : CNamedEmptySheetRegion(18, "盘口矩阵", "盘口", "盘") {}
};
class CQuoteQueueChartRegion : public CNamedEmptySheetRegion {
public:
    CQuoteQueueChartRegion() : CNamedEmptySheetRegion(19, "队列矩阵", "队列", "队") {}
};
class CMarketStatistChartRegion : public CNamedEmptySheetRegion {
public:
    CMarketStatistChartRegion() : CNamedEmptySheetRegion(21, "市场统计", "统计", "统") {}
};
class CBuySellExtRegion : public CNamedEmptySheetRegion {
public:
    CBuySellExtRegion() : CNamedEmptySheetRegion(24, "扩展买卖盘", "扩展", "扩") {}
};

class CSheetPlaceholderRegion : public CSheetRegionBaseWnd {
public:
    // Null for a kind the region menu does not offer.
    static CSheetPlaceholderRegion* ForKind(uint16_t kind);
    void Draw(CDC* dc) override;
    // "「分笔成交」尚未提供"
    std::string Text() const;

private:
    CSheetPlaceholderRegion(uint16_t kind, const char* shortTitle, const char* description);
};
