#pragma once
// The texts the session shows in the login dialog's status line (UTF-8).

#include <cstdint>
#include <string>

namespace session_text {
inline constexpr const char kConnecting[] = "正在连接...";
inline constexpr const char kConnected[] = "连接成功";
inline constexpr const char kConnectError[] = "连接错误:%s";
inline constexpr const char kWillReconnect[] = ".准备自动重连...";
inline constexpr const char kConnectStopped[] = ".连接停止！";
inline constexpr const char kClosedAfterFailure[] = "连接已经断开";
inline constexpr const char kDropped[] = "连接被断开";
inline constexpr const char kLoggingIn[] = "正在登陆...";
inline constexpr const char kLoggedIn[] = "登陆成功！";
inline constexpr const char kLoginRefused[] = "验证出错:%s";
// A running download stops with this when the connection goes.
inline constexpr const char kServerGone[] = "服务器连接断开";
} // namespace session_text

// The text of a refused login's result code.
std::string LoginErrorText(uint32_t result);

// Words for a failed connection's socket error (a Windows code): what the
// status line shows; the code itself goes to the log.
std::string SocketErrorText(int error);
