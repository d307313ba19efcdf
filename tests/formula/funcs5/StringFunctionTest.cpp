// String functions on the GBK bytes of their texts, Chinese text included,
// and the texts of the bound security.

#include "Funcs5Fixture.h"

#include "formula/interp/PerformerStringFunctions.h"

namespace {

using funcs5::Arg;
using funcs5::Id;

class StringFunctions : public funcs5::BoundPerformer {};

// Every row runs through the interpreter's handler. Positions and lengths count bytes from 1:
// STRMID from 3 for 4 takes bytes 3 to 6, the second and third characters. STRRIGHT of 3 bytes
// would begin at byte 6, inside the third character, so it moves on to byte 7. A start of 0 in
// STRMID reads from the first byte.
TEST_F(StringFunctions, TableOfCases)
{
    // "浦发银行" is 8 GBK bytes; "A股" is 3.
    struct Case {
        const char* name;
        // In push order. An empty vector becomes a series without a valid bar, for which NUMTOSTR
        // gives an empty text.
        std::vector<Arg> args;
        // The alternative held here selects the check: a float expects a number on the stack top,
        // a string expects a text.
        std::variant<float, std::string> expected;
    } cases[] = {
        {"STRLEN", {std::string("浦发银行")}, 8.0f},
        {"STRLEN", {std::string("A股")}, 3.0f},
        {"STRLEFT", {std::string("浦发银行"), 4.0f}, std::string("浦发")},
        {"STRLEFT", {std::string("浦发银行"), 3.0f}, std::string("浦")},   // never half a character
        {"STRRIGHT", {std::string("浦发银行"), 4.0f}, std::string("银行")},
        {"STRRIGHT", {std::string("浦发银行"), 3.0f}, std::string("行")},
        {"STRRIGHT", {std::string("AB"), 9.0f}, std::string("AB")},
        {"STRMID", {std::string("浦发银行"), 3.0f, 4.0f}, std::string("发银")},
        {"STRMID", {std::string("浦发银行"), 5.0f, 0.0f}, std::string("银行")}, // M = 0: the rest
        {"STRMID", {std::string("ABCDEF"), 0.0f, 2.0f}, std::string("AB")},
        {"STRMID", {std::string("ABC"), 9.0f, 2.0f}, std::string()},
        {"STRFIND", {std::string("浦发银行"), std::string("银行"), 1.0f}, 5.0f},
        {"STRFIND", {std::string("浦发银行"), std::string("招商"), 1.0f}, 0.0f},
        {"STRFIND", {std::string("ABCABC"), std::string("BC"), 3.0f}, 5.0f},
        {"STRCMP", {std::string("A"), std::string("B")}, -1.0f},
        {"STRCMP", {std::string("啊"), std::string("吧")}, -1.0f},  // GBK order: pinyin a before ba
        {"STRCMP", {std::string("B"), std::string("B")}, 0.0f},
        {"STRCMP", {std::string("中"), std::string("A")}, 1.0f},    // bytes compared unsigned
        {"STRNCMP", {std::string("ABC"), std::string("ABD"), 2.0f}, 0.0f},
        {"STRNCMP", {std::string("ABC"), std::string("ABD"), 3.0f}, -1.0f},
        {"STRNCMP", {std::string("X"), std::string("Y"), 0.0f}, 0.0f},
        {"STRTONUM", {std::string("1,234.5")}, 1234.5f},
        {"STRTONUM", {std::string("12元")}, 12.0f},
        {"STRTONUM", {std::string("abc")}, 0.0f},
        {"STRTONUM", {std::string("0x10")}, 0.0f},
        {"NUMTOSTR", {3.14159f, 2.0f}, std::string("3.14")},
        {"NUMTOSTR", {2.5f, -1.0f}, std::string("2")},
        {"NUMTOSTR", {std::vector<float>{}, 2.0f}, std::string()},
        {"LOWERSTR", {std::string("AbC中")}, std::string("abc中")},
        {"UPPERSTR", {std::string("abc中")}, std::string("ABC中")},
        {"LTRIM", {std::string("  中 ")}, std::string("中 ")},
        {"RTRIM", {std::string("  中 ")}, std::string("  中")},
        {"STKLABEL", {}, std::string("600000")},
        {"STKNAME", {}, std::string("浦发银行")},
        {"STKNAMEEX", {std::string("600000")}, std::string("浦发银行")},
        {"STKNAMEEX", {std::string("999999")}, std::string()},
        {"STKLABELN", {std::string("浦发银行")}, std::string("600000")},
        {"MARKETLABEL", {}, std::string("SH")},
        {"STKCOUNT", {std::string("无此板块")}, 0.0f},
        {"STKFROMBLK", {std::string("无此板块"), 1.0f}, std::string()},
        {"TPLDATACOUNT", {std::string("无此模板")}, 0.0f},
        {"F10FIND", {std::string("主营"), 1.0f}, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the arguments are pushed, so depth + 1 afterwards shows that the call took
        // its arguments and left one value.
        const int depth = performer.GetStackDepth();
        // A failed ASSERT leaves the whole test, so later rows do not run on a stack of unknown
        // depth.
        ASSERT_TRUE(Call(Id(c.name), c.args));
        ASSERT_EQ(performer.GetStackDepth(), depth + 1);
        if (const float* v = std::get_if<float>(&c.expected))
            EXPECT_FLOAT_EQ(TopNumber(), *v);
        else
            EXPECT_EQ(TopText(), std::get<std::string>(c.expected));
        // Drops the result so that the next row starts from the same depth.
        performer.Pop(1);
    }
}

TEST_F(StringFunctions, FindMatchesOnlyAtCharacterStarts)
{
    // In GBK "辈" is 0xB1 0xB2 and "脖" 0xB2 0xB1: the pair 0xB1 0xB2 inside
    // "脖辈"'s bytes starting in the middle of a character must not match.
    EXPECT_EQ(FormulaStrFind("脖辈", "辈", 1), 3);
    // The bytes are B2 B1 B2 B1. A plain byte search would find B1 B2 at byte 2, but that is the
    // second half of one character and the first half of the next, so the answer is 0.
    EXPECT_EQ(FormulaStrFind("脖脖", "辈", 1), 0);
}

TEST_F(StringFunctions, TooFewValuesIsAnError)
{
    // STRCMP takes two values and gets one. Call still returns true, since the handler was found
    // and ran; the failure is reported through the performer's error code.
    ASSERT_TRUE(Call(Id("STRCMP"), {std::string("A")}));
    EXPECT_EQ(performer.GetError(), 1);
}

} // namespace
