/*
 * Runs command ids through the main frame's command table and checks what comes out at its edges.
 * A table is built over a host and a set of tool windows; Execute finds the entry for an id and
 * then calls the host, brings up a window or shows a message. The fake host and the fake windows
 * write what reaches them into text logs, so a test compares both the calls and their order.
 * Scripted message boxes collect the texts shown and supply the answers to questions, which decide
 * whether an outside program is started.
 */
#include "shell/commands/MainFrameCommandTable.h"

#include "platform/core/MessageBox.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the table's requests as short texts, such as "frame 5", in the order they arrive. The
// flags below are the answers it gives back: false tells the table that nobody carried out the
// request, which is what leads to a message for the user.
class FakeHost : public IMainFrameCommandHost {
public:
    bool ExecuteFrameCommand(unsigned id) override { calls.push_back("frame " + std::to_string(id)); return frameCommands; }
    bool RunSubsystemCommand(unsigned id) override { calls.push_back("subsystem " + std::to_string(id)); return subsystems; }
    void ApplyStatusBarMode(int mode) override { calls.push_back("status " + std::to_string(mode)); }
    void SetStatusBarRows(int rows) override { calls.push_back("rows " + std::to_string(rows)); }
    void ShowSecurityInChart(CSecurities* s) override { calls.push_back("chart " + s->GetFullCode()); }
    CSecuritiesList* GetSecurities() override { return securities; }
    bool StartProgram(const std::string& p, const std::vector<std::string>& args) override
    {
        // The log holds the program and the number of its arguments, so "start /bin/sh 0" means
        // started without arguments.
        calls.push_back("start " + p + " " + std::to_string(args.size()));
        return true;
    }
    bool OpenUrl(const std::string& url) override { calls.push_back("url " + url); return urlsOpen; }
    std::string GetProgramFolder() const override { return "/data/moraine/"; }
    std::string GetOrderProgramPath() const override { return orderProgram; }

    std::vector<std::string> calls;
    bool frameCommands = true;
    bool urlsOpen = true; // the desktop has a program for every link
    bool subsystems = false;
    // Null unless a test supplies a list.
    CSecuritiesList* securities = nullptr;
    std::string orderProgram;
};

// Writes its making, showing and end into a log owned by the test. The destructor writes too, so
// the log must outlive the window.
class RecordingWindow : public IToolWindow {
public:
    RecordingWindow(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name))
    {
        m_log.push_back("make " + m_name);
    }
    ~RecordingWindow() override { m_log.push_back("delete " + m_name); }
    bool EnsureWindow() override
    {
        // Logged at the first call only, so the log tells a window being created from one that was
        // merely asked for again.
        if (!m_window)
            m_log.push_back("window " + m_name);
        m_window = true;
        return true;
    }
    void Restore() override { m_log.push_back("restore " + m_name); }
    void DestroyWindow() override { m_log.push_back("destroy " + m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_window = false;
};

TEST(MainFrameCommandTable, EveryCommandIsHandledOrSaysItIsNotAvailable)
{
    FakeHost host;
    // With both the frame and the subsystems refusing, a command of theirs has to end in the
    // message.
    host.frameCommands = false; // nothing of the frame or the subsystems exists yet
    CToolWindowSingletons tools;
    CMainFrameCommandTable table(host, tools);
    // An entry covers the ids from first to last, both included.
    for (const SFrameCommand& c : GetFrameCommands())
        for (unsigned id = c.first; id <= c.last; ++id) {
            if (c.kind == FrameCommandKind::Own)
                continue; // each has its own test below
            // Made anew for each id, so exactly one text means that this id showed one message.
            ScriptedMessageBoxes boxes;
            host.calls.clear();
            EXPECT_TRUE(table.IsHandled(id)) << id;
            // True even where the feature is not there: telling the user counts as handling the
            // command.
            EXPECT_TRUE(table.Execute(id)) << id;
            // The message carries the entry's own text, so an entry named 公式管理 gives 「公式管理」尚未提供.
            const bool saidSo = boxes.Texts().size() == 1 && boxes.Texts()[0] == std::string("「") + c.text + "」尚未提供";
            // Checked both ways: ignored and greyed commands must stay silent, and the other kinds
            // must speak.
            EXPECT_EQ(saidSo, c.kind != FrameCommandKind::Ignored && c.kind != FrameCommandKind::Greyed) << id;
        }
    EXPECT_FALSE(table.IsHandled(12345));
    EXPECT_FALSE(table.Execute(12345));
    // No id is listed twice.
    for (const SFrameCommand& a : GetFrameCommands())
        for (unsigned id = a.first; id <= a.last; ++id)
            EXPECT_EQ(CMainFrameCommandTable::Find(id), &a) << id;
}

TEST(MainFrameCommandTable, SingletonsAreMadeOnceAndDestroyedInOrder)
{
    // Outside the block, because the windows still write to it while the singletons are being
    // destroyed.
    std::vector<std::string> log;
    {
        CToolWindowSingletons tools;
        // Registering only stores the makers. A window object is made when its kind is first
        // needed, which is when "make" enters the log.
        for (size_t k = 0; k < kToolWindowKinds; ++k)
            tools.RegisterMaker(static_cast<ToolWindowKind>(k),
                                [&log, k] { return std::make_unique<RecordingWindow>(log, std::to_string(k)); });
        tools.CreateToolWindows();
        // Screening 4, alerts 5 (window made at once, hidden), system test 6, candle similarity 7, ranking 1.
        EXPECT_EQ(log, (std::vector<std::string>{"make 4", "make 5", "window 5", "make 6", "make 7", "make 1"}));
        log.clear();
        FakeHost host;
        CMainFrameCommandTable table(host, tools);
        // No "window 5" follows, as that window exists since CreateToolWindows; it is only
        // restored.
        table.Execute(32881); // alerts: made already, window too
        table.Execute(23063); // locate analysis: made now
        table.Execute(23063);
        EXPECT_EQ(log, (std::vector<std::string>{"restore 5", "make 3", "window 3", "restore 3", "restore 3"}));
        log.clear();
        // Formula import: a new window each time, the previous one gone first.
        table.Execute(32897);
        table.Execute(32897);
        EXPECT_EQ(log, (std::vector<std::string>{"make 20", "window 20", "restore 20", "destroy 20", "delete 20",
                                                 "make 20", "window 20", "restore 20"}));
        log.clear();
    }
    // The windows go in the order of their kind numbers, not in the order they were made: 1 was
    // made after 7 and still goes first. Each is destroyed before it is deleted. Kinds 1, 4, 6 and
    // 7 never had a window here, so DestroyWindow must cope with that.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy 1", "delete 1", "destroy 3", "delete 3", "destroy 4", "delete 4",
                                             "destroy 5", "delete 5", "destroy 6", "delete 6", "destroy 7", "delete 7",
                                             "destroy 20", "delete 20"}));
}

TEST(MainFrameCommandTable, StatusBarModeAndRows)
{
    FakeHost host;
    CToolWindowSingletons tools;
    CMainFrameCommandTable table(host, tools);
    // Tells the table the present mode without applying it, so the host hears nothing yet. From
    // mode 1, 23266 asks for 1 again and gets 2, hidden; the next press goes back to 1, and 23265
    // gives 0.
    table.SetStatusBarMode(1);
    table.Execute(23266); // one line again: hidden
    table.Execute(23266); // and shown again
    table.Execute(23265);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"status 2", "status 1", "status 0"}));
    host.calls.clear();
    // The count starts at one row, so the first press gives 2; by the tenth it has wrapped round
    // to 1.
    for (int i = 0; i < 10; ++i)
        table.Execute(32909);
    EXPECT_EQ(host.calls.front(), "rows 2");
    EXPECT_EQ(host.calls.back(), "rows 1");
}

TEST(MainFrameCommandTable, F4WalksTheMarketsIndexes)
{
    CSecuritiesList list;
    marketgen::AddDefaultMarkets(list);
    // The generated markets name an index but the list need not hold it, so each market's code and
    // index code are joined and added as a security that F4 can show.
    for (int i = 0; i < list.GetMarketCount(); ++i)
        list.AddSecurity(list.GetMarketAt(i)->GetCode() + list.GetMarketAt(i)->m_strIndexCode, "指数");
    FakeHost host;
    host.securities = &list;
    CToolWindowSingletons tools;
    CMainFrameCommandTable table(host, tools);
    const int markets = list.GetMarketCount();
    // One press more than there are markets, so the last must show the same index as the first.
    for (int i = 0; i <= markets; ++i)
        table.Execute(32910);
    ASSERT_EQ(host.calls.size(), static_cast<size_t>(markets + 1));
    EXPECT_EQ(host.calls.front(), host.calls.back());
    // Without this, a command that stays on the first index would pass the check above.
    EXPECT_NE(host.calls[0], host.calls[1]);
}

TEST(MainFrameCommandTable, ToolsStartWithoutAShellOnlyAfterTheUserAgrees)
{
    FakeHost host;
    CToolWindowSingletons tools;
    CMainFrameCommandTable table(host, tools);
    SExternalTools t;
    t.calculators = {"no-such-calculator-here", "sh"}; // the first found on the PATH is taken
    t.editors = {"no-such-editor-here"};
    table.SetExternalTools(t);
    {
        // The answer to the question is queued beforehand; with No the host must not be asked to
        // start anything.
        ScriptedMessageBoxes boxes({IDNO});
        table.Execute(23251);
        EXPECT_TRUE(host.calls.empty());
    }
    {
        ScriptedMessageBoxes boxes({IDYES});
        table.Execute(23251);
        ASSERT_EQ(host.calls.size(), 1u);
        // The start has a full path although the list has the bare name "sh": the table passes on
        // what it found on the PATH.
        EXPECT_EQ(host.calls[0].rfind("start /", 0), 0u) << host.calls[0];
        EXPECT_NE(host.calls[0].find("/sh 0"), std::string::npos);
    }
    {
        // No answer is queued: when no candidate is found, the user gets a message and not a
        // question.
        ScriptedMessageBoxes boxes;
        host.calls.clear();
        table.Execute(23279);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"没有找到记事本程序"});
    }
    // Names with a path are never searched.
    EXPECT_EQ(FindProgramOnPath({"../sh", "/bin/sh"}), "");
}

TEST(MainFrameCommandTable, TheOrderKeyStartsOnlyAnExecutableTheUserAgreedTo)
{
    FakeHost host;
    CToolWindowSingletons tools;
    CMainFrameCommandTable table(host, tools);
    {
        // No program set: the dialog that sets one.
        ScriptedMessageBoxes boxes;
        // The table first offers the settings command 23232 to the host. The host's subsystems
        // answer false, so the message follows.
        table.Execute(10014);
        EXPECT_EQ(host.calls, std::vector<std::string>{"subsystem 23232"});
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"「交易委托设置」尚未提供"});
    }
    // Names without a full path, files that cannot run and folders are refused unasked.
    for (const char* path : {"sh", "/etc/passwd", "/bin", "/no/such/program"}) {
        // No answer is queued, since the path must be refused before the user is asked.
        ScriptedMessageBoxes boxes;
        host.calls.clear();
        host.orderProgram = path;
        table.Execute(10014);
        EXPECT_TRUE(host.calls.empty()) << path;
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{std::string("外部委托程序不能启动: ") + path});
    }
    host.orderProgram = "/bin/sh";
    host.calls.clear();
    {
        // A No is not remembered: the same path is asked about again in the next block.
        ScriptedMessageBoxes boxes({IDNO});
        table.Execute(10014);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"启动外部委托程序: /bin/sh ?"});
    }
    {
        // One Yes serves two presses, because the table keeps the agreed path. The same table is
        // used throughout this test for that reason.
        ScriptedMessageBoxes boxes({IDYES});
        table.Execute(10014);
        table.Execute(10014); // agreed once for this path: not asked again
        EXPECT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(host.calls, (std::vector<std::string>{"start /bin/sh 0", "start /bin/sh 0"}));
    }
    {
        // Another path set since: asked again.
        ScriptedMessageBoxes boxes({IDNO});
        // This is an executable too, so the new question comes from the changed path and not from
        // a refusal.
        host.orderProgram = "/bin/true";
        host.calls.clear();
        table.Execute(10014);
        EXPECT_EQ(boxes.Texts().size(), 1u);
        EXPECT_TRUE(host.calls.empty());
    }
}

// An order program may be a web address or a Windows program named by
// another program's files: the first opens in the browser, the second is
// refused with a message, neither asks to start anything.
TEST(MainFrameCommandTable, AnOrderProgramsAddressOpensInTheBrowserAndAWindowsProgramIsRefused)
{
    // The mixed-case addresses and endings show that letter case does not matter. The empty path
    // does nothing here, unlike the order key above, which turns to the settings before it gets
    // this far.
    const struct {
        const char* path;
        std::vector<std::string> calls;
        std::vector<std::string> texts;
    } cases[] = {
        {"https://broker.example/trade", {"url https://broker.example/trade"}, {}},
        {"HTTP://broker.example/", {"url HTTP://broker.example/"}, {}},
        {"/opt/broker/trade.exe", {}, {"Windows程序不能在本机运行: /opt/broker/trade.exe"}},
        {"C:\\broker\\order.BAT", {}, {"Windows程序不能在本机运行: C:\\broker\\order.BAT"}},
        {"/opt/broker/order.dll", {}, {"Windows程序不能在本机运行: /opt/broker/order.dll"}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        // A new host and table for each case, so no call or agreement carries over to the next.
        FakeHost host;
        CToolWindowSingletons tools;
        CMainFrameCommandTable table(host, tools);
        ScriptedMessageBoxes boxes;
        table.StartOrderProgram(c.path);
        EXPECT_EQ(host.calls, c.calls) << c.path;
        EXPECT_EQ(boxes.Texts(), c.texts) << c.path;
    }
}

// Without a browser or a mail program the caption's 进入论坛 and 意见反馈
// say so and name the link, instead of doing nothing.
TEST(MainFrameCommandTable, ALinkWithoutAProgramForItSaysWhereItLeads)
{
    FakeHost host;
    // The host still receives the address but reports that nothing could open it.
    host.urlsOpen = false;
    CToolWindowSingletons tools;
    CMainFrameCommandTable table(host, tools);
    ScriptedMessageBoxes boxes;
    table.Execute(23317);
    table.Execute(23482);
    ASSERT_EQ(boxes.Texts().size(), 2u);
    // Web and mail links have different wording, and both end with the full address so the user
    // can open it by hand.
    EXPECT_EQ(boxes.Texts()[0], "没有找到打开网页的程序, 请自行打开: https://moraine.example/support");
    EXPECT_EQ(boxes.Texts()[1], "没有找到打开邮件地址的程序, 请自行打开: mailto:support@moraine.example");
}

TEST(MainFrameCommandTable, LinksAndTheProgramFolderOpenThroughTheDesktop)
{
    FakeHost host;
    CToolWindowSingletons tools;
    CMainFrameCommandTable table(host, tools);
    table.Execute(23316);
    table.Execute(23317);
    table.Execute(23482);
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[0], "url file:///data/moraine/");
    // A find from position 0 that returns 0 means "begins with"; only the kind of link is checked,
    // not where it leads.
    EXPECT_EQ(host.calls[1].rfind("url https://", 0), 0u);
    EXPECT_EQ(host.calls[2].rfind("url mailto:", 0), 0u);
    ScriptedMessageBoxes boxes;
    table.Execute(23467);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(" : "), std::string::npos);
}

} // namespace
