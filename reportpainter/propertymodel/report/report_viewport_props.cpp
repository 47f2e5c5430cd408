// The 3-D viewport's properties and the switch that offers them.
#include "propertymodel/report/report_viewport_props.h"

#include "layout/report_records.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

int pgvViewport3dEnabled() {
  static int enabled = -1;
  if (enabled < 0) {
    enabled = 0;
    wchar_t value[8] = {};
    if (GetEnvironmentVariableW(L"KX12_POSTKX12ENABLED", value, 8) > 0 && (value[0] == L'T' || value[0] == L't'))
      enabled = 1;
  }
  return enabled;
}

namespace gvreport {

namespace {

// A viewport setting: its property, the place of its value in the viewport record and of its
// expression (-1 without one), in registration order.
struct ViewportProperty {
  const wchar_t* name;
  int32_t id;
  UINT descriptor;
  int value;
  int expression;
};

const ViewportProperty kViewport[] = {
    {L"Viewport3D.Quality", 382, 4974, 11, -1},
    {L"Viewport3D.Pages.Total.Visible", 377, 4969, 6, 0},
    {L"Viewport3D.Pages.Width", 378, 4970, 7, -1},
    {L"Viewport3D.Pages.Height", 379, 4971, 8, -1},
    {L"Viewport3D.Pages.Focal.Position", 380, 4972, 9, 1},
    {L"Viewport3D.Camera.Distance", 372, 4964, 0, -1},
    {L"Viewport3D.Camera.Elevation", 373, 4965, 1, -1},
    {L"Viewport3D.Camera.Rotation", 374, 4966, 2, -1},
    {L"Viewport3D.Perspective", 381, 4973, 10, -1},
    {L"Viewport3D.Orthogonal", 376, 4968, 12, -1},
    {L"Viewport3D.Refresh.On.Mouseover", 384, 4976, 13, -1},
    {L"Viewport3D.Current.Page.On.Click", 375, 4967, 5, -1},
    {L"Viewport3D.Animation.Duration", 370, 4962, 3, -1},
    {L"Viewport3D.Animation.Transitions", 371, 4963, 4, -1},
    {L"Viewport3D.Translation.X", 390, 4982, 20, 8},
    {L"Viewport3D.Translation.Y", 391, 4983, 21, 9},
    {L"Viewport3D.Translation.Z", 392, 4984, 22, 10},
    {L"Viewport3D.Rotation.X", 385, 4977, 15, 3},
    {L"Viewport3D.Rotation.Y", 386, 4978, 16, 4},
    {L"Viewport3D.Rotation.Z", 387, 4979, 17, 5},
    {L"Viewport3D.Scaling.Width", 388, 4980, 18, 6},
    {L"Viewport3D.Scaling.Height", 389, 4981, 19, 7},
    {L"Viewport3D.Reflection", 383, 4975, 14, 2},
    {L"Viewport3D.Transparency", 393, 4985, 23, 11},
};

const ViewportProperty* Find(int32_t id) {
  for (const ViewportProperty& property : kViewport)
    if (property.id == id) return &property;
  return nullptr;
}

GvViewportSettings* Viewport(GvPainterContext* context) {
  return context && context->records ? &context->records->viewport : nullptr;
}

}  // namespace

void RegisterViewportProperties(CMT_GV_TYPE* type) {
  if (!type) return;
  for (const ViewportProperty& property : kViewport) type->AddProperty(property.name, property.id, property.descriptor);
}

HRESULT GetViewportValue(GvPainterContext* context, int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  const ViewportProperty* property = Find(id);
  GvViewportSettings* viewport = Viewport(context);
  if (!property || !viewport) return S_OK;
  return LongToText(viewport->values[property->value], value);
}

HRESULT SetViewportValue(GvPainterContext* context, int32_t id, IKcString* value) {
  const ViewportProperty* property = Find(id);
  GvViewportSettings* viewport = Viewport(context);
  if (!property || !viewport) return S_OK;
  viewport->values[property->value] = ParseLong(context, value);
  return S_OK;
}

HRESULT GetViewportExpression(GvPainterContext* context, int32_t id, IKcString** expression) {
  if (!expression) return E_POINTER;
  *expression = nullptr;
  const ViewportProperty* property = Find(id);
  GvViewportSettings* viewport = Viewport(context);
  if (!property || property->expression < 0 || !viewport) return E_ACCESSDENIED;
  return ExprTextOrDenied(viewport->expressions[property->expression], expression);
}

HRESULT SetViewportExpression(GvPainterContext* context, int32_t id, IKcString* expression) {
  const ViewportProperty* property = Find(id);
  GvViewportSettings* viewport = Viewport(context);
  if (!property || property->expression < 0) return E_ACCESSDENIED;
  if (!viewport) return S_OK;
  ReplacePoolText(context, &viewport->expressions[property->expression], expression);
  return S_OK;
}

}  // namespace gvreport
