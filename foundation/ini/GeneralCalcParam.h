#pragma once
// The general parameters of generalparam.ini: one member object per section,
// plus the often-used formula lists of "oftenfml". Loaded once at start-up;
// the panels and dialogs then read and change the fields in place and call
// NoteChanged: the file is written soon after, in one write, and the exit
// writes what is still pending.

#include "foundation/ini/GeneralOption.h"
#include "foundation/ini/ParamSections.h"
#include "foundation/ini/RadarParam.h"
#include "foundation/ini/TrustExeParam.h"
#include "platform/save/PendingSave.h"

class CGeneralCalcParam : public CGeneralOption {
public:
    CGeneralCalcParam() { m_trustSet.SetModifiedFlag(&m_bModified); }
    ~CGeneralCalcParam() override = default;

    // Loads every section, each starting from its defaults (so a key missing
    // from the file keeps its default); a section that fails takes its
    // defaults whole. False (and m_bModified set, so the file is written at
    // exit) when any failed.
    bool LoadAllOrDefaults();
    // Saves every section, stopping at the first failure, and the formula lists
    // in any case; m_bModified stays set unless all were written.
    bool SaveAll();
    // A change of the user's: m_bModified set, and the file written soon.
    void NoteChanged()
    {
        m_bModified = true;
        m_save.MarkChanged();
    }

    // Per section: a load is false at the first key that fails (missing file or
    // a value that breaks the section's rules); a save at the first failed write.
    bool LoadMcSetup();
    bool SaveMcSetup();
    bool LoadAntiClockSetup();
    bool SaveAntiClockSetup();
    bool LoadRadarSetup();
    bool SaveRadarSetup();
    bool LoadZsgxSetup();
    bool SaveZsgxSetup();
    bool LoadOftenFml();
    bool SaveOftenFml();
    bool LoadKjckSetup();
    bool SaveKjckSetup();
    bool LoadSaveChart();
    bool SaveSaveChart();
    bool LoadCloseWork();
    bool SaveCloseWork();
    bool LoadQdyhcz();
    bool SaveQdyhcz();
    bool LoadLytSet();
    bool SaveLytSet();
    bool LoadTrustSet();
    bool SaveTrustSet();
    bool LoadBackup();
    bool SaveBackup();
    bool LoadOthers();
    bool SaveOthers();

    CMovingCostParam m_mcSetup;
    CAntiClockParam m_antiClock;
    CRadarParam m_radar;
    CZsgxCalcParam m_zsgx;
    CToolsBarShowParam m_toolsBar;
    CSaveChartParam m_saveChart;
    CCloseWorkParam m_closeWork;
    CConfirmQueryParam m_confirmQuery;
    CLytSetParam m_lytSet;
    CTrustExeParam m_trustSet;
    COtherParams m_others;
    CBackupParam m_backup;
    bool m_bModified = false;

private:
    // Only a loaded (or defaulted) file is written: before that the path is unknown.
    CPendingSave m_save{[this] {
        if (m_bModified && !GetIniPath().empty())
            SaveAll();
    }};
    // Integer fields stored as "%f" (or "%d"): read whole and truncated toward
    // zero, with the field's value as the default.
    bool ReadInt(const std::string& section, const char* key, int& field);
    bool ReadUInt(const std::string& section, const char* key, uint32_t& field);
    bool ReadFloat(const std::string& section, const char* key, float& field);
    bool ReadText(const std::string& section, const char* key, std::string& field);
    bool ReadIntList(const std::string& section, const char* key, std::vector<int>& list);
    bool WriteIntF(const std::string& section, const char* key, double value);
    bool WriteIntD(const std::string& section, const char* key, int value);
    bool WriteFloatF(const std::string& section, const char* key, float value);
    bool WriteText(const std::string& section, const char* key, const std::string& value);
};
