#include "formulatools/ui/FormulaEditView.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/FormulaAction.h"
#include "formula/compiler/FormulaErrorCode.h"
#include "formulatools/FormulaEditFields.h"
#include "formulatools/ui/FormulaEditCtrl.h"
#include "formulatools/ui/InsertFncDlg.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "foundation/util/Pinyin.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <ctime>

namespace {

constexpr int kNoFormula = 54;

} // namespace

CFormulaEditView::CFormulaEditView(QWidget* parent)
    : QWidget(parent), m_pEditor(new CFormulaEditCtrl(this)), m_pName(new QLineEdit(this)),
      m_pShortcut(new QLineEdit(this)), m_pDescription(new QLineEdit(this)), m_pPanel(new QLabel(this)),
      m_pInsert(new QPushButton("插入函数", this)), m_pCompile(new QPushButton("编译公式", this)), m_pOk(new QPushButton("确   定", this)),
      m_pCancel(new QPushButton("取   消", this))
{
    // A form, not a chart: the dialog colours rather than the dark ones the
    // main frame's children inherit.
    setPalette(style()->standardPalette());
    setAutoFillBackground(true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("公式名称", this), 0, 0);
    fields->addWidget(m_pName, 0, 1);
    fields->addWidget(new QLabel("快捷码", this), 0, 2);
    fields->addWidget(m_pShortcut, 0, 3);
    fields->addWidget(new QLabel("公式描述", this), 1, 0);
    fields->addWidget(m_pDescription, 1, 1, 1, 3);
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pInsert);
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
    layout->addWidget(m_pEditor, 3);
    layout->addWidget(m_pPanel, 1);
    layout->addLayout(buttons);

    QObject::connect(m_pName, &QLineEdit::textChanged, this, [this](const QString& name) {
        m_pShortcut->setText(QString::fromStdString(GetPinyinInitials(name.toStdString())));
    });
    QObject::connect(m_pInsert, &QPushButton::clicked, this, [this] { InsertFunction(); });
    QObject::connect(m_pCompile, &QPushButton::clicked, this, [this] { ToggleCompileMode(); });
    QObject::connect(m_pOk, &QPushButton::clicked, this, [this] { Confirm(); });
    QObject::connect(m_pCancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

CFormulaEditView::~CFormulaEditView() = default;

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
    if (m_pTarget)
        m_pWork.reset(CFormulaObject::CreateOfKind(*m_pTarget, kind));
}

int CFormulaEditView::ExchangeFormula(bool save)
{
    if (!m_pWork)
        return kNoFormula;
    CFormulaObject& work = *m_pWork;
    if (!save) {
        m_pEditor->SetText(work.m_strSource);
        m_pName->setText(QString::fromStdString(work.m_strName));
        m_pShortcut->setText(QString::fromStdString(work.m_strShortcut));
        m_pDescription->setText(QString::fromStdString(work.m_strDescription));
        return 0;
    }
    const int r = StoreNameAndSource(work, m_pTarget, m_pName->text().toStdString(), m_pEditor->Text(),
                                     FormulaToolServices().formulas);
    if (r != 0)
        return r;
    work.m_strDescription = m_pDescription->text().toStdString();
    work.m_strShortcut = m_pShortcut->text().toStdString();
    return 0;
}

void CFormulaEditView::ShowInPanel(const std::string& text)
{
    m_pPanel->setText(QString::fromStdString(text));
}

int CFormulaEditView::CheckFormula()
{
    if (!m_pWork)
        return 1;
    m_pPanel->setVisible(m_bCompileMode);
    const int r = ExchangeFormula(true);
    if (r != 0) {
        ShowInPanel(CFormulaAction::GetErrorText(r));
        return r;
    }
    std::string message;
    const int result = CompileEditedFormula(*m_pWork, FormulaToolServices().formulas, &message);
    ShowInPanel(message);
    return result;
}

void CFormulaEditView::InsertFunction()
{
    CInsertFncDlg dlg(CWnd::FromHandle(window()));
    if (dlg.DoModal() == IDOK && !dlg.Result().empty())
        m_pEditor->insertPlainText(QString::fromStdString(dlg.Result()));
    m_pEditor->setFocus();
}

void CFormulaEditView::ToggleCompileMode()
{
    m_bCompileMode = !m_bCompileMode;
    m_pCompile->setText(m_bCompileMode ? "停止编译" : "编译公式");
    m_pPanel->setVisible(m_bCompileMode);
    if (m_bCompileMode)
        CheckFormula();
}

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
    m_pTarget->CopyFrom(*m_pWork);
    m_pTarget->m_bReadsBarDataValid = 0;
    m_pTarget->m_dwModifyTime = static_cast<uint32_t>(std::time(nullptr));
    m_pWork.reset();
    CFormulaObject* saved = m_pTarget;
    if (m_pNew && tree)
        tree->AddFormula(m_pNew.release(), static_cast<int>(saved->GetKind()), false, false);
    m_pNew.reset();
    m_pTarget = nullptr;
    if (m_tree && m_pTreeCtrl) {
        m_pTreeCtrl->OnFormulaSaved(saved);
    } else if (tree) {
        tree->SetModified(saved->IsSystem() ? 1 : 2);
        tree->Save();
        if (CFormulaTreeCtrl* main = FormulaToolServices().mainTree)
            main->Refill();
        if (FormulaToolServices().formulasChanged)
            FormulaToolServices().formulasChanged();
    }
    if (onClosed)
        onClosed();
}

void CFormulaEditView::Cancel()
{
    m_pWork.reset();
    m_pNew.reset();
    m_pTarget = nullptr;
    if (onClosed)
        onClosed();
}
