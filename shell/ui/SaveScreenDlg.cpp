/*
 * Collects a size, a path and a colour choice, draws a source window into an off-screen image at
 * that size, reduces it to an 8-bit picture and writes it as a bitmap. Opening seeds the members
 * from the general options; OK pulls the controls back through DoDataExchange, runs Capture and
 * passes the picture on to be encoded and written. The handlers for the check boxes, radio buttons
 * and browse button work on the controls directly, so most members match the screen only after a
 * successful exchange. The general options change only once the file is on disk.
 */
#include "shell/ui/SaveScreenDlg.h"

#include "foundation/ini/GlobalObjects.h"
#include "foundation/util/PathUtil.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Dc.h"
#include "shell/ui/SaveScreenPicture.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QWidget>

namespace {

// Applied twice: to the typed values in DoDataExchange, and again in Capture, which is public and
// can be called without an exchange.
constexpr int kMinSide = 50, kMaxSide = 2000;

void RegisterSaveScreenDlgTemplates()
{
    // Every construction of the dialog comes through here, so a template that is already
    // registered is left alone.
    if (FindDialogTemplate(IDD_SAVE_SCREEN))
        return;
    RegisterDialogTemplate({IDD_SAVE_SCREEN, "保存图形设置", 220, 150,
                            {{DlgCtl::Static, 0, "宽度"},
                             {DlgCtl::Edit, IDC_SAVE_WIDTH, ""},
                             {DlgCtl::Static, 0, "高度"},
                             {DlgCtl::Edit, IDC_SAVE_HEIGHT, ""},
                             {DlgCtl::Check, IDC_SAVE_CURRENT_SIZE, "当前画面尺寸"},
                             {DlgCtl::Static, IDC_SAVE_LABEL, "文件名"},
                             {DlgCtl::Edit, IDC_SAVE_PATH, ""},
                             {DlgCtl::Button, IDC_SAVE_BROWSE, "..."},
                             {DlgCtl::Radio, IDC_SAVE_16_COLOURS, "16色"},
                             {DlgCtl::Radio, IDC_SAVE_256_COLOURS, "256色"},
                             {DlgCtl::Check, IDC_SAVE_COMPRESS, "压缩"},
                             {DlgCtl::Check, IDC_SAVE_MULTI, "多股票打印"},
                             {DlgCtl::Progress, IDC_SAVE_PROGRESS, ""},
                             {DlgCtl::DefButton, IDOK, "确定"},
                             {DlgCtl::Button, IDCANCEL, "取消"}}});
}

// A stored folder that is not a folder here (the default "C:") gives the home folder.
std::string UsableFolder(const std::string& folder)
{
    return !folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir() ? folder
                                                                                : QDir::homePath().toStdString();
}

// Puts the browse button beside the path edit (push buttons are built into the bottom row).
void PlaceBesideField(QWidget* body, QWidget* field, QWidget* button)
{
    // Does nothing unless all three widgets exist; the button then simply stays in the bottom row.
    if (!body || !field || !button)
        return;
    // The button has to leave the layout that manages it now, or two layouts would both try to
    // position it.
    for (QLayout* layout : body->findChildren<QLayout*>())
        if (layout->indexOf(button) >= 0)
            layout->removeWidget(button);
    for (QFormLayout* form : body->findChildren<QFormLayout*>()) {
        // Stays -1 when this form does not hold the field, which sends the loop on to the next
        // form.
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(field, &row, &role);
        if (row < 0)
            continue;
        // Deletes only the layout item that wrapped the field; the field widget itself lives on.
        // The cell must be empty before setLayout below, as a form layout refuses an occupied
        // cell.
        delete form->takeAt(form->indexOf(field));
        auto* line = new QHBoxLayout;
        line->addWidget(field, 1);
        button->setMaximumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
        line->addWidget(button);
        form->setLayout(row, role, line);
        return;
    }
}

} // namespace

// The comma operator registers the template first and then yields the id, so the base constructor
// can already find it.
CSaveScreenDlg::CSaveScreenDlg(CWnd* parent) : CQVBaseDialog((RegisterSaveScreenDlgTemplates(), IDD_SAVE_SCREEN), parent) {}

BOOL CSaveScreenDlg::OnInitDialog()
{
    // Used only when nothing is remembered. UsableFolder turns it into the home folder if it is
    // not a directory on this machine.
    std::string folder = "C:";
    if (m_bRemember) {
        const CSaveChartParam& p = g_generalCalcParam.m_saveChart;
        folder = p.m_strFolder;
        m_nWidth = p.m_nWidth;
        m_nHeight = p.m_nHeight;
        m_bCompress = p.m_bCompress;
        // Any stored value other than the 16-colour choice counts as 256 colours, so a damaged
        // option cannot leave both radio buttons unset.
        m_nColors = p.m_nColors == kPicture16Colours ? kPicture16Colours : kPicture256Colours;
    }
    // ApplyColours below takes the path from the edit control and overwrites m_strPath with it, so
    // this path has to be in the control by then.
    m_strPath = DefaultPicturePath(UsableFolder(folder), m_strBaseName);
    CQVBaseDialog::OnInitDialog();
    PlaceBesideField(GetWidget(), GetDlgItemWidget(IDC_SAVE_PATH), GetDlgItemWidget(IDC_SAVE_BROWSE));
    // DoDataExchange reads the radio buttons but never sets them, so the initial choice is ticked
    // by hand. It must come before ApplyColours, which looks at these buttons.
    CheckDlgButton(m_nColors == kPicture16Colours ? IDC_SAVE_16_COLOURS : IDC_SAVE_256_COLOURS, 1);
    ApplyMulti();
    ApplyColours();
    return TRUE;
}

void CSaveScreenDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_SAVE_WIDTH, m_nWidth);
    DDX_Text(dx, IDC_SAVE_HEIGHT, m_nHeight);
    DDX_Text(dx, IDC_SAVE_PATH, m_strPath);
    DDX_Check(dx, IDC_SAVE_COMPRESS, m_bCompress);
    DDX_Check(dx, IDC_SAVE_MULTI, m_bMulti);
    DDX_Check(dx, IDC_SAVE_CURRENT_SIZE, m_bCurrentSize);
    if (dx->m_bSaveAndValidate) {
        m_nColors = IsDlgButtonChecked(IDC_SAVE_16_COLOURS) ? kPicture16Colours : kPicture256Colours;
        // Both limits are allowed: 50 and 2000 pass, 49 and 2001 do not. The members already hold
        // the refused numbers at this point; failing the exchange is what keeps OnOK from using
        // them.
        if (m_nWidth < kMinSide || m_nWidth > kMaxSide || m_nHeight < kMinSide || m_nHeight > kMaxSide) {
            QVMessageBox("请输入50到2000之间的整数", MB_OK | MB_ICONWARNING);
            dx->Fail();
        } else if (m_strPath.empty()) {
            // An empty path stops the exchange without a message.
            dx->Fail();
        }
    }
}

BOOL CSaveScreenDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the control id in the low word is looked at; the notification code in the high word
    // plays no part.
    switch (LOWORD(wParam)) {
    case IDC_SAVE_MULTI: ApplyMulti(); return TRUE;
    case IDC_SAVE_16_COLOURS:
    case IDC_SAVE_256_COLOURS: ApplyColours(); return TRUE;
    case IDC_SAVE_CURRENT_SIZE: ApplyCurrentSize(); return TRUE;
    case IDC_SAVE_BROWSE: Browse(); return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

// Takes the state from the check box, not from m_bMulti, so it serves both the first display and
// each later click. With the box ticked the browse button gives way to the progress bar and the
// path label changes.
void CSaveScreenDlg::ApplyMulti()
{
    m_bMulti = IsDlgButtonChecked(IDC_SAVE_MULTI) ? 1 : 0;
    if (CWnd* browse = GetDlgItem(IDC_SAVE_BROWSE))
        browse->ShowWindow(m_bMulti ? SW_HIDE : SW_SHOW);
    SetDlgItemText(IDC_SAVE_LABEL, m_bMulti ? "路径" : "文件名");
    if (CWnd* progress = GetDlgItem(IDC_SAVE_PROGRESS))
        progress->ShowWindow(m_bMulti ? SW_SHOW : SW_HIDE);
}

void CSaveScreenDlg::ApplyColours()
{
    // Compression exists only for the 256-colour form; PictureFileBytes ignores the flag for 16
    // colours. Disabling the box leaves its tick in place for a switch back.
    const bool colours256 = !IsDlgButtonChecked(IDC_SAVE_16_COLOURS);
    if (CWnd* compress = GetDlgItem(IDC_SAVE_COMPRESS))
        compress->EnableWindow(colours256);
    // Starts from the text in the edit, so a path typed by hand is kept and only completed:
    // "chart" becomes "chart.bmp".
    m_strPath = WithBmpExtension(GetDlgItemText(IDC_SAVE_PATH));
    SetDlgItemText(IDC_SAVE_PATH, m_strPath);
}

// Ticking copies the window's size into both edits and locks them. Unticking only unlocks them,
// and the copied figures stay as a starting point.
void CSaveScreenDlg::ApplyCurrentSize()
{
    const bool current = IsDlgButtonChecked(IDC_SAVE_CURRENT_SIZE) != 0;
    if (current) {
        SetDlgItemText(IDC_SAVE_WIDTH, std::to_string(m_nCurWidth));
        SetDlgItemText(IDC_SAVE_HEIGHT, std::to_string(m_nCurHeight));
    }
    for (UINT id : {IDC_SAVE_WIDTH, IDC_SAVE_HEIGHT})
        if (CWnd* edit = GetDlgItem(id))
            edit->EnableWindow(!current);
}

void CSaveScreenDlg::Browse()
{
    // A save dialog: it asks before replacing a file.
    const QString path = QFileDialog::getSaveFileName(GetWidget(), QString::fromUtf8("保存图形"),
                                                      QString::fromStdString(GetDlgItemText(IDC_SAVE_PATH)),
                                                      QString::fromUtf8("bmp 文件 (*.bmp);;所有文件 (*.*)"));
    // An empty result means the user cancelled; the earlier path stays.
    if (path.isEmpty())
        return;
    m_strPath = path.toStdString();
    SetDlgItemText(IDC_SAVE_PATH, m_strPath);
}

bool CSaveScreenDlg::Capture()
{
    // Dropped first, so that a failed capture leaves an empty picture and not the one from the
    // call before.
    m_picture = DibImage();
    if (m_nWidth < kMinSide || m_nWidth > kMaxSide || m_nHeight < kMinSide || m_nHeight > kMaxSide)
        return false;
    QImage image(m_nWidth, m_nHeight, QImage::Format_RGB32);
    // Whatever the source does not paint stays white; with no source window the whole picture is
    // white.
    image.fill(Qt::white);
    LRESULT drawn = 0;
    if (m_pSourceWnd) {
        CDC dc(&image);
        // A non-zero answer means the window drew itself. The CDC lives only for this block, so
        // the receiver must not keep the pointer, and it is gone before the painter below opens on
        // the same image.
        drawn = m_pSourceWnd->SendMessage(WM_DRAW_TO_DC, 0, reinterpret_cast<LPARAM>(&dc));
    }
    // A window that does not draw itself on request is taken as it shows, scaled.
    if (!drawn && m_pSourceWnd && m_pSourceWnd->GetWidget()) {
        const QImage shown = m_pSourceWnd->GetWidget()->grab().toImage();
        // The grab is stretched to the full target without keeping its proportions: a 1000 x 500
        // window saved at 500 x 500 comes out half as wide and equally high.
        QPainter painter(&image);
        painter.drawImage(QRect(0, 0, m_nWidth, m_nHeight), shown);
    }
    std::vector<std::uint32_t> rgb(static_cast<size_t>(m_nWidth) * m_nHeight);
    for (int y = 0; y < m_nHeight; ++y) {
        // The top byte of an RGB32 pixel is not colour, so it is masked off: 0xFF102030 is stored
        // as 0x102030.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < m_nWidth; ++x)
            rgb[static_cast<size_t>(y) * m_nWidth + x] = line[x] & 0xFFFFFF;
    }
    m_picture = IndexPicture(m_nWidth, m_nHeight, rgb, m_palette.empty() ? HalftonePalette(256) : m_palette);
    return !m_picture.IsEmpty();
}

void CSaveScreenDlg::OnOK()
{
    if (m_bSaved)
        return;
    if (!UpdateData(TRUE))
        return;
    // Asked before Capture, so that a "no" costs no drawing and leaves the dialog open.
    if (QFileInfo::exists(QString::fromStdString(m_strPath)) &&
        QVMessageBox(m_strPath + "文件已存在,是否覆盖", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // A failed capture becomes an empty byte list, which the test below reports in the same way as
    // a failed write.
    const std::vector<std::uint8_t> bytes =
        Capture() ? PictureFileBytes(m_picture, m_nColors, m_bCompress != 0) : std::vector<std::uint8_t>{};
    if (bytes.empty() || !WriteFileAtomically(m_strPath, std::string(bytes.begin(), bytes.end()))) {
        // A picture that could not be written is said so, and the dialog stays for another path.
        QVMessageBox("图形保存失败: " + m_strPath, MB_OK | MB_ICONWARNING);
        return;
    }
    if (m_bRemember) {
        CSaveChartParam& p = g_generalCalcParam.m_saveChart;
        // Only the folder is remembered, not the file name; the next dialog builds its name from
        // m_strBaseName.
        p.m_strFolder = GetPathDirectory(m_strPath);
        p.m_nWidth = m_nWidth;
        p.m_nHeight = m_nHeight;
        p.m_bCompress = m_bCompress;
        p.m_nColors = m_nColors;
        g_generalCalcParam.NoteChanged();
    }
    m_bSaved = true;
    EndDialog(IDOK);
}
