#pragma once
// The program's stored formula columns (User/isort.dat): read at start and
// installed as the quote lists' column store; written at exit when changed
// (through a temporary file), then taken out.

#include <string>

class CIndiSortGroup;

void LoadIndiSortStore(CIndiSortGroup& group, const std::string& userFolder);
void SaveIndiSortStoreAtExit();
