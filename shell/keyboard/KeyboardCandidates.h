#pragma once
// The keyboard wizard's candidates: gathered once from the first typed
// character, in the order the list shows them, then narrowed by the typed
// text at every keystroke without walking the securities again.
//
// Groups add their entries at the front or the back; the list order is the
// front entries in reverse order of their addition, then the back entries in
// order. Nothing is sorted. Captions are code, two spaces, description.

#include "shell/keyboard/KeyboardSources.h"

#include <cstddef>
#include <string>
#include <vector>

class CKeyboardCandidates {
public:
    CKeyboardCandidates(const SKeyboardSources& sources, uint32_t mask) : m_sources(sources), m_dwMask(mask) {}

    // Gathers every candidate the mask admits for the first character (a
    // code point; a-z count as capitals). A character outside ASCII (Chinese
    // from an input method) finds the securities whose name holds it.
    void Build(char32_t first);
    // The securities of one pass (indexes or the others) for an ASCII character.
    void AddSecurityCandidates(char c, bool index, bool digit);
    void Clear();

    bool IsEmpty() const { return m_items.empty(); }
    // The character the candidates were gathered for (0 before any).
    char32_t BuiltFor() const { return m_builtFor; }
    const std::vector<SKeyboardItem>& Items() const { return m_items; }

    // What the wizard does at each change of its text: gathers the candidates
    // when there are none or the text now starts with another character than
    // they were gathered for, then filters (or shows all).
    void ShowFor(const std::string& text, bool showAll);

    // Chooses the shown entries: every candidate with showAll, else those
    // whose caption begins with the text and the securities whose caption
    // holds it anywhere (byte-exact). The descriptions are aligned to the
    // widest code of the shown entries.
    void Filter(const std::string& text, bool showAll);
    size_t GetShownCount() const { return m_shown.size(); }
    // Null for a row outside the shown entries.
    const SKeyboardItem* GetShownItem(size_t row) const;
    // The row's caption with spaces added at its two spaces so that its
    // description starts in the alignment column.
    std::string GetShownCaption(size_t row) const;
    // Display columns (GBK bytes) before the descriptions.
    size_t GetAlignColumn() const { return m_alignColumn; }

private:
    void AddFront(SKeyboardItem item) { m_front.push_back(std::move(item)); }
    void AddBack(SKeyboardItem item) { m_back.push_back(std::move(item)); }
    void AddSecuritiesByName(char32_t first);
    void Join();

    SKeyboardSources m_sources;
    uint32_t m_dwMask = 0;
    char32_t m_builtFor = 0;
    std::vector<SKeyboardItem> m_front; // while building, in order of addition
    std::vector<SKeyboardItem> m_back;
    std::vector<SKeyboardItem> m_items;  // list order
    std::vector<size_t> m_shown;         // indexes into m_items
    std::vector<size_t> m_codeColumns;   // per shown row: columns before its two spaces
    size_t m_alignColumn = 0;
};

// The first code point of a UTF-8 text; 0 for an empty text.
char32_t FirstCodePoint(const std::string& text);
// Where a caption's code ends (its first two spaces); npos without them.
size_t FindCaptionSplit(const std::string& caption);
