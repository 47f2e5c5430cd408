// The drag of a view's selection, which the commands folder's drag sources carry out: a
// view that begins a drag hands its selection here, and the drag sources install the
// handler as the module's static objects are made.
#pragma once

#include <windows.h>

#include "kxcommon/kc_objlist.h"

class CPL_View;

using PL_DragItemsHandler = HRESULT (*)(IKcEnumUnknown* items, CPL_View* view);

// Installs the handler (null removes it).
void PL_SetDragItemsHandler(PL_DragItemsHandler handler);
// Drags the items of the view through the handler: its result, or S_FALSE without one.
HRESULT PL_RequestDragItems(IKcEnumUnknown* items, CPL_View* view);
