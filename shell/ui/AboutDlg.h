#pragma once
// The about box (dialog 100): the program icon at the left, the version line,
// the maker line, the web-site link and the contact line, and OK. The link
// opens the web site in the browser; a site that is no web address is shown
// but not followed.

#include "controls/dialogs/QVBaseDialog.h"
#include "controls/ui/XHyperLink.h"

#include <string>

constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDC_ABOUT_VERSION = 1311;
constexpr UINT IDC_ABOUT_MAKER = 1312;
constexpr UINT IDC_ABOUT_CONTACT = 1313;
constexpr UINT IDC_ABOUT_WEB = 1315;
constexpr UINT ID_APP_ABOUT = 57664;

// The product identity texts the box shows.
struct SAboutIdentity {
    std::string title;   // the product title
    std::string edition; // the edition word, may be empty
    std::string website; // may be empty
    std::string contact; // the contact number, may be empty
};

class CAboutDlg : public CQVBaseDialog {
public:
    explicit CAboutDlg(SAboutIdentity identity, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    // The texts the box shows, as the controls get them.
    static std::string VersionLine(uint32_t version);
    std::string Caption() const { return m_identity.title + m_identity.edition; }
    std::string WebLine() const { return "网址:" + m_identity.website; }
    std::string WebTarget() const { return m_identity.website.empty() ? std::string("#") : m_identity.website; }
    std::string ContactLine() const { return m_identity.contact.empty() ? std::string() : "QQ群:" + m_identity.contact; }
    CXHyperLink& WebLink() { return m_webLink; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    SAboutIdentity m_identity;
    CXHyperLink m_webLink;
};

// Registers the template of dialog 100 (done by the first CAboutDlg too).
void RegisterAboutDialogTemplate();
