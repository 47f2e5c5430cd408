// The OLE report's properties.
#include "propertymodel/report/report_ole_props.h"

#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "kxruntime/rt_ole.h"
#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "layout/ole_objects.h"
#include "layout/painter_utils.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace gvreport {

namespace {

// The record's kind field `name`, or null when the kind has none.
wchar_t** Field(const OleTarget& target, const wchar_t* name) {
  if (!target.record) return nullptr;
  // The position depends on the record's kind, so it is looked up by name on each call. The result
  // points into the record itself: callers can replace the text through it, and the text it points
  // to may be null.
  const int at = pgvKindFieldIndex(target.record->kind, name);
  return at < 0 ? nullptr : &target.record->kindValues[at];
}

// A 32-bit field read through its low 16 bits.
HRESULT ShortField(const OleTarget& target, const wchar_t* name, IKcString** value) {
  wchar_t** field = Field(target, name);
  // A missing field and an empty slot both count as 0. A stored 65535 is shown as -1 and 70000 as
  // 4464, since only the low 16 bits are kept and taken as signed.
  const int32_t stored = field && *field ? LeadingNumber(*field) : 0;
  return ShortToText(static_cast<int16_t>(stored & 0xFFFF), value);
}

// The 16-bit value of the text stored sign-extended as the field's decimal text.
int32_t StoreShort(GvPainterContext* context, const OleTarget& target, const wchar_t* name, IKcString* value) {
  // "40000" is stored as the text "-25536", which ShortField reads back as the same 16-bit value.
  const int32_t parsed = static_cast<int16_t>(ParseUShort(context, value));
  wchar_t** field = Field(target, name);
  // The number is returned even when the kind has no such field, so TellRuntime still gets the
  // typed option.
  if (!field) return parsed;
  wchar_t text[16];
  swprintf(text, 16, L"%d", parsed);
  // The old text goes back to the pool before its pointer is overwritten.
  if (*field) KcPoolFree(context->pool, *field);
  *field = KcPoolStrDup(context->pool, text, context->subPool);
  return parsed;
}

// The report's OLE control takes a run-time option at once, as the OLE object's type gives it.
void TellRuntime(GvPainterContext* context, const OleTarget& target, int32_t id, int32_t option) {
  RtOleObject ole{};
  // Without a canvas object or a run-time object behind it there is nobody to tell; the value is
  // already in the record by then.
  if (!target.gob || !pgvOleRuntimeObject(context, target.gob, &ole)) return;
  // The last branch takes every id but 395 and 396, so it serves 398. An option with another id
  // needs its own branch.
  if (id == 395) RtOleSetContentsAllowed(&ole, option);
  else if (id == 396) RtOleSetDisplayType(&ole, option);
  else RtOleSetLinkUpdate(&ole, option);
}

}  // namespace

OleTarget FindOleTarget(GvPainterContext* context) {
  OleTarget target;
  if (!context || !context->canvas) return target;
  // The search runs only when no control is current. It then makes the first OLE control on the
  // canvas current for the whole painter, an effect that outlasts this call.
  if (!context->currentControl) {
    for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) {
      const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
      if (record && record->kind == GV_KIND_OLE) {
        context->currentControl = gob;
        break;
      }
    }
  }
  target.gob = static_cast<KXDrawGob*>(context->currentControl);
  // With no control found both pointers stay null, and the functions below treat a null record as
  // nothing to read or store.
  if (target.gob) target.record = static_cast<GvControlRecord*>(kxDrawGetUserData(context->canvas, target.gob));
  return target;
}

void RegisterOleProperties(CMT_GV_TYPE* type) {
  if (!type) return;
  type->AddProperty(L"Name", 401, 8324);
  type->AddProperty(L"Clientname", 394, 6001);
  type->AddProperty(L"Contentsallowed", 395, 6002);
  type->AddProperty(L"DisplayType", 396, 6003);
  type->AddProperty(L"Activation", 397, 6004);
  type->AddProperty(L"LinkUpdateOptions", 398, 6005);
  type->AddProperty(L"GroupBy", 399, 6006);
  type->AddProperty(L"Target", 400, 6007);
}

HRESULT GetOleValue(GvPainterContext*, const OleTarget& target, int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  // A missing control is no error: the value stays null and the call succeeds.
  if (!target.record) return S_OK;
  switch (id) {
    case 401:
      return TextOrEmpty(target.record->name, value);
    case 394: {
      wchar_t** client = Field(target, L"clientname");
      // "untitled" is only shown, never written into the record.
      return KcStringCreate(client && *client ? *client : L"untitled", value);
    }
    case 395:
      return ShortField(target, L"contentsallowed", value);
    case 396:
      return ShortField(target, L"displaytype", value);
    case 397:
      return ShortField(target, L"activation", value);
    case 398:
      return ShortField(target, L"linkupdateoptions", value);
    case 399:
    case 400: {
      wchar_t** mapping = Field(target, id == 399 ? L"groupby" : L"target");
      // Two levels can be absent, the field and its text; both give the empty text.
      return TextOrEmpty(mapping ? *mapping : nullptr, value);
    }
    default:
      return S_OK;
  }
}

HRESULT SetOleValue(GvPainterContext* context, const OleTarget& target, int32_t id, IKcString* value) {
  if (!context || !target.record) return S_OK;
  switch (id) {
    case 401: {
      const wchar_t* name = TakeText(context, value);
      // The check comes before anything is changed, so a refused name leaves the record as it was.
      if (!pgvIsValidControlName(context, name, 1)) {
        SyStatusText(context->ide, kxgvd::Module(), 3619, SY_STATUS_ERROR, name);
        return E_ACCESSDENIED;
      }
      // The name is handed over together with the record instead of being written here, unlike the
      // plain text fields below.
      pgvRegisterControlName(context, target.record, name);
      PublishRefresh(context);
      return S_OK;
    }
    case 394: {
      wchar_t** client = Field(target, L"clientname");
      if (client) {
        if (*client) KcPoolFree(context->pool, *client);
        *client = KcPoolStrDup(context->pool, TakeText(context, value), context->subPool);
      }
      PublishRefresh(context);
      return S_OK;
    }
    case 395:
      // StoreShort is evaluated as an argument, so the record holds the value before the run-time
      // object gets the option, and the refresh follows both.
      TellRuntime(context, target, 395, StoreShort(context, target, L"contentsallowed", value));
      PublishRefresh(context);
      return S_OK;
    case 396:
      TellRuntime(context, target, 396, StoreShort(context, target, L"displaytype", value));
      PublishRefresh(context);
      return S_OK;
    case 397:
      // Only stored: the run-time object is not told and no refresh is published.
      StoreShort(context, target, L"activation", value);
      return S_OK;
    case 398:
      TellRuntime(context, target, 398, StoreShort(context, target, L"linkupdateoptions", value));
      PublishRefresh(context);
      return S_OK;
    case 399:
    case 400:
      // The passed text is ignored. Both mappings are edited in the OLE data dialog, and
      // ShowOleMapping puts the record's text back into the item.
      PublishRefresh(context);
      return S_OK;
    default:
      return S_OK;
  }
}

void ShowOleMapping(const OleTarget& target, IKX_Property* item, int page) {
  if (!item) return;
  wchar_t** mapping = Field(target, page == 1 ? L"groupby" : L"target");
  IKcString* text = nullptr;
  // The text is built from the record, so the item shows the edited mapping and not what stood in
  // it before.
  if (FAILED(TextOrEmpty(mapping ? *mapping : nullptr, &text)) || !text) return;
  item->SetValueAsString(text);
  text->Release();
}

}  // namespace gvreport
