#pragma once
// A list box whose items are text strips painted in their own colours; the
// selection changes the text colour, not the fill.

#include <string>

#include "platform/gui/Wnd.h"

class QListWidget;

class CColorListBox : public CWnd {
public:
    CColorListBox();

    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    // Takes over a list a dialog template made.
    BOOL AttachList(QListWidget* list);
    QListWidget* GetList() const;

    // Appends an item with that text; its index.
    int AddColor(const std::string& text);
    // The item's colour, redrawn at once.
    void SetColor(int index, COLORREF colour);
    COLORREF GetColor(int index) const;
    int GetCount() const;

    // Draws one item over rect.
    void DrawItem(CDC* dc, const CRect& rect, int index, bool selected, bool focused, bool enabled);

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;

private:
    void InstallDelegate();
};
