#include "shell/TerminalLifecycle.h"

#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/UserInfoManager.h"
#include "formula/FmlParamGroup.h"
#include "formula/FormulaTree.h"
#include "foundation/util/FolderUtil.h"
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

    // 4. The formulas: the system set (put in place from the install on a first
    //    start), the user's own, and their parameter sets.
    CopyMissingDefaults(dataRoot);
    m_impl->formulas = std::make_unique<CFormulaTree>();
    m_impl->formulas->SetRootFolder(dataRoot);
    m_impl->formulas->Load();
    m_impl->formulaParams = std::make_unique<CFmlParamGroup>();
    m_impl->formulaParams->SetFormulaTree(m_impl->formulas.get());
    m_impl->formulaParams->SetRootFolder(dataRoot);
    m_impl->formulaParams->Load();

    m_impl->started = true;
    return true;
}

void CTerminalLifecycle::Shutdown()
{
    if (!m_impl->started)
        return;
    m_impl->started = false;
    if (m_impl->formulaParams && m_impl->formulaParams->IsModified())
        m_impl->formulaParams->Save();
    m_impl->formulaParams.reset();
    if (m_impl->formulas && (m_impl->formulas->IsSystemFileModified() || m_impl->formulas->IsUserFileModified()))
        m_impl->formulas->Save();
    m_impl->formulas.reset();
    if (g_generalCalcParam.m_bModified)
        g_generalCalcParam.SaveAll();
    // Deleting the profile writes Settings.xml (with every mirror value).
    g_pUserInfoManager = nullptr;
    m_impl->profile.reset();
}
