#include "refcounter/RefCounter.h"

#include <cstdio>
#include <cstdlib>

// Fatal in every build (assert() would vanish under NDEBUG): a stray Unlock would free a live entity.
[[noreturn]] static void FailLockAssertion(const char* szFile, int nLine)
{
    fprintf(stderr, "Assertion failed: m_nLockCounter > 0, file %s, line %d\n", szFile, nLine);
    fflush(stderr);
    abort();
}

bool IRefCounter::Unlock()
{
    if (!(m_nLockCounter > 0))
        FailLockAssertion(__FILE__, __LINE__);
    --m_nLockCounter;
    if (m_nLockCounter != 0 || !m_bMarkedForDelete || m_bDeleted)
        return false;
    m_bDeleted = 1;
    delete this;
    return true;
}

bool IRefCounter::RequestDelete()
{
    m_bMarkedForDelete = 1;
    if (m_nLockCounter != 0 || m_bDeleted)
        return false;
    m_bDeleted = 1;
    delete this;
    return true;
}
