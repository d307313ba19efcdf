#pragma once
// The trading dialogs' and views' list: the column chooser's list whose rows
// come from the caller's data. SetItemCountEx gives the row count and the
// rows are asked of the text function, so the list shows the data as it is
// now; the caller hears of a new selection and of a double click on a row.

#include "controls/grid/ListCtrlPicker.h"

#include <functional>
#include <string>

class CWnd;

class CTradeListCtrl : public CListCtrlPicker {
public:
    using TextOf = std::function<std::string(int row, int column)>;

    // Creates the list in the place of the dialog's control id (a Custom area).
    BOOL CreateInPlaceOf(CWnd& dialog, UINT id);
    void SetTextOf(TextOf text) { m_text = std::move(text); }
    // The rows anew from the text function; the selection stays on its row when that is still there.
    void SetItemCountEx(int count);
    // The same rows asked again.
    void Refill() { SetItemCountEx(GetItemCount()); }
    int GetSelectedRow() const { return GetNextItem(-1, LVNI_SELECTED); }
    // -1 clears the selection.
    void SelectRow(int row);
    // Columns as fractions of the list's width, for the dialogs' lists.
    void SetColumnFractions(const std::vector<double>& fractions, int width);

    // The small image list's image drawn before the first column's text (-1: none).
    std::function<int(int row)> imageOf;
    std::function<void(int row)> onSelect;
    std::function<void(int row)> onDoubleClick;

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void DrawSubItem(CDC* dc, int row, int sub, const CRect& rect, bool focused) override;

private:
    void TellIfMoved(int before);
    TextOf m_text;
};
