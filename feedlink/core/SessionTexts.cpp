/*
 * Maps a login result or a socket error to the words for the user; a code without words of its own
 * comes back as a bracketed number, so the text is never empty.
 */
#include "feedlink/core/SessionTexts.h"

#include "platform/net/WinSock.h"

#include <cstdio>

std::string LoginErrorText(uint32_t result)
{
    switch (result) {
    case 2:
        return "驱动版本低，请升级！";
    case 3:
    case 4:
        return "用户名或者密码错误";
    case 5:
        return "账户已过有效期";
    case 6:
        return "账户超过最大连接数";
    default: {
        char text[32];
        // Label and brackets take 9 bytes in UTF-8 and a uint32_t at most 10 digits; with the NUL
        // that is 20 of the 32 bytes.
        std::snprintf(text, sizeof text, "[代码:%u]", result);
        return text;
    }
    }
}

std::string SocketErrorText(int error)
{
    switch (error) {
    case WSAECONNREFUSED: return "连接被拒绝";
    case WSAETIMEDOUT: return "连接超时";
    case WSAECONNRESET: return "连接被对方重置";
    case WSAECONNABORTED: return "连接被中止";
    case WSAENETDOWN: return "网络不可用";
    case WSAENETUNREACH: return "网络不可达";
    case WSAEHOSTDOWN:
    case WSAEHOSTUNREACH: return "主机不可达";
    case WSAHOST_NOT_FOUND:
    case WSANO_DATA: return "找不到主机";
    case WSATRY_AGAIN: return "主机名暂时无法解析";
    case WSAEADDRNOTAVAIL: return "地址不可用";
    case WSAEACCES: return "没有访问权限";
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "[代码:%d]", error);
        return text;
    }
    }
}
