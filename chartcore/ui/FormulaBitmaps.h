#pragma once
// The user bitmaps that formulas name, read once and kept while their file
// stays the same (size and modification time), so a chart does not read the
// disk on every paint. GUI thread only.

#include <QImage>

#include <string>

class CFormulaBitmapCache {
public:
    static constexpr size_t kMaxEntries = 32;

    // The picture of a bare name in the extension folder; null when the name
    // is refused, the file is missing or it is not a bitmap within the limits.
    const QImage* Find(const std::string& name);
    void Clear();

private:
    struct SEntry {
        std::string name;
        std::string path;
        long long size = -1;
        long long modified = 0;
        QImage image; // null: the file was refused
        unsigned long long used = 0;
    };
    SEntry* Lookup(const std::string& name);

    std::vector<SEntry> m_entries;
    unsigned long long m_nClock = 0;
};

// The program's cache (GUI thread).
CFormulaBitmapCache& FormulaBitmaps();
