/*
 * Creates, copies, stores and reloads formula records, and decides who may edit a locked source.
 * Serialize writes and reads the fields in one fixed order and leaves the source text to
 * WriteSource and ReadSource, which follow the lock fields handled just before. Reading and
 * CopyFrom both begin with Clear, because output lines are appended one at a time to a list that
 * has to start empty. Compiled code stays encoded in m_code; EncryptOperand and DecryptOperand
 * convert between it and instructions of eight bytes each.
 */
#include "formula/FormulaObject.h"

#include "foundation/util/Pinyin.h"
#include "foundation/util/TextHelpers.h"
#include "formula/FormulaArchiveText.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaLockServices.h"
#include "formula/core/FmlCodec.h"
#include "platform/core/Archive.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "resources/StringTable.h"

#include <algorithm>

QV_IMPLEMENT_DYNCREATE(CFormulaObject, CQVArchiveObj)

namespace {

constexpr unsigned kPasswordPromptId = 63515;
// The longest code block a record may carry: the code buffer's worth of
// instructions stored without compression, plus the block's slack.
constexpr size_t kMaxCodeBlockLength = FmlCompressBound(kFormulaCodeBufferBytes);

// Refuses a count whose items cannot fit in what the file still holds.
void CheckCount(CArchive& ar, uint64_t count, uint64_t minBytesEach)
{
    // The product is taken in 64 bits, so a 32-bit count from a damaged record cannot wrap round.
    // With 10 bytes left and 4 per item, 2 items pass and 3 (12 bytes) throw, before the caller
    // sizes a vector by the count.
    if (count * minBytesEach > ar.RemainingBytes())
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
}

bool SameBytes(const std::string& a, const std::string& b)
{
    // Compares every byte whatever the first difference, as password checks should.
    if (a.size() != b.size())
        return false;
    // XOR gives 0 for equal bytes and OR keeps every difference found: AB against AC ends with
    // 0x42 ^ 0x43 = 1, so the result is false. The equal lengths checked above let one index serve
    // both strings.
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

CFormulaObject::CFormulaObject()
{
    m_bVersioned = 0;
}

CFormulaObject::~CFormulaObject()
{
    Clear();
}

CFormulaObject* CFormulaObject::NewOfKind(uint32_t kind)
{
    switch (kind) {
    case FML_KIND_INDICATOR:
        return new CIndiAnaysisFormula;
    case FML_KIND_SCREENING:
        return new CScreenFormula;
    case FML_KIND_TRADESYS:
        return new CTradeSysFormula;
    case FML_KIND_COLORCANDLE:
        return new CColorCandleFormula;
    default:
        return nullptr;
    }
}

// The kind argument picks the class, but CopyFrom then takes m_dwKind from source, so class and
// kind field can differ. CopyFrom is virtual, so an override in the chosen class runs. The caller
// owns the result.
CFormulaObject* CFormulaObject::CreateOfKind(const CFormulaObject& source, uint16_t kind)
{
    CFormulaObject* f = NewOfKind(kind);
    if (f)
        f->CopyFrom(source);
    return f;
}

std::shared_ptr<CFormulaObject> CopyFormulaForRun(const CFormulaObject& formula)
{
    return std::shared_ptr<CFormulaObject>(
        CFormulaObject::CreateOfKind(formula, static_cast<uint16_t>(formula.GetKind())));
}

void CFormulaObject::Clear()
{
    m_arrSymbolMap.clear();
    m_code.clear();
    m_arrSpareWords.clear();
    m_arrOutputs.clear();
    m_arrReferences.clear();
    m_arrStringCache.clear();
    // Makes GetStringConstant split the pool again. Code that changes m_strStringConstants after a
    // lookup has to go through here, or the old fields keep being returned.
    m_bStringCacheFilled = false;
}

// The list owns the line. Each line is allocated on its own, so the returned pointer survives
// further additions and ends with Clear.
CFormulaResultObj* CFormulaObject::AddOutput(const std::string& name)
{
    m_arrOutputs.push_back(std::make_unique<CFormulaResultObj>());
    m_arrOutputs.back()->m_strName = name;
    return m_arrOutputs.back().get();
}

void CFormulaObject::AddReference(const std::string& formula, const std::string& output)
{
    m_arrReferences.push_back({formula, output});
}

void CFormulaObject::WriteSource(CArchive& ar) const
{
    if (SourceIsEnciphered()) {
        std::string cipher;
        // The stored cipher may be reused only if neither the lock word nor the source has changed
        // since reading. A new lock word alone forces a fresh encipherment, because the lock word
        // is the key.
        const bool unchanged = !m_strStoredCipher.empty() && m_strStoredCipherKey == m_strLockWord
            && m_strStoredCipherPlain == m_strSource;
        // A cipher that could not be read goes back byte for byte, since m_strSource is empty then
        // and enciphering it would lose the formula's source.
        if (m_bCipherUnread || unchanged) {
            cipher = m_strStoredCipher;
        } else if (!m_strSource.empty()) {
            const FormulaTextCipher& c = GetFormulaTextCipher();
            if (!c.encrypt || !c.encrypt(m_strSource, m_strLockWord, &cipher))
                cipher.clear();
            if (cipher.empty()) {
                // No cipher to hand: the source is kept readable rather than lost.
                std::string gbk = Utf8ToGbk(m_strSource);
                ar << static_cast<uint32_t>(gbk.size());
                ar.WriteRawString(gbk);
                return;
            }
        }
        ar << static_cast<uint32_t>(cipher.size());
        if (!cipher.empty())
            ar.WriteRawString(cipher);
        return;
    }
    // The source is UTF-8 in memory and GBK in the record, so the length counts GBK bytes. An
    // empty source is a zero length with no string after it.
    std::string gbk = Utf8ToGbk(m_strSource);
    ar << static_cast<uint32_t>(gbk.size());
    if (!gbk.empty())
        ar.WriteRawString(gbk);
}

void CFormulaObject::ReadSource(CArchive& ar)
{
    uint32_t length;
    ar >> length;
    // Clear leaves the source and its cipher fields alone, so they are reset here; otherwise an
    // object read a second time could write back the previous formula's cipher.
    m_strSource.clear();
    m_strStoredCipher.clear();
    m_strStoredCipherKey.clear();
    m_strStoredCipherPlain.clear();
    m_bCipherUnread = false;
    if (length == 0)
        return;
    // The length read above only tells an empty source from one with text; ReadRawString is not
    // given it. With zero it must not be called, as WriteSource put no string there.
    std::string text = ar.ReadRawString();
    if (!SourceIsEnciphered()) {
        m_strSource = GbkToUtf8(text);
        return;
    }
    m_strStoredCipher = text;
    // Remembers the key the cipher belongs to, so that WriteSource notices a later change of
    // m_strLockWord.
    m_strStoredCipherKey = m_strLockWord;
    const FormulaTextCipher& c = GetFormulaTextCipher();
    std::string plain;
    if (c.decrypt && c.decrypt(text, m_strLockWord, &plain)) {
        // Taken without a GBK conversion, because WriteSource enciphers m_strSource as it stands.
        m_strSource = plain;
        m_strStoredCipherPlain = plain;
    } else {
        // The source stays empty. The flag lets CheckEditAccess tell this case from a formula that
        // has code but no source, and lets WriteSource keep the cipher.
        m_bCipherUnread = true;
    }
}

void CFormulaObject::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_wMinCalcBars << m_wCodeFlags << m_wForbiddenPeriods << m_wDefaultPeriod;
        ar << static_cast<uint32_t>(m_arrSymbolMap.size()) << m_dwCarried << m_dwKind << m_dwDisplayFlags
           << m_dwReserved1;
        for (uint32_t w : m_arrSymbolMap)
            ar << w;
        // The count written must equal the number of entries that follow, and the arrays hold 16:
        // a count of 20 is stored as 16, and -1 as 0.
        int params = m_nParamCount < 0 ? 0 : (m_nParamCount > kMaxFormulaParams ? kMaxFormulaParams : m_nParamCount);
        ar << static_cast<uint32_t>(params);
        for (int i = 0; i < params; ++i) {
            ar << m_strParamNames[i];
            // The maximum comes before the minimum, unlike the member order of FormulaParamDef.
            // The reading loop below relies on the same order.
            ar << m_params[i].m_fDefault << m_params[i].m_fMax << m_params[i].m_fMin << m_params[i].m_fStep;
        }
        ar.WriteRawString(m_strSpare);
        ar << m_strName << m_strShortcut << m_strGroup;
        ar << m_dwReservedFlag << m_bLocked;
        if (m_bLocked)
            ar << m_strLockWord;
        WriteSource(ar);
        if (m_dwReservedFlag)
            ar.WriteRawString(m_strReservedText);
        ar << m_strDescription << m_strUsage << m_strParamWizard;
        WriteItemListText(ar, m_strStringConstants);
        WriteItemListText(ar, m_strCompilerText1);
        WriteItemListText(ar, m_strCompilerText2);
        m_bNewlyImported = 0;
        // The first two zeros stand in the places of m_bInDayList and m_bInIntradayList, the third
        // in that of m_bNewlyImported. List membership is therefore not kept in the record;
        // FillCommon in the template manager sets it again.
        ar << m_bSystem << uint32_t(0) << uint32_t(0) << m_bReadsBarData << m_bReadsBarDataValid << uint32_t(0)
           << m_dwModifyTime << m_dwReserved2;
        ar << static_cast<uint32_t>(m_code.size());
        if (!m_code.empty())
            ar.Write(m_code.data(), m_code.size());
        ar << static_cast<uint32_t>(m_arrSpareWords.size());
        for (uint32_t w : m_arrSpareWords)
            ar << w;
        ar << static_cast<uint32_t>(m_arrOutputs.size());
        for (const auto& out : m_arrOutputs) {
            ar << out->m_strName;
            // The signed attributes travel as single unsigned bytes: a thickness of -1 is written
            // as 255 and cast back to -1 when read.
            ar << static_cast<uint8_t>(out->m_nThick) << out->m_nPrecision << out->m_nShift
               << static_cast<uint8_t>(out->m_nStyle) << out->m_dwColour << out->m_wKind;
        }
        ar << static_cast<uint32_t>(m_arrReferences.size());
        for (const FormulaReference& r : m_arrReferences)
            ar << r.m_strFormulaName << r.m_strOutputName;
        return;
    }

    // Runs before any field is read, so a record refused halfway leaves an object with some new
    // fields and some old ones. Names and parameters are not reset here.
    Clear();
    ar >> m_wMinCalcBars >> m_wCodeFlags >> m_wForbiddenPeriods >> m_wDefaultPeriod;
    uint32_t symbols;
    ar >> symbols >> m_dwCarried >> m_dwKind >> m_dwDisplayFlags >> m_dwReserved1;
    // Checked before the resize, so that a false count throws instead of asking for a huge
    // allocation. The other counted lists below follow the same order.
    CheckCount(ar, symbols, 4);
    m_arrSymbolMap.resize(symbols);
    for (uint32_t& w : m_arrSymbolMap)
        ar >> w;
    uint32_t params;
    ar >> params;
    // Reading refuses what writing would clamp: more than 16 entries would run past
    // m_strParamNames and m_params.
    if (params > static_cast<uint32_t>(kMaxFormulaParams))
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    m_nParamCount = static_cast<int32_t>(params);
    for (uint32_t i = 0; i < params; ++i) {
        ar >> m_strParamNames[i];
        ar >> m_params[i].m_fDefault >> m_params[i].m_fMax >> m_params[i].m_fMin >> m_params[i].m_fStep;
    }
    m_strSpare = ar.ReadRawString();
    ar >> m_strName >> m_strShortcut >> m_strGroup;
    ar >> m_dwReservedFlag >> m_bLocked;
    m_strLockWord.clear();
    if (m_bLocked)
        ar >> m_strLockWord;
    // Has to come after m_bLocked and m_strLockWord, which decide whether the text is enciphered
    // and with which key. Clearing the lock word first keeps an unlocked record from inheriting an
    // old one.
    ReadSource(ar);
    m_strReservedText.clear();
    if (m_dwReservedFlag)
        m_strReservedText = ar.ReadRawString();
    ar >> m_strDescription >> m_strUsage >> m_strParamWizard;
    m_strStringConstants = ReadItemListText(ar);
    m_strCompilerText1 = ReadItemListText(ar);
    m_strCompilerText2 = ReadItemListText(ar);
    ar >> m_bSystem >> m_bInDayList >> m_bInIntradayList >> m_bReadsBarData >> m_bReadsBarDataValid
        >> m_bNewlyImported >> m_dwModifyTime >> m_dwReserved2;
    uint32_t codeLength;
    ar >> codeLength;
    // Two limits apply: the block may be no longer than a full code buffer can need, and no longer
    // than the rest of the file.
    if (codeLength > kMaxCodeBlockLength)
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    CheckCount(ar, codeLength, 1);
    m_code.resize(codeLength);
    if (codeLength)
        ar.ReadExact(m_code.data(), codeLength);
    uint32_t spare;
    ar >> spare;
    CheckCount(ar, spare, 4);
    m_arrSpareWords.resize(spare);
    for (uint32_t& w : m_arrSpareWords)
        ar >> w;
    uint32_t outputs;
    ar >> outputs;
    // The smallest output is 11 bytes: one for an empty name, four single-byte attributes, four
    // for the colour and two for the kind.
    CheckCount(ar, outputs, 1 + 4 + 4 + 2);
    for (uint32_t i = 0; i < outputs; ++i) {
        auto out = std::make_unique<CFormulaResultObj>();
        uint8_t thick, style;
        ar >> out->m_strName;
        ar >> thick >> out->m_nPrecision >> out->m_nShift >> style >> out->m_dwColour >> out->m_wKind;
        out->m_nThick = static_cast<int8_t>(thick);
        out->m_nStyle = static_cast<int8_t>(style);
        // A stored colour of 0 counts as not given, so no line comes out of a record with colour
        // 0.
        if (out->m_dwColour == 0)
            out->m_dwColour = kAutomaticColour;
        m_arrOutputs.push_back(std::move(out));
    }
    uint32_t references;
    ar >> references;
    CheckCount(ar, references, 2);
    m_arrReferences.resize(references);
    for (FormulaReference& r : m_arrReferences)
        ar >> r.m_strFormulaName >> r.m_strOutputName;
}

void CFormulaObject::CopyFrom(const CFormulaObject& other)
{
    // Copying onto itself would lose code, outputs and references in the Clear below.
    if (this == &other)
        return;
    Clear();
    m_dwCarried = other.m_dwCarried;
    m_dwKind = other.m_dwKind;
    m_dwDisplayFlags = other.m_dwDisplayFlags;
    m_wCodeFlags = other.m_wCodeFlags;
    m_wForbiddenPeriods = other.m_wForbiddenPeriods;
    m_wDefaultPeriod = other.m_wDefaultPeriod;
    m_wMinCalcBars = other.m_wMinCalcBars;
    m_nParamCount = other.m_nParamCount;
    m_dwReserved1 = other.m_dwReserved1;
    m_arrSymbolMap = other.m_arrSymbolMap;
    m_dwModifyTime = other.m_dwModifyTime;
    m_dwReserved2 = other.m_dwReserved2;
    m_strSpare = other.m_strSpare;
    m_strName = other.m_strName;
    m_strShortcut = other.m_strShortcut;
    m_strGroup = other.m_strGroup;
    m_strSource = other.m_strSource;
    m_strDescription = other.m_strDescription;
    m_strUsage = other.m_strUsage;
    m_strParamWizard = other.m_strParamWizard;
    m_strStringConstants = other.m_strStringConstants;
    m_strCompilerText1 = other.m_strCompilerText1;
    m_strCompilerText2 = other.m_strCompilerText2;
    m_bInIntradayList = other.m_bInIntradayList;
    // m_nParamCount is copied as it is, but the loop is held within the arrays. Entries past the
    // count keep what this object had before.
    const int params = other.m_nParamCount < 0 ? 0 : std::min(other.m_nParamCount, kMaxFormulaParams);
    for (int i = 0; i < params; ++i) {
        m_strParamNames[i] = other.m_strParamNames[i];
        m_params[i] = other.m_params[i];
    }
    m_code = other.m_code;
    m_arrSpareWords = other.m_arrSpareWords;
    m_bSystem = other.m_bSystem;
    m_bIncludeWhenSaving = other.m_bIncludeWhenSaving;
    m_bInDayList = other.m_bInDayList;
    m_bReadsBarData = other.m_bReadsBarData;
    m_bReadsBarDataValid = other.m_bReadsBarDataValid;
    m_bNewlyImported = other.m_bNewlyImported;
    m_bLocked = other.m_bLocked;
    m_dwReservedFlag = other.m_dwReservedFlag;
    m_strReservedText = other.m_strReservedText;
    m_strLockWord = other.m_strLockWord;
    // The cipher goes along with its key, its plain text and the unread flag, so saving the copy
    // writes the same bytes as saving the original.
    m_strStoredCipher = other.m_strStoredCipher;
    m_strStoredCipherKey = other.m_strStoredCipherKey;
    m_strStoredCipherPlain = other.m_strStoredCipherPlain;
    m_bCipherUnread = other.m_bCipherUnread;
    // New line objects are made, so the copy has no values and no drawing data and shares nothing
    // with the lines of other.
    for (const auto& out : other.m_arrOutputs) {
        auto copy = std::make_unique<CFormulaResultObj>();
        copy->CopyAttributesFrom(*out);
        m_arrOutputs.push_back(std::move(copy));
    }
    m_arrReferences = other.m_arrReferences;
}

uint32_t CFormulaObject::EncryptOperand(const FormulaInstruction* code, uint32_t count)
{
    if (!code || count == 0 || count > kMaxFormulaInstructions)
        return 0;
    // Three instructions give 24 bytes to compress. m_code is replaced only once the block is
    // complete, so a failure leaves the old code in place.
    std::vector<uint8_t> bytes(size_t(count) * 8);
    FormulaInstructionsToBytes(code, count, bytes.data());
    std::vector<uint8_t> block = FmlEnCompress(bytes.data(), bytes.size());
    if (block.empty())
        return 0;
    m_code = std::move(block);
    return static_cast<uint32_t>(m_code.size());
}

uint32_t CFormulaObject::DecryptOperand(FormulaInstruction* destination, uint32_t capacity) const
{
    if (!destination || m_code.empty())
        return 0;
    const size_t claimed = FmlDecodedLength(m_code.data(), m_code.size());
    // The block states its own decoded length, which is tested before the buffer is sized by it.
    // 24 bytes mean 3 instructions; 20 are refused as no multiple of 8, and 24 are refused if
    // capacity is 2.
    if (claimed == 0 || claimed % 8 != 0 || claimed / 8 > capacity || claimed / 8 > kMaxFormulaInstructions)
        return 0;
    std::vector<uint8_t> bytes(claimed);
    size_t n = FmlDeUnCompress(m_code.data(), m_code.size(), bytes.data(), bytes.size());
    // A block that yields another length than it claims counts as damaged, and destination has not
    // been touched yet.
    if (n != claimed)
        return 0;
    const uint32_t count = static_cast<uint32_t>(n / 8);
    FormulaInstructionsFromBytes(bytes.data(), count, destination);
    return count;
}

std::vector<FormulaInstruction> CFormulaObject::DecryptOperand() const
{
    const size_t claimed = m_code.empty() ? 0 : FmlDecodedLength(m_code.data(), m_code.size());
    std::vector<FormulaInstruction> code(claimed / 8);
    // The vector is sized from the claimed length and then cut to what was decoded, so missing or
    // damaged code gives an empty vector.
    code.resize(DecryptOperand(code.data(), static_cast<uint32_t>(code.size())));
    return code;
}

// Decides in order: code without source is refused, an unlocked formula is open, and only then
// does the password count. Every path that would show a message or a prompt returns -1 first when
// interactive is false.
int CFormulaObject::CheckEditAccess(const CFormulaObject& formula, bool interactive)
{
    const bool locked = formula.m_bLocked != 0 && !formula.m_strLockWord.empty();
    // An unread cipher also leaves the source empty, hence the third test; that formula goes on to
    // the password question instead of this message.
    if (!formula.m_code.empty() && formula.m_strSource.empty() && !formula.m_bCipherUnread) {
        if (!interactive)
            return -1;
        QVMessageBox("完全加密公式");
        return 0;
    }
    if (!locked)
        return 1;
    if (!interactive)
        return -1;
    const FormulaTextCipher& cipher = GetFormulaTextCipher();
    std::string password;
    // The lock word holds the password itself in enciphered form. Without a cipher, or if
    // deciphering fails, access is refused before the user is asked.
    if (!cipher.decrypt || !cipher.decrypt(formula.m_strLockWord, std::string(), &password))
        return 0;
    FormulaPasswordPrompt prompt = GetFormulaPasswordPrompt();
    std::string answer;
    if (!prompt || !prompt(formula.m_strName, LoadResString(kPasswordPromptId), &answer))
        return 0;
    // Even the right password gives 0 here, because there is no source text to show in the editor.
    if (formula.m_bCipherUnread)
        return 0; // the source itself cannot be deciphered
    return SameBytes(answer, password) ? 1 : 0;
}

void CFormulaObject::MakeShortcutFromName()
{
    m_strShortcut = GetPinyinInitials(m_strName);
}

std::string CFormulaObject::GetStringConstant(int index) const
{
    // The first call fills mutable members although the method is const. CopyFrom does not carry
    // the cache over, so each copy splits its own pool.
    if (!m_bStringCacheFilled) {
        m_arrStringCache.clear();
        std::string unused;
        GetSplitField(0, unused, m_strStringConstants, m_arrStringCache);
        m_bStringCacheFilled = true;
    }
    // A negative index gives an empty string too, like one past the end.
    if (m_strStringConstants.empty() || index < 0 || index >= static_cast<int>(m_arrStringCache.size()))
        return {};
    return m_arrStringCache[static_cast<size_t>(index)];
}

int GetFormulaImageIndex(const CFormulaObject* formula)
{
    if (!formula)
        return 7;
    switch (formula->GetKind()) {
    case FML_KIND_INDICATOR: {
        // The cast can fail although the kind says indicator, since CreateOfKind may put that kind
        // into another class; such a formula gets image 7. If both flags are set, m_bMainChart
        // wins over m_bMainChartOverlay.
        auto* indi = dynamic_cast<const CIndiAnaysisFormula*>(formula);
        if (indi && indi->m_bMainChart)
            return 5;
        if (indi && indi->m_bMainChartOverlay)
            return 6;
        return 7;
    }
    case FML_KIND_SCREENING:
        return 4;
    case FML_KIND_TRADESYS:
        return 16;
    case FML_KIND_COLORCANDLE:
        return 8;
    case 6:
    case 7:
        return 5;
    default:
        return 7;
    }
}
