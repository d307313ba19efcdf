#pragma once
// String and block functions of formulas (ids 0x41001..0x41021), and the
// byte-wise text rules they share. Positions and lengths are counted in the
// bytes of the text's GBK form, from 1 as formulas write them.

#include "formula/interp/PerformerFunctions.h"

#include <string>

// The first n bytes, the last n bytes, and count bytes from position (below
// 1 counts as 1; count below 1 means to the end). A two-byte character is
// never split: a cut inside one leaves it out at the end and takes it whole
// at the start.
std::string FormulaStrLeft(const std::string& text, int n);
std::string FormulaStrRight(const std::string& text, int n);
std::string FormulaStrMid(const std::string& text, int position, int count);
// 1-based position of part from position (below 1 counts as 1); 0 when absent.
int FormulaStrFind(const std::string& text, const std::string& part, int position);
// -1, 0 or 1 comparing the GBK bytes as unsigned values, at most maxBytes of
// them (maxBytes < 0: all; 0: equal).
int FormulaStrCompare(const std::string& a, const std::string& b, int maxBytes);
// The text without its "," read as a decimal number (its longest leading part; 0 when none).
double FormulaStrToNum(const std::string& text);
// The number with max(decimals, 0) decimals ("%.Nf").
std::string FormulaNumToStr(float value, int decimals);

// The handler of every id of the range.
bool CallStringFunction(CActionPerformer& performer, const FormulaInstruction& ins, int argCount);
void RegisterStringPerformerFunctions(CPerformerRegistry& registry);
