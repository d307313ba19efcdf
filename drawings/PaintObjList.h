#pragma once
// The program's drawing list: the drawings of every chart, the drawing
// kinds' defaults and the default drawing colour, kept in line.dat in the
// user folder (or in the .lne file the user saved to or opened last).

#include "foundation/objmodel/QVObject.h"
#include "platform/core/GdiTypes.h"
#include "platform/save/PendingSave.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CChartPaintObj;
class CPaintObject;
class CPaintObjParam;
class CSecurities;
class CSecuritiesList;

// The alert monitor's side of the trend-line alerts, filled in by the alerts
// when they start. The alerts hold the drawing objects by pointer, so a set
// detaches them before it deletes any of its drawings.
class ILineAlertRegistrar {
public:
    virtual ~ILineAlertRegistrar() = default;
    virtual bool AddTrendLineAlert(CPaintObject* object, uint16_t period, CSecurities* security) = 0;
    // Forgets the objects of the set (every set when null).
    virtual void DetachTrendLineAlerts(const CChartPaintObj* set) = 0;
    // Forgets one object about to be deleted.
    virtual void DetachTrendLineAlert(const CPaintObject* object) = 0;
};
void SetLineAlertRegistrar(ILineAlertRegistrar* registrar);
ILineAlertRegistrar* GetLineAlertRegistrar();

class CPaintObjList : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CPaintObjList)
public:
    CPaintObjList();
    ~CPaintObjList() override;
    CPaintObjList(const CPaintObjList&) = delete;
    CPaintObjList& operator=(const CPaintObjList&) = delete;

    // Where codes are looked up when charts are read (null: the program's list).
    void SetSecurities(const CSecuritiesList* securities) { m_pSecurities = securities; }
    // The user folder line.dat goes in (with its trailing '/').
    void SetUserFolder(const std::string& folder) { m_strUserFolder = folder; }
    std::string DefaultPath() const { return m_strUserFolder + "line.dat"; }
    const std::string& GetPath() const { return m_strPath; }
    void SetPath(const std::string& path) { m_strPath = path; }

    void Serialize(CArchive& ar) override;
    uint32_t GetHeaderCount() const override { return static_cast<uint32_t>(m_arrCharts.size()); }

    // line.dat (or the path): a damaged file is told and set aside as the
    // program's stores do.
    BOOL Load();
    BOOL Save();
    // A change to the drawings (placed, moved, edited, deleted): modified,
    // and the list's file written soon after; false only clears the flag.
    void SetModified(bool modified = true)
    {
        CQVArchiveObj::SetModified(modified);
        if (modified)
            m_save.MarkChanged();
    }
    // A file the user picked, read into this (empty) list without touching
    // the file: FALSE, told once, when it does not read whole or is of
    // another kind. Nothing is ever set aside or deleted.
    BOOL ReadUserFile(const std::string& path);
    // The file becomes the list's file and its drawings the list's; the
    // drawings change only when the whole file reads.
    BOOL OpenPath(const std::string& path);
    // Saves under the path, which becomes the list's file.
    BOOL SaveAsPath(const std::string& path);
    // Back to line.dat.
    BOOL LoadDefault();
    // The charts of another list added (or with replace, each chart's objects
    // replaced); returns the number of charts taken.
    int ImportFrom(const CPaintObjList& other, BOOL replace);

    CChartPaintObj* FindChart(const CSecurities* security, uint16_t period, const std::string& key) const;
    CChartPaintObj* AddChart(CSecurities* security, uint16_t period, const std::string& key);
    void StoreChartObjects(const CChartPaintObj* source, BOOL replace, BOOL temporary);
    BOOL RemoveChart(CChartPaintObj* chart);
    void DeleteAllCharts();
    void DeleteAllKindParams();
    void DeleteEditingObjects();
    BOOL Clear();
    // Tells the open charts that the drawings changed (the document's views
    // attach their sets again when reattach is set, repaint when repaint is).
    void RefreshCharts(BOOL reattach, BOOL repaint);
    void SetChartsChangedHandler(std::function<void(bool reattach, bool repaint)> handler)
    {
        m_onChartsChanged = std::move(handler);
    }
    // Told before the objects held as being edited are deleted together
    // (Clear, a file read, the destructor): a chart placing one of them
    // lets it go (or hands it back) first.
    void SetEditingDroppingHandler(std::function<void()> handler) { m_onEditingDropping = std::move(handler); }

    CPaintObjParam* FindKindParam(int kind) const;
    void ApplyKindParam(CPaintObject* object) const;
    BOOL SetKindDefaults(const CPaintObject* object);
    // A new object of the kind with its defaults, held as being edited.
    CPaintObject* NewPaintObject(int kind, CSecurities* security);
    BOOL DetachEditingObject(CPaintObject* object);
    BOOL RegisterLineAlerts(BOOL registerThem);

    // Goes up whenever a chart set is deleted.
    uint32_t Generation() const { return m_nGeneration; }

    const std::vector<CChartPaintObj*>& Charts() const { return m_arrCharts; }
    const std::vector<CPaintObjParam*>& KindParams() const { return m_arrParams; }
    int m_nLineAlertCount = 0;
    uint32_t m_bLocked = 0;

private:
    // The charts and defaults of another list taken over (the other is left empty).
    void TakeContents(CPaintObjList& other);

    std::vector<CChartPaintObj*> m_arrCharts;   // owned
    std::vector<CPaintObjParam*> m_arrParams;   // owned
    std::vector<CPaintObject*> m_arrEditing;    // owned
    std::string m_strPath;
    std::string m_strUserFolder;
    const CSecuritiesList* m_pSecurities = nullptr;
    std::function<void(bool, bool)> m_onChartsChanged;
    std::function<void()> m_onEditingDropping;
    uint32_t m_nGeneration = 0;
    CPendingSave m_save{[this] {
        if (IsModified())
            Save();
    }};
    // The default colour the file read carried, taken once the read ends well.
    COLORREF m_crReadColour = 0;
    bool m_bReadColour = false;
};
