/* The export table of the recorder test plugin. */
#pragma once

#include <stdint.h>

#define RECORDER_MAX_COMMANDS 8
#define RECORDER_PLUGIN_VERSION 0x01020304u

typedef struct RecorderExports {
    int (*GetCommandCount)(void);
    const char* (*GetCommandText)(int nIndex);
    uint32_t (*GetCommandId)(int nIndex);
    void (*ResetCommands)(void);
} RecorderExports;
