/*
 * Builds one record on the first call and returns that same modifiable object afterwards.
 */
#include "chartwindows/ChartOptionObj.h"

CChartOptionObj& DistributionChartOptions()
{
    static CChartOptionObj options = [] {
        CChartOptionObj o;
        o.mode = 1;
        o.segmentCount = 30; // the tool's bucket count
        return o;
    }();
    return options;
}
