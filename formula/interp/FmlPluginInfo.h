/* The record through which an extension library's function sees the data of
 * a formula call. Plain C so that extensions can include it as it stands.
 *
 * The record kept the field order of the 32-bit form (104 bytes); pointers
 * are native here, so on x86-64 it is 168 bytes with the offsets asserted
 * below (docs/formula-extensions.md lists them). Texts are zero-terminated
 * GBK. Everything the record points at belongs to the caller and is valid
 * only during the call.
 *
 * An extension function is exported with C linkage:
 *     int32_t NAME(SFmlPluginInfo* info);
 * and returns the first valid index of the values it wrote into
 * info->result (info->barCount of them), or -1 when it produced none. */
#ifndef MORAINE_FML_PLUGIN_INFO_H
#define MORAINE_FML_PLUGIN_INFO_H

#include <stdint.h>

#define FML_PLUGIN_VERSION 1u
#define FML_PLUGIN_FINANCE_COUNT 37

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SFmlPluginBar {
    uint32_t time; /* end of the bar, seconds since 1970-01-01 00:00 UTC */
    float open;
    float high;
    float low;
    float close;
    float volume;
    float amount;
    uint16_t reserved1;
    uint16_t reserved2;
} SFmlPluginBar; /* 32 bytes */

typedef struct SFmlPluginTick {
    float bidPrice[3];
    float bidVolume[3];
    float askPrice[3];
    float askVolume[3];
} SFmlPluginTick; /* 48 bytes */

typedef struct SFmlPluginExRights {
    uint32_t date;
    float bonus;       /* bonus shares per share */
    float rights;      /* rights shares per share */
    float rightsPrice; /* rights issue price */
    float dividend;    /* cash dividend per share */
} SFmlPluginExRights; /* 20 bytes */

/* One argument in argument order: a series' values (firstValid = its first
 * valid index), a string's text, or a number's float (firstValid -1 for both). */
typedef struct SFmlPluginArg {
    union {
        const float* series;
        const char* text;
        float number;
        uint64_t bits;
    } value;
    int32_t firstValid;
    uint32_t reserved;
} SFmlPluginArg; /* 16 bytes */

typedef struct SFmlPluginInfo {
    uint32_t size;       /* sizeof(SFmlPluginInfo) */
    uint32_t version;    /* FML_PLUGIN_VERSION */
    uint32_t reserved0;
    const char* code;    /* code of the security */
    uint32_t isIndex;    /* 1 for an index */
    int32_t barCount;
    const SFmlPluginBar* bars;
    const SFmlPluginTick* ticks; /* one per tick of the security; null when none */
    int32_t arg1FirstValid;      /* argument 1 is a series: its first valid index, else -1 */
    const float* arg1;           /* argument 1: the series' values or the address of the number */
    const float* arg2;           /* arguments 2..4: the address of their number */
    const float* arg3;
    const float* arg4;
    float* result;               /* barCount values the function writes */
    uint32_t period;             /* period code (see the documentation) */
    const float* finance;        /* FINANCE(1)..FINANCE(37) */
    uint32_t reserved1;
    int32_t argCount;
    const SFmlPluginArg* args;
    uint32_t reserved2[4];
    const char* name;            /* name of the security */
    const SFmlPluginExRights* exRights;
    int32_t exRightsCount;
} SFmlPluginInfo;

typedef int32_t (*FmlPluginFunction)(SFmlPluginInfo* info);

#ifdef __cplusplus
}
#endif

#if defined(__cplusplus) && defined(__x86_64__)
#include <cstddef>
static_assert(sizeof(SFmlPluginBar) == 32 && sizeof(SFmlPluginTick) == 48 && sizeof(SFmlPluginExRights) == 20);
static_assert(sizeof(SFmlPluginArg) == 16);
static_assert(offsetof(SFmlPluginInfo, code) == 16 && offsetof(SFmlPluginInfo, isIndex) == 24
              && offsetof(SFmlPluginInfo, barCount) == 28 && offsetof(SFmlPluginInfo, bars) == 32
              && offsetof(SFmlPluginInfo, ticks) == 40 && offsetof(SFmlPluginInfo, arg1FirstValid) == 48
              && offsetof(SFmlPluginInfo, arg1) == 56 && offsetof(SFmlPluginInfo, result) == 88
              && offsetof(SFmlPluginInfo, period) == 96 && offsetof(SFmlPluginInfo, finance) == 104
              && offsetof(SFmlPluginInfo, argCount) == 116 && offsetof(SFmlPluginInfo, args) == 120
              && offsetof(SFmlPluginInfo, reserved2) == 128 && offsetof(SFmlPluginInfo, name) == 144
              && offsetof(SFmlPluginInfo, exRights) == 152 && offsetof(SFmlPluginInfo, exRightsCount) == 160
              && sizeof(SFmlPluginInfo) == 168,
              "the 64-bit layout of the extension record is fixed");
#endif

#endif
