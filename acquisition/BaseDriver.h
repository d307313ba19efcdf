#pragma once
// The common base of the three driver bindings: the program's own driver
// library, a stockdrv-style receiver and an SC receiver. The driver process
// owns at most one binding and talks to it only through these operations.

#include <cstdint>
#include <string>

enum DriverKind : int32_t {
    DRIVER_KIND_NONE = -1,
    DRIVER_KIND_FEEDLINK = 0,
    DRIVER_KIND_STOCKDRV = 1,
    DRIVER_KIND_SC = 2,
};

// Where the outside receivers register themselves, and their two values.
inline constexpr const char kStockDriverKey[] = "HKLM\\SOFTWARE\\stockdrv";
inline constexpr const char kStockDriverValue[] = "Driver";
inline constexpr const char kSCDriverValue[] = "SCDriver";

class CBaseDriver {
public:
    // `folder` is the program's own folder, where every driver library is looked for.
    CBaseDriver(DriverKind kind, std::string folder);
    virtual ~CBaseDriver();
    CBaseDriver(const CBaseDriver&) = delete;
    CBaseDriver& operator=(const CBaseDriver&) = delete;

    // Finds, loads, binds and initialises the library; 1 when the driver is
    // open (also when it already was), 0 after freeing whatever was loaded.
    virtual int32_t Open();
    virtual int32_t Show(uint32_t which) = 0;
    virtual int32_t Reset(uint32_t market) = 0;
    virtual void ResetPointers() {}
    virtual int32_t Request(uint32_t command, void* block) { return 1; }
    // Loads the library from the path and binds its entries; 0 when the library
    // or an entry it cannot do without is missing.
    virtual int32_t LoadLibrary() = 0;
    virtual void Quit() = 0;

    bool IsLoaded() const { return m_hLibrary != nullptr; }
    // When loaded: the quit entry, then the library is freed and the entries cleared.
    void Close();
    void FreeDriverLibrary();

    // The registered name of an outside receiver of that kind (at most 259
    // bytes); empty when the key or the value is missing.
    static std::string ReadDriverPath(DriverKind kind);

    DriverKind Kind() const { return m_kind; }
    const std::string& Path() const { return m_strPath; }
    const std::string& Folder() const { return m_strFolder; }
    // Why the last load failed; empty after a good one.
    const std::string& LoadError() const { return m_strLoadError; }

protected:
    // The library's path in the program's folder; empty when there is none
    // (not registered, or registered under a name that is not a plain file name).
    virtual std::string FindLibraryPath() = 0;
    // Hands the driver what it needs and starts it; false when it refuses.
    virtual bool Initialise() = 0;
    // Loads m_strPath into m_hLibrary; false (reason in LoadError) on failure.
    bool LoadFromPath();

    void* m_hLibrary = nullptr;
    std::string m_strPath;
    DriverKind m_kind;
    std::string m_strFolder;
    std::string m_strLoadError;
};
