// What the profile's parts share with the rest of the module.
#pragma once

#include "kxdevcore.h"

namespace kxdv {

// Broadcasts a code through the IDE's notification service (no sender).
void Broadcast(SyIdeContext* context, uint32_t code, void* data);

}  // namespace kxdv
