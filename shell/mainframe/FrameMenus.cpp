/*
 * Holds the frame's menus and tool bars as tables and hands them out. RegisterFrameMenus files the
 * menu tables under their ids and leaves alone an id that already loads. The tool bar tables are
 * built on first use and shared by reference from then on. The drawing groups feed both sides, a
 * group's button id being its menu id too. AddLanguageMenu finds its place by position, so it
 * depends on the order of the popups in the main menu.
 */
#include "shell/mainframe/FrameMenus.h"

#include "platform/gui/Menu.h"
#include "shell/ui/LanguageManger.h"

#include <map>

#include "platform/gui/Menu.h"
#include "shell/commands/DrawingToolGroups.h"

namespace {

// Tests by loading: the id counts as registered when a throwaway menu can be loaded from it.
bool IsRegistered(UINT id)
{
    CMenu probe;
    return probe.LoadMenu(id) != FALSE;
}

// "画线工具": the split buttons of the drawing groups and of the colour and
// the save buttons drop down the menus of their own ids.
SFrameToolBar DrawingToolBar()
{
    SFrameToolBar bar{"画线工具", 242, false, {{22831, "选择状态"}}};
    const std::vector<SDrawingToolGroup>& groups = DrawingToolGroups();
    // Reads the groups by index without a check, so the group table must hold at least
    // kDrawingKindGroupCount entries. The true marks a split button.
    for (int i = 0; i < kDrawingKindGroupCount; ++i)
        bar.buttons.push_back({groups[i].button, groups[i].title, true});
    bar.buttons.insert(bar.buttons.end(), {{22841, "画线复制"}, {22842, "删除画线"}, {22843, "锁定画线"}});
    // The remaining groups follow the copy, delete and lock buttons. With a count of 4 and six
    // groups, the bar would run: select, groups 0 to 3, the three fixed buttons, groups 4 and 5.
    for (size_t i = kDrawingKindGroupCount; i < groups.size(); ++i)
        bar.buttons.push_back({groups[i].button, groups[i].title, true});
    return bar;
}

void RegisterDrawingToolMenus()
{
    for (const SDrawingToolGroup& group : DrawingToolGroups()) {
        if (IsRegistered(group.button))
            continue;
        // A row holds depth, flags, id and text. The group's title becomes one popup at depth 0
        // and its items follow at depth 1.
        std::vector<MenuResourceRow> rows = {{0, MF_POPUP, 0, group.title}};
        // An item with id 0 becomes a separator. Items {5, "a"} and {0, ""} give the rows {1,
        // MF_STRING, 5, "a"} and {1, MF_SEPARATOR, 0, ""}.
        for (const SDrawingToolItem& item : group.items)
            rows.push_back({1, item.id ? UINT(MF_STRING) : UINT(MF_SEPARATOR), item.id, item.text});
        // Filed under the button's own id, which is how the split button finds the menu to drop
        // down.
        RegisterMenuResource(group.button, rows);
    }
}

} // namespace

// Each menu is checked on its own, so one that is already there does not keep the others from
// being registered.
void RegisterFrameMenus()
{
    RegisterDrawingToolMenus();
    // The rows at depth 1 belong to the last depth 0 row above them, so moving a row can move it
    // to another popup. Keep 查看 as the second popup: AddLanguageMenu looks for it at position 1.
    if (!IsRegistered(kMainMenuId))
        RegisterMenuResource(kMainMenuId, {
            {0, MF_POPUP, 0, "系统(&S)"},
            {1, MF_STRING, 23429, "新建窗口(&N)"},
            {1, MF_STRING, 32813, "选择证券(&S)"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, 23484, "锁定主窗口(&L)"},
            {1, MF_STRING, 23485, "设定启动密码(&P)"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, 57665, "退出(&X)"},
            {0, MF_POPUP, 0, "查看(&V)"},
            {1, MF_STRING, 23244, "工作区栏(&W)"},
            {1, MF_STRING, 23287, "标准工具栏(&T)"},
            {1, MF_STRING, 32795, "管理面板(&M)"},
            {1, MF_STRING, 23313, "框架标签(&F)"},
            {1, MF_STRING, 23324, "全屏显示(99)"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, 32854, "选项(&O)"},
            {0, MF_POPUP, 0, "分析(&A)"},
            {1, MF_STRING, 32830, "条件选股(&C)"},
            {1, MF_STRING, 32881, "预警系统(&Y)"},
            {1, MF_STRING, 23219, "远程预警(&A)"},
            {1, MF_STRING, 32896, "公式管理(&F)"},
            {1, MF_STRING, 32899, "系统测试平台(&O)"},
            {1, MF_STRING, 23063, "定位分析(&O)"},
            {1, MF_STRING, 23109, "相关性分析(&R)"},
            {1, MF_STRING, 23009, "相似度分析(&M)"},
            {1, MF_STRING, 23110, "相关表"},
            {1, MF_STRING, 23059, "预测分析设计(&C)"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, 23371, "新建星空图(&N)"},
            {1, MF_STRING, 23373, "打开星空图(&O)"},
            {1, MF_STRING, 23372, "删除星空图(&D)"},
            {0, MF_POPUP, 0, "工具(&T)"},
            {1, MF_STRING, 23053, "启动接收系统(&R)"},
            {1, MF_STRING, 23054, "关闭接收系统(&C)"},
            {1, MF_STRING, 23261, "板块管理(&B)"},
            {1, MF_STRING, 23262, "自选股管理(&U)"},
            {1, MF_STRING, 23010, "数据管理(&D)"},
            {1, MF_STRING, 23062, "市场管理(&M)"},
            {1, MF_STRING, 23458, "自选和委托导入(&T)"},
            {1, MF_STRING, 23468, "监视剪贴板(&G)"},
            {0, MF_POPUP, 0, "窗口(&W)"},
            {1, MF_STRING, 57650, "层叠窗口(&C)"},
            {1, MF_STRING, 23344, "水平平铺(&H)"},
            {1, MF_STRING, 23345, "垂直平铺(&V)"},
            {1, MF_STRING, 23357, "还原窗口(&R)"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, 32912, "浮动(&F)"},
            {1, MF_STRING, 32911, "停靠(&D)"},
            {1, MF_STRING, 32913, "隐藏(&H)"},
            {1, MF_STRING, 32914, "关闭(&C)"},
            {1, MF_STRING, 23106, "全部浮动(&A)"},
            {0, MF_POPUP, 0, "交易(&J)"},
            {1, MF_STRING, 23469, "登录交易平台(&L)"},
            {1, MF_STRING, 23471, "交易平台设置(&T)"},
            {1, MF_STRING, 23232, "交易委托设置(&S)"},
            {0, MF_POPUP, 0, "帮助(&H)"},
            {1, MF_STRING, 23264, "帮助主题(&H)"},
            {1, MF_STRING, 23263, "自动升级(&U)"},
            {1, MF_STRING, 57664, "关于(&A)"},
        });
    // The popups' titles are their positions, 0 to 3. A popup put in between would shift the later
    // ones and leave their titles wrong.
    if (!IsRegistered(kFrameContextMenuId))
        RegisterMenuResource(kFrameContextMenuId, {
            {0, MF_POPUP, 0, "0"},
            {1, MF_STRING, 32912, "浮动(&F)"},
            {0, MF_POPUP, 0, "1"},
            {1, MF_STRING, 23356, "全屏"},
            {1, MF_STRING, 23352, "二分之一"},
            {1, MF_STRING, 23353, "三分之一"},
            {1, MF_STRING, 23354, "四分之一"},
            {1, MF_STRING, 23355, "自定义尺寸"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, 23350, "取消浮动(&C)"},
            {1, MF_STRING, 32914, "关闭(&C)"},
            {0, MF_POPUP, 0, "2"},
            {1, MF_STRING, 32911, "停靠(&D)"},
            {1, MF_STRING, 32912, "浮动(&F)"},
            {1, MF_STRING, 32913, "隐藏(&H)"},
            {1, MF_STRING, 32914, "关闭(&C)"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, 9157, "新建水平标签组(&Z)"},
            {1, MF_STRING, 9158, "新建垂直标签组(&V)"},
            {1, MF_STRING, 9155, "移至前一个标签组(&P)"},
            {1, MF_STRING, 9156, "移至下一个标签组(&N)"},
            {0, MF_POPUP, 0, "3"},
            {1, MF_STRING, 23309, "停靠顶部(&T)"},
            {1, MF_STRING, 23311, "停靠底部(&B)"},
            {1, MF_STRING, 23310, "停靠左侧(&L)"},
            {1, MF_STRING, 23312, "停靠右侧(&R)"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, 23315, "隐藏(&H)"},
        });
}

const std::vector<SFrameToolBar>& FrameToolBars()
{
    // Built once, at the first call, which is also when DrawingToolBar reads the drawing groups;
    // later changes to those groups would not show here. Entries with id 0 and no text separate
    // runs of buttons.
    static const std::vector<SFrameToolBar> bars = {
        {"标准工具条", 446, true,
         {{32813, "选择证券"}, {23032, "选择板块"}, {23362, "动态显示牌"}, {0, ""}, {23281, "实时图"},
          {23282, "日线图"}, {32849, "选择指标"}, {0, ""}, {32830, "条件选股"}, {32881, "预警系统"},
          {23021, "综合排行榜"}, {32896, "公式管理"}, {23231, "F10基本资料"}, {23264, "帮助"}}},
        {"周期工具条", 501, false,
         {{32860, "一分钟"}, {32861, "五分钟"}, {32862, "十五分钟"}, {32863, "三十分钟"}, {32864, "六十分钟"},
          {0, ""}, {32865, "日线"}, {32866, "周线"}, {32867, "月线"}, {32871, "多日"}, {32868, "季线"},
          {32870, "年线"}}},
        DrawingToolBar(),
    };
    return bars;
}

const std::vector<SToolButton>& CaptionCommands()
{
    static const std::vector<SToolButton> commands = {{23317, "进入论坛"}, {23343, "资讯中心"}, {23482, "意见反馈"}};
    return commands;
}

std::string ToolButtonText(UINT id)
{
    // The bars are searched in order and the first match wins: 32881 gives "预警系统" from the
    // standard bar. Id 0 is refused, since it would match the separating entries and is no
    // command.
    for (const SFrameToolBar& bar : FrameToolBars())
        for (const SToolButton& button : bar.buttons)
            if (button.id == id && id != 0)
                return button.text;
    return {};
}

bool AddLanguageMenu(CMenu& menuBar, const CLanguageManger& languages)
{
    // Position 1 is 查看, after 系统 at 0. Without a popup there the function returns false and the
    // menu bar is unchanged.
    CMenu* view = menuBar.GetSubMenu(1);
    if (!view)
        return false;
    CMenu popup;
    popup.CreatePopupMenu();
    // Keyed by command, so the items come out in ascending command order whatever the order of the
    // languages. If two languages share a command, the one met last keeps it. A language whose
    // command is 0 gets no item.
    std::map<UINT, LANGID> byCommand;
    for (const auto& [language, record] : languages.Languages())
        if (record.command)
            byCommand[record.command] = language;
    for (const auto& [command, language] : byCommand)
        popup.AppendMenu(MF_STRING, command, CLanguageManger::LanguageName(language));
    // With no language to offer, one greyed line says so and the popup is not left empty. It
    // borrows the first language command as its id.
    if (byCommand.empty())
        popup.AppendMenu(MF_STRING | MF_GRAYED, CLanguageManger::kFirstCommand, "(未找到语言文件)");
    // Appended last, behind a separator, so the positions of the items already in 查看 stay as they
    // were.
    view->AppendMenu(MF_SEPARATOR);
    view->AppendMenu(MF_POPUP, &popup, "语言(&L)");
    return true;
}
