#pragma once
// The objects of a securities pool diagram: plain shapes, texts and lines,
// boxes of candidate securities, transfer conditions, pool states, the bin
// and flow arrows. The diagram is drawn and edited in the pool window; the
// objects hold their own fields, archives, handles and tip texts here, while
// their pictures and property dialogs belong to the window (the owner).
//
// A candidate box keeps its items by name (a block's name, a security's full
// code), not by pointer: a block may be deleted while the diagram lives, and
// the box then simply stops resolving it.

#include "foundation/objmodel/QVObject.h"
#include "platform/core/GdiTypes.h"
#include "screening/ComposeCondition.h"
#include "screening/Condition.h"
#include "screening/SecurityVectors.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFormulaObject;
class CFormulaTree;
class CSecBlock;
class CSecBlockManager;
class CSecuritiesList;
class CSecuPoolObj;

enum SecuPoolKind : uint16_t {
    POOL_NONE = 0,
    POOL_RECT = 1,
    POOL_TRIANGLE = 2,
    POOL_ELLIPSE = 3,
    POOL_ROUNDRECT = 4,
    POOL_TEXT = 5,
    POOL_LINE = 6,
    POOL_RANGE = 7,
    POOL_COND = 8,
    POOL_FLOW = 9,
    POOL_STATE = 10,
    POOL_GARBAGE = 11,
};
inline constexpr uint16_t kPoolKindCount = 11;
// The creation command of a kind is this plus the kind.
inline constexpr unsigned kPoolCreateCommandBase = 23114;

// Kinds 7, 8, 10 and 11 are made by one click; the others by a drag.
inline bool IsPoolClickKind(uint16_t kind)
{
    return kind == POOL_RANGE || kind == POOL_COND || kind == POOL_STATE || kind == POOL_GARBAGE;
}

struct SPoolPoint {
    int32_t x = 0, y = 0;
    bool operator==(const SPoolPoint&) const = default;
};

struct SPoolRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    // Edges included; a line's or an arrow's rectangle runs from its start
    // to its end, so it is taken in either direction.
    bool Holds(int x, int y) const
    {
        return x >= std::min(left, right) && x <= std::max(left, right) && y >= std::min(top, bottom) &&
               y <= std::max(top, bottom);
    }
    bool operator==(const SPoolRect&) const = default;
};

// The colours new objects take, process-wide.
struct SPoolObjectColours {
    COLORREF fill = RGB(0, 128, 192);
    COLORREF line = RGB(192, 192, 192);
    COLORREF gradient = RGB(255, 255, 255);
    COLORREF bin = RGB(160, 160, 160);
};
SPoolObjectColours& PoolObjectColours();

// Where the objects find what they name.
struct SPoolLookup {
    const CSecBlockManager* blocks = nullptr;
    const CSecuritiesList* securities = nullptr;
    const CFormulaTree* formulas = nullptr; // the program's when null
};

// The window that holds a diagram: the objects ask it for their dialogs,
// their repainting, the cursor and the tip window.
class ISecuPoolOwner {
public:
    virtual ~ISecuPoolOwner() = default;
    // Opens the object's property dialog; false when none could open (no view).
    virtual bool EditPoolObject(CSecuPoolObj& object) = 0;
    virtual void InvalidatePoolObject(const CSecuPoolObj& object) = 0;
    virtual void SetPoolCursor(uint16_t cursor) = 0;
    virtual void ShowPoolTip(int x, int y, const std::string& title, const std::string& text) = 0;
    // The program's lists by default.
    virtual SPoolLookup PoolLookup() const;
};

// Cursor numbers of the chart framework.
enum PoolCursor : uint16_t {
    POOL_CURSOR_ARROW = 15,
    POOL_CURSOR_NONE = 16,
    POOL_CURSOR_NWSE = 17,
    POOL_CURSOR_NS = 18,
    POOL_CURSOR_WE = 19,
    POOL_CURSOR_NESW = 20,
};

class CSecuPoolObj : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CSecuPoolObj)
public:
    static constexpr int kMaxHandles = 8;
    static constexpr int kHandleReach = 3; // a handle's square is its point +- 3 pixels

    CSecuPoolObj();
    ~CSecuPoolObj() override;

    // The archive base's version words only.
    void Serialize(CArchive& ar) override;
    // Replaces the font (nothing for null).
    virtual void SetFont(const LOGFONT* font);
    // The handle points from the rectangle.
    virtual void LayoutHandles();
    // The owner's property dialog for the kind; whether anything changed.
    // Nothing opens without an owner.
    virtual bool EditProperties();
    // Fills the tip title and text; false for an object without a tip.
    virtual bool UpdateTipText();

    // Index of the first handle whose square holds the point; -1 when none.
    int HitTestHandle(int x, int y) const;
    // The cursor for the point; stores the handle under it as the current one.
    uint16_t GetHandleCursor(int x, int y);
    // The owner's cursor by handle and, when the object has a tip, its tip at the point.
    void OnHover(int x, int y);
    int HandleCount() const { return m_nHandleCount; }
    const SPoolPoint& HandleAt(int index) const { return m_ptHandles[index]; }
    // Sets the kind with its half sizes and handle count.
    void SetKind(uint16_t kind);
    // The default size of a kind (w x h): 20 x 20 for plain kinds.
    static SPoolPoint DefaultSize(uint16_t kind);

    uint16_t m_wKind = POOL_NONE;
    uint16_t m_wTextAlign = 1;
    COLORREF m_crColor = 0;
    uint32_t m_bHollow = 0;
    std::string m_strText;
    LOGFONT m_font;
    bool m_bHasFont = false;
    SPoolRect m_rect;
    SPoolPoint m_ptHandles[kMaxHandles];
    SPoolPoint m_ptHit;
    int32_t m_nCurHandle = -1;
    std::string m_strTipTitle, m_strTipText;
    int32_t m_nHalfHeight = 10, m_nHalfWidth = 10;
    int32_t m_nHandleCount = 8;
    uint32_t m_bVisible = 1;
    uint32_t m_bSelected = 0;
    SPoolPoint m_szText; // the size of "图" in the object's font, measured when painted
    uint32_t m_nPenStyle = 0, m_nPenWidth = 1;
    COLORREF m_crLine = 0;
    COLORREF m_crCondition = 0;
    ISecuPoolOwner* m_pOwner = nullptr;
};

// One chosen item of a candidate box: a block by its name or a security by
// its full code. A market's own kind block ("上海A股" under its market in the
// market tree) also names its market's code: the block manager may hold a
// block of the same name with other members.
struct SPoolRangeItem {
    std::string key;
    uint32_t isBlock = 0;
    std::string market;
    bool operator==(const SPoolRangeItem&) const = default;
};

class CSecuPoolRangeObj : public CSecuPoolObj {
    QV_DECLARE_DYNCREATE(CSecuPoolRangeObj)
public:
    static constexpr int kTipItems = 5;

    CSecuPoolRangeObj();
    // u32 reload mode, u32 n, n x {u32 is-block, the name or full code};
    // items that no longer resolve are skipped on loading, then resolved.
    void Serialize(CArchive& ar) override;
    bool UpdateTipText() override;
    // The range dialog; on OK the candidates are resolved again.
    bool EditProperties() override;

    // The securities from the items in item order, each once.
    void ResolveSecurities();
    // The block or security the item names; null when it is gone.
    CSecBlock* FindBlock(const SPoolRangeItem& item) const;
    CSecurities* FindSecurity(const SPoolRangeItem& item) const;
    // The item for a block: the manager's block by its name, a market's kind
    // block with its market.
    SPoolRangeItem ItemOfBlock(const CSecBlock* block) const;
    // The item's name as the user sees it.
    std::string ItemName(const SPoolRangeItem& item) const;
    SPoolLookup Lookup() const;

    uint32_t m_nReloadMode = 0;
    std::vector<SPoolRangeItem> m_items;
    SecurityVector m_securities;
};

class CSecuPoolCondObj : public CSecuPoolObj {
    QV_DECLARE_DYNCREATE(CSecuPoolCondObj)
public:
    CSecuPoolCondObj();
    ~CSecuPoolCondObj() override;
    void Serialize(CArchive& ar) override;
    bool UpdateTipText() override;
    bool EditProperties() override;

    uint16_t m_wSource = 0; // 0 the own formula, 1 a composite condition
    uint16_t m_wPeriod = 8;
    uint32_t m_bKeepInSource = 0;
    uint32_t m_bClearDestination = 0;
    uint32_t m_bOutputConstituents = 0;
    uint32_t m_bConfigured = 0;
    uint32_t m_nTransferMode = 0; // 0 the securities that satisfy it, 1 the first or last N of a sort
    uint32_t m_nSortEnd = 0;      // 0 "前", 1 "后"
    uint32_t m_nCount = 10;
    CCondition m_condition;
    CComposeCondition m_compose;
    std::unique_ptr<CFormulaObject> m_pFormula; // a screening formula of the pool's own
};

class CSecuPoolStateObj : public CSecuPoolObj {
    QV_DECLARE_DYNCREATE(CSecuPoolStateObj)
public:
    static const std::vector<uint32_t>& DefaultColumns();

    CSecuPoolStateObj();
    void Serialize(CArchive& ar) override;
    bool UpdateTipText() override;

    uint32_t m_bHighlightNew = 0;
    uint32_t m_bRecordTrack = 0;
    uint32_t m_bShowOverview = 0;
    uint32_t m_bPlaySound = 0;
    uint32_t m_bPopupAlert = 0;
    uint32_t m_bScrollBar = 0;
    uint32_t m_bPrevStateYield = 0;
    uint32_t m_bYieldAnalysis = 0;
    std::string m_strName, m_strDescription, m_strSoundFile;
    uint32_t m_nYieldLimit = 4000;
    uint32_t m_nKeepTime = 55;
    int32_t m_nKeepUnit = 0; // 0 天, 1 小时, 2 分钟, 3 秒; negative: no keep time
    SecurityVector m_securities;
    std::vector<uint32_t> m_columns;
};

class CSecuPoolGarbageObj : public CSecuPoolObj {
    QV_DECLARE_DYNCREATE(CSecuPoolGarbageObj)
public:
    CSecuPoolGarbageObj();
    bool EditProperties() override { return true; }
};

class CSecuPoolFlowObj : public CSecuPoolObj {
    QV_DECLARE_DYNCREATE(CSecuPoolFlowObj)
public:
    CSecuPoolFlowObj() = default;
    bool EditProperties() override { return true; }
};
