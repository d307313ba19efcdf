/*
 * Keeps a list of order programs and, apart from it, the path of the default one. The path goes
 * through a pair of callbacks once they are connected, and through a local string before that.
 * List edits compare names and paths exactly, can ask or tell the user first, and raise the
 * owner's modified flag through SetModified. EnsureDefaultTrustProgram brings the list in line
 * with the path setting.
 */
#include "foundation/ini/TrustExeParam.h"

#include "platform/core/MessageBox.h"
#include "platform/text/StringUtil.h"
#include "resources/StringTable.h"

#include <mutex>

namespace {

enum : unsigned {
    IDS_DEFAULT_TRUST = 63778,   // 默认委托
    IDS_UNKNOWN_BRANCH = 63779,  // 未知营业部
    IDS_REPLACE_TRUST = 63780,   // %s已经存在，是否替换
    IDS_SAME_NAME = 63781,       // %s存在同名，不能修改
    IDS_DELETE_TRUST = 63783,    // 确定删除委托%s?
    IDS_PATH_DEFINED = 63784,    // %s委托程序已被定义,不能修改
};

std::mutex g_settingMutex;
std::function<std::string()> g_getPath;
std::function<void(const std::string&)> g_setPath;
std::string g_standInPath;

// The message with its one "%s" replaced by the text (which may itself hold '%').
std::string Message(unsigned id, const std::string& text)
{
    std::string message = LoadResString(id);
    size_t at = message.find("%s");
    if (at != std::string::npos)
        message.replace(at, 2, text);
    return message;
}

} // namespace

void SetOrderProgramPathAccess(std::function<std::string()> get, std::function<void(const std::string&)> set)
{
    std::lock_guard lock(g_settingMutex);
    g_getPath = std::move(get);
    g_setPath = std::move(set);
}

std::string GetOrderProgramPathSetting()
{
    std::lock_guard lock(g_settingMutex);
    return g_getPath ? g_getPath() : g_standInPath;
}

void SetOrderProgramPathSetting(const std::string& path)
{
    std::lock_guard lock(g_settingMutex);
    if (g_setPath)
        g_setPath(path);
    else
        g_standInPath = path;
}

void CTrustExeParam::SetDefault()
{
    m_arrPrograms.clear();
    m_nCount = 0;
    // Runs after the clearing, so a default path that is set comes back as the only entry.
    EnsureDefaultTrustProgram();
}

bool CTrustExeParam::AddTrustProgram(const STrustProgram& program, bool ask)
{
    if (program.path.empty())
        return false;
    STrustProgram entry = program;
    // Unnamed programs all get this one name, so a second unnamed one meets the first in the name
    // search below and competes for its entry.
    if (entry.name.empty())
        entry.name = LoadResString(IDS_UNKNOWN_BRANCH);
    // Paths are checked before names, so adding an identical name and path again returns false and
    // never reaches the replace question.
    for (const STrustProgram& p : m_arrPrograms) {
        if (p.path == entry.path) {
            if (ask)
                QVMessageBox(Message(IDS_PATH_DEFINED, entry.path), MB_OK);
            return false;
        }
    }
    const std::string defaultName = LoadResString(IDS_DEFAULT_TRUST);
    for (STrustProgram& p : m_arrPrograms) {
        if (p.name != entry.name)
            continue;
        if (ask) {
            if (QVMessageBox(Message(IDS_REPLACE_TRUST, entry.name), MB_YESNO | MB_ICONQUESTION) != IDYES)
                return false;
        } else if (entry.name == defaultName) {
            if (GetOrderProgramPathSetting() == entry.path)
                return true;
            // Without a question, a new path for the default-named entry also becomes the default
            // program's path.
            SetOrderProgramPathSetting(entry.path);
        }
        p.path = entry.path;
        SetModified();
        return true;
    }
    m_arrPrograms.push_back(entry);
    SetModified();
    return true;
}

bool CTrustExeParam::ModifyTrustProgram(int index, const std::string& name, const std::string& path, bool ask)
{
    if (index < 0 || index >= int(m_arrPrograms.size()) || name.empty() || path.empty())
        return false;
    STrustProgram& entry = m_arrPrograms[size_t(index)];
    for (size_t i = 0; i < m_arrPrograms.size(); ++i) {
        // The entry is not compared with itself, so a change of only its name or only its path
        // passes.
        if (int(i) == index)
            continue;
        if (m_arrPrograms[i].name == name) {
            if (ask)
                QVMessageBox(Message(IDS_SAME_NAME, entry.name), MB_OK);
            return false;
        }
        if (m_arrPrograms[i].path == path) {
            if (ask)
                QVMessageBox(Message(IDS_PATH_DEFINED, entry.path), MB_OK);
            return false;
        }
    }
    entry.name = name;
    entry.path = path;
    SetModified();
    return true;
}

bool CTrustExeParam::RemoveTrustProgram(int index, bool ask)
{
    if (index < 0 || index >= int(m_arrPrograms.size()))
        return false;
    const STrustProgram& entry = m_arrPrograms[size_t(index)];
    if (ask && QVMessageBox(Message(IDS_DELETE_TRUST, entry.name), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // Must come before the erase: entry refers into the vector and is no longer valid afterwards.
    if (GetOrderProgramPathSetting() == entry.path)
        SetOrderProgramPathSetting(std::string());
    m_arrPrograms.erase(m_arrPrograms.begin() + index);
    m_nCount = int(m_arrPrograms.size());
    SetModified();
    return true;
}

bool CTrustExeParam::SetDefaultTrustProgram(int index)
{
    if (index < 0 || index >= int(m_arrPrograms.size()) || m_arrPrograms[size_t(index)].path.empty())
        return false;
    // Only the setting changes, not the list, so the modified flag stays as it is.
    SetOrderProgramPathSetting(m_arrPrograms[size_t(index)].path);
    return true;
}

void CTrustExeParam::EnsureDefaultTrustProgram()
{
    // Returns a copy and releases the lock, so later calls here can take it again.
    std::string path = GetOrderProgramPathSetting();
    if (path.empty())
        return;
    for (const STrustProgram& p : m_arrPrograms)
        if (p.path == path)
            return;
    const std::string defaultName = LoadResString(IDS_DEFAULT_TRUST);
    for (STrustProgram& p : m_arrPrograms) {
        if (p.name == defaultName) {
            // Re-points the existing entry directly, without raising the modified flag.
            p.path = path;
            return;
        }
    }
    // Neither the path nor the default name is in the list here, so this call appends the entry
    // and raises the modified flag.
    AddTrustProgram({defaultName, path}, false);
    m_nCount = int(m_arrPrograms.size());
}
