/*
 * Draws a security's notes as rows and turns clicks into adding, browsing, deleting, selecting or
 * editing them. Collect copies the note ids from the store, RecalcLayout derives the visible rows,
 * and Draw and NoteRowAt use the same numbers, so that a click lands on the row painted there. The
 * store's change notice runs Collect and Repaint again, so the code that changes a note need not
 * call them itself. Notes are looked up by id through NoteOfRow, which gives null for a missing
 * one.
 */
#include "info/ui/NoteChartRegion.h"

#include "chartcore/RegionOwner.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/util/HitTest.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "foundation/util/ui/RectHit.h"
#include "info/NoteTexts.h"
#include "info/UserNote.h"
#include "info/ui/NoteIcons.h"
#include "info/ui/UserNoteManDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"
#include "shell/accel/ui/SharedImages.h"
#include "shell/commands/SubsystemCommands.h"

#include <algorithm>

namespace {

constexpr UINT kNewNoteCommand = 22934;
constexpr UINT kBrowseNotesCommand = 22923;

} // namespace

CNoteChartRegion::CNoteChartRegion(CSheetRegionContainer* container)
    : CSheetRegionBaseWnd(container), m_pNotes(CUserNoteGroup::GetGlobal())
{
    m_wSheetKind = kKind;
    m_strTitle = "备忘录";
    m_strShortTitle = "备忘";
    m_strIconLetter = "备";
    m_bHasScrollBar = true;
    m_bListMode = false;
    // The lambda holds this, so the destructor has to take it out again, with m_nListener as the
    // handle.
    if (m_pNotes)
        m_nListener = m_pNotes->AddChangeListener([this] {
            Collect();
            Repaint();
        });
}

CNoteChartRegion::~CNoteChartRegion()
{
    // m_pNotes may point to a group that is already gone. Comparing it with the global group first
    // means it is dereferenced only while it is still the current one.
    if (m_pNotes && CUserNoteGroup::GetGlobal() == m_pNotes)
        m_pNotes->RemoveChangeListener(m_nListener);
}

void CNoteChartRegion::Collect()
{
    m_notes.clear();
    if (CSecurities* security = GetSecurity(); security && m_pNotes)
        for (CUserNoteObj* note : m_pNotes->NotesOf(security))
            m_notes.push_back(note->Id());
    m_nRowCount = static_cast<int>(m_notes.size());
    m_scrollBar.SetRange(m_nRowCount, FALSE);
    // The selection is a row number, not an id, so it is dropped only when it falls past the end:
    // row 2 of three notes becomes -1 when two remain.
    if (m_nSelectedRow >= m_nRowCount)
        m_nSelectedRow = -1;
}

void CNoteChartRegion::Refresh()
{
    // Row count and row height must be set before RecalcLayout, which computes the page and the
    // scroll position from them.
    Collect();
    m_nRowHeight = kNoteRowHeight;
    RecalcLayout();
    Repaint();
}

void CNoteChartRegion::Repaint()
{
    if (IRegionOwner* owner = GetOwner())
        owner->InvalidateRegionRect(m_rcRegion);
}

void CNoteChartRegion::RecalcLayout()
{
    CSheetRegionBaseWnd::RecalcLayout();
    m_rcBrowse = m_rcCaption;
    // A caption from 0 to 200 gives the browse box 164 to 200 and the title 0 to 164. A caption
    // narrower than kBrowseWidth goes wholly to the browse box.
    m_rcBrowse.left = std::max(m_rcCaption.left, m_rcCaption.right - kBrowseWidth);
    m_rcTitle = m_rcCaption;
    m_rcTitle.right = m_rcBrowse.left;
    // One row stays free for the "新增" button.
    m_nRowsPerPage = m_nRowHeight > 0 ? std::max(0, m_rcData.Height() / m_nRowHeight - 1) : 0;
    // A data height of 130 with 25-pixel rows gives 130 / 25 - 1 = 4 rows. A very low region shows
    // 0 rows, but the scroll bar still gets a page of 1.
    m_scrollBar.SetPageSize(std::max(m_nRowsPerPage, 1), FALSE);
    // The inner max keeps the upper bound at 0 for an empty list, because std::clamp needs a low
    // bound no greater than the high one.
    m_nFirstRow = std::clamp(m_scrollBar.GetScrollPos(), 0, std::max(0, m_nRowCount - 1));
    m_scrollBar.SetScrollPos(m_nFirstRow, TRUE);
}

CUserNoteObj* CNoteChartRegion::NoteOfRow(int row) const
{
    if (!m_pNotes || row < 0 || static_cast<size_t>(row) >= m_notes.size())
        return nullptr;
    return m_pNotes->FindById(m_notes[static_cast<size_t>(row)]);
}

int CNoteChartRegion::NoteRowAt(int x, int y, bool* onDelete) const
{
    if (x < m_rcData.left || x > m_rcData.right || y < m_rcData.top)
        return -1;
    const int visible = std::min(m_nRowsPerPage, m_nRowCount - m_nFirstRow);
    const int i = (y - m_rcData.top) / m_nRowHeight;
    if (i < 0 || i >= visible)
        return -1;
    // Written only for a hit, so callers preset it to false. With a right edge of 200 the mark
    // spans x 182 to 198.
    if (onDelete)
        *onDelete = x >= m_rcData.right - 2 - kDeleteWidth && x <= m_rcData.right - 2;
    return m_nFirstRow + i;
}

void CNoteChartRegion::Draw(CDC* dc)
{
    DrawScrollBar(dc);
    CFont* oldFont = dc->SelectObject(ChartFont(2));
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    const COLORREF oldText = dc->SetTextColor(ChartColor(CHART_CLR_TEXT));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

    dc->FillSolidRect(m_rcTitle, ChartColor(CHART_CLR_TAB_BACK));
    dc->DrawText(m_strTitle, m_rcTitle, kCentred);
    dc->MoveTo(m_rcTitle.right, m_rcCaption.top);
    dc->LineTo(m_rcTitle.right, m_rcCaption.bottom);
    dc->DrawText("浏览", m_rcBrowse, kCentred);
    dc->MoveTo(m_rcCaption.left, m_rcCaption.bottom);
    dc->LineTo(m_rcCaption.right, m_rcCaption.bottom);

    dc->SelectObject(ChartFont(3));
    const int h = m_nRowHeight;
    // Floored at 0 because a change in the store can shrink the count below the first row before
    // RecalcLayout clamps it again.
    const int drawn = std::max(0, std::min(m_nRowsPerPage, m_nRowCount - m_nFirstRow));
    for (int i = 0; i < drawn; ++i) {
        const CUserNoteObj* note = NoteOfRow(m_nFirstRow + i);
        const CRect row(m_rcData.left + 2, m_rcData.top + i * h, m_rcData.right - 2, m_rcData.top + (i + 1) * h);
        if (m_nFirstRow + i == m_nSelectedRow)
            dc->FillSolidRect(row, ChartColor(CHART_CLR_HIGHLIGHT));
        if (!note)
            continue;
        dc->DrawImage(row.left, row.top, NoteIconImage(note->m_dwIcon));
        CRect text(row.left + 23, row.top, row.right - kDeleteWidth - 2, row.bottom);
        dc->DrawText(NoteRowText(*note), text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (!DrawSharedImage(dc, 42, CPoint(row.right - kDeleteWidth, row.top)))
            dc->DrawText("×", CRect(row.right - kDeleteWidth, row.top, row.right, row.bottom), kCentred);
    }

    // The button's place follows from the rows drawn, so clicks and tips use the rectangle of the
    // last paint. Three rows of 25 below a top of 100 give a button from 176 to 197.
    m_rcAdd = CRect(m_rcData.left + 2, m_rcData.top + 1 + drawn * h, m_rcData.left + 2 + 55,
                    m_rcData.top + (drawn + 1) * h - 3);
    if (!DrawSharedImage(dc, 41, CPoint(m_rcAdd.left + 2, m_rcAdd.top + 3)))
        dc->DrawText("+", CRect(m_rcAdd.left + 2, m_rcAdd.top, m_rcAdd.left + 20, m_rcAdd.bottom), kCentred);
    dc->SelectObject(ChartFont(2));
    dc->TextOut(m_rcAdd.left + 25, m_rcAdd.top + 5, "新增");
    CBrush frame(ChartColor(CHART_CLR_TEXT));
    dc->FrameRect(m_rcAdd, &frame);

    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

void CNoteChartRegion::OnLButtonDown(UINT flags, int x, int y)
{
    if (InsideWithEdges(m_rcAdd, x, y)) {
        RunRegisteredSubsystemCommand(kNewNoteCommand, GetSecurity());
        return;
    }
    if (InsideWithEdges(m_rcBrowse, x, y)) {
        RunRegisteredSubsystemCommand(kBrowseNotesCommand, GetSecurity());
        return;
    }
    bool onDelete = false;
    const int row = NoteRowAt(x, y, &onDelete);
    // Handled before the base class and the selection, so a click on the delete mark does not
    // select the row, whatever the answer.
    if (row >= 0 && onDelete) {
        CUserNoteObj* note = NoteOfRow(row);
        // Only the user's "是" deletes; a box closed any other way keeps the note.
        if (note && QVMessageBox("确定删除该条备忘录吗", MB_YESNO | MB_ICONQUESTION) == IDYES && m_pNotes)
            m_pNotes->DeleteNote(note); // every memo region collects again
        return;
    }
    CSheetRegionBaseWnd::OnLButtonDown(flags, x, y);
    if (row >= 0) {
        m_nSelectedRow = row;
        Repaint();
    }
}

void CNoteChartRegion::EditNote(CUserNoteObj* note)
{
    // The dialog edits a copy, so Cancel leaves the stored note untouched. The id is taken first
    // and looked up again afterwards, because the note may have been deleted while the dialog was
    // open.
    const uint32_t id = note->Id();
    CUserNoteObj copy;
    copy.CopyFrom(*note);
    CUserNoteManDlg dlg(m_pNotes, GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr);
    dlg.SetNote(&copy);
    if (dlg.DoModal() != IDOK || !m_pNotes)
        return;
    if (CUserNoteObj* stored = m_pNotes->FindById(id)) {
        stored->CopyFrom(copy);
        m_pNotes->NoteChanged();
    }
    NotifyOwner();
}

void CNoteChartRegion::OnLButtonDblClk(UINT flags, int x, int y)
{
    bool onDelete = false;
    const int row = NoteRowAt(x, y, &onDelete);
    if (row < 0 || onDelete)
        return;
    if (CUserNoteObj* note = NoteOfRow(row))
        EditNote(note);
}

void CNoteChartRegion::OnMouseMove(UINT flags, int x, int y)
{
    if (InsideWithEdges(m_rcTitle, x, y)) {
        ShowTip(x, y, "备忘录,纪录个人心得");
        return;
    }
    if (InsideWithEdges(m_rcAdd, x, y)) {
        ShowTip(x, y, "新增");
        return;
    }
    if (InsideWithEdges(m_rcBrowse, x, y)) {
        ShowTip(x, y, "浏览");
        return;
    }
    if (const CUserNoteObj* note = NoteOfRow(NoteRowAt(x, y)); note && !note->m_strText.empty() && m_pMainChart) {
        m_pMainChart->RequestTip(x, y, "备忘录", note->m_strText);
        return;
    }
    CSheetRegionBaseWnd::OnMouseMove(flags, x, y);
}
