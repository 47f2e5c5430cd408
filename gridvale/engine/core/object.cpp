/*
 * Counts the live report objects, atomically, from the base class's constructors and destructor.
 */
#include "core/object.h"

#include <atomic>

namespace {
std::atomic<int32_t> liveObjects{0};
}

GVObject::GVObject() { ++liveObjects; }
GVObject::~GVObject() { --liveObjects; }
int32_t GVObject::LiveCount() { return liveObjects.load(); }
