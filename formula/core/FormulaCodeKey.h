#pragma once
// The fixed key with which every stored formula code block is scrambled.
// Blocks written with one key cannot be read with another, so this value
// must never change once formulas have been stored with it. It only hides
// the code from casual reading; it protects nothing.

inline constexpr char kFormulaCodeKey[] = "Mq7#rLx2Vd!k";
inline constexpr unsigned kFormulaCodeKeyLength = sizeof(kFormulaCodeKey) - 1;

static_assert(kFormulaCodeKeyLength == 12, "the code key has 12 characters");
