#pragma once
// Drawing sets between the program's drawings and a drawing exchange file
// (.lne): the name offered for the file, the export of chosen sets and the
// import of a file's sets, added or replacing the program's.

#include <string>
#include <vector>

class CChartPaintObj;
class CPaintObjList;

// The set's key text (folder separators made '_') when exactly one set is
// chosen, else "Line".
std::string ExchangeFileName(const std::vector<const CChartPaintObj*>& sets);
// A key text as a file name: no folder separators.
std::string KeyAsFileName(std::string text);
// The sets written to path as a file of their own (no kind defaults, no save
// time); false when the file could not be written.
bool ExportDrawingSets(const std::vector<const CChartPaintObj*>& sets, const std::string& path);
// Every set into the list: added to an existing set of the same chart
// (objects it already holds are not added twice) or replacing its objects.
int ImportDrawingSets(CPaintObjList& list, const std::vector<const CChartPaintObj*>& sets, bool replace);
