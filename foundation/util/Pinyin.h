#pragma once
// Pinyin initials, by which securities and formulas are found from the keyboard.
// They come from the GB2312 code of each character: the level-1 characters are
// ordered by pinyin, so a table of 23 boundaries gives the initial letter.

#include <string>

// The capital initial of the character at a GB2312 position code (row * 100 +
// cell); true when the code is a level-1 character, else letter is unchanged.
bool GetChineseInitialLetter(int positionCode, char& letter);

// The initials of a UTF-8 text: ASCII copied (upper-cased), each GB2312 level-1
// character replaced by its initial, a level-2 character by the initial of the
// Chinese character before it; blanks and '*' left out. "银行", "重庆" and "西藏"
// give YH, CQ and XZ.
std::string GetPinyinInitials(const std::string& text);
