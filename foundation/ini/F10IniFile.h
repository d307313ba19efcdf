#pragma once
// The F10 rules in f10.ini of the user's ini folder: each section names one F10
// text provider, each value name a label to show, and each value the head and
// tail markers (separated by "|*|") that cut the label's part out of a
// security's F10 text. A missing file is first created with a commented default.

#include "foundation/ini/IniFileB.h"

#include <string>

class CF10IniFile : public CIniFileB {
public:
    CF10IniFile() = default;
    ~CF10IniFile() override = default;

    // The folder f10.ini lives in, ending with '/'. Until set: the program
    // folder's User/ini/.
    void SetIniFolder(const std::string& folder) { m_strIniFolder = folder; }
    std::string GetIniFolder() const;

    // Empties the object, creates the file with the default text when missing
    // (an existing file, even an empty one, is never overwritten) and reads it.
    bool Load();

    bool m_bLoaded = false;

private:
    std::string m_strIniFolder;
};

// The default f10.ini as stored: 1313 GBK bytes, CR LF after every line.
const std::string& F10DefaultFileBytes();
