// What the COM generator asks of its host's application object: the library list, the
// application record (its run-time session) and classes by name.
#pragma once

#include <string>

#include "kxdevcore/kxgenerator.h"

// The library list (";" between the paths, empty without one) and the application record;
// both left empty / null when the host has no application object.
void KxComApplicationInfo(KXIGeneratorHost* host, std::wstring* libraryList, void** record);
// The application's run-time session, or null.
RtSession* KxComApplicationSession(KXIGeneratorHost* host);
// The class of that name (one reference), or null when the application has none.
KXIClassDef* KxComFindClass(KXIGeneratorHost* host, const wchar_t* name);
