#pragma once
// The flat combo box of the program's dialogs: a plain face framed in the
// program's blue with a small flat drop button; the pen pickers and the
// trading-server box derive from it.

#include <string>

#include "platform/gui/Wnd.h"

class QComboBox;

enum : int { FLATCOMBO_NORMAL = 1, FLATCOMBO_HOT = 2, FLATCOMBO_PRESSED = 3 };

class CQVFlatComboBox : public CWnd {
public:
    CQVFlatComboBox();

    // editable: the text can be typed as well as chosen.
    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id, bool editable = false);
    BOOL AttachCombo(QComboBox* combo);
    QComboBox* GetComboBox() const;
    int AddString(const std::string& text);
    int SetCurSel(int index);
    int GetCurSel() const;

    // Draws the face, the frame and the drop button in state (FLATCOMBO_*)
    // over the client rectangle rect.
    virtual void DrawCombo(CDC* dc, const CRect& rect, int state);
    // The drop button inside the client rectangle.
    static CRect DropButtonRect(const CRect& client);

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;

private:
    void ApplyLook();
};
