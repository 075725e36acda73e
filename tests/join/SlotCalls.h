// Tables of the plugin function slots that take an entity id, so a test checks how every one of them
// fails for an id in one loop.
#pragma once

#include "plugin/DruxPlugin.h"
#include "plugin/PluginResult.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>

/// One call of a slot that takes an entity id; its result as a number (PluginError results as their
/// code).
struct SlotCall
{
    const char* szName;
    std::function<double(const PluginFuncs*, int32_t)> call;
    bool bReturnsCode; // a PluginError result: the failure value is the code itself
};

inline double Code(PluginError e)
{
    return (double)(u32)e;
}

// A table row: SLOT_RESULT for a slot with a value of its own, SLOT_CODE for one whose result is its
// PluginError; the arguments after the id follow the name.
#define SLOT_RESULT(name, ...) \
    {#name, [](const PluginFuncs* p, int32_t id) { return (double)p->name(id, ##__VA_ARGS__); }, false}
#define SLOT_CODE(name, ...) \
    {#name, [](const PluginFuncs* p, int32_t id) { return Code(p->name(id, ##__VA_ARGS__)); }, true}

/// Every call of the table, for the id, returns its failure value (the code, or 0) and leaves the code
/// as the last error, over a stale one.
template <size_t N>
void ExpectEveryCallFails(const SlotCall (&calls)[N], const PluginFuncs* f, int32_t nId, u32 dwCode)
{
    for (const SlotCall& c : calls)
    {
        g_PluginLastError = 99;
        const double dResult = c.call(f, nId);
        EXPECT_EQ(dResult, c.bReturnsCode ? (double)dwCode : 0.0) << c.szName << " id " << nId;
        EXPECT_EQ(g_PluginLastError, dwCode) << c.szName << " id " << nId;
    }
}
