#pragma once
// The alert results sheet region (kind 23, "预警结果"): the alerts the alert
// system has produced, oldest first, one per row with its time, the
// security, the condition's name and the price. A double click opens the
// row's security in a chart; "设" on the caption opens the alert system
// window; the statistics box switches its letter between "统" and "表".

#include "panels/ui/SheetCaptionBoxes.h"
#include "panels/ui/SheetRegionBaseWnd.h"

class CAlertSys;

// The alert system the regions show; null without one.
CAlertSys* RegionAlertSys();
void SetRegionAlertSys(CAlertSys* alerts);

class CAlertResultChartRegion : public CSheetRegionBaseWnd {
public:
    static constexpr uint16_t kKind = 23;
    static constexpr UINT kAlertSystemCommand = 32881;

    explicit CAlertResultChartRegion(CSheetRegionContainer* container = nullptr);

    void Refresh() override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;

    const SSheetCaptionBoxes& Boxes() const { return m_boxes; }
    bool ShowsTable() const { return m_bDisplayTable; }
    // The time text of a row as wide as `rowWidth` for the sample's width.
    static std::string TimeText(uint32_t time, int rowWidth, int sampleWidth);

private:
    SSheetCaptionBoxes m_boxes;
    bool m_bDisplayTable = false;
};
