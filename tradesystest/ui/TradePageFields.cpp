/*
 * Carries values between a page's controls and the variables of its dialog. Numbers go through one
 * strict parser and a range check; a failed reading shows the allowed range, puts the focus on the
 * field and leaves the caller's variable untouched. The combo, enabling and visibility helpers
 * find controls by id and pass over an id that has no fitting widget. The layout helpers at the
 * end rearrange the Qt widgets that the template made.
 */
#include "tradesystest/ui/TradePageFields.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace tradepage {

namespace {

void RefuseEntry(CWnd& page, UINT id, const std::string& text)
{
    QVMessageBox(text, MB_OK | MB_ICONWARNING);
    if (QWidget* w = page.GetDlgItemWidget(id))
        w->setFocus();
}

// Accepts one finite number with blanks around it and nothing else: " 12 " gives 12, while "12a",
// "nan" and an empty text fail.
bool ParseNumber(const std::string& text, double& value)
{
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    char* end = nullptr;
    value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value))
        return false;
    while (*end == ' ')
        ++end;
    return *end == '\0';
}

} // namespace

bool Refuse(unsigned message)
{
    QVMessageBox(LoadResString(message), MB_OK | MB_ICONWARNING);
    return false;
}

bool ReadInt(CWnd& page, UINT id, int low, int high, int& value)
{
    double v = 0;
    // Reading as a double lets "20.0" count as the integer 20 and refuses 20.5. The range test
    // also comes before the cast, so the cast gets a value that fits an int.
    if (!ParseNumber(page.GetDlgItemText(id), v) || v != std::floor(v) || v < low || v > high) {
        RefuseEntry(page, id, Format("请输入一个介于 %d 和 %d 之间的整数。", low, high));
        return false;
    }
    value = int(v);
    return true;
}

bool ReadFloat(CWnd& page, UINT id, double low, double high, float& value)
{
    double v = 0;
    // The bounds as the user reads them, so that 2.0 itself is accepted.
    if (!ParseNumber(page.GetDlgItemText(id), v) || v < low - 1e-9 || v > high + 1e-9) {
        RefuseEntry(page, id, Format("请输入一个介于 %g 和 %g 之间的数。", low, high));
        return false;
    }
    value = float(v);
    return true;
}

// %g drops trailing zeros and rounds to six significant digits, so 10.0 shows as 10 and float
// noise in a percentage stays hidden.
void ShowFloat(CWnd& page, UINT id, double value) { page.SetDlgItemText(id, Format("%g", value)); }

void FillCombo(CWnd& page, UINT id, const std::vector<std::string>& items)
{
    auto* combo = qobject_cast<QComboBox*>(page.GetDlgItemWidget(id));
    if (!combo)
        return;
    combo->clear();
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const std::string& item : items)
        combo->addItem(ToQString(item));
}

std::vector<std::string> ResStrings(unsigned first, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(LoadResString(first + unsigned(i)));
    return out;
}

int ComboIndex(const CWnd& page, UINT id)
{
    auto* combo = qobject_cast<QComboBox*>(page.GetDlgItemWidget(id));
    // -1 stands both for a missing combo and for one with nothing selected.
    return combo ? combo->currentIndex() : -1;
}

void SetComboIndex(CWnd& page, UINT id, int index)
{
    // An index outside the list, such as a stored -1, falls back to the first item.
    if (auto* combo = qobject_cast<QComboBox*>(page.GetDlgItemWidget(id)))
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
}

void Enable(CWnd& page, std::initializer_list<UINT> ids, bool enable)
{
    for (UINT id : ids)
        if (QWidget* w = page.GetDlgItemWidget(id))
            w->setEnabled(enable);
}

void Show(CWnd& page, std::initializer_list<UINT> ids, bool show)
{
    for (UINT id : ids)
        if (QWidget* w = page.GetDlgItemWidget(id))
            w->setVisible(show);
}

bool Checked(const CWnd& page, UINT id) { return page.IsDlgButtonChecked(id) != 0; }

void Check(CWnd& page, UINT id, bool on) { page.CheckDlgButton(id, on ? 1 : 0); }

void ArrangeGroupsInColumns(CWnd& page, int columns)
{
    QWidget* body = page.GetWidget();
    const QList<QGroupBox*> groups = body->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    // Searching direct children only leaves a button inside a group box where it is.
    const QList<QPushButton*> buttons = body->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    // Only the groups and buttons move: a page of other direct controls keeps its layout.
    delete body->layout();
    // A widget takes a new layout only when it has none, so the old one had to be deleted first.
    auto* grid = new QGridLayout(body);
    int i = 0;
    for (QGroupBox* g : groups) {
        grid->addWidget(g, i / columns, i % columns, Qt::AlignTop);
        ++i;
    }
    // Rounded up: 5 groups in 2 columns fill 3 rows, 0 to 2, and the buttons go into row 3. The
    // column count must be positive.
    const int rows = (i + columns - 1) / columns;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    grid->addLayout(row, rows, 0, 1, columns);
    grid->setRowStretch(rows, 1);
}

QWidget* FillArea(CWnd& page, UINT id, QWidget* child)
{
    QWidget* area = page.GetDlgItemWidget(id);
    // The area becomes the child's parent and so destroys it along with itself.
    child->setParent(area);
    auto* l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(child);
    return area;
}

} // namespace tradepage
