// A world host that records the table notices and key-bind callbacks it hears, in order, and does
// nothing else: no server object, no plugins.
#pragma once

#include "world/Player.h"
#include "NullWorldHost.h"

#include <string>
#include <vector>

class CTableRecordingHost : public CNullWorldHost
{
public:
    void NotifyEntityPoolChange(i32 nPoolType, i32 nId, u8 bDeleted) override
    {
        m_Calls.push_back("pool " + std::to_string(nPoolType) + " " + std::to_string(nId) +
                          (bDeleted ? " deleted" : " created"));
    }
    void NotifyPlayerKeyBindDown(CPlayer* pPlayer, i32 nBindId) override { Key("down", pPlayer, nBindId); }
    void NotifyPlayerKeyBindUp(CPlayer* pPlayer, i32 nBindId) override { Key("up", pPlayer, nBindId); }

    std::vector<std::string> m_Calls;

private:
    void Key(const char* szWhat, CPlayer* pPlayer, i32 nBindId)
    {
        m_Calls.push_back(std::string(szWhat) + " " + std::to_string(pPlayer->GetSlot()) + " " +
                          std::to_string(nBindId));
    }
};
