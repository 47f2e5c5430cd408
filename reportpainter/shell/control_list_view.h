// The control list view (GVCL): every named control of the layout with its kind's picture,
// its name and its tag, following the layout's selection and selecting on it, sortable by
// name, by kind and name, or by tag.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_site.h"
#include "kxdevcore/kxdevcore_views.h"
#include "layout/painter_context.h"

#define GV_CONTROL_LIST_KINDS 30
#define GV_CONTROL_LIST_KIND_TEXT 20

// What the list's sort hands the compare function: the clicked column (0 name, 1 tag),
// the kind text of each painter kind, and the order.
typedef struct GvControlListSort {
  GvPainterContext* context;
  int32_t column;
  wchar_t kinds[GV_CONTROL_LIST_KINDS][GV_CONTROL_LIST_KIND_TEXT];
  int32_t ascending;
  int32_t nameOnly;
} GvControlListSort;

// The list's sort callback over two items' gobs: negative, 0 or positive.
extern "C" int __stdcall GVControlListViewCompareFunction(LPARAM gob1, LPARAM gob2, LPARAM sort);

// The control list view (id "GVCL").
extern "C" HRESULT __stdcall KXWS_CreateControlListView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                        IVS_ViewWindow** out);

namespace gvd {

// The sort flags after a click on COLUMN (0 name, 1 tag): the tag column flips its order;
// the name column flips its order and, when it has just become ascending, flips name-only
// too. Successive name clicks: name up, name down, kind and name up, kind and name down.
void pgvControlListNextSort(int column, int32_t* nameAscending, int32_t* nameOnly, int32_t* tagAscending);

}  // namespace gvd
