/*
 * Turns formula text files into compiled formulas in a tree. ReadSystemFormulaFolder passes each
 * file to ParseSystemFormulaText, which appends records to one list; BuildSystemFormulas then
 * compiles that list and hands the results to the tree. Reading stops at the first error and may
 * leave partial records in the list, whereas building carries on and collects failures. References
 * are looked up in the source list and not in the tree, so a formula may refer to one that comes
 * later.
 */
#include "formula/compiler/SystemFormulaSource.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// The words must match exactly, in lower case. An unknown word leaves *kind as it was.
bool KindOf(const std::string& word, uint32_t* kind)
{
    static const std::map<std::string, uint32_t> kKinds = {{"indicator", FML_KIND_INDICATOR},
        {"screening", FML_KIND_SCREENING}, {"tradesys", FML_KIND_TRADESYS}, {"colorcandle", FML_KIND_COLORCANDLE}};
    auto it = kKinds.find(word);
    if (it == kKinds.end())
        return false;
    *kind = it->second;
    return true;
}

// The formulas of the set itself, by class and upper-cased name or shortcut.
class SetDirectory : public IFormulaDirectory {
public:
    // Keeps a reference, so the list must outlive this object and stay unchanged while it is in
    // use.
    explicit SetDirectory(const std::vector<SSystemFormulaSource>& sources) : m_sources(sources) {}
    // The first record that matches wins, so an earlier formula's shortcut comes before a later
    // formula's name. On false the target is left alone.
    bool FindReferencedFormula(std::string_view upperName, int classIndex,
                               SFormulaReferenceTarget* target) const override
    {
        for (const SSystemFormulaSource& s : m_sources) {
            if (static_cast<int>(s.kind) != classIndex)
                continue;
            // Without the test for an empty shortcut, an empty search name would match any formula
            // that has none.
            if (ToUpperAscii(s.name) == upperName || (!s.shortcut.empty() && ToUpperAscii(s.shortcut) == upperName)) {
                // The target gets the formula's own name as written, even when the shortcut was
                // what matched.
                target->name = s.name;
                target->parameterCount = static_cast<int>(s.parameters.size());
                return true;
            }
        }
        return false;
    }

private:
    const std::vector<SSystemFormulaSource>& m_sources;
};

} // namespace

bool ParseSystemFormulaText(const std::string& text, const std::string& fileName,
                            std::vector<SSystemFormulaSource>* out, std::string* error)
{
    std::vector<std::string> lines = SplitOn(text, '\n');
    // Points into *out, whose elements may move when it grows; it is therefore set anew after
    // every emplace_back.
    SSystemFormulaSource* cur = nullptr;
    bool inSource = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        // Files with CR LF line ends parse like those with LF alone; the source text is joined
        // again with LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        int lineNo = static_cast<int>(i) + 1;
        // Always returns false, so a caller can set the message and leave in one statement.
        auto fail = [&](const std::string& why) {
            *error = Format("%s:%d: %s", fileName.c_str(), lineNo, why.c_str());
            return false;
        };
        // Tested before the source branch, because only such a line ends a source. The line is not
        // trimmed first, so an indented === inside a source remains source text.
        if (StartsWith(line, "===")) {
            out->emplace_back();
            cur = &out->back();
            cur->file = fileName;
            cur->line = lineNo;
            cur->name = Trim(line.substr(3));
            if (cur->name.empty())
                return fail("formula without a name");
            inSource = false;
            continue;
        }
        // Source lines are taken before trimming and before the # test, so indentation, blank
        // lines and lines starting with # are kept.
        if (inSource) {
            cur->source += line;
            cur->source += '\n';
            continue;
        }
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        if (!cur)
            return fail("text before the first formula");
        // The word must stand alone on its line; with text after the colon it reaches the key
        // tests and fails as an unknown key.
        if (t == "source:") {
            inSource = true;
            continue;
        }
        // Only the first colon separates, so a value may contain more: "usage: a: b" gives "a: b".
        size_t colon = t.find(':');
        if (colon == std::string::npos)
            return fail("expected key: value");
        std::string key = Trim(t.substr(0, colon));
        std::string value = Trim(t.substr(colon + 1));
        if (key == "kind") {
            if (!KindOf(value, &cur->kind))
                return fail("unknown kind " + value);
        } else if (key == "group") {
            cur->group = value;
        } else if (key == "shortcut") {
            cur->shortcut = value;
        } else if (key == "description") {
            cur->description = value;
        } else if (key == "usage") {
            // Repeated usage lines add up to one text of several lines, while a repeated group,
            // shortcut, description, kind or chart replaces the earlier one.
            if (!cur->usage.empty())
                cur->usage += "\r\n";
            cur->usage += value;
        } else if (key == "chart") {
            if (value != "main" && value != "overlay")
                return fail("chart must be main or overlay");
            cur->chart = value;
        } else if (key == "param") {
            std::vector<std::string> parts;
            // Empty pieces are dropped so that several blanks between the fields do no harm.
            for (const std::string& p : SplitOn(value, ' '))
                if (!p.empty())
                    parts.push_back(p);
            SFormulaParamDef def;
            double v[4];
            if (parts.size() != 5)
                return fail("param: NAME default minimum maximum step");
            for (int k = 0; k < 4; ++k) {
                size_t used = 0;
                v[k] = ParseDouble(parts[k + 1], &used);
                // The number must use up the whole word, so 14x is refused.
                if (used != parts[k + 1].size())
                    return fail("bad number in param");
            }
            def.name = ToUpperAscii(parts[0]);
            def.defaultValue = static_cast<float>(v[0]);
            def.minimum = static_cast<float>(v[1]);
            def.maximum = static_cast<float>(v[2]);
            def.step = static_cast<float>(v[3]);
            // "param: N 14 1 100 1" passes, and a minimum of 20 would fail. A maximum below the
            // minimum fails too, as no default can satisfy both.
            if (def.defaultValue < def.minimum || def.defaultValue > def.maximum || def.step <= 0)
                return fail("param default outside its range, or step not positive");
            // BuildSystemFormulas copies parameters by index with no limit of its own, so the
            // count has to be held down here.
            if (cur->parameters.size() >= static_cast<size_t>(kMaxFormulaParameters))
                return fail("more than 16 parameters");
            cur->parameters.push_back(def);
        } else {
            return fail("unknown key " + key);
        }
    }
    return true;
}

bool ReadSystemFormulaFolder(const std::string& folder, std::vector<SSystemFormulaSource>* out, std::string* error)
{
    std::vector<std::string> files;
    std::error_code ec;
    // If the folder cannot be opened, the iterator starts at its end and ec is set, so the loop is
    // skipped and the check below reports it. The extension test is case-sensitive.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path().string());
    if (ec) {
        *error = "cannot read folder " + folder;
        return false;
    }
    // Directory order is unspecified; sorting makes the order of formulas and messages repeatable.
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        std::string text;
        if (!ReadWholeFile(path, text)) {
            *error = "cannot read " + path;
            return false;
        }
        if (!ParseSystemFormulaText(text, std::filesystem::path(path).filename().string(), out, error))
            return false;
    }
    return true;
}

int BuildSystemFormulas(const std::vector<SSystemFormulaSource>& sources, CFormulaTree* tree,
                        std::vector<std::string>* failures)
{
    // Declared before the analyzer, which holds a pointer to it, so that it is destroyed after the
    // analyzer.
    SetDirectory directory(sources);
    CActionAnalyzer analyzer;
    analyzer.SetFormulaDirectory(&directory);
    int failed = 0;
    for (const SSystemFormulaSource& s : sources) {
        // Owns the formula until the tree accepts it; each continue below deletes it.
        std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(s.kind));
        f->m_strName = s.name;
        f->m_strShortcut = s.shortcut.empty() ? s.name : s.shortcut;
        f->m_strGroup = s.group;
        f->m_strDescription = s.description;
        f->m_strUsage = s.usage;
        f->m_strSource = s.source;
        f->m_bSystem = 1;
        f->m_nParamCount = static_cast<int32_t>(s.parameters.size());
        for (size_t i = 0; i < s.parameters.size(); ++i) {
            f->m_strParamNames[i] = s.parameters[i].name;
            f->m_params[i] = {s.parameters[i].defaultValue, s.parameters[i].minimum, s.parameters[i].maximum,
                              s.parameters[i].step};
        }
        // The chart setting applies only to this class and is ignored for other kinds. An empty
        // chart clears both flags.
        if (auto* indicator = dynamic_cast<CIndiAnaysisFormula*>(f.get())) {
            indicator->m_bMainChart = s.chart == "main";
            indicator->m_bMainChartOverlay = s.chart == "overlay";
        }
        analyzer.SetFormula(f.get());
        int error = analyzer.Compile();
        // Detaches the formula before it is deleted or passed on, so the analyzer keeps no pointer
        // to it.
        analyzer.SetFormula(static_cast<CFormulaObject*>(nullptr));
        if (error != 0) {
            ++failed;
            failures->push_back(Format("%s:%d %s: error %d (line %d, column %d) %s", s.file.c_str(), s.line,
                                       s.name.c_str(), error, analyzer.GetErrorLine(), analyzer.GetErrorColumn(),
                                       CFormulaAction::GetErrorText(error).c_str()));
            continue;
        }
        // Reached only after a successful compile, so a formula that fails to compile adds no
        // group.
        if (!f->m_strGroup.empty())
            tree->AddGroup(f->m_strGroup, static_cast<int>(s.kind));
        if (!tree->AddFormula(f.get(), static_cast<int>(s.kind), false, false)) {
            ++failed;
            failures->push_back(Format("%s:%d %s: a formula of that name already exists", s.file.c_str(), s.line,
                                       s.name.c_str()));
            continue;
        }
        // The tree now holds the pointer; giving up ownership keeps it from being deleted here.
        f.release();
    }
    return failed;
}
