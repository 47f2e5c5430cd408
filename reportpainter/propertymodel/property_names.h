// The shared property-name strings: one string object per property name, made once per
// process (the first property type starts the table) and kept while the module is loaded.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxcommon/kc_string.h"

// Makes the shared name table (the first type calls it).
void pgvCreatePropertyNames();
// Releases every shared name and string-table text (called when the module is unloaded).
void pgvReleasePropertyNames();
// The shared string of a property name, with one reference for the caller; null only when
// no string can be made.
IKcString* pgvPropertyName(const wchar_t* name);
// The shared strings of the names `make` writes, in its order, made the first time the
// list `key` (any address standing for it) is asked for and kept with the name table until
// the module is unloaded; null while there is no table or when they cannot be made (the
// caller then names its properties one by one). Each name is the one pgvPropertyName gives.
const std::vector<IKcString*>* pgvPropertyNameList(const void* key, void (*make)(std::vector<std::wstring>* names));
// The number of shared names made so far.
int pgvPropertyNameCount();
// The shared string of the module's string `id` (at most 2047 characters; empty for an id
// the table lacks), read once, with one reference for the caller; null only when no
// string can be made.
IKcString* pgvResourceText(UINT id);
