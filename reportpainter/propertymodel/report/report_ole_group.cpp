// The OLE kind's own properties (ids 394-401): the report's OLE control found when the type is
// made, its values, the kept GroupBy and Target items and their OLE data dialog.
#include <new>

#include "propertymodel/property_dialogs.h"
#include "propertymodel/report/report_gv_type.h"
#include "propertymodel/report/report_ole_props.h"
#include "propertymodel/value_text.h"

namespace {

// The OLE control the type edits, found once when it is made.
struct OleState : GvReportGroupState {
  gvreport::OleTarget target;
};

gvreport::OleTarget TargetOf(CMT_GV_TYPE_gv* type) {
  auto* state = dynamic_cast<OleState*>(type->GroupState(GV_GROUP_KIND));
  return state ? state->target : gvreport::OleTarget{};
}

void Register(CMT_GV_TYPE_gv* type) {
  GvReportGroupState*& slot = type->GroupState(GV_GROUP_KIND);
  delete slot;
  auto* state = new (std::nothrow) OleState;
  if (state) state->target = gvreport::FindOleTarget(type->context());
  slot = state;
  gvreport::RegisterOleProperties(type);
}

bool GetValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString** value, HRESULT* result) {
  if (!gvreport::IsOleId(id)) return false;
  *result = gvreport::GetOleValue(type->context(), TargetOf(type), id, value);
  return true;
}

bool SetValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString* value, HRESULT* result) {
  if (!gvreport::IsOleId(id)) return false;
  *result = gvreport::SetOleValue(type->context(), TargetOf(type), id, value);
  return true;
}

// None of the eight carries a conditional expression.
bool GetExpression(CMT_GV_TYPE_gv*, int32_t id, IKcString**, HRESULT* result) {
  if (!gvreport::IsOleId(id)) return false;
  *result = E_ACCESSDENIED;
  return true;
}

bool SetExpression(CMT_GV_TYPE_gv*, int32_t id, IKcString*, HRESULT* result) {
  if (!gvreport::IsOleId(id)) return false;
  *result = E_ACCESSDENIED;
  return true;
}

void Attach(CMT_GV_TYPE_gv* type, IKX_PropertyList* list, int32_t) {
  type->KeepItem(list, L"GroupBy");
  type->KeepItem(list, L"Target");
}

// GroupBy and Target open the OLE data dialog on their page and show the edited text; every
// other item does nothing.
bool Command(CMT_GV_TYPE_gv* type, IKX_PropertyList*, IKX_Property* item, intptr_t, intptr_t, int32_t,
             HRESULT* result) {
  *result = S_OK;
  const int page = item == type->KeptItem(L"GroupBy") ? 1 : item == type->KeptItem(L"Target") ? 2 : 0;
  if (!page) return true;
  const gvreport::OleTarget target = TargetOf(type);
  pgvOleDataDialog(type->context(), target.gob, page);
  gvprop::PublishRefresh(type->context());
  gvreport::ShowOleMapping(target, item, page);
  return true;
}

}  // namespace

const GvReportGroup gvReportOleGroup = {&Register, &GetValue, &SetValue, &GetExpression, &SetExpression,
                                        &Attach,   nullptr,   &Command,  nullptr,        nullptr};
