// The state of the link to the quote server, as the driver reports it,
// stands in the status bar's receive pane: a lost connection and its
// reconnecting are seen, not only the quotes stopping.

#include "tests/app/inuse/ProgramInUse.h"

#include "platform/text/Gbk.h"
#include "shell/ui/PopupRecords.h"
#include "shell/ui/QVStatusBar.h"

#include <QStatusBar>

namespace {

class LinkState : public ProgramInUse {};

// The popups the frame shows, as the test sees them.
class CShownPopups : public IPopupPresenter {
public:
    CShownPopups() : m_before(SetPopupPresenter(this)) {}
    ~CShownPopups() override { SetPopupPresenter(m_before); }
    void ShowPopup(CWnd*, const std::string& title, const std::vector<SPopupRecord>& records,
                   std::function<void(const SPopupRecord&)>) override
    {
        for (const SPopupRecord& r : records)
            shown.push_back(title + ": " + r.text2);
    }
    std::vector<std::string> shown;

private:
    IPopupPresenter* m_before;
};

TEST_F(LinkState, TheStatusBarSaysHowTheLinkStandsAndALostLinkIsNoticed)
{
    CQVStatusBar* bar = m_frame->StatusBar();
    ASSERT_NE(bar, nullptr);
    CShownPopups popups;
    auto report = [](uint32_t state, const std::string& words) {
        DriverLinkBlock block{};
        block.state = state;
        const std::string gbk = Utf8ToGbk(words);
        std::memcpy(block.words, gbk.data(), gbk.size());
        g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_LINK, &block);
    };
    const struct {
        uint32_t state;
        const char* words;
        size_t popups; // corner notices so far
    } steps[] = {
        {DRIVER_LINK_CONNECTING, "正在连接...", 0},
        {DRIVER_LINK_DOWN, "连接错误:连接被拒绝.准备自动重连...", 0}, // never up: the quotes never came
        {DRIVER_LINK_UP, "登陆成功！", 0},
        {DRIVER_LINK_DOWN, "连接被断开.准备自动重连...", 1},          // up, then lost: noticed
        {DRIVER_LINK_DOWN, "连接错误:连接被拒绝.准备自动重连...", 1}, // still down: once
    };
    for (const auto& step : steps) {
        report(step.state, step.words);
        EXPECT_EQ(bar->ReceiveText(), step.words);
        EXPECT_EQ(popups.shown.size(), step.popups) << step.words;
    }
    EXPECT_EQ(popups.shown.at(0), "行情连接: 连接被断开.准备自动重连...");
    guitest::PumpFor(50);
    QWidget* holder = m_frame->GetWidget()->window()->findChild<QStatusBar*>();
    ASSERT_NE(holder, nullptr);
    guitest::SaveTestImage(guitest::RenderWidget(holder), "inuse-status-bar-link-lost");
}

} // namespace
