/*
 * Runs Qt's own file dialog, altered so that files and folders can be picked together, and leaves
 * the result in two program-wide variables. DoModal prepares the dialog and shows it; the
 * overridden accept() then reads the selection from the visible view and fills the path list. The
 * list is cleared at each OK, even one that leaves the dialog open, so it should be read only
 * after IDOK.
 */
#include "controls/ui/SelectMultiFileDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

#include "platform/gui/FileDialog.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Gbk.h"

std::vector<std::string> g_arrSelectedFilePaths;
std::string g_strSelectFileFolder;

namespace {

constexpr size_t kMaxPathBytes = 259;

// Qt's own file dialog in which files and folders are selected together in
// its list; OK ("选择") takes the selection of the list itself.
class CMultiFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void Prepare()
    {
        // Must come first: the child widgets looked up by name below exist only in Qt's own
        // dialog, not in a native one.
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFiles);
        for (const char* name : {"fileNameEdit", "fileNameLabel", "fileTypeCombo", "fileTypeLabel"})
            if (QWidget* w = findChild<QWidget*>(name))
                w->hide();
        setLabelText(QFileDialog::Accept, QStringLiteral("选择"));
        for (QAbstractItemView* view : Views())
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The folder follows the user's browsing, so it changes even if the dialog is cancelled
        // later.
        connect(this, &QFileDialog::directoryEntered, this,
                [](const QString& folder) { g_strSelectFileFolder = FromQString(folder); });
    }

    // Replaces Qt's accept(), which in ExistingFiles mode does not take a folder as a choice; that
    // is why it ends with done() and not with the base method.
    void accept() override
    {
        g_arrSelectedFilePaths.clear();
        const QDir folder = directory();
        g_strSelectFileFolder = FromQString(folder.absolutePath());
        std::vector<QString> names = SelectedNames();
        if (names.empty()) {
            // A name typed or double-clicked that is no item of the list.
            const QStringList typed = selectedFiles();
            if (typed.size() == 1 && QFileInfo(typed.first()).isFile())
                names.push_back(QFileInfo(typed.first()).fileName());
        }
        // Leaves the dialog open.
        if (names.empty())
            return;
        for (const QString& name : names) {
            const QString path = folder.absoluteFilePath(name);
            // If every chosen item has gone, the dialog still closes with IDOK and the list is
            // empty.
            if (QFileInfo::exists(path))
                g_arrSelectedFilePaths.push_back(FromQString(path));
        }
        done(QDialog::Accepted);
    }

private:
    std::vector<QAbstractItemView*> Views() const
    {
        std::vector<QAbstractItemView*> views;
        for (const char* name : {"listView", "treeView"})
            if (auto* v = findChild<QAbstractItemView*>(name))
                views.push_back(v);
        return views;
    }

    // The names selected in the list shown now, in list order.
    std::vector<QString> SelectedNames() const
    {
        std::vector<QString> names;
        for (QAbstractItemView* view : Views()) {
            if (!view->isVisible() || !view->selectionModel())
                continue;
            // Column 0 holds the name. The selection model promises no order, hence the sort by
            // row.
            QModelIndexList rows = view->selectionModel()->selectedRows(0);
            std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
            for (const QModelIndex& index : rows)
                names.push_back(index.data().toString());
            // Qt keeps both a list and a tree view and shows one at a time; stopping here keeps a
            // name from being taken twice.
            break;
        }
        return names;
    }
};

} // namespace

// Null strings become empty ones, which DoModal treats as not given.
CSelectMultiFileDialog::CSelectMultiFileDialog(BOOL, const char* defaultExt, const char* fileName, const char* filter,
                                               CWnd* parent)
    : m_strFileName(fileName ? fileName : ""), m_strFilter(filter ? filter : ""),
      m_strDefaultExt(defaultExt ? defaultExt : ""), m_pParent(parent)
{
}

CSelectMultiFileDialog::~CSelectMultiFileDialog() = default;

void CSelectMultiFileDialog::SetFolder(const std::string& path) { m_strFolder = GbkTruncate(path, kMaxPathBytes); }

int CSelectMultiFileDialog::DoModal()
{
    // Without a parent the active window becomes the owner.
    QWidget* owner = m_pParent ? m_pParent->GetWidget() : QApplication::activeWindow();
    CMultiFileDialog dialog(owner);
    dialog.Prepare();
    if (!m_strFilter.empty())
        dialog.setNameFilter(ToQString(QtFileFilter(m_strFilter)));
    if (!m_strDefaultExt.empty())
        dialog.setDefaultSuffix(ToQString(m_strDefaultExt));
    // The folder is set before the file, because a name without a path is looked up in the folder
    // shown.
    if (!m_strFolder.empty())
        dialog.setDirectory(ToQString(m_strFolder));
    if (!m_strFileName.empty())
        dialog.selectFile(ToQString(m_strFileName));
    // directoryEntered reports only folders the user enters, so the starting folder is recorded by
    // hand.
    g_strSelectFileFolder = FromQString(dialog.directory().absolutePath());
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
