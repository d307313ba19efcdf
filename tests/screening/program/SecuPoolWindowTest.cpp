// The securities pool window in the program's main frame, opened through
// "新建窗口": objects made by a click and by a drag, selection and its
// marks, the menu of the right button and what its commands act on, the
// hover tips, and the commands the system does not provide greyed.

#include "tests/screening/program/SecuPoolFixture.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>

namespace {

using pooltest::SecuPoolInProgram;
using pooltest::StateOf;

TEST_F(SecuPoolInProgram, TheWindowShowsItsDesignAreaInTheSchemeColours)
{
    EXPECT_EQ(window->m_wKind, CWK_SECURITIES_POOL);
    EXPECT_EQ(region->m_wRegionKind, 34);
    // The four numbers run left, top, right, bottom, so the area is 100 wide and 400 high. The
    // creation test below relies on this corner.
    EXPECT_EQ(region->DesignArea(), (SPoolRect{100, 100, 200, 500}));
    EXPECT_EQ(region->GetLogicView(), view->GetPoolLogic());
    EXPECT_EQ(region->Diagram().GetCount(), 0);
    EXPECT_EQ(region->Diagram().m_wKindId, 526);
    Picture("secupool-empty-window");
    const QImage shot = guitest::RenderWidget(widget);
    // The point (150, 100) lies on the area's top edge and (150, 300) well inside it, so different
    // colours mean the frame is drawn. No particular colour is asked for.
    EXPECT_NE(guitest::PixelRgb(shot, 150, 100), guitest::PixelRgb(shot, 150, 300)) << "the design area's frame";
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(SecuPoolInProgram, AStateClickedNearTheDesignAreasCornerIsKeptInsideIt)
{
    Command(23124); // "股票池状态"
    EXPECT_EQ(region->KindToCreate(), POOL_STATE);
    // The point lies outside the design area. A state is 100 by 100, so centring it here would
    // give {40, 45, 140, 145}. It is moved instead until its corner is at (101, 101), one unit
    // inside the frame, and it keeps its full size.
    Click(90, 95);
    EXPECT_EQ(region->KindToCreate(), POOL_NONE) << "the release returns to select mode";
    ASSERT_EQ(region->Diagram().GetCount(), 1);
    auto* state = dynamic_cast<CSecuPoolStateObj*>(Last());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->m_rect, (SPoolRect{101, 101, 201, 201}));
    EXPECT_EQ(region->SelectedObject(), state);
    EXPECT_EQ(state->m_bSelected, 1u);

    // Made by a click, each kind is centred on the point.
    struct Case {
        UINT command;
        int x, y;
        SPoolRect rect;
    };
    // Each rectangle is the click point plus and minus half the kind's size. Command 23121 gives
    // 30 by 60, so a click at (400, 300) spans 385 to 415 and 270 to 330. The sizes for 23125 and
    // 23124 are 140 by 200 and 100 by 100.
    const Case cases[] = {
        {23121, 400, 300, {385, 270, 415, 330}},
        {23125, 600, 300, {530, 200, 670, 400}},
        {23124, 300, 400, {250, 350, 350, 450}},
    };
    for (const Case& c : cases) {
        Command(c.command);
        Click(c.x, c.y);
        EXPECT_EQ(Last()->m_rect, c.rect) << c.command;
        // The object's kind follows from its creating command by a fixed offset: 23124 - 23114 =
        // 10. Renumbering either the commands or the kinds breaks this relation.
        EXPECT_EQ(Last()->m_wKind, c.command - 23114);
        EXPECT_EQ(region->SelectedObject(), Last());
    }
    EXPECT_EQ(state->m_bSelected, 0u) << "the new object took the selection";
    Picture("secupool-clicked-objects");
}

TEST_F(SecuPoolInProgram, ClicksSelectAndASecondClickKeepsTheMarks)
{
    Command(23124);
    Click(300, 300);
    Command(23121);
    Click(500, 300);
    CSecuPoolObj* state = region->Diagram().ObjectAt(0);
    CSecuPoolObj* range = region->Diagram().ObjectAt(1);
    // The object made last took the selection, so this click has to move it back to the state. The
    // state covers 250 to 350 in both directions and does not overlap the other object, so the hit
    // is unambiguous.
    Click(300, 300);
    EXPECT_EQ(region->SelectedObject(), state);
    EXPECT_EQ(state->m_bSelected, 1u);
    EXPECT_EQ(range->m_bSelected, 0u);
    Click(300, 300);
    EXPECT_EQ(state->m_bSelected, 1u) << "a second click keeps the marks";
    // Empty space: the marks go, the object stays the commands' target.
    Click(700, 550);
    EXPECT_EQ(state->m_bSelected, 0u);
    EXPECT_EQ(region->SelectedObject(), state);
    // The state is still SelectedObject() here although its marks are gone. Click handling that
    // stops early because the target has not changed would leave it unmarked.
    Click(300, 300);
    EXPECT_EQ(state->m_bSelected, 1u) << "the selection without its marks gets them back";
    const QImage marked = guitest::RenderWidget(widget);
    EXPECT_EQ(guitest::PixelRgb(marked, state->m_rect.left, state->m_rect.top), 0xFFFFFFu) << "a handle's mark";
}

TEST_F(SecuPoolInProgram, TheRightButtonTargetsTheObjectUnderIt)
{
    Command(23124);
    Click(300, 300);
    Command(23125);
    Click(600, 300);
    CSecuPoolObj* state = region->Diagram().ObjectAt(0);
    CSecuPoolObj* bin = region->Diagram().ObjectAt(1);
    Click(600, 300);
    // The bin must be the target before the right click, otherwise the change to the state below
    // would prove nothing.
    ASSERT_EQ(region->SelectedObject(), bin);

    // The third argument is the command chosen from the menu. The returned menu keeps the states
    // it was shown with, so 23149 is still checked in it while m_bHollow already has its new
    // value.
    std::unique_ptr<CMenu> menu = RightClick(300, 300, 23149); // "实心"
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(region->LastMenuShown(), CSecuPoolRegion::kMenuObject);
    EXPECT_EQ(region->SelectedObject(), state);
    EXPECT_EQ(StateOf(*menu, 23149) & MF_CHECKED, UINT(MF_CHECKED)) << "a filled object shows 实心 checked";
    EXPECT_EQ(state->m_bHollow, 1u);
    EXPECT_EQ(bin->m_bHollow, 0u);
    guitest::SaveTestImage(pooltest::MenuPicture(*menu), "secupool-object-menu");

    // A menu has to be opened again to see the effect of the command. This call names no command,
    // so it just reads the new check mark.
    menu = RightClick(300, 300);
    EXPECT_EQ(StateOf(*menu, 23149) & MF_CHECKED, 0u) << "hollow now";

    // "颜色设置": both colours take the chosen one.
    guitest::WhenDialogOpens([](QWidget* dialog) {
        // This handler must be registered before the right click that opens the dialog, because
        // the dialog is filled in and accepted from inside it.
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor(200, 40, 60));
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "secupool-colour-dialog");
        colours->accept();
    });
    RightClick(300, 300, 23144);
    EXPECT_EQ(state->m_crColor, RGB(200, 40, 60));
    EXPECT_EQ(state->m_crLine, RGB(200, 40, 60));
    EXPECT_NE(bin->m_crColor, RGB(200, 40, 60));

    // Empty space: the design menu with what the system does not provide greyed.
    menu = RightClick(800, 600);
    EXPECT_EQ(region->LastMenuShown(), CSecuPoolRegion::kMenuDesign);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuString(23142, MF_BYCOMMAND), "新建文件(&N)");
    for (UINT id : {23142u, 23126u, 23127u, 23128u, 23141u, 23140u, 23145u, 23146u, 23147u, 23130u, 23135u, 23139u})
        EXPECT_EQ(StateOf(*menu, id) & MF_GRAYED, UINT(MF_GRAYED)) << id;
    // 23129, the delete command, stays enabled although the click hit empty space, since the
    // diagram still holds objects. The object menu test expects it greyed once the last one is
    // deleted.
    for (UINT id : {23115u, 23119u, 23120u, 23121u, 23125u, 23129u})
        EXPECT_EQ(StateOf(*menu, id) & MF_GRAYED, 0u) << id;
    guitest::SaveTestImage(pooltest::MenuPicture(*menu), "secupool-design-menu");
    Picture("secupool-hollow-and-coloured");
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(SecuPoolInProgram, ADragMakesTheObjectOfTheDraggedSizeAndTipsGoOnAfterIt)
{
    // This state takes no part in the drag. It covers 250 to 350 in both directions and is there
    // for the hover at the end of the test.
    Command(23124);
    Click(300, 300);
    Command(23115); // "矩形"
    Press(500, 200);
    // The moves of the drag pass true, while the hover move further down leaves the argument out.
    Move(560, 240, true);
    EXPECT_TRUE(region->IsDragging());
    Picture("secupool-dragging");
    Move(620, 290, true);
    Release(620, 290);
    EXPECT_FALSE(region->IsDragging());
    EXPECT_EQ(region->KindToCreate(), POOL_NONE);
    ASSERT_EQ(region->Diagram().GetCount(), 2);
    EXPECT_EQ(Last()->m_wKind, POOL_RECT);
    // A dragged object spans from the press point to the release point, here 120 by 90, instead of
    // being centred at its kind's own size as a clicked one is.
    EXPECT_EQ(Last()->m_rect, (SPoolRect{500, 200, 620, 290}));

    // A line keeps its direction; a drag past the region stops at its edge.
    Command(23120);
    Drag(700, 400, 650, 350);
    // Left is greater than right and top greater than bottom, so the rectangle of a line is not
    // normalised. Code that handles m_rect must not assume left <= right for every kind.
    EXPECT_EQ(Last()->m_rect, (SPoolRect{700, 400, 650, 350}));
    Command(23116);
    const CRect r = region->GetRegionRect();
    Drag(r.right - 40, r.bottom - 40, r.right + 200, r.bottom + 200);
    // The right and bottom of a CRect lie just outside it, so the last position within the region
    // is one less. The drag went 200 past both edges.
    EXPECT_EQ(Last()->m_rect.right, r.right - 1);
    EXPECT_EQ(Last()->m_rect.bottom, r.bottom - 1);

    // The hover over the state gives its tip.
    Move(301, 301);
    EXPECT_EQ(region->LastTipTitle(), "状态池");
    // The test sets no holding time, so the 55 days are what a newly made state carries. The line
    // break at the end belongs to the expected text.
    EXPECT_EQ(region->LastTipText(), "证券进入后保持55天\r\n");
    Picture("secupool-dragged-objects");
}

TEST_F(SecuPoolInProgram, ATextAsksForItsCaptionAndADoubleClickChangesIt)
{
    Command(23119); // "文字"
    std::string caption;
    guitest::WhenDialogOpens([&](QWidget* dialog) {
        caption = dialog->windowTitle().toStdString();
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("观察"));
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "secupool-text-dialog");
        pooltest::ClickButton(dialog, "确定");
    });
    Click(400, 300);
    ASSERT_EQ(region->Diagram().GetCount(), 1);
    EXPECT_EQ(caption, "文字");
    EXPECT_EQ(Last()->m_strText, "观察");
    // The click point becomes the text's top left corner. It is not the centre, as it is for a
    // clicked state.
    EXPECT_EQ(Last()->m_rect.left, 400);
    EXPECT_EQ(Last()->m_rect.top, 300);

    // Cancelled: a text without a caption is not kept.
    Command(23119);
    guitest::WhenDialogOpens([&](QWidget* dialog) { pooltest::ClickButton(dialog, "取消"); });
    Click(500, 300);
    EXPECT_EQ(region->Diagram().GetCount(), 1);

    // A rectangle's caption: "说明文字".
    Command(23115);
    Drag(500, 400, 600, 450);
    guitest::WhenDialogOpens([&](QWidget* dialog) {
        caption = dialog->windowTitle().toStdString();
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("说明"));
        pooltest::ClickButton(dialog, "确定");
    });
    // The point lies inside the rectangle just dragged, {500, 400, 600, 450}. The same variable
    // receives the title again, which now differs from the one shown when a text is made.
    DoubleClick(550, 420);
    EXPECT_EQ(caption, "说明文字");
    EXPECT_EQ(Last()->m_strText, "说明");
    Picture("secupool-captions");
}

TEST_F(SecuPoolInProgram, TheObjectMenuAlignsSetsTheFontAndDeletes)
{
    Command(23115);
    Drag(400, 300, 560, 360);
    // The pointer is used up to the delete command. After that the test asks the region alone.
    CSecuPoolObj* box = Last();
    box->m_strText = "说明";
    struct Case {
        UINT command;
        uint16_t align;
    };
    // The stored values do not follow the order of the commands: 23152 gives 2 and 23153 gives 1.
    for (const Case& c : {Case{23151, 0}, Case{23152, 2}, Case{23153, 1}}) {
        // The menu returned here was built before its command ran, so the check mark is read from
        // a second menu opened at the same point.
        std::unique_ptr<CMenu> menu = RightClick(450, 330, c.command);
        EXPECT_EQ(box->m_wTextAlign, c.align) << c.command;
        menu = RightClick(450, 330);
        EXPECT_EQ(StateOf(*menu, c.command) & MF_CHECKED, UINT(MF_CHECKED)) << c.command;
    }
    guitest::WhenDialogOpens([](QWidget* dialog) {
        auto* fonts = qobject_cast<QFontDialog*>(dialog);
        ASSERT_NE(fonts, nullptr);
        QFont font = fonts->currentFont();
        font.setPixelSize(20);
        font.setBold(true);
        fonts->setCurrentFont(font);
        fonts->accept();
    });
    RightClick(450, 330, 23150);
    ASSERT_TRUE(box->m_bHasFont);
    // A negative lfHeight gives the character height rather than the cell height, so a font of 20
    // pixels is stored as -20.
    EXPECT_EQ(box->m_font.lfHeight, -20);
    Picture("secupool-font-and-alignment");
    RightClick(450, 330, 23129); // "删除控件"
    EXPECT_EQ(region->Diagram().GetCount(), 0);
    EXPECT_EQ(region->SelectedObject(), nullptr);
    // The same point hit the box before. With the box gone it is empty space, and the design menu
    // comes up in place of the object menu.
    std::unique_ptr<CMenu> menu = RightClick(450, 330);
    EXPECT_EQ(region->LastMenuShown(), CSecuPoolRegion::kMenuDesign);
    EXPECT_EQ(StateOf(*menu, 23129) & MF_GRAYED, UINT(MF_GRAYED)) << "nothing left to delete";
}

// The diagram lives as long as its window; closing it with objects and a
// selection leaves nothing behind, and a new window starts empty.
TEST_F(SecuPoolInProgram, AClosedWindowTakesItsDiagramAndANewOneStartsEmpty)
{
    Command(23124);
    Click(300, 300);
    Command(23125);
    Click(600, 300);
    // The pointer is left over the state, so the window closes with a hovered object as well as a
    // selected one.
    Move(300, 300);
    ASSERT_EQ(region->Diagram().GetCount(), 2);
    ASSERT_TRUE(frame->CloseChildWindow(window));
    // The lookup by kind must come back empty before the next window is opened, or the old one
    // could still be found. The region pointer is not used again until OpenPoolWindow() has run.
    ASSERT_TRUE(guitest::WaitUntil([this] { return live->FindFirstOfKind(CWK_SECURITIES_POOL) == nullptr; }));
    OpenPoolWindow();
    EXPECT_EQ(region->Diagram().GetCount(), 0);
    EXPECT_EQ(region->SelectedObject(), nullptr);
}

} // namespace
