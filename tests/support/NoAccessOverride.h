#pragma once
// While it lives, the calling thread obeys file permissions even when it runs
// as root (the capabilities that override them are dropped from its effective
// set and put back at the end), so a file of mode 000 really cannot be read.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class NoAccessOverride {
public:
    NoAccessOverride()
    {
        saved_ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &header_, dropped);
    }
    ~NoAccessOverride()
    {
        if (saved_ok_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    NoAccessOverride(const NoAccessOverride&) = delete;
    NoAccessOverride& operator=(const NoAccessOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool saved_ok_ = false;
};
