/*
 * Carries out the main frame's menu and tool bar commands from one fixed table. A command number
 * is looked up in the table, and the kind of the record found decides who does the work: the frame
 * or a subsystem through the host interface, the tool window manager, or the handlers here. When
 * the one asked declines, the user is told with the record's text. The handlers here keep small
 * states between calls: the status bar mode and rows, the market index cursor and the order
 * program last agreed to.
 */
#include "shell/commands/MainFrameCommandTable.h"

#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "securities/SecuritiesList.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

using K = FrameCommandKind;
// The records hold the window kind as a plain int; Execute casts it back.
constexpr int TW(ToolWindowKind k) { return static_cast<int>(k); }

// Both ends of a range belong to it: 23366 falls under 23364 to 23370. The lookup takes the first
// record that fits, so a range overlapping an earlier one would be partly hidden. An id of kind
// Own also needs a case in RunOwn, otherwise it is accepted and does nothing.
const std::vector<SFrameCommand> kCommands = {
    // File and view
    {23429, 23429, "新建窗口", K::Subsystem},
    {57664, 57664, "关于", K::Frame},
    {32811, 32812, "新建工作区/打开工作区", K::Ignored},
    {32813, 32813, "选择证券", K::Subsystem},
    {23244, 23244, "工作区栏", K::Frame},
    {23287, 23287, "标准工具栏", K::Frame},
    {23360, 23360, "周期工具栏", K::Frame},
    {23246, 23246, "画线工具", K::Frame},
    {22929, 22929, "画线工具", K::Frame},
    {32795, 32795, "管理面板", K::Frame},
    {23309, 23313, "框架标签", K::Frame},
    {23315, 23315, "标签位置", K::Frame},
    {23324, 23324, "全屏显示", K::Frame},
    {23321, 23321, "保存图形", K::Frame},
    {23265, 23267, "状态栏", K::Own},
    {32909, 32909, "状态栏行数", K::Own},
    {23021, 23021, "综合排名", K::ToolWindow, TW(ToolWindowKind::OrderList)},
    {23364, 23370, "综合排名", K::Subsystem},
    {23343, 23343, "公告资讯", K::Subsystem},
    {23336, 23336, "信息地雷", K::Subsystem},
    {32854, 32854, "选项", K::Frame},
    {32910, 32910, "大盘指数", K::Own},
    {23231, 23231, "基本资料", K::Subsystem},
    {23362, 23362, "动态显示牌", K::Frame},
    {23032, 23032, "选择板块", K::Frame},
    {23426, 23426, "板块分析", K::Subsystem},
    {10015, 10015, "板块监测", K::Subsystem},
    {10016, 10016, "优选交易系统", K::Subsystem},
    {32887, 32887, "指标排序", K::Subsystem}, // the formula manager's, up the command route
    {32773, 32773, "扩展数据定义", K::Subsystem},
    {32771, 32771, "", K::Ignored}, {32799, 32799, "", K::Ignored}, {35001, 35001, "", K::Ignored},
    {23107, 23108, "", K::Ignored}, {23270, 23270, "", K::Ignored}, {23481, 23481, "", K::Ignored},
    // Analysis and formulas
    {32895, 32895, "模式匹配设计", K::Subsystem},
    {23059, 23059, "预测分析设计", K::ToolWindow, TW(ToolWindowKind::ForecastDesign)},
    {23109, 23109, "相关性分析", K::ToolWindow, TW(ToolWindowKind::CorrAna)},
    {23110, 23110, "相关表", K::ToolWindow, TW(ToolWindowKind::CorrTab)},
    {23063, 23063, "定位分析", K::ToolWindow, TW(ToolWindowKind::LocateAna)},
    {23009, 23009, "相似度分析", K::ToolWindow, TW(ToolWindowKind::CandleCorr)},
    {23170, 23170, "时空隧道", K::Subsystem},
    {23389, 23389, "模拟K线", K::Subsystem},
    {23371, 23373, "星空图", K::Subsystem},
    {32896, 32896, "公式管理", K::Subsystem},
    {32897, 32897, "公式导入", K::ToolWindow, TW(ToolWindowKind::FmlImport)},
    {32898, 32898, "公式导出", K::Subsystem},
    {32881, 32881, "预警系统", K::ToolWindow, TW(ToolWindowKind::AlertSecurities)},
    {32830, 32830, "条件选股", K::ToolWindow, TW(ToolWindowKind::ScreenSecurities)},
    {32899, 32899, "系统测试平台", K::ToolWindow, TW(ToolWindowKind::TradeSysTest)},
    // Tools
    {23053, 23054, "接收系统", K::Frame},
    {23240, 23241, "接收系统设置", K::Frame},
    {23466, 23466, "通讯设置", K::Frame},
    {23261, 23261, "板块管理", K::Subsystem},
    {23262, 23262, "自选股管理", K::Subsystem},
    // The active chart's or list's security, when the window itself does not take them.
    {23189, 23189, "加入板块", K::Subsystem},
    {22931, 22931, "所属板块", K::Subsystem},
    {23458, 23458, "自选和委托导入", K::Subsystem},
    {23010, 23010, "数据管理", K::Subsystem},
    {23062, 23062, "市场管理", K::Subsystem},
    {23011, 23012, "扩展数据管理", K::Subsystem},
    {23457, 23457, "自定义数据管理", K::Subsystem},
    {23064, 23064, "数据浏览器", K::ToolWindow, TW(ToolWindowKind::DataBrowse)},
    {23468, 23468, "监视剪贴板", K::Subsystem},
    {23219, 23219, "远程预警", K::Subsystem},
    {23467, 23467, "查看本机IP", K::Own},
    {23251, 23251, "计算器", K::Own},
    {23279, 23279, "记事本", K::Own},
    {23316, 23316, "打开系统文件夹", K::Own},
    {23484, 23484, "锁定主窗口", K::Frame},
    {23485, 23485, "设定启动密码", K::Frame},
    // Window
    {23277, 23277, "切换窗口", K::Frame},
    {23464, 23464, "最前端显示", K::Frame},
    {57650, 57650, "层叠窗口", K::Frame},
    {23344, 23345, "平铺窗口", K::Frame},
    {23357, 23357, "还原窗口", K::Frame},
    {32911, 32914, "停靠", K::Frame},
    {23350, 23350, "停靠", K::Frame}, {22925, 22925, "停靠", K::Frame}, {23106, 23106, "停靠", K::Frame},
    {23352, 23356, "停靠", K::Frame},
    {35200, 35233, "语言", K::Frame},
    // Trading and help
    {10014, 10014, "外部委托程序", K::Own},
    {23232, 23232, "交易委托设置", K::Subsystem},
    {23469, 23469, "登录交易平台", K::Subsystem},
    {23471, 23471, "交易平台设置", K::Subsystem},
    {23264, 23264, "帮助主题", K::Greyed},
    {23263, 23263, "自动升级", K::Subsystem},
    {23483, 23483, "免责声明", K::Greyed},
    {23317, 23317, "问题与建议", K::Own},
    {23482, 23482, "联系我们", K::Own},
    // Notes on the active window's security (charts and quote lists)
    {22934, 22934, "新增备忘录", K::Subsystem},
    {22923, 22923, "浏览备忘录", K::Subsystem},
    {10008, 10008, "画线工具", K::Frame}, // the quick command (F9)
};

// The regular file test is needed because folders usually carry the execute bit too. stat follows
// links, so a link to a program counts as one.
bool IsExecutable(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

} // namespace

const std::vector<SFrameCommand>& GetFrameCommands() { return kCommands; }

// The order of names outranks the order of folders: with names {a, b} and PATH "/x:/y", /y/a is
// chosen before /x/b. The result is empty when no name is found.
std::string FindProgramOnPath(const std::vector<std::string>& names)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    for (const std::string& name : names) {
        // A name with a slash could lead out of the PATH folder it is joined to.
        if (name.empty() || name.find('/') != std::string::npos)
            continue;
        size_t start = 0;
        while (start <= dirs.size()) {
            const size_t end = dirs.find(':', start);
            const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // An empty or relative PATH part would depend on the current folder, so only absolute
            // ones are searched.
            if (!dir.empty() && dir[0] == '/' && IsExecutable(dir + "/" + name))
                return dir + "/" + name;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return {};
}

const SFrameCommand* CMainFrameCommandTable::Find(unsigned id)
{
    for (const SFrameCommand& c : kCommands)
        if (id >= c.first && id <= c.last)
            return &c;
    return nullptr;
}

// False means that the table has no record for the id. Ignored and greyed commands, and those that
// end in a message, count as handled and give true.
bool CMainFrameCommandTable::Execute(unsigned id)
{
    const SFrameCommand* entry = Find(id);
    if (!entry)
        return false;
    switch (entry->kind) {
    case K::Ignored:
    case K::Greyed: break;
    case K::Frame:
        if (!m_host.ExecuteFrameCommand(id))
            NotAvailable(*entry);
        break;
    case K::Subsystem:
        if (!m_host.RunSubsystemCommand(id))
            NotAvailable(*entry);
        break;
    case K::ToolWindow: {
        const auto kind = static_cast<ToolWindowKind>(entry->toolWindow);
        // The import window goes through ShowAnew, the other kinds through Show. The host is asked
        // only when nothing was shown and the kind has no maker; a registered maker whose window
        // did not show ends the command without a message.
        const bool shown = kind == ToolWindowKind::FmlImport ? m_tools.ShowAnew(kind) : m_tools.Show(kind);
        // A subsystem may keep its window itself and take the command instead.
        if (!shown && !m_tools.HasMaker(kind) && !m_host.RunSubsystemCommand(id))
            NotAvailable(*entry);
        break;
    }
    case K::Own: RunOwn(id, *entry); break;
    }
    return true;
}

void CMainFrameCommandTable::NotAvailable(const SFrameCommand& entry)
{
    ShowNotProvided(entry.text);
}

void CMainFrameCommandTable::RunOwn(unsigned id, const SFrameCommand& entry)
{
    switch (id) {
    case 23265:
    case 23266:
    case 23267: {
        // The three ids in a row become modes 0 to 2, and 2 is the hidden bar. With mode 1 shown,
        // 23266 gives 1 again and so switches to 2; 23267 gives 2 whatever was shown.
        const int mode = static_cast<int>(id - 23265);
        // Choosing the shown mode again hides the bar.
        m_nStatusBarMode = (mode == m_nStatusBarMode && mode != 2) ? 2 : mode;
        m_host.ApplyStatusBarMode(m_nStatusBarMode);
        break;
    }
    case 32909:
        // Each call adds a row up to 10, and the next one starts again at 1.
        m_nStatusBarRows = m_nStatusBarRows >= 10 ? 1 : m_nStatusBarRows + 1;
        m_host.SetStatusBarRows(m_nStatusBarRows);
        break;
    case 32910: ShowNextMarketIndex(); break;
    case 23467: ShowHostAddress(); break;
    case 23251: StartTool(m_externalTools.calculators, {}, "计算器"); break;
    case 23279: StartTool(m_externalTools.editors, {}, "记事本"); break;
    case 23316:
        if (!m_host.OpenUrl("file://" + m_host.GetProgramFolder()))
            NotAvailable(entry);
        break;
    case 10014: RunOrderProgram(); break;
    case 23317: OpenLink(m_externalTools.supportUrl, "网页"); break;
    case 23482: OpenLink(m_externalTools.contactMail, "邮件地址"); break;
    default: break;
    }
}

void CMainFrameCommandTable::OpenLink(const std::string& link, const char* what)
{
    // Without a program for the link the user learns where it leads.
    if (!m_host.OpenUrl(link))
        QVMessageBox(Format("没有找到打开%s的程序, 请自行打开: %s", what, link.c_str()), MB_OK | MB_ICONINFORMATION);
}

// The names are alternatives in order of preference. The user is asked before the start and sees
// the full path that was found.
void CMainFrameCommandTable::StartTool(const std::vector<std::string>& names, const std::vector<std::string>& args,
                                       const char* what)
{
    const std::string program = FindProgramOnPath(names);
    if (program.empty()) {
        QVMessageBox(Format("没有找到%s程序", what), MB_OK | MB_ICONINFORMATION);
        return;
    }
    StartConfirmed(program, args, what, true);
}

// Callers that have already asked pass ask as false, as StartOrderProgram does, so that the user
// does not get two questions in a row.
void CMainFrameCommandTable::StartConfirmed(const std::string& program, const std::vector<std::string>& args,
                                            const char* what, bool ask)
{
    if (ask && QVMessageBox(Format("启动%s: %s ?", what, program.c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!m_host.StartProgram(program, args))
        QVMessageBox(Format("%s启动失败", program.c_str()), MB_OK | MB_ICONWARNING);
}

void CMainFrameCommandTable::RunOrderProgram()
{
    const std::string path = m_host.GetOrderProgramPath();
    if (path.empty()) {
        // The table gives this id the kind Subsystem, so the call goes on to the host and does not
        // come back here.
        Execute(23232); // the dialog where the user sets it
        return;
    }
    StartOrderProgram(path);
}

// The order of the tests matters: web links are opened and Windows files explained first, since
// both would otherwise end in the general message that the program cannot be started.
void CMainFrameCommandTable::StartOrderProgram(const std::string& path)
{
    if (path.empty())
        return;
    // The lowered copy serves the comparisons only. File names here are case-sensitive, so the
    // path is checked, shown and started as it was given.
    std::string lower = path;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) {
        OpenLink(path, "网址");
        return;
    }
    const auto endsWith = [&lower](const char* tail) {
        const size_t n = std::strlen(tail);
        // The length test comes first because size() - n would wrap around for a path shorter than
        // the tail.
        return lower.size() >= n && lower.compare(lower.size() - n, n, tail) == 0;
    };
    if (endsWith(".exe") || endsWith(".bat") || endsWith(".dll")) {
        QVMessageBox(Format("Windows程序不能在本机运行: %s", path.c_str()), MB_OK | MB_ICONWARNING);
        return;
    }
    // The setting can come from another program's imported files: only an
    // executable file named by its full path is started, as it is, without
    // a shell, and only after the user has agreed to that very path.
    if (path[0] != '/' || !IsExecutable(path)) {
        QVMessageBox(Format("外部委托程序不能启动: %s", path.c_str()), MB_OK | MB_ICONWARNING);
        return;
    }
    // The question is left out only when the path equals the one last agreed to, so a changed
    // setting asks again.
    const bool ask = path != m_strConfirmedOrderProgram;
    if (ask && QVMessageBox(Format("启动外部委托程序: %s ?", path.c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Stored before the start, so a program that fails to start is not asked about again on the
    // next try.
    m_strConfirmedOrderProgram = path;
    StartConfirmed(path, {}, "外部委托程序", false);
}

// Each call shows the index of the market at the cursor and moves the cursor on. With three
// markets the cursor goes 0, 1, 2 and then back to 0.
void CMainFrameCommandTable::ShowNextMarketIndex()
{
    CSecuritiesList* list = m_host.GetSecurities();
    const int count = list ? list->GetMarketCount() : 0;
    if (count == 0)
        return;
    // This covers both the normal wrap after the last market and a list that has become shorter
    // since the last call.
    if (m_nIndexCursor >= count)
        m_nIndexCursor = 0;
    CSecurities* index = list->GetMarketAt(m_nIndexCursor)->GetIndexSecurity();
    if (!index) {
        // A market without an index security sends the round back to the first market, and the
        // cursor then stands at 1. If the first has none either, the chart is left alone.
        m_nIndexCursor = 0;
        index = list->GetMarketAt(0)->GetIndexSecurity();
    }
    if (index)
        m_host.ShowSecurityInChart(index);
    ++m_nIndexCursor;
}

void CMainFrameCommandTable::ShowHostAddress()
{
    char name[51] = {};
    // The buffer starts zeroed and its last byte is held back, so a name that fills it still ends
    // in a zero.
    gethostname(name, sizeof(name) - 1);
    std::string shown = name;
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    // On an empty string the search gives npos, and size() stands in for it so that erase gets a
    // plain length of 0.
    shown.erase(0, shown.find_first_not_of(' ') == std::string::npos ? shown.size() : shown.find_first_not_of(' '));
    for (char& c : shown)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // This text stays when the lookup below fails, so the box appears in either case.
    std::string address = "无法解析地址";
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid. Of several addresses
    // the first is shown.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) == 0 && found) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
        // The address is stored in network byte order, so reading it byte by byte gives the four
        // numbers in their written order on any machine.
        const auto* b = reinterpret_cast<const unsigned char*>(&in->sin_addr);
        address = Format("%d.%d.%d.%d ", b[0], b[1], b[2], b[3]);
        freeaddrinfo(found);
    }
    QVMessageBox(shown + " : " + address, MB_OK);
}
