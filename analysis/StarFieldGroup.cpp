#include "analysis/StarFieldGroup.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

QV_IMPLEMENT_DYNCREATE(CStarFieldGroup, CQVObjGroup)

namespace {

bool HasStfSuffix(const std::string& file)
{
    if (file.size() < 4)
        return false;
    std::string suffix = file.substr(file.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return suffix == ".stf";
}

} // namespace

CStarFieldGroup::~CStarFieldGroup()
{
    DeleteAll();
}

int CStarFieldGroup::LoadAll()
{
    namespace fs = std::filesystem;
    const std::string& folder = CStarFieldObj::GetFolder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return 1;
    std::vector<std::string> files;
    // Whatever stands under a .stf name (a folder, a link) is listed, so that
    // its load tells the damage rather than the listing skipping it.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (HasStfSuffix(it->path().filename().string()))
            files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        auto definition = std::make_unique<CStarFieldObj>();
        // A file that stores no name is known by its title, not by the
        // default name every such file would otherwise share.
        definition->m_strName.clear();
        if (definition->LoadFromFile(path) == 1)
            Add(definition.release());
    }
    return 1;
}

CStarFieldObj* CStarFieldGroup::FindByName(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (CStarFieldObj* d = At(i); d && !d->m_strName.empty() && d->m_strName == name)
            return d;
    return nullptr;
}

int CStarFieldGroup::AddOrUpdate(const CStarFieldObj& definition, bool overwrite)
{
    if (definition.m_strName.empty())
        return 0;
    if (CStarFieldObj* known = FindByName(definition.m_strName)) {
        if (overwrite)
            known->Copy(definition);
        return 1;
    }
    auto copy = std::make_unique<CStarFieldObj>();
    copy->Copy(definition);
    Add(copy.release());
    return 1;
}

int CStarFieldGroup::Remove(const std::string& name, bool deleteFile)
{
    CStarFieldObj* definition = FindByName(name);
    if (!definition)
        return 0;
    if (deleteFile) {
        std::string path = definition->GetFilePath();
        if (path.empty())
            path = CStarFieldObj::FilePathOf(name);
        if (path.empty())
            return 0;
        // A file read as another definition is that one's, whatever its name.
        for (int i = 0; i < GetCount(); ++i)
            if (At(i) != definition && At(i)->GetFilePath() == path)
                return 0;
        std::error_code ec;
        // Only a file (or a link, which goes itself) is a definition's file.
        const auto kind = std::filesystem::symlink_status(path, ec).type();
        if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular &&
            kind != std::filesystem::file_type::symlink)
            return 0;
        const bool removed = std::filesystem::remove(path, ec);
        // A file already gone is as good as deleted; any other failure keeps the entry.
        if (!removed && ec)
            return 0;
    }
    return RemoveAndDelete(definition);
}
