/*
 * Chooses the layout page and remembers what was built. FindInitialPage sets the scheme that
 * FindSchemePage then searches; ShouldBuild is asked before a build and PageBuilt records the
 * result, on which the market checks rely. The pages and schemes are not owned here.
 */
#include "chartwindows/ChartPageSelector.h"

#include "chartwindows/ChartCycles.h"
#include "resources/StringTable.h"
#include "shell/layout/LayoutTree.h"

CChartPageSelector::CChartPageSelector()
    : schemeName(LoadResString(CLayoutTree::IDS_DEFAULT_SCHEME)), pageName(TechnicalPageName())
{
}

CLayoutItemGroup* CChartPageSelector::FindInitialPage(const std::string& marketCode)
{
    // Replaces the current scheme even when the search fails, so FindSchemePage then finds
    // nothing.
    scheme = m_pTree ? m_pTree->FindMarketScheme(schemeName, marketCode) : nullptr;
    if (!scheme)
        return nullptr;
    if (CLayoutItemGroup* page = scheme->FindIndexedLayout(pageName))
        return page;
    return scheme->Index().empty() ? nullptr : scheme->Index().front();
}

CLayoutItemGroup* CChartPageSelector::FindSchemePage(const std::string& name) const
{
    return scheme ? scheme->FindIndexedLayout(name) : nullptr;
}

bool CChartPageSelector::ShouldBuild(const CLayoutItemGroup* page) const
{
    if (!page || page->GetCount() == 0)
        return false;
    const bool sameShown = currentPage && currentPage->m_strName == page->m_strName &&
                           currentPage->m_strSchemeName == page->m_strSchemeName;
    return !(sameShown && !revertGuard && page->m_bPublic);
}

void CChartPageSelector::PageBuilt(CLayoutItemGroup* page, const std::string& marketCode)
{
    currentPage = page;
    pageName = page->m_strName;
    schemeName = page->m_strSchemeName;
    // Needs the schemeName just taken from the page; page itself must not be null.
    scheme = m_pTree ? m_pTree->FindMarketScheme(schemeName, marketCode) : nullptr;
}

bool CChartPageSelector::IsMarketBound() const
{
    // Without a page this is true, so a market change asks for a reload.
    return !currentPage || !currentPage->m_bPublic;
}

bool CChartPageSelector::NeedsReload(const std::string& oldMarket, const std::string& newMarket) const
{
    return oldMarket.empty() || (IsMarketBound() && oldMarket != newMarket);
}
