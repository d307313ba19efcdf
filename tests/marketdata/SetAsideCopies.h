#pragma once
// The copies of a damaged file set aside beside it (name + ".bad", however
// the copies are numbered).

#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> SetAsideCopies(const std::string& path)
{
    const std::filesystem::path p(path);
    const std::string name = p.filename().string();
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path())) {
        const std::string other = e.path().filename().string();
        if (other != name && other.rfind(name, 0) == 0 && other.find(".bad") != std::string::npos)
            found.push_back(e.path().string());
    }
    return found;
}

inline void RemoveSetAsideCopies(const std::string& path)
{
    for (const std::string& copy : SetAsideCopies(path))
        std::filesystem::remove(copy);
}
