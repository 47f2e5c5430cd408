// The nested report's property type.
#include "propertymodel/controls/report_type.h"

#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/nested_refresh.h"
#include "layout/nested_reports.h"
#include "layout/painter_bar.h"
#include "layout/painter_utils.h"
#include "propertymodel/controls/font_rows.h"
#include "propertymodel/controls/pen_items.h"
#include "propertymodel/property_dialogs.h"
#include "propertymodel/property_variable.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

constexpr uint8_t kNewPage = 0x80, kTrailFooter = 0x40, kShowBackground = 0x20, kEnabled = 0x10;

bool Own(int32_t id) { return (id >= 301 && id <= 310 && id != 305) || gvaccess::Has(id); }

uint8_t FlagBit(int32_t id) {
  switch (id) {
    case 306:
      return kNewPage;
    case 307:
      return kTrailFooter;
    case 308:
      return kShowBackground;
    default:
      return kEnabled;
  }
}

// The name of an argument type in the arguments text, empty for a code without one.
std::wstring TypeName(int16_t type) {
  static const wchar_t* const kNames[] = {L"", L"Number", L"Decimal", L"String", L"Datetime", L"Date", L"Time"};
  const int base = type & 0xFF;
  if (base < 1 || base > 6) return L"";
  return std::wstring(kNames[base]) + ((type & GV_ARGUMENT_LIST) ? L" array" : L"");
}

IKcString* NewString(const std::wstring& text) {
  IKcString* made = nullptr;
  KcStringCreate(text.c_str(), &made);
  return made;
}

// Whether the report of the control is a rich-text report.
bool IsRichText(HWND control, const wchar_t* syntax) {
  wchar_t* style = GveDescribeWindow(control, L"gridvale.processing");
  bool rich = style && wcscmp(style, L"7") == 0;
  if (style) GveFreeString(style);
  if (!rich && syntax) rich = wcsstr(syntax, L"processing=7") != nullptr;
  return rich;
}

// The nested-report information of the report object named `name` in the session's
// libraries, or null when none holds it.
GvLayoutRecord* NestedInfo(GvPainterContext* painter, const wchar_t* name) {
  GveObject* report = nullptr;
  HWND control = pgvCreateNestedReportControl(painter, name, &report);
  if (!control) return nullptr;
  GvLayoutRecord* info = pgvCopyNestedReportInfo(painter, report);
  DestroyWindow(control);
  GveDestroyObject(report);
  return info;
}

}  // namespace

CMT_GV_TYPE_reportGob::CMT_GV_TYPE_reportGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 0, 0) {
  KcStringCreate(L"Gridvale_report", &helpTopic_);
  Register();
  systemTypeId_ = 317;
}

CMT_GV_TYPE_reportGob::~CMT_GV_TYPE_reportGob() {
  ReleaseItems();
  if (accepted_) accepted_->Release();
}

void CMT_GV_TYPE_reportGob::ReleaseItems() {
  for (IKX_Property** item : {&criteria_, &redo_, &clear_, &arguments_}) {
    if (*item) (*item)->Release();
    *item = nullptr;
  }
}

void CMT_GV_TYPE_reportGob::Register() {
  AddProperty(L"border", 301, 4460);
  AddPropertyText(L"Criteria", 303,
                  L"DataType=String\tGroup=Criteria\tOrder=0\tStyle=EditDialog\tMultiLine=true\tLines=4\tReadOnly="
                  L"true\tLabel=Criteria\tHelp=911");
  AddPropertyText(
      L"redoDataObject", 304,
      L"DataType=String\tGroup=General\tOrder=0\tStyle=KXObject\tSystemType=gridvale\tLabel=Report\tHelp=911");
  AddPropertyText(L"Height.AutoSize", 302,
                  L"DataType=boolean\tGroup=Position\tOrder=0\tStyle=Boolean\tLabel=Autosize Height\tHelp=");
  if (context() && context()->style == 5) {
    AddPropertyText(L"NewPage", 306,
                    L"DataType=boolean\tGroup=General\tOrder=0\tStyle=Boolean\ttrue=yes\tfalse=no\tLabel=New "
                    L"Page\tHelp=");
    AddPropertyText(L"Trail_Footer", 307,
                    L"DataType=boolean\tGroup=General\tOrder=0\tStyle=Boolean\ttrue=yes\tfalse=no\tLabel=Trail "
                    L"Footer\tHelp=911\tItems=Test\tValues=0");
  }
  AddPropertyText(L"ShowBackground", 308,
                  L"DataType=boolean\tGroup=General\tOrder=0\tStyle=Boolean\ttrue=yes\tfalse=no\tLabel=Show "
                  L"Background\tHelp=");
  gvaccess::Register(this);
  AddProperty(L"Enabled", 309, 8542);
  AddProperty(L"FocusRectangle", 310, 8543);
}

GvNestedReport* CMT_GV_TYPE_reportGob::Nested(bool make) {
  GvControlRecord* object = record();
  GvPainterContext* painter = context();
  if (!object) return nullptr;
  if (!object->nested && make && painter) {
    auto* made = static_cast<GvNestedReport*>(KcPoolAlloc(painter->pool, sizeof(GvNestedReport), painter->subPool));
    if (made) {
      memset(made, 0, sizeof(*made));
      object->nested = made;
    }
  }
  return object->nested;
}

wchar_t** CMT_GV_TYPE_reportGob::ExpressionField(int32_t id) const {
  GvControlRecord* object = record();
  if (!object) return nullptr;
  if (id == 301) {
    const int index = pgvKindFieldIndex(object->kind, L"border");
    return index >= 0 && index < GV_KIND_FIELDS ? &object->kindExpressions[index] : nullptr;
  }
  if (id == 309) return &object->enabledExpression;
  return gvaccess::ExpressionField(id, object);
}

STDMETHODIMP CMT_GV_TYPE_reportGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!Own(id)) return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  if (!value) return E_POINTER;
  *value = nullptr;
  HRESULT result = S_OK;
  if (gvaccess::Get(id, record(), value, &result)) return result;
  GvControlRecord* object = record();
  if (!object) return S_OK;
  HWND canvas = context() ? context()->canvas : nullptr;
  const GvNestedReport* nested = object->nested;
  switch (id) {
    case 301:
      return ShortToText(static_cast<int16_t>(canvas && gob() ? kxDrawGetTextAccent(canvas, gob()) : 0), value);
    case 302:
      return FlagToTrueFalse(object, GV_RECORD_HEIGHT_AUTOSIZE, value);
    case 303:
      return TextOrEmpty(nested ? nested->criteria : nullptr, value);
    case 304:
      return TextOrEmpty(nested ? nested->dataObject : nullptr, value);
    case 310:
      return FlagToYesNo(object, GV_RECORD_FOCUS_RECTANGLE, value);
    default:
      return TextOrEmpty((object->flagByte & FlagBit(id)) ? L"yes" : L"no", value);
  }
}

HRESULT CMT_GV_TYPE_reportGob::ChooseReport(IKcString* value) {
  GvPainterContext* painter = context();
  GvNestedReport* nested = Nested(true);
  if (!painter || !nested) return S_OK;
  const std::wstring name = TakeText(painter, value);
  wchar_t* syntax = nullptr;
  HWND control = pgvCreateNestedReportControl(painter, name.c_str(), &syntax);
  const bool rich = control && IsRichText(control, syntax);
  pgvDestroyNestedReportControl(control);
  if (syntax) KcPoolFree(painter->pool, syntax);
  if (rich) {
    pgvMessageBox(painter, painter->canvas, MB_ICONERROR, 3946, name.c_str());
    return E_FAIL;
  }
  if (nested->dataObject) KcPoolFree(painter->pool, nested->dataObject);
  nested->dataObject = KcPoolStrDup(painter->pool, name.c_str(), painter->subPool);
  if (painter->canvas && gob()) kxDrawSetReportName(painter->canvas, gob(), name.c_str());
  pgvFreeArgumentList(painter, nested->declared);
  nested->declared = nullptr;
  // The arguments the chosen report declares, from its nested-report information.
  if (GvLayoutRecord* info = NestedInfo(painter, name.c_str())) {
    nested->declared = info->data->arguments;
    info->data->arguments = nullptr;
    pgvFreeNestedReportInfo(painter, info);
  }
  if (painter->canvas) InvalidateRect(painter->canvas, nullptr, TRUE);
  painter->modified = 1;
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_reportGob::SetPropertyValue(int32_t id, IKcString* value) {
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
      return S_OK;
    }
    case 302:
      ParseFlag(painter, object, value, GV_RECORD_HEIGHT_AUTOSIZE);
      if (object->flags & GV_RECORD_HEIGHT_AUTOSIZE) painter->flags |= 0x20000u;
      else painter->flags &= ~0x20000u;
      return S_OK;
    case 303:
      // The criteria change only through their dialog.
      return S_OK;
    case 304:
      return ChooseReport(value);
    case 310:
      ParseFlag(painter, object, value, GV_RECORD_FOCUS_RECTANGLE);
      return S_OK;
    default:
      if (wcscmp(TextOf(value), L"yes") == 0) object->flagByte |= FlagBit(id);
      else object->flagByte &= static_cast<uint8_t>(~FlagBit(id));
      painter->modified = 1;
      return S_OK;
  }
}

STDMETHODIMP CMT_GV_TYPE_reportGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (!Own(id) || id == 302 || id == 268) return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  wchar_t** field = ExpressionField(id);
  return ExprTextOrDenied(field ? *field : nullptr, expression);
}

STDMETHODIMP CMT_GV_TYPE_reportGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (!Own(id) || id == 302 || id == 268) return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
  wchar_t** field = ExpressionField(id);
  if (!field) return E_ACCESSDENIED;
  ReplacePoolText(context(), field, expression);
  return S_OK;
}

std::wstring CMT_GV_TYPE_reportGob::ArgumentsText() {
  GvPainterContext* painter = context();
  GvNestedReport* nested = Nested(false);
  if (!nested || !nested->declared) return L"";
  const GvArgumentList* declared = nested->declared;
  if (nested->arguments && nested->arguments->count != declared->count) pgvFreeNestedArgumentValues(painter, nested);
  std::wstring text;
  for (int i = 0; i < declared->count; ++i) {
    if (i) text += L'|';
    text += declared->entries[i].name ? declared->entries[i].name : L"";
    text += L'|';
    text += TypeName(declared->entries[i].type);
    text += L'|';
    if (nested->arguments && nested->arguments->texts[i]) text += nested->arguments->texts[i];
  }
  return text;
}

HRESULT CMT_GV_TYPE_reportGob::ParseArguments(const wchar_t* text) {
  GvPainterContext* painter = context();
  GvNestedReport* nested = Nested(false);
  if (!painter || !nested) return S_OK;
  if (painter->ide) SyStatusText(painter->ide, kxgvd::Module(), 3600, 0);
  pgvFreeNestedArgumentValues(painter, nested);
  const int count = nested->declared ? nested->declared->count : 0;
  const size_t bytes = sizeof(GvTextList) + (count > 1 ? count - 1 : 0) * sizeof(wchar_t*);
  auto* block = static_cast<GvTextList*>(KcPoolAlloc(painter->pool, bytes, painter->subPool));
  if (!block) return E_OUTOFMEMORY;
  memset(block, 0, bytes);
  block->count = static_cast<int16_t>(count);
  const std::wstring all = text ? text : L"";
  size_t at = 0;
  GvExpressionCheck* check = nullptr;
  for (int i = 0; i < count; ++i) {
    // Past the name and the type; the scan never runs beyond the end of the text.
    for (int field = 0; field < 2; ++field) {
      const size_t bar = all.find(L'|', at);
      at = bar == std::wstring::npos ? all.size() : bar + 1;
    }
    if (at < all.size() && all[at] != L'|') {
      const size_t bar = all.find(L'|', at);
      const std::wstring expression = all.substr(at, bar == std::wstring::npos ? std::wstring::npos : bar - at);
      if (!check) check = pgvNewExpressionCheck(painter);
      if (check && pgvCheckExpression(painter, check, expression.c_str(), painter->viewWindow, 0) == 0) {
        for (int k = 0; k < i; ++k) KcPoolFree(painter->pool, block->texts[k]);
        KcPoolFree(painter->pool, block);
        pgvFreeExpressionCheck(painter, check);
        return E_FAIL;
      }
      block->texts[i] = KcPoolStrDup(painter->pool, expression.c_str(), painter->subPool);
      at = bar == std::wstring::npos ? all.size() : bar + 1;
    } else {
      wchar_t message[50] = L"";
      LoadStringW(kxgvd::Module(), 3239, message, 50);
      if (painter->ide) SyStatusText(painter->ide, kxgvd::Module(), 3230, 0x20000000, message);
      block->texts[i] = KcPoolStrDup(painter->pool, L" ", painter->subPool);
      if (at < all.size() && all[at] == L'|') ++at;
    }
  }
  if (check) pgvFreeExpressionCheck(painter, check);
  nested->arguments = block;
  painter->modified = 1;
  return S_OK;
}

void CMT_GV_TYPE_reportGob::ShowArguments() {
  if (!arguments_) return;
  IKcString* text = NewString(ArgumentsText());
  if (!text) return;
  arguments_->SetValueAsString(text);
  if (accepted_) accepted_->Release();
  accepted_ = text;
}

void CMT_GV_TYPE_reportGob::AddArgumentItems(IKX_PropertyList* list) {
  if (!list) return;
  IKcString *grid = nullptr, *command = nullptr;
  LoadResourceText(4636, &grid);
  LoadResourceText(4637, &command);
  IKcString* gridName = NewString(L"Nest_Arguments");
  IKcString* commandName = NewString(L"ClearArgs");
  if (gridName && grid) list->AddProperty(gridName, grid, &arguments_);
  ShowArguments();
  // The command item is the kind's own item of the list.
  if (commandName && command) list->AddProperty(commandName, command, &clear_);
  for (IKcString* text : {grid, command, gridName, commandName})
    if (text) text->Release();
}

STDMETHODIMP CMT_GV_TYPE_reportGob::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  GvPainterContext* painter = context();
  GvNestedReport* nested = Nested(false);
  list_ = list;
  // Criteria need a nested report whose SELECT the control describes.
  bool criteria = false;
  if (painter && nested && nested->dataObject) {
    if (GvLayoutRecord* info = NestedInfo(painter, nested->dataObject)) {
      criteria = info->data->sourceKind == GV_SOURCE_SELECT && info->data->source && info->data->source[0];
      pgvFreeNestedReportInfo(painter, info);
    }
  }
  if (multiple) return S_OK;
  ReleaseItems();
  criteria_ = pgvFindItem(list, L"Criteria");
  if (criteria_) criteria_->SetEnabled(criteria ? 1 : 0);
  redo_ = pgvFindItem(list, L"redoDataObject");
  if (nested && nested->declared) AddArgumentItems(list);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_reportGob::OnPropertyChanged(IKX_PropertyList*, IKX_Property* item, int32_t) {
  if (!item) return S_OK;
  if (item == arguments_) {
    IKcString* text = pgvItemValue(item);
    if (FAILED(ParseArguments(TextOf(text)))) {
      // The expressions of the text accepted last come back, and the grid shows it again.
      ParseArguments(TextOf(accepted_));
      if (accepted_) arguments_->SetValueAsString(accepted_);
      if (text) text->Release();
    } else {
      if (accepted_) accepted_->Release();
      accepted_ = text;
    }
    return S_OK;
  }
  if (item == redo_ && list_) {
    for (IKX_Property** added : {&arguments_, &clear_}) {
      if (!*added) continue;
      list_->RemoveProperty(*added, 1);
      (*added)->Release();
      *added = nullptr;
    }
    GvNestedReport* nested = Nested(false);
    if (nested && nested->declared) AddArgumentItems(list_);
  }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_reportGob::OnPropertyCommand(IKX_PropertyList*, IKX_Property* item, intptr_t, intptr_t second,
                                                      int32_t multiple) {
  GvPainterContext* painter = context();
  if (multiple || !item || !painter) return S_OK;
  GvNestedReport* nested = Nested(false);
  if (item == criteria_) {
    IKcString* shown = nullptr;
    TextOrEmpty(nested ? nested->criteria : nullptr, &shown);
    if (shown) {
      item->SetValueAsString(shown);
      shown->Release();
    }
  } else if (item == arguments_) {
    if (painter->ide && (painter->ide->mode & 0x10000)) {
      IKcString* text = pgvItemValue(item);
      wchar_t* edited = nullptr;
      if (pgvEditArgumentsDialog(painter, TextOf(text), &edited) && edited) {
        IKcString* shown = NewString(edited);
        if (shown && SUCCEEDED(ParseArguments(edited))) {
          item->SetValueAsString(shown);
          if (accepted_) accepted_->Release();
          accepted_ = shown;
          shown = nullptr;
        } else {
          // A refused expression: the arguments accepted last come back, and the grid shows them.
          ParseArguments(TextOf(accepted_));
          if (accepted_) item->SetValueAsString(accepted_);
        }
        if (shown) shown->Release();
        KcPoolFree(painter->pool, edited);
      }
      if (text) text->Release();
    } else {
      // The cell's expression dialog, starting empty.
      auto* command = reinterpret_cast<KX_PropertyCommand*>(second);
      wchar_t* start = KcPoolStrDup(painter->pool, L"", painter->subPool);
      wchar_t* edited = start;
      GvExpressionCheck* check = pgvNewExpressionCheck(painter);
      const int answer = start ? pgvModifyComputeDialog(painter, painter->frame, check, &edited, 0, nullptr) : 0;
      if (check) pgvFreeExpressionCheck(painter, check);
      if (answer == 1 && edited && command && command->result) {
        if (*command->result) (*command->result)->Release();
        *command->result = NewString(edited);
      }
      if (edited && edited != start) KcPoolFree(painter->pool, edited);
      if (start) KcPoolFree(painter->pool, start);
    }
  } else if (item == clear_) {
    pgvFreeNestedArgumentValues(painter, nested);
    ShowArguments();
  }
  return S_OK;
}
