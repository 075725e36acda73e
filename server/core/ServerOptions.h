// The server options kept as bits of the world settings' option flags.
// This file can be included several times: OPTION_BIT(number, bit).
#ifndef OPTION_BIT
#error define OPTION_BIT(number, bit) before including this list
#endif
OPTION_BIT(0, 0x1)
OPTION_BIT(1, 0x2)
OPTION_BIT(2, 0x4)
OPTION_BIT(3, 0x8)
OPTION_BIT(4, 0x10)
OPTION_BIT(5, 0x20)
OPTION_BIT(6, 0x40)
OPTION_BIT(7, 0x80)
OPTION_BIT(8, 0x100)
OPTION_BIT(9, 0x200)
OPTION_BIT(10, 0x400)
OPTION_BIT(11, 0x4000)
OPTION_BIT(12, 0x800)
OPTION_BIT(13, 0x1000)
OPTION_BIT(14, 0x2000)
OPTION_BIT(19, 0x8000)
OPTION_BIT(20, 0x10000)
OPTION_BIT(21, 0x20000)
