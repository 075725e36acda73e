/*
 * Gives each test a temporary working folder, where plugins/p.so links to the probe library, and a
 * new manager published through the globals. A probe must be loaded before Callbacks can ask the
 * library for the table of its id. TearDown clears the globals and restores the old folder.
 */
#include "ProbeFixture.h"

#include "core/Globals.h"

#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

void CProbeFixture::SetUp()
{
    char szTemplate[] = "/tmp/drux-probe-XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    m_strWorkDir = szTemplate;
    m_strOldDir = std::filesystem::current_path().string();
    std::filesystem::create_directory(m_strWorkDir + "/plugins");
    std::filesystem::create_symlink(DRUX_PROBE_PLUGIN, m_strWorkDir + "/plugins/p.so");
    std::filesystem::current_path(m_strWorkDir);
    m_pManager = new CPluginManager();
    g_pPluginManager = m_pManager;
    g_PluginFuncs = m_pManager->GetFuncs();
}

void CProbeFixture::TearDown()
{
    // The manager is never destroyed in the server; here only its records go, the library stays loaded.
    g_pPluginManager = nullptr;
    g_PluginFuncs = nullptr;
    delete m_pManager;
    // Leaves the folder before deleting it; remove_all removes the link, not the probe behind it.
    std::filesystem::current_path(m_strOldDir);
    std::filesystem::remove_all(m_strWorkDir);
}

void CProbeFixture::LoadProbes(int nCount)
{
    for (int i = 0; i < nCount; ++i)
        ASSERT_NE(m_pManager->LoadPlugin("p"), 0u);
    ASSERT_EQ(m_pManager->GetCount(), nCount);
}

PluginCallbacks* CProbeFixture::Callbacks(int nPluginId)
{
    // RTLD_NOLOAD finds the library only if it is already loaded; the dlclose below gives back
    // just this extra reference.
    void* hProbe = dlopen(DRUX_PROBE_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(hProbe, nullptr);
    typedef PluginCallbacks* (*GetCallbacksFn)(int32_t);
    GetCallbacksFn pfnGet = reinterpret_cast<GetCallbacksFn>(dlsym(hProbe, "ProbeGetCallbacks"));
    PluginCallbacks* pCallbacks = pfnGet ? pfnGet(nPluginId) : nullptr;
    dlclose(hProbe);
    EXPECT_NE(pCallbacks, nullptr);
    return pCallbacks;
}
