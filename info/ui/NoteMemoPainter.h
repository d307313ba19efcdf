#pragma once
// The user's notes on a chart's price pane: the icon of each note of the
// pane's security at its price and its bar, while "显示备忘录" is on (the
// pane asks only then). Each paint gives the rectangles with the note each
// stands for.

#include "platform/gui/Geometry.h"

#include <cstdint>
#include <vector>

class CCandleChartRegion;
class CDC;
class CUserNoteGroup;

struct SNoteMemoHit {
    CRect rect;
    uint32_t noteId = 0;
};

// The note's moment: its date's China day at its time's time of day.
uint32_t NoteMomentOf(uint32_t date, uint32_t time);

// Draws the notes of the group on the pane and returns their rectangles
// (a note whose moment has no bar gets none; one outside the pane is not
// drawn but keeps its rectangle).
std::vector<SNoteMemoHit> DrawNoteMemos(CDC* dc, CCandleChartRegion& pane, const CUserNoteGroup& notes);

// The painter the price panes call, over the program's note group.
void InstallNoteMemoPainter();
void RemoveNoteMemoPainter();
