#pragma once
// Which layout page a chart window shows: pages are found by scheme name,
// the shown security's market and page name; a public page already shown is
// not rebuilt unless a revert asks for it, while a market page of the same
// name is; a market-bound page follows the security to its market's page of
// the same name.

#include <string>

class CLayoutItemGroup;
class CLayoutTree;
class CMarketLayoutScheme;

class CChartPageSelector {
public:
    CChartPageSelector(); // scheme "默认方案", page "技术分析"

    // The layout tree pages come from; null: no page is ever found.
    void SetTree(CLayoutTree* tree) { m_pTree = tree; }

    // The scheme's list for the market becomes the current scheme; the page
    // named pageName in it, else its first page; null without either.
    CLayoutItemGroup* FindInitialPage(const std::string& marketCode);
    // The page of that name in the current scheme; null when absent.
    CLayoutItemGroup* FindSchemePage(const std::string& name) const;

    // False when page is the public page already shown (same name and scheme)
    // and no revert is on, or when page is null or empty.
    bool ShouldBuild(const CLayoutItemGroup* page) const;
    // page was built for a security of the market.
    void PageBuilt(CLayoutItemGroup* page, const std::string& marketCode);

    // The shown page belongs to a market: there is none, or it is not public.
    bool IsMarketBound() const;
    // A security change from oldMarket ("" for none) to newMarket reloads the
    // page (the same name in the new market's list) when there was no market
    // before, or the page is market-bound and the market changed.
    bool NeedsReload(const std::string& oldMarket, const std::string& newMarket) const;

    std::string schemeName;
    std::string pageName;
    bool revertGuard = false;
    CMarketLayoutScheme* scheme = nullptr;
    CLayoutItemGroup* currentPage = nullptr;

private:
    CLayoutTree* m_pTree = nullptr;
};
