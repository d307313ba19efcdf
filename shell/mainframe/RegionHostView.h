#pragma once
// The view of a window whose own view is not built yet: its logic view lays
// out and paints the window's regions. A window without regions (charts and
// news build theirs in their views) gets the placeholder of its main region.

#include "shell/ui/BaseView.h"

#include <memory>

class CBaseLogicView;
class CLogicChildWindow;

// Hands a view's messages to a chart framework logic view.
class CLogicViewAdapter : public IViewLogic {
public:
    CLogicViewAdapter(CWnd* view, std::unique_ptr<CBaseLogicView> logic);
    ~CLogicViewAdapter() override;
    CBaseLogicView* Logic() const { return m_logic.get(); }

    void OnDraw(CDC* dc) override;
    void OnInitialUpdate(int frameKind) override;
    void OnDestroy() override;
    bool CanClose() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnRButtonDown(UINT flags, int x, int y) override;
    void OnRButtonUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;

private:
    CWnd* m_pView;
    std::unique_ptr<CBaseLogicView> m_logic;
};

class CRegionHostView : public CBaseView {
public:
    explicit CRegionHostView(CLogicChildWindow* window);
    ~CRegionHostView() override;

protected:
    void OnTimer(UINT_PTR id) override;

private:
    std::unique_ptr<CLogicViewAdapter> m_adapter;
};
