// The library painter's drag sources: dragged files and folders travel as an OLE file
// drop (CF_HDROP), a Gridvale entry as an OLE drag in the registered format "Korvexstudio
// Gridvale Object", every other item through the painter's own drag loop.
//
// The object format's data is the block {process id, address of the drag record} (two
// 32-bit values); a data request without a format (the IDE's drop targets in the same
// process) gets the record's address itself.
//
// User-interface thread only; the reference counts are interlocked.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <stdint.h>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_string.h"

class CPL_View;
class CPL_LibraryPainter;

// The IDE object drag record: the first item's "URL" text and "Paste" text, the dragged
// items (one reference) and the painter (none).
struct PL_ObjectDragRecord {
  IKcString* url;
  IKcString* paste;
  IKcEnumUnknown* items;
  CPL_LibraryPainter* painter;
};

// Runs a drag in place of the system's DoDragDrop and of the painter's drag loop (a host
// without a user: its drop target records what it is given). `object` and `source` are
// the OLE drag's, null for a drag of the painter's own loop, whose record `record` is.
typedef HRESULT(CALLBACK* PL_DragRunner)(void* data, IDataObject* object, IDropSource* source, uint32_t allowed,
                                         PL_ObjectDragRecord* record, uint32_t* effect);

// Drags the items (the view's selection; the view may be null, then no painter drag loop
// runs): DoDragDrop's result, the drag loop's effect, 0 without a first item, or
// E_OUTOFMEMORY.
HRESULT PL_DragItems(IKcEnumUnknown* items, CPL_View* view);

// A data object (one reference) that offers CF_HDROP of the items' "path"s, as a file drag
// of PL_DragItems does; the items must outlive it.
HRESULT PL_CreateFileDataObject(IKcEnumUnknown* items, IDataObject** object);

// A list (one reference) of the items of the URL texts, in order, made by the provider
// manager of the services: S_OK, or the first failure to make one (E_INVALIDARG for a null
// text, E_FAIL without an item), with no list.
HRESULT PL_ListOfURLs(IUnknown* services, int count, const wchar_t* const* urls, IKcObjectList** list);

// Drags the items of the URL texts (made by the provider manager of the services) as
// PL_DragItems does, through the runner when one is given: its result, or the first
// failure to make an item.
extern "C" HRESULT WINAPI PL_DragURLs(IUnknown* services, int count, const wchar_t* const* urls, PL_DragRunner runner,
                                      void* data);
// Every drag of the module, the views' included, runs through the runner from now on (null:
// through DoDragDrop and the painter's drag loop again).
extern "C" void WINAPI PL_SetDragRunner(PL_DragRunner runner, void* data);
