#pragma once
// What block analysis puts into the running program: the default block
// analysis object (eight standard items, written to User/blkana.dat at exit
// when changed), the report regions of kinds 32 and 38, the view of the
// block-analysis window and the frame's "板块分析" (23426), which opens it.

struct SMoraineGlobals;

void InstallBlockAnalysis(SMoraineGlobals& globals);
void RemoveBlockAnalysis();
