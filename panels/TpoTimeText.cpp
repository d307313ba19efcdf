/*
 * Expands a small time pattern after converting the time to China time; "%H:%M" gives "09:05" at
 * five past nine.
 */
#include "panels/TpoTimeText.h"

#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"

std::string FormatTpoTime(int64_t time, const char* pattern)
{
    const ChinaDateTime t = ToChinaTime(time);
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        // A % at the very end counts as text, so the step below cannot run past the terminator.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'Y': out += Format("%04d", t.year); break;
        case 'm': out += Format("%02d", t.month); break;
        case 'd': out += Format("%02d", t.day); break;
        case 'H': out += Format("%02d", t.hour); break;
        case 'M': out += Format("%02d", t.minute); break;
        default:
            out += '%';
            out += *p;
        }
    }
    return out;
}
