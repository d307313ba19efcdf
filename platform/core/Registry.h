#pragma once
// The program's registry store: named string values grouped under key paths
// such as "HKCU\\Software\\Corvel". Kept in an ini-style file in the data root
// (one section per key path), so values persist between runs.
// Thread-safe; every change is written to disk at once with an atomic save.
// A damaged file (lines that are neither headers nor values) is checked once
// per run before first use: kept aside as .bad, and replaced by what could be
// read of it, headers found whole inside damaged lines included.

#include <string>

// Reads a value; false (and value untouched) when the key or value is missing.
bool RegGetString(const std::string& keyPath, const std::string& valueName, std::string& value);

// Creates the key and sets the value; false when the file cannot be written.
bool RegSetString(const std::string& keyPath, const std::string& valueName, const std::string& value);

// Removes a value; false when it did not exist or the file cannot be written.
bool RegDeleteValue(const std::string& keyPath, const std::string& valueName);

// Points the store at another file (tests use a temporary file). The default
// is GetDataRoot() + "/registry.ini", resolved on first use.
void SetRegistryFile(const std::string& path);
