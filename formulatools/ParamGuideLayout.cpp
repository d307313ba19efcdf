/*
 * Flows a parameter guide into positioned texts and value boxes, with a pen that moves right and
 * down as pieces are placed. LayoutParamGuide clamps the parameter count and hands the content to
 * a flow object, whose Run chooses between a notice, plain lines and the guide's own text. Guide
 * lines are cut at each marker, and the pieces then place a box, wrap as text, or both. All steps
 * share the pen and the line counter, so their order decides every position.
 */
#include "formulatools/ParamGuideLayout.h"

#include "foundation/util/NumberFormat.h"
#include "foundation/util/TextHelpers.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMargin = 3;
const std::string kMarker = "Param#";

class CGuideFlow {
public:
    CGuideFlow(const SParamGuideContent& c, const SParamGuideMetrics& m, int firstVisible)
        : m_c(c), m_m(m), m_firstVisible(firstVisible)
    {
    }

    SParamGuideLayout Run()
    {
        if (m_c.count <= 0) {
            Text("本指标无参数需要设置");
            EndLine();
        } else if (m_c.guide.empty()) {
            Text("请设置计算参数");
            EndLine();
            PlainLines(0);
        } else {
            std::vector<std::string> lines;
            SplitString(m_c.guide, lines, "\r\n");
            for (const std::string& line : lines)
                if (!line.empty())
                    GuideLine(line);
            if (m_out.highestPlaced < m_c.count)
                PlainLines(m_out.highestPlaced);
        }
        m_out.lineTotal = m_line;
        // Gives the result away, so a flow object is good for one Run only.
        return std::move(m_out);
    }

private:
    bool Visible() const { return m_line >= m_firstVisible; }
    // Lines above the first visible one are counted but leave the pen's height alone, so the first
    // visible line starts at the top margin.
    void EndLine()
    {
        if (Visible())
            m_y += m_m.lineHeight;
        m_x = kMargin;
        ++m_line;
    }
    int Width(const std::string& text) const { return m_m.textWidth ? m_m.textWidth(text) : 0; }
    void Text(const std::string& text, int x = -1)
    {
        if (Visible() && !text.empty())
            m_out.texts.push_back({x < 0 ? m_x : x, m_y, m_line, text});
    }
    // Takes a 0-based index. A number the guide names twice keeps only its last place, since the
    // box is overwritten.
    void PlaceBox(int param)
    {
        SParamGuideBox& b = m_out.boxes[param];
        b.placed = true;
        b.visible = Visible();
        b.x = m_x;
        b.y = m_y;
        b.line = m_line;
        m_x += m_m.editWidth + m_m.spinWidth;
    }

    void GuideLine(const std::string& line)
    {
        size_t start = 0;
        bool first = true;
        while (start <= line.size()) {
            const size_t at = line.find(kMarker, start);
            std::string piece = line.substr(start, at == std::string::npos ? std::string::npos : at - start);
            if (!piece.empty())
                Piece(piece, first);
            // The text before the first marker is not preceded by one, so digits at its start are
            // plain text; from the second piece on, leading digits are a parameter number.
            first = false;
            if (at == std::string::npos)
                break;
            start = at + kMarker.size();
        }
        EndLine();
    }

    void Piece(std::string piece, bool first)
    {
        if (!first) {
            size_t digits = 0;
            while (digits < piece.size() && piece[digits] >= '0' && piece[digits] <= '9')
                ++digits;
            if (digits > 0) {
                // Only the clamped number matters: a long run of digits is just "large".
                long value = 0;
                // Stops once the value passes 16, so it cannot overflow: "12345" ends at 123. With
                // five parameters the clamp below makes that 5, and a 0 becomes 1.
                for (size_t i = 0; i < digits && value <= kParamGuideMaxParams; ++i)
                    value = value * 10 + (piece[i] - '0');
                const int k = static_cast<int>(std::clamp<long>(value, 1, m_c.count));
                if (k > m_out.highestPlaced)
                    m_out.highestPlaced = k;
                piece.erase(0, digits);
                // Box and spin stay together: when the rest of the line is too narrow for both,
                // they open the next one.
                if (m_m.clientWidth - m_x < m_m.editWidth + m_m.spinWidth)
                    EndLine();
                PlaceBox(k - 1);
            }
        }
        WrappedText(piece);
    }

    // Bytes of GBK text that fit: a double-byte character is one character width.
    int FitBytes(int width) const { return m_m.charWidth > 0 ? 2 * width / m_m.charWidth : 0; }

    void WrappedText(const std::string& utf8)
    {
        std::string rest = Utf8ToGbk(utf8);
        // The first line has only the room right of the pen. With 60 pixels left and characters 12
        // wide, 10 bytes fit, which is five double-byte characters.
        int n = FitBytes(m_m.clientWidth - m_x);
        while (n > 0 && static_cast<size_t>(n) < rest.size()) {
            // Walk whole characters; one that would straddle the cut stays for the next line.
            int i = 0;
            while (i < n)
                i += static_cast<unsigned char>(rest[static_cast<size_t>(i)]) > 0x80 ? 2 : 1;
            if (i > n) {
                // A cut at 5 among double-byte characters is walked to 6, so it moves back to 4. A
                // cut at 1 would become 0 and is set to 2, so that each pass uses up some text and
                // the loop ends.
                n -= 1;
                if (n <= 0)
                    n = 2;
            }
            Text(GbkToUtf8(std::string_view(rest).substr(0, static_cast<size_t>(n))));
            rest.erase(0, static_cast<size_t>(n));
            EndLine();
            // Later lines have the full width less the left margin; the 6 is twice kMargin,
            // because widths are doubled here.
            n = m_m.charWidth > 0 ? (2 * m_m.clientWidth - 6) / m_m.charWidth : 0;
        }
        const std::string tail = GbkToUtf8(rest);
        Text(tail);
        // The line is left open, so the next box or text follows directly behind this tail.
        m_x += Width(tail);
    }

    void PlainLines(int from)
    {
        if (!m_c.hasFormula)
            return;
        // The boxes stand in one column, right of the longest name.
        const int labelLeft = 2 * m_m.charWidth + 2;
        int labelWidth = 0;
        for (int i = from; i < m_c.count && i < kParamGuideMaxParams; ++i)
            labelWidth = std::max(labelWidth, Width(m_c.names[i] + ": "));
        // A second pass, because the column of boxes can be set only when the widest name is
        // known.
        for (int i = from; i < m_c.count && i < kParamGuideMaxParams; ++i) {
            m_x = labelLeft;
            Text(m_c.names[i] + ": ");
            m_x += labelWidth;
            PlaceBox(i);
            Text(ParamRangeText(m_c.minimum[i], m_c.maximum[i]), m_x + 2);
            EndLine();
        }
    }

    const SParamGuideContent& m_c;
    const SParamGuideMetrics& m_m;
    const int m_firstVisible;
    SParamGuideLayout m_out;
    int m_x = kMargin;
    int m_y = kMargin;
    int m_line = 0;
};

} // namespace

SParamGuideLayout LayoutParamGuide(const SParamGuideContent& content, const SParamGuideMetrics& metrics,
                                   int firstVisibleLine)
{
    // The flow object keeps a reference to this copy, which outlives it. The clamp keeps box
    // indices inside the arrays of 16.
    SParamGuideContent c = content;
    c.count = std::clamp(c.count, 0, kParamGuideMaxParams);
    return CGuideFlow(c, metrics, firstVisibleLine).Run();
}

std::string ParamRangeText(float minimum, float maximum)
{
    return Format("(%s - %s)", FormatValueAuto(minimum).c_str(), FormatValueAuto(maximum).c_str());
}

std::string ParamValueText(float value)
{
    // The range is tested before the cast, since converting an infinite or too large float to int
    // is undefined in C++.
    if (std::isfinite(value) && std::fabs(value) < 2147483647.0f && static_cast<float>(static_cast<int>(value)) == value)
        return Format("%d", static_cast<int>(value));
    return Format("%g", static_cast<double>(value));
}
