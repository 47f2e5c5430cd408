// The report type's data export and import group (register step 6, attach step 5): the
// entries of the group's table over the type's GvReportExportProps.
#include <new>

#include "propertymodel/report/report_export_props.h"
#include "propertymodel/report/report_gv_type.h"

namespace {

struct ExportState final : GvReportGroupState {
  explicit ExportState(CMT_GV_TYPE_gv* type)
      : props(type->context(), reinterpret_cast<int32_t*>(const_cast<GV_ReportPropertyPages*>(&type->Pages()))) {}
  GvReportExportProps props;
};

GvReportExportProps* Props(CMT_GV_TYPE_gv* type) {
  GvReportGroupState*& state = type->GroupState(GV_GROUP_EXPORT);
  if (!state) state = new (std::nothrow) ExportState(type);
  return state ? &static_cast<ExportState*>(state)->props : nullptr;
}

void Register(CMT_GV_TYPE_gv* type) {
  if (GvReportExportProps* props = Props(type)) props->Register(type);
}

bool GetValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString** value, HRESULT* result) {
  if (!GvReportExportProps::Owns(id) || !type->context()) return false;
  GvReportExportProps* props = Props(type);
  *result = props ? props->GetValue(id, value) : E_OUTOFMEMORY;
  return true;
}

bool SetValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString* value, HRESULT* result) {
  if (!GvReportExportProps::Owns(id) || !type->context()) return false;
  GvReportExportProps* props = Props(type);
  *result = props ? props->SetValue(id, value) : E_OUTOFMEMORY;
  return true;
}

bool GetExpression(CMT_GV_TYPE_gv* type, int32_t id, IKcString** expression, HRESULT* result) {
  if (!GvReportExportProps::Owns(id) || !type->context()) return false;
  GvReportExportProps* props = Props(type);
  *result = props ? props->GetExpression(id, expression) : E_OUTOFMEMORY;
  return true;
}

bool SetExpression(CMT_GV_TYPE_gv* type, int32_t id, IKcString* expression, HRESULT* result) {
  if (!GvReportExportProps::Owns(id) || !type->context()) return false;
  GvReportExportProps* props = Props(type);
  *result = props ? props->SetExpression(id, expression) : E_OUTOFMEMORY;
  return true;
}

void Attach(CMT_GV_TYPE_gv* type, IKX_PropertyList* list, int32_t) {
  GvReportExportProps* props = Props(type);
  if (!props) return;
  props->Attach(list);
  // The report posts the format and method changes of the items it keeps itself.
  type->KeepItem(list, L"Export");
  type->KeepItem(list, L"Import");
  if (type->Pages().exportFormat == 1) type->KeepItem(list, L"Export.PDF.Method");
}

}  // namespace

const GvReportGroup gvReportExportGroup = {&Register, &GetValue, &SetValue, &GetExpression, &SetExpression,
                                           &Attach,   nullptr,   nullptr,   nullptr,        nullptr};
