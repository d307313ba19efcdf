#pragma once
// The related-securities list (window kind 20, "相关证券"): the members of
// the blocks that hold the chart's security, one block per tab along the
// bottom (the block indexes first, the blocks that do not fit under "其他").
// Each row has a box that overlays its security on the main chart (ticked
// while the main chart's overlay list holds it) and a button that shows it
// in the chart. The caption menu sets the number of columns (1..18); a right
// click on a header from the fourth column on changes its field.

#include "analysis/ui/ReportListChartRegion.h"
#include "securities/SecBlock.h"

#include <vector>

class CRelateSecChartRegion : public CReportListChartRegion {
public:
    static constexpr uint16_t kKind = 20;
    static constexpr int kMaxColumns = 18;
    static constexpr int kTabSlotWidth = 60;
    static constexpr UINT kFirstOtherBlockCommand = 7051; // .. 7198
    static constexpr UINT kLastOtherBlockCommand = 7198;
    static constexpr UINT kCmdLockBlock = 7199;   // "锁定自设板块"
    static constexpr UINT kCmdPickBlock = 7200;   // "自设板块"
    static constexpr UINT kCmdColumnCount = 23208; // "设置栏目数量(&N)"
    static constexpr UINT kFirstFieldCommand = 6601;
    static constexpr UINT kLastFieldCommand = 6900;
    static constexpr int kRowHeadWidth = 33; // the overlay box, the chart button and the row caption

    explicit CRelateSecChartRegion(CSheetRegionContainer* container = nullptr);

    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    // The related blocks for the region's security (the locked block when
    // locked); false without a security.
    int FillList() override;
    void Refresh() override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    BOOL ShowPopupMenu(CWnd* owner, int x, int y) override;
    BOOL OnCommand(UINT id) override;
    BOOL LoadProps(CSavePropObj* record) override;
    BOOL SaveProps(CSavePropObj* record) override;

    // The locked block shown when locked; null otherwise.
    CSecBlock* ApplyLockedBlock();
    void ShowColumnMenu(int x, int y, bool withFields);

    const std::vector<CSecBlock*>& RelatedBlocks() const { return m_related; }
    CSecBlock& IndexBlock() { return m_indexBlock; }
    int ColumnCount() const { return m_nColumnCount; }
    int TabSlots() const { return m_nTabSlots; }
    bool LockOn() const { return m_bLockOn; }
    // The strip's caption of tab i, cut to the tab's width when painted.
    std::string TabCaption(int i) const;
    // Row k of the page has its security overlaid on the main chart.
    bool RowOverlaid(size_t k) const { return k < loadedRows.size() && loadedRows[k].reserved == 1; }

protected:
    std::string FirstHeaderCaption() const override { return "关系"; }
    void DrawRowHead(CDC* dc, const CRect& cell, size_t k, int r) override;
    int ShownColumnCount() const override;
    void OnTabClicked(int tab) override;
    // The related blocks and the locked block let the deleted block go too.
    void OnBlockDeleting(CSecBlock& block) override;
    void ShowCaptionMenu(int x, int y) override { ShowColumnMenu(x, y, false); }

private:
    void ShowRelated(int index);
    void BuildStrip();
    void ShowOtherMenu(int x, int y);
    void ToggleOverlay(size_t k);
    void MarkOverlays();
    CSecBlock* PickBlock();

    CSecBlock m_indexBlock{"板块指数"};
    std::vector<CSecBlock*> m_related;
    CSecBlock* m_pLockedBlock = nullptr;
    CSecurities* m_pShown = nullptr;
    bool m_bFilled = false;
    bool m_bLockOn = false;
    bool m_bColumnsSet = false;
    int m_nRowCaptionKind = 0;
    int m_nColumnCount = kMaxColumns;
    int m_nTabSlots = 1;
    int m_nClickedColumn = -1;
    std::vector<uint32_t> m_fieldMenu; // the field of each field command, from 6601
};
