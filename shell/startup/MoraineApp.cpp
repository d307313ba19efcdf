#include "shell/startup/MoraineApp.h"


#include "shell/backup/DataBackup.h"
#include "shell/startup/FileTypeAccess.h"
#include "shell/formulabinding/ExtDataCalculator.h"
#include "shell/formulabinding/ExtDataServices.h"
#include "shell/formulabinding/FormulaDataBinding.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/layout/LayoutTree.h"
#include "shell/password/StartupPassword.h"

#include "acquisition/DataProcessManager.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "shell/document/MoraineDoc.h"
#include "shell/accel/AccelGroup.h"
#include "shell/accel/AccelToolGroup.h"
#include "formula/FmlParamGroup.h"
#include "formula/TemplBindGroup.h"
#include "formula/TradeSysSettings.h"
#include "formula/FormulaTemplManager.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/interp/ActionPerformer.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "acquisition/StagedUpgrade.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/PathUtil.h"
#include "marketdata/ExtDefDataGroup.h"
#include "marketdata/MarketDataFactory.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/DataRoot.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/MarketGroup.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "securities/history/HisFileBarStore.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>
#include <filesystem>
#include <cstdio>
#include <sys/stat.h>

namespace {

// The program's indicator templates (row 19).
std::unique_ptr<CFormulaTemplManager> g_formulaTemplates;
// The templates bound to securities and kinds (tplbind.dat in the template folder).
std::unique_ptr<CTemplBindGroup> g_templateBindings;
// The trading systems' entry prices, colours and stop rules (User/tradesys.dat).
std::unique_ptr<CTradeSysSettingsGroup> g_tradeSysSettings;

// Set by the dialogs whose changes need a new start, read at exit.
std::atomic<uint32_t> RestartRequested{0};

// The read-only defaults a first start puts in place; existing files are never replaced.
const char* const kSystemDefaults[] = {"sysfml.dat"};

void CopyMissingDefaults(const std::string& dataRoot)
{
    const std::string share = GetShareDirectory();
    for (const char* name : kSystemDefaults) {
        const std::string target = dataRoot + "/System/" + name;
        if (FileExists(target))
            continue;
        std::string bytes;
        if (ReadWholeFile(share + "/System/" + name, bytes))
            WriteFileAtomically(target, bytes);
    }
}

// The file named on the command line: the first argument that is no option.
std::string CommandLineFile(const std::vector<std::string>& args)
{
    for (const std::string& a : args)
        if (!a.empty() && a[0] != '-')
            return a;
    return {};
}

} // namespace

CMoraineApp::CMoraineApp(std::vector<std::string> args) : m_args(std::move(args)) {}

CMoraineApp::~CMoraineApp()
{
    if (m_bEndAtOnce) {
        // Ending at once saves nothing: the objects go without their saves.
        // (The program itself ends with _exit; this is for a copy in a test.)
        UnbindFormulaData();
        if (m_globals.profile)
            m_globals.profile->ForgetChanges();
        if (m_globals.blocks) {
            CSecBlockManager::SetGlobal(nullptr);
            if (m_globals.securities)
                m_globals.securities->SetBlockHooks(nullptr);
            m_globals.blocks.reset();
        }
        g_pUserInfoManager = nullptr;
        g_pDataProcessManager = nullptr;
        return; // the rest go with the members; only a code-information file found damaged is written back
    }
    if (m_bCreated)
        DeleteGlobalObjects();
}

void CMoraineApp::RequestRestart()
{
    RestartRequested = 1;
}

bool CMoraineApp::IsRestartRequested()
{
    return RestartRequested != 0;
}

int64_t CMoraineApp::Now() const
{
    return m_now ? m_now() : CurrentTimeSeconds();
}

bool CMoraineApp::IsFormulaFile(const std::string& path)
{
    return GetFileExtension(path) == "fml";
}

void CMoraineApp::Row(int row, const char* object)
{
    m_trace.push_back(Format("create %d %s", row, object));
}

void CMoraineApp::Saved(int order, const char* store)
{
    m_trace.push_back(Format("save %d %s", order, store));
}

void CMoraineApp::Deleted(const char* object)
{
    m_trace.push_back(std::string("delete ") + object);
}

bool CMoraineApp::InitInstance()
{
    // 1, 2. The command line: the data folder, and a formula file to import.
    std::vector<std::string> args = m_args;
    m_strRoot = ResolveDataRoot(args);
    const std::string file = CommandLineFile(args);
    // Made absolute now, against the folder the program was started in: the
    // start moves to the program folder, and a hand-over goes to another copy.
    std::error_code absoluteError;
    g_strCommandLineFile = IsFormulaFile(file) ? std::filesystem::absolute(file, absoluteError).string() : std::string();
    auto endAtOnce = [this](int code, std::string error) {
        m_bEndAtOnce = true;
        m_nExitCode = code;
        m_strError = std::move(error);
        return false;
    };
    // The folder holds the login word and the password digest: a new one is
    // the user's alone; one that others may enter is kept as it is, and said so.
    if (!DirectoryExists(m_strRoot)) {
        CreateFolderOfPath(m_strRoot);
        ::mkdir(m_strRoot.c_str(), 0700);
        if (!DirectoryExists(m_strRoot))
            return endAtOnce(1, "cannot create the data folder " + m_strRoot);
    } else if (struct stat st {}; ::stat(m_strRoot.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        std::fprintf(stderr, "terminal: other users can read the data folder %s (chmod 700 keeps it private)\n",
                     m_strRoot.c_str());
    }

    // 3 to 5. One running copy per data folder: a second start hands its
    // file over to the first and ends; without an answer it is refused.
    g_strMainWindowClass = Format("%s=%s", "MORAINEAPP", m_strRoot.c_str());
    int holder = 0;
    const CDataFolderLock::Result locked = m_folderLock.Acquire(m_strRoot, &holder);
    if (locked == CDataFolderLock::inUse && CRunningCopyChannel::HandOver(m_strRoot, g_strCommandLineFile))
        return endAtOnce(0, "handed over to the copy already running on " + m_strRoot +
                                (g_strCommandLineFile.empty() ? std::string() : ", with " + g_strCommandLineFile));
    if (locked != CDataFolderLock::acquired)
        return endAtOnce(1, m_folderLock.RefusalText(locked, m_strRoot, holder));
    m_channel.Listen(m_strRoot, [this](const std::string& handed) { OnFileHandedOver(handed); });
    // Temporary files of saves that a kill cut short (no other copy can be saving now).
    RemoveLeftSafeFileTemporaries(m_strRoot);

    // 6. A restore staged by the last run is put in place before any store
    //    loads. (Nothing found in the folder is ever run.)
    CDataBackup::ApplyStagedRestore(m_strRoot);
    //    A verified upgrade staged by the last run goes in place the same
    //    way, before Upgrade/ is emptied, and the program starts again to
    //    run what it put there.
    if (std::string problem; ApplyStagedUpgrade(m_strRoot + "/Upgrade/", UpgradeProgramFolder(), &problem) > 0) {
        // No store was opened yet: this copy ends at once, the new one starts.
        if (!StartAgain())
            return endAtOnce(1, "the upgrade is in place, but the program could not start again");
        return endAtOnce(0, "the upgrade is in place: starting again");
    } else if (!problem.empty()) {
        std::fprintf(stderr, "terminal: %s\n", problem.c_str());
    }

    // 7. The product identity.
    g_strProductTitle = ProductTitle();

    // 12. The global objects.
    if (!CreateGlobalObjects())
        return false;

    // 13. The start-up password.
    if (!CheckStartupPassword()) {
        QVMessageBox(LoadResString(64029));
        return endAtOnce(0, {});
    }

    // 14. The weekly backup.
    RunWeeklyBackupWhenDue();

    // 20. The formula file type.
    RegisterFormulaFileType();
    return true;
}

bool CMoraineApp::CreateGlobalObjects()
{
    SMoraineGlobals& g = m_globals;
    m_bCreated = true;
    SetDataRoot(m_strRoot);

    Row(1, "CLogFile");
    g_logWriter.Init(3, m_strRoot + "/Log", "QV", 4);
    Row(2, "current main chart");

    Row(3, "CUserInfoManager");
    CUserInfoManager::SetOptionFilePathsHandler([](const std::string& param, const std::string& option) {
        g_generalCalcParam.SetIniPath(param);
        g_generalOption.SetIniPath(option);
    });
    g.profile = std::make_unique<CUserInfoManager>();
    g_pUserInfoManager = g.profile.get();
    g.profile->Init();
    CSettingsManager& settings = g.profile->Settings();
    if (!settings.SchemesFromFile() && !FileExists(settings.SchemeFilePath()))
        settings.SaveSchemes(); // a first start leaves the built-in schemes on disk

    Row(4, "CGeneralCalcParam");
    g_generalCalcParam.LoadAllOrDefaults();

    Row(5, "CMarketGroup");
    const std::string systemFolder = g.profile->m_strSystemFolder;
    g.marketGroup = std::make_unique<CMarketGroup>();
    g.marketGroup->Load(systemFolder);

    Row(6, "CSecuritiesList");
    RegisterHisFileBarStore();
    g.dataFactory = std::make_unique<CMarketDataFactory>();
    g.securities = std::make_unique<CSecuritiesList>();
    CSecuritiesList::SetGlobal(g.securities.get());
    g.securities->SetDataManagerFactory(g.dataFactory.get());
    if (!g.securities->Init(g.marketGroup->GetRunningDefinitions())) {
        m_strError = "the market data could not be opened";
        return false;
    }
    g.blocks = std::make_unique<CSecBlockManager>(g.securities.get(), g.profile->m_strBlockFolder);
    g.securities->SetBlockHooks(g.blocks.get());
    CSecBlockManager::SetGlobal(g.blocks.get());
    g.blocks->Init(); // an unreadable Block.xml is put aside and reported; defaults follow

    Row(7, "CMoraineDoc");
    g.document.Create();
    Row(8, "CFormulaEditDoc");
    Row(9, "CNewsDoc");
    Row(10, "scheme pens and fonts");
    Row(11, "CActionAnalyzer");
    g.analyzer = std::make_unique<CActionAnalyzer>();
    Row(12, "CActionPerformer");
    g.performer = std::make_unique<CActionPerformer>(0);

    Row(13, "CFormulaTree");
    CopyMissingDefaults(m_strRoot); // the system formulas come from the install on a first start
    g.formulas = std::make_unique<CFormulaTree>();
    g.formulas->SetRootFolder(m_strRoot);
    g.formulas->Load();
    Row(14, "CFmlParamGroup");
    g.formulaParams = std::make_unique<CFmlParamGroup>();
    g.formulaParams->SetFormulaTree(g.formulas.get());
    g.formulaParams->SetRootFolder(m_strRoot);
    g.formulaParams->Load();
    g_tradeSysSettings = std::make_unique<CTradeSysSettingsGroup>();
    g_tradeSysSettings->SetRootFolder(m_strRoot);
    g_tradeSysSettings->Load();
    g_tradeSysSettings->GiveTo(*g.formulas);
    SetTradeSysSettings(g_tradeSysSettings.get());
    // Running formulas reach the program's tree and securities through this.
    BindFormulaData(g.securities.get(), g.formulas.get(), g.profile->m_strExtDllFolder);

    Row(15, "CAccelGroup");
    // The quick tool bar is stored with the shortcuts, in accel.dat.
    g.quickTools = std::make_unique<CAccelToolGroup>();
    SetAccelToolGroup(g.quickTools.get());
    CAccelGroup& accel = g.accelerators.Create();
    accel.SetRootFolder(m_strRoot);
    accel.SetToolGroup(g.quickTools.get());
    accel.Load();
    SetAccelGroup(&accel);
    Row(16, "CStarFieldGroup");
    Row(17, "CIndiSortGroup");
    Row(18, "CCorrTemplGroup");
    Row(19, "CFormulaTemplManager");
    // Chart windows take their pane sets and the strip's tabs from it.
    g_formulaTemplates = std::make_unique<CFormulaTemplManager>();
    g_formulaTemplates->SetFormulaTree(g.formulas.get());
    g_formulaTemplates->SetFolder(g.profile->m_strUserFolder + "inditempl");
    g_formulaTemplates->LoadAll();
    SetFormulaTemplManager(g_formulaTemplates.get());
    g_templateBindings = std::make_unique<CTemplBindGroup>();
    g_templateBindings->SetLookups(g.securities.get(), &g_formulaTemplates->Templates(false),
                                   &g_formulaTemplates->Templates(true));
    g_templateBindings->SetFolder(g_formulaTemplates->Folder());
    g_templateBindings->Load();
    SetTemplBindGroup(g_templateBindings.get());
    Row(20, "CDataThreadCalc");
    Row(21, "CSecuDataCopy");
    Row(22, "CBaseGraphicCtrl"); // regions register their kinds with it as their windows are built
    g.regionFactory.Create();
    Row(23, "CLayoutTree");
    // Read for the windows' pages; not written back at exit until every
    // record kind it holds can be written.
    g_layoutTree.Create(g.profile->m_strLayoutFolder, CLayoutTree::MarketCodesOf(*g.securities));
    CLayoutTree::SetGlobal(g_layoutTree.Get());
    g_layoutTree->Load();
    Row(24, "GlobalManagers");
    g.globalManagers.Create();
    SetGlobalManagers(g.globalManagers.Get());
    g.globalManagers->WorkSpaces().Bind(g.profile->m_strWorkspaceFolder, g.blocks.get(),
                                        &g.document->m_listPages);
    Row(25, "CDataProcessManager"); // the driver opens later, from the main window
    g.dataProcess = std::make_unique<CDataProcessManager>(&settings);
    g.dataProcess->AttachMarketData(*g.securities, g.blocks.get(), g_generalCalcParam.m_radar);
    g_pDataProcessManager = g.dataProcess.get();
    // The custom indexes of User/block/blkindex, once their members and blocks exist.
    CCustomIndex::SetFolder(g.profile->m_strBlkIndexFolder);
    g.dataProcess->CustomIndexes().LoadAll();
    g.blocks->AddBlockDeletingListener([](CSecBlock& block) {
        if (CCustomIndexList* indexes = CCustomIndexList::GetGlobal())
            indexes->ForgetBlock(&block);
    });
    Row(26, "shared icon list 1");
    Row(27, "shared icon list 2");
    Row(28, "shared icon list 3");
    Row(29, "CWebUrlTree");
    Row(30, "keyboard wizard");
    Row(31, "CPaintObjList");
    Row(32, "CAlertSys");
    Row(33, "CConditionTreeCtl");
    Row(34, "CAlertSys load");
    Row(35, "CUserNoteGroup");
    Row(36, "CExtDefDataGroup");
    // Both catalogues are read once here and written only by their manager
    // dialogs, never at exit.
    CExtDefDataGroup& ext = g.extDefinitions.Create();
    ext.SetFolder(g.profile->m_strUserFolder);
    ext.m_pSecurities = g.securities.get();
    ext.Load();
    Row(37, "CSelfDefDataGroup");
    CSelfDefDataGroup& self = g.selfDefinitions.Create();
    self.SetFolder(g.profile->m_strSelfDataFolder);
    self.SetSecurities(g.securities.get());
    self.Load();
    g.extCalculator = std::make_unique<CExtDataCalculator>(g.formulas.get());
    if (CFormulaDataBinding* binding = GetProgramFormulaBinding()) {
        g.extServices = std::make_unique<CExtDataServices>(&ext, &self, binding->DataServices());
        binding->SetDataServices(g.extServices.get());
    }
    Row(38, "CPMConditionGroup");
    Row(39, "CPatternMatchGroup");

    Row(40, "CF10IniFile");
    g_f10IniFile.SetIniFolder(g.profile->m_strIniFolder);
    g_f10IniFile.Load(); // created with its default text when missing

    Row(41, "CBlkAnaObj");
    Row(42, "program folder");
    g_strProgramFolder = g.profile->m_strProgramFolder;
    Row(43, "RestartRequested");
    RestartRequested = 0;
    Row(44, "CCorrAnaObj");
    Row(45, "CAutoUpgrade");
    Row(46, "CCtpQuoteProcess");
    return true;
}

bool CMoraineApp::CheckStartupPassword()
{
    const COtherParams& others = g_generalCalcParam.m_others;
    if (others.m_bAskPassword == 0)
        return true;
    std::string typed;
    // The prompt (the text input dialog) refuses an empty text itself.
    if (!m_passwordPrompt || !m_passwordPrompt(typed))
        return false;
    return startup_password::Matches(typed, others.m_strPassword);
}

void CMoraineApp::RunWeeklyBackupWhenDue()
{
    const CBackupParam& backup = g_generalCalcParam.m_backup;
    const bool on = m_globals.profile->Settings().GetInt(SET_WEEKLY_BACKUP) != 0;
    if (!IsWeeklyBackupDue(on, backup.m_nKinds, backup.m_nLastTime, Now()))
        return;
    std::string folder = backup.m_strFolder.empty() ? CBackupParam::DefaultFolder() : backup.m_strFolder;
    CDataBackup(m_strRoot, SBackupFolders::FromProfile(*m_globals.profile))
        .BackupData(backup.m_bCompress != 0, backup.m_nKinds, folder, false, Now());
}

void CMoraineApp::RegisterFormulaFileType()
{
    CGCFileTypeAccess access;
    access.SetExtension("fml");
    access.SetTypeName("MORAINEAPP");
    access.SetTypeDescription("Moraine");
    access.SetOpenCommand({GetExecutablePath(), "--home", m_strRoot});
    if (!m_strFileTypeFolder.empty())
        access.SetDataFolder(m_strFileTypeFolder);
    access.RegisterAll();
}

void CMoraineApp::OnFileHandedOver(const std::string& file)
{
    // The user started the program again: the window they expect comes forward.
    if (m_raiser)
        m_raiser();
    // Any local program of this user could send a name: import nothing unasked.
    if (file.empty() || !IsFormulaFile(file))
        return;
    // The file goes to the importer alone: kept as the command-line file, the
    // frame's start-up import would take it unasked when it came in first.
    if (QVMessageBox(Format("是否导入公式文件%s?", file.c_str()), MB_YESNO | MB_ICONQUESTION) == IDYES && m_importer)
        m_importer(file);
}

void CMoraineApp::SaveModifiedStores()
{
    SMoraineGlobals& g = m_globals;
    // The rows marked "always" are saved when changed: an unchanged store
    // equals its file, and a file that failed to load is not overwritten.
    Saved(1, "CFormulaTree");
    if (g.formulas && (g.formulas->IsSystemFileModified() || g.formulas->IsUserFileModified()))
        g.formulas->Save();
    Saved(2, "CConditionTreeCtl");
    Saved(3, "CFormulaTemplManager");
    if (g_templateBindings && g_templateBindings->IsModified())
        g_templateBindings->Save();
    Saved(4, "CAlertSys");
    Saved(5, "CPaintObjList");
    Saved(6, "CUserNoteGroup");
    Saved(7, "CFmlParamGroup");
    if (g.formulaParams && g.formulaParams->IsModified())
        g.formulaParams->Save();
    if (g_tradeSysSettings && g_tradeSysSettings->IsModified())
        g_tradeSysSettings->Save();
    Saved(8, "CAccelGroup");
    if (g.accelerators && g.accelerators->IsModified())
        g.accelerators->Save();
    Saved(9, "CGeneralCalcParam");
    if (g_generalCalcParam.m_bModified)
        g_generalCalcParam.SaveAll();
    Saved(10, "CIndiSortGroup");
    Saved(11, "CMarketGroup");
    if (g.marketGroup && g.profile && g.marketGroup->IsModified())
        g.marketGroup->Save(g.profile->m_strSystemFolder);
    Saved(12, "CLayoutTree");
    if (g_layoutTree.Get())
        g_layoutTree->SaveAll(); // only the pages that changed
    Saved(13, "CWorkSpaceManager");
    if (g.globalManagers && g.globalManagers->WorkSpaces().IsModified())
        g.globalManagers->WorkSpaces().SaveAll();
    Saved(14, "CBlkAnaObj");
    Saved(15, "CWebUrlTree");
    Saved(16, "CCtpServerData");
    Saved(17, "CCtpListCtrlColumns");
}

void CMoraineApp::DeleteGlobalObjects()
{
    if (!m_bCreated)
        return;
    m_bCreated = false;
    SMoraineGlobals& g = m_globals;
    SaveModifiedStores();
    // Formulas stop reaching the tree and the securities before either goes.
    UnbindFormulaData();

    auto slot = [this](auto& object, const char* name) {
        object.Reset();
        Deleted(name);
    };
    slot(g.ctpQuotes, "CCtpQuoteProcess");
    slot(g.autoUpgrade, "CAutoUpgrade");
    slot(g.correlationAnalysis, "CCorrAnaObj");
    slot(g.patternConditions, "CPMConditionGroup");
    slot(g.patternMatches, "CPatternMatchGroup");
    g.extServices.reset();
    g.extCalculator.reset();
    slot(g.extDefinitions, "CExtDefDataGroup");
    slot(g.selfDefinitions, "CSelfDefDataGroup");
    g_pDataProcessManager = nullptr;
    g.dataProcess.reset();
    Deleted("CDataProcessManager");
    SetGlobalManagers(nullptr);
    slot(g.globalManagers, "GlobalManagers");
    CLayoutTree::SetGlobal(nullptr);
    g_layoutTree.Reset();
    slot(g.userNotes, "CUserNoteGroup");
    slot(g.alerts, "CAlertSys");
    slot(g.drawings, "CPaintObjList");
    SetAccelGroup(nullptr);
    slot(g.accelerators, "CAccelGroup");
    slot(g.starFields, "CStarFieldGroup");
    slot(g.indicatorSorts, "CIndiSortGroup");
    slot(g.keyboardWizard, "keyboard wizard");
    slot(g.iconLists[0], "shared icon list 1");
    slot(g.iconLists[1], "shared icon list 2");
    slot(g.iconLists[2], "shared icon list 3");
    slot(g.webUrls, "CWebUrlTree");
    // The blocks go before the master list: they hold links into its securities.
    if (g.blocks) {
        g.blocks->SaveAll();
        CSecBlockManager::SetGlobal(nullptr);
        if (g.securities)
            g.securities->SetBlockHooks(nullptr);
        g.blocks.reset();
    }
    if (g.securities) {
        g.securities->Clear(); // writes each market's Codeinfo.Dat when modified
        CSecuritiesList::SetGlobal(nullptr);
        g.securities.reset();
    }
    g.dataFactory.reset();
    Deleted("CSecuritiesList");
    slot(g.regionFactory, "CBaseGraphicCtrl");
    slot(g.dataThreadCalc, "CDataThreadCalc");
    slot(g.securityDataCopy, "CSecuDataCopy");
    slot(g.correlationTemplates, "CCorrTemplGroup");
    SetTemplBindGroup(nullptr);
    g_templateBindings.reset();
    SetFormulaTemplManager(nullptr);
    g_formulaTemplates.reset();
    SetTradeSysSettings(nullptr);
    g_tradeSysSettings.reset();
    g.formulaParams.reset();
    Deleted("CFmlParamGroup");
    g.formulas.reset();
    Deleted("CFormulaTree");
    g.analyzer.reset();
    Deleted("CActionAnalyzer");
    g.performer.reset();
    Deleted("CActionPerformer");
    g.marketGroup.reset();
    Deleted("CMarketGroup");
    // Deleting the profile writes Settings.xml (with every mirror value).
    g_pUserInfoManager = nullptr;
    g.profile.reset();
    Deleted("CUserInfoManager");
    slot(g.formulaEditDocument, "CFormulaEditDoc");
    slot(g.document, "CMoraineDoc");
    slot(g.newsDocument, "CNewsDoc");
    SetAccelToolGroup(nullptr);
    g.quickTools.reset();
    Deleted("scheme pens and fonts");
}

bool CMoraineApp::StartAgain()
{
    // The new copy must find the folder free: the lock goes first.
    m_folderLock.Release();
    const std::vector<std::string> arguments{"--home", m_strRoot};
    auto start = m_restartStarter ? m_restartStarter : [](const std::string& program,
                                                           const std::vector<std::string>& args) {
        QStringList list;
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        return QProcess::startDetached(QString::fromStdString(program), list);
    };
    return start(GetExecutablePath(), arguments);
}

int CMoraineApp::ExitInstance()
{
    DeleteGlobalObjects();
    m_channel.Close();
    if (IsRestartRequested()) {
        RestartRequested = 0;
        if (!StartAgain())
            QVMessageBox("重启失败,请手动启动系统", MB_OK);
    }
    // A batch file left for the exit by the online upgrade is never run:
    // only a checked updater may replace the program.
    return m_nExitCode;
}
