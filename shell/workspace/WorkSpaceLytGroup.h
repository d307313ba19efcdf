#pragma once
// One saved workspace, one .wks file in the workspace folder named after the
// workspace: the windows to open, with the quote list's pages.

#include "foundation/objmodel/QVObject.h"
#include "shell/workspace/WorkSpaceLytObj.h"

#include <array>
#include <string>

class CWorkSpaceLytGroup : public CQVObjGroup {
public:
    CWorkSpaceLytGroup();
    ~CWorkSpaceLytGroup() override;

    void Serialize(CArchive& ar) override;

    // {folder}{name}.wks
    std::string FilePath() const;
    int LoadFromFile() { return LoadFile(FilePath()); }
    int SaveToFile() { return SaveFile(FilePath()); }

    CWorkSpaceLytObj* GetEntry(int index) const { return GetAtAs<CWorkSpaceLytObj>(index); }
    CWorkSpaceLytObj* AddEntry(uint16_t kind);

    uint32_t m_dwSerial = 0xFFFFFFFF;
    uint32_t m_bCurrent = 0;
    uint32_t m_dwReserved1 = 0;
    uint32_t m_dwReserved2 = 0;
    uint32_t m_dwReserved3 = 1;
    std::string m_strName;
    std::array<uint8_t, 16> m_reserved{};
    // The folder of the file, ending in '/'.
    std::string m_strFolder;
    // The workspace bar's tab of this workspace (screen state only).
    int m_tabLeft = 0, m_tabTop = 0, m_tabRight = 0, m_tabBottom = 0;
};

constexpr const char* kWorkSpaceFileExtension = "wks";
