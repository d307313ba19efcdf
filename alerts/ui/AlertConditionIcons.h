#pragma once
// The pictures at the front of the monitor's condition rows: a grey dot for
// a condition waiting its turn, an orange arrow for the one the pass is
// checking now. The same icon objects are given every time.

class QIcon;

const QIcon& IdleConditionIcon();
const QIcon& CheckingConditionIcon();
