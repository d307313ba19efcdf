#pragma once
// A region of a chart page that follows the main chart's visible range and
// cursor (the side panels' containers): after a zoom the chart logic view
// tells every such region of its page, which refreshes its shown part.

class IMainChartFollower {
public:
    virtual ~IMainChartFollower() = default;
    virtual void FollowMainChart() = 0;
};
