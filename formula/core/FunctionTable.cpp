/*
 * Holds the catalogue of functions, operators and control words of the formula language and
 * answers lookups by name, id and group. The searches walk FunctionTable from the top to the row
 * with a null name and hand out pointers into that constant array, so results stay valid and are
 * not to be freed. The first matching row wins, which makes row order part of the behaviour.
 * Separate id lists, closed by 0, sort instruction codes into classes for IsIdInList. GBK lookups
 * use converted copies of the names, built on first use and kept parallel to the table by index.
 */
#include "formula/core/FunctionTable.h"

#include "formula/core/FormulaInstruction.h"

#include "platform/text/Gbk.h"

#include <string>

// Help texts: a description line, "用法:" and a usage line.
#define FH(desc, usage) desc "\r\n用法:\r\n" usage
// Builds a row with the argument count in the upper 16 bits of the second field and the group in
// the lower 16: EMA with 2 arguments in group 6 gives 0x00020006, LINEVALUE with 6 in group 19
// gives 0x00060013. A count or group that needs more than 16 bits would spill or be lost. The help
// text comes from placing desc and usage side by side in FH, which works for string literals
// alone; a variable or a null pointer there does not compile.
#define F(id, group, args, name, alias, chinese, desc, usage) \
    {id, (uint32_t(args) << 16) | uint32_t(group), name, alias, chinese, FH(desc, usage), 0x101}
// Differs from F in the last field alone, 0x301 in place of 0x101. Packing and help text are the
// same, so a row moves from one form to the other by changing the macro name.
#define FX(id, group, args, name, alias, chinese, desc, usage) \
    {id, (uint32_t(args) << 16) | uint32_t(group), name, alias, chinese, FH(desc, usage), 0x301}
// For rows whose help does not follow the pattern of one description and one usage line. The text
// is taken as given, so the row brings its own headings and its own carriage return and line feed
// pairs, as those of MA and REFLINE do.
#define FR(id, group, args, name, alias, chinese, help) \
    {id, (uint32_t(args) << 16) | uint32_t(group), name, alias, chinese, help, 0x101}
// One id shared by the rows for words of the language such as BEGIN, ALIGN and COLORRED; it has
// the value of FML_CODE_KEYWORD. As many rows carry it, it tells that a row is a keyword but not
// which one, so code that needs the word itself has to keep the row or its name.
#define KW 0x20020

// Ids double as instruction codes in stored formulas, so an existing id must neither change nor
// pass to another function. The group cannot be derived from the id: EXPLAIN is 0x40e02 but in
// group 13, MOD is 0x10018 but in group 8. The low byte of a line-style id is also the style byte
// in FormulaLanguage.cpp. New rows go before the terminator, whose null name ends the searches; a
// row after it would not be found. The word extern is needed because a constant at namespace scope
// otherwise has internal linkage.
extern const FunctionTableEntry FunctionTable[] = {
    // 1 行情函数
    F(0x40114, 1, 0, "OPEN", "O", "开盘价", "取得本周期的开盘价。", "OPEN,简写为O"),
    F(0x40115, 1, 0, "HIGH", "H", "最高价", "取得本周期的最高价。", "HIGH,简写为H"),
    F(0x40116, 1, 0, "LOW", "L", "最低价", "取得本周期的最低价。", "LOW,简写为L"),
    F(0x40117, 1, 0, "CLOSE", "C", "收盘价", "取得本周期的收盘价,在分时图中为最新价。", "CLOSE,简写为C"),
    F(0x40118, 1, 0, "VOL", "V", "成交量", "取得本周期的成交量。", "VOL,简写为V"),
    F(0x40119, 1, 0, "AMOUNT", nullptr, "成交额", "取得本周期的成交金额。", "AMOUNT"),
    F(0x4011a, 1, 0, "OPENINT", nullptr, "持仓量", "取得期货品种本周期的持仓量。", "OPENINT"),
    F(0x4010a, 1, 0, "QT", nullptr, "分笔数量", "取得本周期内的成交笔数。", "QT"),
    F(0x40101, 1, 0, "ADVANCE", nullptr, "上涨家数", "取得大盘本周期的上涨家数,只对指数有效。", "ADVANCE"),
    F(0x40102, 1, 0, "DECLINE", nullptr, "下跌家数", "取得大盘本周期的下跌家数,只对指数有效。", "DECLINE"),
    F(0x4011f, 1, 0, "PINGPAN", nullptr, "平盘家数", "取得大盘本周期价格不变的家数,只对指数有效。", "PINGPAN"),
    F(0x40120, 1, 0, "KONGPAN", nullptr, "空盘家数", "取得大盘本周期没有成交的家数,只对指数有效。", "KONGPAN"),
    F(0x40107, 1, 0, "BUYVOL", nullptr, "主动性买单", "取得分笔成交中主动性买盘的成交量。", "BUYVOL,只用于分笔成交图"),
    F(0x4011b, 1, 0, "SELLVOL", nullptr, "主动性卖单", "取得分笔成交中主动性卖盘的成交量。", "SELLVOL,只用于分笔成交图"),
    F(0x40113, 1, 0, "ISBUYORDER", nullptr, "是否主动性买单", "判断一笔成交是否为主动性买单,是为1,否则为0。", "ISBUYORDER,只用于分笔成交图"),
    F(0x40105, 1, 1, "BIDPRICE", nullptr, "委买价", "取得分笔成交时的委买价。", "BIDPRICE(N),N取1到3,表示第N档委买价"),
    F(0x40106, 1, 1, "BIDVOL", nullptr, "委买量", "取得分笔成交时的委买量。", "BIDVOL(N),N取1到3,表示第N档委买量"),
    F(0x40103, 1, 1, "ASKPRICE", nullptr, "委卖价", "取得分笔成交时的委卖价。", "ASKPRICE(N),N取1到3,表示第N档委卖价"),
    F(0x40104, 1, 1, "ASKVOL", nullptr, "委卖量", "取得分笔成交时的委卖量。", "ASKVOL(N),N取1到3,表示第N档委卖量"),
    F(0x4010f, 1, 0, "INDEXO", nullptr, "对应大盘开盘价", "取得所属大盘指数本周期的开盘价。", "INDEXO"),
    F(0x4010d, 1, 0, "INDEXH", nullptr, "对应大盘最高价", "取得所属大盘指数本周期的最高价。", "INDEXH"),
    F(0x4010e, 1, 0, "INDEXL", nullptr, "对应大盘最低价", "取得所属大盘指数本周期的最低价。", "INDEXL"),
    F(0x4010c, 1, 0, "INDEXC", nullptr, "对应大盘收盘价", "取得所属大盘指数本周期的收盘价。", "INDEXC"),
    F(0x40110, 1, 0, "INDEXV", nullptr, "对应大盘成交量", "取得所属大盘指数本周期的成交量。", "INDEXV"),
    F(0x4010b, 1, 0, "INDEXA", nullptr, "对应大盘成交额", "取得所属大盘指数本周期的成交额。", "INDEXA"),
    F(0x40111, 1, 0, "INDEXADV", nullptr, "对应大盘上涨家数", "取得所属大盘本周期的上涨家数。", "INDEXADV"),
    F(0x40112, 1, 0, "INDEXDEC", nullptr, "对应大盘下跌家数", "取得所属大盘本周期的下跌家数。", "INDEXDEC"),
    F(KW, 1, 0, "DATA2", nullptr, "数据2", "引用第二到第十个附加品种的行情数据。", "DATA2.CLOSE表示第二个品种的收盘价,DATA3至DATA10同理"),
    F(0x4011c, 1, 1, "SPLIT", nullptr, "除权比例", "取得之前第N次除权的送股比例。", "SPLIT(N),N为0表示最近一次"),
    F(0x4011d, 1, 1, "SPLITBARS", nullptr, "除权发生周期数", "取得之前第N次除权到当前的周期数。", "SPLITBARS(N)"),
    F(0x40109, 1, 1, "DIVIDEND", nullptr, "派息", "取得之前第N次除权的每股派息金额。", "DIVIDEND(N),N为0表示最近一次"),
    F(0x40108, 1, 1, "DIVIDBARS", nullptr, "派息发生周期数", "取得之前第N次派息到当前的周期数。", "DIVIDBARS(N)"),
    F(0x4011e, 1, 1, "SPLITDATA", nullptr, "除权数据", "取得当前周期内的除权数据项。", "SPLITDATA(N),N为数据项编号"),
    // 2 实时行情
    F(0x40201, 2, 1, "DYNAINFO", nullptr, "动态行情", "取得当前品种的即时行情数据项。", "DYNAINFO(N),N为行情数据项编号"),
    F(0x40202, 2, 2, "DYNAINFO2", nullptr, "品种动态行情", "取得指定品种的即时行情数据项。", "DYNAINFO2(CODE,N),CODE为证券代码,N为行情数据项编号"),
    // 3 扩展数据
    F(0x40302, 3, 1, "EXTDATA", nullptr, "扩展数据", "取得扩展数据的值。", "EXTDATA(N),N为扩展数据项编号或名称"),
    F(0x40301, 3, 1, "ESTDATA", nullptr, "横向统计数据", "取得横向统计数据的值。", "ESTDATA(N),N为统计数据项编号或名称"),
    F(0x40303, 3, 1, "SELFDATA", nullptr, "自定义数据", "取得自定义数据的值。", "SELFDATA('名称')"),
    // 4 财务函数
    F(0x40401, 4, 1, "FINANCE", nullptr, "财务数据", "取得当前品种的财务数据项。", "FINANCE(N),N为财务数据项编号"),
    F(0x40402, 4, 1, "FINANCE2", nullptr, "财务数据", "取得当前品种的股本数据项。", "FINANCE2(N),N为股本数据项编号"),
    // 5 时间函数
    F(0x40508, 5, 0, "DAY", nullptr, "日期", "取得本周期的日,范围1到31。", "DAY"),
    F(0x40513, 5, 0, "WEEKDAY", nullptr, "星期", "取得本周期是星期几,范围0到6,0为星期日。", "WEEKDAY"),
    F(0x4050c, 5, 0, "MONTH", nullptr, "月份", "取得本周期的月份,范围1到12。", "MONTH"),
    F(0x40514, 5, 0, "YEAR", nullptr, "年份", "取得本周期的年份。", "YEAR"),
    F(0x40504, 5, 0, "DATE", nullptr, "年月日", "取得本周期的日期,形如YYMMDD,年份减去1900。", "DATE,2001年1月1日为1010101"),
    F(0x4050a, 5, 0, "HOUR", nullptr, "小时", "取得本周期的小时数,范围0到23。", "HOUR"),
    F(0x4050b, 5, 0, "MINUTE", nullptr, "分钟", "取得本周期的分钟数,范围0到59。", "MINUTE"),
    F(0x4050f, 5, 0, "TIME", nullptr, "时分秒", "取得本周期的时间,形如HHMMSS。", "TIME"),
    F(0x40505, 5, 2, "DATEDIFF", nullptr, "间隔天数", "求两个日期之间相隔的天数。", "DATEDIFF(D1,D2),D1、D2为YYMMDD形式的日期"),
    F(0x4050d, 5, 1, "OPENMINUTES", nullptr, "开盘分钟数", "求从开盘到指定时间经过的交易分钟数。", "OPENMINUTES(T),T为HHMM形式的时间"),
    F(0x40501, 5, 0, "BARPOS", nullptr, "数据位置", "取得本周期在全部数据中的位置,从1开始。", "BARPOS"),
    F(0x40502, 5, 0, "BARSTATUS", nullptr, "数据位置状态", "取得本周期的位置状态,第一个周期为1,最后一个周期为2,其余为0。", "BARSTATUS"),
    F(0x40509, 5, 0, "DAYS1970", nullptr, "天数", "取得本周期距1970年1月1日的天数。", "DAYS1970"),
    F(0x40510, 5, 0, "TIME0", nullptr, "秒数", "取得本周期距1970年1月1日零点的秒数。", "TIME0"),
    F(0x40503, 5, 1, "D1970TODATE", nullptr, "1970日转换为日期", "把距1970年1月1日的天数换算为YYMMDD形式的日期。", "D1970TODATE(N)"),
    F(0x40506, 5, 1, "DATETOD1970", nullptr, "日期转换为1970日", "把YYMMDD形式的日期换算为距1970年1月1日的天数。", "DATETOD1970(D)"),
    F(0x40507, 5, 1, "DATETODAY", nullptr, "指定日期到1990年12月19日的天数", "求YYMMDD形式的日期距1990年12月19日的天数。", "DATETODAY(D)"),
    F(0x40515, 5, 1, "DAYTODATE", nullptr, "1990年12月19日后第若干天的日期", "求1990年12月19日之后第N天的日期,形如YYMMDD。", "DAYTODATE(N)"),
    F(0x40512, 5, 1, "T0TOTIME", nullptr, "秒数转换为时间", "把距1970年1月1日零点的秒数换算为HHMMSS形式的时间。", "T0TOTIME(N)"),
    F(0x40511, 5, 1, "TIMETOT0", nullptr, "时间转化为秒数", "把HHMMSS形式的时间换算为当天零点起的秒数。", "TIMETOT0(T)"),
    // 6 引用函数
    F(0x40605, 6, 2, "COUNT", nullptr, "统计总数", "统计N周期内条件成立的次数。", "COUNT(X,N),N为0表示从第一个有效值起"),
    F(0x40615, 6, 2, "SUM", nullptr, "求和", "求N周期内X的总和。", "SUM(X,N),N为0表示从第一个有效值起累加"),
    F(0x40612, 6, 2, "REF", nullptr, "向前引用", "取N周期之前的数据。", "REF(X,N),如REF(CLOSE,1)为上一周期的收盘价"),
    F(0x40613, 6, 2, "REFX", nullptr, "向后引用", "取N周期之后的数据,属于未来函数。", "REFX(X,N)"),
    F(0x40601, 6, 2, "BACKSET", nullptr, "向前赋值", "X不为0时,把当前位置及之前共N个周期的值设为1。", "BACKSET(X,N)"),
    F(0x4060a, 6, 2, "HHV", nullptr, "最高值", "求N周期内X的最高值。", "HHV(X,N),N为0表示从第一个有效值起"),
    F(0x4060d, 6, 2, "LLV", nullptr, "最低值", "求N周期内X的最低值。", "LLV(X,N),N为0表示从第一个有效值起"),
    F(0x4060b, 6, 1, "HHVALL", nullptr, "可视范围最高值", "求图中可见范围内X的最高值。", "HHVALL(X)"),
    F(0x4060e, 6, 1, "LLVALL", nullptr, "可视范围最低值", "求图中可见范围内X的最低值。", "LLVALL(X)"),
    F(0x4061c, 6, 2, "HOD", nullptr, "高值名次", "求当前值在N周期内从高到低的名次。", "HOD(X,N)"),
    F(0x4061d, 6, 2, "LOD", nullptr, "低值名次", "求当前值在N周期内从低到高的名次。", "LOD(X,N)"),
    FR(0x40610, 6, 2, "MA", nullptr, "简单移动平均",
       "求简单移动平均。\r\n用法:\r\nMA(X,N),求X的N日简单移动平均值。\r\n算法：\r\n(X1+X2+X3+...+Xn)/N\r\n例如:\r\nMA(CLOSE,20)\r\n表示求20日均价"),
    F(0x40611, 6, 2, "MEMA", nullptr, "改良指数平滑移动平均", "求以1/N为平滑系数的指数移动平均。", "MEMA(X,N)"),
    F(0x40608, 6, 2, "EMA", nullptr, "指数平滑移动平均", "求以2/(N+1)为平滑系数的指数移动平均。", "EMA(X,N)"),
    F(0x40614, 6, 3, "SMA", nullptr, "移动平均", "求以M/N为权重的移动平均。", "SMA(X,N,M),M须小于N"),
    F(0x4061a, 6, 4, "SETVAL", nullptr, "周期设值", "把X在指定周期范围内的值设为Y。", "SETVAL(X,Y,N1,N2)"),
    F(0x40617, 6, 3, "TMA", nullptr, "递归移动平均", "求递归移动平均,Y=A*REF(Y,1)+B*X。", "TMA(X,A,B)"),
    F(0x40606, 6, 2, "DMA", nullptr, "动态移动平均", "求以A为平滑系数的动态移动平均,A在0到1之间。", "DMA(X,A)"),
    F(0x40619, 6, 2, "WMA", nullptr, "加权移动平均", "求N周期内越近权重越大的加权移动平均。", "WMA(X,N)"),
    F(0x4061b, 6, 2, "MD", nullptr, "动向平均", "求N周期内随价格变化调整速度的动向平均。", "MD(X,N)"),
    F(0x40602, 6, 1, "BARSCOUNT", nullptr, "有效值周期数", "求从第一个有效值起到当前的周期数。", "BARSCOUNT(X)"),
    F(0x40604, 6, 1, "BARSSINCE", nullptr, "第一个条件成立位置", "求条件第一次成立到当前的周期数。", "BARSSINCE(X)"),
    F(0x40618, 6, 0, "TOTALBARSCOUNT", nullptr, "总的周期数", "取得全部数据的周期数。", "TOTALBARSCOUNT"),
    F(0x4061f, 6, 0, "CURRBARSCOUNT", nullptr, "到最后交易日的周期数", "求当前周期到最后一个周期的周期数,最后一个周期为1。", "CURRBARSCOUNT"),
    F(0x40620, 6, 1, "BARSLASTCOUNT", nullptr, "连续满足条件的周期数", "求到当前为止条件连续成立的周期数。", "BARSLASTCOUNT(X)"),
    F(0x40603, 6, 1, "BARSLAST", nullptr, "上一次条件成立位置", "求上一次条件成立到当前的周期数。", "BARSLAST(X)"),
    F(0x4060c, 6, 2, "HHVBARS", nullptr, "上一高点位置", "求N周期内最高值到当前的周期数。", "HHVBARS(X,N)"),
    F(0x4060f, 6, 2, "LLVBARS", nullptr, "上一低点位置", "求N周期内最低值到当前的周期数。", "LLVBARS(X,N)"),
    F(0x40616, 6, 2, "SUMBARS", nullptr, "累加到指定值周期数", "求X向前累加到不小于A时经过的周期数。", "SUMBARS(X,A)"),
    F(0x40609, 6, 2, "FILTER", nullptr, "信号过滤", "X满足条件后,把其后N周期内的信号置为0。", "FILTER(X,N)"),
    FR(0x4061e, 6, 2, "FILTER", nullptr, "反向信号过滤",
       "反向过滤信号。\r\n用法:\r\nFILTERX(X,N):X满足条件后，将其前N周期内的数据置为0"),
    // 7 逻辑函数
    F(0x20025, 7, 3, "IF", "IIF", "条件函数", "根据条件求不同的值。", "IF(X,A,B),X不为0时取A,否则取B"),
    F(0x10019, 7, 1, "NOT", nullptr, "求逻辑非", "X为0时得1,否则得0。", "NOT(X)"),
    F(0x40708, 7, 0, "ISUP", nullptr, "当日上涨", "判断本周期是否收阳。", "ISUP"),
    F(0x40706, 7, 0, "ISEQUAL", nullptr, "当日平盘", "判断本周期收盘价是否等于开盘价。", "ISEQUAL"),
    F(0x40705, 7, 0, "ISDOWN", nullptr, "当日下跌", "判断本周期是否收阴。", "ISDOWN"),
    F(0x40702, 7, 2, "CROSS", nullptr, "交叉函数", "A从下方向上穿过B时为1,否则为0。", "CROSS(A,B)"),
    F(0x4070a, 7, 3, "LONGCROSS", nullptr, "维持-交叉函数", "A在N周期内都小于B,本周期A从下方向上穿过B时为1。", "LONGCROSS(A,B,N)"),
    F(0x40701, 7, 3, "BETWEEN", nullptr, "介于", "A处于B和C之间时为1,否则为0。", "BETWEEN(A,B,C)"),
    F(0x4070b, 7, 3, "RANGE", nullptr, "范围", "A大于B且小于C时为1,否则为0。", "RANGE(A,B,C)"),
    F(0x40707, 7, 0, "ISLASTBAR", nullptr, "是否最后周期", "判断本周期是否为最后一个周期。", "ISLASTBAR"),
    F(0x40704, 7, 2, "ANY", "EXIST", "存在", "N周期内条件至少成立一次时为1。", "ANY(X,N),也可写作EXIST(X,N)"),
    F(0x40703, 7, 2, "ALL", "EVERY", "一直存在", "N周期内条件一直成立时为1。", "ALL(X,N),也可写作EVERY(X,N)"),
    F(0x40709, 7, 3, "LAST", nullptr, "持续存在", "从前A周期到前B周期条件一直成立时为1。", "LAST(X,A,B)"),
    F(0x4070c, 7, 2, "VALUEWHEN", nullptr, "条件跟随", "条件成立时取X的当前值,否则沿用上一个值。", "VALUEWHEN(COND,X)"),
    // 8 数学函数
    F(0x40811, 8, 1, "REVERSE", nullptr, "求相反数", "求X的相反数。", "REVERSE(X)"),
    F(0x10018, 8, 2, "MOD", nullptr, "求模运算", "求A除以B的余数。", "MOD(A,B)"),
    F(0x4080d, 8, 2, "MAX", nullptr, "最大值", "求A和B中较大的一个。", "MAX(A,B)"),
    F(0x4080e, 8, 2, "MIN", nullptr, "最小值", "求A和B中较小的一个。", "MIN(A,B)"),
    F(0x40801, 8, 1, "ABS", nullptr, "绝对值", "求X的绝对值。", "ABS(X)"),
    F(0x40813, 8, 1, "SGN", nullptr, "符号值", "X大于0得1,小于0得-1,等于0得0。", "SGN(X)"),
    F(0x40805, 8, 1, "CEILING", nullptr, "向上舍入", "求不小于X的最小整数。", "CEILING(X)"),
    F(0x40808, 8, 1, "FLOOR", nullptr, "向下舍入", "求不大于X的最大整数。", "FLOOR(X)"),
    F(0x4080a, 8, 1, "INTPART", nullptr, "取整", "求X的整数部分。", "INTPART(X)"),
    F(0x40809, 8, 1, "FRACPART", nullptr, "取小数部分", "求X的小数部分。", "FRACPART(X)"),
    F(0x40812, 8, 1, "ROUND", nullptr, "四舍五入为整数", "把X四舍五入为整数。", "ROUND(X)"),
    F(0x40814, 8, 1, "SIN", nullptr, "正弦值", "求X的正弦值,X为弧度。", "SIN(X)"),
    F(0x40806, 8, 1, "COS", nullptr, "余弦值", "求X的余弦值,X为弧度。", "COS(X)"),
    F(0x40816, 8, 1, "TAN", nullptr, "正切值", "求X的正切值,X为弧度。", "TAN(X)"),
    F(0x40803, 8, 1, "ASIN", nullptr, "反正弦值", "求X的反正弦值。", "ASIN(X)"),
    F(0x40802, 8, 1, "ACOS", nullptr, "反余弦值", "求X的反余弦值。", "ACOS(X)"),
    F(0x40804, 8, 1, "ATAN", nullptr, "反正切值", "求X的反正切值。", "ATAN(X)"),
    F(0x4080c, 8, 1, "LOG", nullptr, "10为底的对数", "求X以10为底的对数。", "LOG(X)"),
    F(0x4080b, 8, 1, "LN", nullptr, "自然对数", "求X的自然对数。", "LN(X)"),
    F(0x4080f, 8, 2, "POW", nullptr, "乘幂", "求A的B次幂。", "POW(A,B)"),
    F(0x40807, 8, 1, "EXP", nullptr, "指数", "求e的X次幂。", "EXP(X)"),
    F(0x40815, 8, 1, "SQRT", nullptr, "开平方", "求X的平方根。", "SQRT(X)"),
    F(0x40810, 8, 1, "RAND", nullptr, "随机数", "取得1到N之间的随机整数。", "RAND(N)"),
    // 9 统计函数
    F(0x40905, 9, 2, "STD", nullptr, "估算标准差", "求N周期内X的样本标准差。", "STD(X,N)"),
    F(0x40907, 9, 2, "STDP", nullptr, "总体标准差", "求N周期内X的总体标准差。", "STDP(X,N)"),
    F(0x40908, 9, 2, "VAR", nullptr, "估算样本方差", "求N周期内X的样本方差。", "VAR(X,N)"),
    F(0x40909, 9, 2, "VARP", nullptr, "总体样本方差", "求N周期内X的总体方差。", "VARP(X,N)"),
    F(0x40901, 9, 2, "AVEDEV", nullptr, "平均绝对偏差", "求N周期内X与其均值之差的绝对值的平均。", "AVEDEV(X,N)"),
    F(0x40902, 9, 2, "DEVSQ", nullptr, "数据偏差平方和", "求N周期内X与其均值之差的平方和。", "DEVSQ(X,N)"),
    F(0x40903, 9, 2, "FORCAST", nullptr, "线性回归预测值", "用N周期内X的线性回归求本周期的预测值。", "FORCAST(X,N)"),
    F(0x40904, 9, 2, "SLOPE", nullptr, "线性回归斜率", "求N周期内X的线性回归斜率。", "SLOPE(X,N)"),
    // 10 指标函数
    F(0x40a16, 10, 2, "ZIG", nullptr, "之字转向", "按K的价格类型和N%的变化幅度画之字转向线。", "ZIG(K,N),K为0开盘、1最高、2最低、3收盘"),
    F(0x40a07, 10, 3, "PEAK", nullptr, "前M个波峰值", "求之字转向中前M个波峰的值。", "PEAK(K,N,M)"),
    F(0x40a09, 10, 3, "PEAKBARS", nullptr, "前M个波峰位置", "求之字转向中前M个波峰到当前的周期数。", "PEAKBARS(K,N,M)"),
    F(0x40a10, 10, 3, "TROUGH", nullptr, "前M个波谷值", "求之字转向中前M个波谷的值。", "TROUGH(K,N,M)"),
    F(0x40a12, 10, 3, "TROUGHBARS", nullptr, "前M个波谷位置", "求之字转向中前M个波谷到当前的周期数。", "TROUGHBARS(K,N,M)"),
    F(0x40a03, 10, 2, "FLATZIG", nullptr, "归一化之字转向", "求变化幅度归一化后的之字转向。", "FLATZIG(X,N)"),
    F(0x40a04, 10, 2, "FLATZIGA", nullptr, "归一化绝对变化量之字转向", "按绝对变化量求归一化的之字转向。", "FLATZIGA(X,N)"),
    F(0x40a17, 10, 2, "ZIGA", nullptr, "绝对之字转向", "按绝对变化量N画之字转向线。", "ZIGA(X,N)"),
    F(0x40a08, 10, 3, "PEAKA", nullptr, "ZIGA前M个波峰值", "求绝对之字转向中前M个波峰的值。", "PEAKA(X,N,M)"),
    F(0x40a0a, 10, 3, "PEAKBARSA", nullptr, "ZIGA前M个波峰位置", "求绝对之字转向中前M个波峰到当前的周期数。", "PEAKBARSA(X,N,M)"),
    F(0x40a11, 10, 3, "TROUGHA", nullptr, "ZIGA前M个波谷值", "求绝对之字转向中前M个波谷的值。", "TROUGHA(X,N,M)"),
    F(0x40a13, 10, 3, "TROUGHBARSA", nullptr, "ZIGA前M个波谷位置", "求绝对之字转向中前M个波谷到当前的周期数。", "TROUGHBARSA(X,N,M)"),
    F(0x40a0e, 10, 3, "SAR", nullptr, "抛物转向", "求抛物转向指标的值。", "SAR(N,S,M),N为周期数,S为步长,M为极值"),
    F(0x40a0f, 10, 3, "SARTURN", nullptr, "抛物转向点", "求抛物转向的转折点,向上转折为1,向下为-1。", "SARTURN(N,S,M)"),
    F(0x40a01, 10, 1, "COST", nullptr, "成本分布", "求获利盘为N%时的成本价位。", "COST(N)"),
    F(0x40a14, 10, 1, "WINNER", nullptr, "获利盘比例", "求价格为X时的获利盘比例。", "WINNER(X)"),
    F(0x40a0b, 10, 1, "PPART", nullptr, "远期成本比例", "求N周期前的成本占总成本的比例。", "PPART(N)"),
    F(0x40a05, 10, 2, "LWINNER", nullptr, "近期获利盘比例", "求最近N周期的成本中价格为X时的获利比例。", "LWINNER(N,X)"),
    F(0x40a0d, 10, 2, "PWINNER", nullptr, "远期获利盘比例", "求N周期之前的成本中价格为X时的获利比例。", "PWINNER(N,X)"),
    F(0x40a0c, 10, 0, "PVI", nullptr, "正成交量", "求成交量增加时累计的价格变化指标。", "PVI"),
    F(0x40a06, 10, 0, "NVI", nullptr, "负成交量", "求成交量减少时累计的价格变化指标。", "NVI"),
    // 11 常数函数
    F(0x40b01, 11, 0, "CAPITAL", nullptr, "流通盘大小", "取得当前品种的流通股本(手)。", "CAPITAL"),
    F(0x40b08, 11, 0, "STKTYPE", "CATEGORY", "证券类型", "取得当前品种的证券类型编号。", "STKTYPE,也可写作CATEGORY"),
    F(0x40b05, 11, 0, "DATATYPE", "DATAPERIOD", "数据周期类型", "取得当前图形的数据周期编号。", "DATATYPE,也可写作DATAPERIOD"),
    F(0x40b0b, 11, 0, "ISSPLIT", nullptr, "复权处理", "判断当前数据是否经过复权处理。", "ISSPLIT"),
    F(0x40b0c, 11, 1, "FINDINDEXBYTIME", nullptr, "按时间寻找K线", "求指定时间所在K线的位置。", "FINDINDEXBYTIME(T)"),
    F(0x40b0a, 11, 0, "VOLUNIT", nullptr, "每手股数", "取得当前品种每手的股数。", "VOLUNIT"),
    F(0x40b07, 11, 0, "MINDIFF", nullptr, "最小变动价位", "取得当前品种价格的最小变动单位。", "MINDIFF"),
    F(0x40b02, 11, 0, "CURRENTDATE", nullptr, "计算时的当前日期", "取得计算时的日期,形如YYMMDD。", "CURRENTDATE"),
    F(0x40b03, 11, 0, "CURRENTTIME", nullptr, "计算时的当前时间", "取得计算时的时间,形如HHMMSS。", "CURRENTTIME"),
    F(0x40b04, 11, 0, "DATACOUNT", nullptr, "序列数据量", "取得参与计算的数据个数。", "DATACOUNT"),
    F(0x40b09, 11, 1, "UBOUND", nullptr, "序列上界", "取得序列或数组的最后一个位置。", "UBOUND(X)"),
    F(0x40b06, 11, 1, "LBOUND", nullptr, "序列下界", "取得序列第一个有效值的位置。", "LBOUND(X)"),
    // 12 绘图函数
    F(0x40c05, 12, 3, "DRAWICON", "DRAWBMP", "画图标", "条件成立时在价格位置画出图标。", "DRAWICON(COND,PRICE,N),N为图标编号"),
    F(0x40c06, 12, 5, "DRAWLINE", nullptr, "画直线", "在两个条件成立的位置之间画直线。", "DRAWLINE(COND1,PRICE1,COND2,PRICE2,EXPAND)"),
    F(0x40c14, 12, 2, "POLYLINE", nullptr, "画折线", "把条件成立的各点用折线连起来。", "POLYLINE(COND,PRICE)"),
    F(0x40c15, 12, 5, "STICKLINE", nullptr, "画柱线", "条件成立时在两个价格之间画柱线。", "STICKLINE(COND,PRICE1,PRICE2,WIDTH,EMPTY)"),
    F(0x40c04, 12, 2, "DRAWGBKLAST", nullptr, "填充背景", "用指定颜色填充最后一个周期的背景。", "DRAWGBKLAST(COND,COLOR)"),
    F(0x40c16, 12, 3, "STRIP", nullptr, "渐变色", "设置背景的渐变颜色和方向。", "STRIP(COLOR1,COLOR2,DIRECTION)"),
    F(0x40c0c, 12, 3, "DRAWTEXT", nullptr, "显示文字", "条件成立时在价格位置显示文字。", "DRAWTEXT(COND,PRICE,TEXT)"),
    F(0x40c19, 12, 5, "DRAWTEXTEX", nullptr, "指定位置显示文字", "在窗口中指定的位置显示文字。", "DRAWTEXTEX(COND,TYPE,X,Y,TEXT)"),
    F(0x40c08, 12, 4, "DRAWNUMBER", nullptr, "显示数字", "条件成立时在价格位置显示数字。", "DRAWNUMBER(COND,PRICE,NUMBER,PRECISION)"),
    F(0x40c18, 12, 1, "VERTLINE", nullptr, "画垂直线", "条件成立时画一条垂直线。", "VERTLINE(COND)"),
    F(0x40c12, 12, 2, "PARTLINE", nullptr, "画分段线", "条件成立的相邻各点之间画线段。", "PARTLINE(PRICE,COND)"),
    F(0x40c0e, 12, 3, "FILLRGN", nullptr, "画区间彩带", "条件成立时在两条线之间填充颜色。", "FILLRGN(PRICE1,PRICE2,COND)"),
    F(0x40c03, 12, 4, "DRAWGBK", nullptr, "画渐变背景色", "条件成立时用渐变色填充背景。", "DRAWGBK(COND,COLOR1,COLOR2,DIRECTION)"),
    F(0x40c01, 12, 2, "DRAWBKBMP", nullptr, "画背景图", "条件成立时把图片画为背景。", "DRAWBKBMP(COND,'文件名')"),
    F(0x40c0b, 12, 5, "DRAWSL", nullptr, "画斜线", "条件成立时从价格位置按斜率画线。", "DRAWSL(COND,PRICE,SLOPE,LEN,EXPAND)"),
    F(0x40c09, 12, 5, "DRAWRECTABS", nullptr, "绝对位置画矩形", "在窗口中以像素位置画矩形。", "DRAWRECTABS(LEFT,TOP,RIGHT,BOTTOM,COLOR)"),
    F(0x40c0a, 12, 5, "DRAWRECTREL", nullptr, "相对位置画矩形", "在窗口中以千分比位置画矩形。", "DRAWRECTREL(LEFT,TOP,RIGHT,BOTTOM,COLOR)"),
    F(0x40c11, 12, 5, "KLINE", nullptr, "画K线", "条件成立时按给出的四个价格画K线。", "KLINE(COND,OPEN,HIGH,LOW,CLOSE)"),
    // 13 解盘函数
    F(0x40e02, 13, 2, "EXPLAIN", nullptr, "显示解盘文字", "条件成立时在解盘窗口显示文字。", "EXPLAIN(COND,TEXT)"),
    F(0x40e04, 13, 2, "EXPLAINICON", nullptr, "画解盘图标", "条件成立时在解盘窗口画出图标。", "EXPLAINICON(COND,N)"),
    F(0x40e03, 13, 5, "EXPLAINEX", nullptr, "显示解盘数值", "条件成立时在解盘窗口显示文字和数值。", "EXPLAINEX(COND,TEXT,X,PRECISION,TEXT2)"),
    // 14 字符串函数
    F(0x41009, 14, 0, "MARKETLABEL", "STKMARKET", "市场代码", "取得当前品种的市场代码。", "MARKETLABEL,也可写作STKMARKET"),
    F(0x4100a, 14, 0, "MARKETNAME", nullptr, "市场名称", "取得当前品种的市场名称。", "MARKETNAME"),
    F(0x41012, 14, 0, "STKLABEL", nullptr, "证券代码", "取得当前品种的代码。", "STKLABEL"),
    F(0x41013, 14, 0, "STKNAME", nullptr, "证券名称", "取得当前品种的名称。", "STKNAME"),
    F(0x41014, 14, 1, "STKNAMEEX", nullptr, "指定证券名称", "取得指定代码的品种名称。", "STKNAMEEX('代码')"),
    F(0x41001, 14, 0, "BLKNAME", nullptr, "所属板块", "取得当前品种所属的板块名称。", "BLKNAME"),
    F(0x41006, 14, 1, "INBLOCK", nullptr, "是否板块成员", "判断当前品种是否属于指定板块。", "INBLOCK('板块名')"),
    F(0x41011, 14, 2, "STKINBLOCK", nullptr, "证券是否板块成员", "判断指定品种是否属于指定板块。", "STKINBLOCK('代码','板块名')"),
    F(0x41010, 14, 2, "STKFROMBLK", nullptr, "取板块成员代码", "取得板块中第N个成员的代码。", "STKFROMBLK('板块名',N)"),
    F(0x4100f, 14, 1, "STKCOUNT", nullptr, "板块含证券数量", "取得板块中成员的个数。", "STKCOUNT('板块名')"),
    F(0x4101e, 14, 1, "TPLDATACOUNT", nullptr, "K线模板数据数量", "取得K线模板中的数据个数。", "TPLDATACOUNT('模板名')"),
    F(0x41016, 14, 2, "STRCMP", nullptr, "字符串比较", "比较两个字符串,相等为0,前者大为1,前者小为-1。", "STRCMP(A,B)"),
    F(0x41019, 14, 1, "STRLEN", nullptr, "字符串长度", "求字符串的字节长度。", "STRLEN(A)"),
    F(0x4101b, 14, 3, "STRNCMP", nullptr, "部分字符串比较", "比较两个字符串的前N个字节。", "STRNCMP(A,B,N)"),
    F(0x41008, 14, 1, "LTRIM", nullptr, "除去开始空格", "去掉字符串开头的空格。", "LTRIM(A)"),
    F(0x4100d, 14, 1, "RTRIM", nullptr, "除去尾部空格", "去掉字符串末尾的空格。", "RTRIM(A)"),
    F(0x41021, 14, 1, "STKLABELN", nullptr, "指定品种代码", "取得第N个品种的代码。", "STKLABELN(N)"),
    F(0x41007, 14, 1, "LOWERSTR", nullptr, "小写字符串", "把字符串中的字母变为小写。", "LOWERSTR(A)"),
    F(0x41020, 14, 1, "UPPERSTR", nullptr, "大写字符串", "把字符串中的字母变为大写。", "UPPERSTR(A)"),
    F(0x4101f, 14, 0, "TYPESTR", nullptr, "证券类别", "取得当前品种类别的名称。", "TYPESTR"),
    F(0x41018, 14, 2, "STRLEFT", nullptr, "字符串的左部", "取字符串左边的N个字节。", "STRLEFT(A,N)"),
    F(0x4101c, 14, 2, "STRRIGHT", nullptr, "字符串的右部", "取字符串右边的N个字节。", "STRRIGHT(A,N)"),
    F(0x4101a, 14, 3, "STRMID", nullptr, "字符串的中部", "从第M个字节起取字符串的N个字节。", "STRMID(A,M,N)"),
    F(0x4100b, 14, 2, "NUMTOSTR", nullptr, "数字转化为字符串", "把数字按N位小数转为字符串。", "NUMTOSTR(X,N)"),
    F(0x4101d, 14, 1, "STRTONUM", nullptr, "字符串转化为数字", "把字符串转为数字。", "STRTONUM(A)"),
    F(0x41017, 14, 3, "STRFIND", nullptr, "查找字符串", "从第N个字节起查找子串的位置,找不到为0。", "STRFIND(A,B,N)"),
    F(0x41004, 14, 2, "F10FIND", nullptr, "F10资料查找", "在F10资料中查找文字的位置。", "F10FIND('文字',N)"),
    F(0x41005, 14, 2, "F10TEXT", nullptr, "F10资料子字符串", "从F10资料中取出一段文字。", "F10TEXT(POS,N)"),
    F(0x4100e, 14, 1, "SELFSTRING", nullptr, "自定义字符串数据", "取得自定义字符串数据的值。", "SELFSTRING('名称')"),
    // 15 协方差函数
    F(0x41105, 15, 3, "RELATE", "CORR", "相关系数", "求N周期内A和B的相关系数。", "RELATE(A,B,N),也可写作CORR(A,B,N)"),
    F(0x41106, 15, 4, "CORRTPL", nullptr, "与模板相关系数", "求X与K线模板在N周期内的相关系数。", "CORRTPL(X,'模板名',N,M)"),
    F(0x41107, 15, 3, "COVAR", nullptr, "协方差", "求N周期内A和B的协方差。", "COVAR(A,B,N)"),
    F(0x41102, 15, 1, "BETA", nullptr, "贝塔系数", "求N周期内相对大盘的贝塔系数。", "BETA(N)"),
    F(0x41101, 15, 3, "BETA2", nullptr, "相关放大系数", "求N周期内X相对Y的放大系数。", "BETA2(X,Y,N)"),
    F(0x41104, 15, 1, "BETAUP", nullptr, "上涨贝塔系数", "求N周期内大盘上涨时的贝塔系数。", "BETAUP(N)"),
    F(0x41103, 15, 1, "BETADOWN", nullptr, "下跌贝塔系数", "求N周期内大盘下跌时的贝塔系数。", "BETADOWN(N)"),
    // 16 系统参数
    F(0x41301, 16, 1, "SYSPARAM", nullptr, "系统参数", "取得系统参数的值。", "SYSPARAM(N),N为参数编号"),
    // 17 线性样式
    F(0x41411, 17, 0, "STICK", nullptr, "棒状线", "把指标线画成从0开始的柱线。", "写在输出线后,如 X:C-O,STICK;"),
    F(0x41405, 17, 0, "COLORSTICK", nullptr, "彩色棒状线", "大于0画红色柱线,小于0画绿色柱线。", "写在输出线后,如 X:C-O,COLORSTICK;"),
    F(0x4140b, 17, 0, "LINESTICK", nullptr, "棒状指标线", "同时画出柱线和指标线。", "写在输出线后,如 X:C-O,LINESTICK;"),
    F(0x41414, 17, 0, "VOLSTICK", nullptr, "成交量柱状线", "按涨跌用不同颜色画成交量柱线。", "写在输出线后,如 VOL,VOLSTICK;"),
    F(0x41404, 17, 0, "COLOR3D", nullptr, "3D柱状线", "画出立体效果的彩色柱线。", "写在输出线后,如 X:C-O,COLOR3D;"),
    F(0x41412, 17, 0, "STICK3D", nullptr, "3D棒状线", "画出立体效果的柱线。", "写在输出线后,如 X:C-O,STICK3D;"),
    F(0x41406, 17, 0, "CROSSDOT", nullptr, "叉状线或x状线", "用小叉号画出指标线。", "写在输出线后,如 X:C,CROSSDOT;"),
    F(0x41402, 17, 0, "CIRCLEDOT", nullptr, "小圆圈线", "用小圆圈画出指标线。", "写在输出线后,如 X:C,CIRCLEDOT;"),
    F(0x4140e, 17, 0, "POINTDOT", nullptr, "点状线", "用小点画出指标线。", "写在输出线后,如 X:C,POINTDOT;"),
    F(0x41408, 17, 0, "LINEDASH", nullptr, "长虚线", "用长虚线画出指标线。", "写在输出线后,如 X:C,LINEDASH;"),
    F(0x41409, 17, 0, "LINEDOT", nullptr, "短虚线", "用短虚线画出指标线。", "写在输出线后,如 X:C,LINEDOT;"),
    F(0x4140a, 17, 0, "LINEDASHDOT", nullptr, "长短虚线", "用长短相间的虚线画出指标线。", "写在输出线后,如 X:C,LINEDASHDOT;"),
    F(KW, 17, 0, "ALIGN", nullptr, "对齐方式", "设置文字的对齐方式。", "ALIGN0左对齐,ALIGN1居中,ALIGN2右对齐"),
    F(KW, 17, 0, "SHIFT", nullptr, "指标线偏移", "把指标线向右平移N个周期。", "SHIFTN,如SHIFT5"),
    F(KW, 17, 0, "PRECISION", nullptr, "显示小数位数", "设置指标值显示的小数位数。", "PRECISIONN,N取0到7"),
    F(KW, 17, 0, "LINETHICK", nullptr, "指标线粗细", "设置指标线的粗细。", "LINETHICKN,N取1到8,取0时不画线"),
    F(KW, 17, 0, "COLOR", nullptr, "指标线颜色", "设置指标线的颜色。", "COLOR加颜色名,或COLOR加BBGGRR形式的十六进制数"),
    F(KW, 17, 0, "COLORBLACK", nullptr, "黑色", "把指标线设为黑色。", "写在输出线后,如 X:C,COLORBLACK;"),
    F(KW, 17, 0, "COLORRED", nullptr, "红色", "把指标线设为红色。", "写在输出线后,如 X:C,COLORRED;"),
    F(KW, 17, 0, "COLORGREEN", nullptr, "绿色", "把指标线设为绿色。", "写在输出线后,如 X:C,COLORGREEN;"),
    F(KW, 17, 0, "COLORBLUE", nullptr, "蓝色", "把指标线设为蓝色。", "写在输出线后,如 X:C,COLORBLUE;"),
    F(KW, 17, 0, "COLORWHITE", nullptr, "白色", "把指标线设为白色。", "写在输出线后,如 X:C,COLORWHITE;"),
    F(KW, 17, 0, "COLORGRAY", nullptr, "灰色", "把指标线设为灰色。", "写在输出线后,如 X:C,COLORGRAY;"),
    F(KW, 17, 0, "COLORYELLOW", nullptr, "黄色", "把指标线设为黄色。", "写在输出线后,如 X:C,COLORYELLOW;"),
    F(KW, 17, 0, "COLORCYAN", nullptr, "青色", "把指标线设为青色。", "写在输出线后,如 X:C,COLORCYAN;"),
    F(KW, 17, 0, "COLORMAGENTA", nullptr, "晶红色", "把指标线设为晶红色。", "写在输出线后,如 X:C,COLORMAGENTA;"),
    F(KW, 17, 0, "COLORBROWN", nullptr, "棕色", "把指标线设为棕色。", "写在输出线后,如 X:C,COLORBROWN;"),
    F(KW, 17, 0, "PXUP", nullptr, "上偏移", "把文字或图标向上偏移N个像素。", "PXUPN,N取0到127"),
    F(KW, 17, 0, "PXDN", nullptr, "下偏移", "把文字或图标向下偏移N个像素。", "PXDNN,N取0到127"),
    // 18 控制语句
    F(KW, 18, 0, "\".#$@\"", nullptr, "引用操作符", "在双引号中引用其它公式、其它品种的数据或扩展库函数。", "\"公式名.输出线\",\"代码$字段\",\"库名@函数名\""),
    F(KW, 18, 0, "[]", nullptr, "数组下标", "取数组或序列的第N个元素,从1开始。", "A[N]"),
    F(0x41501, 18, 1, "SCRIPTTYPE", nullptr, "脚本类型", "设置公式中脚本的类型。", "SCRIPTTYPE(N)"),
    F(KW, 18, 0, "ENTERLONG", nullptr, "多头买入", "交易系统中多头买入的条件。", "ENTERLONG:条件;"),
    F(KW, 18, 0, "EXITLONG", nullptr, "多头卖出", "交易系统中多头卖出的条件。", "EXITLONG:条件;"),
    F(KW, 18, 0, "ENTERSHORT", nullptr, "空头买入", "交易系统中空头买入的条件。", "ENTERSHORT:条件;"),
    F(KW, 18, 0, "EXITSHORT", nullptr, "空头卖出", "交易系统中空头卖出的条件。", "EXITSHORT:条件;"),
    F(KW, 18, 0, "OR", nullptr, "或", "两个条件有一个成立时为1。", "A OR B,也可写作A||B"),
    F(KW, 18, 0, "AND", nullptr, "与", "两个条件都成立时为1。", "A AND B,也可写作A&&B"),
    F(KW, 18, 0, "INPUT", nullptr, "申明参数", "申明公式的参数及其缺省值、最小值、最大值和步长。", "INPUT:N(5,1,100,1);"),
    F(KW, 18, 0, "VARIABLE", nullptr, "申明变量", "申明变量或数组并给出初值。", "VARIABLE:A:=0,B[10]:=0;"),
    FR(KW, 18, 0, "REFLINE", nullptr, "设置坐标线",
       "设置坐标线\r\n语法:\r\nREFLINE:N1,N2,...,Nx;\r\n例如:\r\nREFLINE:0,20,50,80,100;\r\n表示画出对应值为0,20,50,80,100的坐标线"),
    F(KW, 18, 0, "BEGIN", nullptr, "把多条语句看作一条语句", "BEGIN和END之间的语句作为一条语句执行。", "BEGIN 语句; 语句; END"),
    F(KW, 18, 0, "IF", nullptr, "条件语句", "条件成立时执行THEN后的语句,否则执行ELSE后的语句。", "IF 条件 THEN 语句 ELSE 语句"),
    F(KW, 18, 0, "WHILE", nullptr, "WHILE循环语句", "条件成立时反复执行DO后的语句。", "WHILE 条件 DO 语句"),
    FX(KW, 18, 0, "REPEAT", nullptr, "REPEAT循环语句", "反复执行语句直到条件成立,本系统不支持。", "REPEAT 语句 UNTIL 条件"),
    F(KW, 18, 0, "FOR", nullptr, "FOR循环语句", "让变量从初值逐一变到终值,每次执行DO后的语句。", "FOR I:=1 TO 10 DO 语句,递减时用DOWNTO"),
    F(KW, 18, 0, "DO", nullptr, "执行语句", "引出循环中反复执行的语句。", "WHILE 条件 DO 语句"),
    FX(KW, 18, 0, "CONTINUE", nullptr, "跳出循环", "结束本次循环,继续下一次循环。", "CONTINUE"),
    F(KW, 18, 0, "BREAK", nullptr, "跳出循环", "立即结束所在的循环。", "BREAK"),
    F(KW, 18, 0, "EXIT", nullptr, "终止执行", "立即结束公式的执行。", "EXIT"),
    F(0x41502, 18, 2, "SETLBOUND", nullptr, "设置下界", "设置序列第一个有效值的位置。", "SETLBOUND(X,N)"),
    // 19 其它函数
    F(0x41608, 19, 4, "STKINDI", nullptr, "引用指标", "引用指定品种某个指标的输出线。", "STKINDI('代码','指标名.输出线',周期,复权方式)"),
    F(0x41606, 19, 4, "SORT", nullptr, "排序", "对序列或数组的一段排序。", "SORT(A,方向,起点,终点)"),
    F(0x41607, 19, 4, "SORTPOS", nullptr, "排序位置", "求序列或数组的一段排序后各元素的原位置。", "SORTPOS(A,方向,起点,终点)"),
    F(0x41605, 19, 6, "LINEVALUE", nullptr, "趋势线数值", "求过两点的直线在当前周期的值。", "LINEVALUE(X1,Y1,X2,Y2,类型,扩展)"),
    F(0x41604, 19, 2, "FFT", nullptr, "傅立叶变换", "对X作傅立叶变换,N大于0时滤去周期短于N的成分,否则求频谱。", "FFT(X,N)"),
    F(0x4160a, 19, 3, "PLAYSOUND", nullptr, "播放声音", "条件成立时播放声音文件。", "PLAYSOUND(COND,'文件名',次数)"),
    F(0x41603, 19, 3, "COLORRGB", "RGB", "RGB颜色值", "由红、绿、蓝三个分量组成颜色值。", "COLORRGB(R,G,B),也可写作RGB(R,G,B)"),
    // 20 特色函数
    FX(0x41702, 20, 0, "ZQDMNUM", nullptr, "证券代码数字", "把证券代码作为数字取出。", "ZQDMNUM"),
    FX(0x41703, 20, 0, "ZQDMSUM", nullptr, "证券代码数之和", "求证券代码各位数字之和。", "ZQDMSUM"),
    FX(0x41701, 20, 2, "NUMBERSUM", nullptr, "各位数字之和", "求X的各位数字之和,N为计算的位数。", "NUMBERSUM(X,N)"),
    // terminator
    {KW, 0, nullptr, nullptr, nullptr, nullptr, 0},
};

// The table's shorthands end with it: the file shares its translation unit.
#undef FH
#undef F
#undef FX
#undef FR
#undef KW

// Counts the terminator as well, so it is one more than the number of named rows, and a loop up to
// this value still has to test name. It is computed here because sizeof needs the complete array,
// whose length is known from the initialiser.
extern const int FunctionTableCount = static_cast<int>(sizeof(FunctionTable) / sizeof(FunctionTable[0]));

// Indexed by the group number of the table's rows, 1 to 20; index 0 is the caption for all
// functions, the meaning ListFunctionsByGroup also gives to 0. A new group needs a larger array
// size and its caption at the matching index. With the size alone raised, the last element would
// be a null pointer, and a caption inserted in the middle would shift the titles of the groups
// behind it.
extern const char* const FunctionGroupCaptions[21] = {
    "全部函数", "行情函数", "实时行情", "扩展数据", "财务函数", "时间函数", "引用函数",
    "逻辑函数", "数学函数", "统计函数", "指标函数", "常数函数", "绘图函数", "解盘函数",
    "字符串函数", "协方差函数", "系统参数", "线性样式", "控制语句", "其它函数", "特色函数",
};

// A set to be tested with IsIdInList. Order does not change the answer, but the closing 0 matters:
// the scan stops there, and an id placed behind it is not seen. Membership follows neither the
// groups nor the table. SAR, BETA and DATE stand beside OPEN, and 0x20034 is FML_CODE_REFERENCE,
// which has no row, so FindFunctionById returns null for it. A new function in the table does not
// enter this list by itself; whoever adds one has to decide about each list separately.
extern const uint32_t QuoteDataFunctionIds[] = {
    0x40114, 0x40115, 0x40116, 0x40117, 0x40118, 0x40119, // OPEN HIGH LOW CLOSE VOL AMOUNT
    0x40101, 0x40102,                                     // ADVANCE DECLINE
    0x40508, 0x40513, 0x4050c, 0x40514, 0x4050b, 0x4050a, // DAY WEEKDAY MONTH YEAR MINUTE HOUR
    0x40708, 0x40706, 0x40705,                            // ISUP ISEQUAL ISDOWN
    0x40120, 0x4011f,                                     // KONGPAN PINGPAN
    0x40a0e, 0x40a0f, 0x40a16, 0x40a07, 0x40a09, 0x40a10, 0x40a12, // SAR SARTURN ZIG PEAK PEAKBARS TROUGH TROUGHBARS
    0x40a01, 0x40a14,                                     // COST WINNER
    0x4010f, 0x4010d, 0x4010e, 0x4010c, 0x40110, 0x4010b, 0x40111, 0x40112, // INDEXO..INDEXDEC
    0x40107, 0x4011b, 0x40113, 0x40105, 0x40106, 0x40103, 0x40104, // BUYVOL SELLVOL ISBUYORDER BIDPRICE BIDVOL ASKPRICE ASKVOL
    0x40302, 0x40301,                                     // EXTDATA ESTDATA
    0x40504, 0x4050f,                                     // DATE TIME
    0x40a0b, 0x40a05, 0x40a0d,                            // PPART LWINNER PWINNER
    0x40502, 0x40501, 0x40707,                            // BARSTATUS BARPOS ISLASTBAR
    0x41102, 0x41104, 0x41103,                            // BETA BETAUP BETADOWN
    0x40a03, 0x40a04, 0x40a17, 0x40a08, 0x40a0a, 0x40a11, 0x40a13, // FLATZIG FLATZIGA ZIGA PEAKA PEAKBARSA TROUGHA TROUGHBARSA
    0x4011c, 0x4011d, 0x40109, 0x40108, 0x4011e,          // SPLIT SPLITBARS DIVIDEND DIVIDBARS SPLITDATA
    0x40303, 0x4010a, 0x4011a, 0x40b04,                   // SELFDATA QT OPENINT DATACOUNT
    0x20034,                                              // reference
    0x41608,                                              // STKINDI
    0x40503, 0x40506, 0x40512, 0x40511, 0x40509, 0x40510, // D1970TODATE DATETOD1970 T0TOTIME TIMETOT0 DAYS1970 TIME0
    0x40b0b, 0x4070c, 0x40b0c, 0x40515, 0x40507,          // ISSPLIT VALUEWHEN FINDINDEXBYTIME DAYTODATE DATETODAY
    0x40a0c, 0x40a06, 0x4061b,                            // PVI NVI MD
    0,
};

// Functions whose value at one bar can depend on later bars. REFX reads forward, BACKSET writes to
// bars before the current one, and FFT works on the series as a whole, so that further data can
// change results already given for earlier bars. The ZIG family appears in QuoteDataFunctionIds
// too: the lists are independent of each other, and an id may belong to several.
extern const uint32_t LookAheadFunctionIds[] = {
    0x40a16, 0x40a07, 0x40a09, 0x40a10, 0x40a12, // ZIG PEAK PEAKBARS TROUGH TROUGHBARS
    0x40a03, 0x40a04, 0x40a17, 0x40a08, 0x40a0a, 0x40a11, 0x40a13, // FLATZIG FLATZIGA ZIGA PEAKA PEAKBARSA TROUGHA TROUGHBARSA
    0x40601, 0x41604, 0x40613, 0x4061e,          // BACKSET FFT REFX reverse FILTER
    0,
};

// Every id from 0x40C01 to 0x40C19 is a drawing call, including the ones
// without a record, plus the commentary functions and PLAYSOUND.
extern const uint32_t DrawFunctionIds[] = {
    0x40c01, 0x40c02, 0x40c03, 0x40c04, 0x40c05, 0x40c06, 0x40c07, 0x40c08, 0x40c09,
    0x40c0a, 0x40c0b, 0x40c0c, 0x40c0d, 0x40c0e, 0x40c0f, 0x40c10, 0x40c11, 0x40c12,
    0x40c13, 0x40c14, 0x40c15, 0x40c16, 0x40c17, 0x40c18, 0x40c19,
    0x40e02, 0x40e03, 0x40e04, // EXPLAIN EXPLAINEX EXPLAINICON
    0x4160a,                   // PLAYSOUND
    0,
};

// Kept short on purpose: a code left out only makes a worker hold its
// market's lock while the formula runs.
extern const uint32_t SelfContainedCodes[] = {
    FML_OP_AND, FML_OP_DIV, FML_OP_EQ, FML_OP_GE, FML_OP_GT, FML_OP_LE, FML_OP_LT, FML_OP_MUL, FML_OP_NE,
    FML_OP_OR, FML_OP_ADD, FML_OP_SUB, FML_OP_DEC_VAR, FML_OP_INC_VAR, FML_OP_MOD, FML_OP_NOT,
    FML_CODE_STORE, FML_CODE_BEGIN, FML_CODE_BREAK, FML_CODE_CONTINUE, FML_CODE_ELSE, FML_CODE_END,
    FML_CODE_IF, FML_CODE_VARIABLE_BEGIN, FML_CODE_VARIABLE_END, FML_CODE_WHILE, FML_CODE_DECLARE_ARRAY,
    FML_CODE_KEYWORD, FML_CODE_EXIT, FML_CODE_JUMP, FML_CODE_JUMP_IF_FALSE, FML_CODE_IF_FUNCTION,
    FML_CODE_PUSH_NUMBER, FML_CODE_PUSH_PARAM, FML_CODE_FILL_ARRAY, FML_CODE_PUSH_STRING, FML_CODE_PUSH_VAR,
    0x40114, 0x40115, 0x40116, 0x40117, 0x40118, 0x40119, // OPEN HIGH LOW CLOSE VOL AMOUNT
    0x40508, 0x40513, 0x4050c, 0x40514, 0x40504, 0x4050a, 0x4050b, 0x4050f, // DAY .. TIME
    0x40505, 0x40501, 0x40502, 0x40509, 0x40510, 0x40503, 0x40506, 0x40507, // DATEDIFF BARPOS BARSTATUS ..
    0x40515, 0x40512, 0x40511,                            // DAYTODATE T0TOTIME TIMETOT0
    0x40605, 0x40615, 0x40612, 0x40613, 0x40601, 0x4060a, 0x4060d, 0x4060b, 0x4060e, 0x4061c, // COUNT .. HOD
    0x4061d, 0x40610, 0x40611, 0x40608, 0x40614, 0x4061a, 0x40617, 0x40606, 0x40619, 0x4061b, // LOD .. MD
    0x40602, 0x40604, 0x40618, 0x4061f, 0x40620, 0x40603, 0x4060c, 0x4060f, 0x40616, 0x40609, // BARSCOUNT .. FILTER
    0x4061e,                                              // reverse FILTER
    0x40708, 0x40706, 0x40705, 0x40702, 0x4070a, 0x40701, 0x4070b, 0x40707, 0x40704, 0x40703, // ISUP .. ALL
    0x40709, 0x4070c,                                     // LAST VALUEWHEN
    0x40811, 0x4080d, 0x4080e, 0x40801, 0x40813, 0x40805, 0x40808, 0x4080a, 0x40809, 0x40812, // REVERSE .. ROUND
    0x40814, 0x40806, 0x40816, 0x40803, 0x40802, 0x40804, 0x4080c, 0x4080b, 0x4080f, 0x40807, // SIN .. EXP
    0x40815, 0x40810,                                     // SQRT RAND
    0x40905, 0x40907, 0x40908, 0x40909, 0x40901, 0x40902, 0x40903, 0x40904, // STD .. SLOPE
    0x40a16, 0x40a07, 0x40a09, 0x40a10, 0x40a12, 0x40a03, 0x40a04, 0x40a17, 0x40a08, 0x40a0a, // ZIG .. PEAKBARSA
    0x40a11, 0x40a13, 0x40a0e, 0x40a0f, 0x40a0c, 0x40a06, // TROUGHA TROUGHBARSA SAR SARTURN PVI NVI
    0x40b02, 0x40b03, 0x40b04, 0x40b05, 0x40b09, 0x40b06, // CURRENTDATE CURRENTTIME DATACOUNT DATATYPE UBOUND LBOUND
    0x40c05, 0x40c06, 0x40c14, 0x40c15, 0x40c16, 0x40c0c, 0x40c19, 0x40c08, 0x40c18, 0x40c12, // DRAWICON .. PARTLINE
    0x40c0e, 0x40c0b, 0x40c09, 0x40c0a, 0x40c11,          // FILLRGN DRAWSL DRAWRECTABS DRAWRECTREL KLINE
    0x41016, 0x41019, 0x4101b, 0x41008, 0x4100d, 0x41007, 0x41020, 0x41018, 0x4101c, 0x4101a, // STRCMP .. STRMID
    0x4100b, 0x4101d, 0x41017,                            // NUMTOSTR STRTONUM STRFIND
    0x41606, 0x41607, 0x41605, 0x41604, 0x41603,          // SORT SORTPOS LINEVALUE FFT COLORRGB
    0,
};

// True for a code in the style range, both ends included, or in SelfContainedCodes. The range
// saves listing the styles one by one and also covers numbers without a row, such as 0x41403.
// STICK, 0x41411, passes by the range and CLOSE, 0x40117, by the list; DYNAINFO, 0x40201, and a
// reference, 0x20034, fail both. A code that nobody entered gives false, which costs no more than
// a held lock. Before adding one, make sure that evaluating it needs nothing guarded by that lock.
bool IsSelfContainedCode(uint32_t code)
{
    // Line styles and colours (0x414xx) set how a line is drawn.
    return (code >= 0x41401 && code <= 0x41414) || IsIdInList(SelfContainedCodes, code);
}

// Walks a zero-terminated list and tells whether it holds id. The length is not passed, so a list
// without its closing 0 would be read past its end. The search is linear, and its cost grows with
// the list; a caller that checks each instruction of a long formula pays it once per instruction.
bool IsIdInList(const uint32_t* list, uint32_t id)
{
    // A null list counts as empty. 0 is the end mark and cannot be a member, so asking for it
    // gives false at once.
    if (!list || id == 0)
        return false;
    for (; *list; ++list)
        if (*list == id)
            return true;
    return false;
}

namespace {

// Compares one text of a row with the query. An alias may be null, and building a string_view from
// a null pointer is undefined, so the null test has to come first; a null text matches nothing.
// The comparison is by bytes and case-sensitive: close does not find CLOSE, which is why the
// searches ask for upper-case input. Both sides have to be UTF-8; a query in GBK belongs to
// FindFunctionByGbkName.
bool Equals(const char* text, std::string_view token)
{
    return text && token == std::string_view(text);
}

// GBK copies of the three searchable texts of one row. The strings own their bytes, because the
// converted text exists nowhere else, unlike the literals that the table's rows point to.
struct GbkNames {
    std::string name, alias, chinese;
    // Keeps a row without an alias apart from one whose alias is empty; the string alone would
    // look the same in both cases.
    bool hasAlias = false;
};

// Gives the converted names, where element i belongs to FunctionTable[i], so that a hit here leads
// straight to the row there. The result is a reference to one shared table that lives until the
// program ends; taking it by value would copy several strings per row on each lookup. The vector
// is constant once built, so threads can read it side by side without a lock.
const std::vector<GbkNames>& GbkTable()
{
    // A local static is initialised once, on the first call, and another thread that arrives
    // meanwhile waits for the lambda to finish. The conversion of the whole table is therefore
    // paid for once, and not at all while nobody searches by a GBK name.
    static const std::vector<GbkNames> table = [] {
        // Sized in full before the loop so that the indices line up with FunctionTable. The
        // element for the terminator keeps its default state, three empty strings and no alias.
        std::vector<GbkNames> t(static_cast<size_t>(FunctionTableCount));
        // The count keeps i inside both arrays, and the null name ends the loop at the terminator,
        // before that null pointer could reach the converter.
        for (int i = 0; i < FunctionTableCount && FunctionTable[i].name; ++i) {
            const FunctionTableEntry& e = FunctionTable[i];
            // ASCII text has the same bytes in UTF-8 and GBK, so the conversion makes a difference
            // for the Chinese texts and leaves a name such as OPEN as it is.
            t[i].name = Utf8ToGbk(e.name);
            // A missing Chinese name becomes an empty string. It needs no flag of its own, because
            // FindFunctionByGbkName turns away empty queries and a non-empty one cannot equal it.
            t[i].chinese = e.chinese ? Utf8ToGbk(e.chinese) : std::string();
            t[i].hasAlias = e.alias != nullptr;
            t[i].alias = e.alias ? Utf8ToGbk(e.alias) : std::string();
        }
        return t;
    }();
    return table;
}

} // namespace

// Finds the row for a function word. Name, Chinese name and alias have equal rank: CLOSE, its
// Chinese name and C all lead to the row with id 0x40117, and IIF leads to that of IF. An unknown
// or empty word gives null. FindFunctionByGbkName applies the same rules to GBK text, so a change
// to the matching here belongs there as well, or the same word would give different rows depending
// on its encoding.
const FunctionTableEntry* FindFunctionByName(std::string_view utf8Upper)
{
    if (utf8Upper.empty())
        return nullptr;
    for (const FunctionTableEntry* e = FunctionTable; e->name; ++e) {
        // Keyword rows share one id, from which a caller could not tell BEGIN from WHILE. Skipping
        // them also keeps the IF statement of group 18 from standing in for the function IF of
        // group 7. FindForTranslation is the search that includes them.
        if (e->id == FML_ID_KEYWORD)
            continue;
        // The three texts of a row are tested before moving on, so an alias in an earlier row
        // beats a name in a later one. A new name has to be checked against all texts of the rows
        // above it, or it may be hidden.
        if (Equals(e->name, utf8Upper) || Equals(e->chinese, utf8Upper) || Equals(e->alias, utf8Upper))
            return e;
    }
    return nullptr;
}

// Compares the query with the converted copies but returns the original row, whose texts are
// UTF-8; a caller that shows them as GBK has to convert them itself. The first call takes longer
// than later ones, because it builds the copies for the whole table.
const FunctionTableEntry* FindFunctionByGbkName(std::string_view gbkUpper)
{
    if (gbkUpper.empty())
        return nullptr;
    const std::vector<GbkNames>& t = GbkTable();
    // The null name of the terminator is the limit here, not t.size(), which counts the terminator
    // too. The same i is valid in both arrays because they have the same length.
    for (int i = 0; FunctionTable[i].name; ++i) {
        if (FunctionTable[i].id == FML_ID_KEYWORD)
            continue;
        if (t[i].name == gbkUpper || t[i].chinese == gbkUpper || (t[i].hasAlias && t[i].alias == gbkUpper))
            return &FunctionTable[i];
    }
    return nullptr;
}

// Leads from an instruction code back to its row. MOD and NOT are found through their operator
// codes FML_OP_MOD and FML_OP_NOT, and FML_CODE_IF_FUNCTION, 0x20025, gives the function IF. Valid
// codes need not have a row: FML_OP_ADD and 0x40c02 from the drawing list both give null, so a
// null result does not prove that a code is unknown, and callers have to test for it.
const FunctionTableEntry* FindFunctionById(uint32_t id)
{
    // The walk would end at the first keyword row whatever word was meant, so the shared id is
    // answered with null and not with a row picked by chance.
    if (id == FML_ID_KEYWORD)
        return nullptr;
    for (const FunctionTableEntry* e = FunctionTable; e->name; ++e)
        if (e->id == id)
            return e;
    return nullptr;
}

// Collects the rows of one group in table order. Group 2 gives DYNAINFO and DYNAINFO2, group 16
// gives SYSPARAM alone, and a number without rows, such as 21, gives an empty vector. Keyword rows
// are included, unlike in the searches by name and id, so a caller must not take the id of a
// listed row for a callable function. The vector owns the pointers and not the rows.
std::vector<const FunctionTableEntry*> ListFunctionsByGroup(int group)
{
    std::vector<const FunctionTableEntry*> out;
    // Group 0 belongs to no named row and stands for all of them. The terminator has 0 in that
    // field as well, but the loop ends on its null name before the test could take it in.
    for (const FunctionTableEntry* e = FunctionTable; e->name; ++e)
        if (group == 0 || e->Group() == group)
            out.push_back(e);
    return out;
}

// Finds the row that links a word with its counterpart in the other language. With toEnglish the
// query is compared with the Chinese names, otherwise with the name and the alias, so C without
// toEnglish leads to the CLOSE row. The whole row comes back, and the caller picks the text it
// needs. A word outside the source language finds nothing: CLOSE with toEnglish gives null, which
// a caller can take as a reason to leave the word unchanged.
const FunctionTableEntry* FindForTranslation(std::string_view utf8Upper, bool toEnglish)
{
    if (utf8Upper.empty())
        return nullptr;
    // No keyword test here, since BEGIN and WHILE have a counterpart in the other language just as
    // functions do. Where a function and a statement share a name, as with IF, the function row
    // stands higher in the table and is the one returned.
    for (const FunctionTableEntry* e = FunctionTable; e->name; ++e) {
        // Name and alias lead to the same row, so the result does not tell which spelling the
        // query used; a caller that has to restore an alias later must remember it.
        if (toEnglish ? Equals(e->chinese, utf8Upper) : (Equals(e->name, utf8Upper) || Equals(e->alias, utf8Upper)))
            return e;
    }
    return nullptr;
}
