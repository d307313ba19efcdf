// The chart options dialog as a user fills it: every option goes back into
// the record on OK and none on Cancel, the segment count is checked, mode 1
// keeps the values it hides, a swatch's colour dialog cancelled keeps the colour.

#include "chartwindows/ui/ChartOptionDlg.h"

#include "platform/core/MessageBox.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Set only while RunDialog has its dialog up and null otherwise, so the helpers below find no
// control outside a run.
CDialog* g_shown = nullptr; // the dialog the steps act on

// Null when no dialog is up, when the id is unknown, or when the control is of another class than
// the one asked for.
template <class W>
W* Control(UINT id)
{
    return g_shown ? qobject_cast<W*>(g_shown->GetDlgItemWidget(id)) : nullptr;
}

// Does nothing if the id is not a line edit. The text is taken as UTF-8, which the Chinese names
// need.
void SetText(UINT id, const char* text)
{
    if (auto* e = Control<QLineEdit>(id))
        e->setText(QString::fromUtf8(text));
}

// Runs the dialog on record; the user's steps run once it is shown, then
// the button (IDOK or IDCANCEL) is pressed. The dialog's result.
// Calls act once the dialog is the modal window the user sees.
void WhenShown(CDialog& dialog, std::function<void()> act, int tries = 200)
{
    // Looks again every 5 ms while tries remain, so 200 tries wait for about a second. The lambda
    // is mutable so that the steps can be moved on to the next attempt. The dialog is held by
    // reference and has to outlive the timers.
    QTimer::singleShot(5, [&dialog, act = std::move(act), tries]() mutable {
        QWidget* w = dialog.GetWidget();
        if (w && QApplication::activeModalWidget() == w)
            act();
        else if (tries > 0)
            WhenShown(dialog, std::move(act), tries - 1);
    });
}

// The record is loaded into the dialog first, and the steps run from timers inside DoModal's event
// loop. Only a result of IDOK copies the controls back, which is why a cancelled or refused dialog
// leaves the record as it was.
int RunDialog(CChartOptionObj& record, const std::function<void(CChartOptionDlg&)>& steps, UINT button)
{
    guitest::EnsureQApplication();
    CChartOptionDlg dialog;
    dialog.Exchange(record, false);
    // Queued before DoModal, which does not return until the dialog has closed.
    WhenShown(dialog, [&] {
        g_shown = &dialog;
        steps(dialog);
        if (auto* b = Control<QPushButton>(button))
            b->click();
        // A refused OK leaves the dialog up: close it (only this one, while it is up).
        QTimer::singleShot(0, [window = QPointer<QWidget>(dialog.GetWidget()), d = &dialog] {
            // The guarded pointer is tested first: it turns null once the window is destroyed, and
            // the plain dialog pointer must not be used after that.
            if (window && QApplication::activeModalWidget() == window)
                d->EndDialog(IDCANCEL);
        });
    });
    const int result = dialog.DoModal();
    g_shown = nullptr;
    if (result == IDOK)
        dialog.Exchange(record, true);
    return result;
}

TEST(ChartOptionDlg, EveryOptionTheUserChangesGoesIntoTheRecordOnOk)
{
    CChartOptionObj record;
    // Starts apart from the 1 that the bottom button stores, so the change can be seen in the
    // record.
    record.titlePosition = -1;
    const int result = RunDialog(
        record,
        [](CChartOptionDlg& d) {
            // Each box is flipped from whatever it shows, so the expected flags further down are
            // the opposites of the defaults.
            for (UINT id = 1082; id <= 1091; ++id)
                if (auto* box = Control<QCheckBox>(id))
                    box->setChecked(!box->isChecked());
            SetText(CChartOptionDlg::IDC_X_NAME, "日期");
            SetText(CChartOptionDlg::IDC_Y_NAME, "数量");
            SetText(CChartOptionDlg::IDC_TITLE_TEXT, "分布");
            SetText(CChartOptionDlg::IDC_CELLS_X, "4");
            SetText(CChartOptionDlg::IDC_CELLS_Y, "5");
            SetText(CChartOptionDlg::IDC_SEGMENTS, "1000");
            Control<QRadioButton>(CChartOptionDlg::IDC_BOTTOM)->setChecked(true);
            // Takes the place of the colour dialog, so no second modal window opens. Returning
            // true means that a colour was chosen.
            d.m_pickColour = [](COLORREF& c) {
                c = RGB(1, 2, 3);
                return true;
            };
            d.OnSwatchDoubleClick(4); // the background
        },
        IDOK);
    ASSERT_EQ(result, IDOK);
    // Built from a fresh record, so the comparison also catches an option that changed without the
    // user touching it.
    CChartOptionObj want;
    want.showTitle = 1, want.showXAxis = 0, want.showYAxis = 0, want.showHorzLines = 0, want.showVertLines = 0;
    want.showStatistics = 0, want.threeD = 1, want.regressionLine = 1, want.scatterPlot = 1, want.showLegend = 1;
    want.xAxisName = "日期", want.yAxisName = "数量", want.title = "分布";
    want.gridCellsX = 4, want.gridCellsY = 5, want.segmentCount = 1000, want.titlePosition = 1;
    want.backColor = RGB(1, 2, 3);
    EXPECT_TRUE(record == want);
}

TEST(ChartOptionDlg, CancelKeepsTheRecord)
{
    CChartOptionObj record;
    const CChartOptionObj before = record;
    // 7 is a valid count, so nothing but the Cancel keeps it out of the record.
    RunDialog(record, [](CChartOptionDlg&) { SetText(CChartOptionDlg::IDC_SEGMENTS, "7"); }, IDCANCEL);
    EXPECT_TRUE(record == before);
}

TEST(ChartOptionDlg, TheSegmentCountMustLieBetweenOneAndAThousand)
{
    struct Case {
        const char* text;
        bool taken;
        uint32_t count;
    };
    // 4294967297 is 2^32 + 1 and would become an acceptable 1 if it were cut to 32 bits. "12a"
    // must not be read as 12. The refused texts keep the starting value of 30.
    const Case cases[] = {{"0", false, 30}, {"1001", false, 30}, {"1", true, 1}, {"1000", true, 1000},
                          {"-1", false, 30}, {"4294967297", false, 30}, {"", false, 30}, {"12a", false, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CChartOptionObj record;
        record.segmentCount = 30;
        ScriptedMessageBoxes boxes({IDOK});
        const int result = RunDialog(record, [&](CChartOptionDlg&) { SetText(CChartOptionDlg::IDC_SEGMENTS, c.text); }, IDOK);
        // A refused OK leaves the dialog open until RunDialog cancels it, so the result is then
        // something other than IDOK.
        EXPECT_EQ(result == IDOK, c.taken);
        EXPECT_EQ(record.segmentCount, c.count);
        if (!c.taken)
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请输入1到1000之间的整数"});
    }
}

TEST(ChartOptionDlg, ModeOneHidesItsChoicesAndKeepsTheirValues)
{
    CChartOptionObj record;
    record.mode = 1;
    record.threeD = 1;
    record.showLegend = 1;
    record.gridCellsX = 3;
    record.titlePosition = 0;
    bool hidden = false;
    RunDialog(record,
              [&](CChartOptionDlg&) {
                  // Box 1082 has to stay visible, which shows that the mode hides a selection and
                  // not the whole dialog.
                  hidden = Control<QCheckBox>(1088)->isHidden() && Control<QCheckBox>(1091)->isHidden() &&
                           Control<QLineEdit>(CChartOptionDlg::IDC_CELLS_X)->isHidden() &&
                           Control<QRadioButton>(CChartOptionDlg::IDC_TOP)->isHidden() &&
                           !Control<QCheckBox>(1082)->isHidden();
              },
              IDOK);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(record.mode, 1u);
    EXPECT_EQ(record.threeD, 1u);
    EXPECT_EQ(record.showLegend, 1u);
    // OK was pressed, so these values have passed through the hidden controls and back without
    // loss.
    EXPECT_EQ(record.gridCellsX, 3);
    EXPECT_EQ(record.titlePosition, 0);
}

TEST(ChartOptionDlg, CancelInTheColourDialogKeepsTheOldColour)
{
    CChartOptionObj record;
    record.valueColor = RGB(10, 20, 30);
    RunDialog(record,
              [](CChartOptionDlg& d) {
                  // The standard colour dialog opens on the swatch; the user cancels it.
                  QTimer::singleShot(0, [] {
                      // By the time this runs, the colour dialog lies on top and is the active
                      // modal window. The cast keeps the options dialog from being rejected by
                      // mistake.
                      if (auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
                          colours->reject();
                  });
                  // Blocks until the colour dialog closes, so the cancel had to be queued
                  // beforehand.
                  d.OnSwatchDoubleClick(6);
                  EXPECT_EQ(d.SwatchColour(6), RGB(10, 20, 30));
              },
              IDOK);
    // The swatch was checked while the dialog was open; this checks that OK then writes the same
    // colour to the record.
    EXPECT_EQ(record.valueColor, RGB(10, 20, 30));
}

} // namespace
