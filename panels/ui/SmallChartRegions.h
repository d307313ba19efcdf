#pragma once
// The small-chart regions of a sheet container, each one chart cell of the
// multi-chart window beside or below the main chart:
//   kind 14 "指数副图": the intraday chart of the market index of the
//       window's security, titled with the index's name;
//   kind 15 "主图互换": the window's security in the other view (day bars
//       beside an intraday main chart, the intraday chart beside K-lines);
//   kind 35 "附加图形": a security and cycle of the user's choice, with the
//       caption buttons 主/分/日/周/券 and the link group ①-⑩, three
//       security modes, a cycle rule against the main chart and the
//       program-wide attached indicator.
// Each asks the data driver once per security and cycle for its cell's bars.

#include "panels/SmallChartRules.h"
#include "panels/ui/SheetRegionBaseWnd.h"

#include <memory>
#include <string>

class CFormulaObject;
class CMultiChartSingleWnd;

class CSingleMultiWnd : public CSheetRegionBaseWnd {
public:
    explicit CSingleMultiWnd(CSheetRegionContainer* container = nullptr);
    ~CSingleMultiWnd() override;

    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    void Refresh() override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    void OnMouseMove(UINT flags, int x, int y) override;

    // Gives the cell the security, or for the index chart its market's index.
    void SetCellSecurity(CSecurities* security);
    CMultiChartSingleWnd& Cell() const { return *m_cell; }
    uint16_t Cycle() const { return m_wCycle; }
    // Every small chart of the program loads and repaints again (the shared
    // indicator changed).
    static void RefreshAll();

protected:
    // Loads the cell for the cycle and asks for its data once per security and cycle.
    void LoadCell();
    void DrawCaptionTitle(CDC* dc, const std::string& title);

    enum : uint16_t { kFollowIndex = 0, kFollowSwapped = 1, kFollowAttached = 3 };
    uint16_t m_wFollowKind = kFollowIndex;
    uint16_t m_wCycle = 1;
    std::string m_strTip;
    std::unique_ptr<CMultiChartSingleWnd> m_cell;
    CSmallChartRequests m_requests;
    // Title height 2 (the cells draw no caption of their own), time axis,
    // value axis 47, inset.
    int m_metrics[4] = {2, 18, 47, 12};
};

class CSubIndexChartRegion : public CSingleMultiWnd {
public:
    static constexpr uint16_t kKind = 14;
    explicit CSubIndexChartRegion(CSheetRegionContainer* container = nullptr);
};

class CSubRealChartRegion : public CSingleMultiWnd {
public:
    static constexpr uint16_t kKind = 15;
    explicit CSubRealChartRegion(CSheetRegionContainer* container = nullptr);
    void Refresh() override;
};

class CSingleChartRegion : public CSingleMultiWnd {
public:
    static constexpr uint16_t kKind = 35;
    // The menu commands the region answers.
    enum : unsigned {
        kCmdSameCycle = 23187, kCmdOppositeCycle = 23188, kCmdAttachIndicator = 23190, kCmdIndicatorOnly = 23191,
        kCmdRemoveIndicator = 23192, kCmdSecurityOfMain = 23193, kCmdIndexOfMain = 23194, kCmdOtherSecurity = 23195,
        kCmdFirstGroup = 23197, kCmdLastGroup = 23206, kCmdLockSecurity = 23207,
    };
    explicit CSingleChartRegion(CSheetRegionContainer* container = nullptr);

    void Refresh() override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    BOOL OnCommand(UINT id) override;
    BOOL LoadProps(CSavePropObj* record) override;
    BOOL SaveProps(CSavePropObj* record) override;

    // Another window hands it a security (null: the one it has) in a cycle.
    void ShowSecurity(CSecurities* security, uint16_t cycle);
    void SetCycle(uint16_t cycle);

    const SSingleChartBoxes& Boxes() const { return m_boxes; }
    CSecurities* Security() const { return m_pSecurity; }
    int SecurityMode() const { return m_nSecurityMode; }
    int CycleRule() const { return m_nCycleRule; }
    int LinkGroup() const { return m_nSettingIndex; }
    bool FollowingGroup() const { return m_bFollowingGroup; }
    bool Locked() const { return m_bLocked; }
    bool IndicatorAttached() const { return m_bIndicatorAttached; }
    bool IndicatorOnly() const { return m_bIndicatorOnly; }

    // The menus of the caption's boxes, with their check marks (shown by a click).
    void BuildCycleMenu(class CMenu& menu) const;
    void BuildSecurityMenu(CMenu& menu) const;
    void BuildGroupMenu(CMenu& menu) const;

private:
    void RefreshAndNotify();
    // The window's page keeps the chart's settings at once.
    void SaveSettings();
    void ShowMenuAt(CMenu& menu, int x, int y);

    bool m_bLocked = true;
    bool m_bFollowingGroup = false;
    int m_nSecurityMode = kSecurityOfMain;
    CSecurities* m_pSecurity = nullptr;
    // The security chosen for mode 2 ("其它证券").
    CSecurities* m_pChosen = nullptr;
    // The window's security at the last refresh: an unlocked chosen security follows its change.
    CSecurities* m_pWindowSecurity = nullptr;
    SSingleChartBoxes m_boxes;
    int m_nCycleRule = kCycleRuleOwn;
    bool m_bIndicatorAttached = false;
    bool m_bIndicatorOnly = false;
    // The attached formula by name: a pointer could outlive a deleted formula.
    std::string m_strAttachedFormula;
};
