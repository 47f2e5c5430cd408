// The shared property-name strings: one string object per property name, made once while
// property types live and released with the last of them.
#pragma once

#include "kxcommon/kc_string.h"

// Makes the shared name table (the first type calls it).
void pgvCreatePropertyNames();
// Releases every shared name (called when the last property type is destroyed).
void pgvReleasePropertyNames();
// The shared string of a property name, with one reference for the caller; null only when
// no string can be made.
IKcString* pgvPropertyName(const wchar_t* name);
// The number of shared names made so far.
int pgvPropertyNameCount();
