#pragma once
// The code-information file of a market, Codeinfo.Dat in the market's data
// folder: every security's code, name, pinyin short name, share capital,
// finance values, ex-rights events, mark word and slope. Read once at
// start-up (it creates the market's securities), written whole when any
// security's code information changed.
//
// Layout (little-endian, no padding): i16 kind -6, u16 version (0x0101 ..
// 0x0103 read, 0x0103 written), u32 count, then per security: char code[10],
// name[20], short name[8] (GBK, zero-padded), u32 n + n share-capital floats,
// u32 n + n finance floats, u32 n + n 20-byte ex-rights events, from 0x0102
// u32 mark word, from 0x0103 f64 slope and u32 slope state.
//
// Nothing is lost: the file is replaced only through a temporary file, the
// modified flags are cleared only after the write succeeded, a file of
// another kind or version is refused and never written over. A file that
// breaks off (inside its header or a record) is reported once and moved aside
// (".bad") as soon as it is read; the records read through whole are kept and
// written anew by the next save, a record cut short is not taken. A file that
// could not be read or moved is never written over.

#include "securities/DataManagerBase.h"

#include <cstdint>
#include <string>

constexpr int16_t kCodeInfoFileKind = -6;
constexpr uint16_t kCodeInfoVersion = 0x0103;
constexpr uint16_t kCodeInfoOldestVersion = 0x0101;

class CSecInfoDataManager : public CBaseDataManager, public ICodeInfoStore {
public:
    CSecInfoDataManager() = default;
    ~CSecInfoDataManager() override = default;

    // True when the file is missing or of the right kind and a version this
    // program reads; false after telling the user otherwise.
    bool Open() override;
    // The file is made by the first save.
    bool Create() { return true; }
    // Creates the market's securities from the file; the number created.
    int LoadAll() override;
    // Writes every security of the market when one of them is marked
    // modified (deletes the file when the market has none left). 1 when the
    // file is as it should be, 0 when the write failed (the flags stay set).
    int SaveAll() override;

    std::string GetFilePath() const;
    // The version of the file last opened or loaded (0 when there was none).
    uint16_t GetLoadedVersion() const { return m_wLoadedVersion; }

private:
    enum class LoadState { notLoaded, missing, complete, damaged, refused };
    bool MoveAside(const std::string& path) const;

    LoadState m_eState = LoadState::notLoaded;
    uint16_t m_wLoadedVersion = 0;
};
