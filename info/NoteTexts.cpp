/*
 * Turns a note into short texts and a gain figure for display. Decimals come from the kind of the
 * security, and the gain text takes its figure from NoteYieldPercent, so both treat a note without
 * a price alike.
 */
#include "info/NoteTexts.h"

#include "info/UserNote.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"

#include <cfloat>
#include <cmath>

int NotePriceDecimals(const CSecurities* security)
{
    const SSecKindInfo* kind = security ? security->GetKindInfo() : nullptr;
    return kind && kind->decimals <= 4 ? kind->decimals : 2;
}

std::string RoundedPriceText(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // std::round rounds halves away from zero (printf would round the
    // binary value, which for some halves lies just below them).
    const double rounded = std::round(value * scale) / scale;
    return Format("%.*f", decimals, rounded);
}

std::string NoteListTimeText(const CUserNoteObj& note)
{
    // The day comes from one stamp and the clock from the other.
    const ChinaDateTime d = ToChinaTime(note.m_tDate);
    const ChinaDateTime t = ToChinaTime(note.m_tTime);
    return Format("%02d/%02d %02d:%02d", d.month, d.day, t.hour, t.minute);
}

std::string NoteRowText(const CUserNoteObj& note)
{
    const ChinaDateTime d = ToChinaTime(note.m_tDate);
    const ChinaDateTime t = ToChinaTime(note.m_tTime);
    return Format("%04d/%02d/%02d %02d:%02d ", d.year, d.month, d.day, t.hour, t.minute) + note.m_strText;
}

double NoteYieldPercent(const CUserNoteObj& note, float lastPrice)
{
    // A negated test, so that a NaN price, which fails every comparison, also counts as no price;
    // a zero price must not become the divisor.
    if (!(note.m_fPrice > FLT_MIN))
        return 0;
    // A note price of 10 and a last price of 11 give 10.0.
    return (static_cast<double>(lastPrice) - note.m_fPrice) / note.m_fPrice * 100.0;
}

std::string NoteYieldText(const CUserNoteObj& note, float lastPrice)
{
    if (!(note.m_fPrice > FLT_MIN))
        return {};
    const int decimals = NotePriceDecimals(note.m_pSecurity);
    return Format("%.*f / %.*f%%", decimals, static_cast<double>(note.m_fPrice), decimals,
                  NoteYieldPercent(note, lastPrice));
}
