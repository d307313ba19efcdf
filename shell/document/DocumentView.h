#pragma once
// What the shared document asks of a view attached to it. Every quote-list,
// chart, custom, block-analysis, star-field and securities-pool view
// registers with the document's notifier while its window exists; the
// document reaches them all through these calls, never by window handle.

#include <string>

class CSecBlock;

class IDocumentView {
public:
    enum class Kind { Other, Chart, QuoteList };

    virtual ~IDocumentView() = default;

    virtual Kind GetDocumentViewKind() const { return Kind::Other; }
    // Shared data changed: re-read the display settings, lay out and repaint.
    virtual void OnDocumentRefresh() = 0;
    // Chart views: show the lightning marks again, without reloading.
    virtual void OnLightCharts() {}
    // Chart views: reload the regions' data before the refresh.
    virtual void RefreshChartRegions() {}
    // Asked before the program closes; views of the view base ask their logic view.
    virtual bool CanCloseView() { return true; }

    // Chart views: the layout scheme and page shown, and applying another.
    virtual std::string GetSchemeName() const { return {}; }
    virtual std::string GetPageName() const { return {}; }
    virtual void ClearPendingScheme() {}
    virtual void ApplyScheme(const std::string& /*scheme*/, const std::string& /*page*/) {}

    // Quote-list views: the name of the block the list shows (empty when it
    // shows none), and switching the list to another block object.
    virtual std::string GetListBlockName() const { return {}; }
    virtual void SetListBlock(CSecBlock* /*block*/) {}
};
