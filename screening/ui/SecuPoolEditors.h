#pragma once
// The property dialog of each kind of pool object: the caption of plain
// objects and texts, the candidate-securities, condition and state dialogs.

class CSecuPoolObj;
class CWnd;

// True when the dialog closed with OK (the object changed).
bool EditSecuPoolObject(CSecuPoolObj& object, CWnd* parent);
