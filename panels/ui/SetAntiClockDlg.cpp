/*
 * Edits the number of days of the anti-clock curve in a text field and a spin box that follow each
 * other. OnInitDialog fills both from the global parameter; Store reads the text field alone,
 * checks it and writes the parameter back. OK closes the dialog after a successful Store, while
 * the apply button keeps it open and refreshes the region.
 */
#include "panels/ui/SetAntiClockDlg.h"

#include "foundation/ini/GeneralCalcParam.h"
#include "foundation/ini/GlobalObjects.h"
#include "panels/ui/AntiClockChartRegion.h"
#include "platform/core/MessageBox.h"
#include "platform/text/StringUtil.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Registers the template on first use and returns its id. It runs in the constructor's
// initialiser, so the template exists before the base dialog is built on it.
UINT AntiClockTemplate()
{
    using D = CSetAntiClockDlg;
    if (!FindDialogTemplate(D::IDD))
        RegisterDialogTemplate({D::IDD, "逆时钟量价图设置", 220, 90,
                                {{DlgCtl::Static, 0, "计算参数"},
                                 {DlgCtl::Edit, D::kDays, ""},
                                 {DlgCtl::Custom, D::kSpin, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"},
                                 {DlgCtl::Button, D::kApply, "应用"}}});
    return D::IDD;
}

QLineEdit* DaysEdit(const CWnd& dlg)
{
    return qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CSetAntiClockDlg::kDays));
}

} // namespace

CSetAntiClockDlg::CSetAntiClockDlg(CWnd* parent, CAntiClockChartRegion* region)
    : CQVBaseDialog(AntiClockTemplate(), parent), m_pRegion(region)
{
}

BOOL CSetAntiClockDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    const int days = ClampAntiClockDays(g_generalCalcParam.m_antiClock.m_nCalcDays);
    QLineEdit* edit = DaysEdit(*this);
    if (edit)
        edit->setText(QString::number(days));
    if (QWidget* area = GetCustomArea(kSpin)) {
        m_pSpin = new QSpinBox(area);
        m_pSpin->setRange(1, 5000);
        m_pSpin->setValue(days);
        (new QVBoxLayout(area))->addWidget(m_pSpin);
        // The spin steps the edit; a number typed moves the spin.
        QObject::connect(m_pSpin, &QSpinBox::valueChanged, edit, [edit](int v) {
            if (edit && edit->text() != QString::number(v))
                edit->setText(QString::number(v));
        });
        // textEdited comes from typing and not from setText, so the text written by the spin does
        // not come back here.
        if (edit)
            QObject::connect(edit, &QLineEdit::textEdited, m_pSpin, [spin = m_pSpin](const QString& text) {
                bool ok = false;
                const int v = text.toInt(&ok);
                if (ok) {
                    // Typing 7000 moves the spin to 5000 at most; unblocked, its valueChanged
                    // would overwrite the text, and Store would then accept a number the user had
                    // not typed.
                    const QSignalBlocker quiet(spin);
                    spin->setValue(ClampAntiClockDays(v));
                }
            });
    }
    return TRUE;
}

bool CSetAntiClockDlg::Store()
{
    QLineEdit* edit = DaysEdit(*this);
    bool ok = false;
    // toInt leaves ok false for empty text, for letters and for a number too large for an int, and
    // ok also stays false without an edit, so these cases end in the refusal below.
    const int typed = edit ? edit->text().trimmed().toInt(&ok) : 0;
    // The range check refuses what lies outside 1..5000, as it refuses what is no number.
    if (!ok || typed < 1 || typed > 5000) {
        QVMessageBox("请输入1到5000之间的整数", MB_OK | MB_ICONWARNING);
        if (edit)
            edit->setFocus();
        return false;
    }
    const int days = typed;
    g_generalCalcParam.m_antiClock.m_nCalcDays = days;
    g_generalCalcParam.NoteChanged();
    return true;
}

BOOL CSetAntiClockDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kApply && HIWORD(wParam) == BN_CLICKED) {
        if (Store() && m_pRegion) {
            m_pRegion->Refresh();
            m_pRegion->NotifyOwner();
        }
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CSetAntiClockDlg::OnOK()
{
    if (Store())
        CQVBaseDialog::OnOK();
}
