#pragma once
// The information marks of the price pane: a small cross along the pane's
// top edge at every bar to which news or notices of the security belong (a
// larger one with a circle for several), with their dates and titles as the
// tip. The information index itself belongs to the information subsystem,
// which registers a source at start-up; until then there are no marks.

#include "chartcore/series/ChartObjArr.h"

#include <cstdint>
#include <string>
#include <vector>

class CCandleLineObjArr;
class CSecurities;
class SDataList;

struct SInfoMineEntry {
    uint32_t time = 0;
    std::string title;
};

// Where the marks take a security's information index from. The source is
// asked once per rebuild of the marks (a change of the pane's data list), so
// it should keep what it read until its file changes.
class IInfoMineSource {
public:
    virtual ~IInfoMineSource() = default;
    // The security's entries in index order; false when it has no index.
    virtual bool LoadForSecurity(CSecurities& security, std::vector<SInfoMineEntry>& out) = 0;
};
// Not owned; null (the default) gives no marks.
void SetInfoMineSource(IInfoMineSource* source);
IInfoMineSource* GetInfoMineSource();

struct SInfoMineMark {
    int32_t index = 0;                          // the bar
    std::vector<const SInfoMineEntry*> entries; // into the loaded list, in its order
};

class CInfoMineObjArr : public CChartObjArr {
public:
    explicit CInfoMineObjArr(IChartSeriesOwner* owner);

    // Every entry marks the last bar on or before its time (the last bar for
    // later ones); entries older than the first bar are dropped.
    void SetSecurity(CSecurities* security, const SDataList* list);
    // Within 7 pixels across, 10 to 30 pixels below the axis rectangle's top.
    int HitTest(int x, int y) const override;
    // "2024/06/03 title\r\n" per entry of the bar, in index order.
    std::string GetValueText(int index) const override;
    const SInfoMineMark* FindMark(int index) const;
    const std::vector<SInfoMineMark>& Marks() const { return m_arrMarks; }

    CCandleLineObjArr* m_pReference = nullptr;

private:
    std::vector<SInfoMineEntry> m_arrEntries;
    std::vector<SInfoMineMark> m_arrMarks;
};
