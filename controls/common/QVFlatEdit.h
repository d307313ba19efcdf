#pragma once
// The flat single-line edit of the program's dialogs: a plain face framed in
// the program's blue (RGB(16,132,198)) instead of a sunken border.

#include "platform/gui/Edit.h"

class QLineEdit;

class CQVFlatEdit : public CEdit {
public:
    CQVFlatEdit();

    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    BOOL AttachEdit(QLineEdit* edit);
    // Fills rect with the face colour and frames it in the border colour.
    virtual void DrawBorders(CDC* dc, const CRect& rect);

    COLORREF m_clrBorder = RGB(16, 132, 198);

private:
    void ApplyLook();
};
