#pragma once
// The trading client joins the running program: the one trading process
// object, made at start with its configuration loaded from User/trade/
// (broker.xml, basedatas.dat, the passwords in the secret store) and saved at
// exit; its events reach it on the GUI thread; the broker's errors show in
// the frame's popup ("交易平台"), its notices in a text window ("客户通知").
//
// Test hook: MORAINE_TRADE_LOGIN=<user id> logs in, once the program runs,
// the saved account of that user id (its password from the secret store), as
// the login dialog will; and {until:tradeinstrument:CODE} waits until the
// instrument list holds that instrument.

#include <string>

class CTradeQuoteProcess;

// userFolder: the data root's User/ folder (ending in '/').
void InstallTrading(const std::string& dataRoot, const std::string& userFolder);
void RemoveTrading();
// Null before InstallTrading and after RemoveTrading.
CTradeQuoteProcess* GetTradeQuoteProcess();
