#pragma once
// A single-line edit control as a window of its own: Create makes a QLineEdit
// that keeps Qt's editing, and its input reaches the handlers first. A handler
// that calls the base handler (Default) lets the control process the key or
// click; one that does not keeps it from the control. A key that types text
// arrives as WM_KEYDOWN and then WM_CHAR, and the control types it when either
// handler lets it through. WM_CHAR sent or posted from code types the character
// itself (Backspace erases).

#include <string>

#include "platform/gui/Wnd.h"

class QLineEdit;

enum : DWORD { EDIT_ES_CENTER = 0x1, EDIT_ES_RIGHT = 0x2 };

class CEdit : public CWnd {
public:
    CEdit();
    // style: window styles, with EDIT_ES_CENTER or EDIT_ES_RIGHT for the alignment.
    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    // Selects from start up to end; (0, -1) selects everything, (-1, -1) puts
    // the caret at the end with nothing selected.
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const std::string& text);
    QLineEdit* GetLineEdit() const;

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;

private:
    // WM_KEYDOWN of the Qt key event being handled came first.
    bool m_inKeyEvent = false;
};
