#pragma once
// The web region (kind 37, "网页浏览"; the class keeps the name it has
// always had in layouts and the region factory): the tree's common links as
// tabs in the caption row with the buttons "外" (open in the system's
// browser), "设" (edit the shown link) and "删" (delete it), and under them
// the page of the shown link for the region's security. The page is not
// loaded inside the program: the region shows its address, and a click on
// it (or the "外" mode) hands it to the desktop's browser.

#include "panels/ui/SheetRegionBaseWnd.h"

#include <string>
#include <vector>

class CWebUrlTree;

class CWebBroseRegion : public CSheetRegionBaseWnd {
public:
    static constexpr uint16_t kKind = 37;

    explicit CWebBroseRegion(CSheetRegionContainer* container = nullptr);

    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    void Refresh() override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    BOOL OnMouseWheel(UINT flags, short delta, int x, int y) override { return -1; }

    // Shows common link index (-1 or out of range: the blank page).
    void ShowCommonLink(int index);
    int CurrentIndex() const { return m_nCurrent; }
    const std::string& Template() const { return m_strTemplate; }
    // The page address for the region's security ("about:blank" for none).
    const std::string& Address() const { return m_strAddress; }
    bool OpensOutside() const { return m_bExternal; }

    const CRect& DeleteButton() const { return m_rcDelete; }
    const CRect& SetButton() const { return m_rcSet; }
    const CRect& OutsideButton() const { return m_rcOutside; }
    const CRect& TabArea() const { return m_rcTabs; }
    // The tab of common link i in the tab area.
    CRect TabRect(int i) const;

private:
    int TabWidth() const;
    void EditCurrent();
    void DeleteCurrent();
    void ToggleOutside();
    void Repaint();

    CWebUrlTree* m_pTree;
    std::string m_strTemplate = "about:blank";
    std::string m_strAddress = "about:blank";
    int m_nCurrent = -1;
    bool m_bExternal = false;
    CRect m_rcDelete, m_rcSet, m_rcOutside, m_rcTabs;
};
