/*
 * Tests the stored form of formulas and the operations around it: copying between kinds,
 * enciphered code and source, edit access and tree images. Most record tests store a filled
 * formula to bytes, load these into a fresh one and store that again; equal bytes show that
 * nothing was lost. Others patch or cut the bytes and expect an archive exception. Rule factory,
 * cipher and password prompt are global hooks, so scope objects install them and clear them again.
 */
#include "ArchiveBytes.h"
#include "FormulaFixtures.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaLockServices.h"
#include "platform/core/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Returns the bytes of the first writing, so the caller can store the loaded object again and
// compare.
std::string RoundTrip(CFormulaObject& f, CFormulaObject& into)
{
    std::string first = StoreToBytes(f);
    LoadFromBytes(into, first);
    return first;
}

// Offset of the parameter count in a record: 8 bytes of u16 fields, 20 of
// u32 fields, then the symbol map.
size_t ParamCountOffset(const CFormulaObject& f)
{
    // Each symbol map entry takes 4 bytes. The three entries of FillFormula put the count at 28 +
    // 12 = 40.
    return 28 + 4 * f.m_arrSymbolMap.size();
}

} // namespace

TEST(FormulaRecord, WriteReadWriteGivesTheSameBytes)
{
    // The lengths lie on both sides of 255 and 65535, the largest values of one and two bytes,
    // where a length field may need a wider form. The parameter counts include both ends of the
    // range, 0 and 16.
    struct Case {
        size_t descriptionLength, usageLength, sourceLength;
        int params;
    } cases[] = {{254, 255, 65534, 16}, {0, 1, 65535, 0}, {253, 70000, 10, 3}};
    for (const Case& c : cases) {
        CScreenFormula f;
        FillFormula(f, "长文本", c.params);
        f.m_strDescription.assign(c.descriptionLength, 'd');
        f.m_strUsage.assign(c.usageLength, 'u');
        f.m_strSource.assign(c.sourceLength, 's');
        CScreenFormula g;
        std::string first = RoundTrip(f, g);
        EXPECT_EQ(StoreToBytes(g), first) << c.descriptionLength;
        EXPECT_EQ(g.m_strDescription, f.m_strDescription);
        EXPECT_EQ(g.m_strUsage, f.m_strUsage);
        EXPECT_EQ(g.m_strSource, f.m_strSource);
        EXPECT_EQ(g.m_strName, "长文本");
        EXPECT_EQ(g.m_strStringConstants, f.m_strStringConstants);
        // The constants are split at their 0xFF bytes; an index past the last one gives an empty
        // text and not an error.
        EXPECT_EQ(g.GetStringConstant(0), "涨");
        EXPECT_EQ(g.GetStringConstant(1), "abc");
        EXPECT_EQ(g.GetStringConstant(2), "");
        EXPECT_EQ(g.m_strReservedText, "reserved");
        EXPECT_EQ(g.m_nParamCount, c.params);
        EXPECT_EQ(g.m_code, f.m_code);
        EXPECT_EQ(g.m_arrSymbolMap, f.m_arrSymbolMap);
        ASSERT_EQ(g.Outputs().size(), 2u);
        // A negative style must keep its sign through the record.
        EXPECT_EQ(g.Outputs()[0]->m_nStyle, -1);
        EXPECT_EQ(g.Outputs()[0]->m_dwColour, 0x0000FFu);
        ASSERT_EQ(g.m_arrReferences.size(), 1u);
        EXPECT_EQ(g.m_arrReferences[0].m_strOutputName, "DIFF");
    }
}

TEST(FormulaRecord, FieldLayout)
{
    CScreenFormula f;
    FillFormula(f, "A", 1);
    // An empty symbol map leaves only its count, so the parameter count stands at 28 and the
    // offsets below are fixed.
    f.m_arrSymbolMap.clear();
    std::string b = StoreToBytes(f);
    EXPECT_EQ(U16At(b, 0), 120);    // minimum calculation bars
    EXPECT_EQ(U16At(b, 2), 0x48);   // code flags
    EXPECT_EQ(U16At(b, 4), 0x0006); // forbidden periods
    EXPECT_EQ(U16At(b, 6), 9);      // default period
    EXPECT_EQ(U32At(b, 8), 0u);     // symbol map count
    EXPECT_EQ(U32At(b, 12), 0x11223344u);
    EXPECT_EQ(U32At(b, 16), 1u);    // kind
    EXPECT_EQ(U32At(b, 28), 1u);    // parameter count
    // One length byte and the two letters of the name fill 32 to 34, so the four floats start at
    // 35. They are not aligned there, which is why they are copied out with memcpy.
    EXPECT_EQ(b.substr(32, 3), std::string("\x02N1", 3));
    float def, max, min, step;
    std::memcpy(&def, b.data() + 35, 4);
    std::memcpy(&max, b.data() + 39, 4);
    std::memcpy(&min, b.data() + 43, 4);
    std::memcpy(&step, b.data() + 47, 4);
    EXPECT_EQ(def, 5.0f);
    EXPECT_EQ(max, 100.0f); // maximum before minimum
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(step, 0.5f);
}

TEST(FormulaRecord, EmptySourceIsALengthOfZeroAlone)
{
    CScreenFormula f;
    f.m_strName = "X";
    std::string b = StoreToBytes(f);
    // symbol map 0, params 0, texts: spare "", "X", "", "", flags, lock 0, then source length 0
    const size_t at = 28 + 4 + 1 + 2 + 1 + 1 + 4 + 4;
    // The sum above comes to 45. A source length of zero takes its four bytes and no text follows,
    // so byte 49 is already the length of the empty description.
    EXPECT_EQ(U32At(b, at), 0u);
    EXPECT_EQ(uint8_t(b[at + 4]), 0u); // the next text (description) starts directly
    CScreenFormula g;
    LoadFromBytes(g, b);
    EXPECT_TRUE(g.m_strSource.empty());
    EXPECT_EQ(StoreToBytes(g), b);
}

TEST(FormulaRecord, ColoursListWordsAndImportFlag)
{
    CScreenFormula f;
    FillFormula(f, "C", 0);
    // A colour of 0 and the automatic colour must both come back as automatic.
    f.m_arrOutputs[0]->m_dwColour = 0;
    f.m_arrOutputs[1]->m_dwColour = kAutomaticColour;
    f.m_bInDayList = f.m_bInIntradayList = f.m_bNewlyImported = 1;
    CScreenFormula g;
    std::string b = RoundTrip(f, g);
    // Storing changes the object itself: the import flag is cleared in f, not just left out of the
    // record. The two list flags come back as 0 in g.
    EXPECT_EQ(f.m_bNewlyImported, 0u);
    EXPECT_EQ(g.m_arrOutputs[0]->m_dwColour, kAutomaticColour);
    EXPECT_EQ(g.m_arrOutputs[1]->m_dwColour, kAutomaticColour);
    EXPECT_EQ(g.m_bInDayList, 0u);
    EXPECT_EQ(g.m_bInIntradayList, 0u);
    EXPECT_EQ(g.m_bNewlyImported, 0u);
    EXPECT_EQ(g.m_bSystem, 0u);
    // The length is given because the pattern ends in a zero byte, which would otherwise end the
    // string early.
    EXPECT_NE(b.find(std::string("\xFF\xFF\xFF\xFF\x01\x00", 6)), std::string::npos); // -1 colour, kind 1
}

TEST(FormulaRecord, ReadingTwiceKeepsOnlyTheSecondRecord)
{
    CScreenFormula a, b;
    FillFormula(a, "A", 1);
    FillFormula(b, "B", 1);
    // The second record has fewer outputs and references than the first, so entries left over from
    // the first reading would show.
    b.m_arrOutputs.resize(1);
    b.m_arrReferences.clear();
    CScreenFormula g;
    LoadFromBytes(g, StoreToBytes(a));
    LoadFromBytes(g, StoreToBytes(b));
    EXPECT_EQ(g.m_strName, "B");
    EXPECT_EQ(g.Outputs().size(), 1u);
    EXPECT_TRUE(g.m_arrReferences.empty());
}

TEST(FormulaRecord, SixteenParametersAndNoMore)
{
    CScreenFormula f;
    FillFormula(f, "P", 16);
    f.m_strParamNames[0] = "ONLYTHESE";
    std::string b = StoreToBytes(f);
    CScreenFormula g;
    LoadFromBytes(g, b);
    EXPECT_EQ(g.m_nParamCount, 16);
    EXPECT_EQ(g.m_strParamNames[15], "N16");
    EXPECT_EQ(g.m_params[15].m_fMax, 115.0f);

    std::string bad = b;
    // Patching the low byte is enough, since a count up to 16 leaves the other bytes zero. 17 must
    // be refused because the name and value arrays hold 16.
    bad[ParamCountOffset(f)] = 17;
    CScreenFormula h;
    EXPECT_THROW(LoadFromBytes(h, bad), CArchiveException);

    CScreenFormula few;
    FillFormula(few, "P", 2);
    // Name slots past the count stay in memory and must not reach the record.
    few.m_strParamNames[5] = "UNUSED";
    EXPECT_EQ(StoreToBytes(few).find("UNUSED"), std::string::npos);
}

TEST(FormulaRecord, DamagedRecordsAreRefused)
{
    CScreenFormula f;
    FillFormula(f, "D", 3);
    const std::string b = StoreToBytes(f);
    // The cuts fall at nothing at all, inside the first fields, at 40 just before the parameter
    // count, halfway, and one byte short of the end. Even the last must throw rather than give a
    // partly filled formula.
    for (size_t len : {size_t(0), size_t(5), size_t(40), b.size() / 2, b.size() - 1}) {
        CScreenFormula g;
        EXPECT_THROW(LoadFromBytes(g, b.substr(0, len)), CArchiveException) << len;
    }
    // Counts far beyond the file are refused before anything is allocated.
    std::string huge = b;
    // Bytes 8 to 11 are the symbol map count.
    huge[8] = huge[9] = huge[10] = huge[11] = '\xFF';
    CScreenFormula g;
    EXPECT_THROW(LoadFromBytes(g, huge), CArchiveException);
}

TEST(FormulaObject, CodeRoundTripAndDamage)
{
    std::vector<FormulaInstruction> code;
    for (uint32_t i = 0; i < 500; ++i)
        code.push_back(FormulaInstruction::WithFloat(FML_CODE_PUSH_NUMBER, float(i % 7)));
    CScreenFormula f;
    ASSERT_GT(f.EncryptOperand(code.data(), uint32_t(code.size())), 0u);
    EXPECT_EQ(f.DecryptOperand(), code);
    std::vector<FormulaInstruction> small(10);
    // Room for 10 instructions cannot take 500; the result is 0 and not a shortened copy.
    EXPECT_EQ(f.DecryptOperand(small.data(), 10), 0u); // does not fit
    // One changed byte in the middle and three missing at the end must give an empty result, never
    // wrong instructions.
    f.m_code[f.m_code.size() / 2] ^= 0x5A;
    f.m_code.resize(f.m_code.size() - 3);
    EXPECT_TRUE(f.DecryptOperand().empty());
    EXPECT_EQ(f.EncryptOperand(code.data(), 0), 0u);
}

TEST(FormulaObject, CopyBetweenKinds)
{
    CIndiAnaysisFormula indi;
    FillFormula(indi, "I", 2);
    indi.m_arrRefLines = {20, 80};
    indi.m_bMainChart = 1;
    CScreenFormula screen;
    FillFormula(screen, "S", 1);
    // A copy from another class takes the common fields, the kind number included, and leaves what
    // only the indicator has. Afterwards m_dwKind says screening although the object is still an
    // indicator, so the number alone does not tell the class.
    indi.CopyFrom(screen);
    EXPECT_EQ(indi.m_strName, "S");
    EXPECT_EQ(indi.m_dwKind, FML_KIND_SCREENING);
    EXPECT_EQ(indi.m_arrRefLines, (std::vector<float>{20, 80}));
    EXPECT_EQ(indi.m_bMainChart, 1u);

    CIndiAnaysisFormula other;
    other.CopyFrom(indi);
    EXPECT_EQ(other.m_arrRefLines, indi.m_arrRefLines);
    EXPECT_EQ(other.Outputs().size(), indi.Outputs().size());
    // Calculated values stay with their owner; the copy's outputs start without any.
    EXPECT_EQ(other.Outputs()[0]->m_pValues, nullptr);

    // The number passed picks the class: 2 gives a trade system, while 4 has no class and gives
    // null. The caller owns the result.
    std::unique_ptr<CFormulaObject> made(CFormulaObject::CreateOfKind(screen, 2));
    ASSERT_NE(dynamic_cast<CTradeSysFormula*>(made.get()), nullptr);
    EXPECT_EQ(made->GetKind(), FML_KIND_SCREENING); // the kind field is the source's
    EXPECT_EQ(CFormulaObject::CreateOfKind(screen, 4), nullptr);
}

TEST(FormulaObject, TradeSystemStopRulesAreNotStored)
{
    CTradeSysFormula f;
    FillFormula(f, "T", 0);
    f.m_dwKind = FML_KIND_TRADESYS;
    f.m_stopRules.m_bMaxLoss = 1;
    f.m_stopRules.m_nPullBackDays = 9;
    CTradeSysFormula g;
    g.m_stopRules.m_nSidewaysDays = 3;
    // The stop rules are not part of the record, so g shows defaults and not the 1 and 9 set in f.
    // CopyFrom does take them, as the copy below shows.
    LoadFromBytes(g, StoreToBytes(f));
    TradeStopRules defaults;
    EXPECT_EQ(g.m_stopRules.m_bMaxLoss, 0u);
    EXPECT_EQ(g.m_stopRules.m_nPullBackDays, defaults.m_nPullBackDays);
    CTradeSysFormula copy;
    copy.CopyFrom(f);
    EXPECT_EQ(copy.m_stopRules.m_nPullBackDays, 9);
}

namespace {

// The smallest rule that can be stored: one number, enough to show that the right object came
// back. Clone returns a new object which the caller owns.
class FakeRule : public IFormulaConditionRule {
public:
    uint32_t value = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
    IFormulaConditionRule* Clone() const override { return new FakeRule(*this); }
};

IFormulaConditionRule* MakeFakeRule() { return new FakeRule; }

// The factory is global, so the destructor clears it even when a failed ASSERT leaves the test
// early.
struct RuleFactoryScope {
    explicit RuleFactoryScope(FormulaConditionRuleFactory f) { SetFormulaConditionRuleFactory(f); }
    ~RuleFactoryScope() { SetFormulaConditionRuleFactory(nullptr); }
};

} // namespace

TEST(IndicatorRecord, ReferenceLinesAndRules)
{
    RuleFactoryScope scope(&MakeFakeRule);
    CIndiAnaysisFormula f;
    FillFormula(f, "KDJ", 3);
    f.m_arrRefLines = {20, 50, 80};
    f.m_bMainChartOverlay = 1;
    f.m_bBuyRule = 1;
    auto* rule = new FakeRule;
    rule->value = 42;
    // The formula takes ownership of the rule, so the test must not delete it.
    f.m_pBuyRule.reset(rule);
    f.m_bSellRule = 1; // set but no rule: written as 0

    CIndiAnaysisFormula g;
    std::string b = RoundTrip(f, g);
    EXPECT_EQ(StoreToBytes(g), b);
    EXPECT_EQ(g.m_arrRefLines, f.m_arrRefLines);
    EXPECT_EQ(g.m_bMainChartOverlay, 1u);
    ASSERT_NE(g.m_pBuyRule, nullptr);
    EXPECT_EQ(static_cast<FakeRule*>(g.m_pBuyRule.get())->value, 42u);
    EXPECT_EQ(g.m_bSellRule, 0u);
    EXPECT_EQ(g.m_pSellRule, nullptr);

    CIndiAnaysisFormula copy;
    copy.CopyFrom(g);
    ASSERT_NE(copy.m_pBuyRule, nullptr);
    // The copy must hold a clone: two formulas owning the same rule would delete it twice.
    EXPECT_NE(copy.m_pBuyRule.get(), g.m_pBuyRule.get());

    SetFormulaConditionRuleFactory(nullptr);
    CIndiAnaysisFormula h;
    EXPECT_THROW(LoadFromBytes(h, b), CArchiveException); // a rule cannot be read without its class
}

namespace {

// A reversible stand-in for the foundation's cipher: key bytes added, then hex.
bool FakeEncrypt(const std::string& plain, const std::string& key, std::string* out)
{
    // Each byte becomes two hex digits, and the key repeats over the text. 'A' under the key "b"
    // is 0x41 + 0x62 = 0xA3, written as "A3". The sum wraps at 256, which the subtraction in
    // FakeDecrypt undoes.
    static const char* hex = "0123456789ABCDEF";
    const std::string k = key.empty() ? std::string("builtin") : key;
    out->clear();
    for (size_t i = 0; i < plain.size(); ++i) {
        uint8_t c = uint8_t(plain[i] + k[i % k.size()]);
        out->push_back(hex[c >> 4]);
        out->push_back(hex[c & 15]);
    }
    return true;
}

bool FakeDecrypt(const std::string& cipher, const std::string& key, std::string* out)
{
    const std::string k = key.empty() ? std::string("builtin") : key;
    // Two digits make one byte, so an odd length is refused. "A3" under the key "b" gives 0xA3 -
    // 0x62 = 0x41, 'A' again.
    if (cipher.size() % 2)
        return false;
    out->clear();
    for (size_t i = 0; i < cipher.size() / 2; ++i) {
        uint8_t c = uint8_t(std::stoi(cipher.substr(i * 2, 2), nullptr, 16));
        out->push_back(char(c - k[i % k.size()]));
    }
    return true;
}

// What the next password prompt will answer; set it before the call that asks.
std::string g_answer;
bool FakePrompt(const std::string&, const std::string& prompt, std::string* answer)
{
    EXPECT_EQ(prompt, "请输入公式密码");
    *answer = g_answer;
    // True stands for a prompt that was answered, not cancelled.
    return true;
}

// Installs cipher and prompt together, since checking a lock word needs both; with false it
// installs neither. Both are global, so the destructor clears them for the next test.
struct CipherScope {
    explicit CipherScope(bool on)
    {
        FormulaTextCipher c;
        if (on) {
            c.encrypt = &FakeEncrypt;
            c.decrypt = &FakeDecrypt;
        }
        SetFormulaTextCipher(c);
        SetFormulaPasswordPrompt(on ? &FakePrompt : nullptr);
    }
    ~CipherScope()
    {
        SetFormulaTextCipher({});
        SetFormulaPasswordPrompt(nullptr);
    }
};

} // namespace

TEST(LockedFormula, SourceIsEncipheredWithTheLockWord)
{
    CipherScope cipher(true);
    CScreenFormula f;
    FillFormula(f, "L", 0);
    std::string lockWord;
    // The lock word is the password in enciphered form; the password itself is not set in the
    // formula.
    FakeEncrypt("pw", "", &lockWord);
    f.m_bLocked = 1;
    f.m_strLockWord = lockWord;
    std::string b = StoreToBytes(f);
    EXPECT_EQ(b.find("MA5:MA"), std::string::npos);
    CScreenFormula g;
    LoadFromBytes(g, b);
    EXPECT_EQ(g.m_strSource, f.m_strSource);
    EXPECT_EQ(StoreToBytes(g), b);

    ScriptedMessageBoxes boxes;
    // Without permission to ask, a locked formula gives -1. With it the typed password decides:
    // "pw" gives 1, while "pW" gives 0 because case counts.
    EXPECT_EQ(CFormulaObject::CheckEditAccess(g, false), -1);
    g_answer = "pw";
    EXPECT_EQ(CFormulaObject::CheckEditAccess(g, true), 1);
    g_answer = "pW";
    EXPECT_EQ(CFormulaObject::CheckEditAccess(g, true), 0);

    // Without a cipher the stored text is carried unchanged.
    SetFormulaTextCipher({});
    CScreenFormula h;
    LoadFromBytes(h, b);
    // The source cannot be read, so it stays empty, but the enciphered text is kept beside it.
    // Storing the formula again therefore does not destroy the source for a program that has the
    // cipher.
    EXPECT_TRUE(h.m_strSource.empty());
    EXPECT_EQ(StoreToBytes(h), b);
    EXPECT_EQ(CFormulaObject::CheckEditAccess(h, true), 0);
}

TEST(LockedFormula, EmptyLockWordKeepsTheSourcePlain)
{
    CipherScope cipher(true);
    CScreenFormula f;
    FillFormula(f, "L", 0);
    // The lock flag alone has no effect: FillFormula sets no lock word, so the source is stored
    // readable and editing is allowed without a password.
    f.m_bLocked = 1;
    EXPECT_NE(StoreToBytes(f).find("MA5:MA"), std::string::npos);
    EXPECT_EQ(CFormulaObject::CheckEditAccess(f, true), 1);
}

TEST(LockedFormula, CodeOnlyFormulaCannotBeEdited)
{
    CScreenFormula f;
    FillFormula(f, "Z", 0);
    // The code remains but there is no source to edit. The silent check answers -1 and the
    // interactive one 0, with the boxes object taking up any message.
    f.m_strSource.clear();
    EXPECT_EQ(CFormulaObject::CheckEditAccess(f, false), -1);
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(CFormulaObject::CheckEditAccess(f, true), 0);
}

TEST(FormulaObject, ImageIndices)
{
    CIndiAnaysisFormula indi;
    EXPECT_EQ(GetFormulaImageIndex(&indi), 7);
    indi.m_bMainChartOverlay = 1;
    EXPECT_EQ(GetFormulaImageIndex(&indi), 6);
    // The main chart flag wins over the overlay flag: both are set here and the index is 5, not 6.
    indi.m_bMainChart = 1;
    EXPECT_EQ(GetFormulaImageIndex(&indi), 5);
    CScreenFormula s;
    CTradeSysFormula t;
    CColorCandleFormula c;
    EXPECT_EQ(GetFormulaImageIndex(&s), 4);
    EXPECT_EQ(GetFormulaImageIndex(&t), 16);
    EXPECT_EQ(GetFormulaImageIndex(&c), 8);
}
