#pragma once
// The ranking window ("综合排名", dialog 281): one program-wide tool window
// holding a comprehensive-ranking region in its 3 x 3 form. While it is
// shown and "动态刷新" is on it re-ranks after every batch of realtime
// quotes. The client area never gets smaller than 718 x 558.

#include "controls/dialogs/QVModelessDlg.h"
#include "panels/ui/OrderListChartRegion.h"
#include "platform/gui/Wnd.h"

#include <memory>

class CDriverDataDispatch;
class IToolWindow;
class COrderListDlg;

// The window the region draws into and whose mouse and keys it gets.
class COrderListPictureWnd : public CWnd {
public:
    explicit COrderListPictureWnd(COrderListDlg* dialog) : m_pDialog(dialog) {}

protected:
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
    void OnContextMenu(CWnd* wnd, CPoint screenPoint) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() override;

private:
    COrderListDlg* m_pDialog;
};

class COrderListDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 281;
    static constexpr UINT IDC_RANKING = 1240;
    static constexpr int kMinClientWidth = 718, kMinClientHeight = 558;

    explicit COrderListDlg(CWnd* parent = nullptr);
    ~COrderListDlg() override;

    BOOL OnInitDialog() override;
    // The block the window shows when its window is made next.
    void SetInitialBlock(CSecBlock* block);
    // Re-ranks the lists from the quotes as they stand.
    void RefreshRanking();
    // Makes the window when missing, restores and shows it.
    bool ShowRanking();

    COrderListChartRegion& Region() { return m_region; }
    COrderListPictureWnd& Picture() { return m_picture; }
    bool Shown() const { return m_bShown; }
    bool DynamicRefresh() const { return m_bDynamicRefresh; }
    void SetDynamicRefresh(bool on) { m_bDynamicRefresh = on; }
    void LayOutRegion();

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    void OnDestroy() override;

private:
    COrderListChartRegion m_region;
    COrderListPictureWnd m_picture;
    bool m_bShown = false;
    bool m_bDynamicRefresh = true;
    CSecBlock* m_pInitialBlock = nullptr; // borrowed
    bool m_bHasInitialBlock = false;
};

// The program's ranking window; null before it was first asked for.
COrderListDlg* FindOrderListDlg();
// The frame's tool window of kind OrderList.
std::unique_ptr<IToolWindow> MakeOrderListToolWindow();
// The window shown with the block (null: the document's current block).
bool ShowOrderListWithBlock(CSecBlock* block);
// The batches that refresh the window (the dispatch may be null).
void InstallOrderListDlg(CDriverDataDispatch* dispatch);
void RemoveOrderListDlg();
