/* Compiles the plugin header on its own as C; the layout checks inside the
 * header do the real work. Built as C99 and as C11. */
#include "orvx_plugin.h"

/* A plugin's entry point must match the pointer type the server looks up. */
static OrvxPluginInitFn const orvx_entry_matches = &OrvxPluginInit;

size_t orvx_header_check_c(void);
size_t orvx_header_check_c(void)
{
    return sizeof(ServerFunctionTable) + sizeof(PluginCallbackTable) + sizeof(PluginRecord) +
           sizeof(ServerSettingsBlock) + (orvx_entry_matches != 0);
}
