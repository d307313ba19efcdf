#pragma once
// "TrustSet": the outside order programs (委托程序) the trading settings start,
// each named after its broker branch (营业部). No two entries share a name or
// a path. The default program path is setting 69 of the settings manager.

#include "foundation/objmodel/QVObject.h"

#include <functional>
#include <string>
#include <vector>

struct STrustProgram {
    std::string name;
    std::string path;
};

// Setting 69 (the default order program's path) belongs to the settings
// manager, which connects itself here at start-up. Until it does, a value kept
// here stands in (tests use that).
void SetOrderProgramPathAccess(std::function<std::string()> get, std::function<void(const std::string&)> set);
std::string GetOrderProgramPathSetting();
void SetOrderProgramPathSetting(const std::string& path);

class CTrustExeParam : public CQVObject {
public:
    static constexpr int kMaxPrograms = 50;

    CTrustExeParam() : m_strSection("TrustSet") {}
    ~CTrustExeParam() override = default;

    // Empties the list, then EnsureDefaultTrustProgram.
    void SetDefault();

    // Adds a program, or gives an entry of the same name the new path (with ask
    // only after the user agrees). False for an empty path or a path another
    // entry has (with ask, after saying so).
    bool AddTrustProgram(const STrustProgram& program, bool ask);
    // Renames and re-points entry index; false when the index is out of range,
    // a text is empty, or another entry has that name or path.
    bool ModifyTrustProgram(int index, const std::string& name, const std::string& path, bool ask);
    // Removes entry index (after the user agrees, with ask); a path that was the
    // default program's clears the default.
    bool RemoveTrustProgram(int index, bool ask);
    // Makes the entry's path the default program; false for a bad index or an empty path.
    bool SetDefaultTrustProgram(int index);
    // Makes sure the default program (setting 69) is in the list.
    void EnsureDefaultTrustProgram();

    // The flag that changes of the list set: the owning general parameters'.
    void SetModifiedFlag(bool* flag) { m_pModified = flag; }

    std::string m_strSection;
    int m_nCount = 0;
    std::vector<STrustProgram> m_arrPrograms;

private:
    void SetModified()
    {
        if (m_pModified)
            *m_pModified = true;
    }
    bool* m_pModified = nullptr;
};
