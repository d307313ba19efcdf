#pragma once
// What the note windows show of a note: its price at the security's
// decimals, its day and time in China time, and the gain since the note.

#include <cstdint>
#include <string>

class CSecurities;
class CUserNoteObj;

// The security's price decimals, 2 without one or outside 0..4.
int NotePriceDecimals(const CSecurities* security);
// The value rounded half away from zero to the decimals: 12.345 at 2 gives
// "12.35", -12.345 gives "-12.35".
std::string RoundedPriceText(double value, int decimals);
// "%m/%d %H:%M" of the note's date and time (the note list's first column).
std::string NoteListTimeText(const CUserNoteObj& note);
// "%Y/%m/%d %H:%M " and the text (a memo region's row).
std::string NoteRowText(const CUserNoteObj& note);
// The note's price and the gain from it to the last price, "12.35 / 3.20%",
// at the security's decimals; empty when the note has no price above 0.
std::string NoteYieldText(const CUserNoteObj& note, float lastPrice);
// (last - note price) / note price x 100; 0 without a price above 0.
double NoteYieldPercent(const CUserNoteObj& note, float lastPrice);
