// The grid and crosstab kinds' own properties (ids 394-397): registration, values, the kept
// items and the grid-line display's enabling of the three interactions.
#include "propertymodel/report/report_grid_props.h"
#include "propertymodel/report/report_gv_type.h"

namespace {

// Adapts the grid property functions to the table of hooks that the cross-grid report type calls.
// A value, expression or change hook answers true when it took the id or item and leaves its
// HRESULT in `result`; false sends the caller on to the base type's handling.
void Register(CMT_GV_TYPE_gv* type) { gvreport::RegisterGridProperties(type, type->Processing()); }

bool GetValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString** value, HRESULT* result) {
  if (!gvreport::IsGridId(id)) return false;
  *result = gvreport::GetGridValue(type->context(), id, value);
  return true;
}

bool SetValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString* value, HRESULT* result) {
  if (!gvreport::IsGridId(id)) return false;
  *result = gvreport::SetGridValue(type->context(), id, value);
  return true;
}

// The four carry no conditional expression.
bool GetExpression(CMT_GV_TYPE_gv*, int32_t id, IKcString**, HRESULT* result) {
  if (!gvreport::IsGridId(id)) return false;
  *result = E_ACCESSDENIED;
  return true;
}

bool SetExpression(CMT_GV_TYPE_gv*, int32_t id, IKcString*, HRESULT* result) {
  if (!gvreport::IsGridId(id)) return false;
  *result = E_ACCESSDENIED;
  return true;
}

void Attach(CMT_GV_TYPE_gv* type, IKX_PropertyList* list, int32_t) {
  for (const wchar_t* name : gvreport::kGridItemNames) type->KeepItem(list, name);
}

bool Changed(CMT_GV_TYPE_gv* type, IKX_PropertyList*, IKX_Property* item, int32_t, HRESULT* result) {
  // KeptItem answers null for a name the attached list lacked, so these entries can be null.
  const gvreport::GridItems items = {
      type->KeptItem(gvreport::kGridItemNames[0]), type->KeptItem(gvreport::kGridItemNames[1]),
      type->KeptItem(gvreport::kGridItemNames[2]), type->KeptItem(gvreport::kGridItemNames[3])};
  // False for another item lets the cross-grid type go on to ReportPropertyChanged, which posts
  // the format changes.
  if (!gvreport::OnGridLinesChanged(items, type->context(), item)) return false;
  *result = S_OK;
  return true;
}

}  // namespace

// The null slots are allowed because the report type tests a slot before calling it.
const GvReportGroup gvReportGridGroup = {&Register, &GetValue, &SetValue, &GetExpression, &SetExpression,
                                         &Attach,   &Changed,  nullptr,   nullptr,        nullptr};
