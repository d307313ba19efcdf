#pragma once
// The memo region (kind 22, "备忘录"): the notes of the shown security, one
// row each with its icon, day, time and text, a "新增" button under the last
// row, a browse box in the caption and a delete mark at each row's end. The
// region holds the notes by id: every change of the note store (here, in
// another memo region, in the dialogs) makes each region collect again, so
// none ever reaches a deleted note.

#include "panels/ui/SheetRegionBaseWnd.h"

#include <cstdint>
#include <vector>

class CUserNoteGroup;
class CUserNoteObj;

class CNoteChartRegion : public CSheetRegionBaseWnd {
public:
    static constexpr uint16_t kKind = 22;
    static constexpr int kNoteRowHeight = 25;
    static constexpr int kBrowseWidth = 36;
    static constexpr int kDeleteWidth = 16;

    explicit CNoteChartRegion(CSheetRegionContainer* container = nullptr);
    ~CNoteChartRegion() override;

    void Refresh() override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;

    // The notes shown now, in store order (ids of the note store).
    const std::vector<uint32_t>& ShownNotes() const { return m_notes; }
    const CRect& AddButtonRect() const { return m_rcAdd; }
    const CRect& BrowseRect() const { return m_rcBrowse; }
    // The row of a visible note at the point (-1 for none), and whether the
    // point lies on its delete mark.
    int NoteRowAt(int x, int y, bool* onDelete = nullptr) const;
    // The note of a shown row; null once it is gone.
    CUserNoteObj* NoteOfRow(int row) const;

private:
    void Collect();
    void Repaint();
    void EditNote(CUserNoteObj* note);

    CUserNoteGroup* m_pNotes;
    int m_nListener = 0;
    std::vector<uint32_t> m_notes;
    CRect m_rcAdd;
    CRect m_rcBrowse;
    CRect m_rcTitle;
};
