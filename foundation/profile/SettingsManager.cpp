/*
 * Holds the typed settings in a map by id and keeps the number, the text and the mirror entry of
 * each in step. The constructor fills the map from the schema, LoadFromXml lays the stored values
 * over those defaults, and SaveToXml writes the map back. On the way in, text goes through
 * SetValueText, which checks it by type; UpdateValueTexts works the other way and overwrites the
 * numeric settings from the mirror. The mirror is shared by the whole program, so a save pulls it
 * in before writing.
 */
#include "foundation/profile/SettingsManager.h"

#include "foundation/util/NumberFormat.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/TextHelpers.h"
#include "foundation/xml/XmlDoc.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

std::string g_strReportIndicatorList = "BIAS;CCI;RSI;CR;PSY;MACD;W&R;KD";

namespace {

const char kSettingElement[] = "Settings";

bool IsIntegral(uint16_t type)
{
    return type == SETTING_INT || type == SETTING_BOOL || type == SETTING_CHOICE;
}

// The leading decimal number of a text, as atoi reads it (blanks, a sign,
// digits); false when it does not fit an int.
bool LeadingInt(const std::string& text, int& n)
{
    const char* p = text.c_str();
    // strtoll sets errno only on failure, so it is cleared first. Text without digits yields 0 and
    // true, which is why the callers accept 0 only when the text is exactly "0".
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
        return false;
    n = static_cast<int>(v);
    return true;
}

uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

} // namespace

float SSettingItem::FloatValue() const
{
    float f;
    std::memcpy(&f, &value, sizeof f);
    return f;
}

CSettingsManager::CSettingsManager()
{
    // Must come before the loop, because SetValueText writes each numeric default into the mirror.
    ClearMirrorSettings();
    size_t count = 0;
    const SSettingSchemaEntry* schema = GetSettingsSchema(count);
    for (size_t i = 0; i < count; ++i) {
        const SSettingSchemaEntry& e = schema[i];
        // The first entry for an id wins, and ids outside the mirror, 116 and up, are left out.
        if (e.id >= kMirrorEntries || m_settings.count(e.id))
            continue;
        SSettingItem item;
        item.id = e.id;
        item.type = e.type;
        item.name = e.name;
        item.choices = e.choices;
        item.decimals = e.type == SETTING_FLOAT ? (e.decimals > 5 ? 2 : e.decimals) : 2;
        item.description = e.description;
        SSettingItem& stored = m_settings.emplace(e.id, std::move(item)).first->second;
        SetValueText(stored, e.valueText);
    }
    for (auto& font : m_fonts)
        font = LOGFONT();
}

CSettingsManager::~CSettingsManager() = default;

SSettingItem* CSettingsManager::FindSetting(uint16_t id)
{
    auto it = m_settings.find(id);
    return it == m_settings.end() ? nullptr : &it->second;
}

const SSettingItem* CSettingsManager::FindSetting(uint16_t id) const
{
    auto it = m_settings.find(id);
    return it == m_settings.end() ? nullptr : &it->second;
}

SSettingItem* CSettingsManager::FindSettingByName(const std::string& caption)
{
    // The map runs by rising id, so of two settings with one caption the lower id is found.
    for (auto& [id, item] : m_settings)
        if (item.name == caption)
            return &item;
    return nullptr;
}

int CSettingsManager::GetInt(uint16_t id) const
{
    const SSettingItem* s = FindSetting(id);
    return s && IsIntegral(s->type) ? s->IntValue() : 0;
}

std::string CSettingsManager::GetString(uint16_t id) const
{
    const SSettingItem* s = FindSetting(id);
    return s && s->type == SETTING_STRING ? s->valueText : std::string();
}

int CSettingsManager::SetInt(uint16_t id, int value)
{
    SSettingItem* s = FindSetting(id);
    if (!s || !IsIntegral(s->type))
        return 0;
    if (s->type == SETTING_BOOL && value != 0 && value != 1)
        return 0;
    // Going through text gives this call the same checks as stored text: 4 for
    // SET_ALERT_INTERVAL_SEC is refused with 0.
    return SetAndTell(*s, Format("%d", value));
}

int CSettingsManager::SetString(uint16_t id, const std::string& text)
{
    SSettingItem* s = FindSetting(id);
    if (!s || s->type != SETTING_STRING)
        return 0;
    return SetAndTell(*s, text);
}

// Gives notice only when the text differs from before, so setting the present value again returns
// 1 without a notice. The constructor and LoadFromXml call SetValueText directly and so stay
// silent.
int CSettingsManager::SetAndTell(SSettingItem& setting, const std::string& text)
{
    const std::string before = setting.valueText;
    const int accepted = SetValueText(setting, text);
    if (accepted && setting.valueText != before && m_onChanged)
        m_onChanged();
    return accepted;
}

// Each case finishes its checks before it stores anything, so refused text leaves the number, the
// text and the mirror as they were. A string returns early because it has no number to mirror.
int CSettingsManager::SetValueText(SSettingItem& setting, const std::string& text)
{
    double mirror = 0;
    switch (setting.type) {
    case SETTING_STRING:
        setting.valueText = text;
        return 1;
    case SETTING_BOOL:
        if (text != "0" && text != "1")
            return 0;
        setting.value = text == "1" ? 1 : 0;
        mirror = setting.value;
        break;
    case SETTING_CHOICE: {
        int n = 0;
        if (!LeadingInt(text, n) || (n == 0 && text != "0"))
            return 0;
        std::vector<std::string> items;
        SplitStringEx(items, setting.choices, ";", true);
        // Only the plain decimal index of an item: "1", not " 1" or "01".
        if (n < 0 || n >= static_cast<int>(items.size()) || text != Format("%d", n))
            return 0;
        setting.value = static_cast<uint32_t>(n);
        mirror = n;
        break;
    }
    case SETTING_INT: {
        int n = 0;
        if (!LeadingInt(text, n) || (n == 0 && text != "0"))
            return 0;
        if (setting.id == SET_ALERT_INTERVAL_SEC && n < 5)
            return 0;
        if (setting.id == SET_UPGRADE_TIME && (n < 0 || n > CurrentTimeSeconds()))
            return 0;
        setting.value = static_cast<uint32_t>(n);
        mirror = n;
        break;
    }
    case SETTING_FLOAT: {
        float f = static_cast<float>(ParseDouble(text));
        if (f == 0 && text.empty())
            return 0;
        setting.value = FloatBits(f);
        mirror = f;
        break;
    }
    default:
        return 0;
    }
    setting.valueText = text;
    SetMirrorSetting(setting.id, mirror);
    return 1;
}

std::string CSettingsManager::GetDisplayText(uint16_t id, const std::string& valueText) const
{
    const SSettingItem* s = FindSetting(id);
    if (!s || s->type != SETTING_CHOICE)
        return {};
    std::vector<std::string> items;
    SplitStringEx(items, s->choices, ";", true);
    for (size_t i = 0; i < items.size(); ++i)
        if (Format("%d", static_cast<int>(i)) == valueText)
            return items[i];
    return {};
}

void CSettingsManager::Clear()
{
    // The mirror keeps its values. A SaveToXml after this removes the old elements and writes
    // none.
    m_settings.clear();
}

void CSettingsManager::UpdateValueTexts()
{
    for (auto& [id, s] : m_settings) {
        if (id >= kMirrorEntries)
            continue;
        double m = GetMirrorSettingToStore(id);
        if (IsIntegral(s.type)) {
            double t = std::trunc(m);
            // Out-of-range and NaN values are settled before the cast, which would be undefined
            // for them: 7.9 becomes 7, 1e12 becomes INT_MAX and NaN becomes 0.
            int n = !(t == t) ? 0 : t > INT_MAX ? INT_MAX : t < INT_MIN ? INT_MIN : static_cast<int>(t);
            s.value = static_cast<uint32_t>(n);
            s.valueText = Format("%d", n);
        } else if (s.type == SETTING_FLOAT) {
            float f = static_cast<float>(m);
            s.value = FloatBits(f);
            s.valueText = FormatValueAuto(f);
        }
    }
}

void CSettingsManager::LoadFromXml()
{
    // Runs before the document test, so the schemes load even when no document is set.
    LoadSchemes();
    if (!m_pDoc)
        return;
    CXmlDoc& doc = *m_pDoc;
    doc.ResetPos();
    if (!doc.FindElem(kRootElement)) {
        doc.ResetPos();
        doc.AddElem(kRootElement);
    }
    std::string version = doc.GetAttrib("V");
    if (version.empty() || std::atoi(version.c_str()) != kFormatVersion)
        return; // an older or foreign form: defaults, rewritten at exit
    while (doc.FindChildElem(kSettingElement)) {
        doc.IntoElem();
        int id = std::atoi(doc.GetAttrib("ID").c_str());
        // The range is tested before narrowing; otherwise 65537 would turn into id 1.
        SSettingItem* s = (id > 0 && id <= 0xFFFF) ? FindSetting(static_cast<uint16_t>(id)) : nullptr;
        if (!s) {
            doc.RemoveElem();
        } else {
            std::string text = doc.GetData();
            // Refused text leaves the setting at its current value, and the element is removed
            // from the document. An empty element stays and changes nothing.
            if (!text.empty() && !SetValueText(*s, text))
                doc.RemoveElem();
        }
        doc.OutOfElem();
    }
}

void CSettingsManager::SaveToXml()
{
    if (!m_pDoc)
        return;
    CXmlDoc& doc = *m_pDoc;
    doc.ResetPos();
    if (doc.FindElem(kRootElement)) {
        // Only the settings elements go; other children of the root stay.
        while (doc.FindChildElem(kSettingElement))
            doc.RemoveChildElem();
    } else {
        doc.ResetPos();
        doc.AddElem(kRootElement);
    }
    // Start the children again from the first, so the new elements lead.
    doc.ResetPos();
    doc.FindElem(kRootElement);
    doc.SetAttrib("V", Format("%d", kFormatVersion));
    doc.SetAttrib("C", Format("%d", kMirrorEntries));
    // Has to run before the loop below, or values that other code put straight into the mirror
    // would be missing from the document.
    UpdateValueTexts();
    // Each new element goes before the previous one: the file lists the
    // highest id first.
    for (const auto& [id, s] : m_settings) {
        doc.InsertChildElem(kSettingElement);
        doc.IntoElem();
        doc.SetAttrib("ID", static_cast<int>(id));
        doc.SetAttrib("Name", s.name);
        doc.SetData(s.valueText);
        doc.OutOfElem();
    }
}
