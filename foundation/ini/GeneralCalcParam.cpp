/*
 * Moves the program's settings between the ini file and one parameter object per section, plus the
 * global lists of often used formulas. LoadAllOrDefaults runs the section loaders and SaveAll the
 * matching savers; both go through the small Read and Write helpers at the top. The readers offer
 * a field's present value as the fallback for a missing key, so defaults have to be in place
 * before a section is loaded. A loader that returns false may have filled part of its section, and
 * LoadAllOrDefaults then resets that section. Keys must match between each loader and its saver.
 */
#include "foundation/ini/GeneralCalcParam.h"

#include "foundation/ini/OftenFormulas.h"
#include "foundation/util/TextHelpers.h"
#include "platform/core/PrivateProfile.h"
#include "platform/text/Format.h"

#include <cmath>

namespace {

// Converting a NaN or an out-of-range double to int is undefined in C++, so these cases are
// settled first: NaN gives 0, and values beyond the range are held at its ends. Within the range
// the fraction is dropped, so -3.7 gives -3.
int TruncateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v <= -2147483648.0)
        return INT32_MIN;
    if (v >= 2147483647.0)
        return INT32_MAX;
    return int(v);
}

// "5;30;60;120;": each number in "%d", followed by ';'.
template <typename Values>
std::string NumberList(const Values& values)
{
    std::string text;
    // A colour with its top bit set goes through int and is written as a negative number;
    // LoadMcSetup's cast to uint32_t turns such a number back into the same bits.
    for (auto v : values)
        text += Format("%d", int(v)) + ";";
    return text;
}

} // namespace

// ---- field helpers --------------------------------------------------------

bool CGeneralCalcParam::ReadInt(const std::string& section, const char* key, int& field)
{
    std::string text;
    // The present value is offered as the fallback text, so a missing key keeps it.
    if (!m_iniFile.GetString(section, key, text, Format("%f", double(field)), 512))
        return false;
    // Parsing as a double lets one reader accept both written forms, "12.000000" from WriteIntF
    // and "12" from WriteIntD.
    field = TruncateToInt(ParseDouble(text));
    return true;
}

bool CGeneralCalcParam::ReadUInt(const std::string& section, const char* key, uint32_t& field)
{
    std::string text;
    if (!m_iniFile.GetString(section, key, text, Format("%f", double(field)), 512))
        return false;
    double v = std::trunc(ParseDouble(text));
    // The negated test catches NaN as well as zero and negative numbers. -5 gives 0, and
    // 5000000000 is held at 0xFFFFFFFF.
    field = !(v > 0) ? 0u : v >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(v);
    return true;
}

bool CGeneralCalcParam::ReadFloat(const std::string& section, const char* key, float& field)
{
    // The field is both the destination and the fallback, so the caller's present value has to be
    // a usable one.
    return m_iniFile.GetFloat(section, key, field, field);
}

bool CGeneralCalcParam::ReadText(const std::string& section, const char* key, std::string& field)
{
    return m_iniFile.GetString(section, key, field, field);
}

// A list of whole numbers, each at least 1, as "5;30;60;120;"; at least one.
bool CGeneralCalcParam::ReadIntList(const std::string& section, const char* key, std::vector<int>& list)
{
    // The present list, put into file form, is the fallback for a missing key and then passes the
    // same checks as text from the file.
    std::string text = NumberList(list);
    if (!ReadText(section, key, text))
        return false;
    std::vector<std::string> items;
    SplitString(text, items, ";");
    if (items.empty())
        return false;
    // Collected separately so that a bad item leaves the caller's list as it was: "5;0;60;" fails
    // at the 0 and changes nothing.
    std::vector<int> values;
    for (const std::string& item : items) {
        int v = TruncateToInt(double(ParseInt(item)));
        if (v < 1)
            return false;
        values.push_back(v);
    }
    list = std::move(values);
    return true;
}

// Integers in the "%f" form are written from their exact value: large ones
// (backup times, masks) come back unchanged.
bool CGeneralCalcParam::WriteIntF(const std::string& section, const char* key, double value)
{
    return m_iniFile.WriteString(section, key, Format("%f", value));
}

bool CGeneralCalcParam::WriteIntD(const std::string& section, const char* key, int value)
{
    return m_iniFile.WriteInt(section, key, value);
}

bool CGeneralCalcParam::WriteFloatF(const std::string& section, const char* key, float value)
{
    return m_iniFile.WriteFloat(section, key, value);
}

bool CGeneralCalcParam::WriteText(const std::string& section, const char* key, const std::string& value)
{
    return m_iniFile.WriteString(section, key, value);
}

// ---- all sections ---------------------------------------------------------

bool CGeneralCalcParam::LoadAllOrDefaults()
{
    bool ok = true;
    // Each section starts from its defaults, so a key missing from the file
    // (one cut short, or older) takes the default, never a zero.
    auto load = [this, &ok](auto& section, bool (CGeneralCalcParam::*read)()) {
        // Resetting first supplies the fallbacks that the readers offer for missing keys.
        section.SetDefault();
        // A reader can stop halfway with some fields already taken from the file, so the second
        // reset prevents a mix of file values and defaults.
        if (!(this->*read)()) {
            section.SetDefault();
            ok = false;
        }
    };
    load(m_mcSetup, &CGeneralCalcParam::LoadMcSetup);
    load(m_antiClock, &CGeneralCalcParam::LoadAntiClockSetup);
    load(m_radar, &CGeneralCalcParam::LoadRadarSetup);
    load(m_zsgx, &CGeneralCalcParam::LoadZsgxSetup);
    // These lists are globals without a section object, so they cannot go through the load helper,
    // but a failure still counts in the result.
    if (!LoadOftenFml())
        ok = false; // the lists keep what they held
    load(m_toolsBar, &CGeneralCalcParam::LoadKjckSetup);
    load(m_saveChart, &CGeneralCalcParam::LoadSaveChart);
    load(m_closeWork, &CGeneralCalcParam::LoadCloseWork);
    load(m_confirmQuery, &CGeneralCalcParam::LoadQdyhcz);
    load(m_lytSet, &CGeneralCalcParam::LoadLytSet);
    load(m_trustSet, &CGeneralCalcParam::LoadTrustSet);
    load(m_backup, &CGeneralCalcParam::LoadBackup);
    load(m_others, &CGeneralCalcParam::LoadOthers);
    // Marks the settings as changed, since what is now in memory differs from what the file gave.
    if (!ok)
        m_bModified = true;
    return ok;
}

bool CGeneralCalcParam::SaveAll()
{
    // One write of the file for all sections.
    CProfileChangeSet changes(GetIniPath());
    // The chain stops at the first section that cannot be written, and later ones in it are then
    // not attempted.
    bool saved = SaveMcSetup() && SaveAntiClockSetup() && SaveRadarSetup() && SaveZsgxSetup() &&
                 SaveKjckSetup() && SaveSaveChart() && SaveCloseWork() && SaveQdyhcz() && SaveLytSet() &&
                 SaveTrustSet() && SaveBackup() && SaveOthers();
    // Outside the chain, so the formula lists are written even when a section before them failed;
    // the result does not enter saved.
    SaveOftenFml();
    // Commit stands on the left of && so that it runs even if saved is already false. Swapping the
    // two would skip it after any failed section.
    saved = changes.Commit() && saved;
    m_bModified = !saved;
    return saved;
}

// ---- McSetup --------------------------------------------------------------

bool CGeneralCalcParam::LoadMcSetup()
{
    CMovingCostParam& p = m_mcSetup;
    const std::string& s = p.m_strSection;
    // Fields are filled directly and in order, so a failure leaves the earlier ones changed; the
    // caller has to reset the section.
    if (!ReadInt(s, "mctype", p.m_nDisplayKind) || !ReadInt(s, "calcmethod", p.m_nCalcMethod) ||
        !ReadInt(s, "jxjs", p.m_bFineCalc) || !ReadFloat(s, "sjxs", p.m_fDecay) ||
        !ReadInt(s, "zxjzd", p.m_nBoldBelow) || !ReadFloat(s, "mrhsl", p.m_fDefaultTurnover))
        return false;
    std::string text = NumberList(p.m_crColors);
    if (!ReadText(s, "color", text))
        return false;
    std::vector<std::string> items;
    SplitString(text, items, ";");
    // Exactly four colours are accepted. The check also protects the loop below, which reads
    // items[0] to items[3] unconditionally.
    if (items.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i)
        p.m_crColors[i] = uint32_t(ParseInt(items[i]));
    // Both day lists go through ReadIntList, so an entry below 1 in either one fails the whole
    // section.
    return ReadIntList(s, "hys", p.m_arrFlameDays) && ReadIntList(s, "hyd", p.m_arrActivityDays);
}

bool CGeneralCalcParam::SaveMcSetup()
{
    const CMovingCostParam& p = m_mcSetup;
    const std::string& s = p.m_strSection;
    return WriteIntF(s, "mctype", p.m_nDisplayKind) && WriteIntF(s, "calcmethod", p.m_nCalcMethod) &&
           WriteIntF(s, "jxjs", p.m_bFineCalc) && WriteFloatF(s, "sjxs", p.m_fDecay) &&
           WriteIntF(s, "zxjzd", p.m_nBoldBelow) && WriteFloatF(s, "mrhsl", p.m_fDefaultTurnover) &&
           WriteText(s, "color", NumberList(p.m_crColors)) && WriteText(s, "hys", NumberList(p.m_arrFlameDays)) &&
           WriteText(s, "hyd", NumberList(p.m_arrActivityDays));
}

// ---- AntiClockSetup, ZsgxSetup, KjckSetup, qdyhcz ------------------------------

bool CGeneralCalcParam::LoadAntiClockSetup()
{
    // A hand-edited file may hold any number: the curve needs 1..5000.
    const bool read = ReadInt(m_antiClock.m_strSection, "calccycle", m_antiClock.m_nCalcDays);
    // Runs whether or not the read succeeded, so the field is within limits on both return paths.
    m_antiClock.m_nCalcDays = ClampAntiClockDays(m_antiClock.m_nCalcDays);
    return read;
}

bool CGeneralCalcParam::SaveAntiClockSetup()
{
    return WriteIntF(m_antiClock.m_strSection, "calccycle", m_antiClock.m_nCalcDays);
}

bool CGeneralCalcParam::LoadZsgxSetup()
{
    const std::string& s = m_zsgx.m_strSection;
    return ReadInt(s, "qzlx", m_zsgx.m_nWeightKind) && ReadInt(s, "xtqz", m_zsgx.m_bEqualWithoutShares);
}

bool CGeneralCalcParam::SaveZsgxSetup()
{
    const std::string& s = m_zsgx.m_strSection;
    return WriteIntF(s, "qzlx", m_zsgx.m_nWeightKind) && WriteIntF(s, "xtqz", m_zsgx.m_bEqualWithoutShares);
}

bool CGeneralCalcParam::LoadKjckSetup()
{
    const std::string& s = m_toolsBar.m_strSection;
    return ReadInt(s, "sfxs", m_toolsBar.m_bShow) && ReadInt(s, "xsfs", m_toolsBar.m_nStyle);
}

bool CGeneralCalcParam::SaveKjckSetup()
{
    const std::string& s = m_toolsBar.m_strSection;
    return WriteIntF(s, "sfxs", m_toolsBar.m_bShow) && WriteIntF(s, "xsfs", m_toolsBar.m_nStyle);
}

bool CGeneralCalcParam::LoadQdyhcz()
{
    return ReadInt(m_confirmQuery.m_strSection, "qpqr", m_confirmQuery.m_bAskFullScreen);
}

bool CGeneralCalcParam::SaveQdyhcz()
{
    // Written in the "%d" form; ReadInt parses it just like the "%f" form used by neighbouring
    // sections.
    return WriteIntD(m_confirmQuery.m_strSection, "qpqr", m_confirmQuery.m_bAskFullScreen);
}

// ---- RadarSetup -----------------------------------------------------------

bool CGeneralCalcParam::LoadRadarSetup()
{
    CRadarParam& p = m_radar;
    const std::string& s = p.m_strSection;
    int* sw = p.m_nSwitches;
    // Held aside until every key has been read, unlike the other fields, which change as the chain
    // goes along.
    int kinds = p.m_nKinds;
    // The order of the two reads into LimitUpOpens matters. "dtdk" fills it first, and "ztdk" then
    // uses that as its fallback: with dtdk=1 and no "ztdk" the switch becomes 1, while a present
    // "ztdk" wins. Further down "dtdk" is read again for its own switch, LimitDownOpens.
    bool ok =
        ReadInt(s, "hjfs", sw[CRadarParam::RocketLaunch]) && ReadInt(s, "dbzm", sw[CRadarParam::BigBuy]) &&
        // Older files keep switch 4 under switch 9's key only: that is the fallback.
        ReadInt(s, "dtdk", sw[CRadarParam::LimitUpOpens]) && ReadInt(s, "ztdk", sw[CRadarParam::LimitUpOpens]) &&
        ReadInt(s, "gtts", sw[CRadarParam::HighDive]) && ReadInt(s, "ydmp", sw[CRadarParam::BigBidOrder]) &&
        ReadInt(s, "fztb", sw[CRadarParam::SealLimitUp]) && ReadInt(s, "qdld", p.m_bAutoStart) &&
        ReadInt(s, "fdtb", sw[CRadarParam::SealLimitDown]) && ReadInt(s, "dtdk", sw[CRadarParam::LimitDownOpens]) &&
        ReadInt(s, "dbmap", sw[CRadarParam::BigSell]) && ReadInt(s, "ydmap", sw[CRadarParam::BigAskOrder]) &&
        ReadInt(s, "dffl", sw[CRadarParam::VolumeSurge]) && ReadInt(s, "jrxg", sw[CRadarParam::NewDayHigh]) &&
        ReadInt(s, "jecj", sw[CRadarParam::HugeTrade]) && ReadInt(s, "dkcy", sw[CRadarParam::LowOpenRise]) &&
        ReadInt(s, "gkcy", sw[CRadarParam::HighOpenFall]) && ReadInt(s, "jrxd", sw[CRadarParam::NewDayLow]) &&
        ReadInt(s, "hjff", p.m_nRiseTest) && ReadFloat(s, "jsjdz", p.m_fRiseSpeed) &&
        ReadFloat(s, "dbbl", p.m_fSingleChange) && ReadFloat(s, "dbmxz", p.m_fHugeTrade) &&
        ReadFloat(s, "dfxsdy", p.m_fSurgeVolume) && ReadFloat(s, "dflbdy", p.m_fSurgeRatio) &&
        ReadFloat(s, "cxgxsdy", p.m_fHighVolume) && ReadFloat(s, "cxglbdy", p.m_fHighRatio) &&
        ReadFloat(s, "cxdxsdy", p.m_fLowVolume) && ReadFloat(s, "cxdlbdy", p.m_fLowRatio) &&
        ReadInt(s, "dbzmff", p.m_nBigTradeBy) && ReadFloat(s, "dbShou", p.m_fBigTradeUnits) &&
        ReadFloat(s, "dbwan", p.m_fBigTradeAmount) && ReadFloat(s, "dbBfs", p.m_fBigTradeShare) &&
        ReadInt(s, "dmpzmff", p.m_nBigOrderBy) && ReadFloat(s, "dmpShou", p.m_fBigOrderUnits) &&
        ReadFloat(s, "dmpwan", p.m_fBigOrderAmount) && ReadFloat(s, "dmpBf", p.m_fBigOrderShare) &&
        ReadFloat(s, "xxshou", p.m_fOrderAlertUnits) && ReadFloat(s, "dkbfb", p.m_fLowOpenPercent) &&
        ReadFloat(s, "dkszs", p.m_fLowOpenRise) && ReadFloat(s, "gkbfb", p.m_fHighOpenPercent) &&
        ReadFloat(s, "gkxds", p.m_fHighOpenFall) && ReadInt(s, "jkbk", p.m_bWatchBlock) &&
        ReadInt(s, "lxlb", kinds) && ReadText(s, "bkmc", p.m_strBlock) && ReadInt(s, "xsts", p.m_nChartRecords) &&
        ReadText(s, "glmc", p.m_strNameFilter) && ReadInt(s, "tcck", p.m_bPopup);
    if (!ok)
        return false;
    p.m_nKinds = kinds;
    // Called last, when the switches and kinds hold their loaded values.
    p.BuildFlagMask();
    return true;
}

bool CGeneralCalcParam::SaveRadarSetup()
{
    const CRadarParam& p = m_radar;
    const std::string& s = p.m_strSection;
    const int* sw = p.m_nSwitches;
    // Each of the two limit switches gets its own key here, so in a file saved this way the
    // fallback from "dtdk" to "ztdk" no longer comes into play. A key added here also needs a read
    // in LoadRadarSetup.
    return WriteIntF(s, "hjfs", sw[CRadarParam::RocketLaunch]) && WriteIntF(s, "dbzm", sw[CRadarParam::BigBuy]) &&
           WriteIntF(s, "ztdk", sw[CRadarParam::LimitUpOpens]) && WriteIntF(s, "gtts", sw[CRadarParam::HighDive]) &&
           WriteIntF(s, "ydmp", sw[CRadarParam::BigBidOrder]) && WriteIntF(s, "fztb", sw[CRadarParam::SealLimitUp]) &&
           WriteIntF(s, "qdld", p.m_bAutoStart) && WriteIntF(s, "fdtb", sw[CRadarParam::SealLimitDown]) &&
           WriteIntF(s, "dtdk", sw[CRadarParam::LimitDownOpens]) && WriteIntF(s, "dbmap", sw[CRadarParam::BigSell]) &&
           WriteIntF(s, "ydmap", sw[CRadarParam::BigAskOrder]) && WriteIntF(s, "dffl", sw[CRadarParam::VolumeSurge]) &&
           WriteIntF(s, "jrxg", sw[CRadarParam::NewDayHigh]) && WriteIntF(s, "jecj", sw[CRadarParam::HugeTrade]) &&
           WriteIntF(s, "dkcy", sw[CRadarParam::LowOpenRise]) && WriteIntF(s, "gkcy", sw[CRadarParam::HighOpenFall]) &&
           WriteIntF(s, "jrxd", sw[CRadarParam::NewDayLow]) && WriteIntF(s, "hjff", p.m_nRiseTest) &&
           WriteFloatF(s, "jsjdz", p.m_fRiseSpeed) && WriteFloatF(s, "dbbl", p.m_fSingleChange) &&
           WriteFloatF(s, "dbmxz", p.m_fHugeTrade) && WriteFloatF(s, "dfxsdy", p.m_fSurgeVolume) &&
           WriteFloatF(s, "dflbdy", p.m_fSurgeRatio) && WriteFloatF(s, "cxgxsdy", p.m_fHighVolume) &&
           WriteFloatF(s, "cxglbdy", p.m_fHighRatio) && WriteFloatF(s, "cxdxsdy", p.m_fLowVolume) &&
           WriteFloatF(s, "cxdlbdy", p.m_fLowRatio) && WriteIntD(s, "dbzmff", p.m_nBigTradeBy) &&
           WriteFloatF(s, "dbShou", p.m_fBigTradeUnits) && WriteFloatF(s, "dbwan", p.m_fBigTradeAmount) &&
           WriteFloatF(s, "dbBfs", p.m_fBigTradeShare) && WriteIntD(s, "dmpzmff", p.m_nBigOrderBy) &&
           WriteFloatF(s, "dmpShou", p.m_fBigOrderUnits) && WriteFloatF(s, "dmpwan", p.m_fBigOrderAmount) &&
           WriteFloatF(s, "dmpBf", p.m_fBigOrderShare) && WriteFloatF(s, "xxshou", p.m_fOrderAlertUnits) &&
           WriteFloatF(s, "dkbfb", p.m_fLowOpenPercent) && WriteFloatF(s, "dkszs", p.m_fLowOpenRise) &&
           WriteFloatF(s, "gkbfb", p.m_fHighOpenPercent) && WriteFloatF(s, "gkxds", p.m_fHighOpenFall) &&
           WriteIntF(s, "jkbk", p.m_bWatchBlock) && WriteIntF(s, "lxlb", p.m_nKinds) &&
           WriteText(s, "bkmc", p.m_strBlock) && WriteIntD(s, "xsts", p.m_nChartRecords) &&
           WriteText(s, "glmc", p.m_strNameFilter) && WriteIntD(s, "tcck", p.m_bPopup);
}

// ---- oftenfml -------------------------------------------------------------

bool CGeneralCalcParam::LoadOftenFml()
{
    // An empty or missing list ends the load and leaves that list as it was.
    for (const char* key : {"real", "day", "screenreal", "screenday"}) {
        // Starts empty, so a missing key and an empty value look alike. The lists are replaced one
        // at a time: if "day" is empty, "real" already has its new text while "day" and both
        // screen lists stay unchanged.
        std::string value;
        if (!ReadText("oftenfml", key, value) || value.empty())
            return false;
        *OftenFormulaList(key) = value;
    }
    return true;
}

bool CGeneralCalcParam::SaveOftenFml()
{
    // A list that is empty here ends the next LoadOftenFml at its key, so the lists after it are
    // not read then.
    return WriteText("oftenfml", "real", g_strOftenFmlReal) && WriteText("oftenfml", "day", g_strOftenFmlDay) &&
           WriteText("oftenfml", "screenreal", g_strOftenFmlScreenReal) &&
           WriteText("oftenfml", "screenday", g_strOftenFmlScreenDay);
}

// ---- SaveChart, CloseWork, LytSet -----------------------------------------------

bool CGeneralCalcParam::LoadSaveChart()
{
    CSaveChartParam& p = m_saveChart;
    const std::string& s = p.m_strSection;
    // Read into a copy so that an empty path from the file does not replace the present folder. An
    // empty one fails the section, which makes LoadAllOrDefaults reset the picture size and
    // colours too.
    std::string folder = p.m_strFolder;
    if (!ReadInt(s, "xpix", p.m_nWidth) || !ReadInt(s, "ypix", p.m_nHeight) || !ReadInt(s, "color", p.m_nColors) ||
        !ReadInt(s, "sfys", p.m_bCompress) || !ReadText(s, "wjlj", folder) || folder.empty())
        return false;
    p.m_strFolder = folder;
    return true;
}

bool CGeneralCalcParam::SaveSaveChart()
{
    const CSaveChartParam& p = m_saveChart;
    const std::string& s = p.m_strSection;
    return WriteIntD(s, "xpix", p.m_nWidth) && WriteIntD(s, "ypix", p.m_nHeight) &&
           WriteIntD(s, "color", p.m_nColors) && WriteIntD(s, "sfys", p.m_bCompress) &&
           WriteText(s, "wjlj", p.m_strFolder);
}

bool CGeneralCalcParam::LoadCloseWork()
{
    CCloseWorkParam& p = m_closeWork;
    const std::string& s = p.m_strSection;
    // The flags are read before the market text, and one failed read makes LoadAllOrDefaults reset
    // all of them together.
    return ReadInt(s, "kzsj", p.m_bSaveExtData) && ReadInt(s, "1fz", p.m_bSaveMin1) &&
           ReadInt(s, "5fz", p.m_bSaveMin5) && ReadInt(s, "rx", p.m_bSaveDay) && ReadInt(s, "fb", p.m_bSaveTicks) &&
           ReadText(s, "sysc", p.m_strMarkets);
}

bool CGeneralCalcParam::SaveCloseWork()
{
    const CCloseWorkParam& p = m_closeWork;
    const std::string& s = p.m_strSection;
    return WriteIntD(s, "kzsj", p.m_bSaveExtData) && WriteIntD(s, "1fz", p.m_bSaveMin1) &&
           WriteIntD(s, "5fz", p.m_bSaveMin5) && WriteIntD(s, "rx", p.m_bSaveDay) &&
           WriteIntD(s, "fb", p.m_bSaveTicks) && WriteText(s, "sysc", p.m_strMarkets);
}

bool CGeneralCalcParam::LoadLytSet()
{
    CLytSetParam& p = m_lytSet;
    const std::string& s = p.m_strSection;
    return ReadInt(s, "mrjr", p.m_bOpenLayout) && ReadText(s, "jrmc", p.m_strLayout) &&
           ReadText(s, "mrfa", p.m_strScheme) && ReadText(s, "zqdm", p.m_strLastCode) &&
           ReadText(s, "szdm", p.m_strLayoutCode);
}

bool CGeneralCalcParam::SaveLytSet()
{
    const CLytSetParam& p = m_lytSet;
    const std::string& s = p.m_strSection;
    return WriteIntF(s, "mrjr", p.m_bOpenLayout) && WriteText(s, "jrmc", p.m_strLayout) &&
           WriteText(s, "mrfa", p.m_strScheme) && WriteText(s, "zqdm", p.m_strLastCode) &&
           WriteText(s, "szdm", p.m_strLayoutCode);
}

// ---- TrustSet -------------------------------------------------------------

bool CGeneralCalcParam::LoadTrustSet()
{
    CTrustExeParam& p = m_trustSet;
    const std::string& s = p.m_strSection;
    // The list is rebuilt from the file; without clearing it, loaded programs would be added
    // behind those already there.
    p.m_arrPrograms.clear();
    if (!ReadInt(s, "tcount", p.m_nCount))
        return false;
    // The count comes from an editable file and controls the loop below, so a number outside 0 to
    // kMaxPrograms is refused before any numbered key is looked up.
    if (p.m_nCount < 0 || p.m_nCount > CTrustExeParam::kMaxPrograms) {
        p.m_nCount = 0;
        return false;
    }
    for (int i = 0; i < p.m_nCount; ++i) {
        STrustProgram program;
        // The results of these two reads are not checked: a missing name or path leaves that text
        // empty, and AddTrustProgram still gets the entry.
        ReadText(s, Format("tname%d", i).c_str(), program.name);
        ReadText(s, Format("tpath%d", i).c_str(), program.path);
        p.AddTrustProgram(program, false);
    }
    // Taken again from the list, so that it matches the entries really held if fewer were added
    // than the file announced.
    p.m_nCount = int(p.m_arrPrograms.size());
    p.EnsureDefaultTrustProgram();
    return true;
}

bool CGeneralCalcParam::SaveTrustSet()
{
    const CTrustExeParam& p = m_trustSet;
    const std::string& s = p.m_strSection;
    // The list's own size is written, not m_nCount, so the number agrees with the entries that
    // follow.
    if (!WriteIntF(s, "tcount", double(p.m_arrPrograms.size())))
        return false;
    // Numbering starts at 0, as LoadTrustSet expects. After the list shrinks from 3 to 2, this
    // loop does not touch an old "tname2", and loading stops before it because "tcount" is 2.
    for (size_t i = 0; i < p.m_arrPrograms.size(); ++i)
        if (!WriteText(s, Format("tname%zu", i).c_str(), p.m_arrPrograms[i].name) ||
            !WriteText(s, Format("tpath%zu", i).c_str(), p.m_arrPrograms[i].path))
            return false;
    return true;
}

// ---- backup, others -------------------------------------------------------

bool CGeneralCalcParam::LoadBackup()
{
    CBackupParam& p = m_backup;
    const std::string& s = p.m_strSection;
    if (!ReadInt(s, "ysbf", p.m_bCompress) || !ReadText(s, "bfml", p.m_strFolder))
        return false;
    // An empty folder is replaced by the default one and loading goes on, whereas LoadSaveChart
    // treats an empty folder as a failure.
    if (p.m_strFolder.empty())
        p.m_strFolder = CBackupParam::DefaultFolder();
    // The kinds need the unsigned reader: 4294967295 comes back whole here, while ReadInt would
    // hold it at 2147483647.
    return ReadUInt(s, "bfwj", p.m_nKinds) && ReadInt(s, "scbf", p.m_nLastTime);
}

bool CGeneralCalcParam::SaveBackup()
{
    const CBackupParam& p = m_backup;
    const std::string& s = p.m_strSection;
    // WriteIntF takes a double, which represents every 32-bit integer exactly, signed or unsigned,
    // so both the kinds and the last time keep their full value.
    return WriteIntF(s, "ysbf", p.m_bCompress) && WriteText(s, "bfml", p.m_strFolder) &&
           WriteIntF(s, "bfwj", p.m_nKinds) && WriteIntF(s, "scbf", p.m_nLastTime);
}

bool CGeneralCalcParam::LoadOthers()
{
    COtherParams& p = m_others;
    const std::string& s = p.m_strSection;
    // The password text is stored in the field just as the file holds it; no hashing or conversion
    // takes place in this loader or in SaveOthers.
    return ReadInt(s, "sfdj", p.m_bDoubleClickLinks) && ReadInt(s, "sfmmqd", p.m_bAskPassword) &&
           ReadText(s, "qdmm", p.m_strPassword);
}

bool CGeneralCalcParam::SaveOthers()
{
    const COtherParams& p = m_others;
    const std::string& s = p.m_strSection;
    return WriteIntF(s, "sfdj", p.m_bDoubleClickLinks) && WriteIntF(s, "sfmmqd", p.m_bAskPassword) &&
           WriteText(s, "qdmm", p.m_strPassword);
}
