#include "Globals.h"

CCore* g_pCore = nullptr;
CServerFileList* g_pServerFileList = nullptr;
std::atomic<u8> g_bQuitRequested{0};
// g_pNetwork belongs to the network layer (network/Network.cpp), which the client shares.
