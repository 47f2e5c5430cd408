// The label kind's own properties (ids 394-405): registration with the labels file's labels,
// values with the relayout, and the kept label items.
#include "propertymodel/report/report_gv_type.h"
#include "propertymodel/report/report_label_props.h"

namespace {

// Gives null for a type that is no label type. Register then passes no buffer for the labels file
// and SetValue passes an empty name, so neither may assume the cast worked.
CMT_GV_TYPE_gvLabel* Label(CMT_GV_TYPE_gv* type) { return dynamic_cast<CMT_GV_TYPE_gvLabel*>(type); }

void Register(CMT_GV_TYPE_gv* type) {
  CMT_GV_TYPE_gvLabel* label = Label(type);
  gvreport::RegisterLabelProperties(type, label ? label->LabelsFile() : nullptr);
}

bool GetValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString** value, HRESULT* result) {
  // False means the id is not this group's, and *result is left untouched. True means it is
  // answered, which includes ids 396, 397 and 402: these give S_OK with a null value.
  if (!gvreport::IsLabelId(id)) return false;
  *result = gvreport::GetLabelValue(type->context(), id, value);
  return true;
}

bool SetValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString* value, HRESULT* result) {
  if (!gvreport::IsLabelId(id)) return false;
  gvreport::LabelItems items;
  IKX_Property** slots[8] = {&items.columns, &items.height,  &items.width,          &items.rows,
                             &items.sheet,   &items.topDown, &items.columnsSpacing, &items.rowsSpacing};
  // Slots and names are paired by position alone: slot 3 is rows because kLabelItemNames[3] is
  // Label.Rows. Changing the order of one list without the other would show values in the wrong
  // items.
  for (int i = 0; i < 8; ++i) *slots[i] = type->KeptItem(gvreport::kLabelItemNames[i]);
  const gvreport::MarginItems margins = {type->KeptItem(L"Print.Margin.Top"), type->KeptItem(L"Print.Margin.Left"),
                                         type->KeptItem(L"Print.Margin.Right"), type->KeptItem(L"Print.Margin.Bottom")};
  CMT_GV_TYPE_gvLabel* label = Label(type);
  *result = gvreport::SetLabelValue(type->context(), id, value, label ? label->LabelsFile() : L"", items, margins);
  return true;
}

// All but ids 396, 397 and 402 (which the report type answers) carry no expression.
bool GetExpression(CMT_GV_TYPE_gv*, int32_t id, IKcString**, HRESULT* result) {
  // Narrower than the test in GetValue: ids 396, 397 and 402 return false here although their
  // values are answered above.
  if (!gvreport::IsLabelExpressionDenied(id)) return false;
  *result = E_ACCESSDENIED;
  return true;
}

bool SetExpression(CMT_GV_TYPE_gv*, int32_t id, IKcString*, HRESULT* result) {
  if (!gvreport::IsLabelExpressionDenied(id)) return false;
  *result = E_ACCESSDENIED;
  return true;
}

void Attach(CMT_GV_TYPE_gv* type, IKX_PropertyList* list, int32_t) {
  // SetValue later looks the items up under these same names, so both must go through
  // kLabelItemNames.
  for (const wchar_t* name : gvreport::kLabelItemNames) type->KeepItem(list, name);
}

}  // namespace

const GvReportGroup gvReportLabelGroup = {&Register, &GetValue, &SetValue, &GetExpression, &SetExpression,
                                          &Attach,   nullptr,   nullptr,   nullptr,        nullptr};
