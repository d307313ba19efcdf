#include "formulatools/FmlExport.h"

#include "formula/FormulaObject.h"
#include "formulatools/FmlFile.h"
#include "formulatools/FormulaEditPassword.h"
#include "platform/core/File.h"

bool HasEditPassword(const CFormulaObject& formula)
{
    return formula.m_bLocked != 0 && !formula.m_strLockWord.empty();
}

bool FormulaLockWordMatches(const CFormulaObject& formula, const std::string& typed)
{
    return HasEditPassword(formula) &&
           formula_password::MatchLockWord(typed, formula.m_strLockWord) != formula_password::LockMatch::wrong;
}

std::vector<std::unique_ptr<CFormulaObject>> MakeExportCopies(const std::vector<const CFormulaObject*>& formulas,
                                                              const std::string& presetPassword, std::string* error)
{
    // The preset password goes into the file as its hash only.
    const std::string lockWord = presetPassword.empty() ? std::string() : formula_password::MakeLockWord(presetPassword);
    std::vector<std::unique_ptr<CFormulaObject>> copies;
    for (const CFormulaObject* f : formulas) {
        std::unique_ptr<CFormulaObject> copy(f ? CFormulaObject::CreateOfKind(*f, static_cast<uint16_t>(f->GetKind()))
                                               : nullptr);
        if (!copy) {
            if (error)
                *error = "a formula of no known kind";
            return {};
        }
        if (!lockWord.empty()) {
            copy->m_bLocked = 1;
            copy->m_strLockWord = lockWord;
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

bool ExportFormulas(const std::string& path, const std::vector<const CFormulaObject*>& formulas,
                    const std::string& presetPassword, uint32_t saveTime, std::string* error, CSafeFile* file)
{
    std::vector<std::unique_ptr<CFormulaObject>> copies = MakeExportCopies(formulas, presetPassword, error);
    if (copies.size() != formulas.size())
        return false;
    std::vector<CFormulaObject*> records;
    for (auto& c : copies)
        records.push_back(c.get());
    if (file)
        return WriteFmlFile(*file, path, records, saveTime, error);
    return WriteFmlFile(path, records, saveTime, error);
}

bool ListedForExport(const CFormulaObject& formula, int listMode)
{
    switch (listMode) {
    case 2: return !formula.IsSystem();
    case 3: return formula.m_bInDayList != 0 || formula.m_bInIntradayList != 0;
    default: return true;
    }
}
