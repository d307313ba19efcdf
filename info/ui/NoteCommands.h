#pragma once
// The note commands of chart windows and quote lists: 22934 "新增备忘录"
// (a new note for the window's security in the note dialog; kept on OK) and
// 22923 "浏览备忘录" (the note browser).

#include <cstdint>

class CSecurities;
class CWnd;

// True when the command was carried out (a new note without a security
// does nothing).
bool RunNewNoteCommand(CSecurities* security, CWnd* parent);
// The same at a chart's point: its price, and the bar's time in both time
// fields (none when barTime is 0).
bool RunNewNoteAt(CSecurities* security, CWnd* parent, float price, uint32_t barTime);
bool RunBrowseNotesCommand(CSecurities* security, CWnd* parent);
