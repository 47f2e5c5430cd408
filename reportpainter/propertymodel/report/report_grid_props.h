// The grid, crosstab and tree-grid reports' own properties (ids 394-397): the grid-line
// display, column moving, mouse selection and row resizing, and the list's reaction to the
// grid-line display (the three interactions are enabled only while the lines show on screen).
#pragma once

#include <stdint.h>

#include "propertymodel/property_type.h"

namespace gvreport {

// The names of the four items the grid kinds keep from the attached list.
inline constexpr const wchar_t* kGridItemNames[4] = {L"Grid.Lines", L"Grid.ColumnMove", L"Selected.Mouse",
                                                     L"Row.Resize"};
// Those items (not referenced: the report type keeps them), null when absent.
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
// When `item` is the kept Grid.Lines item: enables the three interaction items unless its
// value is 1 (Off) or 3 (Print Only), and answers true; any other item answers false.
bool OnGridLinesChanged(const GridItems& items, GvPainterContext* context, IKX_Property* item);

}  // namespace gvreport
