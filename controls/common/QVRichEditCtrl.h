#pragma once
// A read-mostly rich text box that colours up to 100 character ranges: the
// owner fills m_colors and m_nColorCount, then calls ApplyColors (the trading
// system test reports colour their gains and losses so).

#include <array>
#include <string>

#include "platform/gui/Wnd.h"

class QTextEdit;

struct RichColorRange {
    int first = 0;  // first character
    int end = 0;    // one past the last; -1 for the end of the text
    COLORREF colour = RGB(0, 0, 255);
};

class CQVRichEditCtrl : public CWnd {
public:
    static constexpr int kMaxColors = 100;

    CQVRichEditCtrl();

    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    QTextEdit* GetTextEdit() const;
    void SetText(const std::string& text);
    std::string GetText() const;
    // Characters from start up to end (-1: the end of the text).
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;

    // Colours the first m_nColorCount ranges and leaves the selection as it was.
    void ApplyColors();
    // Resets the ranges, makes the whole text black and leaves it all selected.
    void ClearColors();

    int m_nColorCount = 0;
    std::array<RichColorRange, kMaxColors> m_colors{};

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
};
