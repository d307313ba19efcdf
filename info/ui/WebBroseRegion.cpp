/*
 * Shows a web page for the current security inside a sheet region, with caption tabs for the
 * tree's common links and buttons for outside opening, editing and deleting. ShowCommonLink is the
 * centre: choosing, editing, deleting and toggling end in it, and it turns the link's template
 * into m_strAddress for the page or the outside browser. Refresh refills the same template when
 * the security changes. The page is a real child widget lying over the drawn view, so PlacePage
 * has to keep up with the view's paints; without a page, Draw writes the address and a click opens
 * it.
 */
#include "info/ui/WebBroseRegion.h"

#include "chartcore/RegionOwner.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/util/HitTest.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/ui/RectHit.h"
#include "info/UrlTemplate.h"
#include "info/WebUrl.h"
#include "info/ui/UrlSetDlg.h"
#include "info/ui/WebUrlPanel.h"
#include "panels/ui/SheetRegionContainer.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/WebPageView.h"
#include "platform/gui/WebProfile.h"
#include "platform/gui/WebUrlOpener.h"
#include "platform/gui/Wnd.h"
#include "platform/text/Format.h"

#include <QEvent>

#include <algorithm>
#include <functional>

namespace {

constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// The common link last chosen in any web region: new regions start with it.
int& LastCommonIndex()
{
    // Starts at the first link and lasts for the run; ShowCommonLink stores valid indexes only.
    static int index = 0;
    return index;
}

CSettingsManager* Settings()
{
    // Null while there is no user info manager; the outside choice is then neither read nor saved.
    return g_pUserInfoManager ? &g_pUserInfoManager->Settings() : nullptr;
}

// Calls back before every paint of the watched widget.
class CPaintWatch : public QObject {
public:
    explicit CPaintWatch(std::function<void()> before) : m_before(std::move(before)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_before();
        return false;
    }

private:
    std::function<void()> m_before;
};

} // namespace

CWebBroseRegion::CWebBroseRegion(CSheetRegionContainer* container)
    : CSheetRegionBaseWnd(container), m_pTree(CWebUrlTree::GetGlobal())
{
    m_wSheetKind = kKind;
    m_strTitle = "网页浏览";
    m_strShortTitle = "浏览";
    m_strIconLetter = "览";
    m_bListMode = false;
    if (CSettingsManager* settings = Settings())
        m_bExternal = settings->GetInt(SET_EXTERNAL_BROWSER) != 0;
}

CWebBroseRegion::~CWebBroseRegion()
{
    // The watch goes first, as its callback runs PlacePage on this region and m_pPage.
    m_pPaintWatch.reset();
    delete m_pPage.data();
}

int CWebBroseRegion::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    const int created = CSheetRegionBaseWnd::OnCreate(owner, mode);
    if (created != 0)
        return created;
    CWnd* view = owner ? owner->GetOwnerWnd() : nullptr;
    if (WebPagesShownInside() && view && view->GetWidget() && !m_pPage) {
        m_pPage = new CWebPageView(view->GetWidget());
        m_pPage->hide();
        m_pPage->SetPopupHandler([this](const std::string& address) { OpenPopup(address); });
        m_pPaintWatch = std::make_unique<CPaintWatch>([this] { PlacePage(); });
        // Watching the view's paints hides the page also when another region is shown and this
        // one's Draw is not called.
        view->GetWidget()->installEventFilter(m_pPaintWatch.get());
    }
    ShowCommonLink(LastCommonIndex());
    return created;
}

void CWebBroseRegion::Refresh()
{
    // Another security: the same link, filled in for it.
    const std::string address = WebPageAddress(m_strTemplate, GetSecurity());
    const bool changed = address != m_strAddress;
    m_strAddress = address;
    // In outside mode only the address is refilled: walking through securities does not open a
    // browser page for each.
    if (changed && !m_bExternal)
        ShowPage();
    Repaint();
}

void CWebBroseRegion::ShowPage()
{
    // Comparing with the page's own address avoids loading the same page again.
    if (m_pPage && m_pPage->Address() != m_strAddress)
        m_pPage->ShowAddress(m_strAddress);
}

// The page lies over the data area while the region is the one shown.
void CWebBroseRegion::PlacePage()
{
    if (!m_pPage)
        return;
    // The conditions must hold together: region and container visible, this region the one the
    // container shows, and a data area that is not empty. Otherwise the widget would cover
    // whatever is drawn there.
    const bool shown = m_bVisible && m_pContainer && m_pContainer->m_bVisible &&
                       m_pContainer->ShownRegion() == this && !m_rcData.IsRectEmpty();
    if (!shown) {
        m_pPage->hide();
        return;
    }
    m_pPage->setGeometry(m_rcData.left, m_rcData.top, m_rcData.Width(), m_rcData.Height());
    m_pPage->show();
    m_pPage->raise();
}

void CWebBroseRegion::OpenPopup(const std::string& address)
{
    if (m_bExternal) {
        OpenWebUrl(address);
        return;
    }
    if (CWebUrlPanel* pane = GetWebUrlPanel(true))
        pane->ShowPage(address);
}

void CWebBroseRegion::Repaint()
{
    if (IRegionOwner* owner = GetOwner())
        owner->InvalidateRegionRect(m_rcRegion);
}

// An index outside the list, such as -1 after the first link is deleted, shows the blank page with
// no tab marked. The index is passed by value, so callers may hand in m_nCurrent although it is
// reset here.
void CWebBroseRegion::ShowCommonLink(int index)
{
    m_strTemplate = kBlankPage;
    m_nCurrent = -1;
    const std::vector<CWebUrlItem*> common = m_pTree ? m_pTree->CommonLinks() : std::vector<CWebUrlItem*>();
    if (index >= 0 && index < static_cast<int>(common.size())) {
        m_nCurrent = index;
        LastCommonIndex() = index;
        if (!common[static_cast<size_t>(index)]->m_strUrl.empty())
            m_strTemplate = common[static_cast<size_t>(index)]->m_strUrl;
    }
    m_strAddress = WebPageAddress(m_strTemplate, GetSecurity());
    // Outside mode starts the browser right here, so creating the region or switching the mode on
    // with a link chosen opens its page at once.
    if (m_bExternal && m_strAddress != kBlankPage)
        OpenWebUrl(m_strAddress);
    else if (!m_bExternal)
        ShowPage();
    Repaint();
}

void CWebBroseRegion::RecalcLayout()
{
    CSheetRegionBaseWnd::RecalcLayout();
    const CRect& c = m_rcCaption;
    const int h = c.Height();
    // The buttons are squares of the caption's height, set from the right. A caption 400 wide and
    // 20 high gives delete 380-400, edit 360-380, outside 340-360 and tabs 0-340; the max keeps
    // the tab row from a negative width when the caption is narrower than three buttons.
    m_rcDelete = CRect(c.right - h, c.top, c.right, c.bottom);
    m_rcSet = CRect(c.right - 2 * h, c.top, c.right - h, c.bottom);
    m_rcOutside = CRect(c.right - 3 * h, c.top, c.right - 2 * h, c.bottom);
    m_rcTabs = CRect(c.left, c.top, std::max(c.left, c.right - 3 * h), c.bottom);
}

int CWebBroseRegion::TabWidth() const
{
    const size_t n = m_pTree ? m_pTree->CommonLinks().size() : 0;
    // Five links in 340 pixels get 68 each and two get 100, the upper limit. The result is 0
    // without links, so a caller must test it before dividing.
    return n == 0 ? 0 : std::min(100, m_rcTabs.Width() / static_cast<int>(n));
}

CRect CWebBroseRegion::TabRect(int i) const
{
    const int w = TabWidth();
    return CRect(m_rcTabs.left + i * w, m_rcTabs.top, m_rcTabs.left + (i + 1) * w, m_rcTabs.bottom);
}

void CWebBroseRegion::Draw(CDC* dc)
{
    CFont* oldFont = dc->SelectObject(ChartFont(2));
    const COLORREF oldText = dc->SetTextColor(ChartColor(CHART_CLR_TEXT));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CBrush frame(ChartColor(CHART_CLR_TEXT));
    dc->FillSolidRect(m_rcCaption, ChartColor(CHART_CLR_TAB_BACK));
    const struct {
        const CRect& rect;
        const char* letter;
        bool lit;
    } buttons[] = {{m_rcOutside, "外", m_bExternal}, {m_rcSet, "设", false}, {m_rcDelete, "删", false}};
    for (const auto& b : buttons) {
        dc->FrameRect(b.rect, &frame);
        dc->SetTextColor(ChartColor(b.lit ? CHART_CLR_LIST_RISE : CHART_CLR_TEXT));
        dc->DrawText(b.letter, b.rect, kCentred);
    }
    const std::vector<CWebUrlItem*> common = m_pTree ? m_pTree->CommonLinks() : std::vector<CWebUrlItem*>();
    for (size_t i = 0; i < common.size(); ++i) {
        const CRect tab = TabRect(static_cast<int>(i));
        dc->FrameRect(tab, &frame);
        dc->SetTextColor(ChartColor(static_cast<int>(i) == m_nCurrent ? CHART_CLR_LIST_RISE : CHART_CLR_TEXT));
        dc->DrawText(common[i]->m_strName, tab, kCentred | DT_END_ELLIPSIS);
    }
    PlacePage();
    // The page widget covers the data area, so only the caption is drawn; the DC state is restored
    // here as well as at the end.
    if (m_pPage) {
        dc->SetBkMode(oldMode);
        dc->SetTextColor(oldText);
        dc->SelectObject(oldFont);
        return;
    }
    // Without the web engine, the page's address, handed to the browser on a click.
    dc->SelectObject(ChartFont(3));
    dc->SetTextColor(ChartColor(CHART_CLR_TEXT));
    CRect page = m_rcData;
    page.DeflateRect(4, 4);
    const bool web = m_strAddress != kBlankPage;
    const std::string text = web ? m_strAddress + "\n点击在浏览器中打开" : std::string("about:blank");
    dc->DrawText(text, page, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
}

void CWebBroseRegion::EditCurrent()
{
    const std::vector<CWebUrlItem*> common = m_pTree ? m_pTree->CommonLinks() : std::vector<CWebUrlItem*>();
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(common.size()))
        return;
    CUrlSetDlg dlg(m_pTree, GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr);
    dlg.SetLink(common[static_cast<size_t>(m_nCurrent)], FALSE);
    if (dlg.DoModal() == IDOK) {
        // The dialog changed the item in place, so the tree has to be told; showing the link again
        // picks up a new template.
        m_pTree->SetModified();
        ShowCommonLink(m_nCurrent);
    }
}

void CWebBroseRegion::DeleteCurrent()
{
    const std::vector<CWebUrlItem*> common = m_pTree ? m_pTree->CommonLinks() : std::vector<CWebUrlItem*>();
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(common.size()))
        return;
    // Copied, so the name does not depend on the item while the tree removes it.
    const std::string name = common[static_cast<size_t>(m_nCurrent)]->m_strName;
    if (QVMessageBox(Format("确定删除'%s'吗", name.c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_pTree->RemoveLink(name);
    // The left neighbour is shown next: after index 2 index 1, after index 0 the blank page.
    ShowCommonLink(m_nCurrent - 1);
}

void CWebBroseRegion::ToggleOutside()
{
    m_bExternal = !m_bExternal;
    if (CSettingsManager* settings = Settings())
        settings->SetInt(SET_EXTERNAL_BROWSER, m_bExternal ? 1 : 0);
    ShowCommonLink(m_nCurrent);
}

void CWebBroseRegion::OnLButtonDown(UINT flags, int x, int y)
{
    if (InsideWithEdges(m_rcData, x, y)) {
        if (!m_pPage && m_strAddress != kBlankPage)
            OpenWebUrl(m_strAddress);
        return;
    }
    if (!IsInCaption(x, y))
        return;
    if (InsideWithEdges(m_rcSet, x, y)) {
        EditCurrent();
        return;
    }
    if (InsideWithEdges(m_rcDelete, x, y)) {
        DeleteCurrent();
        return;
    }
    if (InsideWithEdges(m_rcOutside, x, y)) {
        ToggleOutside();
        return;
    }
    const int w = TabWidth();
    const size_t n = m_pTree ? m_pTree->CommonLinks().size() : 0;
    if (w > 0 && InsideWithEdges(m_rcTabs, x, y)) {
        const int i = (x - m_rcTabs.left) / w;
        // A click right of the last tab is ignored: with three tabs of 100 in 340 pixels, an
        // offset of 330 gives i = 3. The current tab is ignored too, so in outside mode it does
        // not open again.
        if (i >= 0 && static_cast<size_t>(i) < n && i != m_nCurrent)
            ShowCommonLink(i);
    }
}

void CWebBroseRegion::OnMouseMove(UINT flags, int x, int y)
{
    if (InsideWithEdges(m_rcSet, x, y))
        ShowTip(x, y, "设置个股链接");
    else if (InsideWithEdges(m_rcDelete, x, y))
        ShowTip(x, y, "删除个股链接");
    else if (InsideWithEdges(m_rcOutside, x, y))
        ShowTip(x, y, "外部浏览器打开链接");
}
