// The system tree's library side: the library provider ("kxl"), the library item and its
// per-type headings, the entry items, the "Libraries" and "Parents" headings, and the
// listing-line and source-control-state rules they share.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "browser/provider_item.h"

// One object type of library entries: its item caption, its heading caption, its source
// and compiled extensions and its item image (a run-time bitmap).
struct LP_EntryType {
  UINT type;
  UINT heading;
  const wchar_t* source;
  const wchar_t* compiled;
  int image;
};
// The eleven types in the order a library lists its headings: applications, Gridvales,
// functions, menus, pipelines, projects, proxies, queries, structures, user objects,
// windows.
enum LP_TypeRow {
  LP_APPLICATION,
  LP_GRIDVALE,
  LP_FUNCTION,
  LP_MENU,
  LP_PIPELINE,
  LP_PROJECT,
  LP_PROXY,
  LP_QUERY,
  LP_STRUCTURE,
  LP_USEROBJECT,
  LP_WINDOW,
  LP_TYPE_COUNT
};
const LP_EntryType& LP_Type(int row);
// The row of an item type caption ("Window"), or -1.
int LP_TypeRowOfCaption(const std::wstring& caption);
// The row of an entry name's extension, source or compiled ("w_main.srw"), or -1.
int LP_TypeRowOfEntry(const std::wstring& entry);

// The columns of a listing line (an entry's line, a compiled entry's line followed by its
// source entry's). Fields not found keep " ".
struct LP_EntryColumns {
  std::wstring comment = L" ", modified = L" ", compiled = L" ", size = L" ";
};
// S_OK, or E_FAIL for an empty line, a line without a blank after its first ".", or,
// unless `oneRecord` (queries, pipelines, projects), without a "(" after the first record's
// time (the comment then keeps " "). Each word read is at most 11 characters.
HRESULT LP_ParseEntryLine(const std::wstring& line, bool oneRecord, LP_EntryColumns& columns);
// The state image of MSSCCI status bits under the multiple check-out setting: 3 for -1, 0
// or deleted; 1/8 checked out here; 11 here and by another with multiple check-out; 2/9,
// 7, 12/14, 13 checked out by another; 4/10, 5 controlled; -1 for anything else.
int LP_StateImageIndex(int32_t status, bool multipleCheckOut);

// The host mode word of the IDE context the host gives (0 without one).
uint32_t ST_HostMode(IUnknown* host);
// A string-table text of this library.
std::wstring ST_Text(UINT id);
// A key of a property bag ("" when absent).
std::wstring ST_BagText(IKX_PropertySet* bag, const wchar_t* key);

extern "C" {
HRESULT WINAPI PL_CreateLibraryProvider(IUnknown* host, REFIID iid, void** out);
HRESULT WINAPI PL_CreateLibraryItemWithComment(IUnknown* host, IKX_PropertySet* url, IKcString* comment,
                                               int32_t decorate, REFIID iid, void** out);
HRESULT WINAPI PL_CreateLibraryExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
}
// The listing lines of a library's entries that match the patterns, in the order of a
// hidden sorted list box (letters' case ignored): false when the library does not open (a
// path longer than KC_LIB_MAX_NAME is refused, never cut).
bool LP_ListLibraryLines(IUnknown* host, const std::wstring& path, const std::vector<std::wstring>& patterns,
                         std::vector<std::wstring>& lines);
// Whether the item's host offers the run-time listing service, which sends the
// applications' listings through the run time's library calls.
bool LP_RuntimeListingOffered(const CUB_ProviderItem& item);
// The same listing lines through the run time's library calls found in `runtime`
// (kxruntime.dll, loaded by the caller): false when the library does not open.
bool LP_ListRuntimeLibraryLines(const CUB_ProviderItem& reader, HMODULE runtime, const std::wstring& path,
                                const std::vector<std::wstring>& patterns, std::vector<std::wstring>& lines);
// The entry item of a row over the bag with its entry line (null: empty).
HRESULT LP_CreateEntryItem(int row, IUnknown* host, IKX_PropertySet* url, IKcString* line, REFIID iid, void** out);
