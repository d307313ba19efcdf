#pragma once
// The base of every chart-style view (charts, quote lists, custom views, star
// field, securities pool, block analysis). The view draws and handles nothing
// itself: it hands its size, mouse, key, cursor and paint messages to its
// logic view, which passes them to the region under the point. The derived
// view makes its logic view and deletes it; the base never touches it beyond
// forwarding. While its window exists the view is attached to the shared
// document's notifier.

#include "platform/core/RuntimeClass.h"
#include "platform/gui/Wnd.h"
#include "shell/document/DocumentView.h"
#include "shell/document/ViewNotifier.h"
#include "shell/ui/ViewLogic.h"

class CMoraineDoc;

// Sent or posted to a view to have it refresh; wParam and lParam are not read.
constexpr UINT WM_VIEW_REFRESH = WM_USER + 128;
// The commands the base answers.
constexpr UINT ID_SELECT_INDICATOR = 32849; // "选择分析指标"
constexpr UINT ID_SHOW_INTRADAY = 23281;    // "实时图"
constexpr UINT ID_SHOW_DAY = 23282;         // "日线图"

class CBaseView : public CWnd, public CObject, public IDocumentView {
    QV_DECLARE_DYNAMIC(CBaseView)
public:
    CBaseView() = default;
    ~CBaseView() override;

    IViewLogic* GetLogicView() const { return m_pLogicView; }
    // The document this view attaches to while its window exists (the
    // program's one document unless a test gives another).
    void SetDocument(CMoraineDoc* doc) { m_pDocument = doc; }
    // Once the frame and the document are bound: the logic view learns the frame kind.
    virtual void OnInitialUpdate();

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The menu resource whose drop-downs the frame's menu bar shows while
    // this view is in front (0: the frame's own menu alone).
    virtual UINT GetFrameMenuId() const { return 0; }

    // IDocumentView
    void OnDocumentRefresh() override { Refresh(); }
    bool CanCloseView() override { return !m_pLogicView || m_pLogicView->CanClose(); }

protected:
    // The refresh: the logic re-reads its settings, lays out again, and the
    // view paints once at once.
    void Refresh();
    // The chart that commands 32849, 23281 and 23282 act on: the view's own
    // logic when it is the chart logic, else the first market's index shown
    // through the main frame; null when there is none.
    IChartCycle* FindChartForCommand();

    int OnCreate() override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    IViewLogic* m_pLogicView = nullptr; // made and deleted by the derived view

private:
    // Mouse messages go to the logic view with the point's coordinates.
    void ForwardMouse(void (IViewLogic::*handler)(UINT, int, int), UINT flags, CPoint point);

    CMoraineDoc* m_pDocument = nullptr;
    CViewRegistration m_registration;
};
