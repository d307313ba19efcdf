/*
 * Keeps dialog templates in one map by id. Pointers from FindDialogTemplate survive later
 * registrations, but registering the same id again overwrites what they show.
 */
#include "platform/gui/DialogTemplate.h"

#include <map>
#include <mutex>

namespace {

std::map<UINT, DialogTemplate>& templates()
{
    static std::map<UINT, DialogTemplate> t;
    return t;
}

} // namespace

void RegisterDialogTemplate(DialogTemplate tmpl)
{
    const UINT id = tmpl.id;
    templates()[id] = std::move(tmpl);
}

const DialogTemplate* FindDialogTemplate(UINT id)
{
    auto it = templates().find(id);
    return it == templates().end() ? nullptr : &it->second;
}
