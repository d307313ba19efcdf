#pragma once
// What the notes and web links put into the running program: the memo
// region (kind 22) and the web region (kind 37) in the region factory, the
// note commands 22934 and 22923 of charts and lists, and the web links for
// the keyboard wizard with the web pane that opens a chosen one.

void InstallNotesAndLinksWindows();
void RemoveNotesAndLinksWindows();
