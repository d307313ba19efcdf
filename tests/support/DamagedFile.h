#pragma once
// The kinds of damage a store read at start-up meets, made from a good file
// of the store, for table-driven tests of the one rule (docs/stores.md):
//
//   for (const SDamage& d : kDamages) {   // kTextDamages for a text store
//       SCOPED_TRACE(d.what);
//       ASSERT_TRUE(MakeDamage(path, d.kind, good, 12));
//       ... load: one report, IsSetAside(path, d.kind, good, 12), the default back ...
//   }

#include "platform/core/File.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

enum class EDamage {
    empty,      // a file of no bytes
    cut,        // the first half of a good file
    random,     // 4096 random bytes (a fixed seed)
    hugeCount,  // a good file whose count word says 0x7FFFFFFF
    folder,     // a folder (holding a file) in the file's place
    linkToSelf, // a symbolic link that names itself
    nested,     // elements nested 200,000 deep (a text store's huge count)
};

struct SDamage {
    const char* what;
    EDamage kind;
};

inline constexpr SDamage kDamages[] = {
    {"empty", EDamage::empty},
    {"cut", EDamage::cut},
    {"random bytes", EDamage::random},
    {"a huge count", EDamage::hugeCount},
    {"a folder in its place", EDamage::folder},
    {"a link to itself", EDamage::linkToSelf},
};

// The same for a text store (XML): it keeps no count, so its huge count is
// a nesting no reader should follow.
inline constexpr SDamage kTextDamages[] = {
    {"empty", EDamage::empty},
    {"cut", EDamage::cut},
    {"random bytes", EDamage::random},
    {"nested 200,000 deep", EDamage::nested},
    {"a folder in its place", EDamage::folder},
    {"a link to itself", EDamage::linkToSelf},
};

// One row of a damage table: the damage and the good file it is made from.
struct SDamageCase {
    std::string what;
    EDamage kind;
    std::string good;
};

// Every damage of kDamages made from the one good file; a test adds rows of
// its own (a file of another kind) after them.
inline std::vector<SDamageCase> DamageCasesOf(const std::string& good)
{
    std::vector<SDamageCase> cases;
    for (const SDamage& d : kDamages)
        cases.push_back({d.what, d.kind, good});
    return cases;
}

// A row for the good file cut after its first `at` bytes (a cut damage of a
// file made of that prefix twice, whose first half is the prefix).
inline SDamageCase CutAt(const std::string& good, size_t at)
{
    const std::string prefix = good.substr(0, at);
    return {"cut after " + std::to_string(prefix.size()) + " bytes", EDamage::cut, prefix + prefix};
}

// The bytes a damage of a file kind puts in place of good; countOffset is
// where the good file keeps its u32 count.
inline std::string DamagedBytes(EDamage kind, const std::string& good, size_t countOffset)
{
    switch (kind) {
    case EDamage::empty: return {};
    case EDamage::cut: return good.substr(0, good.size() / 2);
    case EDamage::random: {
        std::mt19937 random(49);
        std::string noise(4096, '\0');
        for (char& c : noise)
            c = static_cast<char>(random());
        return noise;
    }
    case EDamage::nested: {
        std::string deep;
        for (int i = 0; i < 200000; ++i)
            deep += "<a>";
        for (int i = 0; i < 200000; ++i)
            deep += "</a>";
        return deep;
    }
    case EDamage::hugeCount: {
        std::string huge = good;
        if (huge.size() >= countOffset + 4)
            huge.replace(countOffset, 4, "\xFF\xFF\xFF\x7F");
        return huge;
    }
    default: return {};
    }
}

// Puts the damage at path (its folder made first); false when it could not.
inline bool MakeDamage(const std::string& path, EDamage kind, const std::string& good, size_t countOffset)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::filesystem::remove_all(path, ec);
    switch (kind) {
    case EDamage::folder:
        std::filesystem::create_directory(path, ec);
        return !ec && WriteFileAtomically(path + "/inside", "kept");
    case EDamage::linkToSelf:
        std::filesystem::create_symlink(std::filesystem::path(path).filename(), path, ec);
        return !ec;
    default: return WriteFileAtomically(path, DamagedBytes(kind, good, countOffset));
    }
}

// Whether path + ".bad" is what MakeDamage put at path.
inline bool IsSetAside(const std::string& path, EDamage kind, const std::string& good, size_t countOffset)
{
    const std::string aside = path + ".bad";
    std::string bytes;
    switch (kind) {
    case EDamage::folder: return ReadWholeFile(aside + "/inside", bytes) && bytes == "kept";
    case EDamage::linkToSelf: return std::filesystem::is_symlink(aside);
    default: return ReadWholeFile(aside, bytes) && bytes == DamagedBytes(kind, good, countOffset);
    }
}
