// The grid kinds' properties.
#include "propertymodel/report/report_grid_props.h"

#include "layout/control_record.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace gvreport {

// Registers, reads and writes the four grid settings, which live in the painter context: the line
// display in its report record, column moving and mouse selection as bits of its flags, row
// resizing in its layout record. Without a context a read gives null text and a write does
// nothing, both with S_OK. OnGridLinesChanged then ties the state of the other three list items to
// the line display.
void RegisterGridProperties(CMT_GV_TYPE* type, int processing) {
  if (!type) return;
  if (processing == 1 || processing == 9) type->AddProperty(L"Grid.Lines", 394, 5989);
  else if (processing == 4) type->AddProperty(L"Grid.Lines", 394, 5988);
  type->AddProperty(L"Grid.ColumnMove", 395, 5990);
  type->AddProperty(L"Selected.Mouse", 396, 5991);
  type->AddProperty(L"Row.Resize", 397, 5992);
}

HRESULT GetGridValue(GvPainterContext* context, int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (!context) return S_OK;
  switch (id) {
    case 394:
      return ShortToText(context->report.gridLines, value);
    case 395:
      return KcStringCreate(context->flags & GVF_COLUMN_MOVE ? L"yes" : L"no", value);
    case 396:
      return KcStringCreate(context->flags & GVF_SELECT_MOUSE ? L"yes" : L"no", value);
    case 397:
      return KcStringCreate(context->layout && context->layout->rowResize == 1 ? L"1" : L"0", value);
    default:
      return S_OK;
  }
}

HRESULT SetGridValue(GvPainterContext* context, int32_t id, IKcString* value) {
  if (!context) return S_OK;
  switch (id) {
    case 394:
      context->report.gridLines = static_cast<int16_t>(ParseUShort(context, value));
      break;
    case 395:
    case 396: {
      const uint32_t flag = id == 395 ? GVF_COLUMN_MOVE : GVF_SELECT_MOUSE;
      if (ParseYes(context, value)) context->flags |= flag;
      else context->flags &= ~flag;
      break;
    }
    case 397: {
      const int32_t resize = ParseInt(context, value);
      // Stored as 0 or 1 because GetGridValue compares with exactly 1: a parsed 5 is kept as 1 and
      // reads back as "1".
      if (context->layout) context->layout->rowResize = resize != 0 ? 1 : 0;
      break;
    }
    default:
      break;
  }
  return S_OK;
}

bool OnGridLinesChanged(const GridItems& items, GvPainterContext* context, IKX_Property* item) {
  // The null test comes first because `items.lines` is null when the list has no such item, and
  // two nulls would otherwise match.
  if (!item || item != items.lines) return false;
  IKcString* text = nullptr;
  item->GetValueAsString(&text);
  const uint16_t lines = ParseUShort(context, text);
  if (text) text->Release();
  const int enable = lines != 1 && lines != 3 ? 1 : 0;
  for (IKX_Property* interaction : {items.columnMove, items.selectedMouse, items.rowResize})
    if (interaction) interaction->SetEnabled(enable);
  return true;
}

}  // namespace gvreport
