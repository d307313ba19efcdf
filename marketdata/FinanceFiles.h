#pragma once
// Finance files: the program's own .FNC (the finance block: u16 511, u16
// number of blocks, then per security code[12], u32 17 and 17 share-capital
// values, u32 34 and 34 finance values), and the other programs' .FIN and
// .CWD, read only. Every count and length is checked against the file before
// anything is taken; records of codes the list does not hold are read and
// dropped. A security that takes data is marked as having changed finance and
// share-capital data, so that its code information is written at the next save.

#include <cstdint>
#include <string>
#include <string_view>

class CSecuritiesList;

// The .FNC bytes of every security (in list order) whose update date (411)
// or report period (451) is set; at most 65,535 blocks. *blocks, when given,
// gets the number of blocks written.
std::string FinanceFileBytes(const CSecuritiesList& list, int* blocks = nullptr);
// Writes the file whole (beside path, then put in place): the blocks written, -1 on failure.
int WriteFinanceFile(const CSecuritiesList& list, const std::string& path);

// What a finance import ends with: the records applied to known securities,
// or a refusal that changed nothing.
enum class FinanceImportError { none, unreadable, wrongHead, badForm };
struct SFinanceImport {
    FinanceImportError error = FinanceImportError::none;
    int count = 0;
};

// .FNC: the number of blocks the file holds (as the driver's block import
// counts them); refused whole when it is shorter than its blocks or a block's
// counts are not 17 and 34.
SFinanceImport ImportFncBytes(CSecuritiesList& list, std::string_view bytes);
// .FIN in either form; another first word, or a 216-byte form whose length is
// no whole number of records, is a bad form.
SFinanceImport ImportFinBytes(CSecuritiesList& list, std::string_view bytes);
// .CWD: 38 values a record, 57 from version 0x101 on.
SFinanceImport ImportCwdBytes(CSecuritiesList& list, std::string_view bytes);
// Reads the file and picks the reader by its extension (.FNC, .FIN, .CWD,
// any case); unreadable for another extension or a file that cannot be read.
SFinanceImport ImportFinanceFile(CSecuritiesList& list, const std::string& path);
