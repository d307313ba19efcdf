/*
 * Shows one tip at a time from a text file and carries on where the last dialog stopped. The
 * registry holds the state between runs: the file position, the file's time stamp and the start-up
 * choice. The constructor restores the position and reads the first tip, the next button reads on,
 * and the destructor saves the position. File errors are shown as text in place of the tip.
 */
#include "shell/ui/TipDlg.h"

#include "platform/core/DataRoot.h"
#include "platform/core/Registry.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QStyle>

#include <cstdlib>

namespace {

constexpr const char* kTipKey = "HKCU\\Software\\Moraine\\Tip";
constexpr const char* kNoFile = "提示文本文件不存在";
constexpr const char* kBadFile = "读提示文本文件错";

long long ReadNumber(const char* name, long long fallback)
{
    std::string text;
    if (!RegGetString(kTipKey, name, text) || text.empty())
        return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, while "12x" stops at the x and gives the
    // fallback.
    return *end ? fallback : value;
}

void RegisterTipTemplate()
{
    if (FindDialogTemplate(IDD_TIP))
        return;
    RegisterDialogTemplate({IDD_TIP, "每日提示", 231, 120,
                            {{DlgCtl::Custom, IDC_TIP_AREA, ""},
                             {DlgCtl::Static, IDC_TIP_TEXT, ""},
                             {DlgCtl::Check, IDC_TIP_STARTUP, "&每次开始时显示"},
                             {DlgCtl::Button, IDC_TIP_NEXT, "&下一个"},
                             {DlgCtl::DefButton, IDOK, "&关闭"}}});
}

} // namespace

CTipDlg::CTipDlg(CWnd* parent, std::string tipsFile) : CQVBaseDialog((RegisterTipTemplate(), IDD_TIP), parent)
{
    // The stored value is inverted: 0 or a missing value means show the tips, so they appear until
    // the user turns them off.
    m_bStartup = ReadNumber("StartUp", 0) == 0 ? 1 : 0;
    const std::string path = tipsFile.empty() ? GetExecutableDirectory() + "/tips.txt" : tipsFile;
    if (!m_file.Open(path)) {
        m_strTip = kNoFile;
        return;
    }
    long long position = ReadNumber("FilePos", 0);
    std::string stamp;
    RegGetString(kTipKey, "TimeStamp", stamp);
    // A different stamp means the file has changed, and the old offset could land in the middle of
    // a tip. Reading then starts at 0, and the new stamp is stored for the next run.
    if (stamp != m_file.TimeStamp()) {
        position = 0;
        RegSetString(kTipKey, "TimeStamp", m_file.TimeStamp());
    }
    if (!m_file.Seek(position))
        m_strTip = kBadFile;
    else
        ReadNextTip();
}

CTipDlg::~CTipDlg()
{
    // Saved however the dialog was closed. If the file never opened, the position stored earlier
    // is kept.
    if (m_file.IsOpen())
        RegSetString(kTipKey, "FilePos", std::to_string(m_file.Position()));
}

bool CTipDlg::ShowsAtStartup()
{
    return ReadNumber("StartUp", 0) == 0;
}

void CTipDlg::ReadNextTip()
{
    // A failed read replaces the tip with the error text, so the dialog always has something to
    // show.
    if (!m_file.Next(m_strTip))
        m_strTip = kBadFile;
}

void CTipDlg::OnNextTip()
{
    ReadNextTip();
    UpdateData(FALSE);
}

void CTipDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    // The white area: the picture and "你知道吗..." in a band at the top, the tip below.
    QWidget* area = GetCustomArea(IDC_TIP_AREA);
    auto* tip = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_TIP_TEXT));
    // Without both widgets the plain layout from the base class stays as it is.
    if (!area || !tip)
        return;
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    area->setPalette(palette);
    area->setMinimumSize(320, 150);
    // The layout and the labels made here belong to the area, and Qt deletes them along with it.
    auto* column = new QVBoxLayout(area);
    auto* band = new QHBoxLayout;
    auto* picture = new QLabel(area);
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(40, 40));
    auto* heading = new QLabel(QStringLiteral("你知道吗..."), area);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    heading->setFont(bold);
    band->addWidget(picture);
    band->addWidget(heading, 1);
    column->addLayout(band);
    // Moves the existing label into the white area. It keeps its control id, so DoDataExchange
    // still fills it.
    tip->setParent(area);
    tip->setWordWrap(true);
    tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Characters such as < in a tip are shown as they are and not read as markup.
    tip->setTextFormat(Qt::PlainText);
    column->addWidget(tip, 1);
}

BOOL CTipDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // Only a file that did not open disables the button; after a failed seek the file is still
    // open and the button stays usable.
    if (!m_file.IsOpen())
        if (CWnd* next = GetDlgItem(IDC_TIP_NEXT))
            next->EnableWindow(FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CTipDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_TIP_STARTUP, m_bStartup);
    DDX_Text(dx, IDC_TIP_TEXT, m_strTip);
}

BOOL CTipDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_TIP_NEXT && HIWORD(wParam) == BN_CLICKED) {
        OnNextTip();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CTipDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Written inverted, to match ReadNumber's use above: a ticked box stores "0". Closing the
    // dialog by another way leaves the stored choice alone.
    RegSetString(kTipKey, "StartUp", m_bStartup ? "0" : "1");
    EndDialog(IDOK);
}
