/*
 * Builds and reads the link's frames as plain byte strings at fixed offsets. The makers start from
 * a zero-filled frame and write only the fields they need; the decoder checks the size first and
 * then hands each record to the unchecked reader. Text enters as UTF-8 and is stored as GBK, and
 * the record text functions return those stored bytes without converting them. The functions keep
 * no state between calls.
 */
#include "alerts/remote/RemoteAlertProtocol.h"

#include "alerts/remote/FrameCutter.h"
#include "platform/text/Gbk.h"

#include <algorithm>
#include <cstring>

namespace {

// Neither pads nor terminates, so the target must be zeroed beforehand. Bytes beyond `size` are
// dropped without notice.
void PutField(char* out, size_t size, std::string_view bytes)
{
    std::memcpy(out, bytes.data(), std::min(size, bytes.size()));
}

// The search stops at the field's end, so a field that arrives without a zero yields all its bytes
// and nothing of its neighbour.
std::string FieldText(const char* field, size_t size)
{
    const void* zero = std::memchr(field, 0, size);
    return std::string(field, zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : size);
}

} // namespace

bool ReadRemoteFrameHead(std::string_view frame, SRemoteFrameHead& head)
{
    if (frame.size() < kRemoteFrameHeadSize)
        return false;
    head.length = ReadU32LE(frame.data());
    head.flags = ReadU32LE(frame.data() + 4);
    head.command = ReadU16LE(frame.data() + 8);
    // The command takes only two bytes, so this word starts at 10 and the head ends at 14, with no
    // padding.
    head.reserved = ReadU32LE(frame.data() + 10);
    return true;
}

std::string MakeRemoteFrame(uint32_t length, uint32_t flags, uint16_t command)
{
    // A length below 14 is raised, and the length word is taken from the real size: asking for 5
    // gives 14 bytes that say 14. The zero fill also supplies the reserved word.
    std::string frame(std::max<size_t>(length, kRemoteFrameHeadSize), '\0');
    WriteU32LE(frame.data(), static_cast<uint32_t>(frame.size()));
    WriteU32LE(frame.data() + 4, flags);
    WriteU16LE(frame.data() + 8, command);
    return frame;
}

SRemoteAlertRecord MakeRemoteAlertRecord(uint32_t time, float price, std::string_view fullCode,
                                         std::string_view conditionName)
{
    SRemoteAlertRecord record;
    record.m_tTime = time;
    record.m_fPrice = price;
    // The code is converted and then cut, the name cut and then converted. Both copies leave the
    // last byte of their array zero (8 of 9, 30 of 31), so the text stays terminated.
    PutField(record.m_szCode, sizeof record.m_szCode - 1, GbkTruncateBytes(Utf8ToGbk(fullCode), 8));
    PutField(record.m_szCondition, sizeof record.m_szCondition - 1, Utf8ToGbk(GbkTruncate(conditionName, 30)));
    return record;
}

// Needs room for 52 bytes at `out`. The code fills 12 to 20 and the condition 21 to 51, matching
// the offsets in ReadRemoteAlertRecord; the two must change together.
void WriteRemoteAlertRecord(const SRemoteAlertRecord& record, char* out)
{
    WriteU32LE(out, record.m_nSequence);
    WriteU32LE(out + 4, record.m_tTime);
    // The float's bits are copied into an integer so that the price goes out in the same byte
    // order as the other words.
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof record.m_fPrice);
    std::memcpy(&bits, &record.m_fPrice, sizeof bits);
    WriteU32LE(out + 8, bits);
    std::memcpy(out + 12, record.m_szCode, sizeof record.m_szCode);
    std::memcpy(out + 21, record.m_szCondition, sizeof record.m_szCondition);
}

// Reads 52 bytes without a check, so the caller must have made sure they are there.
SRemoteAlertRecord ReadRemoteAlertRecord(const char* in)
{
    SRemoteAlertRecord record;
    record.m_nSequence = ReadU32LE(in);
    record.m_tTime = ReadU32LE(in + 4);
    const uint32_t bits = ReadU32LE(in + 8);
    std::memcpy(&record.m_fPrice, &bits, sizeof bits);
    std::memcpy(record.m_szCode, in + 12, sizeof record.m_szCode);
    std::memcpy(record.m_szCondition, in + 21, sizeof record.m_szCondition);
    return record;
}

std::string RemoteRecordCode(const SRemoteAlertRecord& record)
{
    return FieldText(record.m_szCode, sizeof record.m_szCode);
}

std::string RemoteRecordConditionGbk(const SRemoteAlertRecord& record)
{
    return FieldText(record.m_szCondition, sizeof record.m_szCondition);
}

// MakeRemoteLoginFrame cuts longer text silently, so this is how to find out beforehand. Ten
// Chinese characters take 20 bytes in GBK and just fit, though they take 30 in UTF-8.
bool FitsRemoteLoginField(std::string_view utf8) { return GbkLength(utf8) <= kRemoteLoginFieldSize; }

std::string MakeRemoteLoginFrame(std::string_view user, std::string_view password)
{
    std::string frame = MakeRemoteFrame(kRemoteLoginFrameSize, kRemoteClientFlags, kRemoteCommandLogin);
    // The user name can fill bytes 26 to 45 and the password 47 to 66. Byte 46 stays zero, so even
    // a full user name does not run into the password.
    PutField(frame.data() + kRemoteLoginUserOffset, kRemoteLoginFieldSize,
             Utf8ToGbk(GbkTruncate(user, kRemoteLoginFieldSize)));
    PutField(frame.data() + kRemoteLoginPasswordOffset, kRemoteLoginFieldSize,
             Utf8ToGbk(GbkTruncate(password, kRemoteLoginFieldSize)));
    return frame;
}

std::string MakeRemoteAlertListFrame(const std::vector<SRemoteAlertRecord>& records)
{
    // Two records make 14 + 2 * 52 = 118 bytes, with the second record at 66. An empty list is a
    // bare head.
    std::string frame = MakeRemoteFrame(
        static_cast<uint32_t>(kRemoteFrameHeadSize + kRemoteAlertRecordSize * records.size()), 0,
        kRemoteCommandAlertList);
    for (size_t i = 0; i < records.size(); ++i)
        WriteRemoteAlertRecord(records[i], frame.data() + kRemoteFrameHeadSize + i * kRemoteAlertRecordSize);
    return frame;
}

std::string RemoteLoginStatusText(int status)
{
    // The position in the table is the status number on the wire, so the order must not change.
    static const char* const kTexts[] = {"[验证通过]", "[版本不对]",   "[用户名错误]",
                                         "[密码错误]", "[账户过期]", "[超过最大连接数]"};
    if (status < 0 || status >= static_cast<int>(std::size(kTexts)))
        return {};
    return kTexts[status];
}

// The kind stays `ignored` for a frame shorter than the head, an unknown command or a login result
// under 18 bytes.
SRemoteServerFrame DecodeRemoteServerFrame(std::string_view frame)
{
    SRemoteServerFrame decoded;
    SRemoteFrameHead head;
    if (!ReadRemoteFrameHead(frame, head))
        return decoded;
    // The frame as cut holds exactly its length; trust the bytes, not the word.
    const size_t length = frame.size();
    switch (head.command) {
    case kRemoteCommandLoginResult:
        if (length >= kRemoteLoginResultMinSize) {
            decoded.kind = SRemoteServerFrame::loginResult;
            decoded.status = ReadU32LE(frame.data() + kRemoteFrameHeadSize);
        }
        break;
    case kRemoteCommandAlertList: {
        decoded.kind = SRemoteServerFrame::alertList;
        // The head check above keeps the subtraction from going below zero. A trailing part of a
        // record is dropped: 128 bytes leave 114 after the head, which gives 2 records.
        const size_t n = (length - kRemoteFrameHeadSize) / kRemoteAlertRecordSize;
        decoded.records.reserve(n);
        for (size_t i = 0; i < n; ++i)
            decoded.records.push_back(
                ReadRemoteAlertRecord(frame.data() + kRemoteFrameHeadSize + i * kRemoteAlertRecordSize));
        break;
    }
    default: break;
    }
    return decoded;
}
