// The formula editor window's form on its own: the grid's shape by kind, the
// 中文公式 view of the stored source, the texts that an emptied dialog keeps,
// what one edit leaves for the next (nothing: no axis lines, no password),
// and SYSPARAM deciding "随画面计算" on confirm; a trading system's signal
// tabs, whose price kinds and colours reach the formula only on confirm and
// leave its record as it was; the source read from and written to GBK text
// files; the edit menu of the code editor.

#include "formula/FormulaKinds.h"
#include "formula/FormulaTextCipherInstall.h"
#include "formula/TradeSysSettings.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formulatools/FormulaEditPassword.h"
#include "formulatools/FormulaTextFile.h"
#include "formulatools/ui/FormulaEditCtrl.h"
#include "formulatools/ui/FormulaEditView.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "controls/ui/ShowTextDlg.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Menu.h"
#include "tests/support/TempDir.h"
#include "tests/formulatools/FormulaFixture.h"
#include "tests/formulatools/FileBytes.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using fmltest::RecordBytes;

using fmltest::ReadBytes;
using fmltest::WriteBytes;

// A trading system with two parameters and its own entry prices and colours.
std::unique_ptr<CTradeSysFormula> MakeTradeSystem()
{
    std::unique_ptr<CTradeSysFormula> sys(dynamic_cast<CTradeSysFormula*>(CFormulaObject::NewOfKind(FML_KIND_TRADESYS)));
    sys->m_strName = "均线系统";
    sys->m_strShortcut = "JXXT";
    sys->m_strDescription = "两条均线";
    sys->m_strSource = "ENTERLONG:CROSS(MA(C,S),MA(C,L));\r\nEXITLONG:CROSS(MA(C,L),MA(C,S));";
    sys->m_nParamCount = 2;
    sys->m_strParamNames[0] = "S";
    sys->m_params[0] = {5, 2, 20, 1};
    sys->m_strParamNames[1] = "L";
    sys->m_params[1] = {20, 10, 60, 2.5f};
    sys->m_priceKinds = {5, 6, 7, 8};
    sys->m_colours = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(255, 0, 255), RGB(0, 0, 255)};
    sys->m_dwModifyTime = 1700000000;
    return sys;
}

class FormulaEditViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        InstallFormulaTextCipher();
        formulas = fmltest::MakeFormulaSet();
        ma = formulas->FindFormula("MA", 0);
        ASSERT_TRUE(ma);
        ma->m_strSource = "MA5:MA(CLOSE,5);";
        FormulaToolServices() = SFormulaToolServices();
        FormulaToolServices().formulas = formulas.get();
        view = std::make_unique<CFormulaEditView>();
        view->resize(900, 600);
    }
    void TearDown() override
    {
        view.reset();
        FormulaToolServices() = SFormulaToolServices();
    }

    void Open(CFormulaObject* formula, bool isNew = false)
    {
        view->SetFormula(formula, isNew, nullptr);
        view->ExchangeFormula(false);
    }
    // Answers the next text dialog with text.
    static void AnswerTextDialog(const std::string& text)
    {
        QTimer::singleShot(0, [text] {
            CShowTextDlg* dlg = nullptr;
            guitest::WaitUntil([&] {
                QWidget* w = QApplication::activeModalWidget();
                dlg = w ? dynamic_cast<CShowTextDlg*>(CWnd::FromHandle(w)) : nullptr;
                return dlg != nullptr;
            });
            ASSERT_TRUE(dlg);
            dlg->SetDlgItemText(IDC_SHOWTEXT_EDIT, text);
            qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDOK))->click();
        });
    }

    std::unique_ptr<CFormulaTree> formulas;
    CFormulaObject* ma = nullptr;
    std::unique_ptr<CFormulaEditView> view;
};

TEST_F(FormulaEditViewTest, TheGridTakesTheShapeOfTheKind)
{
    std::unique_ptr<CFormulaObject> sys(CFormulaObject::NewOfKind(FML_KIND_TRADESYS));
    sys->m_nParamCount = 1;
    sys->m_strParamNames[0] = "P";
    sys->m_params[0] = {5, 1, 10, 0.5f};
    Open(sys.get(), true);
    EXPECT_EQ(view->ParamGrid().GetRowCount(), 5);
    EXPECT_EQ(view->ParamGrid().GetColumnCount(), 6);
    EXPECT_EQ(view->ParamGrid().GetItemText(0, 5), "步  长");
    EXPECT_EQ(view->ParamGrid().GetItemText(1, 5), "0.5");
    EXPECT_TRUE(view->AxisLinesEdit().isHidden());

    Open(ma);
    EXPECT_EQ(view->ParamGrid().GetRowCount(), 17);
    EXPECT_EQ(view->ParamGrid().GetColumnCount(), 5);
    EXPECT_EQ(view->ParamGrid().GetItemText(1, 1), ""); // the trading system's row is gone
    EXPECT_FALSE(view->AxisLinesEdit().isHidden());
}

TEST_F(FormulaEditViewTest, ChineseNamesShowTheStoredSourceNotTheTypedOne)
{
    Open(ma);
    view->Editor().SetText("TYPED:CLOSE;");
    view->ChineseCheck().click();
    const std::string chinese = view->Editor().Text();
    EXPECT_EQ(chinese, CActionAnalyzer::TranslateNames("MA5:MA(CLOSE,5);", true));
    EXPECT_NE(chinese, "MA5:MA(CLOSE,5);");
    // A check with the Chinese names shown stores the language's own names.
    EXPECT_EQ(view->CheckFormula(), 0);
    EXPECT_EQ(view->WorkingCopy()->m_strSource, "MA5:MA(CLOSE,5);");
    view->ChineseCheck().click();
    EXPECT_EQ(view->Editor().Text(), "MA5:MA(CLOSE,5);");
}

TEST_F(FormulaEditViewTest, AnEmptiedTextKeepsTheOldOne)
{
    Open(ma);
    struct Case {
        QPushButton* button;
        std::string CFormulaObject::*field;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {&view->UsageButton(), &CFormulaObject::m_strUsage, "  用法  ", "用法"}, // trimmed
        {&view->UsageButton(), &CFormulaObject::m_strUsage, " \n ", "用法"},
        {&view->GuideButton(), &CFormulaObject::m_strParamWizard, " N日 ", " N日 "}, // as typed
        {&view->GuideButton(), &CFormulaObject::m_strParamWizard, "", " N日 "},
    };
    for (const Case& c : cases) {
        AnswerTextDialog(c.typed);
        c.button->click();
        EXPECT_EQ(view->WorkingCopy()->*c.field, c.kept) << c.typed;
    }
}

TEST_F(FormulaEditViewTest, NothingOfOneEditReachesTheNext)
{
    CFormulaObject* kdj = formulas->FindFormula("KDJ", 0);
    ASSERT_TRUE(kdj);
    kdj->m_strSource = "K:CLOSE;";
    Open(ma);
    view->AxisLinesEdit().setText("20;80");
    view->LockCheck().click();
    view->PasswordEdit().setText("typed-for-ma");
    // Another formula opened before confirming: its own (no) axis lines and no lock.
    Open(kdj);
    EXPECT_EQ(view->AxisLinesEdit().text().toStdString(), "");
    EXPECT_FALSE(view->LockCheck().isChecked());
    EXPECT_TRUE(view->PasswordEdit().text().isEmpty());
    view->Confirm();
    EXPECT_TRUE(dynamic_cast<CIndiAnaysisFormula*>(kdj)->m_arrRefLines.empty());
    EXPECT_EQ(kdj->m_bLocked, 0u);
}

TEST_F(FormulaEditViewTest, FormulasReadingSystemParametersFollowTheDisplay)
{
    struct Case {
        const char* source;
        bool box;
        bool recalc;
    };
    const Case cases[] = {
        {"X:SYSPARAM(1);", false, true},
        {"X:CLOSE;", true, false},
    };
    for (const Case& c : cases) {
        Open(ma);
        view->Editor().SetText(c.source);
        view->RecalcCheck().setChecked(c.box);
        view->Confirm();
        EXPECT_EQ((ma->m_dwDisplayFlags & FML_DISPLAY_RECALC_ON_RANGE) != 0, c.recalc) << c.source;
        EXPECT_EQ(view->RecalcCheck().isChecked(), c.recalc) << c.source;
    }
}

TEST_F(FormulaEditViewTest, TradingSystemSignalsSetPriceAndColourOnConfirm)
{
    // In the tree, where a confirmed edit goes.
    auto* sys = dynamic_cast<CTradeSysFormula*>(formulas->AddFormula(MakeTradeSystem().release(), FML_KIND_TRADESYS, false, false));
    ASSERT_TRUE(sys);
    Open(sys);
    ASSERT_FALSE(view->SignalTabs().isHidden());
    ASSERT_EQ(view->SignalTabs().count(), 4);
    EXPECT_EQ(view->SignalTabs().tabText(3).toStdString(), "空头卖出");
    EXPECT_EQ(view->EntryPriceCombo().count(), 10);
    EXPECT_EQ(view->SignalTabs().currentIndex(), 0);
    EXPECT_EQ(view->EntryPriceCombo().currentText().toStdString(), "次周期中价"); // kind 5
    EXPECT_EQ(view->SignalColourCombo().currentData().value<COLORREF>(), RGB(255, 0, 0));

    view->SignalTabs().setCurrentIndex(2);
    EXPECT_EQ(view->EntryPriceCombo().currentIndex(), 7);
    EXPECT_EQ(view->SignalColourCombo().currentData().value<COLORREF>(), RGB(255, 0, 255));
    // 空头买入 at this bar's close, drawn yellow.
    view->EntryPriceCombo().setCurrentIndex(4);
    emit view->EntryPriceCombo().activated(4);
    const int yellow = view->SignalColourCombo().findData(QVariant::fromValue(COLORREF(RGB(255, 255, 0))));
    ASSERT_GE(yellow, 0);
    view->SignalColourCombo().setCurrentIndex(yellow);
    emit view->SignalColourCombo().activated(yellow);
    // The other tabs keep theirs.
    view->SignalTabs().setCurrentIndex(1);
    EXPECT_EQ(view->EntryPriceCombo().currentIndex(), 6);
    EXPECT_EQ(sys->m_priceKinds[2], 7); // nothing before confirm

    view->Confirm();
    EXPECT_EQ(view->WorkingCopy(), nullptr) << view->CompilePanel().text().toStdString();
    EXPECT_EQ(sys->m_priceKinds, (std::array<int32_t, 4>{5, 6, 4, 8}));
    EXPECT_EQ(sys->m_colours[2], RGB(255, 255, 0));
    EXPECT_EQ(sys->m_colours[1], RGB(0, 128, 0));

    // A colour outside the offered ones is kept and shown as "自定义".
    sys->m_colours[0] = RGB(1, 2, 3);
    Open(sys);
    EXPECT_EQ(view->SignalColourCombo().currentText().toStdString(), "自定义");
    EXPECT_EQ(view->SignalColourCombo().currentData().value<COLORREF>(), RGB(1, 2, 3));
    view->Cancel();

    Open(ma);
    EXPECT_TRUE(view->SignalTabs().isHidden());
    EXPECT_TRUE(view->EntryPriceCombo().isHidden());
}

// The record has no room for a signal's price and colour: a confirmed edit
// puts them in the program's trading-system settings, which write them at
// once, under the name the system is saved with.
TEST_F(FormulaEditViewTest, ConfirmedSignalsAreKeptBesideTheFormulaFiles)
{
    TempDir dir;
    CTradeSysSettingsGroup settings;
    settings.SetRootFolder(dir.Path());
    SetTradeSysSettings(&settings);
    auto* sys = dynamic_cast<CTradeSysFormula*>(formulas->AddFormula(MakeTradeSystem().release(), FML_KIND_TRADESYS, false, false));
    ASSERT_TRUE(sys);
    Open(sys);
    view->NameEdit().setText(QString::fromUtf8("双均线"));
    view->SignalTabs().setCurrentIndex(0);
    view->EntryPriceCombo().setCurrentIndex(4);
    emit view->EntryPriceCombo().activated(4);
    view->Confirm();
    SetTradeSysSettings(nullptr);
    ASSERT_EQ(view->WorkingCopy(), nullptr) << view->CompilePanel().text().toStdString();

    CTradeSysSettingsGroup read;
    read.SetRootFolder(dir.Path());
    ASSERT_EQ(read.Load(), 1);
    EXPECT_EQ(read.Find("均线系统"), nullptr);
    const CTradeSysSettingsItem* kept = read.Find("双均线");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_priceKinds, (std::array<int32_t, 4>{4, 6, 7, 8}));
    EXPECT_EQ(kept->m_colours[1], RGB(0, 128, 0));
}

TEST_F(FormulaEditViewTest, ATradingSystemReadUnchangedKeepsItsRecordByteForByte)
{
    TempDir dir;
    std::unique_ptr<CTradeSysFormula> sys = MakeTradeSystem();
    sys->m_params[1] = {20.5f, 10.25f, 60, 0.125f};
    const std::string before = RecordBytes(*sys, dir);
    Open(sys.get());
    // A signal's price and colour changed: the record holds neither.
    view->SignalTabs().setCurrentIndex(3);
    view->EntryPriceCombo().setCurrentIndex(0);
    emit view->EntryPriceCombo().activated(0);
    ASSERT_EQ(view->ExchangeFormula(true), 0);
    CFormulaObject& work = *view->WorkingCopy();
    EXPECT_EQ(RecordBytes(work, dir), before);
    EXPECT_EQ(view->ParamGrid().GetItemText(2, 5), "0.125");
}

// The trading systems the program ships, opened and confirmed as they are,
// save: their ranges make far more than the combinations a typed range may.
TEST_F(FormulaEditViewTest, EveryBuiltInTradingSystemSavesUnchanged)
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    ASSERT_TRUE(ReadSystemFormulaFolder(std::string(MORAINE_SOURCE_DIR) + "/resources/formulas", &sources, &error))
        << error;
    std::erase_if(sources, [](const SSystemFormulaSource& s) { return s.kind != FML_KIND_TRADESYS; });
    ASSERT_FALSE(sources.empty());
    std::vector<std::string> failures;
    ASSERT_EQ(BuildSystemFormulas(sources, formulas.get(), &failures), 0) << (failures.empty() ? "" : failures[0]);
    for (const SSystemFormulaSource& source : sources) {
        SCOPED_TRACE(source.name);
        CFormulaObject* sys = formulas->FindFormula(source.name, FML_KIND_TRADESYS);
        ASSERT_NE(sys, nullptr);
        Open(sys);
        view->Confirm();
        EXPECT_EQ(view->WorkingCopy(), nullptr) << view->CompilePanel().text().toStdString();
    }
}

TEST_F(FormulaEditViewTest, TextFilesAreImportedAndSavedAsGbk)
{
    TempDir dir;
    ScriptedFileDialogs dialogs;
    ScriptedMessageBoxes boxes;
    const std::string gbk = dir.File("ma.txt");
    WriteBytes(gbk, "{\xBE\xF9\xCF\xDF}\r\nMA5:MA(C,5);");
    Open(ma);

    // Cancelled: nothing changes, and nothing may be saved yet.
    dialogs.Answer("");
    view->ImportText();
    EXPECT_EQ(view->Editor().Text(), "MA5:MA(CLOSE,5);");
    EXPECT_FALSE(view->IsCommandEnabled(57603));

    dialogs.Answer(gbk);
    view->ImportText();
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].title, "Select file");
    EXPECT_EQ(dialogs.Shown()[1].filter, "txt files(*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_EQ(view->Editor().Text(), "{均线}\nMA5:MA(C,5);");
    EXPECT_EQ(view->TextPath(), gbk);
    EXPECT_FALSE(view->IsCommandEnabled(57603)); // not modified
    // The formula takes the text at its next check only.
    EXPECT_EQ(ma->m_strSource, "MA5:MA(CLOSE,5);");

    view->Editor().AppendRow("MA10:MA(C,10);");
    EXPECT_TRUE(view->IsCommandEnabled(57603));
    view->RunCommand(57603);
    EXPECT_EQ(ReadBytes(gbk), "{\xBE\xF9\xCF\xDF}\r\nMA5:MA(C,5);\r\nMA10:MA(C,10);");
    EXPECT_FALSE(view->IsCommandEnabled(57603));

    // Refused files: a message, the editor text and the remembered file as they were.
    WriteBytes(dir.File("utf8.txt"), "{均线}");
    WriteBytes(dir.File("large.txt"), std::string(kMostFormulaTextBytes + 1, ' '));
    for (const char* name : {"utf8.txt", "large.txt"}) {
        boxes.Clear();
        dialogs.Answer(dir.File(name));
        view->ImportText();
        ASSERT_EQ(boxes.Texts().size(), 1u) << name;
        EXPECT_NE(boxes.Texts()[0].find(dir.File(name)), std::string::npos) << boxes.Texts()[0];
        EXPECT_EQ(view->Editor().Text(), "{均线}\nMA5:MA(C,5);\nMA10:MA(C,10);") << name;
        EXPECT_EQ(view->TextPath(), gbk) << name;
    }

    // 另存: cancelled writes nothing; chosen, the file is written and remembered.
    dialogs.Answer("");
    view->RunCommand(57604);
    dialogs.Answer(dir.File("copy.txt"));
    view->RunCommand(57604);
    EXPECT_EQ(dialogs.Shown().back().open, false);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"copy.txt", "large.txt", "ma.txt", "utf8.txt"}));
    EXPECT_EQ(ReadBytes(dir.File("copy.txt")), ReadBytes(gbk));
    EXPECT_EQ(view->TextPath(), dir.File("copy.txt"));
}

TEST_F(FormulaEditViewTest, TheCodeEditorsRightClickShowsTheEditMenu)
{
    ScriptedMessageBoxes boxes;
    Open(ma);
    view->show();
    std::vector<std::pair<std::string, UINT>> shown; // text, state of each item
    UINT pick = 0;
    const MenuTrackHandler old = SetMenuTrackHandler([&](const CMenu& menu, CPoint) {
        shown.clear();
        for (const MenuItem& item : menu.Items()) {
            shown.emplace_back(item.text, item.flags);
            if (item.popup)
                for (const MenuItem& inner : item.popup->Items())
                    shown.emplace_back(inner.text, inner.flags);
        }
        return pick;
    });
    auto rightClick = [&] {
        QWidget* area = view->Editor().viewport();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(10, 10), area->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(area, &e);
    };
    QApplication::clipboard()->setText("X");
    rightClick();
    const std::vector<std::string> texts{"剪切&x", "拷贝&c", "粘贴&v", "大纲", "开启大纲", "显示行号"};
    ASSERT_EQ(shown.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(shown[i].first, texts[i]);
    EXPECT_NE(shown[0].second & MF_GRAYED, 0u); // nothing selected
    EXPECT_NE(shown[1].second & MF_GRAYED, 0u);
    EXPECT_EQ(shown[2].second & MF_GRAYED, 0u);
    EXPECT_NE(shown[5].second & MF_CHECKED, 0u);

    pick = 32778; // 显示行号 turns them off
    rightClick();
    EXPECT_FALSE(view->Editor().IsShowingLineNumbers());
    pick = 32777;
    rightClick();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"「开启大纲」尚未提供"});

    view->Editor().selectAll();
    pick = 57635; // 剪切 puts the text on the clipboard
    rightClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "MA5:MA(CLOSE,5);");
    EXPECT_EQ(view->Editor().Text(), "");
    EXPECT_TRUE(view->IsCommandEnabled(57643));
    view->RunCommand(57643);
    EXPECT_EQ(view->Editor().Text(), "MA5:MA(CLOSE,5);");
    SetMenuTrackHandler(old);
}

} // namespace
