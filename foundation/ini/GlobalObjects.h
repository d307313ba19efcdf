#pragma once
// The objects the program holds in static storage, in the order they are
// constructed (and in reverse, destroyed): all exist, empty, before the
// application starts; the shell loads and saves the persistent ones. Objects of
// later subsystems are slots their subsystems fill at start-up (see
// GlobalObject.h).

#include "foundation/ini/F10IniFile.h"
#include "foundation/ini/GeneralCalcParam.h"
#include "foundation/ini/GeneralObjectsFwd.h"
#include "foundation/ini/GeneralOption.h"
#include "foundation/ini/GlobalObject.h"
#include "foundation/ini/LogWriter.h"

#include <string>

extern CLogWriter g_logWriter;                            // 1
extern CGlobalObject<CActionPerformer> g_screenPerformer; // 2: screening, tests, indicator sort, trading systems
extern CGlobalObject<CActionPerformer> g_alertPerformer;  // 3: the alert check
extern CGlobalObject<CActionPerformer> g_nestedPerformer; // 4: formulas called by a running formula
extern CGlobalObject<CConditionTreeCtl> g_conditionTree;  // 5: fmlccd.dat
extern CGeneralCalcParam g_generalCalcParam;              // 6: generalparam.ini
extern CGeneralOption g_generalOption;                    // 7: option.ini
extern CF10IniFile g_f10IniFile;                          // 8: f10.ini
extern CGlobalObject<CForecastGroup> g_forecastGroup;     // 9
extern CGlobalObject<CLocateAnaObj> g_locateAnaObj;       // 10
extern CGlobalObject<CBlkAnaObj> g_blkAnaObj;             // 11: blkana.dat
extern CGlobalObject<CLayoutTree> g_layoutTree;           // 12

// Texts the shell fills during start-up.
extern std::string g_strProductTitle;     // 13
extern std::string g_strEditionName;      // 14
extern std::string g_strAboutLine;        // 15: stays empty
extern std::string g_strWebAddress;       // 16
extern std::string g_strServiceNumber;    // 17: customer-service group number
extern std::string g_strProgramFolder;    // 18
extern std::string g_strMainWindowClass;  // 19: for the single-instance test
extern std::string g_strCommandLineFile;  // 20: formula file to import
extern std::string g_strDriverUserName;   // 21: set by the data driver's callback
extern std::string g_strExitCommand;      // 22: what to start at exit (set by the upgrade check)
