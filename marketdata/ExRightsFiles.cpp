#include "marketdata/ExRightsFiles.h"

#include "marketdata/LittleEndianBytes.h"
#include "platform/core/File.h"
#include "securities/ExRightsAdjust.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kExRightsCodeField = 12, kEvent = sizeof(SExRightsData);
constexpr uint16_t kExRightsWord = 510;
constexpr size_t kMaxBlockEvents = 100;

std::string CodeAt(std::string_view b, size_t at)
{
    std::string_view field = b.substr(at, kExRightsCodeField);
    return std::string(field.substr(0, field.find('\0')));
}

// A block's events replace the security's list when the list knows it; an
// empty block empties it.
int Apply(CSecuritiesList& list, const std::string& code, std::vector<SExRightsData> events)
{
    CSecurities* security = list.FindSecurity(code);
    if (!security)
        return 0;
    const int n = int(events.size());
    ReplaceExRightsList(*security, std::move(events));
    security->SetDataModified(DATAKIND_EXRIGHTS, true);
    return n;
}

} // namespace

std::string ExRightsFileBytes(const CSecuritiesList& list, int* events)
{
    std::string out;
    AppendU16(out, kExRightsWord);
    AppendU16(out, 0);
    uint16_t blocks = 0;
    int written = 0;
    for (const CSecurities& security : list.GetSecurities()) {
        const std::vector<SExRightsData>& records = security.GetExRightsList();
        if (records.empty() || blocks == 0xFFFF)
            continue;
        std::string code = security.GetFullCode();
        code.resize(kExRightsCodeField, '\0');
        out += code;
        AppendU32(out, uint32_t(records.size()));
        out.append(reinterpret_cast<const char*>(records.data()), records.size() * kEvent);
        written += int(records.size());
        ++blocks;
    }
    SetU16At(out, 2, blocks);
    if (events)
        *events = written;
    return out;
}

int WriteExRightsFile(const CSecuritiesList& list, const std::string& path)
{
    int events = 0;
    const std::string bytes = ExRightsFileBytes(list, &events);
    return WriteFileAtomically(path, bytes) ? events : -1;
}

int ImportSpdFile(CSecuritiesList& list, const std::string& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || bytes.size() < 4 || uint8_t(bytes[0]) != (kExRightsWord & 0xFF) ||
        uint8_t(bytes[1]) != (kExRightsWord >> 8))
        return -1;
    // Checked whole before the block import takes any of it: the n entries
    // must end exactly where the file ends, so that an entry whose count is
    // wrong takes no bytes of the next code's, and a file cut short changes
    // no security.
    const size_t n = U16At(bytes, 2);
    size_t at = 4;
    for (size_t i = 0; i < n; ++i) {
        if (bytes.size() - at < kExRightsCodeField + 4)
            return -1;
        const uint32_t m = U32At(bytes, at + kExRightsCodeField);
        at += kExRightsCodeField + 4;
        if (m > (bytes.size() - at) / kEvent)
            return -1;
        at += size_t(m) * kEvent;
    }
    if (at != bytes.size())
        return -1;
    return int(CSecuritiesList::ImportExRightsBlock(bytes.data(), bytes.size(), &list));
}

int ImportPwrBytes(CSecuritiesList& list, std::string_view bytes)
{
    if (bytes.size() < 8 || U32At(bytes, 0) != 0xFF43C832u)
        return -1;
    // A block: a negative mark, code[12], 4 bytes, then events up to the next
    // mark. The file is read whole before any of it is taken: a block cut
    // short (its head, or an event) is damage, and the import changes nothing.
    struct SBlock {
        std::string code;
        std::vector<SExRightsData> events;
    };
    std::vector<SBlock> blocks;
    size_t at = 8;
    while (at < bytes.size()) {
        if (bytes.size() - at < 4 + kExRightsCodeField + 4 || int32_t(U32At(bytes, at)) >= 0)
            return -1;
        SBlock block{CodeAt(bytes, at + 4), {}};
        at += 4 + kExRightsCodeField + 4;
        while (bytes.size() - at >= kEvent && int32_t(U32At(bytes, at)) >= 0) {
            if (block.events.size() < kMaxBlockEvents) {
                SExRightsData e;
                std::memcpy(&e, bytes.data() + at, kEvent);
                block.events.push_back(e);
            }
            at += kEvent;
        }
        blocks.push_back(std::move(block));
    }
    int total = 0;
    for (SBlock& block : blocks)
        total += Apply(list, block.code, std::move(block.events));
    return total;
}

int ImportCqdBytes(CSecuritiesList& list, std::string_view bytes)
{
    if (bytes.size() < 12 || int32_t(U32At(bytes, 0)) != -42 || U32At(bytes, 4) != 256)
        return -1;
    int total = 0;
    size_t at = 12;
    while (bytes.size() - at >= 4 + kExRightsCodeField + 4) {
        const std::string code = CodeAt(bytes, at + 4);
        const uint32_t m = U32At(bytes, at + 4 + kExRightsCodeField);
        at += 4 + kExRightsCodeField + 4;
        if (m > (bytes.size() - at) / kEvent)
            break; // more events than the file holds: the file ends here
        std::vector<SExRightsData> events(std::min<size_t>(m, kMaxBlockEvents));
        if (!events.empty())
            std::memcpy(events.data(), bytes.data() + at, events.size() * kEvent);
        at += size_t(m) * kEvent;
        total += Apply(list, code, std::move(events));
    }
    return total;
}
