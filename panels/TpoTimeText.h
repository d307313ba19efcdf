#pragma once
// Times of the market profile's captions, tips and labels in China time,
// written by a pattern of %Y, %m, %d, %H and %M (others copied as they are).

#include <cstdint>
#include <string>

std::string FormatTpoTime(int64_t time, const char* pattern);
