#pragma once
// The menu of a template tab of the main chart's tool strip (menu 406):
// which of its items show and what they read, from the binding setting and
// what the current security is bound to. The menu's commands are the chart
// window's (23209 allow binding, 23210 bind the security, 23211 bind its
// kind, 23323 remove the binding, 23212 delete the template).

#include <string>
#include <vector>

struct STemplateMenuFacts {
    bool bindingAllowed = true;    // setting 94
    std::string securityName;      // the current security's name
    std::string kindName;          // the name of its kind entry
    std::string templateName;      // the template of the tab
    bool bound = false;            // the security (or its kind) is bound to a template
    std::string boundName;         // the bound security's or kind's name
    std::string boundTemplateName; // the template it is bound to
};

struct STemplateMenuItem {
    unsigned id = 0; // 0: a separator
    std::string text;
    bool checked = false;
    bool operator==(const STemplateMenuItem&) const = default;
};

enum : unsigned {
    kCmdAllowTemplateBinding = 23209,
    kCmdBindSecurityTemplate = 23210,
    kCmdBindKindTemplate = 23211,
    kCmdUnbindTemplate = 23323,
    kCmdDeleteTemplate = 23212,
};

// Without setting 94 the three binding items go (and the separator that
// would then lead the menu); with it "允许证券绑定模板" is checked, the two
// binding items name the security or kind and the template, and
// "取消模板绑定" names the binding, or goes when there is none.
std::vector<STemplateMenuItem> TemplateTabMenu(const STemplateMenuFacts& facts);
