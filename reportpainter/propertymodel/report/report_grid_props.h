// The grid, crosstab and tree-grid reports' own properties (ids 394-397): the grid-line
// display, column moving, mouse selection and row resizing, and the list's reaction to the
// grid-line display (the three interactions are enabled only while the lines show on screen).
#pragma once

#include <stdint.h>

#include "propertymodel/property_type.h"

namespace gvreport {

// Finds the list's item `name` into `slot`, letting go of the one it held (null when the list
// has none).
void KeepItem(IKX_PropertyList* list, const wchar_t* name, IKX_Property** slot);
// Lets go of the slot's item.
void DropItem(IKX_Property** slot);

// The four items the grid kinds keep from the attached list.
struct GridItems {
  IKX_Property* lines = nullptr;
  IKX_Property* columnMove = nullptr;
  IKX_Property* selectedMouse = nullptr;
  IKX_Property* rowResize = nullptr;
};

inline bool IsGridId(int32_t id) { return id >= 394 && id <= 397; }
// Grid.Lines (with the grid's or, for processing 4, the crosstab's divider; not at all for a
// processing other than 1, 4 or 9), then Grid.ColumnMove, Selected.Mouse and Row.Resize.
void RegisterGridProperties(CMT_GV_TYPE* type, int processing);
HRESULT GetGridValue(GvPainterContext* context, int32_t id, IKcString** value);
HRESULT SetGridValue(GvPainterContext* context, int32_t id, IKcString* value);
// Releases the kept items and finds them again in the list.
void KeepGridItems(GridItems& items, IKX_PropertyList* list);
void ReleaseGridItems(GridItems& items);
// When `item` is the kept Grid.Lines item: enables the three interaction items unless its
// value is 1 (Off) or 3 (Print Only), and answers true; any other item answers false.
bool OnGridLinesChanged(GridItems& items, GvPainterContext* context, IKX_Property* item);

}  // namespace gvreport
