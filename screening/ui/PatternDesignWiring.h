#pragma once
// Puts the K-line patterns into the program: the pattern folder and the
// two collections (read at start, written at each change), the frame's and
// the chart's "模式匹配设计" and the chart's "模式匹配选股", and the formula
// tree's pattern items.

struct SMoraineGlobals;

void InstallPatternMatch(SMoraineGlobals& globals);
void RemovePatternMatch();
