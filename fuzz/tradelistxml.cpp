// The trading lists' column file User/trade/list.xml: read, then every
// list's columns taken as the trading window takes them.

#include "FuzzSupport.h"

#include "trading/TradeListCtrlColumns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    const std::string folder = fuzz::Folder().Path() + "/";
    fuzz::WriteFile(folder + "list.xml", data, size);
    CTradeListCtrlColumns file(folder);
    file.Load();
    const std::vector<STradeListColumn> defaults = {{63890, 0, 1}};
    for (const char* list : {"所有委托单", "未成交单", "成交记录", "持仓", "资金", "合约列表", "预埋单条件单"})
        LoadTradeColumns(list, &file, defaults);
    return 0;
}
