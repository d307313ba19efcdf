#pragma once
// The three columns the news window and the info-mine window share: title,
// type and time ("%Y-%m-%d %H:%M", China time), with title, type and time
// taking 2, 0.3 and 0.6 of a third of the list's width.

#include <cstdint>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;
struct SInfoIndexRecord;

void SetInfoListHeader(QTreeWidget* list);
void SetInfoListColumnWidths(QTreeWidget* list);
std::string InfoTimeText(uint32_t time);
// A row of the list for the record (its GBK fields shown as text).
QTreeWidgetItem* AddInfoListRow(QTreeWidget* list, const SInfoIndexRecord& record);
