/*
 * Edits a chart option record through a modal dialog that works on private copies, so the caller's
 * record changes only when Exchange runs with toRecord true. Exchange(false) splits the record
 * into m_values and the seven swatch colours in m_colours. DoDataExchange then moves m_values to
 * and from the controls, while a double click on a swatch changes m_colours directly.
 * Exchange(true) joins the two again. EditDistributionChartOptions shows the order the dialog
 * needs: Exchange in, DoModal, Exchange out on IDOK.
 */
#include "chartwindows/ui/ChartOptionDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The order must match Colours(): the index picks the label, the record's colour and the control
// id IDC_FIRST_SWATCH + i. Index 4, for example, is the background in all three.
const char* const kSwatchNames[CChartOptionDlg::kSwatchCount] = {
    "X轴颜色", "Y轴颜色", "水平线颜色", "垂直线颜色", "图表背景色", "字体颜色", "数值颜色",
};

void RegisterChartOptionDlgTemplate()
{
    using D = CChartOptionDlg;
    // The static's initialiser does the registration once, however many dialogs are constructed.
    static const bool done = [] {
        // The check boxes need the consecutive ids 1082 to 1091, because DoDataExchange computes
        // them as IDC_TITLE + i.
        RegisterDialogTemplate({D::IDD, "图表选项", 220, 330,
                                {{DlgCtl::Check, 1082, "标题"},
                                 {DlgCtl::Edit, D::IDC_TITLE_TEXT, ""},
                                 {DlgCtl::Radio, D::IDC_TOP, "上方"},
                                 {DlgCtl::Radio, D::IDC_BOTTOM, "底部"},
                                 {DlgCtl::Check, 1083, "X轴"},
                                 {DlgCtl::Static, 0, "X轴名称"},
                                 {DlgCtl::Edit, D::IDC_X_NAME, ""},
                                 {DlgCtl::Check, 1084, "Y轴"},
                                 {DlgCtl::Static, 0, "Y轴名称"},
                                 {DlgCtl::Edit, D::IDC_Y_NAME, ""},
                                 {DlgCtl::Check, 1085, "水平线"},
                                 {DlgCtl::Check, 1086, "垂直线"},
                                 {DlgCtl::Check, 1087, "显示统计信息"},
                                 {DlgCtl::Check, 1088, "三维"},
                                 {DlgCtl::Check, 1089, "回归线"},
                                 {DlgCtl::Check, 1090, "散点分布图"},
                                 {DlgCtl::Static, D::IDC_CELLS_LABEL, "XY轴格数"},
                                 {DlgCtl::Edit, D::IDC_CELLS_X, ""},
                                 {DlgCtl::Static, D::IDC_CELLS_TIMES, "×"},
                                 {DlgCtl::Edit, D::IDC_CELLS_Y, ""},
                                 {DlgCtl::Check, 1091, "图例"},
                                 {DlgCtl::Static, 0, "分段数"},
                                 {DlgCtl::Edit, D::IDC_SEGMENTS, ""},
                                 {DlgCtl::Custom, D::IDC_SWATCHES, ""},
                                 {DlgCtl::Static, D::IDC_NOTE, ""},
                                 {DlgCtl::DefButton, IDOK, "确认"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// A colour field that answers a double click.
class CSwatch : public QPushButton {
public:
    CSwatch(QWidget* parent, std::function<void()> onDoubleClick)
        : QPushButton(parent), m_onDoubleClick(std::move(onDoubleClick))
    {
        setFlat(true);
        setFixedSize(40, 16);
    }

protected:
    // The base handler is not called, so Qt does not treat the second press as an ordinary button
    // press.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_onDoubleClick)
            m_onDoubleClick();
    }

private:
    std::function<void()> m_onDoubleClick;
};

// The check boxes in the order of the record's flags.
std::array<uint32_t*, 10> Flags(CChartOptionObj& o)
{
    // Element i belongs to check box 1082 + i, so element 6 (threeD) is 1088. The pointers reach
    // into o and are valid only while it lives.
    return {&o.showTitle, &o.showXAxis,  &o.showYAxis,      &o.showHorzLines, &o.showVertLines,
            &o.showStatistics, &o.threeD, &o.regressionLine, &o.scatterPlot,   &o.showLegend};
}

std::array<COLORREF*, CChartOptionDlg::kSwatchCount> Colours(CChartOptionObj& o)
{
    return {&o.xAxisColor, &o.yAxisColor, &o.horzLineColor, &o.vertLineColor,
            &o.backColor,  &o.fontColor,  &o.valueColor};
}

} // namespace

// Base classes are constructed before the body runs, so the comma expression registers the
// template before the base receives IDD.
CChartOptionDlg::CChartOptionDlg(CWnd* parent) : CQVBaseDialog((RegisterChartOptionDlgTemplate(), IDD), parent)
{
    // Default picker, replaceable through the public member. QColorDialog returns an invalid
    // colour on cancel, and the reference then stays unchanged.
    m_pickColour = [this](COLORREF& colour) {
        const QColor chosen = QColorDialog::getColor(ToQColor(colour), GetWidget(), QStringLiteral("颜色"),
                                                     QColorDialog::DontUseNativeDialog);
        if (!chosen.isValid())
            return false;
        colour = FromQColor(chosen);
        return true;
    };
}

void CChartOptionDlg::Exchange(CChartOptionObj& record, bool toRecord)
{
    const uint32_t mode = record.mode;
    if (toRecord) {
        // The swatch colours are merged into a copy, so m_values keeps the colours it was loaded
        // with.
        CChartOptionObj values = m_values;
        auto colours = Colours(values);
        for (int i = 0; i < kSwatchCount; ++i)
            *colours[size_t(i)] = m_colours[size_t(i)];
        record = values;
        // The assignment above overwrote the caller's mode along with the rest, so the value saved
        // at the start is put back.
        record.mode = mode;
        return;
    }
    // This copy includes the mode that OnInitDialog reads, which is why the record has to be
    // loaded before DoModal.
    m_values = record;
    auto colours = Colours(m_values);
    for (int i = 0; i < kSwatchCount; ++i)
        m_colours[size_t(i)] = *colours[size_t(i)];
}

void CChartOptionDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_SWATCHES);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kSwatchCount; ++i) {
        // The area is the Qt parent and deletes the swatches; m_swatches only borrows the
        // pointers.
        auto* swatch = new CSwatch(area, [this, i] { OnSwatchDoubleClick(i); });
        swatch->setObjectName(QString::number(IDC_FIRST_SWATCH + i));
        // Two swatches share a row, each taking a label column and a field column. For i = 5 the
        // label lands in row 2, column 2 and the swatch in column 3.
        grid->addWidget(new QLabel(QString::fromUtf8(kSwatchNames[i]), area), i / 2, (i % 2) * 2);
        grid->addWidget(swatch, i / 2, (i % 2) * 2 + 1);
        m_swatches[size_t(i)] = swatch;
    }
}

BOOL CChartOptionDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // Hiding is enough to preserve these options: DoDataExchange still covers the hidden controls,
    // so what was loaded into them is read back.
    if (m_values.mode == 1)
        for (UINT id : {1088u, 1089u, UINT(IDC_TOP), UINT(IDC_BOTTOM), 1090u, UINT(IDC_CELLS_TIMES), UINT(IDC_CELLS_X),
                        UINT(IDC_CELLS_LABEL), UINT(IDC_CELLS_Y), 1091u})
            if (QWidget* w = GetDlgItemWidget(id))
                w->hide();
    if (QWidget* note = GetDlgItemWidget(IDC_NOTE)) {
        SetDlgItemText(IDC_NOTE, m_note);
        note->setVisible(!m_note.empty());
        if (auto* label = qobject_cast<QLabel*>(note))
            label->setWordWrap(true);
    }
    PaintSwatches();
    return TRUE;
}

void CChartOptionDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    auto flags = Flags(m_values);
    for (size_t i = 0; i < flags.size(); ++i) {
        // A flag is reduced to 0 or 1 in both directions; a stored 5 is shown as checked and kept
        // as 1.
        int v = *flags[i] ? 1 : 0;
        DDX_Check(dx, IDC_TITLE + UINT(i), v);
        *flags[i] = v ? 1 : 0;
    }
    DDX_Text(dx, IDC_X_NAME, m_values.xAxisName);
    DDX_Text(dx, IDC_Y_NAME, m_values.yAxisName);
    DDX_Text(dx, IDC_TITLE_TEXT, m_values.title);
    // The cell counts pass through locals and reach m_values only after the segment count has been
    // accepted.
    int cellsX = m_values.gridCellsX, cellsY = m_values.gridCellsY;
    DDX_Text(dx, IDC_CELLS_X, cellsX);
    DDX_Text(dx, IDC_CELLS_Y, cellsY);
    if (dx->m_bSaveAndValidate) {
        if (IsDlgButtonChecked(IDC_TOP))
            m_values.titlePosition = 0;
        else if (IsDlgButtonChecked(IDC_BOTTOM))
            m_values.titlePosition = 1;
        // Neither chosen keeps what the record had (-1 stays -1).
    } else {
        CheckDlgButton(IDC_TOP, m_values.titlePosition == 0 ? 1 : 0);
        CheckDlgButton(IDC_BOTTOM, m_values.titlePosition == 1 ? 1 : 0);
    }
    // The count is read as text so that a value past the range is refused
    // instead of wrapping.
    std::string segments = std::to_string(m_values.segmentCount);
    DDX_Text(dx, IDC_SEGMENTS, segments);
    if (!dx->m_bSaveAndValidate)
        return;
    char* end = nullptr;
    const long long n = std::strtoll(segments.c_str(), &end, 10);
    // strtoll stops at the first character it cannot use, so "12a" leaves end at 'a' and is
    // refused. Empty text needs its own test, because end then points at the terminator just as
    // after a valid number.
    if (segments.empty() || (end && *end != '\0') || !SegmentCountInRange(n)) {
        QVMessageBox(Format("请输入%u到%u之间的整数", CChartOptionObj::kMinSegments, CChartOptionObj::kMaxSegments),
                     MB_OK | MB_ICONWARNING);
        dx->Fail();
        return;
    }
    m_values.segmentCount = static_cast<uint32_t>(n);
    m_values.gridCellsX = cellsX;
    m_values.gridCellsY = cellsY;
}

void CChartOptionDlg::OnSwatchDoubleClick(int i)
{
    if (i < 0 || i >= kSwatchCount || !m_pickColour)
        return;
    // The picker works on a copy, so a cancelled choice leaves the stored colour and the swatches
    // as they were.
    COLORREF colour = m_colours[size_t(i)];
    if (!m_pickColour(colour))
        return;
    m_colours[size_t(i)] = colour;
    PaintSwatches();
}

void CChartOptionDlg::PaintSwatches()
{
    // The pointers are null until BuildControls has run; such entries are skipped.
    for (int i = 0; i < kSwatchCount; ++i)
        if (QWidget* w = m_swatches[size_t(i)])
            w->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080")
                                 .arg(ToQColor(m_colours[size_t(i)]).name()));
}

void EditDistributionChartOptions(CWnd* parent)
{
    CChartOptionDlg dialog(parent);
    // This is a reference to the shared options, so the exchange after OK changes them in place
    // and a cancelled dialog leaves them alone.
    CChartOptionObj& options = DistributionChartOptions();
    dialog.Exchange(options, false);
    if (dialog.DoModal() == IDOK)
        dialog.Exchange(options, true);
}
