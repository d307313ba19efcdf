#pragma once
// The trading lists' columns: each list's default table, and the user's
// list.xml (User/trade/list.xml), which may name a list and give it columns
// of its own:
//
//   <ListCtrlColumns>
//     <listcol name="持仓"><col show="1" colIndex="63890" width="80"/>...</listcol>
//   </ListCtrlColumns>
//
// colIndex is a caption id of the string table (63890..64010, 62484): the
// column's heading and the field it shows. The document is kept for the whole
// run and written back as it was read. A damaged file is set aside as .bad
// and a fresh one is used (docs/stores.md).

#include "foundation/xml/XmlDoc.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct STradeListColumn {
    uint32_t captionId = 0;
    uint32_t width = 0;
    uint32_t shown = 1;
    bool operator==(const STradeListColumn&) const = default;
};

class CTradeListCtrlColumns {
public:
    static constexpr const char* kDisplayName = "交易列表定义文件";
    static constexpr const char* kRoot = "ListCtrlColumns";

    // folder: the user's trading folder (ending in '/').
    explicit CTradeListCtrlColumns(std::string folder = {}) : m_strFolder(std::move(folder)) {}

    std::string Path() const { return m_strFolder + "list.xml"; }
    // Creates a missing file (declaration and empty root); true when the root element is there.
    bool Load();
    bool Save();

    // The `col` entries of every `listcol` named listName exactly, in document
    // order; a missing attribute reads as 0. Empty when the file names no such list.
    std::vector<STradeListColumn> ColumnsOf(const std::string& listName) const;

    const CXmlDoc& Doc() const { return m_doc; }

private:
    std::string m_strFolder;
    mutable CXmlDoc m_doc; // its cursor moves while it is read
};

// The trading lists with a column table.
enum class ETradeList {
    AllOrders, Unfilled, Trades, TradesSummed, Positions, PositionDetails, Capital, Instruments, Parked
};

// The caption texts of a list's default table with their shown flags, in order.
const std::vector<std::pair<const char*, bool>>& TradeDefaultCaptions(ETradeList list);
// The caption id of a trading list's caption text; 0 when the text is none of them.
uint32_t TradeCaptionId(const std::string& caption);

// A view's active columns: the list's entries in list.xml, else the defaults.
// Nothing for an empty list name.
std::vector<STradeListColumn> LoadTradeColumns(const std::string& listName, const CTradeListCtrlColumns* file,
                                               const std::vector<STradeListColumn>& defaults);
