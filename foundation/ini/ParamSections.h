#pragma once
// The small parameter objects of generalparam.ini: one object per ini section,
// holding that section's fields with the defaults SetDefault gives. Fields are
// read and changed in place by the panels and dialogs that own them; whoever
// changes one sets the modified flag of the general parameters. The objects
// are loaded and saved by CGeneralCalcParam, under the keys named beside the
// fields. Every field is 0 (or empty) until the first load.

#include "foundation/objmodel/QVObject.h"

#include <cstdint>
#include <string>
#include <vector>

// "McSetup": the cost distribution panel and its settings.
class CMovingCostParam : public CQVObject {
public:
    CMovingCostParam() : m_strSection("McSetup") {}
    ~CMovingCostParam() override = default;
    void SetDefault();

    std::string m_strSection;
    int m_nDisplayKind = 0;       // "mctype": the panel's current display kind
    int m_nCalcCount = 0;         // not stored: count used by the cost calculation (negative counts as 100)
    int m_nCalcMethod = 0;        // "calcmethod": 0 平均分布, 1 三角形分布
    int m_bFineCalc = 0;          // "jxjs": 精细计算成本分布
    float m_fDecay = 0;           // "sjxs": 历史换手衰减系数
    int m_nBoldBelow = 0;         // "zxjzd": lines bold when the 90% concentration is below this
    float m_fDefaultTurnover = 0; // "mrhsl": turnover in percent when float-share data is missing
    int m_bHasFloatShares = 0;    // not stored: set by the cost calculation
    int m_bSplitDisplay = 0;      // not stored: the dialog's 分区显示 switch
    uint32_t m_crColors[4] = {};  // "color": the four band colours (COLORREF)
    std::vector<int> m_arrFlameDays;    // "hys": 火焰山 band periods in days
    std::vector<int> m_arrActivityDays; // "hyd": 活跃度 band periods in days
};

// "AntiClockSetup": the anti-clock curve.
class CAntiClockParam : public CQVObject {
public:
    CAntiClockParam() : m_strSection("AntiClockSetup") {}
    ~CAntiClockParam() override = default;
    void SetDefault() { m_nCalcDays = 20; }

    std::string m_strSection;
    int m_nCalcDays = 0; // "calccycle"
};

// The days of the anti-clock curve as read or typed: 1 to 5000.
inline int ClampAntiClockDays(int days)
{
    return days < 1 ? 1 : days > 5000 ? 5000 : days;
}

// "ZsgxSetup": how index constituents are weighted.
class CZsgxCalcParam : public CQVObject {
public:
    CZsgxCalcParam() : m_strSection("ZsgxSetup") {}
    ~CZsgxCalcParam() override = default;
    void SetDefault()
    {
        m_nWeightKind = 0;
        m_bEqualWithoutShares = 1;
    }

    std::string m_strSection;
    int m_nWeightKind = 0;         // "qzlx": 0 总股本, 1 流通股本, 2 流通市值, 3 相同权重
    int m_bEqualWithoutShares = 0; // "xtqz": 无股本数据按相同权重计算
};

// "KjckSetup": the quick tool bar.
class CToolsBarShowParam : public CQVObject {
public:
    CToolsBarShowParam() : m_strSection("KjckSetup") {}
    ~CToolsBarShowParam() override = default;
    void SetDefault()
    {
        m_bShow = 0;
        m_nStyle = 3;
    }

    std::string m_strSection;
    int m_bShow = 0;  // "sfxs"
    int m_nStyle = 0; // "xsfs": display style code of the bar
};

// "SaveChart": saving chart pictures.
class CSaveChartParam : public CQVObject {
public:
    CSaveChartParam() : m_strSection("SaveChart") {}
    ~CSaveChartParam() override = default;
    void SetDefault();

    std::string m_strSection;
    int m_nWidth = 0;      // "xpix": 50 to 2000
    int m_nHeight = 0;     // "ypix": 50 to 2000
    int m_nColors = 0;     // "color": 0 16色, 1 256色
    int m_bCompress = 0;   // "sfys": 压缩
    std::string m_strFolder; // "wjlj": folder of the last picture; never empty after a load
};

// "CloseWork": the market-close work of the data maintenance.
class CCloseWorkParam : public CQVObject {
public:
    CCloseWorkParam() : m_strSection("CloseWork") {}
    ~CCloseWorkParam() override = default;
    void SetDefault();

    std::string m_strSection;
    std::string m_strMarkets; // "sysc": market codes, each followed by ','
    int m_bSaveExtData = 0;   // "kzsj"
    int m_bSaveMin1 = 0;      // "1fz"
    int m_bSaveMin5 = 0;      // "5fz"
    int m_bSaveDay = 0;       // "rx"
    int m_bSaveTicks = 0;     // "fb"
};

// "qdyhcz": the hint before full-screen mode.
class CConfirmQueryParam : public CQVObject {
public:
    CConfirmQueryParam() : m_strSection("qdyhcz") {}
    ~CConfirmQueryParam() override = default;
    void SetDefault() { m_bAskFullScreen = 1; }

    std::string m_strSection;
    int m_bAskFullScreen = 0; // "qpqr"
};

// "LytSet": the layout opened at start-up.
class CLytSetParam : public CQVObject {
public:
    CLytSetParam() : m_strSection("LytSet") {}
    ~CLytSetParam() override = default;
    void SetDefault();

    std::string m_strSection;
    int m_bOpenLayout = 0;       // "mrjr": 以定制版面为初始进入版面
    std::string m_strLayout;     // "jrmc"
    std::string m_strScheme;     // "mrfa": its layout scheme (版面方案)
    std::string m_strLastCode;   // "zqdm": security last shown in a chart
    std::string m_strLayoutCode; // "szdm": chart security when the layout was chosen
};

// "others": link clicking and the start-up password.
class COtherParams : public CQVObject {
public:
    COtherParams() : m_strSection("others") {}
    ~COtherParams() override = default;
    void SetDefault();

    std::string m_strSection;
    int m_bDoubleClickLinks = 0;  // "sfdj"
    int m_bAskPassword = 0;       // "sfmmqd": 软件启动需输入密码
    std::string m_strPassword;    // "qdmm": digest of the start-up password, empty for none
};

// "backup": the data backup.
class CBackupParam : public CQVObject {
public:
    CBackupParam() : m_strSection("backup") {}
    ~CBackupParam() override = default;
    void SetDefault();
    // The program folder + "BackUp/": the folder used when none is set.
    static std::string DefaultFolder();

    std::string m_strSection;
    int m_bCompress = 0;     // "ysbf": 备份为压缩文件
    std::string m_strFolder; // "bfml"
    uint32_t m_nKinds = 0;   // "bfwj": data kinds to back up (the backup page's bits)
    int m_nLastTime = 0;     // "scbf": last backup, seconds since 1970-01-01 00:00 UTC
};
