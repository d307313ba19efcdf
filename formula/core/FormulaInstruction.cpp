/*
 * Converts instructions to and from packed 8-byte records, the code with its low byte first and
 * the operand bytes unchanged, so that 0x20026 is stored as 26 00 02 00.
 */
#include "formula/core/FormulaInstruction.h"

void FormulaInstructionsToBytes(const FormulaInstruction* code, uint32_t count, uint8_t* bytes)
{
    for (uint32_t i = 0; i < count; ++i) {
        // The caller provides count * 8 bytes; nothing here checks the room.
        uint8_t* b = bytes + size_t(i) * 8;
        uint32_t c = code[i].code;
        b[0] = uint8_t(c);
        b[1] = uint8_t(c >> 8);
        b[2] = uint8_t(c >> 16);
        b[3] = uint8_t(c >> 24);
        std::memcpy(b + 4, code[i].operand, 4);
    }
}

void FormulaInstructionsFromBytes(const uint8_t* bytes, uint32_t count, FormulaInstruction* code)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* b = bytes + size_t(i) * 8;
        code[i].code = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        std::memcpy(code[i].operand, b + 4, 4);
    }
}
