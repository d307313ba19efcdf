/*
 * Brings formulas into the tree by two routes. PlanImportAll settles clashes and groups by
 * questions and returns the caller's own pointers; it stores no formula, though it edits names and
 * groups and adds groups to the tree. StoreImportedFormula stores one formula and stamps the
 * result. ImportFormulaFile handles a whole file by itself: read, check, then add in file order,
 * with one overwrite question. In PlanImportAll and ImportFormulaFile a clash means the same name
 * within the same kind.
 */
#include "formulatools/FmlImportPlan.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formulatools/FmlFile.h"
#include "formulatools/FmlImportCheck.h"
#include "formulatools/FormulaTreeBuild.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"

namespace {

int ClassOf(const CFormulaObject& f) { return static_cast<int>(f.GetKind()); }

bool NameTaken(const CFormulaTree& tree, const std::string& name, int classIndex)
{
    return tree.FindFormula(name, classIndex) != nullptr;
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string FmlClashQuestion(const std::string& name)
{
    return "系统存在同名公式\"" + name + "\"，是否覆盖?\r\n点击'否'修改公式名称";
}

// The defaults are written into the caller's formula before the add, so the caller sees them too.
// The time and mark go on what AddFormula returns, not on the argument; when it returns null
// nothing is stamped.
CFormulaObject* StoreImportedFormula(CFormulaTree& tree, CFormulaObject& formula, uint32_t now)
{
    if (formula.m_strShortcut.empty())
        formula.MakeShortcutFromName();
    if (formula.m_strGroup.empty())
        formula.m_strGroup = OtherGroupName();
    CFormulaObject* stored = tree.AddFormula(&formula, ClassOf(formula), true, true);
    if (stored) {
        stored->m_dwModifyTime = now;
        stored->m_bNewlyImported = 1;
    }
    return stored;
}

std::vector<CFormulaObject*> PlanImportAll(CFormulaTree& tree, const std::vector<CFormulaObject*>& formulas,
                                           const SFmlImportAllOptions& options, IFmlImportQuestions& questions,
                                           bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    // Drops the plan built so far. Groups already added to the tree and names already changed in
    // the formulas stay.
    auto cancel = [cancelled] {
        if (cancelled)
            *cancelled = true;
        return std::vector<CFormulaObject*>();
    };
    std::vector<CFormulaObject*> plan;
    bool overwriteAll = false;
    bool createAll = false;
    for (CFormulaObject* f : formulas) {
        const int cls = ClassOf(*f);
        if (!overwriteAll && NameTaken(tree, f->m_strName, cls)) {
            const int answer = questions.AskYesToAll(FmlClashQuestion(f->m_strName));
            if (answer == IDCANCEL)
                return cancel();
            if (answer == IDYESTOALL)
                overwriteAll = true;
            if (answer == IDNO) {
                std::string name = f->m_strName;
                bool skipped = false;
                // Cancel in the name input skips this one formula, while Cancel in the clash
                // question ends the import. When a name is taken, the formula's own name is put
                // back before asking again, so the user does not start from the rejected text.
                for (;;) {
                    if (!questions.AskName(name)) {
                        skipped = true;
                        break;
                    }
                    if (!NameTaken(tree, name, cls))
                        break;
                    questions.Tell("新建公式名称已经存在，请重新编辑");
                    name = f->m_strName;
                }
                if (skipped)
                    continue;
                f->m_strName = name;
            }
        }
        if (f->m_strGroup.empty())
            f->m_strGroup = OtherGroupName();
        if (options.intoOneGroup) {
            f->m_strGroup = options.groupName;
        } else if (tree.IndexOfGroup(f->m_strGroup, cls) < 0) {
            // Starts as Yes, so once create-all is set a missing group goes to AddGroup without a
            // question. The answer Yes to all creates the present group too.
            int answer = IDYES;
            if (!createAll) {
                const std::string text =
                    Format("%s公式建议加入到[%s]公式组，但系统不存在该公式组，是否创建该公式组?", f->m_strName.c_str(),
                           f->m_strGroup.c_str()) +
                    "\r\n如选择\"否\"则将公式加入到\"其它\"组";
                answer = questions.AskYesToAll(text);
            }
            if (answer == IDCANCEL)
                return cancel();
            if (answer == IDYESTOALL)
                createAll = true;
            if (answer == IDNO)
                f->m_strGroup = OtherGroupName();
            else
                tree.AddGroup(f->m_strGroup, cls);
        }
        plan.push_back(f);
    }
    return plan;
}

int ImportFormulaFile(CFormulaTree& tree, const std::string& path, uint32_t now)
{
    SFmlFileContent content;
    const FmlReadResult read = ReadFmlFile(path, true, &content);
    // A file that cannot be opened is passed over without a message; the other failures are told.
    if (read == FmlReadResult::cannotOpen)
        return 0;
    if (read != FmlReadResult::ok) {
        QVMessageBox(Format("公式文件\"%s\"不是有效的公式文件(%s)", path.c_str(), content.error.c_str()),
                     MB_OK | MB_ICONWARNING);
        return 0;
    }
    if (content.header.count == 0)
        return 0;
    CheckImportedFormulas(content.formulas, &tree, FileNameOf(path));
    int stored = 0;
    bool asked = false;
    bool replace = true;
    // The name is looked up when the formula's turn comes, after earlier ones were added, so two
    // formulas of one name and kind in the same file can raise the question as well. Until it is
    // asked, replace stays true.
    for (auto& f : content.formulas) {
        if (!asked && NameTaken(tree, f->m_strName, ClassOf(*f))) {
            asked = true;
            replace = QVMessageBox("系统存在同名公式，是否覆盖?", MB_YESNO | MB_ICONQUESTION) == IDYES;
        }
        if (CFormulaObject* copy = tree.AddFormula(f.get(), ClassOf(*f), replace, true)) {
            copy->m_dwModifyTime = now;
            copy->m_bNewlyImported = 1;
            ++stored;
        }
    }
    if (stored > 0) {
        tree.SetModified(0);
        QVMessageBox(Format("共导入:%d个公式", stored), MB_OK | MB_ICONINFORMATION);
    }
    return stored;
}
