// A drawing file (line.dat, or a .lne the user picks): read as the program's
// list and as a picked file against a market holding the codes it may name;
// every drawing read is painted into a sink that draws nothing, hit-tested
// and moved; the list is written back and read again.

#include "FuzzSupport.h"

#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintSink.h"
#include "tests/support/marketgen/TestMarket.h"

namespace {

// Stands in for a real painting surface so that drawing code can run without a window. The
// operations do nothing; the two that return a value give fixed answers, so a caller never sees a
// font refused or a failed measurement.
class CNullSink : public IPaintSink {
public:
    void BeginPaint(const CRect&, bool) override {}
    void EndPaint() override {}
    void SetPen(int, int, COLORREF) override {}
    void SetTextColour(COLORREF) override {}
    void UseDrawingFont() override {}
    bool UseFont(const LOGFONT&) override { return true; }
    void RestoreDrawingFont() override {}
    void Line(int, int, int, int) override {}
    void Polyline(const std::vector<CPoint>&) override {}
    void Text(int, int, const std::string&) override {}
    // Width grows by 8 for each byte, not each character, at a fixed height of 16: "abc" measures
    // 24 by 16, an empty string 0 by 16.
    CSize TextExtent(const std::string& t) override { return CSize(8 * static_cast<int>(t.size()), 16); }
    void SharedImage(int, int, int, int) override {}
    void ArrowMark(int, int, int, int, int, COLORREF) override {}
    void XorSquare(int, int) override {}
    void XorRectOutline(int, int, int, int) override {}
    void Arc(const CRect&, CPoint, CPoint) override {}
    void Pixel(int, int, COLORREF) override {}
    void XorEllipseFill(const CRect&) override {}
    void RectOutline(const CRect&, bool) override {}
    void SetOpaqueText(bool) override {}
};

// Changes the list it is given: drawings stay selected and moved afterwards, so a later save
// writes the moved positions. The chart's text is exported once per drawing, after that drawing's
// move; a chart without drawings is not exported.
void Exercise(CPaintObjList& list)
{
    CNullSink sink;
    for (CChartPaintObj* chart : list.Charts())
        for (CPaintObject* o : chart->m_arrObjects) {
            // The pane comes first, since painting and hit-testing follow on the same object.
            o->SetPaneArea(CRect(0, 0, 400, 300));
            o->m_bSelected = 1;
            o->Draw(&sink, TRUE, FALSE);
            o->Draw(&sink, TRUE, TRUE);
            o->HitTestHandles(100, 100);
            o->MoveBy(3, -4);
            o->BuildPatternAnchors();
            (void)chart->ExportText();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    static marketgen::CTestMarket market;
    // A static initialiser runs once per process, so later inputs reuse the market without adding
    // the two codes again.
    static const bool added = [] {
        market.Add("SH600000", "浦发银行");
        market.Add("SZ000001", "平安银行");
        return true;
    }();
    (void)added;
    // The trailing slash is needed, as the file name is appended directly.
    const std::string folder = fuzz::Folder().Path() + "/";
    const std::string path = fuzz::WriteFile(folder + "line.dat", data, size);

    CPaintObjList picked;
    picked.SetSecurities(&market.list);
    picked.SetUserFolder(folder);
    if (picked.OpenPath(path))
        Exercise(picked);

    CPaintObjList list;
    list.SetSecurities(&market.list);
    list.SetUserFolder(folder);
    if (list.Load()) {
        Exercise(list);
        list.SetModified();
        if (list.Save()) {
            // A fresh list reads back what was saved; its result is not compared, so only a crash
            // or sanitizer report would show here.
            CPaintObjList again;
            again.SetSecurities(&market.list);
            again.SetUserFolder(folder);
            again.Load();
        }
    }
    return 0;
}
