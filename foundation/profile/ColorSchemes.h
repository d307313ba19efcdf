#pragma once
// Colour schemes and fonts: the program paints every view with one of several
// named schemes of 42 colours and with nine fonts, kept in System/scheme.dat.
// The built-in 14 schemes and 9 fonts apply when the file is missing or unusable.

#include "platform/core/GdiTypes.h"

#include <cstdint>
#include <string>

class CArchive;

constexpr int kSchemeColorCount = 42;
constexpr int kMaxColorSchemes = 20;
constexpr int kMinColorSchemes = 14;
constexpr int kBuiltinSchemeCount = 14;
constexpr int kBuiltinCurrentScheme = 2; // "标准2"
constexpr int kSchemeFontCount = 9;
constexpr uint16_t kSchemeFileKind = 512;
constexpr size_t kLogFontRecordSize = 60; // a Windows LOGFONTA: 5 x i32, 8 x u8, 32-byte face
constexpr size_t kLogFontFaceSize = 32;

// Names of the built-in schemes, in order ("自定义", "标准", "标准2", ...).
const char* BuiltinSchemeName(int scheme);
// The 42 colours of a built-in scheme (0x00BBGGRR each).
const COLORREF* BuiltinSchemeColors(int scheme);
// Built-in font 0 to 8.
const LOGFONT& BuiltinSchemeFont(int font);
// Names under which the colour dialog lists the slots; slot 41 has none (empty).
const char* SchemeColorSlotName(int slot);

// One font record of the file: the face name is GBK, zero-terminated within
// its 32 bytes (cut on a character boundary when longer).
void WriteLogFontRecord(CArchive& ar, const LOGFONT& font);
LOGFONT ReadLogFontRecord(CArchive& ar);
