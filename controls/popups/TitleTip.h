#pragma once
// The grid's title tip: the full text of a cell too narrow for it, shown exactly
// over the cell. The tip lets the mouse through to the window below (so clicks
// and double clicks reach the cell), and hides when the mouse leaves the hover
// rectangle, on a button press or on a key in its parent.

#include <QPointer>
#include <string>

#include "platform/gui/Wnd.h"

class CTitleTip : public CWnd {
public:
    CTitleTip();
    ~CTitleTip() override;
    BOOL Create(CWnd* parent);
    // rectTitle and hover in parent client coordinates; CLR_DEFAULT keeps a colour.
    void Show(const CRect& rectTitle, const std::string& text, int xOffset = 0, const CRect* hover = nullptr,
              const LOGFONT* font = nullptr, COLORREF textColour = CLR_DEFAULT, COLORREF backColour = CLR_DEFAULT);
    void Hide();

protected:
    void OnPaint() override;

private:
    class ParentWatch;
    CWnd* m_pParent = nullptr;
    CRect m_rectHover; // parent client coordinates
    std::string m_text;
    LOGFONT m_font;
    COLORREF m_textColour = CLR_DEFAULT;
    COLORREF m_backColour = CLR_DEFAULT;
    QObject* m_watch = nullptr;
};
