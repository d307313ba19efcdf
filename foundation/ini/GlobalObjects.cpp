/*
 * Defines the program-wide objects and shared texts in static storage, and gives callers the
 * often-used formula list that belongs to a key.
 */
#include "foundation/ini/GlobalObjects.h"

#include "foundation/ini/OftenFormulas.h"

// One translation unit, so that construction follows this order and
// destruction the reverse.
CLogWriter g_logWriter;
// The class is still incomplete here: a slot destroys its object through the function pointer
// stored by Create, so this unit never needs the full type.
CGlobalObject<CActionPerformer> g_screenPerformer;
CGlobalObject<CActionPerformer> g_alertPerformer;
CGlobalObject<CActionPerformer> g_nestedPerformer;
CGlobalObject<CConditionTreeCtl> g_conditionTree;
CGeneralCalcParam g_generalCalcParam;
CGeneralOption g_generalOption;
CF10IniFile g_f10IniFile;
CGlobalObject<CForecastGroup> g_forecastGroup;
CGlobalObject<CLocateAnaObj> g_locateAnaObj;
CGlobalObject<CBlkAnaObj> g_blkAnaObj;
CGlobalObject<CLayoutTree> g_layoutTree;

std::string g_strProductTitle;
std::string g_strEditionName;
std::string g_strAboutLine;
std::string g_strWebAddress;
std::string g_strServiceNumber;
std::string g_strProgramFolder;
std::string g_strMainWindowClass;
std::string g_strCommandLineFile;
std::string g_strDriverUserName;
std::string g_strExitCommand;

std::string g_strOftenFmlReal = kDefaultOftenFormulas;
std::string g_strOftenFmlDay = kDefaultOftenFormulas;
std::string g_strOftenFmlScreenReal;
std::string g_strOftenFmlScreenDay;

// The pointer leads to the global itself, so a write through it changes the shared list. Keys
// match by exact case: "Real" gives nullptr, which the caller must test for.
std::string* OftenFormulaList(const std::string& key)
{
    if (key == "real")
        return &g_strOftenFmlReal;
    if (key == "day")
        return &g_strOftenFmlDay;
    if (key == "screenreal")
        return &g_strOftenFmlScreenReal;
    if (key == "screenday")
        return &g_strOftenFmlScreenDay;
    return nullptr;
}
