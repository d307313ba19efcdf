#pragma once
// All formulas of the program: four kind classes (indicators, screening
// conditions, trading systems, colour candles), loaded at start-up from
// System/sysfml.dat (system formulas) and User/userfml.dat (user formulas)
// and saved back to them.
//
// Each file is read on its own: a damaged or foreign record ends the reading
// of that file only (the formulas before it are kept) and never stops the
// other file from loading. A file that existed but did not read whole is
// moved aside (name + ".bad") before it is next written, so its content is
// never silently replaced.

#include "foundation/objmodel/QVObject.h"
#include "formula/FormulaClass.h"
#include "formula/FormulaObject.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class IFormulaTreeHost;

// A keyboard-wizard candidate for a formula (kind 8; data = class index).
struct FormulaKeyboardItem {
    uint32_t m_dwKind = 8;
    std::string m_strCaption;
    uint32_t m_dwData = 0;
};

// How a formula file fared at the last load.
enum FormulaFileState {
    FML_FILE_NOT_READ = 0,  // missing, or not read yet
    FML_FILE_READ = 1,      // read whole
    FML_FILE_DAMAGED = 2,   // exists but could not be opened or read whole
};

class CFormulaTree : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CFormulaTree)
public:
    static constexpr int kClassCount = 4;

    CFormulaTree();
    ~CFormulaTree() override;

    // The application's services; may be null.
    void SetHost(IFormulaTreeHost* host) { m_pHost = host; }
    // The folder that holds System/ and User/ (the data root by default).
    void SetRootFolder(const std::string& folder) { m_strRoot = folder; }
    std::string SystemFilePath() const;
    std::string UserFilePath() const;

    // Reads the system file, then the user file; tells the host both results; returns 1.
    int Load();
    // Writes both files; returns the result of the user file's write.
    int Save();
    // Reads one file in the current mode (SetSystemMode); 0 when it cannot be opened.
    int ReadFile(const std::string& path);
    // Writes the formulas of the current mode; 0 when the file cannot be written.
    int WriteFile(const std::string& path);
    void SetSystemMode(bool system) { m_bSystemMode = system ? 1 : 0; }

    void Serialize(CArchive& ar) override;
    uint32_t GetHeaderCount() const override { return m_dwHeaderCount; }

    CFormulaClass* GetClass(int classIndex) const;
    CFormulaObject* FindFormula(const std::string& name, int classIndex) const;
    // Adds a formula (taking ownership unless copy is set); with an existing
    // name (exact) replace copies into the existing one, else null.
    CFormulaObject* AddFormula(CFormulaObject* formula, int classIndex, bool replace, bool copy);
    int RemoveFormula(CFormulaObject* formula, int classIndex);
    int Contains(const CFormulaObject* formula) const;
    // 0 both files, 1 the system file, 2 the user file.
    void SetModified(int which);
    void SetModifiedFor(const CFormulaObject* formula);
    bool IsSystemFileModified() const { return m_bSysModified != 0; }
    bool IsUserFileModified() const { return m_bUserModified != 0; }

    int AddGroup(const std::string& name, int classIndex);
    int IndexOfGroup(const std::string& name, int classIndex) const;
    int RenameGroup(const std::string& newName, const std::string& oldName, int classIndex);
    int RemoveGroup(const std::string& oldName, int classIndex, const std::string& targetGroup);

    // list 0 the day list, 1 the intraday list.
    void SetCommonListMember(CFormulaObject* formula, bool add, int list, bool save);
    // The often-used list of a key ("day", "real", "screenday", "screenreal").
    std::string GetOftenList(const std::string& key) const;

    void AddKeyboardItems(char letter, std::vector<FormulaKeyboardItem>& items) const;
    int ShowInActiveChart(const std::string& name, int classIndex);
    CFormulaObject* GetNeighbour(const CFormulaObject* formula, bool backwards) const;

    // The interpreter's cache of extension libraries, guarded for workers.
    using LibraryCloser = void (*)(void* handle);
    void* FindExtensionLibrary(const std::string& name) const;
    void AddExtensionLibrary(const std::string& name, void* handle, LibraryCloser closer);
    void FreeExtensionLibraries();

    FormulaFileState SystemFileState() const { return m_fileState[1]; }
    FormulaFileState UserFileState() const { return m_fileState[0]; }

    uint32_t m_dwFormulaCount = 0;
    uint32_t m_dwSysCount = 0;
    uint32_t m_dwUserCount = 0;
    uint32_t m_dwWrittenCount = 0;
    uint32_t m_bCountMismatch = 0;
    CFormulaClass* m_pCurrentClass = nullptr;
    CFormulaObject* m_pCurrentFormula = nullptr;

private:
    void CountAdded(const CFormulaObject* formula, int delta);
    void ReadFormulas(CArchive& ar);
    void WriteFormulas(CArchive& ar);
    uint32_t CountToWrite() const;
    void SetOftenList(const std::string& key, const std::string& names);

    IFormulaTreeHost* m_pHost = nullptr;
    std::string m_strRoot;
    uint32_t m_bSystemMode = 1;
    uint32_t m_bAddingEnabled = 1;
    uint32_t m_bSysModified = 0;
    uint32_t m_bUserModified = 0;
    uint32_t m_dwHeaderCount = 0;
    bool m_bReadWhole = false;
    FormulaFileState m_fileState[2] = {FML_FILE_NOT_READ, FML_FILE_NOT_READ}; // [user, system]
    std::map<std::string, std::string> m_oftenLists; // used when no host is set

    mutable std::mutex m_libraryLock;
    std::vector<std::string> m_arrLibraryNames;
    std::vector<void*> m_arrLibraryHandles;
    std::vector<LibraryCloser> m_arrLibraryClosers;
};
