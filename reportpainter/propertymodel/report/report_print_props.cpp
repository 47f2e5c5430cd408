// The report's general, background and print properties: registration (steps 1-4 and 7 of
// the report type's order), values, the units change, the newspaper columns and the
// paper-size choices.
#include "propertymodel/report/report_print_props.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_bar.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "propertymodel/property_variable.h"
#include "propertymodel/report/report_arguments.h"
#include "propertymodel/report/report_gv_type.h"
#include "propertymodel/value_text.h"

using gvprop::TextOf;

namespace {

// A property of the group: name, id, descriptor and whether it is unit-scaled.
struct Entry {
  const wchar_t* name;
  int32_t id;
  UINT descriptor;
  // Read by RegisterPrint only. RegisterGeneral adds its rows unscaled, so a measure put into
  // kBackground would need a change there too.
  bool scaled;
};

// Step 1 after the units and the timer.
const Entry kBackground[] = {
    {L"brushmode", 264, 4927, false},
    {L"Color", 256, 5952, false},
    {L"transparency", 257, 4924, false},
    {L"gradient.color", 258, 4925, false},
    {L"gradient.transparency", 259, 4926, false},
    {L"gradient.angle", 260, 4931, false},
    {L"gradient.focus", 261, 4959, false},
    {L"gradient.scale", 262, 4960, false},
    {L"gradient.spread", 263, 4961, false},
    {L"gradient.repetition.mode", 266, 4951, false},
    {L"gradient.repetition.count", 265, 4928, false},
    {L"gradient.repetition.length", 267, 4952, false},
    {L"picture.file", 268, 4929, false},
    {L"picture.mode", 269, 4932, false},
    {L"picture.scale.x", 270, 4933, false},
    {L"picture.scale.y", 271, 4934, false},
    {L"picture.clip.left", 272, 4935, false},
    {L"picture.clip.right", 273, 4936, false},
    {L"picture.clip.top", 274, 4937, false},
    {L"picture.clip.bottom", 275, 4938, false},
    {L"picture.transparency", 276, 4930, false},
    {L"HideGrayLine", 363, 8331, false},
};

// Step 3. Print.Background's descriptor is 8537 (8535 is a message of the layout writer).
const Entry kPrint[] = {
    {L"Pointer", 279, 5954, false},
    {L"Print.DocumentName", 280, 5955, false},
    {L"Print.PrinterName", 365, 8353, false},
    {L"Print.Margin.Left", 281, 5956, true},
    {L"Print.Margin.Right", 282, 5957, true},
    {L"Print.Margin.Top", 283, 5958, true},
    {L"Print.Margin.Bottom", 284, 5959, true},
    {L"Print.Orientation", 285, 5960, false},
    {L"Print.Paper.Size", 286, 5961, false},
    {L"Print.Paper.Source", 287, 5962, false},
    {L"Print.Default.Printer", 366, 8362, false},
    {L"Print.Prompt", 288, 5963, false},
    {L"Print.Preview.Buttons", 296, 5964, false},
    {L"Print.Buttons", 289, 5965, false},
    {L"Print.Cliptext", 290, 8354, false},
    {L"Print.Overrideprintjob", 291, 8355, false},
    {L"Print.Collate.Copies", 292, 8356, false},
    {L"Print.Preview.Outline", 367, 8502, false},
    {L"Print.Background", 368, 8537, false},
    {L"Print.Preview.Background", 369, 8536, false},
};

// The yes/no print words by id: the painter keeps prompt, buttons, preview.buttons,
// overrideprintjob, cliptext, collate, preview.outline, background, preview.background.
int32_t* PrintSwitch(GvReportSettings& r, int32_t id) {
  // Returns the place of the word, so that the getter and the setter share one mapping. Null means
  // the id is no print switch and the caller goes on to the next group.
  switch (id) {
    case GV_REPORT_DEFAULT_PRINTER:
      return &r.canUseDefaultPrinter;
    case GV_REPORT_PROMPT:
      return &r.printFlags[0];
    case GV_REPORT_PRINT_BUTTONS:
      return &r.printFlags[1];
    case GV_REPORT_PREVIEW_BUTTONS:
      return &r.printFlags[2];
    case GV_REPORT_OVERRIDE_PRINTJOB:
      return &r.printFlags[3];
    case GV_REPORT_CLIPTEXT:
      return &r.printFlags[4];
    case GV_REPORT_COLLATE:
      return &r.printFlags[5];
    case GV_REPORT_PREVIEW_OUTLINE:
      return &r.printFlags[6];
    case GV_REPORT_PRINT_BACKGROUND:
      return &r.printFlags[7];
    case GV_REPORT_PREVIEW_BACKGROUND:
      return &r.printFlags[8];
    default:
      return nullptr;
  }
}

// As with PrintSwitch, one mapping serves reading and writing, and null passes the id on.
int32_t* Margin(GvReportSettings& r, int32_t id) {
  switch (id) {
    case GV_REPORT_MARGIN_LEFT:
      return &r.marginLeft;
    case GV_REPORT_MARGIN_RIGHT:
      return &r.marginRight;
    case GV_REPORT_MARGIN_TOP:
      return &r.marginTop;
    case GV_REPORT_MARGIN_BOTTOM:
      return &r.marginBottom;
    default:
      return nullptr;
  }
}

// The 16-bit and 32-bit fields of the canvas background by id.
int16_t* ShortField(KXDrawBackground& b, int32_t id) {
  // The pointer leads into the caller's background structure, which is a local copy. A value
  // written through it reaches the canvas only when the caller hands the structure back.
  switch (id) {
    case GV_REPORT_BRUSHMODE:
      return &b.brushMode;
    case GV_REPORT_TRANSPARENCY:
      return &b.transparency;
    case GV_REPORT_GRADIENT_TRANSPARENCY:
      return &b.gradientTransparency;
    case GV_REPORT_GRADIENT_ANGLE:
      return &b.gradientAngle;
    case GV_REPORT_GRADIENT_REPETITION_MODE:
      return &b.gradientRepetitionMode;
    case GV_REPORT_GRADIENT_FOCUS:
      return &b.gradientFocus;
    case GV_REPORT_GRADIENT_SCALE:
      return &b.gradientScale;
    case GV_REPORT_GRADIENT_SPREAD:
      return &b.gradientSpread;
    case GV_REPORT_PICTURE_MODE:
      return &b.pictureMode;
    case GV_REPORT_PICTURE_SCALE_X:
      return &b.pictureScaleX;
    case GV_REPORT_PICTURE_SCALE_Y:
      return &b.pictureScaleY;
    case GV_REPORT_PICTURE_CLIP_LEFT:
      return &b.pictureClipLeft;
    case GV_REPORT_PICTURE_CLIP_RIGHT:
      return &b.pictureClipRight;
    case GV_REPORT_PICTURE_CLIP_TOP:
      return &b.pictureClipTop;
    case GV_REPORT_PICTURE_CLIP_BOTTOM:
      return &b.pictureClipBottom;
    case GV_REPORT_PICTURE_TRANSPARENCY:
      return &b.pictureTransparency;
    default:
      return nullptr;
  }
}

// The repetition count and length are reached through an unsigned pointer so that one return type
// serves all four fields. The getter casts back to int32_t, so a negative value keeps its sign in
// the list.
uint32_t* LongField(KXDrawBackground& b, int32_t id) {
  switch (id) {
    case GV_REPORT_COLOR:
      return &b.color;
    case GV_REPORT_GRADIENT_COLOR:
      return &b.gradientColor;
    case GV_REPORT_GRADIENT_REPETITION_COUNT:
      return reinterpret_cast<uint32_t*>(&b.gradientRepetitionCount);
    case GV_REPORT_GRADIENT_REPETITION_LENGTH:
      return reinterpret_cast<uint32_t*>(&b.gradientRepetitionLength);
    default:
      return nullptr;
  }
}

HRESULT Decimal(int32_t value, IKcString** out) { return gvprop::LongToText(value, out); }

HRESULT YesNo(bool on, IKcString** out) { return KcStringCreate(on ? L"yes" : L"no", out); }

// The formatter is given no buffer size, so the buffer has to be large enough; its callers here
// all pass 48 characters.
HRESULT Measure(int32_t value, int units, IKcString** out) {
  wchar_t text[48] = L"";
  pgvFormatReportMeasure(text, value, units);
  return KcStringCreate(text, out);
}

// Shows a text in a kept item.
void Show(IKX_Property* item, const wchar_t* text) {
  // Items that the attached list does not hold are null and are skipped, so callers need not check
  // what KeptItem gives them.
  if (!item) return;
  IKcString* value = nullptr;
  if (SUCCEEDED(KcStringCreate(text, &value)) && value) {
    item->SetValueAsString(value);
    value->Release();
  }
}

// The leading number of an item's shown value (0 without an item or value).
int32_t ItemNumber(IKX_Property* item) {
  if (!item) return 0;
  IKcString* value = nullptr;
  // The call's result is not looked at: the pointer starts as null and tells by itself whether
  // there is text. The number is taken before the string is released.
  item->GetValueAsString(&value);
  const int32_t number = gvprop::LeadingNumber(value ? TextOf(value) : L"");
  if (value) value->Release();
  return number;
}

// The measure an item shows, read back in the report's units (0 without an item).
int32_t ItemMeasure(IKX_Property* item, int units) {
  if (!item) return 0;
  IKcString* value = nullptr;
  item->GetValueAsString(&value);
  // Goes through the same parser as typed measures, so what the list shows and what the user types
  // are read alike. The units must be those the text was formatted in.
  const int32_t measure = pgvParseReportMeasure(value ? TextOf(value) : L"", units);
  if (value) value->Release();
  return measure;
}

}  // namespace

void pgvFormatReportMeasure(wchar_t* out, int32_t value, int units) {
  if (!out) return;
  pgvFormatMilliseconds(out, value, units);
}

int32_t pgvParseReportMeasure(const wchar_t* text, int units) {
  // Null text counts as empty, and no more than 256 characters are looked at.
  std::wstring number = text ? std::wstring(text).substr(0, 256) : std::wstring();
  // The list shows the user's decimal separator: read it back like a period.
  wchar_t separator[4] = L".";
  GetProfileStringW(L"intl", L"sDecimal", L".", separator, 4);
  // With a comma as the user's separator "1,5" becomes "1.5". A text that already has a period is
  // still read, since periods are not replaced.
  if (separator[0] && separator[0] != L'.')
    for (wchar_t& c : number)
      if (c == separator[0]) c = L'.';
  // Reading stops at the first character that is no part of the number, and text without a leading
  // number gives 0.
  const double value = wcstod(number.c_str(), nullptr);
  // Units 2 and 3 are kept in thousandths: "1.5" gives 1500 there and 1 in the other units, as the
  // final cast drops the fraction.
  const double scaled = units == 2 || units == 3 ? value * 1000.0 : value;
  // Both limits are tested before the cast, because converting a double outside the 32-bit range
  // is undefined. With units 2, "3000000" would be 3000000000 and gives INT32_MAX.
  if (scaled >= 2147483647.0) return INT32_MAX;
  if (scaled <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(scaled);
}

// ---- Registration

void CMT_GV_TYPE_gv::RegisterGeneral() {
  // One option bit of the IDE chooses between two descriptors for the units. Without a context the
  // options are not asked and the ordinary descriptor is used.
  const bool normalized = context() && (IdeOptions() & 0x8000);
  Add(L"redoUnits", GV_REPORT_UNITS, normalized ? 6015 : 5950);
  Add(L"Timer_interval", GV_REPORT_TIMER, 5951);
  // The rows are added in table order, after the units and the timer, so a new property's place in
  // the table is its place in the registration.
  for (const Entry& entry : kBackground) Add(entry.name, entry.id, entry.descriptor);
}

void CMT_GV_TYPE_gv::RegisterCompositeArguments() {
  wchar_t text[1024] = L"";
  LoadStringW(kxgvd::Module(), 5953, text, 1024);
  wchar_t descriptor[500] = L"";
  // Twelve pieces: the loaded text, then six words with five bars between them. The text runs
  // straight into the first word, so any separator needed there has to be part of the string
  // resource.
  _snwprintf(descriptor, 499, L"%s%s%s%s%s%s%s%s%s%s%s%s", text, ArgumentWord(0), L"|", ArgumentWord(1), L"|",
             ArgumentWord(2), L"|", ArgumentWord(3), L"|", ArgumentWord(4), L"|", ArgumentWord(5));
  // _snwprintf writes no terminator when the text is cut, so the last character is set by hand.
  // Whatever does not fit into 499 characters is lost from the end, the last words first.
  descriptor[499] = L'\0';
  // Registering a property is no edit by the user: the modified mark is put back afterwards to
  // what it was before.
  const int32_t modified = context()->modified;
  AddPropertyText(L"Nest_Arguments", GV_REPORT_ARGUMENTS, descriptor);
  context()->modified = modified;
}

void CMT_GV_TYPE_gv::RegisterPrint() {
  // Scaled rows, the four margins, take the other registration call, which is given the same three
  // values.
  for (const Entry& entry : kPrint)
    entry.scaled ? AddScaled(entry.name, entry.id, entry.descriptor) : Add(entry.name, entry.id, entry.descriptor);
}

void CMT_GV_TYPE_gv::RegisterNewspaperColumns() {
  // Kept apart from the print table so that the two column properties can be registered on their
  // own.
  Add(L"Print.Columns", GV_REPORT_COLUMNS, 5966);
  AddScaled(L"Print.Columns.Width", GV_REPORT_COLUMNS_WIDTH, 5967);
}

// ---- Retrieval arguments

namespace {

// The words are the ones RegisterCompositeArguments puts into the descriptor, so the text is
// formatted and parsed with the same words the list offers.
GvArgumentWords WordsOf(const CMT_GV_TYPE_gv* type) {
  GvArgumentWords words = {};
  for (int n = 0; n < 6; ++n) words.words[n] = type->ArgumentWord(n);
  return words;
}

// Layout and data definition can both be absent; callers test this one result instead of the whole
// chain.
GvDataDefinition* DataOf(GvPainterContext* context) {
  return context && context->layout ? context->layout->data : nullptr;
}

}  // namespace

wchar_t* CMT_GV_TYPE_gv::FormatArguments() const {
  GvDataDefinition* data = DataOf(context());
  // Null means there is no list to format. Otherwise the text belongs to the caller, who gives it
  // back to the painter's pool as GetGeneralValue does.
  if (!data || !data->arguments) return nullptr;
  // The leading colons are needed: inside the member the plain name finds the member itself, which
  // takes no arguments.
  return ::FormatArguments(context(), data->arguments, WordsOf(this));
}

void CMT_GV_TYPE_gv::ParseArguments(const wchar_t* text) {
  GvDataDefinition* data = DataOf(context());
  if (!data) return;
  // The new list is built completely before the old one is freed, so a failure cannot leave the
  // report without arguments.
  GvArgumentList* list = ::ParseArguments(context(), text, WordsOf(this));
  if (!list) return;  // memory exhausted: the arguments stay as they were
  pgvFreeArgumentList(context(), data->arguments);
  data->arguments = list;
  // Two marks are set: one on the data definition for the arguments, one on the painter for the
  // report as a whole.
  data->argumentsChanged = 1;
  context()->modified = 1;
}

// ---- Values

bool CMT_GV_TYPE_gv::GetGeneralValue(int32_t id, IKcString** value, HRESULT* result) {
  // The return value tells only whether the id belongs here; success or failure of the read goes
  // into *result.
  GvPainterContext* painter = context();
  if (!painter) return false;
  GvReportSettings& r = painter->report;
  HRESULT& status = *result;
  // The groups are tried in turn, switches, margins, background, then single values. Each helper
  // answers null for a foreign id, so a new property needs an entry in just one of them.
  if (int32_t* word = PrintSwitch(r, id)) {
    status = YesNo(*word != 0, value);
    return true;
  }
  if (int32_t* margin = Margin(r, id)) {
    status = Measure(*margin, painter->units, value);
    return true;
  }
  // The background lives in the canvas, not in the report settings, and is fetched anew for every
  // read. Without a canvas the values come from the freshly initialised structure.
  if (id >= GV_REPORT_COLOR && id <= GV_REPORT_PICTURE_TRANSPARENCY) {
    KXDrawBackground b{};
    if (painter->canvas) kxDrawGetCanvasBackground(painter->canvas, &b);
    if (id == GV_REPORT_PICTURE_FILE) status = gvprop::TextOrEmpty(b.pictureFile, value);
    else if (int16_t* field = ShortField(b, id)) status = Decimal(*field, value);
    else if (uint32_t* wide = LongField(b, id)) status = Decimal(static_cast<int32_t>(*wide), value);
    return true;
  }
  switch (id) {
    case GV_REPORT_UNITS:
      status = Decimal(painter->units, value);
      return true;
    case GV_REPORT_TIMER:
      status = Decimal(r.timerInterval, value);
      return true;
    case GV_REPORT_POINTER:
      // The pointer's name belongs to the layout, so without a layout the answer is the empty
      // text.
      status = gvprop::TextOrEmpty(painter->layout ? painter->layout->pointer : nullptr, value);
      return true;
    case GV_REPORT_HIDE_GRAY_LINE:
      status = YesNo(r.hideGrayLine != 0, value);
      return true;
    case GV_REPORT_BACKCOLOR_XP:
      status = YesNo((painter->flags & GVF_BACKCOLOR_XP) != 0, value);
      return true;
    case GV_REPORT_ARGUMENTS: {
      status = S_OK;
      GvDataDefinition* data = DataOf(painter);
      if (!data || !data->arguments) return true;
      // This read can change the data definition. An empty list is freed and its pointer cleared,
      // so that later calls stop at the test above. Nothing is written to *value here, so the
      // caller must have set it to null.
      if (data->arguments->count <= 0) {
        // An allocated list without entries is let go: it answers no value from now on.
        pgvFreeArgumentList(painter, data->arguments);
        data->arguments = nullptr;
        return true;
      }
      wchar_t* text = FormatArguments();
      if (text) {
        status = KcStringCreate(text, value);
        // The formatted text is pool memory, and KcStringCreate has been given it by now.
        KcPoolFree(painter->pool, text);
      }
      return true;
    }
    case GV_REPORT_DOCUMENT_NAME:
      status = gvprop::TextOrEmpty(r.documentName, value);
      return true;
    case GV_REPORT_PRINTER_NAME:
      status = gvprop::TextOrEmpty(r.printerName, value);
      return true;
    case GV_REPORT_ORIENTATION:
      status = Decimal(r.orientation, value);
      return true;
    case GV_REPORT_PAPER_SIZE:
      status = Decimal(r.paperSize, value);
      return true;
    case GV_REPORT_PAPER_SOURCE:
      status = Decimal(r.paperSource, value);
      return true;
    case GV_REPORT_COLUMNS:
      status = Decimal(r.printColumns, value);
      return true;
    case GV_REPORT_COLUMNS_WIDTH:
      status = Measure(r.printColumnsWidth, painter->units, value);
      return true;
    default:
      return false;
  }
}

bool CMT_GV_TYPE_gv::SetGeneralValue(int32_t id, IKcString* value, HRESULT* result) {
  GvPainterContext* painter = context();
  if (!painter) return false;
  GvReportSettings& r = painter->report;
  HRESULT& status = *result;
  // Success is preset, so only the cases that can refuse a value have to set the status.
  status = S_OK;
  if (int32_t* word = PrintSwitch(r, id)) {
    *word = gvprop::ParseYes(painter, value);
    return true;
  }
  if (int32_t* margin = Margin(r, id)) {
    *margin = pgvParseReportMeasure(gvprop::TakeText(painter, value), painter->units);
    return true;
  }
  if (id >= GV_REPORT_COLOR && id <= GV_REPORT_PICTURE_TRANSPARENCY) {
    // Without a canvas there is nowhere to keep a background value: the id counts as handled and
    // the value is dropped.
    if (!painter->canvas) return true;
    KXDrawBackground b{};
    // The background is written back as a whole, so it is read first and a single field changed.
    // Setting a fresh structure would reset all the other fields.
    kxDrawGetCanvasBackground(painter->canvas, &b);
    // The canvas keeps its own copy of the file name.
    std::wstring file;
    // The string is declared outside this branch because the structure only points to its
    // characters, which must live until the canvas has taken the background.
    if (id == GV_REPORT_PICTURE_FILE) {
      file = gvprop::TakeText(painter, value);
      b.pictureFile = file.c_str();
    } else if (int16_t* field = ShortField(b, id)) {
      *field = static_cast<int16_t>(gvprop::ParseUShort(painter, value));
    } else if (uint32_t* wide = LongField(b, id)) {
      *wide = static_cast<uint32_t>(gvprop::ParseLong(painter, value));
    }
    kxDrawSetCanvasBackground(painter->canvas, &b);
    // Only the background colour shows in the toolbar. It is read back from the canvas, and the
    // other colour of the pair is passed on unchanged.
    if (id == GV_REPORT_COLOR)
      pgvSetToolbarColors(painter, 4, kxDrawGetBkColor(painter->canvas), painter->bar.colours[4][1]);
    return true;
  }
  switch (id) {
    case GV_REPORT_UNITS:
      ChangeUnits(value);
      return true;
    case GV_REPORT_TIMER:
      r.timerInterval = gvprop::ParseLong(painter, value);
      return true;
    case GV_REPORT_POINTER:
      // The pointer's name is replaced in the pool like the other kept texts: old one freed, new
      // one duplicated. Without a layout the value is dropped.
      if (painter->layout) {
        if (painter->layout->pointer) KcPoolFree(painter->pool, painter->layout->pointer);
        painter->layout->pointer = KcPoolStrDup(painter->pool, gvprop::TakeText(painter, value), painter->subPool);
      }
      return true;
    case GV_REPORT_HIDE_GRAY_LINE:
      r.hideGrayLine = gvprop::ParseYes(painter, value);
      return true;
    case GV_REPORT_BACKCOLOR_XP:
      if (gvprop::ParseYes(painter, value)) painter->flags |= GVF_BACKCOLOR_XP;
      else painter->flags &= ~static_cast<uint32_t>(GVF_BACKCOLOR_XP);
      return true;
    case GV_REPORT_ARGUMENTS:
      ParseArguments(gvprop::TakeText(painter, value));
      return true;
    case GV_REPORT_DOCUMENT_NAME:
      // At most 31 characters are kept. wcsncpy adds no terminator when the source is that long or
      // longer, hence the explicit one.
      wcsncpy(r.documentName, gvprop::TakeText(painter, value), 31);
      r.documentName[31] = L'\0';
      return true;
    case GV_REPORT_PRINTER_NAME:
      // The same rule as for the document name, with 63 characters.
      wcsncpy(r.printerName, gvprop::TakeText(painter, value), 63);
      r.printerName[63] = L'\0';
      return true;
    case GV_REPORT_ORIENTATION:
      r.orientation = static_cast<int16_t>(gvprop::ParseUShort(painter, value));
      return true;
    case GV_REPORT_PAPER_SIZE:
      r.paperSize = static_cast<int16_t>(gvprop::ParseUShort(painter, value));
      return true;
    case GV_REPORT_PAPER_SOURCE:
      r.paperSource = static_cast<int16_t>(gvprop::ParseUShort(painter, value));
      return true;
    case GV_REPORT_COLUMNS:
      status = SetNewspaperColumns(value);
      return true;
    case GV_REPORT_COLUMNS_WIDTH:
      // The width is the one value here that can be refused; SetNewspaperColumns also returns a
      // status, but it is S_OK on every path.
      status = SetNewspaperWidth(value);
      return true;
    default:
      return false;
  }
}

// ---- Units and newspaper columns

void CMT_GV_TYPE_gv::ChangeUnits(IKcString* value) {
  GvPainterContext* painter = context();
  const int units = gvprop::ParseUShort(painter, value);
  // The painter is changed first: the texts below are built from its measures and its units as
  // they stand after the change, not from the parsed number.
  pgvChangeUnitsOf(painter, units);
  const GvReportSettings& r = painter->report;
  wchar_t text[48] = L"";
  const struct {
    const wchar_t* item;
    int32_t value;
  } margins[] = {{L"Print.Margin.Left", r.marginLeft},
                 {L"Print.Margin.Right", r.marginRight},
                 {L"Print.Margin.Top", r.marginTop},
                 {L"Print.Margin.Bottom", r.marginBottom}};
  // The list holds texts, not numbers, so each measure has to be shown again. A column width left
  // as "1.500" from units 2 would be read as 1 instead of 1500 by ItemMeasure once other units are
  // set.
  for (const auto& margin : margins) {
    pgvFormatReportMeasure(text, margin.value, painter->units);
    Show(KeptItem(margin.item), text);
  }
  if (painter->tree) {
    // The indent is shown as a plain decimal, without the units' scaling.
    _snwprintf(text, 47, L"%d", static_cast<int>(painter->tree->indent));
    Show(KeptItem(L"Tree.Indent"), text);
  }
  // Label reports show four label measures; every other processing shows the newspaper column
  // width instead.
  if (Processing() == GV_PROCESSING_LABEL) {
    const struct {
      const wchar_t* item;
      int32_t value;
    } label[] = {{L"Label.Width", r.labelWidth},
                 {L"Label.Height", r.labelHeight},
                 {L"Label.Rows.Spacing", r.labelRowsSpacing},
                 {L"Label.Columns.Spacing", r.labelColumnsSpacing}};
    for (const auto& measure : label) {
      pgvFormatReportMeasure(text, measure.value, painter->units);
      Show(KeptItem(measure.item), text);
    }
  } else {
    pgvFormatReportMeasure(text, r.printColumnsWidth, painter->units);
    Show(KeptItem(L"Print.Columns.Width"), text);
  }
}

void CMT_GV_TYPE_gv::SetWidthThroughVariable(int32_t extent) {
  // The extent is in the canvas's units: shown as the list shows the width, so that the
  // width's setter reads it back unchanged.
  wchar_t text[48] = L"";
  pgvFormatReportMeasure(text, extent, context()->units);
  IKcString* name = nullptr;
  IKcString* shown = nullptr;
  // Both strings start as null and the second is made only after the first succeeded, so the
  // releases at the end fit every way out. When a string or the variable cannot be had, the width
  // stays as it is.
  if (SUCCEEDED(KcStringCreate(L"Print.Columns.Width", &name)) && SUCCEEDED(KcStringCreate(text, &shown))) {
    IMT_VariableModify* variable = nullptr;
    if (SUCCEEDED(FindVariable(name, IID_IMT_VariableModify, reinterpret_cast<void**>(&variable))) && variable) {
      // Setting the variable, and not just the painter's field, keeps the list and the painter in
      // step.
      variable->SetInitialValueAsString(shown);
      variable->Release();
    }
  }
  if (name) name->Release();
  if (shown) shown->Release();
}

HRESULT CMT_GV_TYPE_gv::SetNewspaperColumns(IKcString* value) {
  GvPainterContext* painter = context();
  const uint16_t count = gvprop::ParseUShort(painter, value);
  // The count is stored first, so that the width's setter sees it when no list shows it.
  painter->report.printColumns = static_cast<int16_t>(count);
  // The width shown, or the stored one when no list shows it: several columns of width 0
  // make a source the report compiler refuses.
  IKX_Property* width = KeptItem(L"Print.Columns.Width");
  const int32_t current = width ? ItemMeasure(width, painter->units) : painter->report.printColumnsWidth;
  // A width that is already set is never replaced. With a width of 0, a count of 3 and objects
  // reaching to 4200, the width becomes 4200; a count of 0 or 1 sets it to 0, which
  // SetNewspaperWidth accepts for a single column.
  if (current == 0) {
    const int32_t extent = count < 2 ? 0 : (painter->canvas ? kxDrawGetGobMaxX(painter->canvas) : 0);
    SetWidthThroughVariable(extent);
  }
  return S_OK;
}

HRESULT CMT_GV_TYPE_gv::SetNewspaperWidth(IKcString* value) {
  GvPainterContext* painter = context();
  const wchar_t* text = gvprop::TakeText(painter, value);
  IKX_Property* columns = KeptItem(L"Print.Columns");
  // The count the list shows wins over the stored one. SetNewspaperColumns stores its count
  // beforehand, which matters when there is no item to ask.
  const uint16_t count =
      columns ? static_cast<uint16_t>(ItemNumber(columns)) : static_cast<uint16_t>(painter->report.printColumns);
  // A width below one unit ("0.500" with units 2) is a width, not 0.
  if (pgvParseReportMeasure(text, painter->units) == 0 && count > 1) {
    // Several columns need a width: the right-most extent of the objects instead.
    const int32_t extent = painter->canvas ? kxDrawGetGobMaxX(painter->canvas) : 0;
    // An extent of 0 must not be set: it would come back here as another width of 0 with the count
    // still above 1.
    if (extent != 0) SetWidthThroughVariable(extent);
    // The typed 0 is refused even when the extent has been put in its place, so the caller does
    // not take it as the new width.
    return E_FAIL;
  }
  painter->report.printColumnsWidth = pgvParseReportMeasure(text, painter->units);
  // The item gets the text as it was typed, while the painter keeps the parsed number: with units
  // 2, "1.5" stays "1.5" in the list and is stored as 1500.
  Show(KeptItem(L"Print.Columns.Width"), text);
  return S_OK;
}

// ---- Paper sizes

void CMT_GV_TYPE_gv::FillPaperSizes() {
  IKX_Property* item = KeptItem(L"Print.Paper.Size");
  // Nothing to fill when the attached list has no paper-size item.
  if (!item) return;
  IKX_ListProperty* choices = nullptr;
  // Not every item need offer choices; one that does not still gets its value shown at the end.
  if (SUCCEEDED(item->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))) && choices) {
    // A list attached again is filled once.
    choices->ClearItems();
    for (int n = 0; n < kGvPaperSizes; ++n) {
      wchar_t text[1024] = L"";
      // The names are consecutive string resources, so the index serves as both the offset and the
      // stored number: entry 9 loads string 3668 and ends in a tab and "9". Inserting a string in
      // between would shift every later paper size.
      LoadStringW(kxgvd::Module(), static_cast<UINT>(3659 + n), text, 1024);
      const std::wstring entry = std::wstring(text) + L"\t" + std::to_wstring(n);
      IKcString* choice = nullptr;
      if (SUCCEEDED(KcStringCreate(entry.c_str(), &choice)) && choice) {
        choices->AddItem(choice, 0);
        choice->Release();
      }
    }
    // Balances the reference that QueryInterface handed out.
    choices->Release();
  }
  // Shown after the choices are in place, as the same number that follows the tab in an entry.
  // Without a context 0 is shown.
  Show(item, std::to_wstring(context() ? context()->report.paperSize : 0).c_str());
}
