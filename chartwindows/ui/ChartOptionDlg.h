#pragma once
// "图表选项": edits the options of a statistics chart (CChartOptionObj).
// Colour swatches open the colour dialog on a double click; mode 1 hides the
// choices its chart does not have and keeps their values.

#include "chartwindows/ChartOptionObj.h"
#include "controls/dialogs/QVBaseDialog.h"

#include <array>
#include <functional>

class QWidget;

class CChartOptionDlg : public CQVBaseDialog {
public:
    enum : UINT {
        IDD = 337,
        IDC_TITLE = 1082, // check boxes 1082..1091 in the order of the record
        IDC_LEGEND = 1091,
        IDC_SEGMENTS = 1180,
        IDC_X_NAME = 1181,
        IDC_Y_NAME = 1182,
        IDC_CELLS_X = 1183,
        IDC_CELLS_Y = 1184,
        IDC_TITLE_TEXT = 1185,
        IDC_TOP = 1053,
        IDC_BOTTOM = 1054,
        IDC_CELLS_LABEL = 1074,
        IDC_CELLS_TIMES = 1075,
        IDC_SWATCHES = 1281,
        IDC_FIRST_SWATCH = 1282, // 1282..1288: X axis, Y axis, horizontal and vertical lines, background, font, values
        IDC_NOTE = 1289,
    };
    static constexpr int kSwatchCount = 7;

    explicit CChartOptionDlg(CWnd* parent = nullptr);

    // toRecord false: the record into the dialog, its mode too; true: the
    // dialog's values into the record, all but the mode.
    void Exchange(CChartOptionObj& record, bool toRecord);
    // A line under the options for the user (empty: none).
    void SetNote(const std::string& note) { m_note = note; }
    COLORREF SwatchColour(int i) const { return m_colours[size_t(i)]; }
    // The swatch double-clicked: its colour through the colour dialog.
    void OnSwatchDoubleClick(int i);
    // Where a colour is chosen (the standard colour dialog); false: cancelled.
    std::function<bool(COLORREF&)> m_pickColour;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    void PaintSwatches();

    CChartOptionObj m_values;
    std::array<COLORREF, kSwatchCount> m_colours{};
    std::array<QWidget*, kSwatchCount> m_swatches{};
    std::string m_note;
};

// The distribution tool's chart options in the dialog; OK keeps them.
void EditDistributionChartOptions(CWnd* parent);
