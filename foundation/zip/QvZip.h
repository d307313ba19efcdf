#pragma once
// The program's zip utility over the reader and writer: packs files into one
// archive and unpacks an archive into a folder.

#include <string>
#include <vector>

class CQvZip {
public:
    struct SItem {
        std::string source; // a file, or a folder (packed with everything below it)
        std::string name;   // its name in the archive
    };

    virtual ~CQvZip() = default;

    // Packs the files under their file names alone (all at the archive's
    // root). False, and no archive written, when the list or the path is
    // empty or a file cannot be read; false when any item failed, and then the
    // archive is not put in place either.
    static bool Zip(const std::string& archivePath, const std::vector<std::string>& files);
    // The same for items named as given; a folder item brings its files and
    // sub-folders along under its name.
    static bool Zip(const std::string& archivePath, const std::vector<SItem>& items);

    // Unpacks every item below folder (made when missing) and gives the
    // number extracted. Names are checked (CanonicalZipEntryName); a refused
    // name, an item whose way leads through anything but a real folder (a
    // symbolic link, a file), and a damaged item are left out, each noted in
    // skipped when given. A file is replaced only by a whole, checked item.
    static int Unzip(const std::string& archivePath, const std::string& folder,
                     std::vector<std::string>* skipped = nullptr);
};
