// Texts the windows show whole: the side quote panel's caption gives the
// security's code and its whole name in the panel of a chart in the frame.

#include "tests/app/inuse/ProgramInUse.h"

#include "panels/ui/AskBidChartRegion.h"
#include "panels/ui/SheetPanelWnd.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiMessageBox.h"
#include "platform/gui/ScreenFit.h"
#include "shell/mainframe/ScriptedChoices.h"
#include "shell/password/StartupPassword.h"
#include "foundation/ini/GlobalObjects.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QHeaderView>
#include <QSpinBox>
#include <QPushButton>

namespace {

class TextsShown : public ProgramInUse {
protected:
    CAskBidChartRegion* AskBid() const
    {
        if (!ChartView())
            return nullptr;
        for (CBaseChartRegion* region : ChartView()->Logic().PageRegions())
            if (auto* panel = dynamic_cast<CSheetPanelWnd*>(region))
                return panel->AskBidRegion();
        return nullptr;
    }
};

TEST_F(TextsShown, TheSidePanelShowsTheWholeNameOfTheSecurity)
{
    ASSERT_TRUE(OpenChart());
    ASSERT_TRUE(guitest::WaitUntil([this] { return AskBid() && AskBid()->CaptionNameRight() > 0; }));
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "inuse-side-panel-caption");
    CAskBidChartRegion* region = AskBid();
    QWidget* view = ViewWidgetOf(ChartWindow());
    ASSERT_NE(view, nullptr);
    EXPECT_LE(region->CaptionRow().right, view->width());
    EXPECT_GT(region->CaptionNameRight(), region->CaptionRow().left);
    EXPECT_LE(region->CaptionNameRight(), region->CaptionRow().right);
}

} // namespace

namespace {

// The window manager's title bar shows a dialog's whole title: "新建方案"
// from a chart's 画面 menu and the box that 锁定主窗口 answers with before a
// start-up password is set are as wide as their titles need.
class TitlesShown : public ProgramInUse {
protected:
    void TearDown() override
    {
        SetMessageBoxHandler(std::move(m_before));
        ProgramInUse::TearDown();
    }
    // What the dialog act opens was titled and how wide it was; it is closed with Esc.
    void MeasureDialog(const std::function<void()>& act)
    {
        guitest::WhenDialogOpens([this](QWidget* dialog) {
            guitest::PumpFor(50);
            m_title = dialog->windowTitle();
            m_width = dialog->width();
            guitest::SaveTestImage(dialog->grab().toImage(), "inuse-title-" + std::to_string(++m_shots));
            dialog->close();
        });
        act();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_width > 0; }));
    }
    MessageBoxHandler m_before;
    QString m_title;
    int m_width = 0;
    int m_shots = 0;
};

TEST_F(TitlesShown, TheNewSchemeDialogIsAsWideAsItsTitle)
{
    ASSERT_TRUE(OpenChart());
    MeasureDialog([this] {
        std::string missing;
        ASSERT_TRUE(ChooseFromMenuBar(m_frame->GetWidget(), "画面>版面设计>新建方案", missing)) << missing;
    });
    EXPECT_TRUE(m_title.startsWith(QString::fromUtf8("以'"))) << m_title.toStdString();
    EXPECT_GE(m_width, TitleBarWidth(m_title)) << m_title.toStdString();
}

// The password typed wrong at the lock: the short box that says so shows its title whole.
TEST_F(TitlesShown, TheWrongPasswordBoxIsAsWideAsItsTitle)
{
    g_generalCalcParam.m_others.m_strPassword = startup_password::MakeStoredForm("锁定Ab1", 1000);
    m_before = SetMessageBoxHandler(nullptr);
    InstallGuiMessageBoxHandler(); // the boxes the program shows
    const auto type = [](QWidget* dialog, const char* text) {
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->echoMode() == QLineEdit::Password)
                edit->setText(QString::fromUtf8(text));
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8("确定"))
                b->click();
    };
    QString boxTitle;
    int boxWidth = 0;
    guitest::WhenDialogOpens([&](QWidget* unlock) {
        guitest::WhenDialogOpensOver(unlock, [&](QWidget* box) {
            guitest::PumpFor(50);
            boxTitle = box->windowTitle();
            boxWidth = box->width();
            guitest::SaveTestImage(box->grab().toImage(), "inuse-title-wrong-password");
            box->close();
        });
        type(unlock, "锁定ab1");
        type(unlock, "锁定Ab1");
    });
    ChooseMenu("系统", "锁定主窗口");
    ASSERT_TRUE(guitest::WaitUntil([&] { return !m_frame->IsLocked() && boxWidth > 0; }));
    EXPECT_EQ(boxTitle.toStdString(), ProductTitle());
    EXPECT_GE(boxWidth, TitleBarWidth(boxTitle));
    g_generalCalcParam.m_others.m_strPassword.clear();
}

} // namespace

namespace {

// The 选择证券 picker of the frame's tool bar on a desktop whose palette is
// dark: its market tree is still dark text on a light ground, and its list
// tells securities of the same name apart by their codes.
class PickerShown : public ProgramInUse {
protected:
    void SetUp() override
    {
        ProgramInUse::SetUp();
        m_desktop = QApplication::palette();
        QPalette dark = m_desktop;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            dark.setColor(group, QPalette::Base, Qt::black);
            dark.setColor(group, QPalette::Window, QColor(30, 30, 30));
            dark.setColor(group, QPalette::Text, Qt::white);
            dark.setColor(group, QPalette::WindowText, Qt::white);
        }
        QApplication::setPalette(dark);
    }
    void TearDown() override
    {
        QApplication::setPalette(m_desktop);
        ProgramInUse::TearDown();
    }
    QPalette m_desktop;
};

TEST_F(PickerShown, TheSecuritiesPickerShowsCodeAndNameOnItsOwnColours)
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    for (const char* code : {"SH600010", "SH600020", "SH600030"})
        ASSERT_NE(list->AddSecurity(code, "浦发银行"), nullptr);
    QStringList rows;
    QColor treeText, treeBase;
    guitest::WhenDialogOpens([&](QWidget* dialog) {
        guitest::PumpFor(50);
        auto* tree = dialog->findChild<QTreeWidget*>();
        auto* securities = dialog->findChild<QListWidget*>();
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(securities, nullptr);
        // The Shanghai A shares.
        for (int i = 0; i < tree->topLevelItemCount() && securities->count() == 0; ++i)
            for (int c = 0; c < tree->topLevelItem(i)->childCount() && securities->count() == 0; ++c) {
                tree->setCurrentItem(tree->topLevelItem(i)->child(c));
                guitest::PumpFor(20);
            }
        for (int r = 0; r < securities->count(); ++r)
            rows << securities->item(r)->text();
        treeText = tree->topLevelItem(0)->foreground(0).color();
        treeBase = tree->palette().color(QPalette::Base);
        guitest::SaveTestImage(dialog->grab().toImage(), "inuse-securities-picker");
        dialog->close();
    });
    ASSERT_TRUE(ClickToolBarButton(m_frame->GetWidget(), "选择证券"));
    ASSERT_TRUE(guitest::WaitUntil([&] { return !rows.isEmpty(); }));
    EXPECT_EQ(rows.filter(QString::fromUtf8("浦发银行")).size(), 4) << rows.join(",").toStdString();
    EXPECT_EQ(rows.removeDuplicates(), 0) << "every row reads differently";
    EXPECT_TRUE(rows.contains(QString::fromUtf8("600010 浦发银行"))) << rows.join(",").toStdString();
    EXPECT_GT(treeBase.lightness() - treeText.lightness(), 100)
        << treeText.name().toStdString() << " on " << treeBase.name().toStdString();
}

} // namespace

namespace {

// 分析 > 条件选股 with MACD chosen: the formula tree shows whole names (a
// tool tip too) and the parameters' spin boxes stand in one column.
TEST_F(TextsShown, TheScreeningTreeShowsWholeNamesAndLinesItsSpinBoxesUp)
{
    std::vector<int> spinLefts;
    bool wholeNames = true, tips = true;
    std::string chosen;
    ChooseMenu("分析", "条件选股");
    QWidget* dialog = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QString::fromUtf8("条件选股") && w->findChild<QTreeWidget*>())
                dialog = w;
        return dialog != nullptr;
    }));
    {
        auto* tree = dialog->findChild<QTreeWidget*>();
        tree->expandAll();
        QTreeWidgetItem* macd = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QTreeWidgetItem* item = *it;
            int depth = 0;
            for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
                ++depth;
            const int needed = tree->indentation() * (depth + 1) +
                               QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
            wholeNames = wholeNames && needed <= tree->header()->sectionSize(0);
            tips = tips && item->toolTip(0) == item->text(0);
            if (!macd && item->childCount() == 0 && item->text(0).startsWith("MACD "))
                macd = item;
        }
        ASSERT_NE(macd, nullptr);
        chosen = macd->text(0).toStdString();
        tree->setCurrentItem(macd);
        tree->scrollToItem(macd);
        guitest::PumpFor(200);
        for (QSpinBox* spin : dialog->findChildren<QSpinBox*>())
            if (spin->isVisible())
                spinLefts.push_back(spin->mapTo(dialog, QPoint(0, 0)).x());
        guitest::SaveTestImage(dialog->grab().toImage(), "inuse-screening-macd");
        dialog->close();
    }
    EXPECT_TRUE(wholeNames) << "a name the tree cuts";
    EXPECT_TRUE(tips) << "an item whose tool tip is not its name";
    ASSERT_EQ(spinLefts.size(), 3u) << chosen;
    EXPECT_EQ(spinLefts[1], spinLefts[0]);
    EXPECT_EQ(spinLefts[2], spinLefts[0]);
}

} // namespace
