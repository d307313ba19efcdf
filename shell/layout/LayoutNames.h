#pragma once
// Page and scheme names become file and folder names under the layout root,
// and they arrive from typing and from inside page files: every name is
// checked here before it is put into a path.

#include <string>

// Longest name in GBK bytes, so "{name}.lyt" stays well inside a file name's limit.
constexpr size_t kMaxLayoutNameBytes = 120;

// True for a name that can be one path component: valid UTF-8 that GBK can
// hold, at most 120 GBK bytes, no control character, none of " * / : < > ? \ |,
// and no blank, tab or '.' at either end (so never "." or "..").
bool IsValidLayoutName(const std::string& name);
// A page name; the same rule.
inline bool IsValidPageName(const std::string& name) { return IsValidLayoutName(name); }
// What the user is told when a typed page or scheme name is refused.
inline constexpr const char* kInvalidLayoutNameText =
    "版面名称不能为空，也不能含有 \\ / : * ? \" < > | 等字符";
inline constexpr const char* kInvalidSchemeNameText =
    "方案名称不能为空，也不能含有 \\ / : * ? \" < > | 等字符，不能为 PUBLIC";

// A scheme name: the same rule, and never the global folder's name "PUBLIC".
bool IsValidSchemeName(const std::string& name);
