// The market profile region over a chart's 15-minute bars and the market
// profile dialog with its picture window: the columns and their letters on
// screen, the keys and buttons, the drawn lines, the tips, the picture saved
// through "保存图形" and read back, and the keys that must not open the
// keyboard wizard.

#include "tests/panels/ui/PanelFixture.h"

#include "controls/popups/QVTipWnd.h"
#include "panels/ui/MarketProfileDlg.h"
#include "panels/ui/MarketProfileRegion.h"
#include "securities/Securities.h"
#include "shell/ui/SaveScreenDlg.h"
#include "controls/ui/TextInputDlg.h"
#include "quotelists/ui/SetTimeRangeDlg.h"
#include "panels/TpoTimeText.h"
#include "platform/core/ChinaTime.h"
#include "foundation/ini/TimeLimits.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using paneltest::PanelHarness;

// Five-minute bars of n days from 2009-03-16 (a Monday), weekends skipped.
std::vector<SHisData> FiveMinuteDays(int n)
{
    std::vector<SHisData> all;
    int added = 0;
    // Counts up through the days of March but counts only weekdays as added: six days are the 16th
    // to the 20th and the 23rd, with the 21st and 22nd skipped.
    for (int day = 16; added < n; ++day) {
        const uint32_t midnight = marketgen::ChinaDay(2009, 3, day);
        const int weekday = ToChinaTime(midnight).dayOfWeek;
        if (weekday == 0 || weekday == 6)
            continue;
        // Each added day starts 0.2 higher than the one before, from 12.0 to 13.0 over six days,
        // so the columns cover different prices. The two sessions of two hours give 48 five-minute
        // bars a day.
        const std::vector<SHisData> bars =
            marketgen::MakeMinuteBars(100 + day, {{930, 1130}, {1300, 1500}}, midnight, 12.0f + added * 0.2f, 5);
        all.insert(all.end(), bars.begin(), bars.end());
        ++added;
    }
    return all;
}

// A market profile region in a container of its own. The bars are stored before the region's first
// Refresh, so a test finds the columns already built; region is a plain pointer to the object
// given to the container.
struct ProfileHarness : PanelHarness {
    ProfileHarness()
    {
        chart.market.bars.SetBars(2, FiveMinuteDays(6));
        CSheetRegionContainer& c = MakeContainer(CRect(0, 0, 700, 500));
        region = new CMarketProfileRegion(&c);
        c.AddRegion(region, TRUE);
        region->Refresh();
    }
    // Draws the container made last, the region's own, into an image of the same 700 x 500 size,
    // so region coordinates are also image coordinates.
    QImage Render()
    {
        QImage image(700, 500, QImage::Format_RGB32);
        CDC dc(&image);
        containers.back()->Draw(&dc);
        return image;
    }
    CMarketProfileRegion* region = nullptr;
};

TEST(MarketProfileRegion, ShowsHalfDayColumnsOfTheChartsSecurity)
{
    ProfileHarness h;
    const CMarketProfileColumns& p = h.region->Profile();
    // The six stored days hold twelve half days, of which eight are shown. A morning of 120
    // minutes makes 120 / 15 = 8 bars.
    ASSERT_EQ(p.Columns().size(), 8u) << "eight half days";
    EXPECT_EQ(p.Columns().front()->m_nBarCount, 8) << "a 15-minute morning has 8 bars";
    EXPECT_GE(p.m_nRows, 10);
    EXPECT_LE(p.m_nRows, 30);
    EXPECT_NE(h.region->CaptionText().find("四度空间-半日图 (2009-03-"), std::string::npos) << h.region->CaptionText();
    const QImage image = h.Render();
    guitest::SaveTestImage(image, "market-profile-region");
    // Letters in the data area in the text colour.
    int letterPixels = 0;
    // Counts what differs from the background between the columns' left edge and the image's right
    // edge, above the base line, which leaves out the row labels and the captions.
    for (int y = h.region->DataRect().top; y < h.region->BaseY(); ++y)
        for (int x = h.region->ColumnsLeft(); x < 700; ++x)
            letterPixels += guitest::PixelRgb(image, x, y) != (ChartColor(0) & 0xFFFFFF);
    EXPECT_GT(letterPixels, 300);
}

// A bar that comes after the region was made is in its newest column once
// the container refreshes, as it does on the security's quotes.
TEST(MarketProfileRegion, BarsArrivingLaterReachItsNewestColumn)
{
    ProfileHarness h;
    const uint32_t before = h.region->Profile().m_tLastBar;
    // A reference into the store itself, so the push_back below changes what the chart's security
    // reads. The added bar copies the newest one and only moves its time to the next trading day.
    std::vector<SHisData>& stored = h.chart.market.bars.SharedBars(2);
    SHisData later = stored.back();
    later.time = marketgen::ChinaTimeOf(2009, 3, 24, 9, 35);
    stored.push_back(later);
    h.chart.pufa->GetBarCache(2)->Clear(); // as the store does when its bars change
    // Refreshes the container and not the region, so the test also covers the container passing
    // the refresh on.
    h.containers.back()->Refresh();
    EXPECT_GT(h.region->Profile().m_tLastBar, before);
    EXPECT_EQ(GetDateOnly(h.region->Profile().m_tLastBar), marketgen::ChinaDay(2009, 3, 24));
}

TEST(MarketProfileRegion, TheKeysChangeColumnsModeAndEndTime)
{
    ProfileHarness h;
    CMarketProfileColumns& p = h.region->Profile();
    // p refers to the region's own profile, so setting the count here puts the region at its
    // limit. At 1 Up takes no column away and at 50 Down adds none, yet both keys still count as
    // handled.
    p.m_nMaxColumns = 1;
    EXPECT_TRUE(h.region->HandleKey(VK_UP, 0));
    EXPECT_EQ(p.m_nMaxColumns, 1);
    p.m_nMaxColumns = 50;
    EXPECT_TRUE(h.region->HandleKey(VK_DOWN, 0));
    EXPECT_EQ(p.m_nMaxColumns, 50);
    p.m_nMaxColumns = 8;
    EXPECT_TRUE(h.region->HandleKey(VK_F8, 0));
    EXPECT_EQ(p.m_wCycle, 8) << "half days to weeks";
    EXPECT_TRUE(h.region->HandleKey(VK_F8, 0));
    EXPECT_EQ(p.m_wCycle, 6) << "weeks to days";
    // Six days are stored, fewer than the eight columns allowed, so each day has its column.
    ASSERT_EQ(p.Columns().size(), 6u);
    const uint32_t newest = p.m_tLastBar;
    EXPECT_TRUE(h.region->HandleKey(VK_RIGHT, 0));
    EXPECT_EQ(p.m_tLastBar, newest) << "Right at the newest day";
    EXPECT_TRUE(h.region->HandleKey(VK_LEFT, 0));
    EXPECT_LT(p.m_tLastBar, newest);
    // The newest day is Monday 03-23: a day back is the Friday before.
    EXPECT_EQ(GetDateOnly(newest), marketgen::ChinaDay(2009, 3, 23));
    EXPECT_EQ(GetDateOnly(p.m_tLastBar), marketgen::ChinaDay(2009, 3, 20));
    // A key the region has no use for is reported as unhandled, which leaves it to the caller.
    EXPECT_FALSE(h.region->HandleKey('A', 0));
}

TEST(MarketProfileRegion, LinesAreDrawnInLineModeAndTheSixtyFirstStartsAgain)
{
    ProfileHarness h;
    const CRect data = h.region->DataRect();
    // Button 5 switches the line mode: the first press turns it on, and the press at the end turns
    // it off and drops the lines.
    const CRect pen = h.region->ButtonRect(5);
    h.region->OnLButtonDown(0, pen.CenterPoint().x, pen.CenterPoint().y);
    ASSERT_TRUE(h.region->LineMode());
    const int x = data.left + 50, y = data.top + 50;
    h.region->OnLButtonDown(0, x, y);
    h.region->OnLButtonUp(0, x, y);
    EXPECT_EQ(h.region->LineCount(), 0) << "a click without movement";
    // Each pass is a full drag of press, move and release, ending one pixel lower than the last.
    // Sixty lines fit; the 61st clears them and is kept as the first of a new set, so the count is
    // 1 and not 61.
    for (int i = 0; i < 61; ++i) {
        h.region->OnLButtonDown(0, x, y);
        h.region->OnMouseMove(0, x + 40, y + i);
        h.region->OnLButtonUp(0, x + 40, y + i);
    }
    EXPECT_EQ(h.region->LineCount(), 1) << "the 61st line is the only one";
    h.region->OnLButtonDown(0, pen.CenterPoint().x, pen.CenterPoint().y);
    EXPECT_FALSE(h.region->LineMode());
    EXPECT_EQ(h.region->LineCount(), 0);
}

// "格" asks for the grid value and shows it at once; "时" asks for a date
// range and shows only its bars, and a second click takes it away.
TEST(MarketProfileRegion, TheGridAndTimeBoxesAskAndApply)
{
    ProfileHarness h;
    CMarketProfileColumns& p = h.region->Profile();
    // The answer is set up before the click because the dialog opens and closes inside
    // OnLButtonDown; the new grid value is checked right after that call.
    guitest::WhenDialogOpens([](QWidget* w) {
        auto* input = dynamic_cast<CTextInputDlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(w->windowTitle().toStdString(), "设置格值");
        input->SetDlgItemText(1180, "0.02");
        input->OnOK();
    });
    const CPoint grid = h.region->ButtonRect(1).CenterPoint();
    h.region->OnLButtonDown(0, grid.x, grid.y);
    EXPECT_FLOAT_EQ(p.m_fGridValue, 0.02f);
    EXPECT_NE(h.region->CaptionText().find("格值:0.02"), std::string::npos) << h.region->CaptionText();

    guitest::WhenDialogOpens([](QWidget* w) {
        auto* range = dynamic_cast<CSetTimeRangeDlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(w->windowTitle().toStdString(), "显示时段设置");
        range->m_tStart = marketgen::ChinaDay(2009, 3, 17);
        // 86399 seconds take the end from midnight to 23:59:59. With midnight alone the bars of
        // the 18th would fall outside the range.
        range->m_tEnd = marketgen::ChinaDay(2009, 3, 18) + 86399; // the end day, as OK gives it
        range->EndDialog(IDOK);
    });
    const CPoint time = h.region->ButtonRect(0).CenterPoint();
    h.region->OnLButtonDown(0, time.x, time.y);
    ASSERT_TRUE(p.m_bCustomRange);
    EXPECT_EQ(GetDateOnly(p.m_tFirstBar), marketgen::ChinaDay(2009, 3, 17));
    EXPECT_EQ(GetDateOnly(p.m_tLastBar), marketgen::ChinaDay(2009, 3, 18));
    EXPECT_NE(h.region->CaptionText().find("(设定时段:2009-03-17 - 2009-03-18)"), std::string::npos)
        << h.region->CaptionText();
    // With a range set, the same button removes it without asking, and the profile runs to the
    // newest day again.
    h.region->OnLButtonDown(0, time.x, time.y);
    EXPECT_FALSE(p.m_bCustomRange);
    EXPECT_EQ(GetDateOnly(p.m_tLastBar), marketgen::ChinaDay(2009, 3, 23));

    // Only the start ticked: the range runs to the newest bar, its end "未设".
    guitest::WhenDialogOpens([](QWidget* w) {
        auto* range = dynamic_cast<CSetTimeRangeDlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_NE(range, nullptr);
        range->CheckDlgButton(CSetTimeRangeDlg::IDC_USE_END, 0);
        range->OnOK();
    });
    h.region->OnLButtonDown(0, time.x, time.y);
    ASSERT_TRUE(p.m_bCustomRange);
    // A range end of 0 stands for no end, which the caption shows as "未设".
    EXPECT_EQ(p.m_tRangeEnd, 0u);
    EXPECT_NE(h.region->CaptionText().find(" - 未设)"), std::string::npos) << h.region->CaptionText();
    EXPECT_EQ(GetDateOnly(p.m_tLastBar), marketgen::ChinaDay(2009, 3, 23));
}

TEST(MarketProfileRegion, ADoubleClickInTheDataAreaSwitchesTheCrosshair)
{
    ProfileHarness h;
    const CRect data = h.region->DataRect();
    const CRect caption = h.region->CaptionRect();
    // Both the mode and the visible crosshair are checked, since a double click has to switch them
    // together: on at once without a mouse move, and off at once by the second one.
    h.region->OnLButtonDblClk(0, caption.left + 5, caption.top + 3);
    EXPECT_FALSE(h.region->CrosshairMode()) << "outside the data area";
    h.region->OnLButtonDblClk(0, data.left + 40, data.top + 40);
    EXPECT_TRUE(h.region->CrosshairMode());
    EXPECT_TRUE(h.region->CrosshairShown());
    h.region->OnMouseMove(0, data.left + 60, data.top + 70);
    EXPECT_TRUE(h.region->CrosshairShown());
    h.region->OnLButtonDblClk(0, data.left + 60, data.top + 70);
    EXPECT_FALSE(h.region->CrosshairMode());
    EXPECT_FALSE(h.region->CrosshairShown());
}

TEST(MarketProfileRegion, TheTipOverALetterNamesItsBar)
{
    ProfileHarness h;
    CMarketProfileColumns& p = h.region->Profile();
    // One column of the day cycle leaves only the newest day to search. The fields are written
    // directly, so the Refresh that follows is what rebuilds the columns from them.
    p.m_wCycle = 6;
    p.m_nMaxColumns = 1;
    h.region->Refresh();
    ASSERT_EQ(p.Columns().size(), 1u);
    h.Render(); // the drawing places the columns
    const CSDMarketProfileCol& column = *p.Columns()[0];
    // Find the slot and row holding 'B' and aim at its box.
    for (int s = 0; s < column.m_nBarCount; ++s)
        for (int r = 0; r < p.m_nRows; ++r)
            if ((column.Cell(s, r) & kTpoLetterMask) == 'B') {
                // Slots run right from the column's left edge and rows run up from the base line,
                // so row r has its top r + 1 row heights above it. With a base of 400 and rows of
                // 12.5, row 2 starts at 400 - 37.5 = 362.5. The added 1 moves the point inside the
                // box.
                const int x = TruncRow(column.m_nLeftX + s * h.region->LetterWidth()) + 1;
                const int y = TruncRow(h.region->BaseY() - (r + 1) * h.region->RowHeightF()) + 1;
                std::string title, text;
                ASSERT_TRUE(h.region->CellTipAt(x, y, &title, &text));
                EXPECT_EQ(title, "每个分区含1组30分钟数据");
                // Letters follow the bars in order, so B belongs to the column's second bar, at
                // m_nFirstBar + 1.
                const std::string second = FormatTpoTime(p.Bars().GetTimeAt(column.m_nFirstBar + 1), "%m/%d %H:%M");
                EXPECT_NE(text.find("当前分区B: " + second), std::string::npos) << text;
                return;
            }
    FAIL() << "no letter B";
}

TEST(AnalysisPictureWindow, RowHeightFollowsTheTextHeightWithinItsLimits)
{
    struct Case {
        int height, text, rows;
        float expected;
    };
    // Twelve rows of 14.083333 share 169 of the 200 pixels. 200 rows would need less than 2 pixels
    // each to fit 300, but stay at 2.0; three rows could be far taller, but stop at 20.0.
    const Case cases[] = {{200, 16, 12, 14.083333f}, {300, 16, 200, 2.0f}, {300, 16, 3, 20.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AnalysisRowHeight(c.height, c.text, c.rows), c.expected) << c.rows;
    EXPECT_EQ(AnalysisPictureBaseName("", "TPO"), "TPO");
    // Each slash turns into an underscore while the dots stay, so the result is one file name and
    // no path. An empty code adds no leading underscore, as the case above shows.
    EXPECT_EQ(AnalysisPictureBaseName("../x/600000", "TPO"), ".._x_600000_TPO");
}

// The market profile dialog over the same six days. The bars are stored and loaded before Create,
// so the window opens with a finished profile. The destructor closes the window while the dialog
// and the chart's security still exist.
struct DialogHarness : PanelHarness {
    DialogHarness()
    {
        chart.market.bars.SetBars(2, FiveMinuteDays(6));
        dialog.SetSecurity(chart.pufa);
        dialog.LoadData(5, -1);
        dialog.Create(FALSE);
        dialog.ShowWindow(SW_SHOW);
    }
    ~DialogHarness() { dialog.DestroyDialog(); }
    CMarketProfileDlg dialog;
};

TEST(MarketProfileDialog, DrawsTheFourProfilesAndStepsBack)
{
    DialogHarness h;
    const CTpoPartitionProfile& p = h.dialog.Profile();
    EXPECT_EQ(p.m_nPartitionsUsed, 12);
    EXPECT_EQ(h.dialog.GetWindowText(), "市场轮廓图-浦发银行-15分钟");
    guitest::SaveTestImage(guitest::RenderWindow(&h.dialog), "market-profile-dialog");
    // p is a reference and follows the dialog, so the index is copied before the buttons change
    // it. One step forward has to undo one step back exactly.
    const int last = p.m_nLastIndex;
    h.dialog.SendMessage(WM_COMMAND, CMarketProfileDlg::IDC_PREVIOUS, 0);
    EXPECT_LT(p.m_nLastIndex, last);
    h.dialog.SendMessage(WM_COMMAND, CMarketProfileDlg::IDC_NEXT, 0);
    EXPECT_EQ(p.m_nLastIndex, last);
}

TEST(MarketProfileDialog, ClosedAndOpenedAgainItShowsItsProfileAgain)
{
    DialogHarness h;
    // No LoadData comes between closing and opening again: the profile has to outlast the window,
    // while the picture window is made anew by Create.
    h.dialog.DestroyDialog();
    EXPECT_FALSE(h.dialog.Picture().IsWindow());
    ASSERT_TRUE(h.dialog.Create(FALSE));
    h.dialog.ShowWindow(SW_SHOW);
    ASSERT_TRUE(h.dialog.Picture().IsWindow());
    EXPECT_EQ(h.dialog.Profile().m_nPartitionsUsed, 12);
    QImage image(400, 300, QImage::Format_RGB32);
    CDC dc(&image);
    // SendMessage returns only after the message was handled, so a pointer to the local dc is
    // enough. The result 1 tells that the picture drew itself.
    EXPECT_EQ(h.dialog.Picture().SendMessage(WM_DRAW_TO_DC, 0, reinterpret_cast<LPARAM>(&dc)), 1);
}

TEST(MarketProfileDialog, BarsArrivingLaterReachTheOpenDialog)
{
    DialogHarness h;
    std::vector<SHisData>& stored = h.chart.market.bars.SharedBars(2);
    SHisData later = stored.back();
    later.time = marketgen::ChinaTimeOf(2009, 3, 24, 9, 35);
    stored.push_back(later);
    h.chart.pufa->GetBarCache(2)->Clear(); // as the store does when its bars change
    // The dialog is not in a region container, so the test asks it to read the bars again through
    // Reload.
    h.dialog.Reload();
    EXPECT_EQ(GetDateOnly(h.dialog.Profile().m_tLastBar), marketgen::ChinaDay(2009, 3, 24));
    EXPECT_EQ(h.dialog.GetDlgItemText(CMarketProfileDlg::IDC_END_TEXT), "03/24 09:35");
}

TEST(MarketProfileDialog, EnterInTheGridEditRecalculatesAndKeepsTheValue)
{
    DialogHarness h;
    auto* grid = qobject_cast<QLineEdit*>(h.dialog.GetDlgItemWidget(CMarketProfileDlg::IDC_GRID));
    ASSERT_NE(grid, nullptr);
    grid->setText("0.05");
    grid->setFocus();
    guitest::SendKey(grid, Qt::Key_Return);
    EXPECT_FLOAT_EQ(h.dialog.Profile().m_fGridValue, 0.05f);
    EXPECT_TRUE(h.dialog.IsWindowVisible()) << "Enter does not close the dialog";
}

TEST(MarketProfileDialog, OnlyTypedLettersAndDigitsOpenTheKeyboardWizard)
{
    DialogHarness h;
    QWidget* picture = h.dialog.Picture().GetWidget();
    // F1 carries no text and the keypad's plus carries "+", which is neither letter nor digit, so
    // neither may raise the count. The keypad's 6 below does, so coming from the keypad does not
    // decide it.
    guitest::SendKey(picture, Qt::Key_F1);
    guitest::SendKey(picture, Qt::Key_Plus, Qt::KeypadModifier, "+");
    EXPECT_EQ(h.dialog.WizardRuns(), 0);
    guitest::SendKey(picture, Qt::Key_A, Qt::NoModifier, "a");
    guitest::SendKey(picture, Qt::Key_6, Qt::KeypadModifier, "6");
    EXPECT_EQ(h.dialog.WizardRuns(), 2);
    // F5: the day cycle; F8 from it the week.
    guitest::SendKey(picture, Qt::Key_F5);
    // Cycle() counts differently from the region's m_wCycle: here 8 is the day and 9 the week,
    // while there 6 is the day and 8 the week.
    EXPECT_EQ(h.dialog.Cycle(), 8);
    guitest::SendKey(picture, Qt::Key_F8);
    EXPECT_EQ(h.dialog.Cycle(), 9);
}

TEST(MarketProfileDialog, SavesItsPictureDrawnAtTheChosenSize)
{
    DialogHarness h;
    const std::string path = h.chart.dir.File("tpo.bmp");
    std::string proposed;
    // Runs while OnSavePicture has its dialog open, so the locals captured by reference are still
    // alive. The proposed name is read before the fields are overwritten.
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* save = dynamic_cast<CSaveScreenDlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_NE(save, nullptr);
        proposed = save->m_strBaseName;
        save->SetDlgItemText(IDC_SAVE_WIDTH, "400");
        save->SetDlgItemText(IDC_SAVE_HEIGHT, "300");
        save->SetDlgItemText(IDC_SAVE_PATH, path);
        save->OnOK();
    });
    h.dialog.Picture().OnSavePicture();
    EXPECT_EQ(proposed, "600000_TPO");
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path)));
    EXPECT_EQ(image.size(), QSize(400, 300));
    int coloured = 0, bottom = 0, white = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const unsigned rgb = image.pixel(x, y) & 0xFFFFFF;
            coloured += rgb != (ChartColor(0) & 0xFFFFFF);
            // Counts only the lowest quarter, rows 225 to 299. A picture laid out for the window's
            // own height instead of the chosen 300 could leave its captions out of this band.
            bottom += y >= 225 && rgb != (ChartColor(0) & 0xFFFFFF);
            white += rgb == 0xFFFFFF;
        }
    EXPECT_GT(coloured, 200) << "the letters are in the picture";
    EXPECT_GT(bottom, 20) << "laid out for the picture's height: the captions at its foot";
    EXPECT_EQ(white, 0) << "the background fills the whole picture";
}

} // namespace
