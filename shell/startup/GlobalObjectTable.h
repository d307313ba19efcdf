#pragma once
// Every program-wide object that start-up creates, in one table: each row of
// the creation order names its object; the objects of subsystems not built
// yet are typed slots that their subsystems fill in their row (see
// CMoraineApp::CreateGlobalObjects) and that the shutdown deletes in its
// order like the others. Static objects of the foundation (the log writer,
// the general options, the F10 rules, the layout tree, the composite
// conditions, the formula templates, the block analysis) live in
// foundation/ini/GlobalObjects.h.

#include "foundation/ini/GlobalObject.h"

#include <array>
#include <memory>

class CUserInfoManager;
class CMarketGroup;
class CMarketDataFactory;
class CSecuritiesList;
class CSecBlockManager;
class CActionAnalyzer;
class CActionPerformer;
class CFormulaTree;
class CFmlParamGroup;
class CDataProcessManager;
// Subsystems still to come.
class CMoraineDoc;
class CFormulaEditDoc;
class CNewsDoc;
class CAccelGroup;
class CAccelToolGroup;
class CStarFieldGroup;
class CIndiSortGroup;
class CCorrTemplGroup;
class CDataThreadCalc;
class CSecuDataCopy;
class CBaseGraphicCtrl;
class GlobalManagers;
class CImageList;
class CWebUrlTree;
class CKeyboardWizard;
class CPaintObjList;
class CAlertSys;
class CUserNoteGroup;
class CExtDefDataGroup;
class CExtDataCalculator;
class CExtDataServices;
class CSelfDefDataGroup;
class CPMConditionGroup;
class CPatternMatchGroup;
class CCorrAnaObj;
class CAutoUpgrade;
class CCtpQuoteProcess;

struct SMoraineGlobals {
    // Built (rows 3, 5, 6, 11 to 14, 25); the master list's market-data
    // factory and block tree come with it.
    std::unique_ptr<CUserInfoManager> profile;
    std::unique_ptr<CMarketGroup> marketGroup;
    std::unique_ptr<CMarketDataFactory> dataFactory;
    std::unique_ptr<CSecuritiesList> securities;
    std::unique_ptr<CSecBlockManager> blocks;
    std::unique_ptr<CActionAnalyzer> analyzer;
    std::unique_ptr<CActionPerformer> performer;
    std::unique_ptr<CFormulaTree> formulas;
    std::unique_ptr<CFmlParamGroup> formulaParams;
    std::unique_ptr<CDataProcessManager> dataProcess;
    // The global quick tool bar, read and written with the shortcuts (row 15).
    std::unique_ptr<CAccelToolGroup> quickTools;
    // The extended and self-defined data's formula runs and formula
    // functions (rows 36 and 37), over the two catalogues.
    std::unique_ptr<CExtDataCalculator> extCalculator;
    std::unique_ptr<CExtDataServices> extServices;

    // Slots (row numbers of the creation order).
    CGlobalObject<CMoraineDoc> document;                // 7
    CGlobalObject<CFormulaEditDoc> formulaEditDocument; // 8
    CGlobalObject<CNewsDoc> newsDocument;               // 9
    CGlobalObject<CAccelGroup> accelerators;            // 15
    CGlobalObject<CStarFieldGroup> starFields;          // 16
    CGlobalObject<CIndiSortGroup> indicatorSorts;       // 17
    CGlobalObject<CCorrTemplGroup> correlationTemplates; // 18
    CGlobalObject<CDataThreadCalc> dataThreadCalc;      // 20
    CGlobalObject<CSecuDataCopy> securityDataCopy;      // 21
    CGlobalObject<CBaseGraphicCtrl> regionFactory;      // 22
    CGlobalObject<GlobalManagers> globalManagers;       // 24
    std::array<CGlobalObject<CImageList>, 3> iconLists; // 26 to 28
    CGlobalObject<CWebUrlTree> webUrls;                 // 29
    CGlobalObject<CKeyboardWizard> keyboardWizard;      // 30
    CGlobalObject<CPaintObjList> drawings;              // 31
    CGlobalObject<CAlertSys> alerts;                    // 32, loaded in 34
    CGlobalObject<CUserNoteGroup> userNotes;            // 35
    CGlobalObject<CExtDefDataGroup> extDefinitions;     // 36
    CGlobalObject<CSelfDefDataGroup> selfDefinitions;   // 37
    CGlobalObject<CPMConditionGroup> patternConditions; // 38
    CGlobalObject<CPatternMatchGroup> patternMatches;   // 39
    CGlobalObject<CCorrAnaObj> correlationAnalysis;     // 44
    CGlobalObject<CAutoUpgrade> autoUpgrade;            // 45
    CGlobalObject<CCtpQuoteProcess> ctpQuotes;          // 46
};
