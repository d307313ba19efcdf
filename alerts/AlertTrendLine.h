#pragma once
// What a trend-line alert (kind 7) needs of the drawing it watches. The
// drawing list implements it for its trend lines and registers them with the
// alert system; before it forgets a drawing (deleting one, clearing a chart's
// drawings, closing their list) it calls CAlertSys::DetachTrendLineAlerts, so
// no condition keeps a link to a drawing that is gone.

#include <cstdint>

class CSecurities;

class IAlertTrendLine {
public:
    virtual ~IAlertTrendLine() = default;
    // The security the line is drawn on; null when it has none.
    virtual CSecurities* Security() const = 0;
    // The two anchors: bar time and price.
    virtual uint32_t AnchorTime(int anchor) const = 0;
    virtual float AnchorPrice(int anchor) const = 0;
    // The owner whose drawings are discarded together (a chart's drawing
    // set); DetachTrendLineAlerts(owner) detaches the lines of that owner.
    virtual const void* Owner() const = 0;
};
