#pragma once
// The whole-number fields of the small settings dialogs: a value outside its
// range (or no number at all) is refused with one message that names the
// range, and the field gets the focus again for correction.

#include "platform/core/WinTypes.h"

class CWnd;

// The number typed in the dialog's control id when it lies in low..high;
// false (after telling the user) otherwise.
bool ReadIntegerInRange(CWnd& dialog, UINT id, int low, int high, int& value);
