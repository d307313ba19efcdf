#pragma once
// A date picker in a dialog's custom area that shows and gives China days.

#include <cstdint>

class QDateEdit;
class QWidget;

// A calendar-popup date picker filling the area, accepting any day from the
// program's minimum time to its maximum.
QDateEdit* MakeChinaDatePicker(QWidget* area);
void SetPickerTime(QDateEdit* picker, int64_t time);
// 00:00:00 China time of the picked day.
int64_t PickerTime(const QDateEdit* picker);
