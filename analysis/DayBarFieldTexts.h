#pragma once
// The field texts' day bars from the history stores: the range-statistics
// and history reports compute their figures from them. Every other question
// goes to the services installed before (the quote lists' catalogue and
// cells). The bars are loaded into a list of their own, so several workers
// may load at once.

#include "securities/FieldTextServicesLink.h"

class CDayBarFieldTexts : public CFieldTextServicesLink {
public:
    explicit CDayBarFieldTexts(IFieldTextServices* rest) : CFieldTextServicesLink(rest) {}

    // Day bars adjusted forward by difference whatever the settings say,
    // today's bar appended;
    // the earlier services' when they have some.
    bool LoadDayBars(CSecurities& security, std::vector<SHisData>& bars) override;
    // The bars are read in place from the day-bar cache's snapshot where it
    // holds them, else from the history store (ReadDayBarsOfDays): only the
    // days' part is copied, and nothing is cached. The store read takes the
    // market's lock shared, behind any writer waiting: the caller holds none.
    bool LoadDayBarsOfDays(CSecurities& security, int64_t firstDay, int64_t lastDay,
                           std::vector<SHisData>& bars) override;
    // Only the earlier services' preload: the days are read in place.
    void PreloadDayBars(std::span<CSecurities* const> securities) override;
    bool FillDayBars(CSecurities& security, std::vector<SHisData>& bars) override
    {
        return CFieldTextServicesLink::FillDayBars(security, bars) ? true : LoadDayBars(security, bars);
    }
};
