#pragma once
// The program-wide log writer. The shell initialises it once at start-up with
// level 3, program folder + "/Log", prefix "QV" and flag 4, which creates the
// Log folder. Nothing writes to it yet, so no log file is ever opened.

#include "platform/core/File.h"

#include <cstdint>
#include <mutex>
#include <string>

class CLogWriter {
public:
    CLogWriter() = default;
    ~CLogWriter();
    CLogWriter(const CLogWriter&) = delete;
    CLogWriter& operator=(const CLogWriter&) = delete;

    // Stores level, flag, folder and prefix; the folder gets a trailing '/' and
    // is created with every missing parent. When it cannot be created the
    // stored folder is empty. Nothing is reported.
    void Init(int level, const std::string& folder, const std::string& prefix, int flag);

    int GetLevel() const { return m_nLevel; }
    int GetFlag() const { return m_nFlag; }
    const std::string& GetFolder() const { return m_strFolder; }
    const std::string& GetPrefix() const { return m_strPrefix; }

private:
    char m_buffer[4096] = {};
    uint32_t m_nFill = 0;
    CFile m_file;
    std::mutex m_lock;
    int m_nLevel = 0;
    int m_nFlag = 0;
    std::string m_strFolder;
    std::string m_strFilePath;
    std::string m_strPrefix;
};
