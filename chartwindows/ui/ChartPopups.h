#pragma once
// The pop-ups the main chart shows over itself: the quote prompt under the
// crosshair, the realtime recall of an intraday minute and the day recall
// (the intraday chart of the day under a day chart's cursor). They are built on a higher floor (panels/ui), which
// registers their maker at start; without one the chart shows none.

#include "platform/gui/Geometry.h"

#include <cstdint>
#include <memory>

class CMainChartWnd;
class QWidget;

class IChartPopups {
public:
    virtual ~IChartPopups() = default;
    // Makes the hidden windows once, owned by the chart's view window.
    virtual void Create(QWidget* view) = 0;
    // The quote prompt at a screen rectangle: placed only when it is not
    // shown yet, repainted at every call; hidden when the crosshair is off
    // or outside the chart.
    virtual void ShowPrompt(const CRect& screen) = 0;
    virtual void HidePrompt() = 0;
    virtual bool PromptShown() const = 0;
    // The quote as it stood at a minute of the intraday chart (-1 the last),
    // moved to the screen rectangle at every call; hidden when nothing was
    // recalled.
    virtual void ShowRecall(const CRect& screen, int minuteIndex) = 0;
    virtual void HideRecall() = 0;
    virtual bool RecallShown() const = 0;
    // The day of dayTime from its stored 1-minute bars, placed over the
    // lower-right two fifths of the chart view's client area, given on the
    // screen (an empty one keeps the window where it is). Without stored
    // bars the window hides and asks for them once; the chart's day-recall
    // flag stays on so that the next call after they came shows it.
    virtual void ShowDayRecall(uint32_t dayTime, const CRect& viewScreen) = 0;
    virtual void HideDayRecall() = 0;
    virtual bool DayRecallShown() const = 0;
};

using ChartPopupsMaker = std::unique_ptr<IChartPopups> (*)(CMainChartWnd* chart);
void SetChartPopupsMaker(ChartPopupsMaker maker);
// Null without a registered maker.
std::unique_ptr<IChartPopups> MakeChartPopups(CMainChartWnd* chart);
