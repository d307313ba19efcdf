/*
 * Checks the catalogue of formula functions: its records, the names that lead to them, and the id
 * lists that mark quote data, look-ahead and drawing functions. The table ends with a record whose
 * name is null, and the scans here stop on that name, not on the count. Names are looked up in
 * UTF-8 and in GBK, and ids by number. Counts, ids and captions are written out as literals, so a
 * record that is added or moved usually needs a change here too.
 */
#include "formula/core/FunctionTable.h"

#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(FunctionTable, RecordCountAndTerminator)
{
    // The count includes the terminator, which leaves 288 named records, the same number that
    // group 0 lists below.
    ASSERT_EQ(FunctionTableCount, 289);
    const FunctionTableEntry& end = FunctionTable[FunctionTableCount - 1];
    EXPECT_EQ(end.id, 0x20020u);
    EXPECT_EQ(end.type, 0u);
    EXPECT_EQ(end.name, nullptr);
    EXPECT_EQ(end.flags, 0u);
}

TEST(FunctionTable, GroupCountsAndCaptions)
{
    // Group 0 stands for the whole catalogue, and the counts of groups 1 to 20 add up to its 288.
    // A new record therefore changes two numbers here, its own group's and the first.
    const int expected[21] = {288, 33, 2, 3, 2, 20, 31, 14, 23, 8, 21, 12, 18, 3, 29, 7, 1, 29, 22, 7, 3};
    for (int g = 0; g <= 20; ++g)
        EXPECT_EQ(int(ListFunctionsByGroup(g).size()), expected[g]) << "group " << g;
    EXPECT_STREQ(FunctionGroupCaptions[0], "全部函数");
    EXPECT_STREQ(FunctionGroupCaptions[12], "绘图函数");
    EXPECT_STREQ(FunctionGroupCaptions[20], "特色函数");
    // Records come grouped in ascending group order.
    int last = 0;
    for (int i = 0; FunctionTable[i].name; ++i) {
        EXPECT_GE(FunctionTable[i].Group(), last);
        last = FunctionTable[i].Group();
    }
}

TEST(FunctionTable, SampleRecords)
{
    // Several names may lead to one id, as CLOSE, C and 收盘价 do. The group cannot be worked out
    // from the id: MA with 0x40610 is in group 6, but STKMARKET with 0x41009 is in group 14, and
    // MOD and NOT have neighbouring ids in different groups.
    struct Row {
        const char* name;
        uint32_t id;
        int args;
        int group;
        const char* chinese;
    } rows[] = {
        {"CLOSE", 0x40117, 0, 1, "收盘价"},
        {"C", 0x40117, 0, 1, "收盘价"},
        {"收盘价", 0x40117, 0, 1, "收盘价"},
        {"BIDPRICE", 0x40105, 1, 1, "委买价"},
        {"DYNAINFO2", 0x40202, 2, 2, "品种动态行情"},
        {"DATEDIFF", 0x40505, 2, 5, "间隔天数"},
        {"MA", 0x40610, 2, 6, "简单移动平均"},
        {"SETVAL", 0x4061a, 4, 6, "周期设值"},
        {"FILTER", 0x40609, 2, 6, "信号过滤"},
        {"反向信号过滤", 0x4061e, 2, 6, "反向信号过滤"},
        {"IF", 0x20025, 3, 7, "条件函数"},
        {"IIF", 0x20025, 3, 7, "条件函数"},
        {"EXIST", 0x40704, 2, 7, "存在"},
        {"EVERY", 0x40703, 2, 7, "一直存在"},
        {"MOD", 0x10018, 2, 8, "求模运算"},
        {"NOT", 0x10019, 1, 7, "求逻辑非"},
        {"FORCAST", 0x40903, 2, 9, "线性回归预测值"},
        {"ZIG", 0x40a16, 2, 10, "之字转向"},
        {"CATEGORY", 0x40b08, 0, 11, "证券类型"},
        {"DATAPERIOD", 0x40b05, 0, 11, "数据周期类型"},
        {"DRAWBMP", 0x40c05, 3, 12, "画图标"},
        {"KLINE", 0x40c11, 5, 12, "画K线"},
        {"EXPLAINEX", 0x40e03, 5, 13, "显示解盘数值"},
        {"STKMARKET", 0x41009, 0, 14, "市场代码"},
        {"STRMID", 0x4101a, 3, 14, "字符串的中部"},
        {"CORR", 0x41105, 3, 15, "相关系数"},
        {"SYSPARAM", 0x41301, 1, 16, "系统参数"},
        {"VOLSTICK", 0x41414, 0, 17, "成交量柱状线"},
        {"SETLBOUND", 0x41502, 2, 18, "设置下界"},
        {"LINEVALUE", 0x41605, 6, 19, "趋势线数值"},
        {"RGB", 0x41603, 3, 19, "RGB颜色值"},
        {"NUMBERSUM", 0x41701, 2, 20, "各位数字之和"},
    };
    for (const Row& r : rows) {
        const FunctionTableEntry* e = FindFunctionByName(r.name);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_EQ(e->id, r.id) << r.name;
        EXPECT_EQ(e->ArgCount(), r.args) << r.name;
        EXPECT_EQ(e->Group(), r.group) << r.name;
        EXPECT_STREQ(e->chinese, r.chinese) << r.name;
        // Pointers are compared, so the GBK lookup must reach the very same record and not merely
        // one with an equal id.
        EXPECT_EQ(FindFunctionByGbkName(Utf8ToGbk(r.name)), e) << r.name;
    }
}

TEST(FunctionTable, EveryNameResolvesAndAliasesAgree)
{
    for (int i = 0; FunctionTable[i].name; ++i) {
        const FunctionTableEntry& e = FunctionTable[i];
        EXPECT_NE(e.help, nullptr) << e.name;
        EXPECT_NE(std::string(e.help).find("\r\n"), std::string::npos) << e.name;
        if (e.id == FML_ID_KEYWORD) {
            // Keyword records are not found by the compiler's lookup (IF finds the function form).
            const FunctionTableEntry* found = FindFunctionByName(e.name);
            // Finding nothing and finding another record are both accepted, because a word can be
            // a keyword and a function at once. The name and id checks below do not apply to
            // keyword records, so the loop moves on.
            EXPECT_TRUE(found == nullptr || found->id != FML_ID_KEYWORD) << e.name;
            continue;
        }
        const FunctionTableEntry* byName = FindFunctionByName(e.name);
        ASSERT_NE(byName, nullptr) << e.name;
        // The reverse filter has the same English name as the forward one, so that name cannot
        // lead to it; its Chinese name or its id has to be used.
        if (e.id == FML_ID_FILTER_REVERSE) {
            EXPECT_EQ(byName->id, FML_ID_FILTER); // the shared name resolves to the forward filter
        } else {
            EXPECT_EQ(byName, &e) << e.name;
        }
        // A Chinese name shared by two records (FINANCE, FINANCE2) resolves to the first.
        const FunctionTableEntry* byChinese = FindFunctionByName(e.chinese);
        ASSERT_NE(byChinese, nullptr) << e.chinese;
        // Both pointers lie in one table, so this compares positions: the hit may be this record
        // or an earlier one, but not a later one. An earlier hit must carry the same Chinese name.
        EXPECT_LE(byChinese, &e) << e.chinese;
        EXPECT_TRUE(byChinese == &e || std::string(byChinese->chinese) == e.chinese) << e.chinese;
        if (e.alias) {
            // The alias has to lead back to this exact record, so a new alias must not repeat a
            // name that the lookup finds first.
            EXPECT_EQ(FindFunctionByName(e.alias), &e) << e.alias;
        }
        // Comparing ids and not addresses lets this hold even where two records share an id.
        EXPECT_EQ(FindFunctionById(e.id)->id, e.id);
    }
}

TEST(FunctionTable, KeywordRecordsAndMissingIds)
{
    for (const char* word : {"COLORRED", "ALIGN", "INPUT", "REFLINE", "DATA2", "ENTERLONG"})
        EXPECT_EQ(FindFunctionByName(word), nullptr) << word;
    // An id without a record gives null, not a neighbouring record. 0x40C02 is still accepted by
    // IsDrawFunction in the last test, so a drawing id does not have to have a record.
    EXPECT_EQ(FindFunctionById(0x40D07), nullptr);
    EXPECT_EQ(FindFunctionById(0x40C02), nullptr);
    EXPECT_EQ(FindFunctionByName("收盘价")->id, FindFunctionByName("C")->id);
    // The second argument sets the direction: true searches by the Chinese name, false by the
    // English one.
    EXPECT_EQ(FindForTranslation("收盘价", true)->name, std::string("CLOSE"));
    EXPECT_STREQ(FindForTranslation("CLOSE", false)->chinese, "收盘价");
}

TEST(FunctionTable, FlagsMarkFiveRecords)
{
    std::set<std::string> marked;
    for (int i = 0; FunctionTable[i].name; ++i) {
        // The marked records differ from the others by the bit 0x200 alone. The terminator has
        // flags 0 but is not reached, because the loop stops on its null name.
        if (FunctionTable[i].flags == 0x301)
            marked.insert(FunctionTable[i].name);
        else
            EXPECT_EQ(FunctionTable[i].flags, 0x101u);
    }
    EXPECT_EQ(marked, (std::set<std::string>{"ZQDMNUM", "ZQDMSUM", "NUMBERSUM", "REPEAT", "CONTINUE"}));
}

TEST(FunctionTable, IdListsMatchTheirNames)
{
    // Order counts in this list, since entry i of QuoteDataFunctionIds must be the id of the name
    // at place i. The null entry holds the place of 0x20034, which is compared by number and not
    // looked up by name.
    const char* quote[] = {"OPEN", "HIGH", "LOW", "CLOSE", "VOL", "AMOUNT", "ADVANCE", "DECLINE", "DAY", "WEEKDAY",
                           "MONTH", "YEAR", "MINUTE", "HOUR", "ISUP", "ISEQUAL", "ISDOWN", "KONGPAN", "PINGPAN",
                           "SAR", "SARTURN", "ZIG", "PEAK", "PEAKBARS", "TROUGH", "TROUGHBARS", "COST", "WINNER",
                           "INDEXO", "INDEXH", "INDEXL", "INDEXC", "INDEXV", "INDEXA", "INDEXADV", "INDEXDEC",
                           "BUYVOL", "SELLVOL", "ISBUYORDER", "BIDPRICE", "BIDVOL", "ASKPRICE", "ASKVOL", "EXTDATA",
                           "ESTDATA", "DATE", "TIME", "PPART", "LWINNER", "PWINNER", "BARSTATUS", "BARPOS",
                           "ISLASTBAR", "BETA", "BETAUP", "BETADOWN", "FLATZIG", "FLATZIGA", "ZIGA", "PEAKA",
                           "PEAKBARSA", "TROUGHA", "TROUGHBARSA", "SPLIT", "SPLITBARS", "DIVIDEND", "DIVIDBARS",
                           "SPLITDATA", "SELFDATA", "QT", "OPENINT", "DATACOUNT", nullptr, "STKINDI",
                           "D1970TODATE", "DATETOD1970", "T0TOTIME", "TIMETOT0", "DAYS1970", "TIME0", "ISSPLIT",
                           "VALUEWHEN", "FINDINDEXBYTIME", "DAYTODATE", "DATETODAY", "PVI", "NVI", "MD"};
    int i = 0;
    for (const char* name : quote) {
        uint32_t id = name ? FindFunctionByName(name)->id : 0x20034u;
        EXPECT_EQ(QuoteDataFunctionIds[i], id) << i << " " << (name ? name : "reference");
        ++i;
    }
    EXPECT_EQ(i, 88);
    // After the 88 ids comes a 0, so a new id belongs before it, and both the names above and the
    // count must grow with it.
    EXPECT_EQ(QuoteDataFunctionIds[88], 0u);

    const char* ahead[] = {"ZIG", "PEAK", "PEAKBARS", "TROUGH", "TROUGHBARS", "FLATZIG", "FLATZIGA", "ZIGA",
                           "PEAKA", "PEAKBARSA", "TROUGHA", "TROUGHBARSA", "BACKSET", "FFT", "REFX"};
    for (const char* name : ahead)
        EXPECT_TRUE(IsLookAheadFunction(FindFunctionByName(name)->id)) << name;
    // This one goes by id because looking up FILTER would give the forward filter.
    EXPECT_TRUE(IsLookAheadFunction(FML_ID_FILTER_REVERSE));
    EXPECT_FALSE(IsLookAheadFunction(FindFunctionByName("MA")->id));
    EXPECT_TRUE(IsQuoteDataFunction(FindFunctionByName("CLOSE")->id));
    EXPECT_FALSE(IsQuoteDataFunction(FindFunctionByName("MA")->id));

    for (const FunctionTableEntry* e : ListFunctionsByGroup(12))
        EXPECT_TRUE(IsDrawFunction(e->id)) << e->name;
    // Being a drawing function is wider than belonging to group 12: EXPLAINEX, for one, is in
    // group 13 and still counts.
    for (const char* name : {"EXPLAIN", "EXPLAINEX", "EXPLAINICON", "PLAYSOUND"})
        EXPECT_TRUE(IsDrawFunction(FindFunctionByName(name)->id)) << name;
    // Bare ids are used here, so the answer must not depend on finding a record; 0x40C02 has none.
    for (uint32_t id : {0x40C02u, 0x40C07u, 0x40C0Du, 0x40C0Fu, 0x40C10u, 0x40C13u, 0x40C17u})
        EXPECT_TRUE(IsDrawFunction(id));
    // Sharing the leading digits 0x40C with drawing ids is not enough, as 0x40C1A shows.
    EXPECT_FALSE(IsDrawFunction(0x40C1Au));
    EXPECT_FALSE(IsDrawFunction(0));
}
