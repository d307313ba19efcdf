#pragma once
// The program's file type for the desktop: a shared-mime-info type that
// claims the extension and a desktop entry that opens such files with the
// program, both in the user's data folder ($XDG_DATA_HOME, by default
// ~/.local/share). Each file is written only when missing or changed; then
// the desktop's caches are brought up to date with update-mime-database and
// update-desktop-database where they are installed (started with an argument
// list, never through a shell).

#include <string>
#include <vector>

class CGCFileTypeAccess {
public:
    void SetExtension(const std::string& extension) { m_strExtension = extension; }
    // The program and the arguments before the file's name.
    void SetOpenCommand(const std::vector<std::string>& command) { m_openCommand = command; }
    void SetTypeName(const std::string& name) { m_strTypeName = name; }
    void SetTypeDescription(const std::string& text) { m_strDescription = text; }
    void SetDefaultIcon(const std::string& icon) { m_strIcon = icon; }
    void Clear();
    // The data folder the files go below (tests give their own).
    void SetDataFolder(const std::string& folder) { m_strDataFolder = folder; }

    // Writes the type and the entry; failures are not reported (start-up
    // goes on). 1 as always.
    int RegisterAll();

    // What RegisterAll writes, and where.
    std::string MimeType() const;
    std::string MimeFilePath() const;
    std::string DesktopFilePath() const;
    std::string MimeXml() const;
    std::string DesktopEntry() const;

    // The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share.
    static std::string UserDataFolder();
    // One argument of a desktop entry's Exec key, quoted where it needs it.
    static std::string QuoteExecArgument(const std::string& argument);

private:
    std::string Folder() const { return m_strDataFolder.empty() ? UserDataFolder() : m_strDataFolder; }

    std::string m_strExtension;
    std::vector<std::string> m_openCommand;
    std::string m_strTypeName;
    std::string m_strDescription;
    std::string m_strIcon;
    std::string m_strDataFolder;
};
