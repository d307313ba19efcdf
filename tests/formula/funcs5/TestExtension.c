/* Extension functions for the tests of extension calls. */
#include "formula/interp/FmlPluginInfo.h"

/* Twice argument 1 (a series from its first valid index, or a number on every bar). */
int32_t twice(SFmlPluginInfo* info)
{
    int i, first = info->arg1FirstValid >= 0 ? info->arg1FirstValid : 0;
    if (!info->arg1)
        return -1;
    for (i = first; i < info->barCount; ++i)
        info->result[i] = 2.0f * (info->arg1FirstValid >= 0 ? info->arg1[i] : *info->arg1);
    return first;
}

/* Exported only as upper case + VAR: what the record carried. */
int32_t PROBEVAR(SFmlPluginInfo* info)
{
    int i;
    if (info->barCount < 8)
        return -1;
    for (i = 0; i < info->barCount; ++i)
        info->result[i] = 0;
    info->result[0] = (float)info->size;
    info->result[1] = (float)info->period;
    info->result[2] = (float)info->argCount;
    info->result[3] = info->argCount > 0 ? (float)info->args[0].firstValid : -9.0f;
    info->result[4] = info->arg2 ? *info->arg2 : -9.0f;
    info->result[5] = info->argCount > 2 ? (float)info->args[2].firstValid : -9.0f;
    info->result[6] = info->bars ? info->bars[info->barCount - 1].close : -9.0f;
    info->result[7] = (float)(info->code && info->code[0] == '6');
    return 0;
}

/* Answers the bar count, an index past the last bar. */
int32_t overrun(SFmlPluginInfo* info)
{
    return info->barCount;
}
