// What the report model asks of the layout pass above it: the report object's refresh,
// a modify that moved objects and a tree that expanded or collapsed rows lay the report
// out again. The control's instance set-up (control/instance.cpp) installs the table with
// the layout's own pass (layout/layout_visitor.h); until then, and for a member left
// null, nothing is laid out. Each is asked once per operation, never per row or object.
#pragma once

#include <windows.h>

#include <stdint.h>

class GVGridvale;

struct GVLayoutRequests {
  // Lays the report out again as gvRunLayout does over (report, target, flags): `flags`
  // 1 forces a complete layout, 0 lays out only when needed. The total layout height in
  // pixels.
  int32_t (*runLayout)(GVGridvale* report, HDC target, int flags);
};

// Installs the table the report model asks (null: nobody is asked). The table must
// outlive every instance.
void gvSetLayoutRequests(const GVLayoutRequests* requests);

// The layout pass through the installed table; 0 when it has none.
int32_t gvRequestLayout(GVGridvale* report, HDC target, int flags);
