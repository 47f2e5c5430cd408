// The label report's properties and the label sheet's relayout.
#include "propertymodel/report/report_label_props.h"

#include <climits>
#include <cmath>
#include <cwchar>

#include "layout/control_record.h"
#include "propertymodel/report/labels_file.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace gvreport {

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t Clamp16(long long value) {
  if (value > SHRT_MAX) return SHRT_MAX;
  if (value < SHRT_MIN) return SHRT_MIN;
  return static_cast<int16_t>(value);
}

// A measure of the report typed in the list: thousandths for units 2 and 3, truncated.
int16_t ParseMeasure(GvPainterContext* context, IKcString* text) {
  // "1.5" becomes 1500 with units 2 or 3 and 1 with the others. The text is parsed before the
  // factor is applied, so up to three decimals count in the thousandths units.
  const double typed =
      static_cast<double>(ParseFloat(context, text)) * (context->units == 2 || context->units == 3 ? 1000 : 1);
  // NaN has to leave here: fmin and fmax ignore a NaN operand, so it would come out of the next
  // line as 1e9 and be stored as 32767.
  if (std::isnan(typed)) return 0;
  // The bounds of 1e9 keep the conversion to long long defined for huge or infinite input; Clamp16
  // then brings the result into 16 bits. With units 2, "40" is 40000 and ends as 32767.
  return Clamp16(static_cast<long long>(std::trunc(std::fmax(std::fmin(typed, 1e9), -1e9))));
}

HRESULT MeasureText(GvPainterContext* context, int32_t value, IKcString** out) {
  wchar_t text[40];
  FormatPosition(text, 40, value, context->units);
  return KcStringCreate(text, out);
}

// A missing item is normal, since the list may not hold every property; the painter record is
// updated by the callers regardless. The string created here is released after the item has been
// given it.
void Show(IKX_Property* item, const wchar_t* text) {
  if (!item) return;
  IKcString* value = nullptr;
  if (FAILED(KcStringCreate(text, &value)) || !value) return;
  item->SetValueAsString(value);
  value->Release();
}

// Sixteen characters hold the longest 32-bit decimal, "-2147483648", with its terminator.
void ShowNumber(IKX_Property* item, int32_t value) {
  wchar_t text[16];
  swprintf(text, 16, L"%d", value);
  Show(item, text);
}

void ShowMeasure(GvPainterContext* context, IKX_Property* item, int32_t value) {
  wchar_t text[40];
  FormatPosition(text, 40, value, context->units);
  Show(item, text);
}

}  // namespace

int LabelModeOfShape(int shape) { return shape == 3 ? 1 : shape == 6 ? 3 : 2; }

std::wstring LabelNameDescriptor(const wchar_t* file) {
  IKcString* head = nullptr;
  std::wstring descriptor;
  // When the string cannot be loaded the descriptor consists of the label names alone.
  if (SUCCEEDED(CMT_GV_TYPE::LoadResourceText(6008, &head)) && head) {
    descriptor = TextOf(head);
    head->Release();
  }
  // Only the leading text is cut to 1023 characters. The names follow in full, so the result can
  // be longer and must not be copied into a buffer of that size.
  if (descriptor.size() > 1023) descriptor.resize(1023);
  return descriptor + gvlabels::JoinedLabelNames(file);
}

void RegisterLabelProperties(CMT_GV_TYPE* type, wchar_t* file) {
  if (!type) return;
  wchar_t found[MAX_PATH] = L"";
  pgvFindLabelIniFile(nullptr, found, MAX_PATH, 0);
  // An unbounded copy: a caller that passes a buffer must give it MAX_PATH characters. Null only
  // means that the caller does not want the path; the names are still read from the file found.
  if (file) wcscpy(file, found);
  const std::wstring descriptor = LabelNameDescriptor(found);
  type->AddPropertyText(L"redoLabel.Name", 399, descriptor.c_str());
  type->AddPropertyEx(L"Label.Height", 398, 5993, GV_VARIABLE_UNIT_SCALED);
  type->AddPropertyEx(L"Label.Width", 405, 5994, GV_VARIABLE_UNIT_SCALED);
  type->AddProperty(L"Label.Columns", 394, 5995);
  type->AddProperty(L"Label.Rows", 400, 5996);
  type->AddProperty(L"Label.Sheet", 403, 5997);
  type->AddProperty(L"Label.TopDown", 404, 5998);
  type->AddPropertyEx(L"Label.Columns.Spacing", 395, 5999, GV_VARIABLE_UNIT_SCALED);
  type->AddPropertyEx(L"Label.Rows.Spacing", 401, 6000, GV_VARIABLE_UNIT_SCALED);
}

HRESULT GetLabelValue(GvPainterContext* context, int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  // From here on a null value with S_OK means "nothing to show". The ids without a case below get
  // the same answer.
  if (!context) return S_OK;
  const GvReportSettings& r = context->report;
  switch (id) {
    case 399:
      return TextOrEmpty(r.labelName, value);
    case 394:
      return ShortToText(r.labelColumns, value);
    case 400:
      return ShortToText(r.labelRows, value);
    case 398:
      return MeasureText(context, r.labelHeight, value);
    case 405:
      return MeasureText(context, r.labelWidth, value);
    case 395:
      return MeasureText(context, r.labelColumnsSpacing, value);
    case 401:
      return MeasureText(context, r.labelRowsSpacing, value);
    case 403:
      return KcStringCreate(r.labelSheet ? L"yes" : L"no", value);
    case 404:
      return KcStringCreate(r.labelTopDown ? L"yes" : L"no", value);
    default:
      return S_OK;
  }
}

HRESULT SetLabelValue(GvPainterContext* context, int32_t id, IKcString* value, const wchar_t* file,
                      const LabelItems& items, const MarginItems& margins) {
  if (!context) return S_OK;
  GvReportSettings& r = context->report;
  switch (id) {
    case 399:
      // The old name is given back to the pool before the pointer is replaced. The new name must
      // be in the record before ApplyLabelSheet runs, because that looks up the sheet by it.
      if (r.labelName) KcPoolFree(context->pool, r.labelName);
      r.labelName = KcPoolStrDup(context->pool, TakeText(context, value), context->subPool);
      // This case returns by itself because ApplyLabelSheet ends with its own relayout; falling
      // through to the one below would lay out the canvas twice.
      ApplyLabelSheet(context, file, items, margins);
      return S_OK;
    case 394:
      r.labelColumns = static_cast<int16_t>(ParseUShort(context, value));
      break;
    case 400:
      r.labelRows = static_cast<int16_t>(ParseUShort(context, value));
      break;
    case 398:
      r.labelHeight = ParseMeasure(context, value);
      break;
    case 405:
      r.labelWidth = ParseMeasure(context, value);
      break;
    case 395:
      r.labelColumnsSpacing = ParseMeasure(context, value);
      break;
    case 401:
      r.labelRowsSpacing = ParseMeasure(context, value);
      break;
    case 403:
      r.labelSheet = ParseYes(context, value);
      break;
    case 404:
      r.labelTopDown = ParseYes(context, value);
      break;
    default:
      return S_OK;
  }
  // The geometry cases meet here. The shape is the one stored by the last ApplyLabelSheet, so
  // editing a width or a spacing keeps the label's outline: a stored shape of 6 relays in mode 3.
  RelayLabels(context, LabelModeOfShape(r.labelShape));
  return S_OK;
}

void ApplyLabelSheet(GvPainterContext* context, const wchar_t* file, const LabelItems& items,
                     const MarginItems& margins) {
  if (!context) return;
  GvReportSettings& r = context->report;
  // The sheet is looked up by the name in the record, not by an argument, so the caller stores the
  // name first.
  const gvlabels::LabelSheet sheet = gvlabels::ReadLabelSheet(file, r.labelName);
  r.labelSheet = sheet.sheet;
  Show(items.sheet, (sheet.sheet & 0xFFFF) ? L"yes" : L"no");
  // Each value is clamped into the record first and shown from there, so the list shows what is
  // stored: a column spacing of 40000 in the file is stored and shown as 32767.
  r.labelColumns = Clamp16(sheet.columns);
  ShowNumber(items.columns, r.labelColumns);
  r.labelColumnsSpacing = Clamp16(sheet.columnsSpacing);
  ShowMeasure(context, items.columnsSpacing, r.labelColumnsSpacing);
  r.labelRows = Clamp16(sheet.rows);
  ShowNumber(items.rows, r.labelRows);
  r.labelRowsSpacing = Clamp16(sheet.rowsSpacing);
  ShowMeasure(context, items.rowsSpacing, r.labelRowsSpacing);
  // The margins are 32-bit fields of the report and are taken without the 16-bit clamp.
  r.marginTop = sheet.topMargin;
  ShowMeasure(context, margins.top, r.marginTop);
  r.marginLeft = sheet.leftMargin;
  ShowMeasure(context, margins.left, r.marginLeft);
  r.marginRight = sheet.rightMargin;
  ShowMeasure(context, margins.right, r.marginRight);
  r.marginBottom = sheet.bottomMargin;
  ShowMeasure(context, margins.bottom, r.marginBottom);
  r.labelHeight = Clamp16(sheet.height);
  ShowMeasure(context, items.height, r.labelHeight);
  r.labelWidth = Clamp16(sheet.width);
  ShowMeasure(context, items.width, r.labelWidth);
  // Shape and ellipse extents have no list item. They are kept in the record because RelayLabels
  // and later geometry changes read them from there, so they must be stored before the relayout.
  r.labelShape = sheet.shape;
  r.labelEllipseHeight = sheet.first;
  r.labelEllipseWidth = sheet.second;
  context->modified = 1;
  RelayLabels(context, LabelModeOfShape(sheet.shape));
}

void RelayLabels(GvPainterContext* context, int mode) {
  // Without a canvas the record simply keeps its values.
  if (!context || !context->canvas) return;
  HWND canvas = context->canvas;
  const GvReportSettings& r = context->report;
  kxDrawLabel(canvas, mode, r.labelWidth, r.labelHeight, r.labelEllipseWidth, r.labelEllipseHeight);
  // The layout or its detail band may be absent; the label sheet is set all the same.
  KXDrawBand* detail = context->layout ? context->layout->detail : nullptr;
  if (detail) {
    const int32_t current = kxDrawGetSectionHeight(canvas, detail);
    // A band is never sized below nothing, whatever height the label was given.
    const int32_t wanted = r.labelHeight > 0 ? r.labelHeight : 0;
    // The section call takes a change, not a height. With a label of 500 and a band of 300 the
    // difference 200 is converted and passed; a label of 200 gives -100 and shrinks the band.
    // Equal heights and a negative current height are left alone.
    if (current >= 0 && wanted != current) kxDrawSectionSize(canvas, detail, kxDrawGetLYtoPY(canvas, wanted - current));
  }
  // The view is only marked for repainting, without erasing its background.
  if (context->rulersShown && context->viewWindow) InvalidateRect(context->viewWindow, nullptr, FALSE);
}

}  // namespace gvreport
