#pragma once
// Cutting a security's F10 text (a long company profile, one text per
// security) into titled sections by the rules of f10.ini, the layout of the
// section tabs in the two-row header, and the wrapping of one section into
// lines. Offsets are byte offsets into the UTF-8 text.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CIniFileB;

struct SF10Section {
    int left = 0, top = 0, right = 0, bottom = 0; // the tab's cell
    uint32_t start = 0;                           // first byte of the section
    uint32_t end = 0;                             // one past its last byte
    std::string title;
};

// The separator of a rule's head and tail markers.
inline constexpr const char* kF10MarkerSeparator = "|*|";

// For each provider section of the rules whose name occurs in the text, each
// label whose head marker occurs gives a section from the head's first
// occurrence to the tail's first occurrence in the whole text, or, without a
// tail or when the tail is missing, to the next section's start (the last to
// the text's end). Sorted by start. A text no rule cuts is one section titled
// "基本资料". False (no sections) for an empty text.
bool ParseF10Sections(const std::string& text, CIniFileB& rules, std::vector<SF10Section>& sections);

// The header's geometry.
inline constexpr int kF10HeaderRowHeight = 26;
inline constexpr int kF10HeaderHeight = 2 * kF10HeaderRowHeight;
inline constexpr int kF10ButtonWidth = 26;
inline constexpr int kF10LineHeight = 20;

// 9 tabs per row; with more than 16 sections half the count rounded up, plus 1.
int F10TabsPerRow(int sectionCount);
// Gives every section its tab cell in the header of a region spanning
// [left, right) from top: column 0 of the rows holds the name and the code,
// the sections fill columns 1.. of the first row, then of the second from the
// section whose index is tabs per row - 1.
void LayoutF10Tabs(std::vector<SF10Section>& sections, int left, int top, int right);

// The text in lines for a width in pixels: paragraphs at line ends (CR LF or
// LF); a paragraph measured no wider than width - 30 is one line, a wider one
// is cut every time its character count (a non-ASCII character counts two,
// as its GBK bytes do) halved exceeds (width - 30) / the width of "数". No
// lines below 100 pixels.
std::vector<std::string> WrapF10Text(const std::string& text, int width, int wideCharWidth,
                                     const std::function<int(const std::string&)>& measure);
