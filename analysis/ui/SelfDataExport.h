#pragma once
// The text export of a self-defined item: the save dialog proposes
// "<name>.txt" ("<name>-<code>.txt" for one security's series), the file is
// written where it says, and with showResult the open-file dialog tells how
// many values went out.

#include <cstdint>
#include <mutex>

class CSecurities;
class CSelfDefineData;
class CWnd;

// False when the chosen file could not be written; true when written or
// cancelled. lock (may be null) is held while the values are read.
bool ExportSelfData(CSelfDefineData& item, CSecurities* security, uint32_t from, uint32_t to, bool showResult,
                    CWnd* parent, std::mutex* lock);
