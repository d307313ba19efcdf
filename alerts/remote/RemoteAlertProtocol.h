#pragma once
// The frames and records of the remote alert link, written and read field by
// field (never by copying structures), little-endian.
//
// Frame head (14 bytes): u32 length of the whole frame, u32 flags, u16
// command, u32 reserved (0). Commands: 188 login (client to server, 70
// bytes: user name at 26 and password at 47, at most 20 bytes each, with no
// terminator when 20 long), 189 login result (u32 status at 14), 190 alert
// list (records of 52 bytes from 14 on).
//
// The link has no encryption: the login's password travels in clear.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kRemoteFrameHeadSize = 14;
inline constexpr size_t kRemoteLoginFrameSize = 70;
inline constexpr size_t kRemoteLoginFieldSize = 20;
inline constexpr size_t kRemoteLoginUserOffset = 26;
inline constexpr size_t kRemoteLoginPasswordOffset = 47;
inline constexpr size_t kRemoteLoginResultMinSize = 18;
inline constexpr uint16_t kRemoteCommandLogin = 188;
inline constexpr uint16_t kRemoteCommandLoginResult = 189;
inline constexpr uint16_t kRemoteCommandAlertList = 190;
// Every frame the client sends carries both.
inline constexpr uint32_t kRemoteClientFlags = 0x0080 | 0x2000;

struct SRemoteFrameHead {
    uint32_t length = 0;
    uint32_t flags = 0;
    uint16_t command = 0;
    uint32_t reserved = 0;
};

// False when fewer than 14 bytes are given.
bool ReadRemoteFrameHead(std::string_view frame, SRemoteFrameHead& head);
// A frame of `length` bytes (at least 14) with the head filled in and a zero body.
std::string MakeRemoteFrame(uint32_t length, uint32_t flags, uint16_t command);

struct SRemoteAlertRecord {
    uint32_t m_nSequence = 0;      // 1-based position in the sender's queue
    uint32_t m_tTime = 0;          // seconds since 1970-01-01 00:00 UTC
    float m_fPrice = 0;
    char m_szCode[9] = {};         // full code, at most 8 characters, zero-padded
    char m_szCondition[31] = {};   // condition name (GBK), at most 30 bytes, zero-padded
};
static_assert(sizeof(SRemoteAlertRecord) == 52, "the record is 52 bytes on the wire");
inline constexpr size_t kRemoteAlertRecordSize = 52;

// A record of the result's time and price, its full code (UTF-8, cut to 8
// bytes) and its condition name (UTF-8, cut to 30 GBK bytes on a character
// boundary); sequence 0.
SRemoteAlertRecord MakeRemoteAlertRecord(uint32_t time, float price, std::string_view fullCode,
                                         std::string_view conditionName);
void WriteRemoteAlertRecord(const SRemoteAlertRecord& record, char* out);
SRemoteAlertRecord ReadRemoteAlertRecord(const char* in);
// The field's text up to its first zero (GBK for the name).
std::string RemoteRecordCode(const SRemoteAlertRecord& record);
std::string RemoteRecordConditionGbk(const SRemoteAlertRecord& record);

// The 188 frame; user name and password are UTF-8 and go as GBK, cut to 20
// bytes on a character boundary.
std::string MakeRemoteLoginFrame(std::string_view user, std::string_view password);
std::string MakeRemoteAlertListFrame(const std::vector<SRemoteAlertRecord>& records);
// The GBK form fits the login's 20-byte field.
bool FitsRemoteLoginField(std::string_view utf8);

// "[验证通过]", "[版本不对]", "[用户名错误]", "[密码错误]", "[账户过期]",
// "[超过最大连接数]" for 0 to 5; empty for anything else.
std::string RemoteLoginStatusText(int status);

// What a frame from a server means to the client.
struct SRemoteServerFrame {
    enum Kind { ignored, loginResult, alertList } kind = ignored;
    uint32_t status = 0;
    std::vector<SRemoteAlertRecord> records;
};
SRemoteServerFrame DecodeRemoteServerFrame(std::string_view frame);
