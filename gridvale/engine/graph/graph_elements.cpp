// The graph's text elements as the handle interface and the property pages see them,
// and the copy of one graph's settings and view onto another.
#include <algorithm>

#include "graph/graph_model.h"
#include "graph/text_report.h"

// Reaches a graph's text elements by index, with 0 standing for the legend, and copies settings or
// view from one graph to another. Attributes travel as a settings record: copyElement exports it
// from the other graph and imports it through SetElementAttributes, which also marks the picture
// stale.
QFCPPDISPLAYDEF* BGRGRAPH::ElementDisplay(int32_t index) {
  if (index == 0) index = BGR_TEXT_LEGEND;
  return index >= 1 && index <= 9 ? bgrElementDisplay(this, index) : nullptr;
}

int32_t BGRGRAPH::GetElementAttributes(int32_t index, QFCPPDISPLAYSETTINGS* out) {
  QFCPPDISPLAYDEF* display = ElementDisplay(index);
  if (!display || !out) return -1;
  return display->Export(out);
}

int32_t BGRGRAPH::SetElementAttributes(int32_t index, const QFCPPDISPLAYSETTINGS* record) {
  QFCPPDISPLAYDEF* display = ElementDisplay(index);
  if (!display || !record) return -1;
  const int32_t wasDrawn = drawn;
  // Cleared only for the import and put back before the result is checked, so a failed import
  // leaves the flag as it was.
  drawn = 0;
  const int32_t result = display->Import(record, 0);
  drawn = wasDrawn;
  if (result != 0) return result;
  bgrFillDefaultExpressions(this);
  MarkStale();
  // Other elements, such as the title at 1, leave the 3D chart standing.
  if ((index >= 2 && index <= 7) || index == 9) ReleaseChart3D();
  return 0;
}

int32_t BGRGRAPH::ElementFontHeight(int32_t index) {
  QFCPPDISPLAYDEF* display = ElementDisplay(index);
  // The cast keeps a height within 0 to 65535, so -1 can only mean that there is no such element.
  return display ? static_cast<uint16_t>(display->FontHeight()) : -1;
}

namespace {

// The other graph's element display exported and imported into this graph's.
int32_t copyElement(BGRGRAPH* graph, BGRGRAPH* other, int32_t index) {
  QFCPPDISPLAYSETTINGS record{};
  // Nothing has been written yet, so this graph's element stays as it was.
  if (other->GetElementAttributes(index, &record) != 0) return -1;
  return graph->SetElementAttributes(index, &record);
}

}  // namespace

int32_t BGRGRAPH::CopySettings(BGRGRAPH* other) {
  if (!other || other == this) return 0;
  drawn = 0;
  // The type comes first, because the overlap step below tests the new type.
  SetType(other->type, 0);
  SetSpacing(Percent(other->spacing));
  // Types other than bar and column keep this 0, whatever the other graph holds.
  overlap = 0;
  if (type == BGR_TYPE_BAR || type == BGR_TYPE_COLUMN) SetOverlap(Percent(other->overlap));
  copyElement(this, other, BGR_TEXT_LEGEND);
  if (copyElement(this, other, BGR_TEXT_DATA_LABELS) == 0) ReleaseChart3D();
  if (legend && other->legend) legend->location = other->legend->location;
  MarkStale();
  ReleaseChart3D();
  copyElement(this, other, BGR_TEXT_LEGEND);
  SetTitleText(other->TitleText());
  copyElement(this, other, BGR_TEXT_TITLE);
  SetSeriesSort(other->seriesSort);
  if (categories && other->categories) {
    int32_t order = 0;
    other->categories->SortOrder(&order);
    // Re-sorts this graph's own categories; the other graph's values are not copied.
    categories->SetSortOrder(order);
  }
  MarkStale();
  return 0;
}

int32_t BGRGRAPH::CopyView(const BGRGRAPH* other) {
  if (!other) return 0;
  SetElevation(other->elevation);
  SetRotation(other->rotation);
  SetPerspective(other->perspective);
  // Depth passes through Percent for its setter, while the three angles and view values above go
  // across as stored.
  SetDepth(Percent(other->depth));
  return 0;
}
