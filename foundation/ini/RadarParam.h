#pragma once
// "RadarSetup": the short-line radar (短线精灵) and its settings dialog.

#include "foundation/objmodel/QVObject.h"

#include <cstdint>
#include <string>

class CRadarParam : public CQVObject {
public:
    // The sixteen alert switches, by their index in m_nSwitches.
    enum Switch {
        RocketLaunch = 0,  // "hjfs" 火箭发射
        BigBuy = 1,        // "dbzm" 大笔主买
        BigBidOrder = 2,   // "ydmp" 有大买盘
        SealLimitUp = 3,   // "fztb" 封涨停版
        LimitUpOpens = 4,  // "ztdk" 涨停打开 (older files: "dtdk")
        HighDive = 5,      // "gtts" 高台跳水
        BigSell = 6,       // "dbmap" 大笔主卖
        BigAskOrder = 7,   // "ydmap" 有大卖盘
        SealLimitDown = 8, // "fdtb" 封跌停版
        LimitDownOpens = 9, // "dtdk" 跌停打开
        HugeTrade = 10,    // "jecj" 巨额成交
        VolumeSurge = 11,  // "dffl" 大幅放量
        NewDayHigh = 12,   // "jrxg" 创当日新高
        NewDayLow = 13,    // "jrxd" 创当日新低
        LowOpenRise = 14,  // "dkcy" 低开长阳
        HighOpenFall = 15, // "gkcy" 高开长阴
        SwitchCount = 16
    };

    CRadarParam() : m_strSection("RadarSetup") {}
    ~CRadarParam() override = default;
    void SetDefault();
    // Bit n of the mask set when switch n equals exactly 1.
    void BuildFlagMask();

    std::string m_strSection;
    int m_nSwitches[SwitchCount] = {};
    int m_bAutoStart = 0;        // "qdld" 自动启动
    int m_nRiseTest = 0;         // "hjff": 0 涨速绝对值>= jsjdz, 1 单笔升跌比率 >= dbbl
    float m_fRiseSpeed = 0;      // "jsjdz" percent
    float m_fSingleChange = 0;   // "dbbl" percent
    float m_fHugeTrade = 0;      // "dbmxz" in 万元
    float m_fSurgeVolume = 0;    // "dfxsdy" trading units
    float m_fSurgeRatio = 0;     // "dflbdy" volume ratio
    float m_fHighVolume = 0;     // "cxgxsdy"
    float m_fHighRatio = 0;      // "cxglbdy"
    float m_fLowVolume = 0;      // "cxdxsdy"
    float m_fLowRatio = 0;       // "cxdlbdy"
    int m_nBigTradeBy = 0;       // "dbzmff": 0 按手, 1 按额, 2 按流通盘
    float m_fBigTradeUnits = 0;  // "dbShou"
    float m_fBigTradeAmount = 0; // "dbwan" in 万元
    float m_fBigTradeShare = 0;  // "dbBfs" percent of float shares
    int m_nBigOrderBy = 0;       // "dmpzmff", as m_nBigTradeBy
    float m_fBigOrderUnits = 0;  // "dmpShou"
    float m_fBigOrderAmount = 0; // "dmpwan"
    float m_fBigOrderShare = 0;  // "dmpBf"
    float m_fOrderAlertUnits = 0; // "xxshou" 大买卖盘报警需现手>=
    float m_fLowOpenPercent = 0;  // "dkbfb"
    float m_fLowOpenRise = 0;     // "dkszs"
    float m_fHighOpenPercent = 0; // "gkbfb"
    float m_fHighOpenFall = 0;    // "gkxds"
    int m_bWatchBlock = 0;        // "jkbk" 监控板块
    std::string m_strBlock;       // "bkmc"
    int m_nKinds = 0;             // "lxlb": bit n for security kind n (其它, 指数, A股, ...)
    uint32_t m_nFlagMask = 0;     // not stored: see BuildFlagMask
    int m_bPopup = 0;             // "tcck" 弹出窗口
    int m_nChartRecords = 0;      // "xsts": last N records in the chart, 0 all
    std::string m_strNameFilter;  // "glmc": names separated by ';'
};
