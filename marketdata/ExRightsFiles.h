#pragma once
// Ex-rights files: the program's own .SPD (the ex-rights block: u16 510,
// u16 number of blocks, then per security code[12], u32 m and m 20-byte
// events), and the other programs' .PWR and .CQD, read only. Every count is
// checked against the bytes left; events of codes the list does not hold are
// read and dropped; a known security's list is replaced and marked modified.
// An .SPD whose entries do not end exactly at its end, or a .PWR cut inside a
// block's head or an event, is refused whole (-1): it changes no security.

#include <cstdint>
#include <string>
#include <string_view>

class CSecuritiesList;

// The .SPD bytes of every security (in list order) that has events; at most
// 65,535 blocks. *events, when given, gets the number of events written.
std::string ExRightsFileBytes(const CSecuritiesList& list, int* events = nullptr);
// Writes the file whole (beside path, then put in place): the events written, -1 on failure.
int WriteExRightsFile(const CSecuritiesList& list, const std::string& path);

// The events taken in, -1 when the file cannot be read or its head is not
// that of its kind.
int ImportSpdFile(CSecuritiesList& list, const std::string& path);
int ImportPwrBytes(CSecuritiesList& list, std::string_view bytes);
int ImportCqdBytes(CSecuritiesList& list, std::string_view bytes);
