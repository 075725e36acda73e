// Times one stage of the frame into its profile slot.
#pragma once

#include "core/Core.h"

/// Adds the microseconds from its construction to its destruction to the slot.
class CProfileScope
{
public:
    CProfileScope(CCore& core, u32 dwSlot) : m_Core(core), m_dwSlot(dwSlot), m_qwStart(core.GetMicroseconds()) {}
    ~CProfileScope() { m_Core.AddProfileTime(m_dwSlot, m_Core.GetMicroseconds() - m_qwStart); }
    CProfileScope(const CProfileScope&) = delete;
    CProfileScope& operator=(const CProfileScope&) = delete;

private:
    CCore& m_Core;
    u32 m_dwSlot;
    u64 m_qwStart;
};
