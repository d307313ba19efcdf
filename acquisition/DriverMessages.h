#pragma once
// What the user is told when a data driver cannot be used, by string id.

inline constexpr unsigned IDS_NO_DATA_DRIVER = 63795;
inline constexpr unsigned IDS_DRIVER_INIT_FAILED = 63796;
inline constexpr unsigned IDS_OPEN_RECEIVER_FIRST = 63833;

inline constexpr const char kNoDataDriverText[] = "没有安装数据驱动！";
inline constexpr const char kDriverInitFailedText[] = "数据驱动初始化失败,请重新安装！";
inline constexpr const char kOpenReceiverFirstText[] = "请先打开接收系统";
