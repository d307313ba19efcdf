#pragma once
// The securities pool region (kind 34): the design area and the diagram the
// user draws on it. A creation command chooses the kind the next press
// makes: candidate boxes, conditions, states and the bin by a click (a new
// condition opens its dialog at once), shapes, texts, lines and flow arrows
// by a drag from press to release, kept inside the region. A click selects
// the object under it; the hover shows its tip; a double click opens its
// properties; the right button opens the pool menu. The selection marks and
// the outline of a drag are drawn over the kept picture.
//
// The diagram lives as long as the region: the system keeps no pool files
// and runs no pool, so the file, run and arrangement commands are greyed.

#include "chartcore/BaseChartRegion.h"
#include "screening/SecuPoolGroup.h"

#include <cstdint>
#include <functional>
#include <string>

class CCmdUI;
class CSecuPoolLogicView;

class CSecuPoolRegion : public CBaseChartRegion, public ISecuPoolOwner {
    QV_DECLARE_DYNCREATE(CSecuPoolRegion)
public:
    static constexpr uint16_t kKind = 34;
    static constexpr UINT kMenuId = 395;
    enum : int { kMenuDesign = 0, kMenuRun = 1, kMenuObject = 2 };

    CSecuPoolRegion();
    ~CSecuPoolRegion() override;

    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    void Draw(CDC* dc) override;
    bool DrawsWholeRect() const override { return true; }
    void DrawOverlay(CDC* dc) override;
    void Refresh() override { Invalidate(); }

    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnRButtonUp(UINT flags, int x, int y) override;

    // The pool commands; false for ids the region does not know.
    bool OnPoolCommand(UINT id);
    // Greys what the system does not provide and checks "实心"; false for other ids.
    bool UpdatePoolCommand(CCmdUI* cmdUI);

    // ---- ISecuPoolOwner
    bool EditPoolObject(CSecuPoolObj& object) override;
    void InvalidatePoolObject(const CSecuPoolObj& object) override;
    void SetPoolCursor(uint16_t cursor) override;
    void ShowPoolTip(int x, int y, const std::string& title, const std::string& text) override;

    void SetLogicView(CSecuPoolLogicView* logic) { m_pLogicView = logic; }
    CSecuPoolLogicView* GetLogicView() const { return LiveLogicView(); }
    CSecuPoolGroup& Diagram() { return m_group; }
    CSecuPoolObj* SelectedObject() const { return m_pSelected; }
    uint16_t KindToCreate() const { return m_wCreateKind; }
    bool IsDragging() const { return m_bDragging; }
    const SPoolRect& DesignArea() const { return m_rcDesign; }
    // The last tip asked for (title, text) and the pop-up last shown.
    const std::string& LastTipTitle() const { return m_strTipTitle; }
    const std::string& LastTipText() const { return m_strTipText; }
    int LastMenuShown() const { return m_nLastMenu; }

    // How an object's properties are edited (the pool's dialogs by default);
    // true when something changed.
    using PropertyEditor = std::function<bool(CSecuPoolObj& object, CWnd* parent)>;
    static PropertyEditor& Editor();

private:
    // The selection without its marks (it stays the commands' target).
    void Unmark();
    void Mark(CSecuPoolObj* object);
    void CreateByClick(int x, int y);
    void CreateByDrag(int x, int y);
    SPoolPoint ClampToRegion(int x, int y) const;
    SPoolRect DragRect() const;
    CRect ObjectArea(const CSecuPoolObj& object) const;
    CWnd* ViewWnd() const;
    CSecuPoolLogicView* LiveLogicView() const;

    SPoolRect m_rcDesign{100, 100, 200, 500};
    CSecuPoolLogicView* m_pLogicView = nullptr;
    uint16_t m_wCreateKind = POOL_NONE;
    bool m_bDragging = false;
    bool m_bCreatedOnPress = false;
    CSecuPoolObj* m_pSelected = nullptr;
    CSecuPoolGroup m_group;
    SPoolPoint m_ptDragStart, m_ptDragNow;
    uint32_t m_bRunning = 0;
    std::string m_strTipTitle, m_strTipText;
    int m_nLastMenu = -1;
};
