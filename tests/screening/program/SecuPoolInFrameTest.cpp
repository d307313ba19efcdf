// A pool diagram drawn the way a user draws it in the program's main frame:
// every object from the pool menu, the candidates from the market tree and
// the picker, a transfer condition first on a formula of its own and then
// on a screening condition, a state with a sound and two more columns, the
// bin, a rectangle, a line and a flow arrow dragged out; each hovered for
// its tip, one made hollow and one coloured. The pictures are saved for a
// person to look at.

#include "tests/screening/program/SecuPoolFixture.h"

#include "controls/popups/QVTipWnd.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formulatools/ui/FormulaEditCtrl.h"
#include "platform/gui/FileDialog.h"
#include "quotelists/FieldCatalog.h"
#include "quotelists/FieldMenu.h"
#include "screening/ui/PoolStateDlg.h"
#include "screening/ui/ScreenFmlDlg.h"
#include "screening/ui/SecPoolRangeDlg.h"
#include "screening/ui/SecPoolSetCondDlg.h"

#include <QPointer>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>

#include <algorithm>

namespace {

using pooltest::ClickButton;
using pooltest::SecuPoolInProgram;

// The modal dialog of class D once it shows (its C++ object), for act.
template <typename D>
void WhenPoolDialogOpens(std::function<void(D&, QWidget*)> act)
{
    guitest::WhenDialogOpens([act](QWidget* shown) {
        // act may close the dialog, and its window goes with it.
        const QPointer<QWidget> alive(shown);
        auto* dialog = dynamic_cast<D*>(CWnd::FromHandle(shown));
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            act(*dialog, shown);
        if (alive && alive->isVisible())
            QMetaObject::invokeMethod(alive, "reject", Qt::QueuedConnection);
    });
}

unsigned MenuCommandOf(uint32_t field)
{
    const SFieldMenuModel menu = BuildFieldMenuModel(GetFieldCatalog(), true);
    for (const SFieldMenuGroup& g : menu.groups)
        for (const SFieldMenuItem& item : g.items)
            if (item.fieldId == field)
                return item.command;
    return 0;
}

TEST_F(SecuPoolInProgram, ADiagramIsDrawnThroughTheMenuAndTheDialogs)
{
    CSecuPoolGroup& diagram = region->Diagram();

    // Candidates: "备选证券" from the design menu, a click, then its
    // properties by a double click: a block of the tree and two securities.
    std::unique_ptr<CMenu> design = RightClick(800, 560, 23121);
    ASSERT_NE(design, nullptr);
    Click(150, 250);
    ASSERT_EQ(diagram.GetCount(), 1);
    auto* range = dynamic_cast<CSecuPoolRangeObj*>(diagram.ObjectAt(0));
    ASSERT_NE(range, nullptr);
    std::string block;
    std::vector<CSecurities*> members;
    WhenPoolDialogOpens<CSecPoolRangeDlg>([&](CSecPoolRangeDlg& d, QWidget* shown) {
        CSecBlock* kind = d.Tree().SelectKind(1);
        ASSERT_NE(kind, nullptr);
        block = kind->GetName();
        members.assign(kind->Members().begin(), kind->Members().end());
        ClickButton(shown, "加入");
        guitest::WhenDialogOpensOver(shown, [&](QWidget* picker) {
            auto* list = picker->findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            ASSERT_GE(list->count(), 6);
            list->clearSelection();
            list->item(4)->setSelected(true);
            list->item(5)->setSelected(true);
            ClickButton(picker, "确定");
        });
        ClickButton(shown, "加入个股");
        guitest::PumpFor(30);
        guitest::SaveTestImage(guitest::RenderWidget(shown), "secupool-frame-range-dialog");
        ClickButton(shown, "确定");
    });
    DoubleClick(150, 250);
    ASSERT_EQ(range->m_items.size(), 3u);
    EXPECT_EQ(range->m_items[0].key, block);
    EXPECT_EQ(range->m_items[0].isBlock, 1u);
    // The block's members, then each picked security the block does not hold.
    std::vector<CSecurities*> expected = members;
    for (size_t i = 1; i < 3; ++i) {
        CSecurities* picked = range->FindSecurity(range->m_items[i]);
        ASSERT_NE(picked, nullptr);
        if (std::find(expected.begin(), expected.end(), picked) == expected.end())
            expected.push_back(picked);
    }
    EXPECT_EQ(range->m_securities, expected);

    // A transfer condition opens its dialog at once: a formula of its own.
    WhenPoolDialogOpens<CSecPoolSetCondDlg>([&](CSecPoolSetCondDlg& d, QWidget* shown) {
        ASSERT_NE(d.SelfPage(), nullptr);
        d.SelfPage()->Editor()->SetText("CLOSE>MA(CLOSE,5)");
        d.CheckDlgButton(CSecPoolSetCondDlg::IDC_CONSTITUENTS, 1);
        guitest::PumpFor(30);
        guitest::SaveTestImage(guitest::RenderWidget(shown), "secupool-frame-condition-own");
        ClickButton(shown, "确定");
    });
    RightClick(800, 560, 23122);
    Click(300, 200);
    ASSERT_EQ(diagram.GetCount(), 2);
    auto* condition = dynamic_cast<CSecuPoolCondObj*>(diagram.ObjectAt(1));
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->m_bConfigured, 1u);
    EXPECT_EQ(condition->m_pFormula->m_strSource, "CLOSE>MA(CLOSE,5)");
    EXPECT_EQ(condition->m_rect, (SPoolRect{280, 180, 320, 220}));

    // Then "属性" from its menu: a screening condition on the second tab.
    WhenPoolDialogOpens<CSecPoolSetCondDlg>([&](CSecPoolSetCondDlg& d, QWidget* shown) {
        EXPECT_EQ(d.SelfPage()->Editor()->Text(), "CLOSE>MA(CLOSE,5)") << "the own formula shown again";
        d.Tabs()->setCurrentIndex(1);
        CScreenFmlDlg* page = d.FormulaPage();
        ASSERT_NE(page, nullptr);
        CFormulaTree* formulas = page->Tree().FormulaTree();
        ASSERT_NE(formulas, nullptr);
        CFormulaObject* macd = formulas->FindFormula("MACD", 0);
        ASSERT_NE(macd, nullptr);
        ASSERT_TRUE(page->Tree().SelectFormula(macd)) << page->Tree().GetTree()->topLevelItemCount();
        page->Combo(CFormulaTreeDlg::IDC_LINE)->setCurrentIndex(0);
        page->Combo(CFormulaTreeDlg::IDC_OPERATOR)->setCurrentIndex(COND_OP_GREATER);
        page->Combo(CFormulaTreeDlg::IDC_VALUE1)->setEditText("0");
        d.CheckDlgButton(CSecPoolSetCondDlg::IDC_SATISFYING, 0);
        d.CheckDlgButton(CSecPoolSetCondDlg::IDC_SORTED, 1);
        d.SendMessage(WM_COMMAND, CSecPoolSetCondDlg::IDC_SORTED, 0);
        d.CheckDlgButton(CSecPoolSetCondDlg::IDC_FIRST, 0);
        d.CheckDlgButton(CSecPoolSetCondDlg::IDC_LAST, 1);
        d.CountEdit()->setText(QStringLiteral("20"));
        guitest::PumpFor(30);
        guitest::SaveTestImage(guitest::RenderWidget(shown), "secupool-frame-condition-composite");
        ClickButton(shown, "确定");
    });
    std::unique_ptr<CMenu> objectMenu = RightClick(300, 200, 23155);
    ASSERT_NE(objectMenu, nullptr);
    guitest::SaveTestImage(pooltest::MenuPicture(*objectMenu), "secupool-frame-object-menu");
    EXPECT_EQ(condition->m_wSource, 1u);
    ASSERT_NE(condition->m_compose.GetFirstCondition(), nullptr);
    EXPECT_EQ(condition->m_compose.GetFirstCondition()->m_strName, "MACD");

    // A state with a sound and two more columns.
    RightClick(800, 560, 23124);
    Click(520, 200);
    ASSERT_EQ(diagram.GetCount(), 3);
    auto* state = dynamic_cast<CSecuPoolStateObj*>(diagram.ObjectAt(2));
    ASSERT_NE(state, nullptr);
    ScriptedFileDialogs files;
    files.Answer(dir.File("叮咚.WAV"));
    WhenPoolDialogOpens<CPoolStateDlg>([&](CPoolStateDlg& d, QWidget* shown) {
        d.SetDlgItemText(CPoolStateDlg::IDC_NAME, "强势股");
        d.CheckDlgButton(CPoolStateDlg::IDC_SOUND_FLAG, 1);
        d.SendMessage(WM_COMMAND, CPoolStateDlg::IDC_SOUND_FLAG, 0);
        ClickButton(shown, "...");
        for (uint32_t field : {555u, 556u}) {
            const unsigned command = MenuCommandOf(field);
            SetMenuTrackHandler([command](const CMenu&, CPoint) -> UINT { return command; });
            d.SelectRow(int(d.Columns().size()) - 1);
            ClickButton(shown, "新增");
            SetMenuTrackHandler(nullptr);
        }
        guitest::PumpFor(30);
        guitest::SaveTestImage(guitest::RenderWidget(shown), "secupool-frame-state-dialog");
        ClickButton(shown, "确定");
    });
    DoubleClick(550, 250);
    EXPECT_EQ(state->m_strName, "强势股");
    EXPECT_EQ(state->m_strSoundFile, dir.File("叮咚.WAV"));
    ASSERT_EQ(state->m_columns.size(), 12u);
    EXPECT_EQ(state->m_columns[10], 555u);
    EXPECT_EQ(state->m_columns[11], 556u);

    // The bin by a click; a rectangle, a line and a flow arrow by a drag.
    RightClick(800, 560, 23125);
    Click(800, 300);
    RightClick(800, 560, 23115);
    Drag(380, 380, 480, 440);
    RightClick(800, 560, 23120);
    Drag(380, 480, 600, 520);
    RightClick(800, 560, 23123);
    Drag(170, 250, 275, 205);
    ASSERT_EQ(diagram.GetCount(), 7);
    EXPECT_EQ(diagram.ObjectAt(4)->m_rect, (SPoolRect{380, 380, 480, 440}));
    EXPECT_EQ(diagram.ObjectAt(5)->m_rect, (SPoolRect{380, 480, 600, 520}));
    EXPECT_EQ(diagram.ObjectAt(6)->m_wKind, POOL_FLOW);
    EXPECT_EQ(diagram.ObjectAt(6)->m_rect, (SPoolRect{170, 250, 275, 205}));

    // Each object hovered: its tip (plain objects have none).
    struct Hover {
        int x, y;
        const char* title;
    };
    const Hover hovers[] = {{150, 230, "备选证券控件"},
                            {300, 195, "转移选定指标排序后20名的证券"},
                            {560, 230, "状态池"}};
    for (const Hover& h : hovers) {
        QCursor::setPos(widget->mapToGlobal(QPoint(h.x, h.y))); // the tip shows where the pointer rests
        Move(h.x, h.y);
        EXPECT_EQ(region->LastTipTitle(), h.title);
    }
    EXPECT_EQ(region->LastTipText().rfind("强势股\r\n证券进入后保持55天\r\n发出声音\r\n", 0), 0u) << region->LastTipText();
    CQVTipWnd* tip = view->GetPoolLogic()->TipWnd();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(guitest::WaitUntil([tip] { return tip->IsShown(); }, 5000));
    guitest::SaveTestImage(guitest::RenderWidget(tip->GetWidget()), "secupool-frame-state-tip");
    Move(150, 230);
    const std::string rangeTip = region->LastTipText();
    EXPECT_EQ(rangeTip.rfind("备选证券，共3类\r\n   " + block + "\r\n", 0), 0u) << rangeTip;
    Move(300, 195);
    EXPECT_EQ(region->LastTipText().rfind("满足条件转移", 0), 0u) << region->LastTipText();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{800, 300}, {430, 410}, {490, 500}}) {
        const std::string before = region->LastTipTitle();
        Move(x, y);
        EXPECT_EQ(region->LastTipTitle(), before) << "no tip at " << x << "," << y;
    }

    // The state made hollow, the rectangle coloured.
    RightClick(550, 250, 23149);
    EXPECT_EQ(state->m_bHollow, 1u);
    guitest::WhenDialogOpens([](QWidget* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor(230, 160, 20));
        colours->accept();
    });
    RightClick(430, 410, 23144);
    EXPECT_EQ(diagram.ObjectAt(4)->m_crColor, RGB(230, 160, 20));
    Click(430, 410);
    Picture("secupool-frame-diagram");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
}

} // namespace
