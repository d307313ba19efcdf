/*
 * Shows a fixed set of box and spin pairs inside a parameter text and keeps them in step with the
 * cells of m_fValues. SetFormula or SetPatternMatch fills m_content, LoadValues writes the cells
 * into the controls, and Relayout turns content, metrics and first line into positions, which
 * OnPaint uses for the text. Edits go the other way, through NotifyParamsChanged while typing or
 * UpdateData on request. Create must come before use of the controls, and live changes are
 * reported only for a formula and only once SetParamValues has run.
 */
#include "formulatools/ui/ParamEditDlg.h"

#include "formula/FormulaObject.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>
#include <cstdlib>

namespace {

const char* const kIdProperty = "moraine_ctrl_id";

// Accepts text that is one number, with trailing spaces allowed: "12 " gives 12, while "12a" and
// an empty text fail. On failure out is left untouched, which the callers rely on to keep the
// previous cell.
bool ParseNumber(const std::string& text, float& out)
{
    const char* s = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    if (end == s)
        return false;
    while (*end == ' ')
        ++end;
    if (*end != '\0')
        return false;
    out = static_cast<float>(v);
    return true;
}

} // namespace

CParamEditDlg::CParamEditDlg(const CFormulaObject* formula) : m_pInitial(formula)
{
    for (float& v : m_fValues)
        v = 10.0f;
}

CParamEditDlg::~CParamEditDlg() = default;

BOOL CParamEditDlg::Create(CWnd* parent, const CRect& rect, UINT id)
{
    if (!CWnd::Create(std::string(), WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, parent, id))
        return FALSE;
    // The controls need the window's widget as parent, so they come after CWnd::Create. SetFormula
    // comes last because its layout needs both the controls and the metrics.
    MakeControls();
    // Measured once: the boxes, the spins, the line and the width of one double-byte character.
    const QFontMetrics fm(GetWidget()->font());
    m_metrics.editWidth = fm.horizontalAdvance(QStringLiteral("0000000")) + 8;
    m_metrics.editHeight = fm.height() + 6;
    m_metrics.spinWidth = 16;
    // The spin is 2 pixels taller than the box and fills a whole line: a font height of 14 gives a
    // box of 20 and a spin and line of 22.
    m_metrics.spinHeight = m_metrics.lineHeight = m_metrics.editHeight + 2;
    m_metrics.charWidth = std::max(1, fm.horizontalAdvance(QStringLiteral("指")));
    // The font is captured by value, so the measuring function does not depend on the widget
    // staying alive.
    m_metrics.textWidth = [font = GetWidget()->font()](const std::string& text) {
        return QFontMetrics(font).horizontalAdvance(ToQString(text));
    };
    const CRect client = GetClientRect();
    m_metrics.clientWidth = client.Width();
    m_metrics.clientHeight = client.Height();
    SetFormula(m_pInitial);
    return TRUE;
}

void CParamEditDlg::MakeControls()
{
    QWidget* panel = GetWidget();
    // Every pair is made once and hidden; Relayout later shows those the current content needs, so
    // changing the formula creates no controls.
    for (int i = 0; i < kParamGuideMaxParams; ++i) {
        auto* edit = new QLineEdit(panel);
        edit->setAlignment(Qt::AlignRight);
        edit->setProperty(kIdProperty, IDC_PARAM_FIRST_EDIT + i);
        edit->hide();
        auto* spin = new QSpinBox(panel);
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        spin->setProperty(kIdProperty, IDC_PARAM_FIRST_SPIN + i);
        spin->setRange(0, 0);
        spin->hide();
        m_edits[i] = edit;
        m_spins[i] = spin;
        // The spin's buddy: its integer goes into the box.
        QObject::connect(spin, &QSpinBox::valueChanged, edit, [this, edit](int v) {
            // Without this test LoadValues would damage fractions: for 2.5 it sets the spin to 2,
            // and the spin's signal would then replace the box text with "2".
            if (!m_bLoading)
                edit->setText(QString::number(v));
        });
        QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
            if (!m_bLoading)
                OnValueEditChange();
        });
    }
}

void CParamEditDlg::SetFormula(const CFormulaObject* formula)
{
    if (!formula) {
        m_bHasFormula = false;
        m_formula = SFormulaHandle();
        m_content = SParamGuideContent();
        return;
    }
    m_bHasFormula = true;
    m_formula = SFormulaHandle::Of(formula);
    m_content = SParamGuideContent();
    // The clamp keeps the loops below within the fixed arrays: a formula with more parameters than
    // kParamGuideMaxParams shows only the first ones.
    m_content.count = std::clamp(formula->GetParamCount(), 0, kParamGuideMaxParams);
    m_content.guide = formula->m_strParamWizard;
    for (int i = 0; i < m_content.count; ++i) {
        m_content.names[i] = formula->m_strParamNames[i];
        m_content.minimum[i] = formula->m_params[i].m_fMin;
        m_content.maximum[i] = formula->m_params[i].m_fMax;
        m_fValues[i] = formula->m_params[i].m_fDefault;
        // The spin holds whole numbers, so its bounds lose their fractions: 0.5 to 9.5 becomes 0
        // to 9. The exact bounds stay in m_content for the check in NotifyParamsChanged.
        if (m_spins[i])
            m_spins[i]->setRange(static_cast<int>(m_content.minimum[i]), static_cast<int>(m_content.maximum[i]));
    }
    LoadValues();
    m_nFirstLine = 0;
    Relayout();
}

void CParamEditDlg::SetPatternMatch(bool present, int length, float minimumDegree, bool drawnTrend,
                                    const std::string& methodDescription)
{
    // With this flag off NotifyParamsChanged returns at once, so in pattern mode the owner gets
    // the degree through UpdateData and not through the callback.
    m_bHasFormula = false;
    m_formula = SFormulaHandle();
    m_content = SParamGuideContent();
    m_nFirstLine = 0;
    if (!present) {
        m_nLineTotal = 0;
        m_layout = SParamGuideLayout();
        for (int i = 0; i < kParamGuideMaxParams; ++i) {
            if (m_edits[i])
                m_edits[i]->hide();
            if (m_spins[i])
                m_spins[i]->hide();
        }
        return;
    }
    m_content.count = 1;
    m_content.hasFormula = false;
    m_content.minimum[0] = -100;
    m_content.maximum[0] = 100;
    m_fValues[0] = minimumDegree;
    m_content.guide = Format("模式匹配长度为%d周期", length) + "\r\n" + "模式匹配度大于Param#1%" + "\r\n" +
                      (drawnTrend ? std::string("匹配价格形态拟合曲线") : methodDescription) + "\r\n";
    if (m_spins[0])
        m_spins[0]->setRange(-100, 100);
    LoadValues();
    Relayout();
}

void CParamEditDlg::SetParamValues(const float* values, int n)
{
    // A negative n means the current parameter count, so the formula has to be set first. Null
    // values copy nothing, yet the controls are still reloaded and notification is switched on.
    if (n < 0)
        n = m_content.count;
    n = std::min(n, kParamGuideMaxParams);
    for (int i = 0; i < n && values; ++i)
        m_fValues[i] = values[i];
    LoadValues();
    m_bValuesSet = true;
}

void CParamEditDlg::LoadValues()
{
    // Setting the controls fires their change signals; the flag keeps those from being taken for
    // user edits.
    m_bLoading = true;
    for (int i = 0; i < kParamGuideMaxParams; ++i) {
        if (m_edits[i])
            m_edits[i]->setText(ToQString(ParamValueText(m_fValues[i])));
        if (m_spins[i])
            m_spins[i]->setValue(static_cast<int>(m_fValues[i]));
    }
    m_bLoading = false;
}

BOOL CParamEditDlg::UpdateData(BOOL saveAndValidate)
{
    if (!saveAndValidate) {
        LoadValues();
        return TRUE;
    }
    // Reads every box, hidden ones included, and stops at the first that is not a number. Ranges
    // are not checked here, so TRUE only means that the texts were numbers.
    for (int i = 0; i < kParamGuideMaxParams; ++i) {
        if (!m_edits[i])
            continue;
        float v = 0;
        if (!ParseNumber(FromQString(m_edits[i]->text()), v)) {
            // The cells before it are read; it and the ones after keep their values.
            QVMessageBox("请键入一个数。", MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        m_fValues[i] = v;
    }
    return TRUE;
}

void CParamEditDlg::OnValueEditChange()
{
    if (m_bValuesSet && onValuesChanged)
        NotifyParamsChanged();
}

void CParamEditDlg::NotifyParamsChanged()
{
    if (!m_bHasFormula || !onValuesChanged || !m_bValuesSet || m_content.count <= 0)
        return;
    // Only the boxes of the parameters are read here: a box being typed into
    // that is not a number yet keeps the cell's previous value, without a message.
    for (int i = 0; i < m_content.count; ++i) {
        float v = 0;
        if (m_edits[i] && ParseNumber(FromQString(m_edits[i]->text()), v))
            m_fValues[i] = v;
    }
    // One value out of range holds back the callback for all, though the cells are already
    // updated. With a range of 1 to 100, typing 250 reports 2 and 25, then leaves 250 in the cell
    // without a report.
    for (int i = 0; i < m_content.count; ++i)
        if (m_fValues[i] > m_content.maximum[i] || m_fValues[i] < m_content.minimum[i])
            return;
    onValuesChanged(m_fValues);
}

void CParamEditDlg::Relayout()
{
    const CRect client = GetClientRect();
    // Without a window the client size already in m_metrics is kept.
    if (IsWindow()) {
        m_metrics.clientWidth = client.Width();
        m_metrics.clientHeight = client.Height();
    }
    // Only whole lines count: a client height of 100 with lines of 22 gives 4.
    m_nVisibleLines = m_metrics.lineHeight > 0 ? m_metrics.clientHeight / m_metrics.lineHeight : 0;
    m_layout = LayoutParamGuide(m_content, m_metrics, m_nFirstLine);
    m_nLineTotal = m_layout.lineTotal;
    for (int i = 0; i < kParamGuideMaxParams; ++i) {
        QLineEdit* edit = m_edits[i];
        QSpinBox* spin = m_spins[i];
        if (!edit || !spin)
            continue;
        const SParamGuideBox& b = m_layout.boxes[i];
        spin->setEnabled(i < m_content.count);
        // A box scrolled out of view or left unplaced is hidden together with its spin, since the
        // old geometry would otherwise stay on screen.
        if (!b.placed || !b.visible || i >= m_content.count) {
            edit->hide();
            spin->hide();
            continue;
        }
        edit->setGeometry(b.x, b.y, m_metrics.editWidth, m_metrics.editHeight);
        // Starting 2 pixels higher makes up for the extra height, so the bottoms meet: a box of 20
        // at y 10 and a spin of 22 at y 8 both end at 30.
        spin->setGeometry(b.x + m_metrics.editWidth, b.y - 2, m_metrics.spinWidth, m_metrics.spinHeight);
        edit->show();
        spin->show();
    }
    if (IsWindow()) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMin = 0;
        si.nMax = m_nLineTotal;
        si.nPage = static_cast<UINT>(std::max(0, m_nVisibleLines));
        SetScrollInfo(SB_VERT, &si, FALSE);
        Invalidate();
    }
}

void CParamEditDlg::OnPaint()
{
    CPaintDC dc(this);
    const CRect client = GetClientRect();
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    // The box is 6 pixels taller than the font, so moving the text down by 3 brings it level with
    // the text in the boxes.
    for (const SParamGuideText& t : m_layout.texts)
        dc.TextOut(t.x, t.y + 3, t.text);
}

void CParamEditDlg::OnVScroll(UINT code, UINT pos, CWnd* bar)
{
    // The panel's own scroll bar arrives with a null bar; messages from scroll bar controls are
    // ignored.
    if (bar)
        return;
    switch (code) {
    case SB_LINEUP:
        if (m_nFirstLine > 0)
            --m_nFirstLine;
        break;
    case SB_LINEDOWN:
        // Scrolling may run a little past the end: with 10 lines and 4 visible, the first line can
        // still step from 7 to 8, but no further.
        if (m_nFirstLine + m_nVisibleLines <= m_nLineTotal + 1)
            ++m_nFirstLine;
        break;
    case SB_PAGEUP: m_nFirstLine = std::max(0, m_nFirstLine - m_nVisibleLines); break;
    case SB_PAGEDOWN: m_nFirstLine += m_nVisibleLines; break;
    case SB_THUMBTRACK: m_nFirstLine = static_cast<int>(pos); break;
    case SB_TOP: m_nFirstLine = 0; break;
    case SB_BOTTOM: m_nFirstLine = std::max(0, m_nLineTotal - 1); break;
    default: return;
    }
    // The layout runs before the position is set because it also renews the scroll range, and the
    // bar limits a position to its range.
    Relayout();
    SetScrollPos(SB_VERT, m_nFirstLine, TRUE);
}
