#pragma once
// The web region (kind 37, "网页浏览"; the class keeps the name it has
// always had in layouts and the region factory): the tree's common links as
// tabs in the caption row with the buttons "外" (open in the system's
// browser), "设" (edit the shown link) and "删" (delete it), and under them
// the page of the shown link for the region's security, in a web page area
// laid over the data area (platform/gui/WebPageView.h) while the region is
// the one its container shows. The "外" mode hands the page to the desktop's
// browser instead, and so do pop-ups of a page in that mode; other pop-ups
// open in the frame's web pane. In a build without the web engine the region
// shows the page's address, and a click on it hands it to the browser.

#include "panels/ui/SheetRegionBaseWnd.h"
#include "platform/gui/WebPageView.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class CWebUrlTree;
class QObject;

class CWebBroseRegion : public CSheetRegionBaseWnd {
public:
    static constexpr uint16_t kKind = 37;

    explicit CWebBroseRegion(CSheetRegionContainer* container = nullptr);
    ~CWebBroseRegion() override;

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
    // The page area over the data area (null without the web engine or a window).
    CWebPageView* Page() const { return m_pPage.data(); }

private:
    int TabWidth() const;
    void EditCurrent();
    void DeleteCurrent();
    void ToggleOutside();
    void Repaint();
    void ShowPage();
    void PlacePage();
    void OpenPopup(const std::string& address);

    CWebUrlTree* m_pTree;
    std::string m_strTemplate = "about:blank";
    std::string m_strAddress = "about:blank";
    int m_nCurrent = -1;
    bool m_bExternal = false;
    CRect m_rcDelete, m_rcSet, m_rcOutside, m_rcTabs;
    QPointer<CWebPageView> m_pPage;
    std::unique_ptr<QObject> m_pPaintWatch; // hides the page when the region is not shown
};
