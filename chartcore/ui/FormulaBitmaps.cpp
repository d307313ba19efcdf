/*
 * Keeps decoded formula bitmaps by name, at most kMaxEntries of them. Each lookup resolves the
 * name and checks the file's state, but decodes only when path, size or time has changed. Refused
 * files are kept too, as null images, so a bad file is not read again on every paint. A pointer
 * from Find points into the entry list: use it before the next Find or Clear.
 */
#include "chartcore/ui/FormulaBitmaps.h"

#include "chartcore/data/FormulaBitmapPath.h"
#include "chartcore/ui/FormulaBitmapParse.h"
#include "controls/gdi/DIBLite.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

QImage ReadBitmap(const std::string& path, long long size)
{
    // Checked before the buffer is allocated from this size.
    if (size <= 0 || static_cast<unsigned long long>(size) > kFormulaBitmapMaxBytes)
        return QImage();
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    // Fails if the file has shrunk since its size was taken.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return QImage();
    DibImage dib;
    if (!ParseFormulaBitmap(bytes.data(), bytes.size(), dib))
        return QImage();
    CDIBLite lite;
    if (!lite.Create(dib.header, dib.colours, dib.bits.data(), dib.bits.size()))
        return QImage();
    return lite.ToQImage();
}

} // namespace

const QImage* CFormulaBitmapCache::Find(const std::string& name)
{
    SEntry* e = Lookup(name);
    return e && !e->image.isNull() ? &e->image : nullptr;
}

CFormulaBitmapCache::SEntry* CFormulaBitmapCache::Lookup(const std::string& name)
{
    const std::string path = ResolveFormulaBitmap(name);
    if (path.empty())
        return nullptr;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return nullptr;
    // Nanoseconds tell apart two saves within one second.
    const long long size = st.st_size, modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const SEntry& e) { return e.name == name; });
    if (it != m_entries.end() && it->path == path && it->size == size && it->modified == modified) {
        it->used = ++m_nClock;
        return &*it;
    }
    // A known name whose file changed reuses its entry; only a new name may push out the least
    // recently used one.
    if (it == m_entries.end()) {
        if (m_entries.size() >= kMaxEntries)
            m_entries.erase(std::min_element(m_entries.begin(), m_entries.end(),
                                             [](const SEntry& a, const SEntry& b) { return a.used < b.used; }));
        m_entries.push_back(SEntry());
        // Taken afresh because push_back may move the entries.
        it = m_entries.end() - 1;
    }
    it->name = name;
    it->path = path;
    it->size = size;
    it->modified = modified;
    it->image = ReadBitmap(path, size);
    it->used = ++m_nClock;
    return &*it;
}

void CFormulaBitmapCache::Clear()
{
    m_entries.clear();
}

CFormulaBitmapCache& FormulaBitmaps()
{
    static CFormulaBitmapCache cache;
    return cache;
}
