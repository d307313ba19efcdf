/*
 * Edits one memo note together with the common phrases kept by the note group. The constructor
 * registers the template, BuildControls puts date and time editors into the custom areas, and
 * OnInitDialog fills the lists and then the fields. SetNote has to come before the dialog opens,
 * as LoadFields reads the note only then. Field changes reach the note in OnOK alone, while
 * phrases are added to and removed from the group at once, so cancelling does not undo them.
 */
#include "info/ui/UserNoteManDlg.h"

#include "controls/ui/TextInputDlg.h"
#include "info/NoteTexts.h"
#include "info/UserNote.h"
#include "info/ui/NoteIcons.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/StringUtil.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesPickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

UINT NoteTemplate()
{
    using D = CUserNoteManDlg;
    if (!FindDialogTemplate(D::IDD))
        RegisterDialogTemplate({D::IDD, "备忘录", 260, 200,
                                {{DlgCtl::MultiEdit, D::IDC_TEXT, "备忘录"},
                                 {DlgCtl::Custom, D::IDC_DATE, "日期"},
                                 {DlgCtl::Custom, D::IDC_TIME, "时间"},
                                 {DlgCtl::Button, D::IDC_NOW, "当前时间"},
                                 {DlgCtl::Button, D::IDC_SECURITY, "证券"},
                                 {DlgCtl::Static, D::IDC_SECURITY_NAME, ""},
                                 {DlgCtl::Edit, D::IDC_PRICE, "价格"},
                                 {DlgCtl::DropList, D::IDC_ICON, "图标"},
                                 {DlgCtl::Check, D::IDC_MAIN, "主备忘"},
                                 {DlgCtl::DropList, D::IDC_PHRASES, "常用语"},
                                 {DlgCtl::Button, D::IDC_ADD_PHRASE, "添加"},
                                 {DlgCtl::Button, D::IDC_REMOVE_PHRASE, "删除"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return D::IDD;
}

// Null when the dialog has no such control or it is of another widget class; callers test for it
// and skip the field.
template <class W>
W* Item(const CWnd& dlg, UINT id)
{
    return qobject_cast<W*>(dlg.GetDlgItemWidget(id));
}

} // namespace

CUserNoteManDlg::CUserNoteManDlg(CUserNoteGroup* group, CWnd* parent)
    : CQVBaseDialog(NoteTemplate(), parent), m_pGroup(group)
{
}

void CUserNoteManDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    auto place = [this](UINT id, QWidget* editor) {
        QWidget* area = GetCustomArea(id);
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        // The area becomes the Qt parent and deletes the editor with itself; m_pDate and m_pTime
        // only borrow.
        editor->setParent(area);
        layout->addWidget(editor);
    };
    m_pDate = new QDateEdit;
    m_pDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_pDate->setCalendarPopup(true);
    // The range of moments the program keeps (32-bit seconds).
    m_pDate->setDateRange(QDate(1970, 1, 1), QDate(2037, 12, 31));
    place(IDC_DATE, m_pDate);
    m_pTime = new QTimeEdit;
    m_pTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    place(IDC_TIME, m_pTime);
}

QComboBox* CUserNoteManDlg::PhraseCombo() const
{
    return Item<QComboBox>(*this, IDC_PHRASES);
}

BOOL CUserNoteManDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (QComboBox* icons = Item<QComboBox>(*this, IDC_ICON))
        for (int i = 0; i < NoteIconCount(); ++i)
            icons->addItem(NoteIcon(static_cast<unsigned>(i)), QString());
    if (m_pGroup) {
        m_pGroup->FillDefaultPhrasesWhenEmpty();
        if (QComboBox* phrases = PhraseCombo())
            for (const std::string& phrase : m_pGroup->Phrases())
                phrases->addItem(ToQString(phrase));
    }
    // Last, because the icon is chosen by its index in the list filled above.
    LoadFields();
    return TRUE;
}

void CUserNoteManDlg::SetDateTime(int64_t seconds)
{
    const ChinaDateTime t = ToChinaTime(seconds);
    m_pDate->setDate(QDate(t.year, t.month, t.day));
    m_pTime->setTime(QTime(t.hour, t.minute, t.second));
}

int64_t CUserNoteManDlg::ChosenMoment() const
{
    const QDate d = m_pDate->date();
    const QTime t = m_pTime->time();
    return FromChinaTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

void CUserNoteManDlg::SetSecurity(CSecurities* security)
{
    m_pSecurity = security;
    if (QLabel* name = Item<QLabel>(*this, IDC_SECURITY_NAME))
        name->setText(security ? ToQString(security->GetName()) : QString());
}

void CUserNoteManDlg::LoadFields()
{
    if (!m_pNote)
        return;
    SetSecurity(m_pNote->m_pSecurity);
    // SetSecurity has just emptied the label; a note whose security is not known shows its stored
    // code there instead.
    if (!m_pNote->m_pSecurity && !m_pNote->m_strFullCode.empty())
        if (QLabel* name = Item<QLabel>(*this, IDC_SECURITY_NAME))
            name->setText(ToQString(m_pNote->m_strFullCode));
    if (QCheckBox* main = Item<QCheckBox>(*this, IDC_MAIN))
        main->setChecked(m_pNote->m_bMain != 0);
    if (QPlainTextEdit* text = Item<QPlainTextEdit>(*this, IDC_TEXT))
        text->setPlainText(ToQString(m_pNote->m_strText));
    // The time fields keep the moment of the note: its day and time of day.
    SetDateTime(m_pNote->m_tDate == 0 ? CurrentTimeSeconds() : m_pNote->m_tTime);
    // The day comes from m_tDate and the time of day from m_tTime: 5 March in the one and 14:30 on
    // 4 March in the other open as 5 March 14:30. An m_tDate of 0 means no date yet, and the
    // current time set above stays.
    if (m_pNote->m_tDate != 0) {
        const ChinaDateTime d = ToChinaTime(m_pNote->m_tDate);
        m_pDate->setDate(QDate(d.year, d.month, d.day));
    }
    // An icon number beyond the list falls back to the first: with 8 icons, a stored 9 gives index
    // 0.
    if (QComboBox* icons = Item<QComboBox>(*this, IDC_ICON))
        icons->setCurrentIndex(m_pNote->m_dwIcon < static_cast<uint32_t>(icons->count()) ? int(m_pNote->m_dwIcon) : 0);
    if (QLineEdit* price = Item<QLineEdit>(*this, IDC_PRICE))
        price->setText(ToQString(RoundedPriceText(m_pNote->m_fPrice, NotePriceDecimals(m_pNote->m_pSecurity))));
}

void CUserNoteManDlg::PickSecurity()
{
    CSelectSecuritiesDlg picker(TRUE, this);
    // Cancelling, or closing the picker without a choice, leaves security and price as they were;
    // a choice replaces the typed price with the current one.
    if (picker.DoModal() != IDOK || !picker.m_pLastChosen)
        return;
    SetSecurity(picker.m_pLastChosen);
    if (QLineEdit* price = Item<QLineEdit>(*this, IDC_PRICE))
        price->setText(ToQString(RoundedPriceText(m_pSecurity->GetCurrentPrice(), NotePriceDecimals(m_pSecurity))));
}

void CUserNoteManDlg::AddPhrase()
{
    CTextInputDlg input(this);
    input.m_strCaption = "文字输入";
    input.m_strLabel = "请输入内容";
    if (input.DoModal() != IDOK || !m_pGroup)
        return;
    // The list shows only what the group took: if the count stays at 5 the loop adds nothing, and
    // if it goes to 6 it appends entry 5.
    const size_t before = m_pGroup->Phrases().size();
    m_pGroup->AddPhrase(input.m_strValue);
    if (QComboBox* phrases = PhraseCombo())
        for (size_t i = before; i < m_pGroup->Phrases().size(); ++i)
            phrases->addItem(ToQString(m_pGroup->Phrases()[i]));
}

void CUserNoteManDlg::RemovePhrase()
{
    QComboBox* phrases = PhraseCombo();
    if (!phrases || phrases->currentIndex() < 0 || !m_pGroup)
        return;
    // The entry leaves the list only when the group has removed the phrase, so both stay in step.
    if (m_pGroup->RemovePhrase(phrases->currentText().toStdString()))
        phrases->removeItem(phrases->currentIndex());
}

BOOL CUserNoteManDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_NOW: SetDateTime(CurrentTimeSeconds()); return TRUE;
    case IDC_SECURITY: PickSecurity(); return TRUE;
    case IDC_ADD_PHRASE: AddPhrase(); return TRUE;
    case IDC_REMOVE_PHRASE: RemovePhrase(); return TRUE;
    case IDC_PHRASES:
        // A chosen phrase replaces the whole memo text rather than adding to it; other
        // notifications of the list are taken without effect.
        if (HIWORD(wParam) == CBN_SELCHANGE)
            if (QComboBox* phrases = PhraseCombo(); phrases && phrases->currentIndex() >= 0)
                if (QPlainTextEdit* text = Item<QPlainTextEdit>(*this, IDC_TEXT))
                    text->setPlainText(phrases->currentText());
        return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

// The checks come before the first write, so a refused OK leaves the note as it was.
void CUserNoteManDlg::OnOK()
{
    QPlainTextEdit* edit = Item<QPlainTextEdit>(*this, IDC_TEXT);
    std::string text = edit ? edit->toPlainText().toStdString() : std::string();
    text = Trim(text);
    if (text.empty()) {
        QVMessageBox("备忘录文字不能为空", MB_OK | MB_ICONWARNING);
        return;
    }
    // A note whose security this run does not know keeps the one it names.
    const bool keepsStoredCode = !m_pSecurity && m_pNote && !m_pNote->m_strFullCode.empty();
    if (!m_pSecurity && !keepsStoredCode) {
        QVMessageBox("请选择证券", MB_OK | MB_ICONWARNING);
        return;
    }
    // With no note to write to, the result is IDCANCEL, so the caller does not take it for a
    // stored one.
    if (!m_pNote) {
        EndDialog(IDCANCEL);
        return;
    }
    if (QComboBox* icons = Item<QComboBox>(*this, IDC_ICON))
        m_pNote->m_dwIcon = static_cast<uint32_t>(std::max(icons->currentIndex(), 0));
    if (QCheckBox* main = Item<QCheckBox>(*this, IDC_MAIN))
        m_pNote->m_bMain = main->isChecked() ? 1 : 0;
    m_pNote->m_strText = text;
    if (QLineEdit* price = Item<QLineEdit>(*this, IDC_PRICE)) {
        // Text that is no number, or an empty field, stores 0; "12.50" stores 12.5.
        bool ok = false;
        const float value = price->text().trimmed().toFloat(&ok);
        m_pNote->m_fPrice = ok ? value : 0.0f;
    }
    // The clamp keeps the value within 31 bits. Midnight in China on 1 January 1970 is 28800
    // seconds before the UTC epoch, so it is stored as 0.
    const auto moment = static_cast<uint32_t>(std::clamp<int64_t>(ChosenMoment(), 0, 0x7FFFFFFF));
    m_pNote->m_tDate = moment;
    m_pNote->m_tTime = moment;
    if (m_pSecurity)
        m_pNote->SetSecurity(m_pSecurity);
    // Comes after the mark and the security are written, as the group is given the note in its
    // final state.
    if (m_pGroup)
        m_pGroup->ClearOtherMainFlags(m_pNote);
    EndDialog(IDOK);
}
