// The property type factory's table: one constructor per object kind (and per edit-style
// bit of a column), each making the kind's type in painter mode.
#pragma once

#include <new>

#include "layout/control_record.h"
#include "layout/painter_context.h"
#include "propertymodel/property_type.h"

// Makes one kind's type in painter mode: null when memory is exhausted.
typedef CMT_GV_TYPE* (*GvTypeConstructor)(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);

// The constructor of a class whose painter-mode constructor takes (context, record, gob).
template <typename Kind>
CMT_GV_TYPE* pgvConstructType(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob) {
  return new (std::nothrow) Kind(context, record, gob);
}

// An object kind of the factory: its kind code, class name and constructor.
struct GvKindEntry {
  int kind;
  const wchar_t* className;
  GvTypeConstructor make;
};
// A column's class by one bit of its edit-style word.
struct GvColumnClassEntry {
  uint32_t bit;
  const wchar_t* className;
  GvTypeConstructor make;
};

// The factory's entry of an object kind (columns excluded), or null for a kind it refuses.
const GvKindEntry* pgvFindKindEntry(int kind);
// The entry of a column's edit-style word: the first kind bit set in the factory's order,
// the edit kind when none is.
const GvColumnClassEntry* pgvFindColumnEntry(uint32_t editStyle);

// The body of an exported control-window factory: a new Kind made with (services, control,
// name), given one reference in `type`; E_OUTOFMEMORY with a null `type`.
template <typename Kind>
HRESULT pgvMakeWindowType(IKcServiceSite* services, HWND control, IKcString* name, IMT_TypeQuery** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  Kind* made = new (std::nothrow) Kind(services, control, name);
  if (!made) return E_OUTOFMEMORY;
  made->AddRef();
  *type = made;
  return S_OK;
}
