#pragma once
// What the information subsystem puts into the program at start-up: the news
// document in its slot among the global objects, over the data root's News
// folder, and the receivers that take news deliveries from the data dispatch.
// Removal takes the receivers out again before the document goes.

struct SMoraineGlobals;

void InstallInfo(SMoraineGlobals& globals);
void RemoveInfo();
