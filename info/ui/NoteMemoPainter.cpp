/*
 * Puts note icons on a price pane and records where each one lies. The shared CNoteMemoPainter
 * gets the pane, asks DrawNoteMemos for the rectangles and appends them with the note texts to the
 * pane's memo marks. DrawNoteMemos finds a note's bar from NoteMomentOf and its height from the
 * note's price. Installing and removing only set and clear the program's painter slot.
 */
#include "info/ui/NoteMemoPainter.h"

#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/PriceMarks.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "foundation/util/HitTest.h"
#include "info/UserNote.h"
#include "info/ui/NoteIcons.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"

namespace {

// The icon's box: 19 pixels square, its corner 12 pixels left of and above the point.
constexpr int kIconOffset = 12, kIconSize = 19;

class CNoteMemoPainter : public IPriceMemoPainter {
public:
    void Draw(CDC* dc, void* pricePane) override
    {
        const CUserNoteGroup* notes = CUserNoteGroup::GetGlobal();
        if (!notes || !pricePane)
            return;
        // The caller must pass a CCandleChartRegion pointer, since a cast from void has no type
        // check.
        auto& pane = *static_cast<CCandleChartRegion*>(pricePane);
        for (const SNoteMemoHit& hit : DrawNoteMemos(dc, pane, *notes)) {
            const CUserNoteObj* note = notes->FindById(hit.noteId);
            pane.m_marks.memos.push_back({hit.rect, hit.noteId, note ? note->m_strText : std::string()});
        }
    }
};

CNoteMemoPainter& Painter()
{
    static CNoteMemoPainter painter;
    return painter;
}

} // namespace

uint32_t NoteMomentOf(uint32_t date, uint32_t time)
{
    // Date 86400 is China day 1 and time 3600 is 09:00 in China, so ofDay is 32400 and the moment
    // is 86400 - 28800 + 32400 = 90000, day 1 at 09:00. A moment before the epoch becomes 0.
    const int64_t day = ChinaDayNumber(date);
    const int64_t ofDay = time + kChinaUtcOffsetSeconds - ChinaDayNumber(time) * 86400;
    const int64_t moment = day * 86400 - kChinaUtcOffsetSeconds + ofDay;
    return moment < 0 ? 0 : static_cast<uint32_t>(moment);
}

std::vector<SNoteMemoHit> DrawNoteMemos(CDC* dc, CCandleChartRegion& pane, const CUserNoteGroup& notes)
{
    std::vector<SNoteMemoHit> hits;
    CSecurities* security = pane.GetChartSecurity();
    const CCandleLineObjArr* candles = pane.GetCandles();
    const SChartDataList* bars = candles ? candles->GetDataList() : nullptr;
    if (!security || !bars || bars->GetCount() == 0 || !candles->HasAxes())
        return hits;
    const CRect& area = pane.GetPaneRect();
    for (CUserNoteObj* note : notes.NotesOf(security)) {
        const int bar = bars->FindTime(NoteMomentOf(note->m_tDate, note->m_tTime), false, 0);
        if (bar < 0)
            continue;
        const int x = candles->LinearX(static_cast<float>(bar));
        const int y = candles->FullY(note->m_fPrice);
        const CRect box(x - kIconOffset, y - kIconOffset, x - kIconOffset + kIconSize, y - kIconOffset + kIconSize);
        // For x 100 and y 50 the icon box runs from 88, 38 to 107, 57, while the rectangle
        // returned below reaches 111, 61. Without a dc only the rectangles are made.
        if (dc && PtInRectCoords(box.left, box.top, area.left, area.top, area.right, area.bottom))
            dc->DrawImage(box, NoteIconImage(note->m_dwIcon));
        hits.push_back({CRect(x - kIconOffset, y - kIconOffset, x + 11, y + 11), note->Id()});
    }
    return hits;
}

void InstallNoteMemoPainter() { SetPriceMemoPainter(&Painter()); }

void RemoveNoteMemoPainter()
{
    // Clears the slot only if it still holds this painter, so another one set meanwhile stays.
    if (GetPriceMemoPainter() == &Painter())
        SetPriceMemoPainter(nullptr);
}
