/*
 * Converts between time values and the calendar day shown in a Qt date edit, always by way of
 * China time, so the machine's own time zone plays no part.
 */
#include "quotelists/ui/ChinaDatePicker.h"

#include "foundation/ini/TimeLimits.h"
#include "platform/core/ChinaTime.h"

#include <QBoxLayout>
#include <QDateEdit>

namespace {

QDate DayOf(int64_t time)
{
    const ChinaDateTime c = ToChinaTime(time);
    return QDate(c.year, c.month, c.day);
}

} // namespace

QDateEdit* MakeChinaDatePicker(QWidget* area)
{
    auto* picker = new QDateEdit(area);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat("yyyy-MM-dd");
    picker->setDateRange(DayOf(GetMinTime()), DayOf(GetMaxTime()));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker);
    return picker;
}

void SetPickerTime(QDateEdit* picker, int64_t time)
{
    // The time of day is lost here, so PickerTime does not give the same value back.
    if (picker)
        picker->setDate(DayOf(time));
}

int64_t PickerTime(const QDateEdit* picker)
{
    const QDate d = picker ? picker->date() : QDate();
    // A null picker yields 0.
    return d.isValid() ? FromChinaTime(d.year(), d.month(), d.day()) : 0;
}
