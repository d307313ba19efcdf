#pragma once
// The formula interpreter as the panes drive it, call by call, in the order
// the interpreter expects: SetSecurity, SetDataList, SetFormula,
// SetParamValues, SetExtraData for each DATA2..DATA10 overlay, Run,
// GetOutputLine for each line, ClearCode. The program gives the panes its one
// GUI-thread interpreter through InstallPaneInterpreter; without one the
// panes use an instance of their own (on the GUI thread only).

#include <cstdint>

class CActionPerformer;
class CFormulaObject;
class CFormulaResultObj;
class CSecurities;
class IFormulaOwner;
class SDataList;

class IPaneInterpreter {
public:
    virtual ~IPaneInterpreter() = default;
    virtual void SetSecurity(CSecurities* security, uint16_t cycle, uint32_t adjustFlags, int32_t extra) = 0;
    virtual void SetDataList(SDataList* list) = 0;
    virtual void SetFormula(CFormulaObject* formula, const IFormulaOwner* owner) = 0;
    virtual void SetParamValues(int count, const float* values) = 0;
    virtual void SetExtraData(int slot, CSecurities* security, SDataList* list, int firstValid) = 0;
    virtual int Run() = 0;
    virtual int GetOutputCount() const = 0;
    // Output line i of the last run; null outside the lines.
    virtual CFormulaResultObj* GetOutputLine(int i) const = 0;
    virtual void ClearCode() = 0;
};

// The interpreter itself behind the panes' calls.
class CPerformerPaneInterpreter : public IPaneInterpreter {
public:
    explicit CPerformerPaneInterpreter(CActionPerformer& performer) : m_performer(performer) {}
    void SetSecurity(CSecurities* security, uint16_t cycle, uint32_t adjustFlags, int32_t extra) override;
    void SetDataList(SDataList* list) override;
    void SetFormula(CFormulaObject* formula, const IFormulaOwner* owner) override;
    void SetParamValues(int count, const float* values) override;
    void SetExtraData(int slot, CSecurities* security, SDataList* list, int firstValid) override;
    int Run() override;
    int GetOutputCount() const override;
    CFormulaResultObj* GetOutputLine(int i) const override;
    void ClearCode() override;

private:
    CActionPerformer& m_performer;
};

// Null restores the panes' own instance.
void InstallPaneInterpreter(IPaneInterpreter* interpreter);
IPaneInterpreter& GetPaneInterpreter();
