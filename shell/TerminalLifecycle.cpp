#include "shell/TerminalLifecycle.h"

#include "shell/FormulaDataBinding.h"

#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/UserInfoManager.h"
#include "formula/FmlParamGroup.h"
#include "formula/FormulaTree.h"
#include "foundation/util/FolderUtil.h"
#include "marketdata/MarketDataFactory.h"
#include "securities/MarketGroup.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "securities/history/HisFileBarStore.h"
#include "platform/core/File.h"
#include "platform/core/DataRoot.h"

#include <memory>

namespace {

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

} // namespace

struct CTerminalLifecycle::Impl {
    std::unique_ptr<CUserInfoManager> profile;
    std::unique_ptr<CFormulaTree> formulas;
    std::unique_ptr<CFmlParamGroup> formulaParams;
    std::unique_ptr<CMarketGroup> marketGroup;
    std::unique_ptr<CMarketDataFactory> dataFactory;
    std::unique_ptr<CSecuritiesList> securities;
    std::unique_ptr<CSecBlockManager> blocks;
    bool started = false;
};

CTerminalLifecycle::CTerminalLifecycle() : m_impl(new Impl) {}

CTerminalLifecycle::~CTerminalLifecycle()
{
    Shutdown();
    delete m_impl;
}

CUserInfoManager* CTerminalLifecycle::Profile() const
{
    return m_impl->profile.get();
}

CFormulaTree* CTerminalLifecycle::Formulas() const
{
    return m_impl->formulas.get();
}

bool CTerminalLifecycle::Start(const std::string& dataRoot, std::string& error)
{
    if (!DirectoryExists(dataRoot)) {
        error = "the data folder " + dataRoot + " does not exist";
        return false;
    }
    SetDataRoot(dataRoot);

    // 1. The user profile: installation id, folder tree, colour schemes, Settings.xml.
    CUserInfoManager::SetOptionFilePathsHandler([](const std::string& param, const std::string& option) {
        g_generalCalcParam.SetIniPath(param);
        g_generalOption.SetIniPath(option);
    });
    m_impl->profile = std::make_unique<CUserInfoManager>();
    g_pUserInfoManager = m_impl->profile.get();
    m_impl->profile->Init();
    CSettingsManager& settings = m_impl->profile->Settings();
    if (!settings.SchemesFromFile() && !FileExists(settings.SchemeFilePath()))
        settings.SaveSchemes(); // a first start leaves the built-in schemes on disk
    g_logWriter.Init(3, dataRoot + "/Log", "QV", 4);

    // 2. The general parameters of generalparam.ini.
    g_generalCalcParam.LoadAllOrDefaults();

    // 3. The F10 rules; f10.ini is created with its default text when missing.
    g_f10IniFile.SetIniFolder(m_impl->profile->m_strIniFolder);
    g_f10IniFile.Load();

    // 4. The market definitions (market.dat; SH and SZ when missing), the
    //    master list with each market's stores and Codeinfo.Dat, the blocks.
    const std::string systemFolder = m_impl->profile->m_strSystemFolder;
    m_impl->marketGroup = std::make_unique<CMarketGroup>();
    m_impl->marketGroup->Load(systemFolder);
    RegisterHisFileBarStore();
    m_impl->dataFactory = std::make_unique<CMarketDataFactory>();
    m_impl->securities = std::make_unique<CSecuritiesList>();
    CSecuritiesList::SetGlobal(m_impl->securities.get());
    m_impl->securities->SetDataManagerFactory(m_impl->dataFactory.get());
    if (!m_impl->securities->Init(m_impl->marketGroup->GetDefinitions())) {
        error = "the market data could not be opened";
        return false;
    }
    m_impl->blocks = std::make_unique<CSecBlockManager>(m_impl->securities.get(), m_impl->profile->m_strBlockFolder);
    m_impl->securities->SetBlockHooks(m_impl->blocks.get());
    CSecBlockManager::SetGlobal(m_impl->blocks.get());
    m_impl->blocks->Init(); // an unreadable Block.xml is put aside and reported; defaults follow

    // 5. The formulas: the system set (put in place from the install on a first
    //    start), the user's own, and their parameter sets.
    CopyMissingDefaults(dataRoot);
    m_impl->formulas = std::make_unique<CFormulaTree>();
    m_impl->formulas->SetRootFolder(dataRoot);
    m_impl->formulas->Load();
    m_impl->formulaParams = std::make_unique<CFmlParamGroup>();
    m_impl->formulaParams->SetFormulaTree(m_impl->formulas.get());
    m_impl->formulaParams->SetRootFolder(dataRoot);
    m_impl->formulaParams->Load();
    BindFormulaData(m_impl->securities.get(), m_impl->formulas.get(), m_impl->profile->m_strExtDllFolder);

    m_impl->started = true;
    return true;
}

void CTerminalLifecycle::Shutdown()
{
    if (!m_impl->started)
        return;
    m_impl->started = false;
    UnbindFormulaData();
    if (m_impl->formulaParams && m_impl->formulaParams->IsModified())
        m_impl->formulaParams->Save();
    m_impl->formulaParams.reset();
    if (m_impl->formulas && (m_impl->formulas->IsSystemFileModified() || m_impl->formulas->IsUserFileModified()))
        m_impl->formulas->Save();
    m_impl->formulas.reset();
    // The blocks go before the master list: they hold links into its securities.
    if (m_impl->blocks) {
        m_impl->blocks->SaveAll();
        CSecBlockManager::SetGlobal(nullptr);
        if (m_impl->securities)
            m_impl->securities->SetBlockHooks(nullptr);
        m_impl->blocks.reset();
    }
    if (m_impl->securities) {
        m_impl->securities->Clear(); // writes each market's Codeinfo.Dat when modified
        CSecuritiesList::SetGlobal(nullptr);
        m_impl->securities.reset();
    }
    m_impl->dataFactory.reset();
    if (m_impl->marketGroup && m_impl->marketGroup->IsModified())
        m_impl->marketGroup->Save(m_impl->profile->m_strSystemFolder);
    m_impl->marketGroup.reset();
    if (g_generalCalcParam.m_bModified)
        g_generalCalcParam.SaveAll();
    // Deleting the profile writes Settings.xml (with every mirror value).
    g_pUserInfoManager = nullptr;
    m_impl->profile.reset();
}
