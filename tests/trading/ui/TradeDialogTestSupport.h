#pragma once
// The trading dialogs' tests: a trading configuration of their own (brokers,
// server groups without fronts, so a login starts no network), and the way
// to answer a dialog that another dialog opens modally.

#include "platform/gui/Dialog.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "trading/TradeServerData.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <utility>

namespace tradetest {

// Answers the next shown dialog of type T (the test's act closes it).
template <typename T>
void OnNext(std::function<void(T&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* dialog = dynamic_cast<T*>(CWnd::FromHandlePermanent(w))) {
                timer->stop();
                timer->deleteLater();
                act(*dialog);
                return;
            }
        }
    });
    timer->start();
}

// Two brokers, each with one server group; a user group "g" (password "pw")
// with an account in each server group.
inline void Seed(CTradeServerData& data)
{
    data.Brokers().AddBroker("甲期货", "1");
    data.Brokers().AddBroker("乙期货", "2");
    data.Brokers().GetAt(0)->AddServerGroup("一");
    data.Brokers().GetAt(1)->AddServerGroup("二");
    auto* group = new CTradeUserAccountGroup;
    group->SetName("g");
    group->SetPassword("pw");
    data.Users().m_groups.Add(group);
    for (const auto& [serverGroup, user] : {std::pair{"甲期货(1)-一", "u1"}, {"乙期货(2)-二", "u2"}}) {
        auto* account = new CTradeUserAccount;
        account->SetUserId(user);
        account->SetPassword("secret");
        account->m_strServerGroup = serverGroup;
        account->m_strGroupKey = "g";
        data.Users().m_accounts.Add(account);
    }
}

} // namespace tradetest
