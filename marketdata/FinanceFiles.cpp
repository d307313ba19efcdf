/*
 * Writes the share-capital and finance values of the securities to a block file and reads them
 * back from three kinds of file. ImportFinanceFile chooses the reader by extension, and each
 * reader checks the head of the bytes before it changes a security. FNC bytes go to the securities
 * list's own block import. The FIN and CWD readers find each security by code, clear its capital
 * values, place the record's values by field id and mark the security as changed. Records of
 * unknown codes are passed over and not counted.
 */
#include "marketdata/FinanceFiles.h"

#include "foundation/util/DateForms.h"
#include "marketdata/LittleEndianBytes.h"
#include "platform/core/File.h"
#include "platform/text/StringUtil.h"
#include "securities/FixedGbkField.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"

#include <cstring>

namespace {

constexpr uint16_t kFinanceWord = 511;
constexpr size_t kFinanceCodeField = 12;
// code[12], u32 17, 17 values, u32 34, 34 values.
constexpr size_t kFncBlock = kFinanceCodeField + 4 + 4 * kCapitalFieldCount + 4 + 4 * kFinanceFieldCount;
// 12 + 4 + 68 + 4 + 136 bytes; a change of either field count would alter the file layout and
// stops the build here.
static_assert(kFncBlock == 224);

constexpr uint32_t kFinOldForm = 0x223FD90Cu, kFinNewForm = 0x223FD90Du;
// 14 bytes of code text and 38 values make 166; 12 of code, 3 dates and 48 values make 216.
constexpr size_t kFinOldRecord = 166, kFinNewRecord = 216;
constexpr int32_t kCwdMark = -41;
constexpr uint32_t kCwdLongVersion = 0x101;

// Copies the bits unchanged, which matters because some of these floats hold dates rather than
// numbers.
void PutFloats(std::string& out, const float* values, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        uint32_t bits;
        std::memcpy(&bits, values + i, 4);
        AppendU32(out, bits);
    }
}

float FloatAt(std::string_view b, size_t at)
{
    const uint32_t bits = U32At(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// A date field holds the time value's four bytes.
float TimeAsFloat(int64_t time)
{
    // A time that is not positive or does not fit in 32 bits becomes 0. The bits are copied, not
    // converted: as a float number, a time near 1,700,000,000 would be rounded to a multiple of
    // 128 seconds.
    const uint32_t bits = time > 0 && time <= int64_t(UINT32_MAX) ? uint32_t(time) : 0;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The id less the first id of its range is the index into the array; an id outside both ranges is
// ignored.
void SetField(CSecurities& security, uint32_t fieldId, float value)
{
    if (fieldId >= kFirstCapitalFieldId && fieldId <= kLastCapitalFieldId)
        security.Capital()[size_t(fieldId - kFirstCapitalFieldId)] = value;
    else if (fieldId >= kFirstFinanceFieldId && fieldId <= kLastFinanceFieldId)
        security.Finance()[size_t(fieldId - kFirstFinanceFieldId)] = value;
}

void MarkChanged(CSecurities& security)
{
    security.SetDataModified(DATAKIND_FINANCE, true);
    security.SetDataModified(DATAKIND_CAPITAL, true);
}

// Where the values of the 38- and 57-value records go; 0 for a value not used.
// This is the import's own table: FINANCE2 numbers its values differently.
constexpr uint32_t kRecordFields[57] = {
    411, 412, 419, 420, 421, 415, 416, 414, 417, 0,   // 0-9
    464, 465, 466, 467, 0,   468, 469, 472, 457, 471, // 10-19
    477, 478, 0,   479, 480, 0,   481, 0,   482, 462, // 20-29
    483, 484, 458, 453, 454, 463, 459, 455, 0,   0,   // 30-39
    473, 0,   0,   474, 0,   0,   475, 0,   0,   0,   // 40-49
    0,   0,   0,   461, 460, 0,   0,                  // 50-56
};

// Records of code text and n values one after the other from offset at;
// codeOf reads a record's full code. Stops at the end of the file.
template <class CodeOf>
int ApplyValueRecords(CSecuritiesList& list, std::string_view bytes, size_t at, size_t codeBytes, size_t n,
                      size_t records, CodeOf codeOf)
{
    const size_t size = codeBytes + 4 * n;
    int applied = 0;
    // The subtraction is unsigned, so at must not start beyond the end; the callers check the
    // head's length first. The step in the loop head also moves past records that are skipped. n
    // must not exceed the 57 entries of kRecordFields.
    for (size_t r = 0; r < records && bytes.size() - at >= size; ++r, at += size) {
        CSecurities* security = list.FindSecurity(codeOf(bytes.data() + at));
        if (!security)
            continue;
        // Capital fields that the record does not carry end up 0 instead of keeping older values.
        // Finance fields it does not carry stay as they were.
        security->Capital().fill(0.0f);
        for (size_t v = 0; v < n; ++v)
            if (kRecordFields[v])
                SetField(*security, kRecordFields[v], FloatAt(bytes, at + codeBytes + 4 * v));
        MarkChanged(*security);
        ++applied;
    }
    return applied;
}

// The first .FIN form: market[4] (its first two characters the market
// code), code[10], 38 values.
int ApplyOldFinRecords(CSecuritiesList& list, std::string_view bytes)
{
    // Rounds down, so an incomplete record at the end is ignored.
    const size_t records = (bytes.size() - 8) / kFinOldRecord;
    return ApplyValueRecords(list, bytes, 8, 14, 38, records, [](const char* p) {
        // The third and fourth market characters are skipped; the code starts at offset 4.
        return ReadFixedGbkField(p, 2) + ReadFixedGbkField(p + 4, 10);
    });
}

// The second .FIN form: code[12], three yyyymmdd dates, 32 finance values,
// 16 share-capital values.
int ApplyNewFinRecords(CSecuritiesList& list, std::string_view bytes)
{
    int applied = 0;
    for (size_t at = 8; bytes.size() - at >= kFinNewRecord; at += kFinNewRecord) {
        // A record lacking either of its first two dates is passed over before anything is
        // changed.
        if (U32At(bytes, at + 12) == 0 || U32At(bytes, at + 16) == 0)
            continue;
        CSecurities* security = list.FindSecurity(ReadFixedGbkField(bytes.data() + at, kFinanceCodeField - 1));
        if (!security)
            continue;
        // Goes from the yyyymmdd number to a time value and then to a float with the same bits,
        // the form in which date fields are held.
        const auto date = [&](size_t off) { return TimeAsFloat(DateNumberToTimeValue(int32_t(U32At(bytes, at + off)))); };
        security->Capital().fill(0.0f);
        SetField(*security, 411, date(12));
        SetField(*security, 451, date(16));
        SetField(*security, 452, date(20));
        // Fills ids 453 to 484 from offsets 24 to 151; ids 451 and 452 are the dates set above.
        for (int i = 0; i < 32; ++i)
            SetField(*security, 453u + uint32_t(i), FloatAt(bytes, at + 24 + 4 * size_t(i)));
        // Fills ids 412 to 427 from offset 152, right behind the 32 finance values, up to the
        // record's end at 216.
        for (int i = 0; i < 16; ++i)
            SetField(*security, 412u + uint32_t(i), FloatAt(bytes, at + 152 + 4 * size_t(i)));
        MarkChanged(*security);
        ++applied;
    }
    return applied;
}

// Carries a count of 0. A successful import can also count 0 when no code matches, so callers must
// look at the error to tell the two apart.
SFinanceImport Refused(FinanceImportError error)
{
    return {error, 0};
}

} // namespace

std::string FinanceFileBytes(const CSecuritiesList& list, int* blocks)
{
    std::string out;
    AppendU16(out, kFinanceWord);
    // Holds the place of the block count, which is known only after the loop.
    AppendU16(out, 0);
    uint16_t n = 0;
    for (const CSecurities& security : list.GetSecurities()) {
        // The count field has 16 bits, so securities after the 65,535th block are left out rather
        // than wrapping the count.
        if (n == 0xFFFF)
            break;
        // Only a security with neither a capital date nor a report date is left out; one of the
        // two is enough.
        if (security.GetCapitalDate() == 0 && security.GetFinanceDate(FINANCE_REPORTDATE) == 0)
            continue;
        std::string code(kFinanceCodeField, '\0');
        WriteFixedGbkField(code.data(), kFinanceCodeField, security.GetFullCode());
        out += code;
        AppendU32(out, kCapitalFieldCount);
        PutFloats(out, security.Capital().data(), kCapitalFieldCount);
        AppendU32(out, kFinanceFieldCount);
        PutFloats(out, security.Finance().data(), kFinanceFieldCount);
        ++n;
    }
    SetU16At(out, 2, n);
    if (blocks)
        *blocks = n;
    return out;
}

int WriteFinanceFile(const CSecuritiesList& list, const std::string& path)
{
    int blocks = 0;
    const std::string bytes = FinanceFileBytes(list, &blocks);
    // -1 means the write failed, while 0 is a written file without blocks.
    return WriteFileAtomically(path, bytes) ? blocks : -1;
}

SFinanceImport ImportFncBytes(CSecuritiesList& list, std::string_view bytes)
{
    if (bytes.size() < 4 || U16At(bytes, 0) != kFinanceWord)
        return Refused(FinanceImportError::wrongHead);
    // Checked whole before the block import takes any of it, so that a file
    // cut short changes no security.
    const size_t n = U16At(bytes, 2);
    // Three blocks need 4 + 672 bytes. Bytes beyond the stated blocks are accepted.
    if ((bytes.size() - 4) / kFncBlock < n)
        return Refused(FinanceImportError::badForm);
    // The two counts stand at offsets 12 and 84 of each block, and both must match the field
    // counts of this program.
    for (size_t i = 0, at = 4; i < n; ++i, at += kFncBlock)
        if (U32At(bytes, at + kFinanceCodeField) != uint32_t(kCapitalFieldCount) ||
            U32At(bytes, at + kFinanceCodeField + 4 + 4 * kCapitalFieldCount) != uint32_t(kFinanceFieldCount))
            return Refused(FinanceImportError::badForm);
    return {FinanceImportError::none, int(CSecuritiesList::ImportFinanceBlock(bytes.data(), bytes.size(), &list))};
}

SFinanceImport ImportFinBytes(CSecuritiesList& list, std::string_view bytes)
{
    if (bytes.size() < 8)
        return Refused(FinanceImportError::badForm);
    const uint32_t form = U32At(bytes, 0);
    if (form == kFinOldForm)
        return {FinanceImportError::none, ApplyOldFinRecords(list, bytes)};
    // This form states its record size in the head and must consist of whole records; the older
    // form is only tested for its mark.
    if (form == kFinNewForm && U32At(bytes, 4) == kFinNewRecord && (bytes.size() - 8) % kFinNewRecord == 0)
        return {FinanceImportError::none, ApplyNewFinRecords(list, bytes)};
    return Refused(FinanceImportError::badForm);
}

SFinanceImport ImportCwdBytes(CSecuritiesList& list, std::string_view bytes)
{
    if (bytes.size() < 12 || int32_t(U32At(bytes, 0)) != kCwdMark)
        return Refused(FinanceImportError::wrongHead);
    const size_t n = U32At(bytes, 4) >= kCwdLongVersion ? 57 : 38;
    // The count the file's writers use reckons from offset 8 although the
    // records start at 12; the reading also stops where the file ends.
    const size_t records = (bytes.size() - 8) / (kFinanceCodeField + 4 * n);
    // A long file of 488 bytes reckons (488 - 8) / 240 = 2 records, but only one whole record
    // follows offset 12. The size test in ApplyValueRecords ends the reading there.
    return {FinanceImportError::none,
            ApplyValueRecords(list, bytes, 12, kFinanceCodeField, n, records,
                              [](const char* p) { return ReadFixedGbkField(p, kFinanceCodeField); })};
}

SFinanceImport ImportFinanceFile(CSecuritiesList& list, const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // The dot must belong to the file name: in "a.b/data" it is part of a directory, so the path
    // has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return Refused(FinanceImportError::unreadable);
    const std::string ext = ToUpperAscii(path.substr(dot + 1));
    // Tested before reading, so a file of another kind is never loaded; it gets the same error as
    // one that cannot be read.
    if (ext != "FNC" && ext != "FIN" && ext != "CWD")
        return Refused(FinanceImportError::unreadable);
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return Refused(FinanceImportError::unreadable);
    if (ext == "FNC")
        return ImportFncBytes(list, bytes);
    return ext == "FIN" ? ImportFinBytes(list, bytes) : ImportCwdBytes(list, bytes);
}
