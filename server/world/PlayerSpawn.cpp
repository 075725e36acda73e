// Class selection, spawning, death and spectating.
#include "world/Player.h"

void CPlayer::ReleaseSpectators()
{
}
