// The label report's own properties (ids 394-405): the predefined label chosen from the
// labels file, the label's size, how many labels go across and down, their spacing, the paper
// kind and the arrangement. Choosing a predefined label copies its sheet from the labels file
// into the painter record, the print margins and the list; every geometry change relays the
// canvas's label sheet and the detail band at once.
#pragma once

#include <stdint.h>

#include <string>

#include "propertymodel/property_type.h"

namespace gvreport {

// The eight items the label kind keeps from the attached list, in their order (not referenced:
// the report type keeps them), null when absent.
inline constexpr const wchar_t* kLabelItemNames[8] = {
    L"Label.Columns", L"Label.Height",  L"Label.Width",           L"Label.Rows",
    L"Label.Sheet",   L"Label.TopDown", L"Label.Columns.Spacing", L"Label.Rows.Spacing"};
struct LabelItems {
  IKX_Property* columns = nullptr;
  IKX_Property* height = nullptr;
  IKX_Property* width = nullptr;
  IKX_Property* rows = nullptr;
  IKX_Property* sheet = nullptr;
  IKX_Property* topDown = nullptr;
  IKX_Property* columnsSpacing = nullptr;
  IKX_Property* rowsSpacing = nullptr;
};
// The report type's four kept print-margin items, which a chosen label fills.
struct MarginItems {
  IKX_Property* top = nullptr;
  IKX_Property* left = nullptr;
  IKX_Property* right = nullptr;
  IKX_Property* bottom = nullptr;
};

inline bool IsLabelId(int32_t id) { return id >= 394 && id <= 405; }
// Whether the label id carries no conditional expression of its own (all but 396, 397, 402).
inline bool IsLabelExpressionDenied(int32_t id) { return IsLabelId(id) && id != 396 && id != 397 && id != 402; }
// Finds the labels file into `file` (260 characters) and registers redoLabel.Name, whose
// choices are the file's label names, then the eight geometry properties.
void RegisterLabelProperties(CMT_GV_TYPE* type, wchar_t* file);
// The descriptor of redoLabel.Name: string 6008 followed by the joined label names.
std::wstring LabelNameDescriptor(const wchar_t* file);
HRESULT GetLabelValue(GvPainterContext* context, int32_t id, IKcString** value);
// Stores the value; redoLabel.Name applies the chosen label's sheet from `file`, the
// geometry values relay the canvas. Ids 396, 397 and 402 store nothing.
HRESULT SetLabelValue(GvPainterContext* context, int32_t id, IKcString* value, const wchar_t* file,
                      const LabelItems& items, const MarginItems& margins);
// Copies the sheet of the painter's label name from the labels file into the painter record
// and the print margins, shows the values in the kept items and relays the canvas.
void ApplyLabelSheet(GvPainterContext* context, const wchar_t* file, const LabelItems& items,
                     const MarginItems& margins);
// The canvas's label sheet set from the painter record and the detail band sized to the label
// height.
void RelayLabels(GvPainterContext* context, int mode);
// The canvas label mode of a painter shape: 3 (oval) 1, 6 (round rectangle) 3, else 2.
int LabelModeOfShape(int shape);

}  // namespace gvreport
