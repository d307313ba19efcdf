// A text drawn from its kept glyph runs sets the very pixels QPainter's
// drawText sets for it: the first time (drawText itself), the second (when it
// is laid out) and every time after, in the program's fonts, at any place,
// under a translation and a clip, in either layout direction; and a
// context's texts (TextOut, DrawText) are those of drawText.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/Dc.h"
#include "platform/gui/FontFaceMap.h"
#include "platform/gui/KeptTextRuns.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/TextMetrics.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

LOGFONT Font(const char* face, int height, int weight = 400, bool italic = false)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfFaceName = face;
    return lf;
}

// The fonts of the program's charts and lists, and sizes about them; the
// largest is past what is kept and goes to drawText itself.
const std::vector<LOGFONT>& Fonts()
{
    static const std::vector<LOGFONT> fonts = {
        Font("宋体", -12), Font("宋体", -14, 700), Font("Arial", -11), Font("Courier New", -13, 400, true),
        Font("黑体", -16), Font("宋体", 15), Font("宋体", -24, 700), Font("宋体", -60),
    };
    return fonts;
}

const std::vector<std::string>& Texts()
{
    static const std::vector<std::string> texts = {
        "MA5: 10.23",
        "MACD(12,26,9)",
        "浦发银行(",
        "日线",
        "叠加 [平安银行]",
        "DIF:-0.0123 DEA:0.0456 MACD:0.0667",
        "  two  spaces ",
        "12月 2024年",
        "涨幅% Ａ股全角",
        "Café naïve",
        "مرحبا 12",
        "a\tb",
        "😀 U+1F600",
        "W",
    };
    return texts;
}

struct SPlace {
    QPoint origin;
    QPoint translation;
    QRect clip; // empty: none
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
};

const SPlace kPlaces[] = {
    {QPoint(4, 20), QPoint(0, 0), QRect()},
    {QPoint(37, 55), QPoint(13, -7), QRect()},
    {QPoint(10, 40), QPoint(0, 0), QRect(30, 25, 40, 12)},
    {QPoint(-5, 3), QPoint(2, 30), QRect(0, 0, 120, 50)},
    {QPoint(20, 30), QPoint(0, 0), QRect(), Qt::RightToLeft},
    {QPoint(20, 30), QPoint(0, 0), QRect(), Qt::LeftToRight},
};

// A painter set up as a drawing context sets it up for text.
void Prepare(QPainter& p, const LOGFONT& lf, const SPlace& place, QColor colour)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(MakeQFont(lf));
    p.setPen(colour);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setLayoutDirection(place.direction);
    if (!place.clip.isEmpty())
        p.setClipRect(place.clip);
    p.setTransform(QTransform::fromTranslate(place.translation.x(), place.translation.y()));
}

QImage Blank()
{
    QImage image(360, 90, QImage::Format_RGB32);
    image.fill(QColor(20, 30, 40));
    return image;
}

class KeptTextRunsTest : public ::testing::Test {
protected:
    void SetUp() override { guitest::EnsureQApplication(); }
};

TEST_F(KeptTextRunsTest, KeptRunsSetTheVeryPixelsOfDrawText)
{
    int inked = 0;
    for (const LOGFONT& lf : Fonts())
        for (const std::string& text : Texts())
            for (const SPlace& place : kPlaces) {
                SCOPED_TRACE(text + " in " + lf.lfFaceName + " " + std::to_string(lf.lfHeight) + " at " +
                             std::to_string(place.origin.x()) + "," + std::to_string(place.origin.y()));
                const QColor colour(255, 200, 0);
                QImage expected = Blank();
                {
                    QPainter p(&expected);
                    Prepare(p, lf, place, colour);
                    p.drawText(place.origin, ToQString(text));
                }
                // drawText's the first time, laid out the second, kept the third.
                for (int draw = 0; draw < 3; ++draw) {
                    QImage kept = Blank();
                    {
                        QPainter p(&kept);
                        Prepare(p, lf, place, colour);
                        DrawTextLine(p, lf, place.origin, text);
                    }
                    QPoint diff;
                    EXPECT_TRUE(guitest::SamePixels(expected, kept, &diff))
                        << "draw " << draw << " first difference " << diff.x() << "," << diff.y();
                }
                inked += expected != Blank() ? 1 : 0;
            }
    // The comparisons compared glyphs, not blank pictures.
    EXPECT_GT(inked, static_cast<int>(Fonts().size() * Texts().size()));
}

// The same text in two fonts, or two texts in one font, are kept apart.
TEST_F(KeptTextRunsTest, EachFontAndTextKeepsItsOwnRuns)
{
    const SPlace place{QPoint(6, 30), QPoint(0, 0), QRect()};
    const std::vector<std::pair<LOGFONT, std::string>> draws = {
        {Font("宋体", -12), "MA5: 10.23"}, {Font("宋体", -16), "MA5: 10.23"}, {Font("宋体", -12, 700), "MA5: 10.23"},
        {Font("宋体", -12), "MA5: 10.24"}, {Font("宋体", -12), "MA5: 10.23"},
    };
    for (int round = 0; round < 3; ++round)
    for (const auto& [lf, text] : draws) {
        SCOPED_TRACE(text + " " + std::to_string(lf.lfHeight) + " " + std::to_string(lf.lfWeight) + " round " +
                     std::to_string(round));
        QImage expected = Blank(), kept = Blank();
        {
            QPainter p(&expected);
            Prepare(p, lf, place, Qt::white);
            p.drawText(place.origin, ToQString(text));
        }
        {
            QPainter p(&kept);
            Prepare(p, lf, place, Qt::white);
            DrawTextLine(p, lf, place.origin, text);
        }
        EXPECT_TRUE(guitest::SamePixels(expected, kept));
    }
}

// A context's TextOut and DrawText (left, centred, right, with an opaque
// background) draw what drawText draws at the places they work out.
TEST_F(KeptTextRunsTest, AContextsTextsAreThoseOfDrawText)
{
    const LOGFONT lf = Font("宋体", -12);
    CFont font;
    font.CreateFontIndirect(&lf);
    const TEXTMETRIC tm = TextMetricsProvider().Metrics(lf);
    for (const std::string& text : {std::string("MA10: 11.02"), std::string("平安银行(日线)")}) {
        SCOPED_TRACE(text);
        const int width = TextMetricsProvider().TextExtent(lf, text).cx;
        const struct {
            UINT format; // 0: TextOut at (8, 10)
            int left;    // where drawText starts it
            bool opaque;
        } cases[] = {
            {0, 8, false},
            {0, 8, true},
            {DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, 8, false},
            {DT_CENTER | DT_SINGLELINE | DT_NOPREFIX, 8 + (200 - width) / 2, false},
            {DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX, 208 - width, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.format);
            QImage drawn = Blank(), expected = Blank();
            {
                CDC dc(&drawn);
                dc.SelectObject(&font);
                dc.SetTextColor(RGB(0, 255, 255));
                dc.SetBkColor(RGB(90, 0, 0));
                dc.SetBkMode(c.opaque ? OPAQUE : TRANSPARENT);
                if (c.format == 0)
                    dc.TextOut(8, 10, text);
                else
                    dc.DrawText(text, CRect(8, 10, 208, 10 + tm.tmHeight), c.format);
            }
            {
                QPainter p(&expected);
                if (c.opaque)
                    p.fillRect(QRect(c.left, 10, width, tm.tmHeight), QColor(90, 0, 0));
                Prepare(p, lf, SPlace{}, QColor(0, 255, 255));
                p.drawText(QPoint(c.left, 10 + tm.tmAscent), ToQString(text));
            }
            QPoint diff;
            EXPECT_TRUE(guitest::SamePixels(expected, drawn, &diff)) << diff.x() << "," << diff.y();
        }
    }
}

} // namespace
