#pragma once
// Token ids of the formula lexer. Operator and keyword tokens carry the
// instruction code they compile to where they have one.

#include <cstdint>

enum FormulaToken : uint32_t {
    TOK_END = 0,

    // Operators (ReadOperator).
    TOK_AND = 0x10001,         // "&&" and AND
    TOK_DIV = 0x10002,
    TOK_EQ = 0x10003,
    TOK_GE = 0x10004,
    TOK_GT = 0x10005,
    TOK_LE = 0x10006,
    TOK_LT = 0x10007,
    TOK_MUL = 0x10008,
    TOK_NE = 0x10009,
    TOK_OR = 0x1000A,          // "||" and OR
    TOK_PLUS = 0x1000B,
    TOK_MINUS = 0x1000C,
    TOK_AT = 0x1000D,
    TOK_ASSIGN = 0x1000E,      // ":="
    TOK_COLON = 0x1000F,
    TOK_COMMA = 0x10010,
    TOK_MINUSMINUS = 0x10011,
    TOK_DOLLAR = 0x10012,
    TOK_DOT = 0x10013,
    TOK_HASHHASH = 0x10014,
    TOK_PLUSPLUS = 0x10015,
    TOK_LBRACKET = 0x10016,
    TOK_LPAREN = 0x10017,
    TOK_QUOTE = 0x1001A,       // the double quote of a reference
    TOK_RBRACKET = 0x1001B,
    TOK_RPAREN = 0x1001C,
    TOK_SCRIPT = 0x1001D,      // "<%", accepted by no construct
    TOK_SEMICOLON = 0x1001E,
    TOK_HASH = 0x1001F,

    // Keywords (KeywordTable).
    TOK_BEGIN = 0x20002,
    TOK_BREAK = 0x20003,
    TOK_CONTINUE = 0x20004,
    TOK_DOWNTO = 0x20005,
    TOK_DO = 0x20006,
    TOK_ELSE = 0x20007,
    TOK_END_KW = 0x20008,
    TOK_FOR = 0x20009,
    TOK_IF = 0x2000A,
    TOK_INPUT = 0x2000B,
    TOK_REPEAT = 0x2000C,
    TOK_REFLINE = 0x2000D,
    TOK_THEN = 0x2000E,
    TOK_TO = 0x2000F,
    TOK_UNTIL = 0x20010,
    TOK_VARIABLE = 0x20011,
    TOK_WHILE = 0x20013,
    TOK_EXPLORER = 0x20014,
    TOK_DATA2 = 0x20016,
    TOK_DATA10 = 0x2001E,
    TOK_SIGNAL = 0x20020,      // ENTERLONG and the other signal names (never matched)
    TOK_EXIT = 0x20021,
    TOK_FUNCTION = 0x20022,
    TOK_NUMBER = 0x20026,
    TOK_PARAMETER = 0x20027,
    TOK_PERIOD_FIRST = 0x20028, // MIN1
    TOK_PERIOD_LAST = 0x20033,  // MULTISEC
    TOK_NAME = 0x20035,         // plain name, only in reference mode
    TOK_FIELD_OPEN = 0x20037,   // OPEN HIGH LOW CLOSE VOL AMOUNT CAPITAL in references
    TOK_FIELD_CAPITAL = 0x2003D,
    TOK_STRING = 0x2003E,
    TOK_SYSTEM = 0x2003F,
    TOK_VARIABLE_NAME = 0x20040,

    // Valued style words.
    TOK_STYLE_ALIGN = 0x41401,
    TOK_STYLE_COLOR = 0x41403,
    TOK_STYLE_LINETHICK = 0x4140C,
    TOK_STYLE_PRECISION = 0x4140F,
    TOK_STYLE_SHIFT = 0x41410,
    TOK_STYLE_PXUP = 0x41415,
    TOK_STYLE_PXDN = 0x41416,

    TOK_INVALID = 0xFFFFF,
};
