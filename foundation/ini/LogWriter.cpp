/*
 * Sets up the log writer's level, flag, prefix and folder under its lock.
 */
#include "foundation/ini/LogWriter.h"

#include "foundation/util/FolderUtil.h"

CLogWriter::~CLogWriter()
{
    if (!m_strFilePath.empty())
        m_file.Abort();
}

void CLogWriter::Init(int level, const std::string& folder, const std::string& prefix, int flag)
{
    std::lock_guard lock(m_lock);
    m_nLevel = level;
    m_nFlag = flag;
    m_strPrefix = prefix;
    m_strFolder = folder;
    // An empty folder stays empty; adding the slash would turn it into the root directory.
    if (!m_strFolder.empty() && m_strFolder.back() != '/')
        m_strFolder += '/';
    if (m_strFolder.empty())
        return;
    CreateDirectoryTree(m_strFolder);
    if (!DirectoryExists(m_strFolder))
        m_strFolder.clear();
}
