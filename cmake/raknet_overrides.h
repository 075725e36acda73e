/* Forced into every unit that sees RakNet: the library prints nothing on the console. */
#ifndef DRUX_RAKNET_OVERRIDES_H
#define DRUX_RAKNET_OVERRIDES_H
#define RAKNET_DEBUG_PRINTF(...) ((void)0)
#endif
