/*
 * Edits one formula through a working copy. SetFormula makes the copy, ExchangeFormula(false)
 * fills the controls from it, and ExchangeFormula(true) gathers them back; CheckFormula does the
 * latter and then compiles. Confirm writes the copy over the target once a check has passed, so
 * Cancel merely drops the copies. Signal settings, usage text and the parameter guide go into the
 * copy as soon as they are entered, not through ExchangeFormula. SetFormula leaves the fields as
 * they are, so a load has to follow it.
 */
#include "formulatools/ui/FormulaEditView.h"

#include "controls/ColourPickerTables.h"
#include "controls/ui/ShowTextDlg.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/TradeSysSettings.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/compiler/FormulaAction.h"
#include "formula/interp/ActionPerformer.h"
#include "formulatools/FormulaEditFields.h"
#include "formulatools/FormulaEditParams.h"
#include "formulatools/FormulaEditPassword.h"
#include "formulatools/TradeSignalChoices.h"
#include "formulatools/ui/ForbidCycleDlg.h"
#include "formulatools/ui/FormulaEditCtrl.h"
#include "formulatools/ui/FormulaParamGridShape.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "formulatools/ui/InsertFncDlg.h"
#include "foundation/util/Pinyin.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "shell/scheme/ui/SchemeDialogColours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <ctime>

namespace {

// Returned by ExchangeFormula when no formula is set; CheckFormula tests for that case itself and
// returns 1.
constexpr int kNoFormula = 54;
constexpr UINT kGridId = 100;
constexpr int kSysParamCodeKind = 6;
// Below 65535, so the cast to 16 bits in ExchangeFormula loses nothing.
constexpr int kMostMinBars = 50000;
// The display bits that have a check box here. ExchangeFormula clears and sets these alone and
// carries the others over.
constexpr uint32_t kEditedFlags = FML_DISPLAY_NO_REFLINES | FML_DISPLAY_RECALC_ON_RANGE | FML_DISPLAY_LIMIT_COORDINATES;

// Drawn at the icon size the colour box is given. The grey frame keeps a colour close to the
// background visible.
QIcon Swatch(COLORREF colour)
{
    QPixmap pixmap(36, 12);
    pixmap.fill(ToQColor(colour));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // A one-pixel outline covers one pixel more than the size given, so 35 by 11 just fits the 36
    // by 12 picture.
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

} // namespace

CFormulaEditView::CFormulaEditView(QWidget* parent)
    : QWidget(parent), m_pEditor(new CFormulaEditCtrl(this)), m_pName(new QLineEdit(this)),
      m_pShortcut(new QLineEdit(this)), m_pDescription(new QLineEdit(this)), m_pLock(new QCheckBox("密码加密", this)),
      m_pPassword(new QLineEdit(this)), m_pMinBars(new QSpinBox(this)), m_pRecalc(new QCheckBox("随画面计算", this)),
      m_pHideAxis(new QCheckBox("不显示坐标线", this)), m_pLimit(new QCheckBox("限制坐标", this)),
      m_pOverlay(new QCheckBox("主图叠加", this)), m_pMain(new QCheckBox("主图", this)),
      m_pChinese(new QCheckBox("中文公式", this)), m_pAxisLabel(new QLabel("坐标线(分号分割)", this)),
      m_pAxis(new QLineEdit(this)), m_pPanel(new QLabel(this)), m_pUsage(new QPushButton("用法注释", this)),
      m_pGuide(new QPushButton("参数精灵", this)), m_pInsert(new QPushButton("插入函数", this)),
      m_pForbid(new QPushButton("禁用周期", this)), m_pOther(new QPushButton("其他公式", this)),
      m_pCompile(new QPushButton("编译公式", this)), m_pOk(new QPushButton("确   定", this)),
      m_pCancel(new QPushButton("取   消", this)), m_pSignals(new QTabBar(this)),
      m_pEntryLabel(new QLabel("介入点", this)), m_pEntryPrice(new QComboBox(this)),
      m_pColourLabel(new QLabel("指示颜色", this)), m_pSignalColour(new QComboBox(this))
{
    ApplySchemeToDialog(this);

    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setPlaceholderText("留空不改");
    m_pMinBars->setRange(0, kMostMinBars);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("名称", this), 0, 0);
    fields->addWidget(m_pName, 0, 1);
    fields->addWidget(new QLabel("快捷码", this), 0, 2);
    fields->addWidget(m_pShortcut, 0, 3);
    fields->addWidget(m_pLock, 0, 4);
    fields->addWidget(m_pPassword, 0, 5);
    fields->addWidget(new QLabel("说明", this), 1, 0);
    fields->addWidget(m_pDescription, 1, 1, 1, 3);
    fields->addWidget(new QLabel("最小计算周期(0为全部)", this), 1, 4);
    fields->addWidget(m_pMinBars, 1, 5);
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(3, 1);

    auto* checks = new QHBoxLayout;
    for (QCheckBox* box : {m_pRecalc, m_pHideAxis, m_pLimit, m_pOverlay, m_pMain, m_pChinese})
        checks->addWidget(box);
    checks->addWidget(m_pAxisLabel);
    checks->addWidget(m_pAxis, 1);

    // The grid must exist before ArrangeForKind below, which shapes it.
    m_grid.Create(CRect(0, 0, 330, 420), CWnd::FromHandle(this), kGridId);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_grid.GetWidget(), 0, Qt::AlignTop);
    middle->addWidget(m_pEditor, 1);

    // The tab's index is also the signal's index into m_priceKinds and m_colours, so the order of
    // these names matters.
    for (const std::string& name : TradeSignalNames())
        m_pSignals->addTab(QString::fromStdString(name));
    m_pSignals->setExpanding(false);
    m_pSignals->setDrawBase(false);
    // The position in this list is the price kind that StoreSignal saves.
    for (const std::string& name : TradeEntryPriceNames())
        m_pEntryPrice->addItem(QString::fromStdString(name));
    m_pSignalColour->setIconSize(QSize(36, 12));
    m_pSignalColour->setMinimumWidth(90);
    auto* signalRow = new QHBoxLayout;
    signalRow->addWidget(m_pSignals);
    signalRow->addSpacing(12);
    signalRow->addWidget(m_pEntryLabel);
    signalRow->addWidget(m_pEntryPrice);
    signalRow->addWidget(m_pColourLabel);
    signalRow->addWidget(m_pSignalColour);
    signalRow->addStretch(1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_pUsage, m_pGuide, m_pInsert, m_pForbid, m_pOther})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_pCompile);
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);

    m_pPanel->setFrameShape(QFrame::StyledPanel);
    m_pPanel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pPanel->setWordWrap(true);
    m_pPanel->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(checks);
    layout->addLayout(signalRow);
    layout->addLayout(middle, 3);
    layout->addWidget(m_pPanel, 1);
    layout->addLayout(buttons);
    ArrangeForKind(FML_KIND_INDICATOR);

    // Fires for names set by code as well as typed ones, and replaces whatever the shortcut box
    // held. ExchangeFormula therefore loads the shortcut after the name.
    QObject::connect(m_pName, &QLineEdit::textChanged, this, [this](const QString& name) {
        m_pShortcut->setText(QString::fromStdString(GetPinyinInitials(name.toStdString())));
    });
    // clicked on the check boxes and activated on the combo boxes are not sent when code sets a
    // state or an index, so loading a formula does not run these handlers or store anything.
    QObject::connect(m_pLock, &QCheckBox::clicked, this, [this](bool on) {
        m_pPassword->setEnabled(on);
        m_pPassword->clear();
    });
    QObject::connect(m_pOverlay, &QCheckBox::clicked, this, [this](bool on) {
        m_pMain->setEnabled(on);
        if (!on)
            m_pMain->setChecked(false);
    });
    QObject::connect(m_pChinese, &QCheckBox::clicked, this, [this] { ShowChineseNames(); });
    QObject::connect(m_pUsage, &QPushButton::clicked, this, [this] { EditUsage(); });
    QObject::connect(m_pGuide, &QPushButton::clicked, this, [this] { EditParamGuide(); });
    QObject::connect(m_pInsert, &QPushButton::clicked, this, [this] { InsertFunction(); });
    QObject::connect(m_pForbid, &QPushButton::clicked, this, [this] { EditForbiddenPeriods(); });
    QObject::connect(m_pOther, &QPushButton::clicked, this, [] { SayNotAvailable("其他公式"); });
    QObject::connect(m_pCompile, &QPushButton::clicked, this, [this] { ToggleCompileMode(); });
    QObject::connect(m_pOk, &QPushButton::clicked, this, [this] { Confirm(); });
    QObject::connect(m_pCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    QObject::connect(m_pSignals, &QTabBar::currentChanged, this, [this] { ShowSignal(); });
    QObject::connect(m_pEntryPrice, &QComboBox::activated, this, [this] { StoreSignal(); });
    QObject::connect(m_pSignalColour, &QComboBox::activated, this, [this] { StoreSignal(); });

    // In a Qt scroll area the keys go to the widget itself but the mouse events to its viewport,
    // so the filter is installed on both.
    m_pEditor->installEventFilter(this);
    m_pEditor->viewport()->installEventFilter(this);
}

CFormulaEditView::~CFormulaEditView() = default;

// Hiding a control does not clear it. ExchangeFormula and SelectedSignal go by the formula's
// class, not by what is visible, when they decide which values to store.
void CFormulaEditView::ArrangeForKind(unsigned kind)
{
    m_kind = kind;
    ShapeFormulaParamGrid(m_grid, kind, 53, 60);
    const bool indicator = kind == FML_KIND_INDICATOR;
    for (QWidget* w : std::initializer_list<QWidget*>{m_pOverlay, m_pMain, m_pLimit, m_pHideAxis, m_pAxisLabel, m_pAxis})
        w->setVisible(indicator);
    const bool tradeSys = kind == FML_KIND_TRADESYS;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_pSignals, m_pEntryLabel, m_pEntryPrice, m_pColourLabel, m_pSignalColour})
        w->setVisible(tradeSys);
}

// Drops any edit still open without calling onClosed. A null formula leaves the view without a
// working copy, and the handlers that need one then do nothing.
void CFormulaEditView::SetFormula(CFormulaObject* formula, bool isNew, CFormulaTreeCtrl* tree)
{
    m_pWork.reset();
    m_pNew.reset();
    m_pTarget = nullptr;
    m_pTreeCtrl = tree;
    m_tree = tree ? tree->GetWidget() : nullptr;
    if (!formula)
        return;
    const auto kind = static_cast<uint16_t>(formula->GetKind());
    // A new formula belongs to whoever made it, who may be gone before the
    // edit ends (a closed manager dialog): the view keeps a copy of its own.
    if (isNew) {
        m_pNew.reset(CFormulaObject::CreateOfKind(*formula, kind));
        m_pTarget = m_pNew.get();
    } else {
        m_pTarget = formula;
    }
    // A new formula ends up with two copies: m_pNew, the target that Confirm hands to the tree,
    // and m_pWork, which takes the edits. If the first could not be made, there is no working copy
    // either.
    if (m_pTarget)
        m_pWork.reset(CFormulaObject::CreateOfKind(*m_pTarget, kind));
    ArrangeForKind(kind);
}

// Moves values between the controls and the working copy and returns 0 or an error code. Saving
// stops at the first error, with the earlier fields already in the copy: a bad parameter row
// leaves the new name and source stored there. That does no harm to the target, and the next check
// writes them again.
int CFormulaEditView::ExchangeFormula(bool save)
{
    if (!m_pWork)
        return kNoFormula;
    CFormulaObject& work = *m_pWork;
    auto* indi = dynamic_cast<CIndiAnaysisFormula*>(&work);
    if (!save) {
        m_pEditor->SetText(m_pChinese->isChecked() ? CActionAnalyzer::TranslateNames(work.m_strSource, true)
                                                   : work.m_strSource);
        // Setting the name makes the textChanged handler put pinyin initials in the shortcut box;
        // the next line puts the stored shortcut back. The other way round, a shortcut chosen by
        // hand would be lost.
        m_pName->setText(QString::fromStdString(work.m_strName));
        m_pShortcut->setText(QString::fromStdString(work.m_strShortcut));
        m_pDescription->setText(QString::fromStdString(work.m_strDescription));
        m_pHideAxis->setChecked(work.m_dwDisplayFlags & FML_DISPLAY_NO_REFLINES);
        m_pRecalc->setChecked(work.m_dwDisplayFlags & FML_DISPLAY_RECALC_ON_RANGE);
        m_pLimit->setChecked(work.m_dwDisplayFlags & FML_DISPLAY_LIMIT_COORDINATES);
        m_pMinBars->setValue(work.m_wMinCalcBars);
        // The password is never read back into the box.
        const bool locked = work.m_bLocked != 0 && !work.m_strLockWord.empty();
        // Counts as locked when both the flag and a lock word are there; a flag alone shows the
        // box unticked.
        m_pLock->setChecked(locked);
        m_pPassword->clear();
        m_pPassword->setEnabled(locked);
        FillFormulaParamGrid(m_grid, work);
        if (indi) {
            m_pOverlay->setChecked(indi->m_bMainChartOverlay != 0);
            m_pMain->setChecked(indi->m_bMainChart != 0);
            m_pMain->setEnabled(indi->m_bMainChartOverlay != 0);
        }
        m_pAxis->setText(QString::fromStdString(AxisLinesText(work)));
        // QTabBar sends currentChanged only when the index really changes, so with the first tab
        // already selected ShowSignal has to be called directly.
        if (m_pSignals->currentIndex() != 0)
            m_pSignals->setCurrentIndex(0); // shows the signal
        else
            ShowSignal();
        return 0;
    }
    // Chinese names shown are stored as the language's own names.
    std::string source = m_pEditor->Text();
    if (m_pChinese->isChecked())
        source = CActionAnalyzer::TranslateNames(source, false);
    int r = StoreNameAndSource(work, m_pTarget, m_pName->text().toStdString(), source, FormulaToolServices().formulas);
    if (r != 0)
        return r;
    work.m_strDescription = m_pDescription->text().toStdString();
    work.m_strShortcut = m_pShortcut->text().toStdString();
    work.m_wMinCalcBars = static_cast<uint16_t>(m_pMinBars->value());
    // Starts from the copy's flags without the three edited bits, so an unticked box clears its
    // bit and the bits without a box survive.
    uint32_t flags = work.m_dwDisplayFlags & ~kEditedFlags;
    if (m_pRecalc->isChecked())
        flags |= FML_DISPLAY_RECALC_ON_RANGE;
    if (m_pLimit->isChecked())
        flags |= FML_DISPLAY_LIMIT_COORDINATES;
    if (m_pHideAxis->isChecked())
        flags |= FML_DISPLAY_NO_REFLINES;
    work.m_dwDisplayFlags = flags;
    // The formula as it was saved, while it is still there to read.
    const CFormulaTree* formulas = FormulaToolServices().formulas;
    // A new formula is compared with the copy made in SetFormula. An existing one is passed on
    // only while the tree still contains it, since the pointer may outlive the formula; otherwise
    // the grid gets null.
    const CFormulaObject* stored =
        m_pNew ? m_pNew.get() : (formulas && formulas->Contains(m_pTarget) ? m_pTarget : nullptr);
    r = StoreFormulaParamGrid(m_grid, work, stored);
    if (r != 0)
        return r;
    if (indi) {
        indi->m_bMainChartOverlay = m_pOverlay->isChecked() ? 1 : 0;
        indi->m_bMainChart = m_pMain->isChecked() ? 1 : 0;
        StoreAxisLines(work, m_pAxis->text().toStdString());
    }
    // Reached after the other fields were accepted, so a failed save leaves the typed password in
    // its box. With the lock ticked, nothing typed and the copy already locked, the block below is
    // skipped and the old password stays.
    const std::string typed = m_pPassword->text().toStdString();
    const bool lock = m_pLock->isChecked();
    // Hashed once per password typed, not at every check.
    if (!lock || !typed.empty() || work.m_bLocked == 0) {
        formula_password::ApplyEditPassword(work, lock, typed);
        // With the box empty and the copy locked, the save that Confirm runs after a compile skips
        // the hashing.
        m_pPassword->clear();
    }
    return 0;
}

// Returns null for formulas other than trading systems and for a tab outside the signal arrays;
// signal is set just when the result is not null.
CTradeSysFormula* CFormulaEditView::SelectedSignal(size_t* signal) const
{
    auto* sys = dynamic_cast<CTradeSysFormula*>(m_pWork.get());
    const int tab = m_pSignals->currentIndex();
    if (!sys || tab < 0 || tab >= kTradeSignalCount)
        return nullptr;
    *signal = static_cast<size_t>(tab);
    return sys;
}

void CFormulaEditView::ShowSignal()
{
    size_t signal = 0;
    CTradeSysFormula* sys = SelectedSignal(&signal);
    if (!sys)
        return;
    // A price kind outside the list selects nothing, and stays until one is chosen.
    const int kind = sys->m_priceKinds[signal];
    m_pEntryPrice->setCurrentIndex(kind >= 0 && kind < m_pEntryPrice->count() ? kind : -1);
    const COLORREF colour = sys->m_colours[signal];
    // The list is rebuilt for each signal, because the "自定义" entry holds that signal's own colour
    // and is there only when the picker table lacks it.
    m_pSignalColour->clear();
    if (FindPickerColour(colour) < 0)
        m_pSignalColour->addItem(Swatch(colour), "自定义", QVariant::fromValue(colour));
    for (int row = 0; row < kPickerRows; ++row)
        for (int column = 0; column < kPickerColumns; ++column) {
            const COLORREF c = PickerColour(row, column);
            m_pSignalColour->addItem(Swatch(c), "", QVariant::fromValue(c));
        }
    // Finds an entry in either case, as a colour missing from the table was added above.
    m_pSignalColour->setCurrentIndex(m_pSignalColour->findData(QVariant::fromValue(colour)));
}

// Stores both choices whichever box was used. A price box with nothing selected is skipped, so
// choosing a colour does not overwrite a price kind that is not in the list.
void CFormulaEditView::StoreSignal()
{
    size_t signal = 0;
    CTradeSysFormula* sys = SelectedSignal(&signal);
    if (!sys)
        return;
    if (m_pEntryPrice->currentIndex() >= 0)
        sys->m_priceKinds[signal] = m_pEntryPrice->currentIndex();
    if (m_pSignalColour->currentIndex() >= 0)
        sys->m_colours[signal] = m_pSignalColour->currentData().value<COLORREF>();
}

// Sets the text without showing the panel; whether it is visible is up to the callers.
void CFormulaEditView::ShowInPanel(const std::string& text)
{
    m_pPanel->setText(QString::fromStdString(text));
}

// Saves the controls into the working copy, compiles it and returns 0 on success. The target is
// not written, so this can run as often as wanted.
int CFormulaEditView::CheckFormula()
{
    if (!m_pWork)
        return 1;
    m_pPanel->setVisible(m_bCompileMode);
    // Noted before the save and compile, so a text that failed counts as checked too.
    // ToggleCompileMode compares with it.
    m_strCheckedText = m_pEditor->Text();
    const int r = ExchangeFormula(true);
    if (r != 0) {
        ShowInPanel(CFormulaAction::GetErrorText(r));
        return r;
    }
    std::string message;
    int line = 0;
    int column = 0;
    const int result = CompileEditedFormula(*m_pWork, FormulaToolServices().formulas, &message, &line, &column);
    ShowInPanel(message);
    if (result != 0)
        m_pEditor->MarkError(line, column);
    else
        m_pEditor->ClearErrorMark();
    return result;
}

void CFormulaEditView::InsertFunction()
{
    CInsertFncDlg dlg(CWnd::FromHandle(window()));
    if (dlg.DoModal() == IDOK && !dlg.Result().empty())
        m_pEditor->InsertAtCaret(QString::fromStdString(dlg.Result()));
    // Focus returns to the editor after a cancelled dialog too, so typing can go on at the caret.
    m_pEditor->setFocus();
}

// Text left blank is taken as no change, so emptying the box keeps the old usage text. The caption
// shows the name last saved to the copy, which may lag behind the name box.
void CFormulaEditView::EditUsage()
{
    if (!m_pWork)
        return;
    CShowTextDlg dlg(CWnd::FromHandle(window()));
    dlg.m_strCaption = Format("%s-公式用法注释", m_pWork->m_strName.c_str());
    dlg.m_strText = m_pWork->m_strUsage;
    if (dlg.DoModal() == IDOK && !Trim(dlg.m_strText).empty())
        m_pWork->m_strUsage = Trim(dlg.m_strText);
}

// Trims just for the blank test and, unlike the usage text, stores the text as typed with its
// outer spaces and line breaks.
void CFormulaEditView::EditParamGuide()
{
    if (!m_pWork)
        return;
    CShowTextDlg dlg(CWnd::FromHandle(window()));
    dlg.m_strCaption = "参数向导";
    dlg.m_strText = m_pWork->m_strParamWizard;
    if (dlg.DoModal() == IDOK && !Trim(dlg.m_strText).empty())
        m_pWork->m_strParamWizard = dlg.m_strText;
}

// The dialog gets the working copy, so its changes reach the target through Confirm and are
// dropped by Cancel.
void CFormulaEditView::EditForbiddenPeriods()
{
    if (!m_pWork)
        return;
    CForbidCycleDlg dlg(CWnd::FromHandle(window()));
    dlg.SetFormula(m_pWork.get());
    dlg.DoModal();
}

void CFormulaEditView::ShowChineseNames()
{
    if (!m_pWork)
        return;
    m_pEditor->SetText(CActionAnalyzer::TranslateNames(m_pWork->m_strSource, m_pChinese->isChecked()));
}

void CFormulaEditView::ToggleCompileMode()
{
    // A press after the text changed compiles it again and keeps the
    // verdict in view: the user who mended the text wants to know if it
    // compiles now. Only a press on the text as last checked leaves the mode.
    if (m_bCompileMode && m_pEditor->Text() != m_strCheckedText) {
        CheckFormula();
        return;
    }
    // Flipped before CheckFormula, which sets the panel's visibility from it. Over three presses
    // with an edit after the first, the first turns the mode on and checks, the second checks the
    // changed text, and the third turns the mode off.
    m_bCompileMode = !m_bCompileMode;
    m_pCompile->setText(m_bCompileMode ? "停止编译" : "编译公式");
    m_pPanel->setVisible(m_bCompileMode);
    if (m_bCompileMode)
        CheckFormula();
}

// Checks the formula, writes it over the target, then updates the settings and the tree. It
// returns early, with the edit still open, when the check fails or the formula has left the tree.
void CFormulaEditView::Confirm()
{
    if (CheckFormula() != 0) {
        // A failed check shows its message even outside the compile mode.
        m_pPanel->setVisible(true);
        return;
    }
    CFormulaTree* tree = FormulaToolServices().formulas;
    // The formula may have left the tree while it was edited (deleted in the
    // manager): nothing is left to write to.
    if (!m_pNew && (!tree || !tree->Contains(m_pTarget))) {
        ShowInPanel("公式已被删除");
        m_pPanel->setVisible(true);
        return;
    }
    {
        // A formula that reads the system parameters follows the display,
        // whatever the box said.
        CActionPerformer performer;
        // Lent to the performer for one question and taken back with the null below, before the
        // copy is destroyed further down.
        performer.SetFormula(m_pWork.get());
        const bool sysParam = performer.HasCodeKind(kSysParamCodeKind) != 0;
        performer.SetFormula(nullptr);
        if (sysParam)
            m_pWork->m_dwDisplayFlags |= FML_DISPLAY_RECALC_ON_RANGE;
        else
            m_pWork->m_dwDisplayFlags &= ~FML_DISPLAY_RECALC_ON_RANGE;
        // Brings the box in line with the flag, which the lines above set or cleared without
        // regard to the user's choice.
        m_pRecalc->setChecked(sysParam);
    }
    // Has to be read before CopyFrom replaces the name. After a rename from A to B, the settings
    // receive the formula as B together with the former name A.
    const std::string formerName = m_pTarget->m_strName;
    // Overwrites the object in place, so pointers held to the formula elsewhere stay valid. The
    // two fields below are set afterwards so that the copy cannot overwrite them.
    m_pTarget->CopyFrom(*m_pWork);
    m_pTarget->m_bReadsBarDataValid = 0;
    m_pTarget->m_dwModifyTime = static_cast<uint32_t>(std::time(nullptr));
    // From here on, handlers that need a working copy do nothing.
    m_pWork.reset();
    // Keeps the pointer for the steps below, which still need it after m_pTarget is cleared.
    CFormulaObject* saved = m_pTarget;
    // The signals' entry prices and colours are kept beside the formula files.
    if (const auto* sys = dynamic_cast<const CTradeSysFormula*>(saved))
        if (CTradeSysSettingsGroup* settings = GetTradeSysSettings())
            settings->Take(*sys, formerName);
    // release gives the new formula to the tree instead of copying it, so saved goes on pointing
    // at the same object. The reset that follows then has nothing left to delete.
    if (m_pNew && tree)
        tree->AddFormula(m_pNew.release(), static_cast<int>(saved->GetKind()), false, false);
    m_pNew.reset();
    m_pTarget = nullptr;
    // When the edit came from a tree control, that control is told and does what follows a save.
    // Otherwise the tree is saved here, and the main tree and the change callback are told if they
    // are set.
    if (m_tree && m_pTreeCtrl) {
        m_pTreeCtrl->OnFormulaSaved(saved);
    } else if (tree) {
        // Set before Save, which is given no argument saying what changed.
        tree->SetModified(saved->IsSystem() ? 1 : 2);
        tree->Save();
        if (CFormulaTreeCtrl* main = FormulaToolServices().mainTree)
            main->Refill();
        if (FormulaToolServices().formulasChanged)
            FormulaToolServices().formulasChanged();
    }
    // Called last, with the edit's state already cleared, so a handler that starts another edit
    // does not have it wiped on return.
    if (onClosed)
        onClosed();
}

// The edits went into the working copy alone, so dropping it is enough to leave the stored formula
// as it was. A new formula's own copy goes as well and does not reach the tree.
void CFormulaEditView::Cancel()
{
    m_pWork.reset();
    m_pNew.reset();
    m_pTarget = nullptr;
    if (onClosed)
        onClosed();
}
