/*
 * Hands the installation straight on to the registration of chartcore's region kinds.
 */
#include "chartcore/ui/ChartFrameworkWiring.h"

#include "chartcore/ui/PlaceholderRegion.h"

void InstallChartFramework()
{
    RegisterChartcoreRegionKinds();
}
