// What the profile's parts share with the rest of the module.
#pragma once

#include <string>

#include "kxdevcore.h"

struct cm_rebuild_request;

namespace kxdv {

// The full path of a file (the path itself when it cannot be had).
std::wstring FullPathOf(const wchar_t* path);
// The progress text of a rebuild report: 50005 for kind 0; 50089, 50006, 50007 or 50008
// for kinds 1-4 with "LIBRARY(ENTRY)", the entry without its extension; "" for others.
std::wstring ProgressText(const cm_rebuild_request* request);

// Broadcasts a code through the IDE's notification service (no sender).
void Broadcast(SyIdeContext* context, uint32_t code, void* data);

}  // namespace kxdv
