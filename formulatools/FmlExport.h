#pragma once
// Writing chosen formulas into a .fml file. The file is written from copies:
// a preset password goes onto the copies only, so the formulas in memory
// (and, at exit, in the formula files) keep their own passwords whatever
// happens to the export.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFormulaObject;
class CSafeFile;

// Whether the formula carries an edit password.
bool HasEditPassword(const CFormulaObject& formula);
// Whether typed is the formula's edit password (false for a formula without one).
bool FormulaLockWordMatches(const CFormulaObject& formula, const std::string& typed);

// Copies of the formulas; with a non-empty preset password every copy is
// locked with it, whether or not the formula had a password of its own.
// Empty (and error set) when the password cannot be enciphered.
std::vector<std::unique_ptr<CFormulaObject>> MakeExportCopies(const std::vector<const CFormulaObject*>& formulas,
                                                              const std::string& presetPassword,
                                                              std::string* error = nullptr);

// Copies, then writes them to path (FmlFile.h: nothing partial is ever left).
// file: the file to write through (tests give one that fails), else a CSafeFile.
bool ExportFormulas(const std::string& path, const std::vector<const CFormulaObject*>& formulas,
                    const std::string& presetPassword, uint32_t saveTime, std::string* error = nullptr,
                    CSafeFile* file = nullptr);

// Whether the export lists the formula under the opener's list mode: list
// mode 2 (user formulas) leaves out system formulas, 3 (common formulas)
// lists only members of the K-line or intraday common list, any other lists all.
bool ListedForExport(const CFormulaObject& formula, int listMode);
