#pragma once
// The pop-ups the main chart shows over itself: the quote prompt under the
// crosshair and the realtime recall of an intraday minute. They are built on a higher floor (panels/ui), which
// registers their maker at start; without one the chart shows none.

#include "platform/gui/Geometry.h"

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
};

using ChartPopupsMaker = std::unique_ptr<IChartPopups> (*)(CMainChartWnd* chart);
void SetChartPopupsMaker(ChartPopupsMaker maker);
// Null without a registered maker.
std::unique_ptr<IChartPopups> MakeChartPopups(CMainChartWnd* chart);
