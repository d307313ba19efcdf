#pragma once
// The star field window's view: its logic view lays out and paints the
// regions of the window's page (one star field in a sheet container), hands
// the wheel to the region under the pointer, Esc to the star field, and runs
// the regions' timers.

#include "chartcore/ui/BaseLogicView.h"
#include "controls/popups/QVTipWnd.h"
#include "shell/ui/BaseView.h"
#include "shell/workspace/ChartListLink.h"

#include <memory>

class CLogicChildWindow;
class CLogicViewAdapter;
class CStarFieldRegion;

// The window's refresh (after a workspace refresh or a realtime batch) asks
// the star field to compute again: runs are coalesced on its worker.
class CStarFieldLogicView : public CBaseLogicView, public IChildWindowRefresh {
public:
    static constexpr int kViewKind = 3;
    explicit CStarFieldLogicView(CWnd* view) : CBaseLogicView(view) { m_nLogicViewKind = kViewKind; }
    // The star field of the window's page; null before the page is built.
    CStarFieldRegion* FindStarField() const;
    // The workspace refresh: the star field computes again.
    void RecalculateRegion();

    void RefreshRegions() override { RecalculateRegion(); }
    // A formula axis reads the stored bars of any security of the range.
    bool ShowsDataOf(const CSecurities&, uint16_t) const override { return true; }
    void TakeNewQuotes(const SRealtimeBatch&) override { RecalculateRegion(); }
    // The view's tip window; null before the view is made.
    CQVTipWnd* TipWnd() const { return m_pTipWnd.get(); }
};

class CStarFieldView : public CBaseView {
public:
    explicit CStarFieldView(CLogicChildWindow* window);
    ~CStarFieldView() override;

    void OnInitialUpdate() override;
    CStarFieldLogicView* GetStarFieldLogic() const { return m_pLogic; }

protected:
    void OnTimer(UINT_PTR id) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    // F5 and F8 go to the star field before the window's own keys.
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    CLogicChildWindow* m_pWindow = nullptr;
    std::unique_ptr<CLogicViewAdapter> m_adapter;
    CStarFieldLogicView* m_pLogic = nullptr;
};
