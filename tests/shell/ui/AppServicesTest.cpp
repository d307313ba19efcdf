// The application's services: the formula editor and the news window are
// opened once and reused, a docked news window takes the source where it is,
// child windows open only in a workspace, and the pens follow the scheme.

#include "foundation/profile/SettingsManager.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/BaseChildFrame.h"
#include "shell/ui/BaseDockingFrame.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One object plays all three interfaces, so calls made through different ones land in a single log
// and their order can be compared.
struct Windows : IWorkspaceWindows, IFormulaEditorWindows, INewsWindows {
    bool workspace = true;
    std::vector<std::string> log;
    // This owns every window handed out. Clearing it destroys them, which is how the news test
    // closes its frame.
    std::vector<std::unique_ptr<CWnd>> frames;
    CWnd* docked = nullptr;
    CWnd* active = nullptr;

    bool HasCurrentWorkspace() const override { return workspace; }
    CWnd* OpenChildWindow(uint16_t kind) override
    {
        log.push_back("open " + std::to_string(kind));
        // The news kind has to yield a real CNewsFrame, because that class keeps g_pNewsFrame up
        // to date. A plain child frame would leave the pointer null and the reuse could not be
        // tested.
        frames.push_back(kind == kNewsChildWindowKind ? std::unique_ptr<CWnd>(new CNewsFrame)
                                                      : std::unique_ptr<CWnd>(new CBaseChildFrame));
        return frames.back().get();
    }
    CWnd* FindChildWindowFrame(uint16_t) override { return docked; }
    CWnd* GetActiveFrame() override { return active; }
    void ActivateFrame(CWnd*) override { log.push_back("activate"); }
    CWnd* CreateEditorFrame() override
    {
        log.push_back("create editor");
        frames.push_back(std::make_unique<CBaseChildFrame>());
        return frames.back().get();
    }
    void EditInFrame(CWnd*, CFormulaObject*, CWnd* tree, BOOL isNew) override
    {
        // The word "tree" appears when a tree window was passed, and isNew is written as a number:
        // a new formula with a tree logs "edit tree 1", an existing one without a tree "edit 0".
        log.push_back(std::string("edit ") + (tree ? "tree " : "") + std::to_string(isNew));
    }
    void SetSource(CWnd* frame, int v1, int v2) override { log.push_back("source " + std::to_string(v1)); }
};

TEST(AppServicesTest, TheFormulaEditorIsOpenedOnceAndThenOnlyActivated)
{
    // Declared before the service, so it is destroyed after it and the pointers given to the
    // service stay valid throughout.
    Windows w;
    CBaseChildFrame previous;
    w.active = &previous;
    CAppServices app;
    app.SetWorkspaceWindows(&w);
    app.SetFormulaEditor(&w);
    CBaseChildFrame tree;
    CWnd* first = app.EditFormula(nullptr, &tree, TRUE);
    CWnd* second = app.EditFormula(nullptr, nullptr, FALSE);
    EXPECT_EQ(first, second);
    EXPECT_EQ(app.GetPreviousActiveFrame(), &previous);
    // The first call creates the frame, activates it and edits in it. The second finds the frame,
    // so "create editor" is missing from its part and just the activation and the edit follow.
    EXPECT_EQ(w.log, (std::vector<std::string>{"create editor", "activate", "edit tree 1", "activate", "edit 0"}));
    // The old frame still lives in w.frames here. It is this notification that makes the service
    // forget it, and the next edit then has to create a new one.
    app.OnEditorFrameClosed();
    w.log.clear();
    EXPECT_NE(app.EditFormula(nullptr, nullptr, FALSE), nullptr);
    EXPECT_EQ(w.log.front(), "create editor");

    // With no editor windows set, the call returns null instead of a frame.
    CAppServices noEditor;
    EXPECT_EQ(noEditor.EditFormula(nullptr, nullptr, FALSE), nullptr);
}

TEST(AppServicesTest, TheNewsWindowIsReusedUntilItCloses)
{
    Windows w;
    CAppServices app;
    app.SetWorkspaceWindows(&w);
    app.SetNewsWindows(&w);
    CWnd* news = app.OpenNewsWindow(7, 0);
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news, g_pNewsFrame);
    EXPECT_EQ(app.OpenNewsWindow(8, 0), news);
    // The second request adds no "open" entry: the frame from the first is activated and given
    // source 8. An activation comes before the source both times.
    EXPECT_EQ(w.log, (std::vector<std::string>{"open 9", "activate", "source 7", "activate", "source 8"}));

    // Closing it clears the news-frame pointer: the next command opens a new frame.
    w.frames.clear();
    EXPECT_EQ(g_pNewsFrame, nullptr);
    w.log.clear();
    EXPECT_NE(app.OpenNewsWindow(9, 0), nullptr);
    EXPECT_EQ(w.log.front(), "open 9");
    // Destroying the second frame sets g_pNewsFrame back to null, so the docked case below starts
    // without a floating news window to reuse.
    w.frames.clear();

    // A docked news window takes the source where it is and is not kept.
    CBaseDockingFrame docked;
    w.docked = &docked;
    w.log.clear();
    EXPECT_EQ(app.OpenNewsWindow(10, 0), &docked);
    // Neither an open nor an activation is logged: the docked window receives its source and
    // nothing else.
    EXPECT_EQ(w.log, std::vector<std::string>{"source 10"});
    EXPECT_EQ(g_pNewsFrame, nullptr);

    // With no workspace and nothing docked, both ways of opening a window return null. Setting the
    // flag again is enough for the same OpenChildWindow call to succeed.
    w.workspace = false;
    w.docked = nullptr;
    EXPECT_EQ(app.OpenNewsWindow(11, 0), nullptr);
    EXPECT_EQ(app.OpenChildWindow(2), nullptr);
    w.workspace = true;
    EXPECT_NE(app.OpenChildWindow(2), nullptr);
}

TEST(AppServicesTest, PensAndFontsFollowTheScheme)
{
    guitest::EnsureQApplication();
    TempDir dir;
    CSettingsManager settings;
    settings.SetSystemFolder(dir.Path() + "/");
    settings.LoadSchemes();
    CAppServices app;
    app.CreatePensAndFonts(settings);
    // The pointer is fetched once and read again after both rebuilds, so the test relies on a
    // rebuild changing this object in place.
    CSchemeDrawObjects* draw = GetSchemeDrawObjects();
    ASSERT_NE(draw, nullptr);
    // Colour 9 of scheme 4 and font 3 get values that are then looked for in the colour table, the
    // pen and the font.
    settings.m_nCurrentScheme = 4;
    settings.m_schemes[4][9] = RGB(1, 2, 3);
    settings.m_fonts[3].lfHeight = -20;
    EXPECT_TRUE(app.RebuildPensAndFonts(settings));
    EXPECT_EQ(draw->SchemeColor(9), RGB(1, 2, 3));
    EXPECT_EQ(draw->GetPen(9)->Color(), RGB(1, 2, 3));
    EXPECT_EQ(draw->GetFont(3)->LogFont().lfHeight, -20);
    // A scheme number beyond the count keeps the colours; the fonts are made again.
    settings.m_nCurrentScheme = settings.m_nSchemeCount;
    // Scheme numbers start at 0, so the count itself is one past the last. Colour 9 must stay
    // RGB(1, 2, 3), while the height going from -20 to -14 shows that the fonts were rebuilt all
    // the same.
    settings.m_fonts[3].lfHeight = -14;
    EXPECT_TRUE(app.RebuildPensAndFonts(settings));
    EXPECT_EQ(draw->SchemeColor(9), RGB(1, 2, 3));
    EXPECT_EQ(draw->GetFont(3)->LogFont().lfHeight, -14);
    app.DeletePensAndFonts();
    EXPECT_EQ(GetSchemeDrawObjects(), nullptr);
}

} // namespace
