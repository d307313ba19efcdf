// The menu of a template tab: setting 94 decides whether the binding items
// show, a binding whether "取消模板绑定" shows and what it names.

#include "chartwindows/ChartTemplateMenu.h"

#include <gtest/gtest.h>

namespace {

using Items = std::vector<STemplateMenuItem>;

STemplateMenuFacts Facts(bool allowed, bool bound)
{
    STemplateMenuFacts f;
    f.bindingAllowed = allowed;
    f.securityName = "浦发银行";
    f.kindName = "A股";
    f.templateName = "波段";
    f.bound = bound;
    f.boundName = "A股";
    f.boundTemplateName = "趋势";
    return f;
}

TEST(ChartTemplateMenu, TheBindingSettingAndTheSecuritysBindingChooseTheItems)
{
    const STemplateMenuItem allow{23209, "允许证券绑定模板", true};
    const STemplateMenuItem bindSecurity{23210, "浦发银行个股绑定到\"波段\"模板"};
    const STemplateMenuItem bindKind{23211, "A股类型绑定到\"波段\"模板"};
    const STemplateMenuItem separator{};
    const STemplateMenuItem unbindNamed{23323, "取消A股绑定到\"趋势\"模板"};
    const STemplateMenuItem unbind{23323, "取消模板绑定"};
    const STemplateMenuItem remove{23212, "删除模板"};
    const struct {
        bool allowed, bound;
        Items items;
    } cases[] = {
        {true, false, {allow, bindSecurity, bindKind, separator, remove}},
        {true, true, {allow, bindSecurity, bindKind, separator, unbindNamed, remove}},
        // Without the setting the binding items go, and the separator they ended.
        {false, false, {unbind, remove}},
        {false, true, {unbind, remove}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.allowed) + " " + std::to_string(c.bound));
        EXPECT_EQ(TemplateTabMenu(Facts(c.allowed, c.bound)), c.items);
    }
}

TEST(ChartTemplateMenu, NamesAreTakenAsTextNotAsFormats)
{
    STemplateMenuFacts f = Facts(true, true);
    f.securityName = "%s%n";
    f.templateName = "100%";
    const Items items = TemplateTabMenu(f);
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[1].text, "%s%n个股绑定到\"100%\"模板");
}

} // namespace
