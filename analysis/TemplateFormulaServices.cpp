/*
 * Serves formula threads the bars of named templates from a private copy. SetTemplates replaces
 * the name map, and GetTemplateBars loads a template on first request, then answers from the
 * cached bars. The mutex guards the map, while the load itself runs outside it.
 */
#include "analysis/TemplateFormulaServices.h"

#include "analysis/CorrTemplObj.h"
#include "marketdata/BarList.h"

CTemplateFormulaServices::CTemplateFormulaServices(IFormulaDataServices* rest, BarLoader load)
    : m_pRest(rest), m_load(std::move(load))
{
}

void CTemplateFormulaServices::SetTemplates(const CCorrTemplGroup* group)
{
    // Built before locking, so readers wait only for the move. The first template of a name wins,
    // and a null group leaves no names.
    std::map<std::string, STemplate> templates;
    if (group)
        for (const CCorrTemplObj* t : group->Templates())
            if (t && !templates.count(t->m_strName))
                templates[t->m_strName] = {t->m_pSecurity, t->m_wPeriod, t->m_tmStart, t->m_tmEnd};
    std::lock_guard lock(m_mutex);
    m_templates = std::move(templates);
}

bool CTemplateFormulaServices::GetTemplateBars(const std::string& name, std::vector<SHisData>& bars)
{
    STemplate wanted;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_templates.find(name);
        if (it == m_templates.end())
            return m_pRest && m_pRest->GetTemplateBars(name, bars);
        // An empty result is cached too: a failed load is not tried again until SetTemplates runs.
        if (it->second.loaded) {
            bars = it->second.bars;
            return !bars.empty();
        }
        // Copied, since SetTemplates may replace the map during the load.
        wanted = it->second;
    }
    // Loaded outside the lock: other threads' templates need not wait.
    std::vector<SHisData> all;
    if (wanted.security && m_load && m_load(*wanted.security, wanted.period, all) && !all.empty()) {
        SHisDataList list;
        list.Assign(all);
        list.SetCycle(wanted.period);
        const int first = list.FindTime(wanted.start, false, 0);
        const int last = list.FindTime(wanted.end, false, 1);
        if (first >= 0 && last >= first)
            bars.assign(all.begin() + first, all.begin() + last + 1);
        else
            bars.clear();
    } else {
        bars.clear();
    }
    std::lock_guard lock(m_mutex);
    // Looked up again: if the template changed meanwhile, the caller still gets the loaded bars
    // but they are not cached.
    const auto it = m_templates.find(name);
    if (it != m_templates.end() && it->second.security == wanted.security && it->second.start == wanted.start &&
        it->second.end == wanted.end && it->second.period == wanted.period) {
        it->second.loaded = true;
        it->second.bars = bars;
    }
    return !bars.empty();
}
