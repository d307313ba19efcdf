/*
 * Turns compiled formula instructions into short text, so that a test can compare a whole program
 * with one string. ListCode walks the vector in order and joins the texts that Item makes for the
 * single instructions. Opcodes with a case of their own are handled first; what is left is looked
 * up by id in the function table.
 */
#include "CodeListing.h"

#include "formula/core/FunctionTable.h"

#include <cstdio>

namespace {

std::string Item(const FormulaInstruction& i)
{
    char buf[64];
    switch (i.code) {
    case FML_OP_AND: return "AND";
    case FML_OP_DIV: return "/";
    case FML_OP_EQ: return "=";
    case FML_OP_GE: return ">=";
    case FML_OP_GT: return ">";
    case FML_OP_LE: return "<=";
    case FML_OP_LT: return "<";
    case FML_OP_MUL: return "*";
    case FML_OP_NE: return "<>";
    case FML_OP_OR: return "OR";
    case FML_OP_ADD: return "+";
    case FML_OP_SUB: return "-";
    case FML_OP_INC_VAR: std::snprintf(buf, sizeof buf, "INC %u", i.Index()); return buf;
    case FML_OP_DEC_VAR: std::snprintf(buf, sizeof buf, "DEC %u", i.Index()); return buf;
    case FML_CODE_STORE:
        // Byte 6 tells a variable from an output and byte 7 marks an element store: index 1 with
        // both bytes zero lists as "STORE 1 out".
        std::snprintf(buf, sizeof buf, "STORE %u%s%s", i.Index(), i.Byte(6) ? " var" : " out", i.Byte(7) ? " elem" : "");
        return buf;
    case FML_CODE_BEGIN: return "BEGIN";
    case FML_CODE_END: return "END";
    case FML_CODE_BREAK: return "BREAK";
    case FML_CODE_CONTINUE: return "CONTINUE";
    case FML_CODE_ELSE: return "ELSE";
    // Listed as IFM to keep the statement apart from the IF function, which lists as "IF()".
    case FML_CODE_IF: return "IFM";
    case FML_CODE_WHILE: return "WHILE";
    case FML_CODE_VARIABLE_BEGIN: return "VAR{";
    case FML_CODE_VARIABLE_END: return "VAR}";
    case FML_CODE_EXIT: return "EXIT";
    case FML_CODE_DECLARE_ARRAY:
        std::snprintf(buf, sizeof buf, "ARRAY %u%s", i.Index(), i.Byte(7) ? " str" : "");
        return buf;
    case FML_CODE_FILL_ARRAY: std::snprintf(buf, sizeof buf, "FILL %u", i.Index()); return buf;
    // Byte 4 holds the data number less 2, so 0 lists as DATA2.
    case FML_CODE_PUSH_DATAN: std::snprintf(buf, sizeof buf, "DATA%u.%u", i.Byte(4) + 2, i.Byte(5)); return buf;
    case FML_CODE_JUMP: std::snprintf(buf, sizeof buf, "JMP %u", i.U32()); return buf;
    case FML_CODE_JUMP_IF_FALSE: std::snprintf(buf, sizeof buf, "JF %u", i.U32()); return buf;
    // %g drops trailing zeros, so 12.0 lists as "12", and keeps six significant digits.
    case FML_CODE_PUSH_NUMBER: std::snprintf(buf, sizeof buf, "%g", static_cast<double>(i.Float())); return buf;
    case FML_CODE_PUSH_PARAM: std::snprintf(buf, sizeof buf, "P%u", i.Index()); return buf;
    case FML_CODE_PUSH_STRING: std::snprintf(buf, sizeof buf, "T%u", i.Index()); return buf;
    case FML_CODE_PUSH_VAR:
        std::snprintf(buf, sizeof buf, "LOAD %u%s", i.Index(), i.Byte(6) ? "[]" : "");
        return buf;
    case FML_CODE_REFERENCE:
        std::snprintf(buf, sizeof buf, "REF %u,%u,%u,%02X", i.Byte(4), i.Byte(5), i.Byte(6), i.Byte(7));
        return buf;
    case FML_CODE_IF_FUNCTION: return "IF()";
    default:
        // Supplies names such as CLOSE or MA; an id the table lacks still gives an item, a
        // question mark and the code in hexadecimal.
        if (const FunctionTableEntry* e = FindFunctionById(i.code))
            return e->name;
        std::snprintf(buf, sizeof buf, "?%X", i.code);
        return buf;
    }
}

} // namespace

std::string ListCode(const std::vector<FormulaInstruction>& code)
{
    std::string out;
    for (const FormulaInstruction& i : code) {
        if (!out.empty())
            out += "; ";
        out += Item(i);
    }
    return out;
}
