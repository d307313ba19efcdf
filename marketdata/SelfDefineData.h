#pragma once
// Self-defined data ("自定义数据"): named items the user adds to the market
// data, one number or one text per security, a dated series per security, or
// a dated series of its own. Values are typed in, imported from text files or
// computed from a linked indicator (the extended-data calculation), and kept
// in the selfdata folder: "<name>.ddz", "<name>.ddf", "<name>.dwg", and for a
// per-security series one "<name>/<full code>.dxg" per security.
//
// Item names and codes become path parts: a name must be a plain file name
// (IsValidSelfDataName) on every way in, a code the safe code form, and the
// folder of a type-2 item is deleted only when it lies inside selfdata.
// GUI thread only (the formula services read through their own lock).

#include "marketdata/CharObjArr.h"
#include "marketdata/ExtDefineData.h"

#include <string>
#include <vector>

class SDataList;

enum SelfDataType : int32_t {
    SELFDATA_NUMBER = 0,
    SELFDATA_STRING = 1,
    SELFDATA_SECURITY_SERIES = 2,
    SELFDATA_SERIES = 3,
};

enum SelfDataSource : uint16_t {
    SELFSOURCE_FORMULA = 0,
    SELFSOURCE_STATISTIC = 1,
    SELFSOURCE_SERVER = 2,
    SELFSOURCE_OTHER = 3,
};

inline constexpr uint16_t kSelfDataFileKind = 535;

struct SelfNumberEntry {
    CSecurities* security = nullptr;
    float value = 0;
};

struct SelfStringEntry {
    CSecurities* security = nullptr;
    std::string text;
};

struct SelfSeriesRecord {
    uint32_t time = 0;
    float value = 0;
};
static_assert(sizeof(SelfSeriesRecord) == 8);

// A name that can be an item's file name: not empty, not "." or "..", no
// separator, no leading or trailing blank or dot (IsValidFileName).
bool IsValidSelfDataName(const std::string& name);
// The smallest normal float: a number entry without a value.
float SelfNoNumber();

class CSelfDefineData : public CExtDefineData {
    QV_DECLARE_DYNCREATE(CSelfDefineData)
public:
    CSelfDefineData();
    ~CSelfDefineData() override = default;

    void Serialize(CArchive& ar) override;

    int32_t GetType() const { return m_nValueKind; }
    void SetType(int32_t type);
    // The selfdata folder (with a trailing '/') and the master list codes are found in.
    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    void SetSecurities(CSecuritiesList* securities) { m_pSecurities = securities; }

    // "" when the name or the security's code cannot form a path.
    std::string GetFilePath(const CSecurities* security) const;
    bool DeleteDataFiles(const CSecurities* security);
    bool LoadData(CSecurities* security, bool force = false);
    bool SaveData(CSecurities* security);

    int FindIndex(const CSecurities* security, uint32_t time, bool exactOnly, bool before) const;
    int SetNumber(CSecurities* security, float value, bool overwrite, bool sort);
    int SetString(CSecurities* security, const std::string& text, bool overwrite, bool sort);
    int SetRecord(uint32_t time, float value, bool overwrite);
    void SortEntries();

    // The item's values over the bars into out (bars' count values) for a
    // formula; the first valid index, -1 for none.
    int GetSeries(CSecurities* security, float* out, const SDataList& bars, int tail);
    std::string GetStringValue(CSecurities* security);

    void UpdateSourceFromFormula();
    // The linked indicator's values (date 0: the whole history); the number
    // the calculation gives.
    int Calculate(uint32_t date, bool save, SExtDataEnv& env);
    bool StoreCalcResults(bool save, SExtDataEnv& env);

    // Text exchange (SelfDataText.cpp). mode 0 supplement, 1 overwrite, 2 clear.
    int ImportText(const std::string& path, int32_t type, int mode, IExtProgress* progress = nullptr);
    // Writes the item's values (type 2: of the security, or of every
    // security with a file) to path; the lines written, -1 when the file
    // cannot be written.
    int ExportText(const std::string& path, CSecurities* security, uint32_t from, uint32_t to,
                   IExtProgress* progress = nullptr);
    int ExportSecuritySeries(std::string& out, CSecurities* security, uint32_t from, uint32_t to);

    uint16_t m_wSource = SELFSOURCE_OTHER;
    std::string m_strDescription;
    std::vector<SelfNumberEntry> m_arrNumbers;
    std::vector<SelfStringEntry> m_arrStrings;
    CCharObjArr m_arrRecords;
    CSecurities* m_pCurrent = nullptr;
    CSecurities* m_pLastAsked = nullptr;
    bool m_bLoaded = false;

private:
    CSecurities* FindCode(const std::string& code) const;
    SelfSeriesRecord RecordAt(int i) const;

    std::string m_strFolder;
    CSecuritiesList* m_pSecurities = nullptr;
};

class CSelfDefDataGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CSelfDefDataGroup)
public:
    CSelfDefDataGroup();
    ~CSelfDefDataGroup() override { DeleteAll(); }

    // The selfdata folder; items get it when loaded or added.
    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_strFolder; }
    void SetSecurities(CSecuritiesList* securities) { m_pSecurities = securities; }
    std::string FilePath() const { return m_strFolder + "selfdef.dat"; }
    int Load();
    int Save();
    void Serialize(CArchive& ar) override;

    CSelfDefineData* GetItem(int i) const;
    // The first item of the name (GBK letters compared without case) and
    // type (-1 any); null for an empty name or a type of 4 or more.
    CSelfDefineData* FindItem(const std::string& name, int32_t type) const;
    // Adds an item of a valid name and type 0..3; its position, -1 when refused.
    int AddItem(CSelfDefineData* item);

private:
    std::string m_strFolder;
    CSecuritiesList* m_pSecurities = nullptr;
};

// The type a text exchange file holds by its first non-empty line: 0-3, 4
// when it fits none, -1 for an empty path or a file that cannot be read.
int DetectSelfDataFileType(const std::string& path);
