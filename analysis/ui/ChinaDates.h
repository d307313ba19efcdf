#pragma once
// China dates of the analysis dialogs: their date pickers and their lists'
// date texts, whatever the machine's zone.

#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"

#include <QDate>

#include <cstdint>
#include <string>

inline QDate ChinaDate(uint32_t t)
{
    const ChinaDateTime c = ToChinaTime(t);
    return QDate(c.year, c.month, c.day);
}

inline uint32_t FromDate(const QDate& d) { return uint32_t(FromChinaTime(d.year(), d.month(), d.day())); }

// "2024/03/05".
inline std::string DateText(uint32_t t)
{
    const ChinaDateTime c = ToChinaTime(t);
    return Format("%04d/%02d/%02d", c.year, c.month, c.day);
}
