/*
 * Packs China wall-clock time into the two 16-bit DOS fields of a zip item and unpacks them again,
 * in steps of two seconds.
 */
#include "foundation/zip/ZipRecords.h"

#include "platform/core/ChinaTime.h"

namespace zipfmt {

uint32_t DosDateTimeFromUtc(int64_t utcSeconds)
{
    ChinaDateTime t = ToChinaTime(utcSeconds);
    if (t.year < 1980)
        return (1u << 5 | 1u) << 16; // 1980-01-01 00:00
    if (t.year > 2107)
        return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
    // 2024-03-05 14:30:20 gives date 44<<9|3<<5|5 = 0x5865 and time 14<<11|30<<5|10 = 0x73CA.
    uint32_t date = uint32_t((t.year - 1980) << 9 | t.month << 5 | t.day);
    uint32_t time = uint32_t(t.hour << 11 | t.minute << 5 | t.second / 2);
    return date << 16 | time;
}

int64_t UtcFromDosDateTime(uint32_t dosDateTime)
{
    uint32_t date = dosDateTime >> 16, time = dosDateTime & 0xFFFF;
    int year = int(date >> 9) + 1980, month = int((date >> 5) & 15), day = int(date & 31);
    // The bit fields can hold more than a calendar does, such as month 15 or second 62; such
    // values are held at the nearest end.
    if (month < 1)
        month = 1;
    if (month > 12)
        month = 12;
    if (day < 1)
        day = 1;
    int hour = int(time >> 11), minute = int((time >> 5) & 63), second = int(time & 31) * 2;
    return FromChinaTime(year, month, day, hour > 23 ? 23 : hour, minute > 59 ? 59 : minute,
                         second > 59 ? 59 : second);
}

} // namespace zipfmt
