// The drag of a view's selection through the installed handler (drag_request.h).
#include "drag_request.h"

namespace {

PL_DragItemsHandler& Handler() {
  static PL_DragItemsHandler handler = nullptr;
  return handler;
}

}  // namespace

void PL_SetDragItemsHandler(PL_DragItemsHandler handler) { Handler() = handler; }

HRESULT PL_RequestDragItems(IKcEnumUnknown* items, CPL_View* view) {
  return Handler() ? Handler()(items, view) : S_FALSE;
}
