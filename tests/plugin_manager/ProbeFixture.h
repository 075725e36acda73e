// A plugin manager with N copies of the probe plugin loaded, whose callback slots the test fills.
#pragma once

#include "plugin/PluginManager.h"

#include <gtest/gtest.h>

#include <string>

class CProbeFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads the probe n times (ids 0 .. n - 1).
    void LoadProbes(int nCount);
    /// The callback table the probe with that id was given.
    PluginCallbacks* Callbacks(int nPluginId);

    CPluginManager* m_pManager = nullptr;

private:
    std::string m_strOldDir;
    std::string m_strWorkDir;
};
