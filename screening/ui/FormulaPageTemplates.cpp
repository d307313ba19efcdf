/*
 * Registers dialog templates 110 and 103 from one shared control list; each gets its own copy, so
 * the additions to one never reach the other.
 */
#include "screening/ui/FormulaPageTemplates.h"

#include "formulatools/ui/FormulaTreeCtrl.h"
#include "platform/gui/DialogTemplate.h"

namespace {

std::vector<DialogControl> SharedControls()
{
    return {{DlgCtl::Custom, IDC_FORMULA_TREE, ""},
            {DlgCtl::Static, 1248, ""},
            {DlgCtl::Static, 1231, "分析周期"},
            {DlgCtl::DropList, 1132, ""},
            {DlgCtl::Static, 1112, "指标线"},
            {DlgCtl::DropList, 1133, ""},
            {DlgCtl::Static, 1142, "满足下面条件"},
            {DlgCtl::DropList, 1134, ""},
            {DlgCtl::Combo, 1135, "100"},
            {DlgCtl::Static, 1174, ""},
            {DlgCtl::Combo, 1136, "1000"}};
}

} // namespace

void RegisterFormulaPageTemplates()
{
    // The initializer of a function-local static runs once, so repeated calls register nothing
    // again.
    static const bool done = [] {
        std::vector<DialogControl> page = SharedControls();
        // The hint label goes in front of the shared controls; the button below goes behind them,
        // and the picker gets no hint at all.
        page.insert(page.begin(), {DlgCtl::Static, 1143, ""});
        page.push_back({DlgCtl::Button, 1246, "参数指引"});
        RegisterDialogTemplate({110, "", 300, 200, page});
        std::vector<DialogControl> picker = SharedControls();
        picker.push_back({DlgCtl::DefButton, 1258, "确定"});
        picker.push_back({DlgCtl::Button, 1259, "取消"});
        RegisterDialogTemplate({103, "选择指标", 330, 230, picker});
        return true;
    }();
    (void)done;
}
