/*
 * Builds the tab menu as a plain list from the given facts, top to bottom in display order. The
 * setting picks one of two branches, and the delete item closes both.
 */
#include "chartwindows/ChartTemplateMenu.h"

#include "platform/text/Format.h"
#include "resources/StringTable.h"

namespace {

constexpr unsigned kIdsBindSecurity = 63350; // %s个股绑定到"%s"模板
constexpr unsigned kIdsBindKind = 63351;     // %s类型绑定到"%s"模板
constexpr unsigned kIdsUnbind = 63352;       // 取消%s绑定到"%s"模板

std::string Named(unsigned textId, const std::string& first, const std::string& second)
{
    // The arguments fill the text's %s marks in order: the security or kind first, the template
    // second.
    return Format(LoadResString(textId).c_str(), first.c_str(), second.c_str());
}

} // namespace

std::vector<STemplateMenuItem> TemplateTabMenu(const STemplateMenuFacts& facts)
{
    std::vector<STemplateMenuItem> items;
    if (facts.bindingAllowed) {
        items.push_back({kCmdAllowTemplateBinding, "允许证券绑定模板", true});
        items.push_back({kCmdBindSecurityTemplate, Named(kIdsBindSecurity, facts.securityName, facts.templateName)});
        items.push_back({kCmdBindKindTemplate, Named(kIdsBindKind, facts.kindName, facts.templateName)});
        // A default item has id 0, which makes it the separator.
        items.push_back({});
        if (facts.bound)
            items.push_back({kCmdUnbindTemplate, Named(kIdsUnbind, facts.boundName, facts.boundTemplateName)});
    } else {
        // This branch does not look at bound and names no binding.
        items.push_back({kCmdUnbindTemplate, "取消模板绑定"});
    }
    items.push_back({kCmdDeleteTemplate, "删除模板"});
    return items;
}
