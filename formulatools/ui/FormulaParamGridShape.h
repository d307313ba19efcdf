#pragma once
// The parameter grid of both formula editors (the window and the dialog):
// its shape for a formula kind (a trading system's four rows with a step
// column, sixteen rows without one for the other kinds), the formula's
// parameters shown in it, and what is typed there written back.

class CDBCParamGrid;
class CFormulaObject;

// Rebuilds the grid for the kind with every body cell empty, each column
// columnWidth wide (the trading systems' grid stepColumnWidth), and makes it
// as large as its cells.
void ShapeFormulaParamGrid(CDBCParamGrid& grid, unsigned kind, int stepColumnWidth, int columnWidth);
// The formula's parameters in the rows of a grid of its kind's shape.
void FillFormulaParamGrid(CDBCParamGrid& grid, const CFormulaObject& formula);
// The rows typed written into the formula's parameters: 0 or the check's
// error code (StoreParamRows, stored the formula as it was saved).
int StoreFormulaParamGrid(CDBCParamGrid& grid, CFormulaObject& work, const CFormulaObject* stored);
