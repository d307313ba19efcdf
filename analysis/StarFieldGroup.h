#pragma once
// The program's saved star fields, one definition per .stf file of the
// star-field folder (CStarFieldObj::GetFolder). Never written as a file of
// its own. GUI thread only; owns its definitions.

#include "analysis/StarFieldObj.h"
#include "foundation/objmodel/QVObject.h"

#include <string>

class CStarFieldGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CStarFieldGroup)
public:
    CStarFieldGroup() = default;
    ~CStarFieldGroup() override;
    CStarFieldGroup(const CStarFieldGroup&) = delete;
    CStarFieldGroup& operator=(const CStarFieldGroup&) = delete;

    // Every *.stf of the folder (the suffix in any case), in name order; a
    // damaged file is told once and set aside by its load (docs/stores.md),
    // the others are still listed. Returns 1.
    int LoadAll();
    CStarFieldObj* At(int index) const { return GetAtAs<CStarFieldObj>(index); }
    // The first definition of exactly that name; none for an empty name.
    CStarFieldObj* FindByName(const std::string& name) const;
    // 0 for an empty name. A new name: a copy of the definition is added. A
    // known one: overwritten when the flag is set, else left. Then 1.
    int AddOrUpdate(const CStarFieldObj& definition, bool overwrite);
    // 0 for an empty or unknown name. Without the flag the definition goes.
    // With it its own file goes first (the one it was read from or written
    // to, else the file of its name; never a file another definition was
    // read from), and the definition only when the file is gone.
    int Remove(const std::string& name, bool deleteFile);
};
