#include "feedlink/core/SessionTexts.h"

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
        std::snprintf(text, sizeof text, "[代码:%u]", result);
        return text;
    }
    }
}
