#pragma once
// The 8-byte unit of compiled formula code, shared by the compiler and the
// interpreter, and the codes that are not function ids of the catalogue.
// Stored little-endian exactly in this layout (inside the code codec).

#include <cstdint>
#include <cstring>

// Instruction codes besides the function ids of the catalogue.
enum FormulaOpCode : uint32_t {
    // Binary operators (the token id is the code).
    FML_OP_AND = 0x10001,
    FML_OP_DIV = 0x10002,
    FML_OP_EQ = 0x10003,
    FML_OP_GE = 0x10004,
    FML_OP_GT = 0x10005,
    FML_OP_LE = 0x10006,
    FML_OP_LT = 0x10007,
    FML_OP_MUL = 0x10008,
    FML_OP_NE = 0x10009,
    FML_OP_OR = 0x1000A,
    FML_OP_ADD = 0x1000B,
    FML_OP_SUB = 0x1000C,
    // FOR step on a number variable.
    FML_OP_DEC_VAR = 0x10011,
    FML_OP_INC_VAR = 0x10015,
    // Operator-functions with catalogue records.
    FML_OP_MOD = 0x10018,
    FML_OP_NOT = 0x10019,

    FML_CODE_STORE = 0x20001,
    FML_CODE_BEGIN = 0x20002,
    FML_CODE_BREAK = 0x20003,
    FML_CODE_CONTINUE = 0x20004,
    FML_CODE_ELSE = 0x20007,
    FML_CODE_END = 0x20008,
    FML_CODE_IF = 0x2000A,
    FML_CODE_VARIABLE_BEGIN = 0x20011,
    FML_CODE_VARIABLE_END = 0x20012,
    FML_CODE_WHILE = 0x20013,
    FML_CODE_DECLARE_ARRAY = 0x20015,
    FML_CODE_PUSH_DATAN = 0x20016,
    FML_CODE_KEYWORD = 0x20020,
    FML_CODE_EXIT = 0x20021,
    FML_CODE_JUMP = 0x20023,
    FML_CODE_JUMP_IF_FALSE = 0x20024,
    FML_CODE_IF_FUNCTION = 0x20025,
    FML_CODE_PUSH_NUMBER = 0x20026,
    FML_CODE_PUSH_PARAM = 0x20027,
    FML_CODE_REFERENCE = 0x20034,
    FML_CODE_FILL_ARRAY = 0x20036,
    FML_CODE_PUSH_STRING = 0x2003E,
    FML_CODE_PUSH_VAR = 0x20040,
};

// Flag bits of byte 7 of a reference instruction.
enum FormulaReferenceFlags : uint8_t {
    FML_REF_PERIOD_LINK = 0x01, // "##": values shifted one bar of the period later
    FML_REF_EXPLORER = 0x02,
    FML_REF_SYSTEM = 0x04,
    FML_REF_SECURITY_DATA = 0x40,
    FML_REF_EXTENSION = 0x80,
};

// A compiled formula holds at most this many instructions (1,024,000 bytes).
inline constexpr uint32_t kMaxFormulaInstructions = 128000;
inline constexpr uint32_t kFormulaCodeBufferBytes = kMaxFormulaInstructions * 8;

struct FormulaInstruction {
    uint32_t code = 0;
    uint8_t operand[4] = {0, 0, 0, 0};

    static FormulaInstruction Make(uint32_t code) { FormulaInstruction i; i.code = code; return i; }
    static FormulaInstruction WithU32(uint32_t code, uint32_t value)
    {
        FormulaInstruction i;
        i.code = code;
        i.SetU32(value);
        return i;
    }
    static FormulaInstruction WithFloat(uint32_t code, float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return WithU32(code, bits);
    }
    static FormulaInstruction WithIndex(uint32_t code, uint16_t index, uint8_t flag6 = 0, uint8_t flag7 = 0)
    {
        FormulaInstruction i;
        i.code = code;
        i.SetIndex(index);
        i.operand[2] = flag6;
        i.operand[3] = flag7;
        return i;
    }
    static FormulaInstruction WithBytes(uint32_t code, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7)
    {
        FormulaInstruction i;
        i.code = code;
        i.operand[0] = b4;
        i.operand[1] = b5;
        i.operand[2] = b6;
        i.operand[3] = b7;
        return i;
    }

    uint32_t U32() const
    {
        return uint32_t(operand[0]) | (uint32_t(operand[1]) << 8) | (uint32_t(operand[2]) << 16)
            | (uint32_t(operand[3]) << 24);
    }
    void SetU32(uint32_t v)
    {
        operand[0] = uint8_t(v);
        operand[1] = uint8_t(v >> 8);
        operand[2] = uint8_t(v >> 16);
        operand[3] = uint8_t(v >> 24);
    }
    float Float() const
    {
        uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    uint16_t Index() const { return uint16_t(operand[0] | (operand[1] << 8)); }
    void SetIndex(uint16_t index)
    {
        operand[0] = uint8_t(index);
        operand[1] = uint8_t(index >> 8);
    }
    uint8_t Byte(int n) const { return operand[n - 4]; } // n = 4..7 as the format counts them

    bool operator==(const FormulaInstruction& o) const
    {
        return code == o.code && std::memcmp(operand, o.operand, 4) == 0;
    }
};

static_assert(sizeof(FormulaInstruction) == 8, "an instruction is 8 bytes");

// The little-endian byte form and back (the host is little-endian, but code
// blocks are exchanged between machines, so this is spelled out).
void FormulaInstructionsToBytes(const FormulaInstruction* code, uint32_t count, uint8_t* bytes);
void FormulaInstructionsFromBytes(const uint8_t* bytes, uint32_t count, FormulaInstruction* code);
