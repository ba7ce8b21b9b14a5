// The plugin header as a C++98 plugin includes it: no static_assert there.
#include "orvx_plugin.h"
