/*
 * Keeps one program-wide web link registration, empty at first and replaced whole by each set.
 */
#include "shell/keyboard/WebLinkServices.h"

namespace {

SWebLinkServices& Services()
{
    static SWebLinkServices services;
    return services;
}

} // namespace

void SetWebLinkServices(SWebLinkServices services)
{
    Services() = std::move(services);
}

const SWebLinkServices& GetWebLinkServices()
{
    return Services();
}
