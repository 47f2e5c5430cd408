// The report type's 3-D viewport group (register step 8): the 24 viewport settings, offered
// when the environment switch is on and answered by id on every report type.
#include "propertymodel/report/report_gv_type.h"
#include "propertymodel/report/report_viewport_props.h"

namespace {

void Register(CMT_GV_TYPE_gv* type) {
  if (pgvViewport3dEnabled()) gvreport::RegisterViewportProperties(type);
}

bool GetValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString** value, HRESULT* result) {
  if (!gvreport::IsViewportId(id)) return false;
  *result = gvreport::GetViewportValue(type->context(), id, value);
  return true;
}

bool SetValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString* value, HRESULT* result) {
  if (!gvreport::IsViewportId(id)) return false;
  *result = gvreport::SetViewportValue(type->context(), id, value);
  return true;
}

bool GetExpression(CMT_GV_TYPE_gv* type, int32_t id, IKcString** expression, HRESULT* result) {
  if (!gvreport::IsViewportId(id)) return false;
  *result = gvreport::GetViewportExpression(type->context(), id, expression);
  return true;
}

bool SetExpression(CMT_GV_TYPE_gv* type, int32_t id, IKcString* expression, HRESULT* result) {
  if (!gvreport::IsViewportId(id)) return false;
  *result = gvreport::SetViewportExpression(type->context(), id, expression);
  return true;
}

}  // namespace

const GvReportGroup gvReportViewportGroup = {&Register, &GetValue, &SetValue, &GetExpression, &SetExpression,
                                             nullptr,   nullptr,   nullptr,   nullptr,        nullptr};
