#pragma once
// The short-line sprite sheet region (kind 12, "短线精灵"): the events the
// short-line radar found in the realtime quotes, newest at the bottom, each
// with its symbol and time, the security's name, the event's caption and
// its value in the event's colour. A double click opens the event's
// security in a chart; "设" on the caption opens the radar settings.

#include "panels/ui/SheetCaptionBoxes.h"
#include "panels/ui/SheetRegionBaseWnd.h"

class CRadarDataProcess;

// The radar whose events the regions show (the data-process manager's);
// null without one.
CRadarDataProcess* PanelRadar();
void SetPanelRadar(CRadarDataProcess* radar);

class CShortLineChartRegion : public CSheetRegionBaseWnd {
public:
    explicit CShortLineChartRegion(CSheetRegionContainer* container = nullptr);

    // The radar's event count, then the newest page.
    void Refresh() override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;

    const CRect& SettingsBox() const { return m_boxes.settings; }
    const CRect& StatisticsBox() const { return m_boxes.statistics; }

private:
    CRadarDataProcess* m_pRadar = nullptr; // borrowed, bound at each refresh
    SSheetCaptionBoxes m_boxes;
};
