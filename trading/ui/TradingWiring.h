#pragma once
// The trading client joins the running program: the one trading process
// object, made at start with its configuration loaded from User/trade/
// (broker.xml, basedatas.dat, the passwords in the secret store) and saved at
// exit; its events reach it on the GUI thread; the broker's errors show in
// the frame's popup ("交易平台"), its notices in a text window ("客户通知").
//
// Commands: 23469 "登录交易平台" (the login dialog; while logged in, the
// trading window "交易" at the bottom of the frame), 23471 "交易平台设置"
// (the accounts' settings) and 23232 "交易委托设置" (the outside order
// programs). The configuration is saved when their dialogs close.
//
// Test hooks: MORAINE_TRADE_LOGIN=<user id> logs in, once the program runs,
// the saved account of that user id (its password from the secret store), as
// the login dialog will; and {until:tradeinstrument:CODE} waits until the
// instrument list holds that instrument; {until:tradetab:N} brings the
// trading window's tab N forward, and {until:traderows:N:ROWS} waits until
// that tab is in front with ROWS rows, {until:tradecell:N:TEXT} until a cell
// of that tab reads TEXT.

#include <string>

class CTradeQuoteProcess;

// userFolder: the data root's User/ folder (ending in '/').
void InstallTrading(const std::string& dataRoot, const std::string& userFolder);
void RemoveTrading();
// Null before InstallTrading and after RemoveTrading.
CTradeQuoteProcess* GetTradeQuoteProcess();
