#include "Globals.h"

CPluginManager* g_pPluginManager = nullptr;
PluginFuncs* g_PluginFuncs = nullptr;
FILE* g_hLogFile = nullptr;
CCore* g_pCore = nullptr;
CServerFileList* g_pServerFileList = nullptr;
CNetwork* g_pNetwork = nullptr;
std::atomic<u8> g_bQuitRequested{0};
