// The shared property-name strings: one string object per property name, made once per
// process (the first property type starts the table) and kept while the module is loaded.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <memory>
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

// The lookup order of a type's variable names: their positions sorted by text regardless of
// letter case (an ordinal comparison), equal texts by position, with each name's text. It
// holds no reference: the names outlive it (the type's variables hold them, and a kept
// order's are the shared table's).
struct GvNameOrder {
  struct Entry {
    const wchar_t* text;
    int length;
    uint32_t position;
  };
  std::vector<IKcString*> names;  // in position order (null for a variable without one)
  std::vector<Entry> sorted;
  // The position of the first name equal to `text` (`length` characters) regardless of
  // letter case, or -1.
  int Find(const wchar_t* text, int length) const;
};
// The lookup order of `count` names (a null one is found by no text). An order of the
// shared table's names is kept with the table, so types whose variables carry the same
// names in the same order (each kind registers the shared names) are given one; null when
// it cannot be made.
std::shared_ptr<const GvNameOrder> pgvNameOrder(IKcString* const* names, size_t count);
