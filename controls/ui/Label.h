#pragma once
// A static text with its own colours and font, border styles, blinking text,
// raised or rotated text, a horizontal gradient background and an optional
// web or mail link. Every setter returns the label, so calls chain; those
// that change what it shows redraw it and the parent's area under it.

#include "controls/ui/PaintedStatic.h"
#include "platform/gui/GdiObjects.h"

#include <string>

// The notification a click on a label with notify-parent sends its parent
// (WM_COMMAND with the label's id and this code, lParam the label).
enum : UINT { LABEL_CLICKED = 0x8200 };

class CLabel : public CPaintedStatic {
public:
    enum LinkKind { LinkNone = 0, LinkURL = 1, LinkMailto = 2 };
    enum BlinkMode { BlinkNone = 0, BlinkModeText = 1, BlinkModeBackground = 2 };

    CLabel();
    ~CLabel() override;

    virtual CLabel& SetBkColor(COLORREF start, COLORREF end = 0, BOOL gradient = FALSE);
    virtual CLabel& SetTextColor(COLORREF colour);
    virtual CLabel& SetText(const std::string& text);
    virtual CLabel& SetBold(BOOL bold);
    virtual CLabel& SetFaceName(const std::string& face, BYTE charSet = 134);
    virtual CLabel& SetUnderline(BOOL underline);
    virtual CLabel& SetItalic(BOOL italic);
    virtual CLabel& SetPointSize(int points);
    virtual CLabel& SetSunkenEdge(BOOL sunken);
    virtual CLabel& SetBorderStyle(BOOL border);
    virtual CLabel& SetTransparentStyle(BOOL transparent);
    virtual CLabel& BlinkText(BOOL blink);
    virtual CLabel& BlinkBackground(BOOL blink);
    virtual CLabel& SetUrlLink(BOOL link, BOOL notifyParent = FALSE);
    virtual CLabel& SetCursorForLink(HCURSOR cursor);
    virtual CLabel& SetRaisedText(BOOL raised, BOOL direction = TRUE);
    virtual CLabel& SetTextAngle(int degrees, BOOL rotate = TRUE);
    virtual CLabel& SetRaisedTextColor(COLORREF colour);
    virtual CLabel& SetLogFont(const LOGFONT& lf);
    virtual CLabel& SetMailtoLink(BOOL link, BOOL notifyParent = FALSE);
    virtual CLabel& SetLinkTarget(const std::string& target);

    // The gradient's steps over a width: min(100, width), at least 1; step i
    // covers [Left(i), Left(i+1)), the last one reaching the right edge.
    static int GradientSteps(int width);
    static int GradientStepLeft(int width, int step);
    // The colour of step i of a gradient from start to end in steps steps (8.8 fixed point).
    static COLORREF GradientStepColour(COLORREF start, COLORREF end, int step, int steps);
    // The DrawText format for the static styles and text.
    static UINT TextFormat(DWORD style, const std::string& text);

    // State the drawing reads (tests look at it).
    COLORREF TextColour() const { return m_crText; }
    COLORREF FaceColour() const;
    bool BlinkPhase() const { return m_bBlinkPhase; }
    int BlinkModeNow() const { return m_nBlinkMode; }
    const LOGFONT& LabelFont() const { return m_lf; }

protected:
    void PreSubclassWindow() override;
    BOOL OnClicked() override;
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

private:
    void RebuildFont();
    void Redraw();
    void StopBlink();

    COLORREF m_crText;
    COLORREF m_crHighlight = RGB(255, 255, 255);
    COLORREF m_crBkStart = 0;
    COLORREF m_crBkEnd = 0;
    bool m_bCustomBrush = false;
    BOOL m_bGradient = FALSE;
    LOGFONT m_lf;
    CFont m_font;
    bool m_bBlinkPhase = false;
    bool m_bTimerRunning = false;
    int m_nBlinkMode = BlinkNone;
    int m_nLinkKind = LinkNone;
    BOOL m_bNotifyParent = FALSE;
    std::string m_strLinkTarget;
    HCURSOR m_hCursor = nullptr;
    BOOL m_bTransparent = FALSE;
    BOOL m_bRaised = FALSE;
    BOOL m_bRaisedDirection = TRUE;
    BOOL m_bRotated = FALSE;
};
