// The report type's web generation and script generation group (register step 5, attach
// step 4, the Generate File command): the entries of the group's table over the type's
// GvReportWebProps.
#include <new>

#include "propertymodel/report/report_gv_type.h"
#include "propertymodel/report/report_web_props.h"

namespace {

static_assert(sizeof(GV_ReportPropertyPages) == 6 * sizeof(int32_t), "the page state is six words in order");

struct WebState final : GvReportGroupState {
  explicit WebState(CMT_GV_TYPE_gv* type)
      : props(type->context(), reinterpret_cast<int32_t*>(const_cast<GV_ReportPropertyPages*>(&type->Pages())),
              type->services()) {}
  GvReportWebProps props;
};

// The type's web properties, made with its first use (null when memory is exhausted).
GvReportWebProps* Props(CMT_GV_TYPE_gv* type) {
  GvReportGroupState*& state = type->GroupState(GV_GROUP_WEB);
  if (!state) state = new (std::nothrow) WebState(type);
  return state ? &static_cast<WebState*>(state)->props : nullptr;
}

void Register(CMT_GV_TYPE_gv* type) {
  if (GvReportWebProps* props = Props(type)) props->Register(type);
}

bool GetValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString** value, HRESULT* result) {
  if (!GvReportWebProps::Owns(id) || !type->context()) return false;
  GvReportWebProps* props = Props(type);
  *result = props ? props->GetValue(id, value) : E_OUTOFMEMORY;
  return true;
}

bool SetValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString* value, HRESULT* result) {
  if (!GvReportWebProps::Owns(id) || !type->context()) return false;
  GvReportWebProps* props = Props(type);
  *result = props ? props->SetValue(id, value) : E_OUTOFMEMORY;
  return true;
}

bool GetExpression(CMT_GV_TYPE_gv* type, int32_t id, IKcString** expression, HRESULT* result) {
  if (!GvReportWebProps::Owns(id) || !type->context()) return false;
  GvReportWebProps* props = Props(type);
  *result = props ? props->GetExpression(id, expression) : E_OUTOFMEMORY;
  return true;
}

bool SetExpression(CMT_GV_TYPE_gv* type, int32_t id, IKcString* expression, HRESULT* result) {
  if (!GvReportWebProps::Owns(id) || !type->context()) return false;
  GvReportWebProps* props = Props(type);
  *result = props ? props->SetExpression(id, expression) : E_OUTOFMEMORY;
  return true;
}

void Attach(CMT_GV_TYPE_gv* type, IKX_PropertyList* list, int32_t) {
  GvReportWebProps* props = Props(type);
  if (!props) return;
  props->Attach(list);
  // The report posts the format changes of the items it keeps itself.
  type->KeepItem(list, L"WebGV");
  type->KeepItem(list, L"JSGEN");
}

bool Command(CMT_GV_TYPE_gv* type, IKX_PropertyList*, IKX_Property* item, intptr_t, intptr_t, int32_t,
             HRESULT* result) {
  GvReportGroupState* state = type->GroupState(GV_GROUP_WEB);
  return state && static_cast<WebState*>(state)->props.Command(item, result);
}

}  // namespace

const GvReportGroup gvReportWebGroup = {&Register, &GetValue, &SetValue, &GetExpression, &SetExpression,
                                        &Attach,   nullptr,   &Command,  nullptr,        nullptr};
