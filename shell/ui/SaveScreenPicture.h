#pragma once
// The picture the save-picture dialog writes: a captured window turned into an
// 8-bit bitmap on a given palette, and its three file forms (plain 256
// colours, run-length 256 colours, 16 colours). Headless: no Qt GUI.

#include <cstdint>
#include <string>
#include <vector>

#include "controls/gdi/DibCodec.h"

// Colour choice of the dialog.
enum : int { kPicture16Colours = 0, kPicture256Colours = 1 };

// The 8-bit bitmap of a width x height picture given as 0xRRGGBB pixels, rows
// top to bottom: 40-byte header, 1 plane, no compression, image size
// ((width x 8 + 31) & ~31) / 8 x height, 180 pixels per metre; its colour
// table is the palette (up to 256 entries, missing ones black) and every pixel
// takes the nearest palette colour. Empty for a size that does not fit.
DibImage IndexPicture(int width, int height, const std::vector<std::uint32_t>& rgb, const std::vector<RGBQUAD>& palette);

// The same picture on 4 bits: the first 16 colours of its table, each pixel the
// nearest of them. Empty unless img is an 8-bit bitmap.
DibImage ReduceTo16Colours(const DibImage& img);

// The file bytes for the dialog's choice: 16 colours as a plain 4-bit .bmp,
// 256 colours as a plain or (compress) run-length 8-bit .bmp.
std::vector<std::uint8_t> PictureFileBytes(const DibImage& img8, int colourChoice, bool compress);

// The caller's base name (a security code from the feed) made safe for a file
// name: only A-Z a-z 0-9 . _ - are kept, others become '_'; a name of dots
// only or an empty one becomes "picture".
std::string SafePictureBaseName(const std::string& base);
// folder joined with the safe base name and ".bmp".
std::string DefaultPicturePath(const std::string& folder, const std::string& base);
// path with ".bmp" appended unless its last four characters are ".bmp" (any case).
std::string WithBmpExtension(const std::string& path);
