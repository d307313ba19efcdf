// String and block functions. Texts travel as UTF-8; the functions that
// count, cut or compare bytes work on the text's GBK form (the 8-bit form
// formulas were written for), never cutting a two-byte character in two.

#include "formula/interp/PerformerStringFunctions.h"

#include "formula/interp/FormulaBinding.h"
#include "formula/interp/FormulaReferences.h"
#include "formula/interp/PerformerCallHelpers.h"
#include "formula/interp/PerformerServices.h"

#include "formula/core/SymbolWord.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using perf::Count;

// The ids have gaps (0x41002, 0x41003, 0x4100C and 0x41015 have no name here); such ids are
// registered all the same and end in the default case of CallStringFunction.
enum : uint32_t {
    ID_BLKNAME = 0x41001, ID_F10FIND = 0x41004, ID_F10TEXT = 0x41005, ID_INBLOCK = 0x41006,
    ID_LOWERSTR = 0x41007, ID_LTRIM = 0x41008, ID_MARKETLABEL = 0x41009, ID_MARKETNAME = 0x4100A,
    ID_NUMTOSTR = 0x4100B, ID_RTRIM = 0x4100D, ID_SELFSTRING = 0x4100E, ID_STKCOUNT = 0x4100F,
    ID_STKFROMBLK = 0x41010, ID_STKINBLOCK = 0x41011, ID_STKLABEL = 0x41012, ID_STKNAME = 0x41013,
    ID_STKNAMEEX = 0x41014, ID_STRCMP = 0x41016, ID_STRFIND = 0x41017, ID_STRLEFT = 0x41018,
    ID_STRLEN = 0x41019, ID_STRMID = 0x4101A, ID_STRNCMP = 0x4101B, ID_STRRIGHT = 0x4101C,
    ID_STRTONUM = 0x4101D, ID_TPLDATACOUNT = 0x4101E, ID_TYPESTR = 0x4101F, ID_UPPERSTR = 0x41020,
    ID_STKLABELN = 0x41021,
};

// The F10 text of the security last asked for on this thread: formulas call
// F10FIND and F10TEXT several times per run, the file is read once.
struct F10Cache {
    const CSecurities* security = nullptr;
    std::string gbk;
};

// The returned reference points into this thread's cache, so it holds until the thread asks for
// another security. A null security gives an empty text, which the callers treat as "nothing to
// search".
const std::string& F10Gbk(CSecurities* security)
{
    thread_local F10Cache cache;
    if (cache.security != security) {
        cache.security = security;
        cache.gbk = security ? Utf8ToGbk(security->LoadF10Text()) : std::string();
    }
    return cache.gbk;
}

// A numeric cell counts as an empty text, so a wrong argument type raises no error here. The
// result is a copy and stays usable after the argument cells are popped.
std::string TextOf(const FormulaValueCell& c) { return c.IsString() ? c.text : std::string(); }

// A byte position from a formula (from 1; below 1 counts as 1) as an offset.
size_t StartOffset(float v)
{
    // Position 3 becomes offset 2; 1, 0 and negative positions become offset 0, so the conversion
    // to size_t cannot wrap.
    const int pos = Count(v);
    return pos < 1 ? 0 : size_t(pos - 1);
}

// Offset of needle in a GBK text from offset from, only at character
// starts; npos when absent.
size_t FindGbk(const std::string& gbk, const std::string& needle, size_t from)
{
    // An offset equal to the size passes this test, as std::string::find accepts it.
    if (from > gbk.size())
        return std::string::npos;
    size_t at = gbk.find(needle, from);
    // The second byte of a GBK character can equal an ASCII letter, so a hit there is rejected and
    // the search goes on one byte later. With the bytes 81 41 41 and the needle "A", offset 1
    // belongs to the character begun at 0, and offset 2 is returned.
    while (at != std::string::npos && GbkCharStart(gbk, at) != at)
        at = gbk.find(needle, at + 1);
    return at;
}

// memcmp promises no more than the sign of its result, while formulas are to see exactly -1, 0 or
// 1.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Unsigned comparison of at most n bytes of two byte strings.
int CompareBytes(const std::string& a, const std::string& b, size_t n)
{
    // Both lengths are capped before comparing, so bytes past n cannot decide: "abc" against "ab"
    // gives 0 for n = 2, but 1 for n = 3.
    const size_t la = std::min(a.size(), n), lb = std::min(b.size(), n);
    const int c = std::memcmp(a.data(), b.data(), std::min(la, lb));
    if (c != 0)
        return Sign(c);
    // When the common part is equal, the shorter text sorts first.
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

// The longest leading decimal number of a text ("1234.5e2", no hex, no
// "inf"); 0 when there is none.
double LeadingNumber(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    const size_t begin = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers, while
    // "-" or "." alone ends as 0.
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    // The exponent is looked at through j, and i moves past it only if at least one digit follows.
    // "12e+" therefore reads as 12, and "12e2" as 1200.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9')
                ++j;
            i = j;
        }
    }
    // The piece starts after leading blanks but includes the sign; the scan above has already kept
    // hex, "inf" and trailing text away from ParseDouble.
    return ParseDouble(std::string_view(s).substr(begin, i - begin));
}

// Null stands both for an unknown name and for a missing block manager; callers turn it into 0 or
// an empty text.
CSecBlock* FindBlock(const std::string& name)
{
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    return blocks ? blocks->FindBlock(name) : nullptr;
}


// Replaces the call's arguments by its single result. The text must be complete before this call,
// because the argument cells are popped before the push.
bool PushText(CActionPerformer& p, int argCount, const std::string& text)
{
    p.Pop(argCount);
    return p.PushString(text);
}

bool PushValue(CActionPerformer& p, int argCount, float v)
{
    p.Pop(argCount);
    return p.PushNumber(v);
}

} // namespace

std::string FormulaStrLeft(const std::string& text, int n)
{
    // The test comes before the cast, since a negative n would turn into a huge size_t and return
    // the whole text.
    return n <= 0 ? std::string() : GbkTruncate(text, size_t(n));
}

std::string FormulaStrRight(const std::string& text, int n)
{
    if (n <= 0)
        return {};
    const std::string gbk = Utf8ToGbk(text);
    // Returning here also keeps the subtraction below from wrapping when n exceeds the length.
    if (size_t(n) >= gbk.size())
        return text;
    // The cut falls on a character start, moving right past a split character.
    size_t start = gbk.size() - size_t(n);
    // In a four-byte text of "A", one two-byte character and "B", n = 2 puts start at 2, inside
    // the character that begins at 1. The cut moves to 1 + 2 = 3 and the result is "B", one byte
    // shorter than asked.
    const size_t charStart = GbkCharStart(gbk, start);
    if (charStart != start)
        start = charStart + 2;
    return GbkToUtf8(gbk.substr(start));
}

std::string FormulaStrMid(const std::string& text, int position, int count)
{
    const std::string gbk = Utf8ToGbk(text);
    const size_t start = position < 1 ? 0 : size_t(position - 1);
    if (start >= gbk.size())
        return {};
    // For a six-byte text, position 3 and count 0, start is 2 and n is 4, the rest of the text.
    // The check above guarantees that start is below the size, so the difference is at least 1.
    const size_t n = count < 1 ? gbk.size() - start : size_t(count);
    return GbkSubstr(text, start, n);
}

int FormulaStrFind(const std::string& text, const std::string& part, int position)
{
    const std::string gbk = Utf8ToGbk(text);
    const size_t at = FindGbk(gbk, Utf8ToGbk(part), position < 1 ? 0 : size_t(position - 1));
    // Offsets count from 0 and formula positions from 1, which leaves 0 free to mean absent.
    return at == std::string::npos ? 0 : int(at) + 1;
}

int FormulaStrCompare(const std::string& a, const std::string& b, int maxBytes)
{
    // Zero bytes are equal by definition, so neither text is converted; a negative limit selects
    // the comparison of the full texts instead.
    if (maxBytes == 0)
        return 0;
    if (maxBytes < 0)
        return Sign(GbkCompare(a, b));
    return CompareBytes(Utf8ToGbk(a), Utf8ToGbk(b), size_t(maxBytes));
}

double FormulaStrToNum(const std::string& text)
{
    std::string s = text;
    // Every comma goes, wherever it stands, so "1,234.5 pts" becomes "1234.5 pts" and reads as
    // 1234.5, but "1,2" reads as 12.
    s.erase(std::remove(s.begin(), s.end(), ','), s.end());
    return LeadingNumber(s);
}

std::string FormulaNumToStr(float value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    // The cap bounds the length of the printed text; more than 20 decimals are cut to 20 without
    // an error.
    if (decimals > 20)
        decimals = 20;
    // The format is made in two steps: "%%" leaves one percent sign, so decimals = 2 gives "%.2f",
    // which then formats the value.
    const std::string pattern = Format("%%.%df", decimals);
    return Format(pattern.c_str(), double(value));
}

bool CallStringFunction(CActionPerformer& p, const FormulaInstruction& ins, int argCount)
{
    const uint32_t id = ins.code;
    // Checked before any cell is addressed, as arg() counts on argCount cells being there. The
    // failure is reported through SetError; the return value is still true and nothing is popped
    // or pushed.
    if (p.GetStackDepth() < argCount) {
        p.SetError(1);
        return true;
    }
    // arg reaches the k-th argument from 0 while all of them are still on the stack, and num
    // reduces one to a single float. Both must be used before PushText or PushValue pops the
    // cells.
    auto arg = [&](int k) -> FormulaValueCell& { return p.Arg(k, argCount); };
    auto num = [&](int k) { return perf::LastValue(p, arg(k)); };
    CSecurities* sec = p.GetSecurity();
    switch (id) {
    case ID_BLKNAME:
        return PushText(p, argCount, sec ? sec->GetBlockNames() : std::string());
    case ID_F10FIND: {
        const std::string& f10 = F10Gbk(sec);
        const std::string part = Utf8ToGbk(TextOf(arg(0)));
        size_t at = std::string::npos;
        if (!f10.empty())
            at = FindGbk(f10, part, StartOffset(num(1)));
        // Absent text gives -1 here, unlike STRFIND, which gives 0; a hit at offset 0 gives 1.
        return PushValue(p, argCount, at == std::string::npos ? -1.0f : float(at + 1));
    }
    case ID_F10TEXT: {
        const std::string& f10 = F10Gbk(sec);
        const size_t start = StartOffset(num(0));
        const int m = Count(num(1));
        std::string piece;
        if (start < f10.size()) {
            size_t length = 0;
            // Without a positive length the piece runs to the end of the line, or of the text if
            // no line break follows. A start on the line break itself gives length 0.
            if (m < 1) {
                const size_t eol = f10.find_first_of("\r\n", start);
                length = (eol == std::string::npos ? f10.size() : eol) - start;
            } else {
                length = size_t(m);
            }
            // Cut on whole characters of the GBK text.
            size_t from = GbkCharStart(f10, start);
            // If start falls inside a character, from lies before it, and the length grows by the
            // difference so the end stays put. With start 5, from 4 and length 3, four bytes are
            // taken from 4, ending at 8 = 5 + 3.
            std::string cut = GbkTruncateBytes(std::string_view(f10).substr(from), length + (start - from));
            piece = GbkToUtf8(cut);
        }
        return PushText(p, argCount, piece);
    }
    case ID_INBLOCK:
        return PushValue(p, argCount, sec && sec->IsInBlock(TextOf(arg(0))) ? 1.0f : 0.0f);
    case ID_LOWERSTR:
        return PushText(p, argCount, ToLowerAscii(TextOf(arg(0))));
    case ID_UPPERSTR:
        return PushText(p, argCount, ToUpperAscii(TextOf(arg(0))));
    case ID_LTRIM:
        return PushText(p, argCount, TrimLeft(TextOf(arg(0))));
    case ID_RTRIM:
        return PushText(p, argCount, TrimRight(TextOf(arg(0))));
    case ID_MARKETLABEL:
        return PushText(p, argCount, sec && sec->GetMarket() ? sec->GetMarket()->GetCode() : std::string());
    case ID_MARKETNAME:
        return PushText(p, argCount, sec && sec->GetMarket() ? sec->GetMarket()->GetName() : std::string());
    case ID_NUMTOSTR: {
        FormulaValueCell& n = arg(0);
        std::string text;
        if (perf::HasValues(n)) {
            const float v = perf::LastValue(p, n);
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            // The marker is compared by its bits, not as a float. A series whose first valid index
            // lies past the last bar, such as 10 with 10 bars, has no value either; both cases
            // leave the text empty.
            if (bits != kNoValueMarkerBits && !(n.IsSeries() && p.GetBarCount() - 1 < n.Series()->GetFirstValid()))
                text = FormulaNumToStr(v, Count(num(1)));
        }
        return PushText(p, argCount, text);
    }
    case ID_SELFSTRING:
    {
        // The services are requested before the security is checked, so a missing service is
        // noticed even in a run without a security. An empty text is pushed in either case.
        IFormulaDataServices* services = RequireDataServices(p, EFmlService::SelfString);
        return PushText(p, argCount, sec && services ? services->GetSelfString(*sec, TextOf(arg(0))) : std::string());
    }
    case ID_STKCOUNT: {
        CSecBlock* block = FindBlock(TextOf(arg(0)));
        return PushValue(p, argCount, block ? float(block->GetSecurityCount()) : 0.0f);
    }
    case ID_STKFROMBLK: {
        CSecBlock* block = FindBlock(TextOf(arg(0)));
        // Members are numbered from 1 in formulas. Subtracting 0.6 turns 1 into 0.4 and index 0,
        // and 3 into 2.4 and index 2, and leaves room for a float slightly below the whole number,
        // such as 2.9999.
        const int i = perf::Trunc(double(num(1)) - 0.6);
        std::string code;
        // The index is tested against both ends of the list, and a slot of the list may hold null;
        // each such case yields an empty text.
        if (block && i >= 0 && i < int(block->Members().size()) && block->Members()[size_t(i)])
            code = block->Members()[size_t(i)]->GetFullCode();
        return PushText(p, argCount, code);
    }
    case ID_STKINBLOCK: {
        CSecurities* other = FindReferencedSecurity(p, ToUpperAscii(TextOf(arg(0))));
        return PushValue(p, argCount, other && other->IsInBlock(TextOf(arg(1))) ? 1.0f : 0.0f);
    }
    case ID_STKLABEL:
        return PushText(p, argCount, sec ? sec->GetCode() : std::string());
    case ID_STKNAME:
        return PushText(p, argCount, sec ? sec->GetName() : std::string());
    case ID_STKNAMEEX: {
        CSecuritiesList* list = RequireSecurities(p);
        CSecurities* other = list ? list->FindSecurityAnyMarket(ToUpperAscii(TextOf(arg(0)))) : nullptr;
        return PushText(p, argCount, other ? other->GetName() : std::string());
    }
    case ID_STKLABELN: {
        CSecuritiesList* list = RequireSecurities(p);
        // The name is searched as written, whereas STKINBLOCK and STKNAMEEX turn their code
        // argument into upper case first.
        CSecurities* other = list ? list->FindSecurityByName(TextOf(arg(0))) : nullptr;
        return PushText(p, argCount, other ? other->GetCode() : std::string());
    }
    case ID_STRCMP:
        return PushValue(p, argCount, float(FormulaStrCompare(TextOf(arg(0)), TextOf(arg(1)), -1)));
    case ID_STRNCMP: {
        const int n = Count(num(2));
        // A negative count becomes 0 and so compares equal; passed on unchanged, it would ask
        // FormulaStrCompare for the full texts.
        return PushValue(p, argCount, float(FormulaStrCompare(TextOf(arg(0)), TextOf(arg(1)), n < 0 ? 0 : n)));
    }
    case ID_STRFIND:
        return PushValue(p, argCount, float(FormulaStrFind(TextOf(arg(0)), TextOf(arg(1)), Count(num(2)))));
    case ID_STRLEFT:
        return PushText(p, argCount, FormulaStrLeft(TextOf(arg(0)), Count(num(1))));
    case ID_STRRIGHT:
        return PushText(p, argCount, FormulaStrRight(TextOf(arg(0)), Count(num(1))));
    case ID_STRMID:
        return PushText(p, argCount, FormulaStrMid(TextOf(arg(0)), Count(num(1)), Count(num(2))));
    case ID_STRLEN:
        return PushValue(p, argCount, float(GbkLength(TextOf(arg(0)))));
    case ID_STRTONUM:
        return PushValue(p, argCount, float(FormulaStrToNum(TextOf(arg(0)))));
    case ID_TPLDATACOUNT: {
        // The bars are fetched just for their number and are dropped when the case ends.
        std::vector<SHisData> bars;
        IFormulaDataServices* services = RequireDataServices(p, EFmlService::Templates);
        const bool found = services && services->GetTemplateBars(TextOf(arg(0)), bars);
        return PushValue(p, argCount, found ? float(bars.size()) : 0.0f);
    }
    case ID_TYPESTR:
        return PushText(p, argCount, sec && sec->GetKindInfo() ? sec->GetKindInfo()->name : std::string());
    default:
        // An id of the range without a function: an empty text.
        return PushText(p, argCount, std::string());
    }
}

void RegisterStringPerformerFunctions(CPerformerRegistry& registry)
{
    // Registers the whole id range, gaps included, so that an id without a case still leaves one
    // result on the stack.
    for (uint32_t id = 0x41001; id <= 0x41021; ++id)
        registry.Add(id, CallStringFunction);
}
