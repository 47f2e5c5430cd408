// The OLE object control's property type.
#include "propertymodel/objects/ole_type.h"

#include <cwchar>
#include <string>

#include "canvas/kxdraw.h"
#include "layout/control_kinds.h"
#include "kxruntime/rt_ole.h"
#include "layout/data_definition.h"
#include "layout/ole_objects.h"
#include "layout/painter_bar.h"
#include "propertymodel/controls/font_rows.h"
#include "propertymodel/objects/choice_lists.h"
#include "propertymodel/property_dialogs.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

constexpr uint8_t kEnabled = 0x40;

bool Own(int32_t id) { return (id >= 301 && id <= 312) || gvaccess::Has(id); }

// The kind fields of the numeric options by id.
const wchar_t* OptionField(int32_t id) {
  switch (id) {
    case 302:
      return L"activation";
    case 304:
      return L"contentsallowed";
    case 305:
      return L"displaytype";
    case 307:
      return L"linkupdateoptions";
    case 310:
      return L"range";
    default:
      return nullptr;
  }
}

}  // namespace

CMT_GV_TYPE_oleGob::CMT_GV_TYPE_oleGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 0, 0) {
  KcStringCreate(L"Gridvale_ole", &helpTopic_);
  systemTypeId_ = 320;
  Register();
}

CMT_GV_TYPE_oleGob::~CMT_GV_TYPE_oleGob() {
  gvchoice::Drop(&rangeItem_);
  gvchoice::Drop(&groupByItem_);
  gvchoice::Drop(&targetItem_);
}

void CMT_GV_TYPE_oleGob::Register() {
  AddProperty(L"border", 301, 4650);
  AddProperty(L"Clientname", 303, 4651);
  AddProperty(L"Activation", 302, 4652);
  AddProperty(L"Contentsallowed", 304, 4653);
  AddProperty(L"DisplayType", 305, 4654);
  AddProperty(L"LinkUpdateOptions", 307, 4655);
  AddProperty(L"Sizetodisplay", 308, 4656);
  AddProperty(L"GroupBy", 306, 4657);
  AddProperty(L"Target", 309, 4658);
  AddProperty(L"Range", 310, 4659);
  gvaccess::Register(this);
  AddProperty(L"Enabled", 311, 8542);
  AddProperty(L"FocusRectangle", 312, 8543);
}

wchar_t** CMT_GV_TYPE_oleGob::Field(const wchar_t* name) const { return pgvKindFieldSlot(record(), name); }

int32_t CMT_GV_TYPE_oleGob::Number(const wchar_t* name) const {
  wchar_t** field = Field(name);
  return field && *field ? LeadingNumber(*field) : 0;
}

void CMT_GV_TYPE_oleGob::StoreNumber(const wchar_t* name, int32_t value) {
  const std::wstring text = std::to_wstring(value);
  gvchoice::StoreText(context(), Field(name), text.c_str());
}

STDMETHODIMP CMT_GV_TYPE_oleGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!Own(id)) return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  if (!value) return E_POINTER;
  *value = nullptr;
  HRESULT result = S_OK;
  if (gvaccess::Get(id, record(), value, &result)) return result;
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!object) return S_OK;
  switch (id) {
    case 301:
      return ShortToText(
          static_cast<int16_t>(painter && painter->canvas && gob() ? kxDrawGetTextAccent(painter->canvas, gob()) : 0),
          value);
    case 302:
    case 304:
    case 305:
    case 307:
      return ShortToText(static_cast<int16_t>(Number(OptionField(id))), value);
    case 303:
    case 306:
    case 309: {
      wchar_t** field = Field(id == 303 ? L"clientname" : id == 306 ? L"groupby" : L"target");
      return TextOrEmpty(field ? *field : nullptr, value);
    }
    case 308:
      return TextOrEmpty((object->flags & GV_RECORD_SIZE_TO_DISPLAY) ? L"1" : L"0", value);
    case 310: {
      const int32_t range = Number(L"range");
      return ShortToText(static_cast<int16_t>(range < -2 ? 0 : range), value);
    }
    case 311:
      return TextOrEmpty((object->flagByte & kEnabled) ? L"yes" : L"no", value);
    default:  // 312
      return FlagToYesNo(object, GV_RECORD_FOCUS_RECTANGLE, value);
  }
}

STDMETHODIMP CMT_GV_TYPE_oleGob::SetPropertyValue(int32_t id, IKcString* value) {
  if (!Own(id)) return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  GvPainterContext* painter = context();
  HRESULT result = S_OK;
  if (gvaccess::Set(id, painter, record(), value, &result)) return result;
  GvControlRecord* object = record();
  if (!painter || !object) return S_OK;
  switch (id) {
    case 301: {
      const uint16_t border = ParseUShort(painter, value);
      if (painter->canvas && gob()) kxDrawSetTextAccent(painter->canvas, gob(), border, 0);
      pgvShowBorderKind(painter, 0, border);
      break;
    }
    case 302:
    case 310:
      // Stored sign-extended: "-2" gives -2.
      StoreNumber(OptionField(id), static_cast<int16_t>(ParseUShort(painter, value)));
      break;
    case 304:
    case 305:
    case 307: {
      const int32_t option = static_cast<int16_t>(ParseUShort(painter, value));
      StoreNumber(OptionField(id), option);
      // The painter's OLE control takes the option at once.
      RtOleObject ole{};
      pgvOleRuntimeObject(painter, gob(), &ole);
      if (id == 304) RtOleSetContentsAllowed(&ole, option);
      else if (id == 305) RtOleSetDisplayType(&ole, option);
      else RtOleSetLinkUpdate(&ole, option);
      break;
    }
    case 303:
      ReplacePoolText(painter, Field(L"clientname"), value);
      break;
    case 306:
    case 309:
      // The group-by and target data change only through the OLE data dialog.
      break;
    case 308:
      if (ParseUShort(painter, value)) object->flags |= GV_RECORD_SIZE_TO_DISPLAY;
      else object->flags &= static_cast<uint16_t>(~GV_RECORD_SIZE_TO_DISPLAY);
      PublishRefresh(painter);
      break;
    case 311:
      if (wcscmp(TextOf(value), L"yes") == 0) object->flagByte |= kEnabled;
      else object->flagByte &= static_cast<uint8_t>(~kEnabled);
      painter->modified = 1;
      break;
    default:  // 312
      ParseFlag(painter, object, value, GV_RECORD_FOCUS_RECTANGLE);
      break;
  }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_oleGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (!Own(id) || id == 268) return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  GvControlRecord* object = record();
  if (!object) return E_ACCESSDENIED;
  if (id == 301) {
    const int index = pgvKindFieldIndex(object->kind, L"border");
    return ExprTextOrDenied(index >= 0 ? object->kindExpressions[index] : nullptr, expression);
  }
  if (id == 311) return ExprTextOrDenied(object->enabledExpression, expression);
  if (gvaccess::Has(id)) {
    wchar_t** field = gvaccess::ExpressionField(id, object);
    return ExprTextOrDenied(field ? *field : nullptr, expression);
  }
  return E_ACCESSDENIED;
}

STDMETHODIMP CMT_GV_TYPE_oleGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (!Own(id) || id == 268) return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
  GvControlRecord* object = record();
  if (!object) return E_ACCESSDENIED;
  wchar_t** field = nullptr;
  if (id == 301) {
    const int index = pgvKindFieldIndex(object->kind, L"border");
    field = index >= 0 ? &object->kindExpressions[index] : nullptr;
  } else if (id == 311) {
    field = &object->enabledExpression;
  } else if (gvaccess::Has(id)) {
    field = gvaccess::ExpressionField(id, object);
  }
  if (!field) return E_ACCESSDENIED;
  ReplacePoolText(context(), field, expression);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_oleGob::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  gvchoice::Drop(&groupByItem_);
  gvchoice::Drop(&targetItem_);
  if (!list) return S_OK;
  groupByItem_ = gvchoice::FindItem(list, L"GroupBy");
  targetItem_ = gvchoice::FindItem(list, L"Target");
  if (multiple) return S_OK;
  gvchoice::Drop(&rangeItem_);
  rangeItem_ = gvchoice::FindItem(list, L"Range");
  if (!rangeItem_) return S_OK;
  IKX_ListProperty* choices = nullptr;
  if (SUCCEEDED(rangeItem_->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))) && choices) {
    GvPainterContext* painter = context();
    const GvDataDefinition* data = painter && painter->layout ? painter->layout->data : nullptr;
    const int levels = data ? data->levelCount : 0;
    for (int level = 1; level <= levels; ++level) {
      wchar_t text[40] = L"";
      swprintf(text, 40, L"Group %d\t%d", level, level);
      IKcString* choice = nullptr;
      if (SUCCEEDED(KcStringCreate(text, &choice)) && choice) {
        choices->AddItem(choice, 0);
        choice->Release();
      }
    }
    choices->Release();
  }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_oleGob::OnPropertyCommand(IKX_PropertyList*, IKX_Property* item, intptr_t, intptr_t, int32_t) {
  if (!item || (item != groupByItem_ && item != targetItem_)) return S_OK;
  const int mode = item == groupByItem_ ? 1 : 2;
  GvPainterContext* painter = context();
  pgvOleDataDialog(painter, gob(), mode);
  PublishRefresh(painter);
  wchar_t** field = Field(mode == 1 ? L"groupby" : L"target");
  IKcString* shown = nullptr;
  if (SUCCEEDED(TextOrEmpty(field ? *field : nullptr, &shown)) && shown) {
    item->SetValueAsString(shown);
    shown->Release();
  }
  return S_OK;
}
