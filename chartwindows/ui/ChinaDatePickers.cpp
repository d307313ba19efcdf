/*
 * Converts time values to China calendar dates and clock times, and builds a pair of pickers for
 * them. QDate and QTime carry bare numbers without a zone, so the machine's own zone cannot shift
 * what is shown.
 */
#include "chartwindows/ui/ChinaDatePickers.h"

#include "platform/core/ChinaTime.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QTimeEdit>

QDate ChinaDateOf(uint32_t t)
{
    const ChinaDateTime d = ToChinaTime(t);
    return QDate(d.year, d.month, d.day);
}

QTime ChinaTimeOf(uint32_t t)
{
    const ChinaDateTime d = ToChinaTime(t);
    return QTime(d.hour, d.minute, d.second);
}

void MakeChinaDateTimePickers(QWidget* area, unsigned dateId, unsigned timeId, QDateEdit** date, QTimeEdit** time)
{
    auto* d = new QDateEdit(area);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setObjectName(QString::number(dateId));
    auto* t = new QTimeEdit(area);
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    t->setObjectName(QString::number(timeId));
    // After whatever the area's row already holds (a label).
    QLayout* layout = area->layout();
    // A widget has only one layout, so an existing one is reused. A new one is installed on the
    // area by its constructor.
    if (!layout) {
        layout = new QHBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(d);
    layout->addWidget(t);
    *date = d;
    *time = t;
}
