#pragma once
// The string table's messages of the market-data files' managers: a file of
// the wrong kind or unreadable, an index or block table that is full.

enum DataFileMessage : unsigned {
    IDS_FILE_TYPE_ERROR = 62817,
    IDS_EXT_TIME_ERROR = 62818,
    IDS_INDEX_FULL = 62890,
    IDS_BLOCKS_FULL = 62891,
    IDS_TICK_LIMIT = 62892,
    IDS_FILE_READ_FAILED = 63814,
};
