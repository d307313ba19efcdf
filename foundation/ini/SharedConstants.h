#pragma once
// File names and formula-kind names the whole program shares.

inline constexpr const char g_strSettingsFileName[] = "Settings.xml";
inline constexpr const char g_strBlockFileName[] = "Block.xml";
inline constexpr const char g_strBrokerFileName[] = "broker.xml";
inline constexpr const char g_strAccountListFileName[] = "list.xml";

// By formula kind: 0 indicator, 1 screening condition, 2 trading system, 3 coloured candles.
inline constexpr const char* const g_strFormulaKindNames[4] = {"技术指标", "条件选股", "交易系统", "五彩K线"};
