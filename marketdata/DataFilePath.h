#pragma once
// File names of the per-market data stores.

#include <cstdint>
#include <string>

// The market's data folder (with a '/' added when it lacks one) and the file
// name of the data kind: 1 "Day.Dat", 2 "Min5.Dat", 3 "Min1.Dat", 4 "Real.Dat"
// ("report.dat" with the alternate name), 6 "Codeinfo.Dat", 10 "Extdata.dat",
// 12 "Selfdata.dat"; any other kind gives the folder alone.
std::string GetDataFilePath(const std::string& dataFolder, uint16_t dataKind, bool alternateName);
