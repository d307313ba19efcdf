#pragma once
// The quick tool bar's buttons. The program keeps one global list, stored in
// accel.dat after the shortcuts; every chart bar works on its own copy, whose
// chart tells its buttons what is switched on.

#include "shell/accel/AccelToolItem.h"

class IQuickToolChart;

class CAccelToolGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CAccelToolGroup)
public:
    CAccelToolGroup() = default;
    ~CAccelToolGroup() override { DeleteAll(); }
    CAccelToolGroup(const CAccelToolGroup&) = delete;
    CAccelToolGroup& operator=(const CAccelToolGroup&) = delete;

    CAccelToolItem* GetItem(int index) const { return GetAtAs<CAccelToolItem>(index); }
    // Appends the item, which the group then owns.
    int AddItem(CAccelToolItem* item);

    // u32 count, then each button's record.
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CAccelToolGroup& other);
    // The six default buttons "移", "测", "权", "叠", "全", "排".
    void CreateDefaults();

    // The chart whose state the buttons show; null in the global list.
    IQuickToolChart* m_pChart = nullptr;
};

// The program's global list (made at start-up, see the application object).
CAccelToolGroup* GetAccelToolGroup();
void SetAccelToolGroup(CAccelToolGroup* group);
