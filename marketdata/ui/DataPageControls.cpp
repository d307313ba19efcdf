/*
 * Turns the market list into selector entries and puts Qt date pickers into empty template areas
 * of a page. Dates cross between stored times and the pickers in China time, so PickerDate undoes
 * SetPickerDate except for the time of day, which comes back as 00:00:00.
 */
#include "marketdata/ui/DataPageControls.h"

#include "controls/ui/DialogControls.h"
#include "foundation/ini/TimeLimits.h"
#include "platform/core/ChinaTime.h"
#include "securities/SecuritiesList.h"

#include <QDateEdit>
#include <QLayout>

std::vector<SSelectorEntry> MarketSelectorEntries(const CSecuritiesList& list)
{
    std::vector<SSelectorEntry> entries;
    for (int i = 0; i < list.GetMarketCount(); ++i)
        if (CSecMarket* market = list.GetMarketAt(i))
            entries.push_back({market->GetCode(), market->GetName(), market});
    return entries;
}

namespace {

QDate ToQDate(int64_t time)
{
    const ChinaDateTime t = ToChinaTime(time);
    return QDate(t.year, t.month, t.day);
}

} // namespace

QDateEdit* PlaceDatePicker(CWnd& page, UINT id, UINT labelId)
{
    QWidget* area = page.GetDlgItemWidget(id);
    if (!area)
        return nullptr;
    auto* picker = new QDateEdit(area);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setDateRange(ToQDate(GetMinTime()), ToQDate(GetMaxTime()));
    picker->setDate(ToQDate(GetTodayStart()));
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker);
    // A picker is one line high, however much room the page has.
    area->setFixedHeight(picker->sizeHint().height());
    // With labelId 0 the area stays where the template put it.
    if (QWidget* label = labelId ? page.GetDlgItemWidget(labelId) : nullptr)
        PlaceBeside(label, area);
    return picker;
}

uint32_t PickerDate(const QDateEdit* picker)
{
    // A missing picker gives 0; that is the case after PlaceDatePicker found no template area and
    // returned null.
    if (!picker)
        return 0;
    const QDate d = picker->date();
    return uint32_t(FromChinaTime(d.year(), d.month(), d.day()));
}

void SetPickerDate(QDateEdit* picker, uint32_t time)
{
    if (picker)
        picker->setDate(ToQDate(time));
}
