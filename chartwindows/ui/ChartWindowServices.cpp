/*
 * Holds the one services object, built on the first call and handed out by reference, so a change
 * made through it reaches every user.
 */
#include "chartwindows/ui/ChartWindowServices.h"

#include "acquisition/DataRequest.h"

SChartWindowServices& ChartWindowServices()
{
    static SChartWindowServices services;
    return services;
}
