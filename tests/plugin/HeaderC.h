/* Layout of the plugin records as compiled by the C compiler. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PluginLayout {
    size_t nInfoSize;
    size_t nSettingsSize;
    size_t nCallbacksSize;
    size_t nFuncsSize;
    size_t nFirstFuncOffset;
    size_t nLastFuncOffset;
    size_t nFirstCallbackOffset;
    size_t nLastCallbackOffset;
    size_t nFuncCount;
    size_t nCallbackCount;
} PluginLayout;

void GetPluginLayoutC(PluginLayout* pLayout);

#ifdef __cplusplus
}
#endif
