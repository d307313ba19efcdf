#pragma once
// What the correlation analysis window shows of the analysis: the list's
// texts, its sort by a column, the title, and the pairs of a cross
// analysis, ascending by their coefficient.

#include <string>
#include <vector>

class CCorrAnaObj;
class CSecurities;

// Row r, column c of the result list: column 0 the row's security, column
// c >= 1 the row's cell c - 1 as "%.4f" once computed, empty without a value.
std::string CorrAnaCellText(const CCorrAnaObj& analysis, int row, int column);

// A header click: rows by security name (column 0) or by cell column - 1;
// rows without a security or without cells first when ascending. Nothing
// without a valid result, or for a column past the computed ones.
void SortCorrAnaRows(CCorrAnaObj& analysis, int column, bool ascending);

// "相关性分析-<base>" (mode 0) or "相关性交叉分析-<the cross formula's text>".
std::string CorrAnaTitle(const CCorrAnaObj& analysis);

struct SCorrPair {
    CSecurities* first = nullptr;  // the main series: the row's security
    CSecurities* second = nullptr; // DATA2: the column's security
    float value = 0;
};

// Every cell with a value of a cross analysis, each pair in both orders and
// every security with itself, ascending by value (rows in list order on ties).
std::vector<SCorrPair> CorrAnaPairs(const CCorrAnaObj& analysis);
