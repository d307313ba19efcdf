// "自定义数据管理" (23457) in the program's main frame: the manager makes a
// number item, imports a comma file into it, edits one value in the value
// editor and exports it; it makes a second number item linked to MA and
// refreshes it over the market's securities; its properties and the batch
// import are opened and pictured. The data browser then shows the edited and
// the computed values, and the catalogue is on disk after the close.

#include "analysis/ui/DistriStatDlg.h"
#include "analysis/ui/SelfDataEditDlgs.h"
#include "analysis/ui/SelfDataImportDlgs.h"
#include "analysis/ui/SelfDataItemDlgs.h"
#include "analysis/ui/SelfDataManDlg.h"
#include "chartwindows/ui/ChinaDatePickers.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/ui/OpenFileOrDirDlg.h"
#include "marketdata/DataBrowseTable.h"
#include "marketdata/SelfDefineData.h"
#include "marketdata/ui/DataBrowseDlg.h"
#include "marketdata/ui/DataMaintenanceCommands.h"
#include "platform/core/File.h"
#include "platform/gui/FileDialog.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "tests/analysis/frame/DataManagersInFrame.h"

#include <QComboBox>
#include <QDateEdit>

#include <gtest/gtest.h>

namespace {

using SelfDataManInFrameTest = dataman_test::DataManagersInFrame;

// Joins the texts of all the columns with "|", so one string comparison covers a whole row; an
// empty last column leaves a bar at the end, as in "2 均线|单值数值|指标计算|否|". The row must exist, since
// topLevelItem gives null past the end and the result is used unchecked.
std::string Row(QTreeWidget* list, int row)
{
    std::string text;
    for (int c = 0; c < list->columnCount(); ++c)
        text += (c ? "|" : "") + list->topLevelItem(row)->text(c).toStdString();
    return text;
}

// One command drives the whole round: it opens the manager, and the clicks in the manager's
// handler open the other seven dialogs one after another. The handlers only act and copy values
// out; nearly all the comparisons come after the command has returned.
TEST_F(SelfDataManInFrameTest, TheManagerMakesImportsEditsExportsAndLinksItems)
{
    CFormulaObject* ma = GetConditionFormulaTree()->FindFormula("MA", 0);
    ASSERT_NE(ma, nullptr);
    const std::string comma = dir.File("评分.txt");
    // Three "code,value" lines ended by CRLF. The same three turn up as the preview's line count,
    // the import's message, the export's message and the browser's row count, so a changed line
    // count has to be followed in all four.
    ASSERT_TRUE(WriteFileAtomically(comma, securities[0]->GetFullCode() + ",1.5\r\n" + securities[1]->GetFullCode() +
                                               ",2.5\r\n" + securities[2]->GetFullCode() + ",-3\r\n"));
    // The export has the same file name as the import but another folder, so the comma file stays
    // as written for the batch import at the end. The folder is made here, ahead of the export.
    const std::string exported = dir.File("导出/评分.txt");
    CreateDirectoryTree(dir.File("导出"));
    std::vector<std::string> shownResults;
    // Takes the place of the window that reports a finished export and keeps only its message. It
    // holds a reference to a local vector, which is why it is replaced by an empty one right after
    // the command.
    SetOpenFileOrDirShower([&](const std::string&, const std::string& message, const std::string&) {
        shownResults.push_back(message);
    });
    ScriptedFileDialogs files;
    // The answers are queued in the order the file dialogs ask: the import comes first, the export
    // second.
    files.Answer(comma);
    files.Answer(exported);
    std::vector<std::string> rows;
    std::string previewFirst, editedCode, editedCell, modCaption, modLink;
    int previewLines = 0;
    bool nameGreyed = false;
    // One handler for each dialog, in the order the dialogs open. The manager's handler is still
    // running inside a click while the later ones run, so moving a click in it means moving the
    // matching handler too.
    WhenDialogsOpen({
        [&](QWidget* modal) { // the manager
            auto* manager = DialogOf<CSelfDataManDlg>(modal);
            // A failed ASSERT here leaves only this handler, not the test; the checks after the
            // command then see what was not collected.
            ASSERT_NE(manager, nullptr);
            Click(manager, CSelfDataManDlg::IDC_NEW);
            Click(manager, CSelfDataManDlg::IDC_IMPORT); // 共导入3项数据
            // The value editor works on the selected item, so the imported one is selected first.
            manager->List()->topLevelItem(0)->setSelected(true);
            Click(manager, CSelfDataManDlg::IDC_EDIT_VALUES);
            // Takes the selection off the first item. Otherwise it could stay selected beside the
            // second, and the refresh and the properties are meant for the linked item alone.
            manager->List()->clearSelection();
            Click(manager, CSelfDataManDlg::IDC_NEW); // linked to MA
            manager->List()->topLevelItem(1)->setSelected(true);
            // The linked item gets its values here; the browser counts them at the end of the
            // test.
            Click(manager, CSelfDataManDlg::IDC_REFRESH);
            for (int r = 0; r < manager->List()->topLevelItemCount(); ++r)
                rows.push_back(Row(manager->List(), r));
            guitest::PumpFor(50);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "self_data_manager");
            Click(manager, CSelfDataManDlg::IDC_PROPERTIES);
            Click(manager, CSelfDataManDlg::IDC_BATCH_IMPORT);
            // The manager is left by cancel, and the catalogue is still expected on disk
            // afterwards.
            Click(manager, IDCANCEL);
        },
        [&](QWidget* modal) { // 新建: a number item
            auto* dialog = DialogOf<CSelfDataNewDlg>(modal);
            ASSERT_NE(dialog, nullptr);
            // The name comes back in the manager's first column, in the export's message and in
            // the browser's type path; the description comes back in the last column.
            dialog->SetDlgItemText(CSelfDataNewDlg::IDC_NAME, "评分");
            dialog->SetDlgItemText(CSelfDataNewDlg::IDC_DESCRIPTION, "研究员评分");
            guitest::PumpFor(30);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "self_data_new");
            Click(dialog, IDOK);
        },
        [&](QWidget* modal) { // 导入
            auto* dialog = DialogOf<CSelfDataImportDlg>(modal);
            ASSERT_NE(dialog, nullptr);
            // The preview is read without any click in this dialog, so the file has to be chosen
            // and loaded by the time it opens.
            previewLines = dialog->Preview()->count();
            previewFirst = dialog->Preview()->item(0)->text().toStdString();
            guitest::PumpFor(30);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "self_data_import");
            Click(dialog, IDOK);
        },
        [&](QWidget* modal) { // 修改数据: one value, then 导出 and 关闭
            auto* editor = DialogOf<CSelfDataEditDlg>(modal);
            ASSERT_NE(editor, nullptr);
            modal->activateWindow();
            // Makes the dialog the application's active window without waiting for the window
            // system, so that the value editor inside it can hold the keyboard focus.
            QApplication::setActiveWindow(modal);
            editor->EditValue(0);
            ASSERT_NE(editor->Editor(), nullptr);
            editor->Editor()->SetWindowText("9.25");
            // Return ends the edit. The cell is read and the data exported only after it, since
            // until then the new text stands in the edit box alone.
            guitest::SendKey(editor->Editor()->GetWidget(), Qt::Key_Return, Qt::NoModifier, "\r");
            // The code is read from the edited row instead of being taken as securities[0], so the
            // test does not depend on how the editor sorts its rows. The exported line is later
            // looked up by this code.
            editedCode = editor->List().GetItemText(0, 1);
            editedCell = editor->List().GetItemText(0, 2);
            guitest::PumpFor(30);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "self_data_edit");
            Click(editor, CSelfDataEditDlg::IDC_EXPORT);
            Click(editor, IDOK);
        },
        [&](QWidget* modal) { // 新建: linked to an indicator
            auto* dialog = DialogOf<CSelfDataNewDlg>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->SetDlgItemText(CSelfDataNewDlg::IDC_NAME, "均线");
            // click() sends the clicked signal as a user's press does, which setChecked() would
            // not.
            qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(CSelfDataNewDlg::IDC_LINK))->click();
            // Opens the indicator dialog, whose handler comes next in the list; by the time this
            // returns, MA is chosen and the picture shows the linked state.
            Click(dialog, CSelfDataNewDlg::IDC_INDICATOR);
            guitest::PumpFor(30);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "self_data_new_linked");
            Click(dialog, IDOK);
        },
        [&](QWidget* modal) { // the indicator: MA
            auto* define = DialogOf<CExtDataDefineDlg>(modal);
            ASSERT_NE(define, nullptr);
            ASSERT_TRUE(define->Tree().SelectFormula(ma));
            nameGreyed = !define->GetDlgItemWidget(CExtDataDefineDlg::IDC_NAME)->isEnabled();
            guitest::PumpFor(30);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "self_data_indicator");
            qobject_cast<QAbstractButton*>(define->GetDlgItemWidget(CFormulaTreeDlg::IDC_PAGE_OK))->click();
        },
        [&](QWidget* modal) { // 属性 of the linked item
            auto* dialog = DialogOf<CSelfDataModDlg>(modal);
            ASSERT_NE(dialog, nullptr);
            modCaption = modal->windowTitle().toStdString();
            modLink = dialog->GetDlgItemText(CSelfDataModDlg::IDC_LINK_TEXT);
            guitest::PumpFor(30);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "self_data_properties");
            Click(dialog, IDCANCEL);
        },
        [&](QWidget* modal) { // 批量导入
            auto* dialog = DialogOf<CBatchImpSelfDataDlg>(modal);
            ASSERT_NE(dialog, nullptr);
            // The file is added directly, so no third answer is needed from the scripted file
            // dialogs.
            dialog->AddFile(comma);
            guitest::PumpFor(30);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "self_data_batch_import");
            Click(dialog, IDCANCEL);
        },
    });
    ASSERT_TRUE(frame->RouteCommand(23457));
    // The shower holds a reference to shownResults, which ends with this test.
    SetOpenFileOrDirShower({});
    EXPECT_TRUE(pending.empty()) << pending.size() << " dialogs never came";
    // Comparing the whole list also shows that no other message box came up during the round.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"共导入3项数据"});
    EXPECT_EQ(previewLines, 3);
    EXPECT_EQ(previewFirst, securities[0]->GetFullCode() + ",1.5");
    EXPECT_EQ(editedCell, "9.25");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "1 评分|单值数值|其它|否|研究员评分");
    // The source column tells the two items apart: "其它" for the typed and imported one, "指标计算" for
    // the linked one. The last column is empty because no description was given.
    EXPECT_EQ(rows[1], "2 均线|单值数值|指标计算|否|");
    EXPECT_TRUE(nameGreyed) << "the item's name is its file name";
    EXPECT_EQ(modCaption, "自定义数据属性-均线");
    // rfind with position 0 matches only at the start, so this is a prefix test; what follows the
    // bracket is left open.
    EXPECT_EQ(modLink.rfind("MA(", 0), 0u) << modLink;
    std::string text;
    ASSERT_TRUE(ReadWholeFile(exported, text));
    // The export separates with a tab where the import had a comma, and it must carry 9.25 in
    // place of the imported value for that security.
    EXPECT_NE(text.find(editedCode + "\t9.25"), std::string::npos) << text;
    ASSERT_EQ(shownResults.size(), 1u);
    EXPECT_EQ(shownResults[0], "自定义数据评分导出完成，共导出3项数据");

    CSelfDefDataGroup* catalogue = app->Globals().selfDefinitions.Get();
    // A second group on the same folder reads what is on disk; asking the live catalogue would
    // only show what is in memory.
    CSelfDefDataGroup reloaded;
    reloaded.SetFolder(catalogue->GetFolder());
    ASSERT_EQ(reloaded.Load(), 1) << "written on close";
    EXPECT_EQ(reloaded.GetCount(), 2);

    // The data browser shows the edited and the computed values.
    frame->SendMessage(WM_COMMAND, ID_DATA_BROWSER);
    CDataBrowseDlg* browser = GetDataBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(guitest::WaitUntil([&] { return browser->GetWidget()->isVisible(); }));
    struct Shown {
        std::string item;
        int rows = 0;
        std::string firstValue;
    };
    std::vector<Shown> shown;
    for (const char* item : {"评分", "均线"}) {
        // Plays the type box's own notifications: drop down, put the path of the item in the box,
        // end the selection. The path is the type's name and the item's, joined by a slash.
        browser->SendMessage(WM_COMMAND, MAKEWPARAM(CDataBrowseDlg::IDC_TYPE, ComboTree::CODE_DROPDOWN), 0);
        browser->Types().AddString(std::string(kDataBrowseTypeNames[BROWSE_SELFDATA]) + "/" + item);
        browser->SendMessage(WM_COMMAND, MAKEWPARAM(CDataBrowseDlg::IDC_TYPE, ComboTree::CODE_SELENDOK), 0);
        const int count = browser->List().GetItemCount();
        // An empty list gives an empty value instead of a read of row 0, so a missing item shows
        // up in the expectations below.
        shown.push_back({browser->GetSelfDefinedItem(), count, count ? browser->List().GetItemText(0, 2) : ""});
        guitest::PumpFor(30);
        guitest::SaveTestImage(guitest::RenderWidget(browser->GetWidget()), std::string("self_data_browser_") +
                                                                              (shown.size() == 1 ? "edited" : "computed"));
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].item, "评分");
    EXPECT_EQ(shown[0].rows, 3);
    // The browser writes four decimals, so the 9.25 typed in the editor reads "9.2500" here.
    EXPECT_EQ(shown[0].firstValue, "9.2500");
    EXPECT_EQ(shown[1].item, "均线");
    EXPECT_EQ(shown[1].rows, 8) << "the securities with bars";
}

// A statistic item's properties open the program's distribution window on
// the item's indicator over the item's block.
TEST_F(SelfDataManInFrameTest, TheStatisticPropertiesShowTheDistributionOfTheItemsIndicator)
{
    CFormulaObject* ma = GetConditionFormulaTree()->FindFormula("MA", 0);
    ASSERT_NE(ma, nullptr);
    CSecBlock* block = CSecBlockManager::GetGlobal()->GetOrCreateBlock({0, "统计板块"}, 1);
    ASSERT_NE(block, nullptr);
    // Exactly eight members, the number the distribution window must later report both as its
    // securities and as its rows.
    for (size_t i = 0; i < 8; ++i)
        block->AddSecurity(securities[i], false);
    auto* item = new CSelfDefineData;
    item->m_strName = "横向均线";
    item->SetType(SELFDATA_SERIES);
    item->m_strFormulaName = "MA";
    item->m_dwFormulaClass = uint32_t(ma->GetKind());
    item->m_wPeriod = 8;
    // Used only to get MA's default parameters for the item's period 8; their count and values are
    // copied into the item.
    CCondition defaults;
    defaults.SetFormula(ma, 8);
    item->m_dwParamCount = uint32_t(defaults.m_nParamCount);
    item->SetParams(defaults.m_nParamCount, defaults.m_fParams);
    item->SetRangeBlockNames({"统计板块"});
    // Comes after the formula's name, class, period and parameters are filled in, since it works
    // from them.
    item->UpdateSourceFromFormula();
    // The item is handed to the catalogue and not deleted here; a negative index would mean it was
    // not added.
    ASSERT_GE(app->Globals().selfDefinitions.Get()->AddItem(item), 0);
    std::string caption;
    bool shownFromProperties = false;
    WhenDialogsOpen({
        [&](QWidget* modal) {
            auto* manager = DialogOf<CSelfDataManDlg>(modal);
            ASSERT_NE(manager, nullptr);
            manager->List()->topLevelItem(0)->setSelected(true);
            Click(manager, CSelfDataManDlg::IDC_PROPERTIES);
            Click(manager, IDCANCEL);
        },
        [&](QWidget* modal) {
            auto* properties = DialogOf<CSelfDataModDlg>(modal);
            ASSERT_NE(properties, nullptr);
            caption = modal->windowTitle().toStdString();
            guitest::PumpFor(30);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "self_data_statistic_properties");
            Click(properties, CSelfDataModDlg::IDC_DISTRIBUTION);
            // There is no handler for this window: it opens beside the properties and does not
            // hold up the click. It is looked up before the properties close, to show that they
            // opened it.
            CDistriStatDlg* window = FindDistriStatDlg();
            shownFromProperties = window && window->IsWindow();
            Click(properties, IDCANCEL);
        },
    });
    ASSERT_TRUE(frame->RouteCommand(23457));
    EXPECT_TRUE(pending.empty());
    // A series item has its own caption; the number item in the test above shows "自定义数据属性-" before
    // its name.
    EXPECT_EQ(caption, "自定义横向统计数据属性-横向均线");
    EXPECT_TRUE(shownFromProperties);
    // Looked up again after both dialogs have closed, since the window has to outlive them.
    CDistriStatDlg* window = FindDistriStatDlg();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(guitest::WaitUntil([&] { return window->GetWidget()->isVisible() && !window->IsCalculating(); }, 20000));
    EXPECT_EQ(window->GetWindowText().rfind("指标横向分布-MA", 0), 0u) << window->GetWindowText();
    EXPECT_EQ(window->Data().m_arrRunSecurities.size(), 8u) << "the item's block";
    // The window opens on today, which may have no bar (a weekend, with
    // "跳过" missing days): the user picks the newest weekday, which every
    // security's bars reach, and the statistics are counted again.
    QDate weekday = ChinaDateOf(uint32_t(CurrentTimeSeconds()));
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Saturday goes back one day, a Sunday
    // two, and both end on Friday, 5.
    while (weekday.dayOfWeek() > 5)
        weekday = weekday.addDays(-1);
    auto* picker = window->GetWidget()->findChild<QDateEdit*>();
    ASSERT_NE(picker, nullptr);
    picker->setDate(weekday);
    // Read straight after the date is set, with no wait, so the new count has to be finished
    // within the date change.
    EXPECT_EQ(window->Rows().size(), 8u) << "each with a value on the last weekday";
    guitest::SaveTestImage(window->GetWidget()->grab().toImage(), "self_data_distribution");
}

} // namespace
