#pragma once
// The securities pool window (child window kind 7): its view and
// the view's logic view, which hands presses, releases and moves straight to
// the pool region, and the pool commands (from the region's menu) to it.

#include "chartcore/ui/BaseLogicView.h"
#include "shell/ui/BaseView.h"

#include <memory>

class CLogicChildWindow;
class CLogicViewAdapter;
class CQVTipWnd;
class CSecuPoolRegion;

class CSecuPoolLogicView : public CBaseLogicView {
public:
    static constexpr uint16_t kChildWindowKind = 7;
    explicit CSecuPoolLogicView(CWnd* view) : CBaseLogicView(view) {}

    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;

    bool OnPoolCommand(UINT id);
    bool UpdatePoolCommand(CCmdUI* cmdUI);

    void SetRegion(CSecuPoolRegion* region) { m_pRegion = region; }
    CSecuPoolRegion* GetRegion() const { return m_pRegion; }
    CQVTipWnd* TipWnd() const { return m_pTipWnd.get(); }
    void ForgetRegion(CBaseChartRegion* region) override;

private:
    CSecuPoolRegion* m_pRegion = nullptr;
};

class CSecuPoolView : public CBaseView {
public:
    explicit CSecuPoolView(CLogicChildWindow* window);
    ~CSecuPoolView() override;

    void OnInitialUpdate() override;
    // The menu of the window templates 5 to 8 (block analysis, star field,
    // pool, news); the frame's own menu alone while no such menu is registered.
    UINT GetFrameMenuId() const override { return kFrameMenuId; }
    CSecuPoolLogicView* GetPoolLogic() const { return m_pLogic; }

    static constexpr UINT kFrameMenuId = 369;

protected:
    void OnTimer(UINT_PTR id) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUpdateCmdUI(CCmdUI* cmdUI) override;

private:
    std::unique_ptr<CLogicViewAdapter> m_adapter;
    CSecuPoolLogicView* m_pLogic = nullptr;
};
