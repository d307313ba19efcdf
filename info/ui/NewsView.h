#pragma once
// The news window: every item of the loaded news index files (newest file
// first, each file's items by type, in file order) in a list, the selected
// item's text below it as plain text, a find that stops at the end of the
// list, and copying the list or the text to the clipboard. It follows the
// news document: a new index file reloads the list, a content file that
// arrives shows the selected item again.

#include <memory>
#include <string>
#include <vector>

#include <QWidget>

class CNewsDoc;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
struct SInfoIndexRecord;
struct SNewsIndex;

class CNewsView : public QWidget {
public:
    CNewsView(CNewsDoc& news, QWidget* parent);

    // Rebuilds the list from the document (after the indexes changed).
    void Reload();
    // Shows the items of one news type of one index file (both empty: every
    // item); kept by name and type, so a reload of the indexes finds them again.
    void SetSource(const std::string& indexName, const std::string& type);
    // Forgets the source and hides the window.
    void CloseNews();
    const std::string& SourceIndex() const { return m_sourceIndex; }
    const std::string& SourceType() const { return m_sourceType; }
    // Shows the selected item's text again (after a content file arrived).
    void ShowSelectedText();
    // Selects the next (forward) or previous title holding text; false when there is none.
    bool FindText(const std::string& text, bool forward);
    // The list's column titles and rows, tab between cells, CR LF between rows.
    std::string ListText() const;
    std::string ItemText() const;
    void CopyList();
    void CopyText();

    QTreeWidget* List() const { return m_list; }
    QPlainTextEdit* TextPane() const { return m_text; }
    QLineEdit* FindEdit() const { return m_find; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Title, type and time take 2, 0.3 and 0.6 of a third of the list's width.
    void SetColumnWidths();
    struct SRow {
        const SNewsIndex* index;
        const SInfoIndexRecord* record;
    };
    CNewsDoc& m_news;
    QTreeWidget* m_list;
    QPlainTextEdit* m_text;
    QLineEdit* m_find;
    std::vector<SRow> m_rows;
    std::string m_sourceIndex;
    std::string m_sourceType; // GBK bytes
};

// Registers 23343 公告资讯, which opens (or raises) the news window over the main frame.
void InstallNewsView(CNewsDoc* news);
void RemoveNewsView();
// The open news window; null when none was opened.
CNewsView* GetNewsView();
// Opens (or raises) the news window on one news type of one index file.
void ShowNewsSource(const std::string& indexName, const std::string& type);
