/*
 * Tells which argument kinds a formula function takes and which kind of value it returns. The
 * compact rows are expanded into a map on the first signature lookup, and later lookups read that
 * map. Result kinds come from separate name sets, combined with the argument kinds the caller
 * passes in. The two sources are not linked, so a new function with arguments needs a row and,
 * unless its result is a series, a place in the result rules as well.
 */
#include "formula/compiler/FunctionSignature.h"

#include "formula/core/FormulaLanguage.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct SignatureRow {
    const char* kinds;   // comma-separated N S NS T NT A; "" no arguments; "=S" "=N" "=T" no-argument result
    const char* names;   // blank-separated
};

// Each name in a row shares that row's signature. "S,N" gives EMA two arguments, first a series
// and then a number.
const SignatureRow kRows[] = {
    {"=S", "OPEN HIGH LOW CLOSE VOL AMOUNT OPENINT QT ADVANCE DECLINE PINGPAN KONGPAN BUYVOL SELLVOL ISBUYORDER "
           "INDEXO INDEXH INDEXL INDEXC INDEXV INDEXA INDEXADV INDEXDEC DAY WEEKDAY MONTH YEAR DATE HOUR MINUTE "
           "TIME BARPOS BARSTATUS DAYS1970 TIME0 ISUP ISEQUAL ISDOWN ISLASTBAR PVI NVI"},
    {"=N", "TOTALBARSCOUNT CURRBARSCOUNT CAPITAL STKTYPE DATATYPE ISSPLIT VOLUNIT MINDIFF CURRENTDATE CURRENTTIME "
           "DATACOUNT ZQDMNUM ZQDMSUM"},
    {"=T", "MARKETLABEL MARKETNAME STKLABEL STKNAME BLKNAME TYPESTR"},
    {"N", "BIDPRICE BIDVOL ASKPRICE ASKVOL SPLIT SPLITBARS DIVIDEND DIVIDBARS SPLITDATA RAND BETA BETAUP BETADOWN "
          "PPART DYNAINFO FINANCE FINANCE2 SYSPARAM SCRIPTTYPE"},
    {"NS,NS", "DATEDIFF COUNT SUM REF REFX BACKSET HHV LLV DMA HHVBARS LLVBARS SUMBARS CROSS ANY ALL MOD MAX MIN "
              "POW POLYLINE PARTLINE"},
    {"NS", "OPENMINUTES D1970TODATE DATETOD1970 DATETODAY DAYTODATE T0TOTIME TIMETOT0 HHVALL LLVALL BARSLASTCOUNT "
           "NOT REVERSE ABS SGN CEILING FLOOR INTPART FRACPART ROUND SIN COS TAN ASIN ACOS ATAN LOG LN EXP SQRT "
           "COST WINNER VERTLINE"},
    {"S,N", "HOD LOD EMA WMA MD FLATZIGA ZIGA FFT SETLBOUND"},
    {"S,NS", "MA MEMA FILTER STD STDP VAR VARP AVEDEV DEVSQ FORCAST SLOPE"},
    {"S,N,N", "SMA PEAKA PEAKBARSA TROUGHA TROUGHBARSA"},
    {"NS,NS,NS,NS", "SETVAL"},
    {"NS,NS,NS", "TMA LONGCROSS BETWEEN RANGE LAST SAR SARTURN FILLRGN"},
    {"S", "BARSCOUNT BARSSINCE BARSLAST UBOUND LBOUND"},
    {"NS,A,A", "IF"},
    {"S,S", "VALUEWHEN"},
    {"S,S,N", "RELATE COVAR BETA2"},
    {"T,S,N,N", "CORRTPL"},
    {"NS,N", "ZIG FLATZIG NUMTOSTR NUMBERSUM"},
    {"NS,N,N", "PEAK PEAKBARS TROUGH TROUGHBARS"},
    {"N,NS", "LWINNER PWINNER"},
    {"N,T", "DYNAINFO2"},
    {"NT", "EXTDATA ESTDATA SELFDATA"},
    {"T", "STKNAMEEX INBLOCK STKCOUNT TPLDATACOUNT STRLEN LTRIM RTRIM STKLABELN LOWERSTR UPPERSTR STRTONUM "
          "SELFSTRING FINDINDEXBYTIME"},
    {"T,T", "STKINBLOCK STRCMP"},
    {"T,N", "STKFROMBLK STRLEFT STRRIGHT F10FIND"},
    {"T,T,N", "STRNCMP STRFIND"},
    {"T,N,N", "STRMID"},
    {"N,N", "F10TEXT"},
    {"T,T,N,N", "STKINDI"},
    {"S,N,N,N", "SORT SORTPOS"},
    {"S,NS,S,NS,N,N", "LINEVALUE"},
    {"NS,N,T", "PLAYSOUND"},
    {"N,N,N", "COLORRGB STRIP"},
    {"NS,NS,NT", "DRAWICON"},
    {"NS,NS,S,NS,N", "DRAWLINE"},
    {"NS,NS,NS,NS,N", "STICKLINE DRAWSL"},
    {"NS,NT", "DRAWGBKLAST EXPLAINICON"},
    {"NS,NS,T", "DRAWTEXT"},
    {"NS,N,N,N,T", "DRAWTEXTEX"},
    {"NS,NS,NS,N", "DRAWNUMBER"},
    {"NS,N,N,N", "DRAWGBK"},
    {"NS,T", "DRAWBKBMP EXPLAIN"},
    {"NS,NS,NS,NS,NS", "DRAWRECTABS DRAWRECTREL"},
    {"S,S,S,S,N", "KLINE"},
    {"NS,T,NS,N,N", "EXPLAINEX"},
};

uint32_t MaskOf(std::string_view k)
{
    if (k == "N")
        return FML_VALUE_NUMBER;
    if (k == "S")
        return FML_VALUE_SERIES;
    if (k == "NS")
        return FML_VALUE_NUMBER_OR_SERIES;
    if (k == "T")
        return FML_VALUE_STRING;
    if (k == "NT")
        return FML_VALUE_NUMBER_OR_STRING;
    // "A" has no test of its own and ends here, as does any unrecognised kind, so a mistyped kind
    // in a row would accept everything.
    return FML_VALUE_ANY;
}

// Splits without copying: the pieces point into s and are valid only as long as its characters.
// Empty pieces are dropped, so a doubled separator does no harm. For "T,N" the first piece ends at
// index 1 and the second starts at 2.
std::vector<std::string_view> Words(std::string_view s, char sep)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find(sep, i);
        if (j == std::string_view::npos)
            j = s.size();
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

const std::unordered_map<std::string_view, FunctionSignature>& Signatures()
{
    // Built once, on first use. The keys are views into the string literals of kRows, which live
    // as long as the program.
    static const std::unordered_map<std::string_view, FunctionSignature> map = [] {
        std::unordered_map<std::string_view, FunctionSignature> m;
        for (const SignatureRow& r : kRows) {
            FunctionSignature sig;
            std::string_view kinds = r.kinds;
            // "=N" describes a function used without arguments: the mark is cut off and the rest
            // becomes the result kind, while no argument masks are added.
            if (!kinds.empty() && kinds[0] == '=') {
                sig.noArgResult = MaskOf(kinds.substr(1));
            } else {
                // The masks array must have room for the longest row, the six kinds of LINEVALUE.
                for (std::string_view k : Words(kinds, ','))
                    sig.masks[sig.count++] = MaskOf(k);
            }
            // emplace keeps the first entry, so if a name stood in two rows the earlier row would
            // win.
            for (std::string_view n : Words(r.names, ' '))
                m.emplace(n, sig);
        }
        return m;
    }();
    return map;
}

using NameSet = std::unordered_set<std::string_view>;

// These return a number whatever their arguments are, even a series, as with SORT.
const NameSet kNumberResult = {"INBLOCK", "STRCMP", "STRNCMP", "STRLEN", "STKCOUNT", "TPLDATACOUNT", "STRTONUM",
    "STRFIND", "F10FIND", "SORT", "SORTPOS", "SETLBOUND", "STKINBLOCK", "COLORRGB", "FINANCE", "FINANCE2",
    "DYNAINFO", "DYNAINFO2", "SYSPARAM", "UBOUND", "LBOUND", "RAND", "FINDINDEXBYTIME"};
const NameSet kStringResult = {"LTRIM", "RTRIM", "LOWERSTR", "UPPERSTR", "STRLEFT", "STRRIGHT", "STRMID",
    "NUMTOSTR", "STKNAMEEX", "STKFROMBLK", "F10TEXT", "SELFSTRING", "STKLABELN"};
// These follow their first argument: ABS of a number is a number, ABS of a series is a series.
const NameSet kNumberIfFirst = {"SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN", "ROUND", "REVERSE", "ABS", "SGN",
    "NOT", "LOG", "LN", "EXP", "SQRT", "CEILING", "FLOOR", "INTPART", "FRACPART", "OPENMINUTES", "D1970TODATE",
    "DATETOD1970", "T0TOTIME", "TIMETOT0", "DATETODAY", "DAYTODATE"};
const NameSet kNumberIfFirstTwo = {"POW", "MOD", "MAX", "MIN", "DATEDIFF", "NUMBERSUM"};
const NameSet kNumberIfAllThree = {"BETWEEN", "RANGE"};

} // namespace

// Names must match exactly, in upper case as in the rows. The returned pointer stays valid because
// the map is never changed after it is built; null means the name has no row.
const FunctionSignature* FindFunctionSignature(std::string_view name)
{
    const auto& m = Signatures();
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}

// The rules are tried in order and the first match decides. A result of -1 means that the argument
// kinds do not fit together.
int FunctionResultKind(std::string_view name, uint32_t id, const uint32_t* args, int count)
{
    // Tests for exactly the number kind, not for a shared bit. A missing argument counts as not a
    // number, which also keeps the read inside args.
    auto isNumber = [&](int i) { return i < count && args[i] == FML_VALUE_NUMBER; };
    // The id range is checked before the names, so a function in it yields no value even if a set
    // below lists it; only STRIP gives a number.
    if (id >= 0x40C01 && id <= 0x40C19)
        return name == "STRIP" ? FML_VALUE_NUMBER : FML_VALUE_NONE;
    if (name == "EXPLAIN" || name == "EXPLAINEX" || name == "EXPLAINICON")
        return FML_VALUE_NONE;
    if (kNumberResult.count(name))
        return FML_VALUE_NUMBER;
    if (kStringResult.count(name))
        return FML_VALUE_STRING;
    if (kNumberIfFirst.count(name))
        return isNumber(0) ? FML_VALUE_NUMBER : FML_VALUE_SERIES;
    if (kNumberIfFirstTwo.count(name))
        return isNumber(0) && isNumber(1) ? FML_VALUE_NUMBER : FML_VALUE_SERIES;
    if (kNumberIfAllThree.count(name))
        return isNumber(0) && isNumber(1) && isNumber(2) ? FML_VALUE_NUMBER : FML_VALUE_SERIES;
    // With a series condition and two number branches, IF falls through to a series. Two string
    // branches give a string whatever the condition is, and one string branch beside another kind
    // gives -1.
    if (name == "IF" && count == 3) {
        if (isNumber(0) && isNumber(1) && isNumber(2))
            return FML_VALUE_NUMBER;
        bool s1 = args[1] == FML_VALUE_STRING;
        bool s2 = args[2] == FML_VALUE_STRING;
        if (s1 && s2)
            return FML_VALUE_STRING;
        if (s1 != s2)
            return -1;
    }
    // The default for each name that no rule above covers, including unknown ones.
    return FML_VALUE_SERIES;
}
