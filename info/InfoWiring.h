#pragma once
// What the information subsystem puts into the program at start-up: the news
// document in its slot among the global objects, over the data root's News
// folder, and the receivers that take news deliveries from the data dispatch.
// Removal takes the receivers out again before the document goes.
// The notes and the web links come with it (InstallNotesAndLinks).

struct SMoraineGlobals;

void InstallInfo(SMoraineGlobals& globals);
// The user's notes (usernote.dat) and web links (urlset.dat) in their slots,
// loaded from the user folder; RemoveInfo saves them when they changed.
void InstallNotesAndLinks(SMoraineGlobals& globals);
void RemoveInfo();
