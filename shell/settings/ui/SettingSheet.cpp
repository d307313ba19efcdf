/*
 * Joins the four settings pages into one sheet and puts a category tree where the tabs were. The
 * tab widget stays as the holder of the pages with its bar hidden. A choice in the tree activates
 * a page, and a page change marks the matching tree entry, so the two agree whichever side starts
 * the change.
 */
#include "shell/settings/ui/SettingSheet.h"

#include <QBoxLayout>
#include <QTabBar>
#include <QTabWidget>

#include "shell/settings/ui/CategoriesTreeNavigator.h"

CSettingSheet::CSettingSheet(const std::string& caption, CWnd* parent, UINT firstPage, CSettingsManager& settings,
                             CAccelGroup* accelerators, CWnd* hotKeyWindow)
    : CQVPropertySheet(caption, parent, firstPage),
      m_commonPage(settings),
      m_wgPage(settings),
      m_accelPage(accelerators, hotKeyWindow),
      m_facePage(settings)
{
    // Only OK stores: an Apply would leave nothing for Cancel to keep.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The order sets the page numbers: the common page is 0, the face page 3. The pages are
    // members, so the sheet is given only their addresses.
    AddPage(&m_commonPage);
    AddPage(&m_wgPage);
    AddPage(&m_accelPage);
    AddPage(&m_facePage);
}

BOOL CSettingSheet::OnInitDialog()
{
    CQVPropertySheet::OnInitDialog();
    auto* tabs = GetWidget()->findChild<QTabWidget*>();
    if (!tabs)
        return TRUE;
    // The pages are chosen in the tree, not by tabs; only the chosen page
    // shows (the sheet showed each page as it added it).
    tabs->tabBar()->hide();
    for (int i = 0; i < tabs->count(); ++i)
        tabs->widget(i)->setVisible(i == tabs->currentIndex());
    tabs->setDocumentMode(true);
    QWidget* area = tabs->parentWidget();
    auto* areaLayout = qobject_cast<QBoxLayout*>(area->layout());
    if (!areaLayout)
        return TRUE;
    areaLayout->removeWidget(tabs);
    auto* row = new QHBoxLayout;
    m_pNavigator = new CCategoriesTreeNavigator(area);
    m_pNavigator->setFixedWidth(150);
    row->addWidget(m_pNavigator);
    row->addWidget(tabs, 1);
    areaLayout->addLayout(row);

    std::vector<std::string> captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions.push_back(tabs->tabText(i).toStdString());
    m_pNavigator->Fill(captions, [this](int index) { SetActivePage(index); });
    m_pNavigator->SelectPage(tabs->currentIndex());
    // The navigator is the connection's context object, so Qt drops the connection when it is
    // destroyed and the captured pointer is not used after that.
    QObject::connect(tabs, &QTabWidget::currentChanged, m_pNavigator,
                     [nav = m_pNavigator](int index) { nav->SelectPage(index); });
    GetWidget()->resize(760, 520);
    return TRUE;
}
