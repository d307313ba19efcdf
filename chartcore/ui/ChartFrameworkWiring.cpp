#include "chartcore/ui/ChartFrameworkWiring.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "chartcore/ui/PlaceholderRegion.h"

void InstallChartFramework()
{
    RebuildChartPaintTables();
    RegisterChartcoreRegionKinds();
}
