/*
 * Finds the page to show after the current one by walking the scheme's page list for one market,
 * then wrapping to its front or going on to the following scheme. Nothing is remembered between
 * calls: the caller passes the page on display each time and gets names back in the step. The
 * pause between pages is worked out separately from a setting.
 */
#include "chartwindows/LayoutPlay.h"

#include "shell/layout/LayoutTree.h"

#include <algorithm>

namespace {

bool FirstPageOf(const CLayoutTree& tree, const CLayoutSchemeGroup& scheme, const std::string& marketCode,
                 SLayoutPlayStep* step)
{
    const CMarketLayoutScheme* pages = tree.FindMarketScheme(scheme.GetName(), marketCode);
    if (!pages || pages->Index().empty())
        return false;
    *step = {scheme.GetName(), pages->Index().front()->m_strName};
    return true;
}

} // namespace

bool NextLayoutPlayPage(const CLayoutTree& tree, const CLayoutItemGroup* current, const std::string& marketCode,
                        bool nextScheme, SLayoutPlayStep* step)
{
    const auto& schemes = tree.Schemes();
    if (schemes.empty() || !step)
        return false;
    if (!current)
        return FirstPageOf(tree, *schemes.front(), marketCode, step);
    const CMarketLayoutScheme* pages = tree.FindMarketScheme(current->m_strSchemeName, marketCode);
    if (!pages)
        return false;
    const std::vector<CLayoutItemGroup*>& index = pages->Index();
    // The search compares pointers, so current has to be the object the tree itself lists; a copy
    // with equal names ends in false.
    const auto at = std::find(index.begin(), index.end(), current);
    if (at == index.end())
        return false;
    if (at + 1 != index.end()) {
        *step = {current->m_strSchemeName, (*(at + 1))->m_strName};
        return true;
    }
    if (!nextScheme) {
        *step = {current->m_strSchemeName, index.front()->m_strName};
        return true;
    }
    const auto scheme = std::find_if(schemes.begin(), schemes.end(),
                                     [&](const auto& s) { return s->GetName() == current->m_strSchemeName; });
    if (scheme == schemes.end())
        return false;
    // With schemes A, B and C, the one after C is A. A next scheme without pages for this market
    // gives false rather than being skipped.
    const auto next = scheme + 1 == schemes.end() ? schemes.begin() : scheme + 1;
    return FirstPageOf(tree, **next, marketCode, step);
}

unsigned LayoutPlaySeconds(int setting)
{
    return static_cast<unsigned>(std::clamp(setting, 2, 10000));
}
