/*
 * Pins down the fixed encodings of the formula language: the bytes of an instruction, the period
 * codes, the style and colour values and the defaults of a symbol word. Most expectations are
 * literal numbers, so a changed constant fails here even when writer and reader still agree with
 * each other.
 */
#include "formula/core/FormulaInstruction.h"
#include "formula/core/FormulaLanguage.h"
#include "formula/core/FunctionTable.h"
#include "formula/core/SymbolWord.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(FormulaInstruction, ByteLayout)
{
    FormulaInstruction code[] = {
        FormulaInstruction::WithFloat(FML_CODE_PUSH_NUMBER, 5.0f),
        FormulaInstruction::WithIndex(FML_CODE_STORE, 0x0102, 1, 1),
        FormulaInstruction::WithBytes(FML_CODE_REFERENCE, 3, 8, 2, FML_REF_SYSTEM | FML_REF_PERIOD_LINK),
    };
    uint8_t bytes[24];
    FormulaInstructionsToBytes(code, 3, bytes);
    // Each record has 8 bytes: the code, low byte first, then four operand bytes. The index 0x0102
    // becomes 02 01, and the two combined reference flags give 05 in byte 7, counted from the
    // start of the record.
    const uint8_t expected[24] = {0x26, 0x00, 0x02, 0x00, 0x00, 0x00, 0xA0, 0x40, // 5.0f = 0x40A00000
                                  0x01, 0x00, 0x02, 0x00, 0x02, 0x01, 0x01, 0x01,
                                  0x34, 0x00, 0x02, 0x00, 0x03, 0x08, 0x02, 0x05};
    EXPECT_EQ(std::memcmp(bytes, expected, 24), 0);
    FormulaInstruction back[3];
    FormulaInstructionsFromBytes(bytes, 3, back);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(back[i] == code[i]);
    EXPECT_FLOAT_EQ(back[0].Float(), 5.0f);
    EXPECT_EQ(back[1].Index(), 0x0102);
    EXPECT_EQ(back[2].Byte(7), 0x05);
}

TEST(FormulaLanguage, PeriodCodesFollowTheKeywordIds)
{
    const char* names[] = {"MIN1", "MIN5", "MIN15", "MIN30", "MIN60", "DAY", "WEEK", "MONTH", "YEAR",
                           "MULTIDAY", "MULTIMIN", "MULTISEC"};
    // The codes run without a gap from 3 for MIN1 to 14 for MULTISEC, so the order of the names
    // matters; 0 is the answer for a word that is no period.
    uint8_t code = 3;
    for (const char* n : names) {
        EXPECT_EQ(FormulaPeriodCodeOf(n), code) << n;
        EXPECT_EQ(FormulaPeriodName(code), n);
        ++code;
    }
    EXPECT_EQ(FormulaPeriodCodeOf("MIN2"), 0);
}

TEST(FormulaLanguage, StyleBytesAreTheLowByteOfTheCatalogueIds)
{
    // VOLSTICK, for example, has the id 0x41414, so its style byte is 0x14.
    for (const char* w : {"CIRCLEDOT", "COLOR3D", "COLORSTICK", "CROSSDOT", "LINEDASH", "LINEDOT", "LINEDASHDOT",
                          "LINESTICK", "POINTDOT", "STICK", "STICK3D", "VOLSTICK"})
        EXPECT_EQ(FormulaLineStyleOf(w), uint8_t(FindFunctionByName(w)->id & 0xFF)) << w;
    EXPECT_EQ(FormulaLineStyleOf("ALIGN"), 0);
    uint32_t c = 0;
    EXPECT_TRUE(FormulaColorByName("RED", &c));
    // Red sits in the lowest byte. BLACK gives 1, not 0.
    EXPECT_EQ(c, 0x0000FFu);
    EXPECT_TRUE(FormulaColorByName("BLACK", &c));
    EXPECT_EQ(c, 1u);
    EXPECT_FALSE(FormulaColorByName("FUL", &c));
}

TEST(SymbolWord, Defaults)
{
    CBaseSymbolWord s;
    uint32_t bits;
    // The bits are compared because 0x00800000 is the smallest normal float, about 1.18e-38, which
    // a check with an ordinary absolute tolerance would take for zero.
    std::memcpy(&bits, &s.m_fValue, 4);
    EXPECT_EQ(bits, 0x00800000u);
    EXPECT_EQ(s.m_nStyle, 1);
    EXPECT_EQ(s.m_dwColour, 0xFFFFFFFFu);
    EXPECT_EQ(s.m_dwValueKind, uint32_t(FML_VALUE_NUMBER));
}
