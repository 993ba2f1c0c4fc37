/*
 * Defines each resource accessor through one macro, which turns the linked-in start and end
 * symbols of a data file into a Block.
 */
#include "resources/BinaryResources.h"

// The size is the end symbol's address minus the start's, so a resource named x needs C-linkage
// symbols sorna_res_x_data and sorna_res_x_end that bound one contiguous block.
#define SORNA_RESOURCE(name)                                                    \
    extern "C" const char sorna_res_##name##_data[];                            \
    extern "C" const char sorna_res_##name##_end[];                             \
    BinaryResources::Block BinaryResources::name()                              \
    {                                                                           \
        return { sorna_res_##name##_data,                                       \
                 static_cast<size_t> (sorna_res_##name##_end - sorna_res_##name##_data) }; \
    }

SORNA_RESOURCE (productLogo)
SORNA_RESOURCE (makerLogo)
SORNA_RESOURCE (backgroundTile)
SORNA_RESOURCE (folderIcon)
SORNA_RESOURCE (licence)
SORNA_RESOURCE (windowIcon)
