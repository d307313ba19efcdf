#pragma once
// The base-information popup over the quote list (23231 "基本资料(F10)"):
// a top-most tool window, shown without taking the activation, that holds
// one base-information region for the security it is given. Arrow keys and
// Page Up / Page Down go to the region, Esc and Enter close it, the region's
// close button too; the owner's view gets the focus back when it closes.

#include "chartcore/RegionOwner.h"
#include "platform/gui/Wnd.h"

#include <memory>

class CBaseInfoChartRegion;
class CSecurities;

class CViewBaseInfoWnd : public CWnd, public IRegionOwner {
public:
    explicit CViewBaseInfoWnd(CWnd* owner);
    ~CViewBaseInfoWnd() override;

    // Creates the hidden popup once, with the region in it.
    BOOL Create(CWnd* owner);
    // Places the popup over the screen rectangle (when not empty), shows it
    // without activating, and shows the security's F10 text.
    void ShowFor(CSecurities* security, int left, int top, int right, int bottom);
    // Reloads the region (after new data) and repaints.
    void Refresh();
    void Close();
    bool IsShown() const;

    CBaseInfoChartRegion* Region() const { return m_region.get(); }

    // IRegionOwner
    CWnd* GetOwnerWnd() const override { return const_cast<CViewBaseInfoWnd*>(this); }
    void InvalidateRegionRect(const CRect&) override { Invalidate(FALSE); }
    void InvalidateOverlay(const CRect&) override { Invalidate(FALSE); }
    BOOL SetRegionTimer(CBaseChartRegion*, UINT_PTR, UINT) override { return FALSE; }
    void KillRegionTimer(CBaseChartRegion*, UINT_PTR) override {}
    void ForgetRegion(CBaseChartRegion*) override {}

protected:
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;

private:
    void LayoutRegion();

    CWnd* m_pOwner;  // borrowed: the quote list's view
    CSecurities* m_pSecurity = nullptr;
    bool m_bCreated = false;
    std::unique_ptr<CBaseInfoChartRegion> m_region;
};

// Registers 23231 基本资料(F10) over the quote list: the grid's focus security
// in the popup over the grid (over a chart the command shows its page).
void InstallBaseInfoPopup();
void RemoveBaseInfoPopup();
// The program's popup; null before it was made.
CViewBaseInfoWnd* GetBaseInfoPopup();
