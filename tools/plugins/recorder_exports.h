/* What the recorder test plugin publishes through SetPluginExports, so that
 * other test plugins can watch it receive events. */
#ifndef RECORDER_EXPORTS_H
#define RECORDER_EXPORTS_H

#include <stdint.h>

#define RECORDER_EXPORTS_MAGIC 0x52454344u /* "RECD" */

typedef struct RecorderExports
{
    uint32_t magic;
    uint32_t pluginCommands; /* OnPluginCommand calls received so far */
    uint32_t lastCommand;
} RecorderExports;

#endif
