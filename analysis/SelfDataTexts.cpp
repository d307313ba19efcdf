#include "analysis/SelfDataTexts.h"

#include "foundation/util/NumberFormat.h"
#include "marketdata/SelfDefineData.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

const char* const kTypeNames[] = {"单值数值", "单值字符串", "证券相关序列值", "证券无关序列值"};
const char* const kTypeDescriptions[] = {"每只证券只有一个固定的数值", "每只证券只有一个固定的字符串",
                                         "每只证券有一组与时间相关的数据", "与证券无关与时间相关的一组数据"};
const char* const kSourceNames[] = {"指标计算", "指标横向统计", "服务器推送", "其它"};
const char* const kLinkCaptions[] = {"与指标最新值关联", "", "与指标相关联", "与指标横向统计关联"};
const char* const kPeriodNames[] = {"实时",   "分笔",   "1分钟", "5分钟", "15分钟", "30分钟",
                                    "60分钟", "日线",   "周线",  "月线",  "年线",   "季线",
                                    "半年线", "多秒线", "多分钟线", "多日线"};

template <size_t N>
const char* Pick(const char* const (&names)[N], int i)
{
    return i >= 0 && i < int(N) ? names[i] : "";
}

} // namespace

const char* SelfDataTypeName(int type) { return Pick(kTypeNames, type); }
const char* SelfDataTypeDescription(int type) { return Pick(kTypeDescriptions, type); }
const char* SelfDataSourceName(int source) { return source >= 0 && source < 3 ? kSourceNames[source] : kSourceNames[3]; }
const char* SelfDataLinkCaption(int type) { return Pick(kLinkCaptions, type); }
const char* SelfDataPeriodName(int period) { return Pick(kPeriodNames, period - 1); }

std::string SelfDataLinkText(const CSelfDefineData& item)
{
    if (!item.HasFormula())
        return "未设置";
    std::string text = item.m_strFormulaName;
    const int count = int(std::min<uint32_t>(item.m_dwParamCount, kExtParamCount));
    if (count > 0) {
        text += "(";
        for (int i = 0; i < count; ++i) {
            if (i)
                text += ",";
            text += FormatValueByPrecision(item.m_fParams[i], false);
        }
        text += ")";
    }
    return text + " " + SelfDataPeriodName(item.m_wPeriod);
}

bool IsSelfDataNumberText(const std::string& text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    int digits = 0, points = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c))
            ++digits;
        else if (c == '.' && ++points == 1)
            continue;
        else
            return false;
    }
    return digits > 0;
}
