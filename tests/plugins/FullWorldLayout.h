/* Where the full-world test plugin puts its entities, shared with the tests that look for them. Every
 * pool is filled to its capacity; a small cluster lies around the default spawn point and everything
 * else on a grid in the south of the map, more than 900 units from the spawn point and from the far
 * spot, which therefore sees nothing at all. Everything is in world 1, where players spawn. */
#ifndef DRUX_FULL_WORLD_LAYOUT_H
#define DRUX_FULL_WORLD_LAYOUT_H

#include "TestPlugin.h"

#define FULLWORLD_VEHICLES 1000
#define FULLWORLD_OBJECTS 3000
#define FULLWORLD_PICKUPS 2000
#define FULLWORLD_CHECKPOINTS 2000

/* Around the spawn point, all within 40 units: vehicles 1..10, objects 0..29 (the first three move to
 * and fro all the time), pickups 0..19 (the first two come back after a pick), checkpoints 0..19. */
#define FULLWORLD_NEAR_VEHICLES 10
#define FULLWORLD_NEAR_OBJECTS 30
#define FULLWORLD_MOVING_OBJECTS 3
#define FULLWORLD_NEAR_PICKUPS 20
#define FULLWORLD_RESPAWNING_PICKUPS 2
#define FULLWORLD_RESPAWN_MS 1500
#define FULLWORLD_NEAR_CHECKPOINTS 20
/* Once player 0 has connected, the last far checkpoints make way for as many of its own near the
 * spawn point, so the pool stays full. */
#define FULLWORLD_PERSONAL_CHECKPOINTS 5
#define FULLWORLD_FIRST_PERSONAL (FULLWORLD_CHECKPOINTS - FULLWORLD_PERSONAL_CHECKPOINTS)

/* A spot east of the spawn point that is out of every entity's reach. */
#define FULLWORLD_FAR_X (TEST_SPAWN_X + 1000.0f)
#define FULLWORLD_FAR_Y TEST_SPAWN_Y

/* The other tables: every class, marker, key bind and radio stream slot, and some hidden map objects.
 * The last markers are in a world players are not in, so a joining player is shown the others only. */
#define FULLWORLD_CLASSES 50
#define FULLWORLD_MARKERS 100
#define FULLWORLD_MARKERS_SHOWN 90
#define FULLWORLD_KEY_BINDS 50
#define FULLWORLD_RADIO_STREAMS 20
#define FULLWORLD_HIDDEN_MAP_OBJECTS 25

#endif
