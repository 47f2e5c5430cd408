// What the system tree's items share: services of the host, URL bags, object lists, the
// notifications the browsers answer, the Git/SVN module's item status, and the object
// browser's headings.
#pragma once

#include <windows.h>

#include <string>

#include "browser/provider_item.h"

// A service of the host with a reference, or null.
void* ST_Service(IUnknown* host, REFIID id);
// Whether an entry lists the object browser's "Browse Categories": a browser that shows the
// item is rooted at a workspace or at a target of the workspace model (0x70000061,
// 0x70000055) and the model's current object offers the library-list target (0x70000064).
bool ST_BrowseCategories(IUB_ProviderItem* item);
// The Git/SVN module's state image of an item: GetStatusByItem while the module's
// DoesSourceControlValid answers nonzero; -1 otherwise.
int ST_ModuleStatus(IUnknown* host, IUB_ProviderItem* item);
// The painter's source-control menu of an item (the painter's EnumMenuActions); E_POINTER
// for a null out.
HRESULT ST_PainterMenuActions(IUB_ProviderItem* item, IKcEnumUnknown** actions);
// The parents heading over the bag (type "^Parents").
HRESULT ST_CreateParents(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
// A library item with a comment; decorate adds " (FOLDER)" to the label.
HRESULT ST_CreateLibrary(IUnknown* host, IKX_PropertySet* url, const std::wstring& comment, int32_t decorate,
                         REFIID iid, void** out);
// Appends to the list the library item (no decoration) over a URL that UB_UrlEdit made with
// the result `made`; the URL is released. UB_AppendItem's result.
HRESULT ST_AppendLibrary(IKcObjectList* list, IUnknown* host, HRESULT made, IKX_PropertySet* url,
                         const std::wstring& comment);

extern "C" {
// The object browser's items: a text item, a category item, and the "Browse Categories"
// heading of a library entry, made by the object browser's makers (ST_SetBrowseItemMakers);
// while none are installed, headings without children (a text item with an empty label).
HRESULT WINAPI CBR_CreateTextItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI CBR_CreateCategoryItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI CBR_CreateCategoryExpansion(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
}

// The object browser's makers of the three items, which the object browser installs when
// the library loads: (host, URL, iid, out), the creators' results. A null slot keeps the
// heading without children.
using ST_BrowseItemMaker = HRESULT(WINAPI*)(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
struct ST_BrowseItemMakers {
  ST_BrowseItemMaker textItem;
  ST_BrowseItemMaker categoryItem;
  ST_BrowseItemMaker categoryExpansion;
};
// The table is kept, not copied (null removes it).
void ST_SetBrowseItemMakers(const ST_BrowseItemMakers* makers);
