// The stacked dialog's pages: the order of the notifications, Enter and
// Escape inside a page, and pages going before the worker stops; the
// property sheet's buttons.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
#include <atomic>
#include <thread>

#include "controls/ui/QVPropertySheet.h"
#include "controls/ui/StackedDialog.h"
#include "platform/core/MessageBox.h"
#include "tests/controls/ui/UiTestSupport.h"

namespace {

// The tests register small dialog templates, then drive a stacked dialog and a property sheet and
// check what they report. HostDlg and its LoggingPage objects append to one shared log, so the
// string order shows how the page and host notifications interleave. WorkingHostDlg adds a worker
// thread and counts live pages, which makes the shutdown order observable. The property sheet
// tests run modally: a step reads the sheet or clicks its buttons while DoModal is running, and
// the checks follow once it has returned. The fixture's SetUp has to register the templates before
// a test creates its dialogs.
constexpr UINT IDD_HOST = 64301;
constexpr UINT IDD_PAGE_A = 64302;
constexpr UINT IDD_PAGE_B = 64303;
constexpr UINT IDD_PAGE_C = 64304;
constexpr UINT IDC_PLACEHOLDER = 1307;
constexpr UINT IDC_PAGE_EDIT = 1001;

// Called from SetUp, so the same ids are registered again before each test. The three pages share
// the id IDC_PAGE_EDIT, so an edit has to be looked up through its page.
void RegisterTemplates()
{
    RegisterDialogTemplate({IDD_HOST, "选股", 260, 160,
                            {{DlgCtl::Custom, IDC_PLACEHOLDER, ""},
                             {DlgCtl::DefButton, IDOK, "确定"},
                             {DlgCtl::Button, IDCANCEL, "取消"}}});
    // Only the first entry names std::pair; the other braced entries take the type deduced from
    // it. Page 64302, for example, gets the caption 条件 and a static text 条件: before its edit.
    for (auto [id, caption] : {std::pair{IDD_PAGE_A, "条件"}, {IDD_PAGE_B, "范围"}, {IDD_PAGE_C, "结果"}})
        RegisterDialogTemplate({id, caption, 200, 100,
                                {{DlgCtl::Static, 0, std::string(caption) + ":"}, {DlgCtl::Edit, IDC_PAGE_EDIT, ""}}});
}

using Log = std::vector<std::string>;

// Holds a reference to the host's log and writes to it even in OnDestroyPage, so the log must
// outlive the page. As a member of HostDlg it is destroyed before the base class's destructor
// runs; the pages have to be gone by then.
class LoggingPage : public CStackedPage {
public:
    LoggingPage(UINT id, Log& log) : CStackedPage(id), m_log(log) {}
    void OnSetActive() override { m_log.push_back("SetActive " + std::to_string(GetTemplateId())); }
    void OnKillActive() override { m_log.push_back("KillActive " + std::to_string(GetTemplateId())); }
    void OnCreatePage() override { m_log.push_back("CreatePage " + std::to_string(GetTemplateId())); }
    void OnDestroyPage() override { m_log.push_back("DestroyPage " + std::to_string(GetTemplateId())); }

private:
    Log& m_log;
};

class HostDlg : public CStackedDialog {
public:
    // The ids are only stored here, because AddPage is not called until OnInitDialog.
    HostDlg(CWnd* parent, std::vector<UINT> pages)
        : CStackedDialog(IDC_PLACEHOLDER, IDD_HOST, 0, parent), m_ids(std::move(pages))
    {
    }
    BOOL OnInitDialog() override
    {
        // The base class initialises first, and the pages are added to the result. They are added
        // in the order of m_ids, which fixes the indexes the tests pass to GetPageInfo.
        CStackedDialog::OnInitDialog();
        for (UINT id : m_ids)
            AddPage(id);
        return TRUE;
    }
    std::vector<CStackedPage*> VisiblePages() const
    {
        // Collects in entry order and skips entries without a page object, so a result of size one
        // proves that no other page is showing.
        std::vector<CStackedPage*> out;
        for (int i = 0; i < GetPageCount(); ++i)
            if (CStackedPage* p = GetPageInfo(i)->pPage; p && p->IsWindowVisible())
                out.push_back(p);
        return out;
    }
    Log log;
    // Atomic, like the next field, because the worker thread writes it and the test thread reads
    // it.
    std::atomic<bool> workerEnded{false};
    // Stays -1 until a worker has recorded its count, which keeps "never recorded" apart from "no
    // pages left".
    std::atomic<int> pagesAtWorkerEnd{-1};

protected:
    CStackedPage* CreatePage(UINT id) override { return new LoggingPage(id, log); }
    // Answers FALSE when a page goes inactive. The "other page" case still expects the switch to
    // go through, so that answer must not block it.
    BOOL OnPageChanged(UINT id, BOOL active) override
    {
        log.push_back("PageChanged " + std::to_string(id) + (active ? " TRUE" : " FALSE"));
        return active ? TRUE : FALSE;
    }

private:
    std::vector<UINT> m_ids;
};

class StackedDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is made, so this precedes the owner
        // window.
        guitest::EnsureQApplication();
        RegisterTemplates();
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr));
    }
    uitest::OwnerWnd owner;
};

TEST_F(StackedDialogTest, SetActivePageNotifiesInOrder)
{
    const std::string a = std::to_string(IDD_PAGE_A), b = std::to_string(IDD_PAGE_B);
    struct Case {
        const char* name;
        std::vector<UINT> pages;
        std::vector<UINT> activate; // before the call under test
        UINT id;
        BOOL result;
        Log log;
        int visibleIndex; // the entry shown afterwards, -1 none
    };
    // The unknown id case shows that the old page is deactivated even though the call then fails,
    // leaving nothing active. With the ids B, A, A, asking for A must show index 1, the first
    // match.
    const Case cases[] = {
        {"first page", {IDD_PAGE_A, IDD_PAGE_B}, {}, IDD_PAGE_A, TRUE,
         {"SetActive " + a, "PageChanged " + a + " TRUE"}, 0},
        {"other page", {IDD_PAGE_A, IDD_PAGE_B}, {IDD_PAGE_A}, IDD_PAGE_B, TRUE,
         {"KillActive " + a, "PageChanged " + a + " FALSE", "SetActive " + b, "PageChanged " + b + " TRUE"}, 1},
        {"same page again", {IDD_PAGE_A, IDD_PAGE_B}, {IDD_PAGE_A}, IDD_PAGE_A, TRUE,
         {"KillActive " + a, "PageChanged " + a + " FALSE", "SetActive " + a, "PageChanged " + a + " TRUE"}, 0},
        {"unknown id", {IDD_PAGE_A, IDD_PAGE_B}, {IDD_PAGE_B}, 4711, FALSE,
         {"KillActive " + b, "PageChanged " + b + " FALSE"}, -1},
        {"duplicate ids", {IDD_PAGE_B, IDD_PAGE_A, IDD_PAGE_A}, {}, IDD_PAGE_A, TRUE,
         {"SetActive " + a, "PageChanged " + a + " TRUE"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostDlg dlg(&owner, c.pages);
        ASSERT_TRUE(dlg.Create(FALSE));
        dlg.ShowWindow(SW_SHOW);
        for (UINT id : c.activate)
            dlg.SetActivePage(id);
        // Drops the CreatePage lines and the notifications of the preparatory activations, so the
        // comparison covers only the call under test.
        dlg.log.clear();
        EXPECT_EQ(dlg.SetActivePage(c.id), c.result);
        EXPECT_EQ(dlg.log, c.log);
        const std::vector<CStackedPage*> visible = dlg.VisiblePages();
        if (c.visibleIndex < 0) {
            EXPECT_TRUE(visible.empty());
            EXPECT_EQ(dlg.GetActivePageInfo(), nullptr);
        } else {
            // Fatal on a mismatch, because the next line indexes the first element.
            ASSERT_EQ(visible.size(), 1u);
            EXPECT_EQ(visible[0], dlg.GetPageInfo(c.visibleIndex)->pPage);
            EXPECT_EQ(dlg.GetActivePageInfo(), dlg.GetPageInfo(c.visibleIndex));
        }
        // Destroys the pages while the log they write to still exists.
        dlg.DestroyDialog();
    }
}

TEST_F(StackedDialogTest, PagesSitOnThePlaceholderAndEnterOrEscapeInsideClosesNothing)
{
    HostDlg dlg(&owner, {IDD_PAGE_A, IDD_PAGE_B});
    ASSERT_TRUE(dlg.Create(FALSE));
    dlg.ShowWindow(SW_SHOW);
    ASSERT_EQ(dlg.log, (Log{"CreatePage " + std::to_string(IDD_PAGE_A), "CreatePage " + std::to_string(IDD_PAGE_B)}));
    EXPECT_TRUE(dlg.VisiblePages().empty()); // added pages stay hidden
    dlg.SetActivePage(IDD_PAGE_B);
    CStackedPage* page = dlg.GetPageInfo(1)->pPage;
    QWidget* holder = dlg.GetDlgItemWidget(IDC_PLACEHOLDER);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(page->GetWidget()->parentWidget(), holder);
    EXPECT_EQ(page->GetWidget()->pos(), QPoint(1, 1));
    auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItemWidget(IDC_PAGE_EDIT));
    ASSERT_NE(edit, nullptr);
    // The keys go to the edit and to the page itself, as either could pass Enter or Escape on to a
    // default button or a cancel.
    edit->setFocus();
    guitest::SendKey(edit, Qt::Key_Return);
    guitest::SendKey(edit, Qt::Key_Escape);
    guitest::SendKey(page->GetWidget(), Qt::Key_Return);
    guitest::SendKey(page->GetWidget(), Qt::Key_Escape);
    // Lets queued events run, so a close that was merely posted would also show in the checks
    // below.
    guitest::PumpFor(20);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_TRUE(page->IsWindowVisible());
    uitest::Picture(dlg, "stacked-dialog");
    dlg.DestroyDialog();
}

// A stacked dialog with a worker that notes how many pages were left when it ended.
class WorkingHostDlg : public HostDlg {
public:
    using HostDlg::HostDlg;
    void StartWork() override
    {
        StartThread([this](const std::atomic<int>& running) {
            while (running.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The worker outlives the stop signal by 10 ms. A close that did not wait for the
            // thread would find workerEnded still false.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The count is stored before workerEnded, so whoever sees the flag set also sees the
            // final count.
            pagesAtWorkerEnd = pagesLeft.load();
            workerEnded = true;
        });
        CStackedDialog::StartWork();
    }
    std::atomic<int> pagesLeft{0};

protected:
    CStackedPage* CreatePage(UINT id) override
    {
        // Goes up for each page made and down in OnDestroyPage, so three ids bring it to 3 and
        // destroying all pages brings it back to 0.
        ++pagesLeft;
        return new CountedPage(id, *this);
    }

private:
    class CountedPage : public CStackedPage {
    public:
        CountedPage(UINT id, WorkingHostDlg& host) : CStackedPage(id), m_host(host) {}
        void OnDestroyPage() override { --m_host.pagesLeft; }

    private:
        WorkingHostDlg& m_host;
    };
};

TEST_F(StackedDialogTest, ClosingWhileTheWorkerRunsDestroysThePagesFirstThenStopsIt)
{
    WorkingHostDlg dlg(&owner, {IDD_PAGE_A, IDD_PAGE_B, IDD_PAGE_C});
    ASSERT_TRUE(dlg.Create(FALSE));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetActivePage(IDD_PAGE_A);
    dlg.StartWork();
    // Without a running worker the close below would say nothing about the order of shutdown.
    ASSERT_TRUE(dlg.IsWorkerRunning());
    dlg.GetWidget()->close(); // the close box: no notify message, so the dialog destroys itself
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_TRUE(dlg.workerEnded.load());
    // A 3 here would mean the worker was stopped with all pages still alive, and -1 that it never
    // reached its last step.
    EXPECT_EQ(dlg.pagesAtWorkerEnd.load(), 0);
    EXPECT_EQ(dlg.GetPageCount(), 0);
}

class NamePage : public CQVPropertyPage {
public:
    NamePage(UINT id, bool accept) : CQVPropertyPage(id), m_accept(accept) {}
    BOOL OnApply() override
    {
        // Counts the refused calls too, so a test can tell a page that was asked and refused from
        // one never asked.
        ++applied;
        return m_accept;
    }
    int applied = 0;

private:
    bool m_accept;
};

// Keeps the sheet's own order, so comparing the result checks the buttons' sequence as well as
// their ids and captions.
std::vector<std::pair<UINT, std::string>> SheetButtons(const CQVPropertySheet& sheet)
{
    std::vector<std::pair<UINT, std::string>> out;
    for (const auto& b : sheet.Buttons())
        out.emplace_back(b->GetDlgCtrlID(), b->GetWindowText());
    return out;
}

TEST_F(StackedDialogTest, ThePropertySheetsButtonsFollowTheHeaderFlags)
{
    struct Case {
        DWORD flags;
        BOOL noRow;
        std::vector<std::pair<UINT, std::string>> buttons;
    };
    const Case cases[] = {
        {0, FALSE, {{IDOK, "确定"}, {IDCANCEL, "取消"}, {ID_APPLY_NOW, "应用"}}},
        {PSH_NOAPPLYNOW, FALSE, {{IDOK, "确定"}, {IDCANCEL, "取消"}}},
        {PSH_HASHELP, FALSE, {{IDOK, "确定"}, {IDCANCEL, "取消"}, {ID_APPLY_NOW, "应用"}, {IDHELP, "帮助"}}},
        {PSH_NOAPPLYNOW | PSH_HASHELP, FALSE, {{IDOK, "确定"}, {IDCANCEL, "取消"}, {IDHELP, "帮助"}}},
        {PSH_HASHELP, TRUE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Declared before the sheet, so they are destroyed after it and its page pointers stay
        // valid throughout its life.
        NamePage a(IDD_PAGE_A, true), b(IDD_PAGE_B, true);
        CQVPropertySheet sheet("系统设置", &owner, 1);
        // Flags and the no-row switch are set before DoModal, under which the step reads the
        // finished buttons.
        sheet.m_psh.dwFlags = c.flags;
        sheet.m_bNoButtonRow = c.noRow;
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        std::vector<std::pair<UINT, std::string>> buttons;
        // This and active start with values the checks reject, so a step that never ran cannot
        // pass.
        bool closable = true;
        int active = -1;
        EXPECT_EQ(uitest::RunModal(sheet,
                                   [&] {
                                       buttons = SheetButtons(sheet);
                                       active = sheet.GetActiveIndex();
                                       closable = sheet.GetWidget()->windowFlags() & Qt::WindowCloseButtonHint;
                                       if (c.flags == (PSH_NOAPPLYNOW | PSH_HASHELP))
                                           uitest::Picture(sheet, "property-sheet");
                                       // Ends the modal loop; DoModal then returns this id, which
                                       // the surrounding check expects.
                                       sheet.EndDialog(IDCANCEL);
                                   }),
                  IDCANCEL);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(active, 1);
        EXPECT_FALSE(closable);
    }
}

TEST_F(StackedDialogTest, OkAppliesEveryPageAndARefusingPageKeepsTheSheetOpen)
{
    NamePage a(IDD_PAGE_A, true), b(IDD_PAGE_B, false);
    CQVPropertySheet sheet("系统设置", &owner);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    int activeAfterRefusal = -1;
    EXPECT_EQ(uitest::RunModal(sheet,
                               [&] {
                                   // OK asks page a, which accepts, then page b, which refuses.
                                   // The sheet stays up with b, index 1, active, and only the
                                   // Cancel click ends it. Both counts stay at 1, so Cancel
                                   // applies nothing.
                                   uitest::Button(sheet, IDOK)->click();
                                   activeAfterRefusal = sheet.GetActiveIndex();
                                   uitest::Button(sheet, IDCANCEL)->click();
                               }),
              IDCANCEL);
    EXPECT_EQ(a.applied, 1);
    EXPECT_EQ(b.applied, 1);
    EXPECT_EQ(activeAfterRefusal, 1);

    NamePage c(IDD_PAGE_C, true);
    CQVPropertySheet fine("系统设置", &owner);
    fine.AddPage(&c);
    // With a single accepting page, OK closes the sheet by itself and DoModal returns IDOK.
    EXPECT_EQ(uitest::RunModal(fine, [&] { uitest::Button(fine, IDOK)->click(); }), IDOK);
    EXPECT_EQ(c.applied, 1);
}

} // namespace
