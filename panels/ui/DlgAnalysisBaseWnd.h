#pragma once
// The base of the analysis pictures a dialog shows in a child window (the
// market profile dialog's): flicker-free painting through an off-screen
// context, the letter grid's base line and row height from the text height,
// straight lines the left button draws in line mode (the line being dragged
// is painted with the picture), a tip window, and the right-button menu
// with "保存图形", which saves the picture through the save-picture dialog:
// the window draws itself into the picture at the size chosen, it is not
// taken from the screen.

#include "panels/ui/ProfileLines.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/Wnd.h"

#include <memory>
#include <string>

class CQVTipWnd;
class CSecurities;
class SHisDataList;

// The row height of a letter grid: (client height - text height - 15) / rows
// within 2.0 .. 20.0 (rows below 1 count as 1).
float AnalysisRowHeight(int clientHeight, int textHeight, int rows);
// The file name the save dialog proposes: code + "_" + title (the title
// alone without a code), made safe for a file name.
std::string AnalysisPictureBaseName(const std::string& code, const std::string& title);

class CDlgAnalysisBaseWnd : public CWnd {
public:
    static constexpr UINT kSavePictureCommand = 23321;
    static constexpr UINT kOutDrawMenu = 464;

    CDlgAnalysisBaseWnd();
    ~CDlgAnalysisBaseWnd() override;

    // Base y and row height from the client area and the window font.
    void RecalcLayout() { LayoutFor(GetClientRect()); }
    // The same for a picture of that area (the window drawn into a picture of another size).
    virtual void LayoutFor(const CRect& client);
    // The picture; the base draws nothing.
    virtual void DrawContent(CDC* dc) {}
    // Background, the picture, the stored lines (and the one being dragged).
    void Draw(CDC* dc);
    void OnSavePicture();
    // The save dialog's proposal.
    std::string PictureBaseName() const;

    int LineCount() const { return m_lines.Count(); }
    bool LineMode() const { return m_bLineMode; }
    void SetLineMode(bool on) { m_bLineMode = on; }
    void ClearLines() { m_lines.Clear(); }
    float RowHeightF() const { return m_fRowHeight; }
    int BaseY() const { return m_nBaseY; }
    CQVTipWnd* Tip() const { return m_pTip.get(); }

    // Set by the owning dialog.
    int m_nBarsPerPartition = 1;
    float m_fGridValue = 0.5f;
    float m_fRangeHigh = 0, m_fRangeLow = 0;
    int m_nFirstIndex = 0, m_nLastIndex = 0;
    CSecurities* m_pSecurity = nullptr; // borrowed
    uint16_t m_wPriceDecimals = 0;
    const SHisDataList* m_pBars = nullptr; // the dialog's
    int m_nPartitionsUsed = 0;
    int m_nRows = 0;
    std::string m_strTitle;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnCreate() override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* wnd, CPoint screenPoint) override;
    CPoint ClampToClient(CPoint p) const;

    std::unique_ptr<CQVTipWnd> m_pTip;
    CRect m_rcClient;
    int m_nProfileLeft = 0;
    int m_nBaseY = 0;
    CFont m_font;
    float m_fRowHeight = 0;
    bool m_bLineMode = false;
    CProfileLines m_lines;
    COLORREF m_lineColour = RGB(197, 197, 197);
};
