#pragma once
// The program's three shared icon lists, made once the windowing system is
// up: the first and the third are the two shared image lists every window
// draws small icons from by one running number (the first is also the
// small image list of trees and lists), the second the commentary icons.

struct SMoraineGlobals;

void InstallSharedIconLists(SMoraineGlobals& globals);
// Every window stops reaching the lists; they go with the globals.
void RemoveSharedIconLists();
