#pragma once
// The texts the self-defined data dialogs show of an item: its type, where
// its values come from, its indicator link, and the checks of a typed value.

#include <string>

class CSelfDefineData;

// "单值数值", "单值字符串", "证券相关序列值", "证券无关序列值"; "" outside 0..3.
const char* SelfDataTypeName(int type);
// The type's long description; "" outside 0..3.
const char* SelfDataTypeDescription(int type);
// "指标计算", "指标横向统计", "服务器推送", "其它" (any other source).
const char* SelfDataSourceName(int source);
// The link check box's caption for a type; "" for texts.
const char* SelfDataLinkCaption(int type);
// The period's name ("实时" .. "多日线"); "" outside 1..16.
const char* SelfDataPeriodName(int period);
// "未设置" without an indicator; else its name, "(v1,v2)" of its
// parameters when it has some, " " and the period's name.
std::string SelfDataLinkText(const CSelfDefineData& item);
// An integer or decimal number: an optional sign, digits with at most one
// point, at least one digit.
bool IsSelfDataNumberText(const std::string& text);
