#pragma once
// What the alert condition dialog ("预警条件设定") edits: a copy of the
// condition's fields that the controls change, the checks made before OK
// closes it, and the write-back into the condition. The condition itself is
// changed only by ApplyAlertCondEdit, so a cancelled dialog leaves it as it was.

#include "alerts/AlertCondition.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CAlertSys;
class CSecBlock;

struct SAlertCondEdit {
    uint16_t kind = ALERT_KIND_NONE;
    uint16_t period = 8;
    bool periodEnabled = false;          // the period combo is shown (kind 3)
    std::string name;
    std::string soundFile;
    std::string sourceName;              // the formula's or composite condition's name
    CFormulaObject* formula = nullptr;   // kinds 3, 4
    bool hasSource = false;              // kinds 1, 2, 6: the built-in item; 3, 4: a formula; 5: a composite
    bool spriteSelected = false;
    uint32_t spriteKind = kNoSpriteKind;
    std::vector<CSecurities*> securities;
    bool monitorBlock = false;
    CSecBlock* monitoredBlock = nullptr;
    CSecBlock* outputBlock = nullptr;
    bool sellAlertT0 = false;
    uint32_t flags = kDefaultAlertFlags; // the option checks
    int paramCount = 0;
    std::array<float, kMaxAlertParams> params{};
};

// Why OK does not close the dialog (the message it shows, 0 for none).
enum class AlertCondProblem : unsigned {
    None = 0,
    NoName = 62603,       // "请指定预警名称"
    NameTaken = 62375,    // "预警条件已经存在，请重新填写！"
    NoSecurity = 62376,   // "请加入预警证券"
    NoSource = 62377,     // "请选择预警指标"
    NoSpriteKind = 1,     // stays silently
};

// The condition's fields as the dialog starts with them.
SAlertCondEdit LoadAlertCondEdit(const CAlertCondition& condition);
// The checks of OK, in order. A new condition may not take a name the
// system holds; an edited one may keep its own name but not take another's.
AlertCondProblem CheckAlertCondEdit(const SAlertCondEdit& edit, const CAlertSys& alerts,
                                    const CAlertCondition* edited);
// The period is one of minutes or seconds (60 minutes or less, multi-second,
// multi-minute): the dialog tells that such alerts can cost much.
bool AlertPeriodIsCostly(const SAlertCondEdit& edit);
// The name a source chosen in the tree proposes; empty for none.
std::string ProposedAlertName(uint16_t kind, const std::string& sourceName, const std::string& spriteCaption);
// Writes the edit into the condition; the watched securities start unevaluated.
void ApplyAlertCondEdit(const SAlertCondEdit& edit, CAlertCondition& condition);
