/*
 * Runs a modal Qt file dialog limited to folders and keeps the chosen path as text. DoModal sets
 * m_pDialog around the run, and the virtual handlers reach the dialog through it: OnInitialized
 * before it is shown, OnSelChanged as the current item changes, OnValidateFailed when a name is no
 * folder.
 */
#include "controls/ui/FolderDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <functional>

#include "platform/gui/QtConvert.h"
#include "platform/text/Gbk.h"

namespace {

// The paths a Windows dialog kept: MAX_PATH - 1 bytes of GBK.
constexpr size_t kMaxPathBytes = 259;

// Qt's own dialog: it accepts only folders that exist.
class CFolderFileDialog : public QFileDialog {
public:
    CFolderFileDialog(QWidget* parent, std::function<bool(const QString&)> keepOpen)
        : QFileDialog(parent), m_keepOpen(std::move(keepOpen))
    {
    }
    // A path that is no folder is put to m_keepOpen first: true leaves the dialog open, false
    // passes the name on to Qt's own check.
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        const QString path = chosen.isEmpty() ? QString() : chosen.first();
        if (!path.isEmpty() && !QFileInfo(path).isDir() && m_keepOpen(path))
            return;
        QFileDialog::accept();
    }

private:
    std::function<bool(const QString&)> m_keepOpen;
};

} // namespace

CFolderDialog::CFolderDialog(const std::string& title, const char* startFolder, CWnd* parent, UINT flags)
    : m_strTitle(title), m_pParent(parent), m_nFlags(flags)
{
    if (startFolder)
        SetSelectedFolder(startFolder);
}

CFolderDialog::~CFolderDialog() = default;

// The limit counts GBK bytes, not characters: 129 two-byte characters take 258 bytes and fit, 130
// do not.
void CFolderDialog::SetSelectedFolder(const std::string& path) { m_strInitialFolderName = GbkTruncate(path, kMaxPathBytes); }

int CFolderDialog::DoModal()
{
    QWidget* owner = m_pParent ? m_pParent->GetWidget() : QApplication::activeWindow();
    CFolderFileDialog dialog(owner, [this](const QString& text) { return OnValidateFailed(FromQString(text)) != 0; });
    // The system's native dialog would bypass the accept override above.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setWindowTitle(ToQString(m_strTitle));
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog,
                     [this](const QString& path) { OnSelChanged(FromQString(path)); });
    // Must be set before OnInitialized, which does nothing without it.
    m_pDialog = &dialog;
    OnInitialized();
    const int answer = dialog.exec();
    // The dialog is a local object, so the pointer is cleared before it goes out of scope.
    m_pDialog = nullptr;
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    const QString chosen = dialog.selectedFiles().first();
    // The folder is checked once more on disk; -1 leaves m_strFinalFolderName as it was.
    if (!QFileInfo(chosen).isDir())
        return -1;
    m_strFinalFolderName = FromQString(QFileInfo(chosen).absoluteFilePath());
    return IDOK;
}

void CFolderDialog::OnInitialized()
{
    if (m_pDialog && !m_strInitialFolderName.empty())
        m_pDialog->setDirectory(ToQString(m_strInitialFolderName));
}

void CFolderDialog::OnSelChanged(const std::string& path)
{
    // The default flags are 0x1, and 0x1 & 0x4 is 0, so the label changes only when the caller
    // asks for it.
    if (m_pDialog && (m_nFlags & BIF_STATUSTEXT))
        m_pDialog->setLabelText(QFileDialog::LookIn, ToQString(path));
}

BOOL CFolderDialog::OnValidateFailed(const std::string&)
{
    // TRUE travels back through m_keepOpen and keeps the dialog open; an override may return
    // FALSE.
    QApplication::beep();
    return TRUE;
}
