/*
 * Joins a folder and the file name of a data kind; an empty folder gets no slash, so the result
 * stays a relative name such as "Day.Dat" and not "/Day.Dat".
 */
#include "marketdata/DataFilePath.h"

std::string GetDataFilePath(const std::string& dataFolder, uint16_t dataKind, bool alternateName)
{
    std::string path = dataFolder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    switch (dataKind) {
    case 1: return path + "Day.Dat";
    case 2: return path + "Min5.Dat";
    case 3: return path + "Min1.Dat";
    case 4: return path + (alternateName ? "report.dat" : "Real.Dat");
    case 6: return path + "Codeinfo.Dat";
    case 10: return path + "Extdata.dat";
    case 12: return path + "Selfdata.dat";
    default: return path;
    }
}
