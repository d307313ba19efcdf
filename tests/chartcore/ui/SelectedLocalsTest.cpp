// A pen or brush that a caller selects and lets go out of scope while still
// selected: whatever draws next (the tab region, the cross box, the drawing
// helpers with their own restore) must not read it again. Under the address
// sanitizer with stack-use-after-return a read of the dead object is a report.

#include "chartcore/ui/QVTabRegion.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/Dc.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

const COLORREF kCallerBrush = RGB(10, 20, 30);
const COLORREF kCallerPen = RGB(200, 100, 50);
const DWORD kCallerDashes[4] = {5, 2, 1, 2};

// Selects a local brush and a dashed geometric pen (its dashes held on the
// heap) and returns with both still selected.
void SelectLocalBrushAndDashedPen(CDC* dc)
{
    CBrush brush(kCallerBrush);
    LOGBRUSH lb{BS_SOLID, kCallerPen, 0};
    CPen pen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 2, &lb, 4, kCallerDashes);
    dc->SelectObject(&brush);
    dc->SelectObject(&pen);
}

// The same, returning what was selected before, as a caller that means to put it back.
std::pair<CPen*, CBrush*> SelectLocalsKeepingTheOld(CDC* dc)
{
    CBrush brush(RGB(1, 2, 3));
    CPen pen(PS_DASH, 1, RGB(4, 5, 6));
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    return {oldPen, oldBrush};
}

TEST(SelectedLocalsTest, TabRegionCrossBoxAndDashedPenDrawOverADeadCallerPenAndBrush)
{
    guitest::EnsureQApplication();
    QImage image(240, 320, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);

    SelectLocalBrushAndDashedPen(&dc);
    // The column look leaves no pen or brush of its own selected, and its
    // cross box restores what it found.
    CQVTabRegion column;
    column.Setup(CRect(10, 10, 34, 300), 0, FALSE, 3, CQVTabRegion::kStyleTrapezoid, TRUE, TRUE);
    column.SetTabText(0, "一");
    column.SetTabText(1, "二");
    column.SetTabText(2, "三");
    column.Draw(&dc);
    // The rows, each of its own look.
    CQVTabRegion row;
    row.SetTabCount(3);
    row.SetTabText(0, "自选股");
    row.SetCurSel(1);
    for (int style : {CQVTabRegion::kStyleTrapezoid, CQVTabRegion::kStyleChamfered}) {
        SelectLocalBrushAndDashedPen(&dc);
        row.m_nStyle = style;
        const CRect r(40, 10 + 30 * style, 230, 32 + 30 * style);
        row.SetRect(&r);
        row.Draw(&dc);
    }

    SelectLocalBrushAndDashedPen(&dc);
    DrawCrossBox(&dc, CRect(60, 100, 80, 120), RGB(192, 0, 0), 5);
    SelectLocalBrushAndDashedPen(&dc);
    DrawDashedRect(&dc, CRect(100, 100, 200, 160), RGB(0, 0, 255));
    SelectLocalBrushAndDashedPen(&dc);
    DrawRectLines(&dc, 100, 180, 200, 240, TRUE, RGB(0, 128, 0), TRUE);

    // The caller's dashed pen, now the context's own copy, still draws.
    SelectLocalBrushAndDashedPen(&dc);
    dc.MoveTo(10, 310);
    dc.LineTo(230, 310);
    int penPixels = 0;
    for (int x = 10; x < 230; ++x)
        penPixels += image.pixel(x, 310) == qRgb(200, 100, 50) ? 1 : 0;
    EXPECT_GT(penPixels, 50);
    EXPECT_LT(penPixels, 200); // dashed, not solid

    // What the helpers put back is the caller's values.
    ASSERT_NE(dc.GetCurrentPen(), nullptr);
    ASSERT_NE(dc.GetCurrentBrush(), nullptr);
    EXPECT_EQ(dc.GetCurrentPen()->Color(), kCallerPen);
    EXPECT_EQ(dc.GetCurrentPen()->Style() & PS_STYLE_MASK, PS_USERSTYLE);
    EXPECT_EQ(dc.GetCurrentBrush()->Color(), kCallerBrush);
    // The cross box and the column's tabs were drawn.
    EXPECT_EQ(image.pixel(70, 110), qRgb(192, 0, 0));
    EXPECT_NE(image.pixel(20, 40), qRgb(255, 255, 255));
    guitest::SaveTestImage(image, "selected-locals");
}

TEST(SelectedLocalsTest, WhatSelectObjectHandsBackOutlivesTheCallersObjects)
{
    guitest::EnsureQApplication();
    QImage image(40, 40, QImage::Format_RGB32);
    CDC dc(&image);
    SelectLocalBrushAndDashedPen(&dc);
    auto [deadPen, deadBrush] = SelectLocalsKeepingTheOld(&dc);
    // Both name what was selected before the second call: the first call's
    // values, although its objects are gone.
    ASSERT_NE(deadPen, nullptr);
    ASSERT_NE(deadBrush, nullptr);
    dc.SelectObject(deadPen);
    dc.SelectObject(deadBrush);
    EXPECT_EQ(dc.GetCurrentPen()->Color(), kCallerPen);
    EXPECT_EQ(dc.GetCurrentPen()->Width(), 2);
    EXPECT_EQ(dc.GetCurrentBrush()->Color(), kCallerBrush);
    // A saved state's pen and brush are the context's copies too.
    const int saved = dc.SaveDC();
    SelectLocalsKeepingTheOld(&dc);
    EXPECT_EQ(dc.GetCurrentPen()->Color(), RGB(4, 5, 6));
    ASSERT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetCurrentPen()->Color(), kCallerPen);
    EXPECT_EQ(dc.GetCurrentBrush()->Color(), kCallerBrush);
}

} // namespace
