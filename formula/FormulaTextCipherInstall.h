#pragma once
// Puts the foundation's string cipher behind the formula lock: lock words and
// locked sources are read and written in the form the formula files hold
// (GBK bytes enciphered, as hexadecimal text). Installed at start, before the
// formula files load, so a locked formula's source is readable and a new
// lock can be made.

void InstallFormulaTextCipher();
