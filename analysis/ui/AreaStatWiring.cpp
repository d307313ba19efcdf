/*
 * Connects a chart window's area statistics interface to the settings dialog and the calculation.
 * Installing sets a maker that gives out a new object for each call, so settings are not shared
 * between them. Edit changes the settings, and Calculate then turns them and the bars into bands.
 */
#include "analysis/ui/AreaStatWiring.h"

#include "analysis/AreaStatObj.h"
#include "analysis/ui/AreaStatDlg.h"
#include "chartwindows/ui/ChartAreaStat.h"

#include <memory>

namespace {

// A chart window's area statistics: the object, its dialog and its bands.
class CChartAreaStat : public IChartAreaStat {
public:
    bool Edit(CWnd* parent, uint16_t cycle) override
    {
        // The condition takes the chart's cycle before the dialog copies it.
        m_object.m_condition.m_wPeriod = cycle;
        CAreaStatDlg dialog(parent);
        dialog.SetObject(&m_object);
        return dialog.DoModal() == IDOK;
    }
    bool Calculate(CSecurities* security, const SDataList* bars) override
    {
        const bool any = m_object.Calculate(security, bars) != FALSE;
        // Old ranges are dropped first, so a calculation that finds nothing leaves no bands
        // behind.
        m_bands.ranges.clear();
        for (const SAreaIndexRange& range : m_object.m_arrIndexRanges)
            m_bands.ranges.emplace_back(range.first, range.last);
        m_bands.allPanes = m_object.m_nPosition == CAreaStatObj::AREA_ON_ALL_PANES;
        m_bands.solid = m_object.m_nBackground == CAreaStatObj::AREA_HIGHLIGHT;
        return any;
    }
    // The reference is to a member that the next Calculate overwrites.
    const SPaneBarBands& Bands() const override { return m_bands; }

private:
    CAreaStatObj m_object;
    SPaneBarBands m_bands;
};

} // namespace

void InstallAreaStatistics(SMoraineGlobals&)
{
    SetChartAreaStatMaker([] { return std::make_unique<CChartAreaStat>(); });
}

void RemoveAreaStatistics() { SetChartAreaStatMaker(nullptr); }
