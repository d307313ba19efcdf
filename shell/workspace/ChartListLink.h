#pragma once
// How a quote list shows a security in the chart that follows it, and what a
// chart window offers for that. The chart's logic view implements
// IChartSecurityTarget and hands it to its child window; the workspace
// implements IChartListLink, which the quote list calls.

#include <cstdint>

class CLogicChildWindow;
class CSecurities;
struct SRealtimeBatch;

class IChartSecurityTarget {
public:
    virtual ~IChartSecurityTarget() = default;
    // period -1: the chart's default period; activate: also bring its frame forward.
    virtual void ShowSecurity(CSecurities* security, int period, bool activate) = 0;
};

class IChartListLink {
public:
    virtual ~IChartListLink() = default;
    // The list's first linked chart shows the security. A list without linked
    // charts links every chart of its workspace first, and opens a chart when
    // there still is none. The chart window, or null.
    virtual CLogicChildWindow* OpenChartFor(CLogicChildWindow* list, CSecurities* security, int period) = 0;
};

// What a window's logic gives for a refresh of its regions (charts reload
// their data; star fields recompute). Without one the owned regions refresh.
class IChildWindowRefresh {
public:
    virtual ~IChildWindowRefresh() = default;
    virtual void RefreshRegions() = 0;
    // Whether what the window shows is drawn from the security's stored data
    // of that kind (0: of any kind), so that it reloads when they change.
    virtual bool ShowsDataOf(const CSecurities& security, uint16_t dataKind) const = 0;
    // A realtime batch was applied: a chart whose security it changed shows
    // the new quotes. Other windows are not refreshed by a batch.
    virtual void TakeNewQuotes(const SRealtimeBatch& /*batch*/) {}
};
