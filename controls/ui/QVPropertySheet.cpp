/*
 * Builds a tabbed dialog at run time: the template holds a single custom control, and OnInitDialog
 * puts a tab widget into it, creates each added page and moves its widget into a tab, then makes
 * the row of buttons. OK and Apply both go through ApplyPages, which asks the pages in the order
 * they were added. Pages must be added before the dialog is created, since only OnInitDialog turns
 * them into tabs.
 */
#include "controls/ui/QVPropertySheet.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTabWidget>

#include "controls/ui/SchemeFont.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"

namespace {

constexpr UINT IDD_PROPERTY_SHEET = 64110;
constexpr UINT IDC_SHEET_PAGES = 1000;

// Registers the template on first use, because the constructor hands its id to the base class
// before any other code of the sheet runs.
UINT SheetTemplate()
{
    if (!FindDialogTemplate(IDD_PROPERTY_SHEET))
        RegisterDialogTemplate({IDD_PROPERTY_SHEET, "", 300, 220, {{DlgCtl::Custom, IDC_SHEET_PAGES, ""}}});
    return IDD_PROPERTY_SHEET;
}

} // namespace

CQVPropertySheet::CQVPropertySheet(const std::string& caption, CWnd* parent, UINT selectPage)
    : CQVBaseDialog(SheetTemplate(), parent), m_strCaption(caption), m_nSelectPage(selectPage)
{
}

// The pages are the caller's objects, often members of a derived sheet and
// so gone before this destructor runs: it does not touch them. Their windows
// went with the sheet's window (OnDestroy), or go with its widget, whose
// children they are.
CQVPropertySheet::~CQVPropertySheet() = default;

void CQVPropertySheet::OnDestroy()
{
    // A page that got no window is passed over.
    for (CQVPropertyPage* page : m_pagesToAdd)
        if (page->IsWindow())
            page->DestroyWindow();
    CQVBaseDialog::OnDestroy();
}

BOOL CQVPropertySheet::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    QWidget* sheet = GetWidget();
    // No system menu: no close box on the caption.
    sheet->setWindowFlag(Qt::WindowSystemMenuHint, false);
    sheet->setWindowFlag(Qt::WindowCloseButtonHint, false);
    SetWindowText(m_strCaption);

    QWidget* area = GetDlgItemWidget(IDC_SHEET_PAGES);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(area);
    areaLayout->addWidget(m_tabs);
    for (CQVPropertyPage* page : m_pagesToAdd) {
        // A page whose window cannot be made gets no tab, and the later ones move up: if the
        // second of three fails, the third is tab 1.
        if (!page->Create(page->GetTemplateId(), this))
            continue;
        QWidget* w = page->GetWidget();
        const QString title = w->windowTitle();
        w->setParent(nullptr);
        // The page was made as a window of its own; as a plain child without caption it can lie
        // inside the tab.
        page->ModifyStyle(WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_CHILD);
        m_tabs->addTab(w, title);
    }
    // A start page beyond the last tab is ignored, and the first tab stays current.
    if (m_nSelectPage < static_cast<UINT>(m_tabs->count()))
        m_tabs->setCurrentIndex(static_cast<int>(m_nSelectPage));
    // The tab widget keeps the pages that are not current hidden; a page
    // shown by hand would lie over the current one.
    if (QWidget* current = m_tabs->currentWidget())
        current->show();

    // Without a box layout m_buttonRow stays null, and AddButton then makes its buttons without
    // placing them. The stretch comes first, so the buttons sit at the right.
    if (auto* main = qobject_cast<QBoxLayout*>(sheet->layout())) {
        m_buttonRow = new QHBoxLayout;
        m_buttonRow->addStretch(1);
        main->addLayout(m_buttonRow);
    }
    CreateButtons();
    return TRUE;
}

// The order of the calls is the order in the row. Flags of 0 give OK, cancel and apply; 0x280
// (both flags) gives OK, cancel and help. The first failure ends the row, but buttons already made
// stay.
BOOL CQVPropertySheet::CreateButtons()
{
    if (m_bNoButtonRow)
        return TRUE;
    if (!AddButton(62642, IDOK) || !AddButton(62643, IDCANCEL))
        return FALSE;
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW) && !AddButton(62644, ID_APPLY_NOW))
        return FALSE;
    if ((m_psh.dwFlags & PSH_HASHELP) && !AddButton(62645, IDHELP))
        return FALSE;
    return TRUE;
}

BOOL CQVPropertySheet::AddButton(UINT stringId, UINT controlId)
{
    auto button = std::make_unique<CQVButton>();
    if (!button->Create(LoadResString(stringId), WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(), this, controlId))
        return FALSE;
    CFont font;
    const LOGFONT lf = CurrentSchemeFont(2);
    font.CreateFontIndirect(&lf);
    button->SetFont(&font);
    if (controlId == IDOK)
        button->GetButton()->setDefault(true);
    if (m_buttonRow)
        m_buttonRow->addWidget(button->GetWidget());
    // The sheet owns the button from here on; one that failed above is freed on return.
    m_buttons.push_back(std::move(button));
    return TRUE;
}

int CQVPropertySheet::GetActiveIndex() const { return m_tabs ? m_tabs->currentIndex() : -1; }

// The index counts tabs, not added pages.
BOOL CQVPropertySheet::SetActivePage(int index)
{
    if (!m_tabs || index < 0 || index >= m_tabs->count())
        return FALSE;
    m_tabs->setCurrentIndex(index);
    return TRUE;
}

// Stops at the first page that refuses and brings it to the front. Pages before it have already
// applied: if the second of three refuses, the first keeps its new values and the third is not
// asked.
BOOL CQVPropertySheet::ApplyPages()
{
    for (int i = 0; i < static_cast<int>(m_pagesToAdd.size()); ++i) {
        CQVPropertyPage* page = m_pagesToAdd[static_cast<size_t>(i)];
        if (page->IsWindow() && !page->OnApply()) {
            if (m_tabs)
                m_tabs->setCurrentWidget(page->GetWidget());
            return FALSE;
        }
    }
    return TRUE;
}

void CQVPropertySheet::OnOK()
{
    if (ApplyPages())
        EndDialog(IDOK);
}

BOOL CQVPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        // The result is not needed: the sheet stays open whether or not the pages accept.
        case ID_APPLY_NOW: ApplyPages(); return TRUE;
        case IDHELP: ShowNotProvided("帮助"); return TRUE;
        default: break;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
