// The extended-data manager and the item's properties dialog on a catalogue
// of the test's own, the questions answered through the message-box layer:
// the rows, the 100-item limit, Cancel and No, the rank radios and the
// statistic methods against what the item stores, and the sync option kept
// in the file.

#include "analysis/ui/ExtDataDefineDlg.h"
#include "analysis/ui/ExtDataManDlg.h"
#include "formula/FormulaTree.h"
#include "marketdata/ExtDefDataGroup.h"
#include "platform/core/MessageBox.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "tests/screening/ScreeningFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The cases drive two dialogs over one CExtDefDataGroup kept in a temporary folder. The manager
// receives the group and two callbacks through SExtDataManServices; the callbacks just count,
// which shows whether values were recalculated or views told. When the manager opens the
// properties dialog it is modal, so WhenNextDialogOpens has to be armed before OnNew or OnEdit is
// called. The remaining tests open the properties dialog alone with OpenDefine and move the item's
// fields in and out with Exchange.
class ExtDataDlgsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        macd = screening_test::AddNamedMacd(formulas);
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 800, 520), nullptr));
        group.SetFolder(dir.File(""));
        // The tests reach the per-security items through GetItem right after this, without adding
        // any.
        group.Reset();
        services.group = &group;
        services.recalculate = [this](CExtDefineData*) { ++recalculations; };
        services.notifyViews = [this] { ++notified; };
    }
    // The action on the next modal dialog that opens while the manager runs.
    void WhenNextDialogOpens(std::function<void(QWidget*)> action)
    {
        // OnNew and OnEdit block in the nested dialog's event loop, where timers still fire, so a
        // 20 ms poll can act from inside it. As a child of the owner's widget, a poll that never
        // meets its dialog is deleted with that widget.
        auto* poll = new QTimer(owner.GetWidget());
        QObject::connect(poll, &QTimer::timeout, [poll, action, seen = (QWidget*)nullptr]() mutable {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == seen)
                return;
            // Any other modal window is passed over and the polling goes on.
            if (!dynamic_cast<CExtDataDefineDlg*>(CWnd::FromHandlePermanent(modal)))
                return;
            // Stopped before the action runs, because the action may process events and another
            // tick would start it a second time. The timer is inside its own signal here, hence
            // deleteLater instead of delete.
            poll->stop();
            poll->deleteLater();
            seen = modal;
            action(modal);
        });
        poll->start(20);
    }
    // Gives null when the window belongs to another kind of dialog; the poll has already ruled
    // that out before it calls an action.
    static CExtDataDefineDlg* Define(QWidget* modal)
    {
        return dynamic_cast<CExtDataDefineDlg*>(CWnd::FromHandlePermanent(modal));
    }
    void ChooseMacd(CExtDataDefineDlg* define)
    {
        // The manager made this dialog itself, so the test's formulas have to be put in and the
        // tree refilled before macd can be found in it.
        define->Tree().SetFormulaTree(&formulas);
        define->Tree().FillTree();
        // A failed ASSERT leaves only this helper; the calling action still goes on to its click.
        ASSERT_TRUE(define->Tree().SelectFormula(macd));
    }
    static void Click(CWnd* dialog, UINT id)
    {
        qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(id))->click();
    }
    std::unique_ptr<CExtDataDefineDlg> OpenDefine(int mode, CExtDefineData& item)
    {
        auto dialog = std::make_unique<CExtDataDefineDlg>(mode, &owner);
        dialog->Tree().SetFormulaTree(&formulas);
        // Exchange with 0 takes the item's fields into the dialog and with 1 writes them back.
        // Loading comes before Create so the controls start from the item.
        dialog->Exchange(&item, 0);
        EXPECT_TRUE(dialog->Create(CExtDataDefineDlg::IDD, &owner));
        dialog->ShowWindow(SW_SHOW);
        return dialog;
    }
    CExtDefineData* AddStat(int n)
    {
        // Stays null when n is 0.
        CExtDefineData* last = nullptr;
        for (int i = 0; i < n; ++i) {
            auto* item = new CExtDefineData;
            item->m_dwStatistic = 1;
            item->m_strName = "统计" + std::to_string(i);
            // The group receives the raw pointer and nothing here deletes it, so the returned item
            // is used only while the group lives.
            group.AddStatItem(item);
            last = item;
        }
        return last;
    }

    // Declared first and so destroyed last, after the group that was given its path.
    TempDir dir;
    CFormulaTree formulas;
    CFormulaObject* macd = nullptr;
    uitest::OwnerWnd owner;
    CExtDefDataGroup group;
    SExtDataManServices services;
    int recalculations = 0;
    int notified = 0;
};

TEST_F(ExtDataDlgsTest, PerSecurityRowsAreNineteenAndDeleteEmptiesARow)
{
    group.GetItem(4)->m_strName = "换手";
    group.GetItem(4)->m_strFormulaName = "MACD";
    CExtDataManDlg manager(services, 1, &owner);
    ASSERT_TRUE(manager.Create(CExtDataManDlg::IDD, &owner));
    // The per-security list has a fixed number of rows: an unused slot shows as (空), so a deletion
    // clears a slot and the rows below keep their places.
    ASSERT_EQ(manager.List()->topLevelItemCount(), 19);
    EXPECT_EQ(manager.List()->topLevelItem(0)->text(0).toStdString(), "(空)");
    EXPECT_EQ(manager.List()->topLevelItem(4)->text(0).toStdString(), "换手");
    // The answers are used in order: No for the first deletion, Yes for the second.
    ScriptedMessageBoxes boxes({IDNO, IDYES});
    manager.List()->topLevelItem(4)->setSelected(true);
    manager.OnDelete();  // No: the row stays
    EXPECT_EQ(manager.List()->topLevelItem(4)->text(0).toStdString(), "换手");
    // The row is not selected again: the refused deletion must have left the selection alone.
    manager.OnDelete();
    EXPECT_EQ(manager.List()->topLevelItem(4)->text(0).toStdString(), "(空)");
    EXPECT_EQ(manager.List()->topLevelItem(4)->text(1).toStdString(), "未设置");
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"确定删除所选项吗", "确定删除所选项吗"}));
    // One notice for two attempts, since the refused one changed nothing.
    EXPECT_EQ(notified, 1);
}

TEST_F(ExtDataDlgsTest, TheSyncCheckIsWrittenBackAndKeptAcrossASaveAndALoad)
{
    CExtDataManDlg manager(services, 1, &owner);
    ASSERT_TRUE(manager.Create(CExtDataManDlg::IDD, &owner));
    EXPECT_EQ(manager.IsDlgButtonChecked(CExtDataManDlg::IDC_SYNC), 0u);
    Click(&manager, CExtDataManDlg::IDC_SYNC);
    manager.OnClose();
    // A second group reads the folder afresh, so the value can only come from the file that
    // closing the manager wrote.
    CExtDefDataGroup reloaded;
    reloaded.SetFolder(dir.File(""));
    ASSERT_EQ(reloaded.Load(), 1);
    EXPECT_EQ(reloaded.m_dwSyncPerSecurity, 1u);
}

TEST_F(ExtDataDlgsTest, TheHundredthStatisticItemIsTheLast)
{
    // One short of the limit, so the first OnNew is accepted and the second is refused.
    AddStat(99);
    CExtDataManDlg manager(services, 0, &owner);
    ASSERT_TRUE(manager.Create(CExtDataManDlg::IDD, &owner));
    ScriptedMessageBoxes boxes({IDNO});
    WhenNextDialogOpens([this](QWidget* modal) {
        ChooseMacd(Define(modal));
        Click(Define(modal), CFormulaTreeDlg::IDC_PAGE_OK);
    });
    manager.OnNew();
    ASSERT_EQ(group.GetStatCount(), 100);
    // No name was typed, so this is the proposed one, numbered from one: the item at place 99 is
    // called 数据100.
    EXPECT_EQ(group.GetStatItem(99)->m_strName, "数据100");
    // Statistic items are numbered after the nineteen per-security ones, which gives 19 + 99 = 118
    // here.
    EXPECT_EQ(group.GetStatItem(99)->m_nIndex, 19 + 99) << "its position in the whole catalogue";
    EXPECT_EQ(recalculations, 0) << "No to 是否立刻计算数据?";
    // No action is armed for this call: the limit has to be checked before a properties dialog
    // opens, as nothing would close it.
    manager.OnNew();
    EXPECT_EQ(group.GetStatCount(), 100);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"是否立刻计算数据?", "系统只能设置100个横向统计数据"}));
}

TEST_F(ExtDataDlgsTest, CancelOnANewStatisticItemAddsNothing)
{
    CExtDataManDlg manager(services, 0, &owner);
    ASSERT_TRUE(manager.Create(CExtDataManDlg::IDD, &owner));
    ScriptedMessageBoxes boxes;
    WhenNextDialogOpens([](QWidget* modal) { Click(Define(modal), CFormulaTreeDlg::IDC_PAGE_CANCEL); });
    manager.OnNew();
    EXPECT_EQ(group.GetStatCount(), 0);
    // The list is checked as well as the group, so a cancelled item may not linger as a row
    // either.
    EXPECT_EQ(manager.List()->topLevelItemCount(), 0);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ExtDataDlgsTest, NoToTheRecalculationKeepsTheNewDefinitionUncalculated)
{
    CExtDefineData* item = group.GetItem(0);
    item->m_strName = "旧定义";
    item->m_strFormulaName = "OLD";
    // A recognisable value that only a calculation would replace.
    item->m_dwLatest = 12345;
    CExtDataManDlg manager(services, 1, &owner);
    ASSERT_TRUE(manager.Create(CExtDataManDlg::IDD, &owner));
    manager.List()->topLevelItem(0)->setSelected(true);
    ScriptedMessageBoxes boxes({IDNO});
    WhenNextDialogOpens([this](QWidget* modal) {
        ChooseMacd(Define(modal));
        Click(Define(modal), CFormulaTreeDlg::IDC_PAGE_OK);
    });
    manager.OnEdit();
    EXPECT_EQ(item->m_strFormulaName, "MACD");
    // Choosing another formula must not overwrite a name the item already had.
    EXPECT_EQ(item->m_strName, "旧定义");
    EXPECT_EQ(item->m_dwLatest, 12345u) << "the stored values untouched";
    EXPECT_EQ(recalculations, 0);
    // No refuses the calculation, not the edit: the changed definition still has to count as a
    // modification.
    EXPECT_TRUE(manager.Modified());
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"你已经修改了数据定义，这将导致重新计算,\r\n原数据将丢失，是否继续?"});
}

// Each rank radio stores the form its caption names in the ranking's terms:
// 0 ranks scaled to 0..1000, any other value ranks 0..N-1.
TEST_F(ExtDataDlgsTest, TheRankRadiosStoreTheFormTheirCaptionsName)
{
    const struct {
        UINT radio;
        uint32_t stored;
    } cases[] = {{CExtDataDefineDlg::IDC_RANK_NATURAL, 1}, {CExtDataDefineDlg::IDC_RANK_SCALED, 0}};
    for (const auto& c : cases) {
        CExtDefineData item;
        item.m_strName = "排名";
        item.m_dwRank = 1;
        // Starting from the opposite value makes the radio's effect visible: the case storing 1
        // starts at 0, the case storing 0 starts at 1.
        item.m_dwRankForm = c.stored == 0 ? 1 : 0; // the other one before
        auto dialog = OpenDefine(1, item);
        EXPECT_EQ(dialog->GetWindowText(), "扩展数据属性");
        // Rank on: the rank radios, not the ex-rights ones.
        EXPECT_TRUE(dialog->GetDlgItemWidget(CExtDataDefineDlg::IDC_RANK_NATURAL)->isEnabled());
        EXPECT_FALSE(dialog->GetDlgItemWidget(CExtDataDefineDlg::IDC_EXRIGHTS_FIRST)->isEnabled());
        EXPECT_EQ(qobject_cast<QGroupBox*>(dialog->GetDlgItemWidget(CExtDataDefineDlg::IDC_TREATMENT_GROUP))
                      ->title()
                      .toStdString(),
                  "数据排序方法");
        // OK is refused without a chosen formula, so one is selected before the radio is tested.
        ASSERT_TRUE(dialog->Tree().SelectFormula(macd));
        Click(dialog.get(), c.radio);
        ScriptedMessageBoxes boxes;
        Click(dialog.get(), CFormulaTreeDlg::IDC_PAGE_OK);
        EXPECT_TRUE(boxes.Texts().empty());
        // With no manager around the dialog, the test itself asks for the values to be written
        // into the item.
        dialog->Exchange(&item, 1);
        EXPECT_EQ(item.m_dwRankForm, c.stored) << c.radio;
        EXPECT_EQ(item.m_strFormulaName, "MACD");
    }
}

TEST_F(ExtDataDlgsTest, TheStatisticPropertiesOfferTheSixMethodsInOrder)
{
    CExtDefineData item;
    item.m_strName = "统计";
    item.m_dwStatistic = 1;
    // For a statistic item this field holds the row of the method list rather than a rank form: 3
    // stands for 总股本加权平均, and the 4 chosen further down for 最大值.
    item.m_dwRankForm = 3;
    auto dialog = OpenDefine(0, item);
    EXPECT_EQ(dialog->GetWindowText(), "横向统计数据属性");
    auto* methods = qobject_cast<QComboBox*>(dialog->GetDlgItemWidget(CExtDataDefineDlg::IDC_METHOD));
    ASSERT_NE(methods, nullptr);
    const char* const expected[] = {"算术累加总和", "算术平均", "流通股加权平均", "总股本加权平均", "最大值", "最小值"};
    ASSERT_EQ(methods->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(methods->itemText(i).toStdString(), expected[i]);
    EXPECT_EQ(methods->currentIndex(), 3);
    // isVisibleTo asks whether the control would show with its dialog, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(dialog->GetDlgItemWidget(CExtDataDefineDlg::IDC_RANK)->isVisibleTo(dialog->GetWidget()));
    ScriptedMessageBoxes boxes;
    // Nothing chosen, then no name: the dialog stays.
    Click(dialog.get(), CFormulaTreeDlg::IDC_PAGE_OK);
    // A single space counts as no name. The formula is checked before the name, which is why the
    // two messages come in this order.
    dialog->SetDlgItemText(CExtDataDefineDlg::IDC_NAME, " ");
    ASSERT_TRUE(dialog->Tree().SelectFormula(macd));
    Click(dialog.get(), CFormulaTreeDlg::IDC_PAGE_OK);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"请设置合理的条件", "请输入名称"}));
    dialog->SetDlgItemText(CExtDataDefineDlg::IDC_NAME, "统计");
    methods->setCurrentIndex(4);
    Click(dialog.get(), CFormulaTreeDlg::IDC_PAGE_OK);
    dialog->Exchange(&item, 1);
    EXPECT_EQ(item.m_dwRankForm, 4u);
}

} // namespace
