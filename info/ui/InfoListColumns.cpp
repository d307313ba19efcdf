/*
 * Gives a list of info records its header and column widths, and adds one row per record, with the
 * GBK title and type converted to UTF-8 and the time written out as text.
 */
#include "info/ui/InfoListColumns.h"

#include "info/InfoIndexRecord.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"

#include <QTreeWidget>

void SetInfoListHeader(QTreeWidget* list)
{
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels({QStringLiteral("标题"), QStringLiteral("类型"), QStringLiteral("时间")});
}

void SetInfoListColumnWidths(QTreeWidget* list)
{
    // A viewport 602 pixels wide gives w = 198, so the columns get 396, 59 and 118 pixels;
    // fractions are cut off.
    const int w = list->viewport()->width() / 3 - 2;
    list->setColumnWidth(0, w * 2);
    list->setColumnWidth(1, int(w * 0.3));
    list->setColumnWidth(2, int(w * 0.6));
}

std::string InfoTimeText(uint32_t time)
{
    const ChinaDateTime t = ToChinaTime(int64_t(time));
    return Format("%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
}

QTreeWidgetItem* AddInfoListRow(QTreeWidget* list, const SInfoIndexRecord& record)
{
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, ToQString(GbkToUtf8(record.Title())));
    item->setText(1, ToQString(GbkToUtf8(record.Type())));
    item->setText(2, ToQString(InfoTimeText(record.Time())));
    return item;
}
