/*
 * Gives dialogs ready-made list, keyboard and layout helpers. AddListRow stores a pointer in the
 * item data that RowData in the header reads back, and WatchWizardKeys hangs an event filter on a
 * widget. Qt's parent ownership frees what is made here.
 */
#include "securities/ui/DialogLists.h"

#include "platform/gui/QtConvert.h"
#include "securities/ui/SecuritiesWindowHooks.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

class CWizardKeyFilter : public QObject {
public:
    CWizardKeyFilter(QObject* parent, std::function<void(char)> onKey) : QObject(parent), m_onKey(std::move(onKey)) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(e);
            const QString text = key->text();
            // Shift passes, so a capital A counts while Ctrl+A and Alt+A keep their usual meaning.
            // Returning true stops the key from reaching the list's own search by typing.
            if (text.size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                IsWizardKey(text[0].unicode())) {
                m_onKey(static_cast<char>(text[0].unicode()));
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void(char)> m_onKey;
};

} // namespace

QListWidget* MakeAreaList(QWidget* area, bool multi)
{
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(area);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    layout->addWidget(list);
    return list;
}

QListWidgetItem* AddListRow(QListWidget* list, const std::string& text, const void* data)
{
    auto* item = new QListWidgetItem(ToQString(text), list);
    // The address travels as a 64-bit integer, the type RowData asks for; the row does not own the
    // object behind it.
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(reinterpret_cast<std::uintptr_t>(data)));
    return item;
}

std::vector<QListWidgetItem*> SelectedRows(QListWidget* list)
{
    std::vector<QListWidgetItem*> rows;
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows.push_back(list->item(i));
    return rows;
}

void WatchWizardKeys(QObject* watched, std::function<void(char)> onKey)
{
    // The widget as parent deletes the filter along with itself.
    if (watched)
        watched->installEventFilter(new CWizardKeyFilter(watched, std::move(onKey)));
}

void PlaceInColumns(QWidget* dialog, const std::vector<std::vector<QWidget*>>& columns)
{
    auto* main = dialog ? qobject_cast<QBoxLayout*>(dialog->layout()) : nullptr;
    if (!main)
        return;
    auto* row = new QHBoxLayout;
    for (const std::vector<QWidget*>& column : columns) {
        auto* box = new QVBoxLayout;
        for (QWidget* w : column) {
            // Null entries are skipped, so a caller may list a control that was not found.
            if (!w)
                continue;
            main->removeWidget(w);
            // Labels keep their height, while the other widgets share the column's spare room
            // equally.
            box->addWidget(w, qobject_cast<QLabel*>(w) ? 0 : 1);
        }
        row->addLayout(box, 1);
    }
    main->insertLayout(0, row, 1);
}
