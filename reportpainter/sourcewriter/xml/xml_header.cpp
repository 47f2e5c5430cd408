// The XML document's first part: Release, the Gridvale header with the print, label and
// grid settings, one element per band, the Table element and one group element per level.
#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_list.h"
#include "layout/control_kinds.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"
#include "layout/report_names.h"
#include "layout/report_records.h"
#include "sourcewriter/record_reader.h"
#include "sourcewriter/source_sections.h"
#include "sourcewriter/xml/xml_writer.h"

namespace {

// The user data can be read only through a band, so a null band gives a null record here, and
// callers test the result before they read from it.
const GvBandRecord* BandRecord(HWND canvas, KXDrawBand* band) {
  return band ? static_cast<const GvBandRecord*>(kxDrawSectionGetUserdata(canvas, band)) : nullptr;
}

// Both ways of writing a band, the group parts in WriteGroups and pgvWriteXmlBand, come through
// here, so they give the same values in the same order. Both callers have ruled out a null band
// before the call.
void WriteBandValues(GvSourceWriter* w, HWND canvas, KXDrawBand* band) {
  const GvBandRecord* record = BandRecord(canvas, band);
  pgvXmlFormat(w, L"<height>%ld</height>\n", pgvBandHeight(canvas, band));
  // The value comes from the canvas and the expression from the band's record. A band without a
  // record passes a null expression with both color and pointer.
  pgvXmlLongElement(w, L"color", kxDrawGetSectionColor(canvas, band), record ? record->texts[1] : nullptr);
  pgvXmlTextElement(w, L"pointer", kxDrawGetSectionPointer(canvas, band), record ? record->pointerExpression : nullptr);
}

// Needs a painter. The layout, canvas and records may each be null and are tested where they are
// read. The style chooses the middle part: 2 writes the label element, 4 only the crosstab flag,
// and any other style the rows per detail.
void WriteGridvale(GvSourceWriter* w) {
  GvPainterContext* p = w->painter;
  const GvReportSettings& r = p->report;
  const GvLayoutRecord* layout = p->layout;
  const int32_t* f = r.printFlags;
  pgvXmlOpen(w, L"Gridvale");
  pgvXmlFormat(w, L"<units>%d</units>\n", p->units);
  pgvXmlFormat(w, L"<timer_interval>%ld</timer_interval>\n", static_cast<long>(r.timerInterval));
  // Without a canvas the color falls back to 0x00FFFFFF, which the element shows in decimal as
  // 16777215.
  pgvXmlFormat(w, L"<color>%ld</color>\n", static_cast<long>(p->canvas ? kxDrawGetBkColor(p->canvas) : 0x00FFFFFF));
  pgvXmlFormat(w, L"<processing>%d</processing>\n", p->style);
  pgvXmlYesNo(w, L"HTMLGV", p->records ? p->records->html.htmlGv : 0);
  pgvXmlOpen(w, L"print");
  pgvXmlEscaped(w, L"documentname", r.documentName);
  pgvXmlEscaped(w, L"printername", r.printerName);
  pgvXmlFormat(w, L"<orientation>%d</orientation>\n", r.orientation);
  pgvXmlOpen(w, L"margin");
  pgvXmlFormat(w, L"<left>%ld</left>\n", static_cast<long>(r.marginLeft));
  pgvXmlFormat(w, L"<right>%ld</right>\n", static_cast<long>(r.marginRight));
  pgvXmlFormat(w, L"<top>%ld</top>\n", static_cast<long>(r.marginTop));
  pgvXmlFormat(w, L"<bottom>%ld</bottom>\n", static_cast<long>(r.marginBottom));
  pgvXmlClose(w, L"margin");
  pgvXmlOpen(w, L"paper");
  pgvXmlFormat(w, L"<source>%d</source>\n", r.paperSource);
  pgvXmlFormat(w, L"<size>%d</size>\n", r.paperSize);
  pgvXmlClose(w, L"paper");
  // The print flags as the painter keeps them: prompt, buttons, preview.buttons,
  // overrideprintjob, cliptext, collate, preview.outline, background, preview.background.
  pgvXmlYesNo(w, L"prompt", f[0]);
  // The elements do not follow the index order of the flags: after f[0] come f[6], f[1], f[2],
  // f[4] and f[3]. When a line is moved, its index has to move with its element name.
  pgvXmlYesNo(w, L"canusedefaultprinter", r.canUseDefaultPrinter);
  pgvXmlYesNo(w, L"preview.outline", f[6]);
  pgvXmlYesNo(w, L"buttons", f[1]);
  pgvXmlYesNo(w, L"preview.buttons", f[2]);
  pgvXmlYesNo(w, L"cliptext", f[4]);
  pgvXmlYesNo(w, L"overrideprintjob", f[3]);
  // A single print column is the unwritten case, so a count of 0 or 1 gives neither element. Style
  // 2 is left out because its column count goes into the label element below.
  if (r.printColumns > 1 && p->style != 2) {
    pgvXmlFormat(w, L"<columns>%d</columns>\n", r.printColumns);
    pgvXmlFormat(w, L"<columns.width>%ld</columns.width>\n", static_cast<long>(r.printColumnsWidth));
  }
  pgvXmlClose(w, L"print");
  if (p->style == 2) {
    pgvXmlOpen(w, L"label");
    if (r.labelName) pgvXmlEscaped(w, L"name", r.labelName);
    pgvXmlFormat(w, L"<width>%d</width>\n", r.labelWidth);
    pgvXmlFormat(w, L"<height>%d</height>\n", r.labelHeight);
    pgvXmlFormat(w, L"<rows>%d</rows>\n", r.labelRows);
    pgvXmlFormat(w, L"<rows.spacing>%d</rows.spacing>\n", r.labelRowsSpacing);
    pgvXmlFormat(w, L"<columns>%d</columns>\n", r.labelColumns);
    pgvXmlFormat(w, L"<columns.spacing>%d</columns.spacing>\n", r.labelColumnsSpacing);
    pgvXmlYesNo(w, L"topdown", r.labelTopDown);
    pgvXmlYesNo(w, L"sheet", r.labelSheet);
    // Shape 3 is an oval and 5 a rectangle. Every other value is written as a round rectangle, the
    // only shape that takes the two ellipse sizes.
    const int shape = pgvLabelShape(w);
    if (shape == 3) {
      pgvXmlFormat(w, L"<shape>oval</shape>\n");
    } else if (shape == 5) {
      pgvXmlFormat(w, L"<shape>rectangle</shape>\n");
    } else {
      pgvXmlFormat(w, L"<shape>roundrectangle</shape>\n");
      pgvXmlFormat(w, L"<ellipse_height>%d</ellipse_height>\n", r.labelEllipseHeight);
      pgvXmlFormat(w, L"<ellipse_width>%d</ellipse_width>\n", r.labelEllipseWidth);
    }
    pgvXmlClose(w, L"label");
  } else if (p->style == 4) {
    // Style 4 alone does not prove that a crosstab record exists, so the pointer is tested before
    // its flag byte. Bit 0x40 is read here, and bit 0x80 of the same byte in pgvWriteXmlCrosstab.
    if (layout && layout->crosstab && (layout->crosstab->flagByte & 0x40))
      pgvXmlFormat(w, L"<crosstab.dynamic>yes</crosstab.dynamic>\n");
  } else {
    // The layout's count wins, and the painter's own is used only when there is no layout. A count
    // of 3 is written, while 1 or less leaves the element out.
    const int32_t rows = layout ? layout->rowsPerDetail : p->rowsPerDetail;
    if (rows > 1) pgvXmlFormat(w, L"<rows_per_detail>%ld</rows_per_detail>\n", static_cast<long>(rows));
  }
  if (layout && layout->rowResize) pgvXmlFormat(w, L"<row.resize>%d</row.resize>\n", layout->rowResize);
  if (layout && layout->pointer) pgvXmlEscaped(w, L"pointer", layout->pointer);
  if (r.oleClientClass) pgvXmlEscaped(w, L"ole.client.class", r.oleClientClass);
  if (r.oleClientName) pgvXmlEscaped(w, L"ole.client.name", r.oleClientName);
  // In these styles the grid lines value is written even when it is 0, but the two mouse settings
  // appear only as "no". A missing element therefore means that the painter flag is set.
  if (p->style == 1 || p->style == 4 || p->style == 9) {
    pgvXmlFormat(w, L"<grid.lines>%d</grid.lines>\n", r.gridLines);
    if (!(p->flags & GVF_COLUMN_MOVE)) pgvXmlFormat(w, L"<grid.columnmove>no</grid.columnmove>\n");
    if (!(p->flags & GVF_SELECT_MOUSE)) pgvXmlFormat(w, L"<selected.mouse>no</selected.mouse>\n");
  }
  pgvXmlClose(w, L"Gridvale");
}

// "name" for each item of a group's columns text (split at the commas outside parentheses
// and quotes).
void WriteItems(GvSourceWriter* w, const wchar_t* names) {
  for (const std::wstring& item : pgvGroupItems(names)) pgvXmlEscaped(w, L"item", item.c_str());
}

// Levels are written in table order and numbered from 1, so levels[0] becomes level 1, in step
// with the Header.1 and Trailer.1 names that pgvXmlBandName forms. Without data or a level table
// nothing is written.
void WriteGroups(GvSourceWriter* w, const GvDataDefinition* data) {
  HWND canvas = w->painter->canvas;
  for (int n = 0; data && data->levels && n < data->levelCount; ++n) {
    const GvGroupLevel& level = data->levels[n];
    pgvXmlOpen(w, L"group");
    pgvXmlFormat(w, L"<level>%d</level>\n", n + 1);
    // Pairs each element name with its band so that one loop writes both parts, the header before
    // the trailer.
    struct {
      const wchar_t* name;
      KXDrawBand* band;
    } parts[] = {{L"header", level.header}, {L"trailer", level.trailer}};
    for (const auto& part : parts) {
      pgvXmlOpen(w, part.name);
      if (part.band) {
        WriteBandValues(w, canvas, part.band);
        if (kxDrawGetSectionAutoSize(canvas, part.band)) pgvXmlFormat(w, L"<height.autosize>yes</height.autosize>\n");
      } else {
        // A level may lack one of its bands. The part is still written, with height 0, so each
        // group has both a header and a trailer element.
        pgvXmlFormat(w, L"<height>0</height>\n");
      }
      pgvXmlClose(w, part.name);
    }
    pgvXmlOpen(w, L"by");
    WriteItems(w, level.columns);
    pgvXmlClose(w, L"by");
    if (level.newPage) pgvXmlFormat(w, L"<newpage>yes</newpage>\n");
    if (level.resetPageCount) pgvXmlFormat(w, L"<resetpagecount>yes</resetpagecount>\n");
    if (level.suppressHeader) pgvXmlFormat(w, L"<header.suppress>yes</header.suppress>\n");
    // The group's own sort goes through the same function as the table's sort, so it too
    // disappears as a whole when one of its expressions fails the check.
    if (level.sort && level.sort->count > 0) pgvWriteXmlSort(w, level.sort);
    pgvXmlClose(w, L"group");
  }
}

// The list mark is a bit on top of the base type. It is read first and then masked off, so a
// string type with the bit set gives "stringlist". An unknown base type returns null, and
// pgvWriteXmlArguments then writes the argument with its name alone.
const wchar_t* TypeWord(int type) {
  const bool list = (type & GV_ARGUMENT_LIST) != 0;
  switch (type & ~GV_ARGUMENT_LIST) {
    case GV_ARGUMENT_NUMBER:
      return list ? L"numberlist" : L"number";
    case GV_ARGUMENT_STRING:
      return list ? L"stringlist" : L"string";
    case GV_ARGUMENT_DATETIME:
      return list ? L"datetimelist" : L"datetime";
    case GV_ARGUMENT_DATE:
      return list ? L"datelist" : L"date";
    case GV_ARGUMENT_TIME:
      return list ? L"timelist" : L"time";
    case GV_ARGUMENT_DECIMAL:
      return list ? L"decimallist" : L"decimal";
    default:
      return nullptr;
  }
}

// Only char and decimal carry an attribute: a char column of length 20 gives size="20", and a
// decimal column with 2 decimals gives precision="2". A type outside this list writes no element
// at all.
void WriteColumnType(GvSourceWriter* w, const GvColumnEntry& c) {
  switch (c.type) {
    case GV_COLUMN_CHAR:
      pgvXmlFormat(w, L"<type size=\"%ld\">char</type>\n", static_cast<long>(c.charLength));
      break;
    case GV_COLUMN_NUMBER:
      pgvXmlFormat(w, L"<type>number</type>\n");
      break;
    case GV_COLUMN_DATETIME:
      pgvXmlFormat(w, L"<type>datetime</type>\n");
      break;
    case GV_COLUMN_DATE:
      pgvXmlFormat(w, L"<type>date</type>\n");
      break;
    case GV_COLUMN_TIME:
      pgvXmlFormat(w, L"<type>time</type>\n");
      break;
    case GV_COLUMN_TIMESTAMP:
      pgvXmlFormat(w, L"<type>timestamp</type>\n");
      break;
    case GV_COLUMN_DECIMAL:
      pgvXmlFormat(w, L"<type precision=\"%d\">decimal</type>\n", c.decimals);
      break;
    case GV_COLUMN_REAL:
      pgvXmlFormat(w, L"<type>real</type>\n");
      break;
    case GV_COLUMN_LONG:
      pgvXmlFormat(w, L"<type>long</type>\n");
      break;
    case GV_COLUMN_ULONG:
      pgvXmlFormat(w, L"<type>ulong</type>\n");
      break;
    case GV_COLUMN_BLOB:
      pgvXmlFormat(w, L"<type>blob</type>\n");
      break;
    default:
      break;
  }
}

// The value list's pairs: display value, TAB, data value, "/". A pair without its data part
// keeps an empty data value.
void WriteValues(GvSourceWriter* w, const wchar_t* values) {
  pgvXmlOpen(w, L"values");
  // For "Open, TAB, 1, slash, Closed, TAB, 2" the loop writes two items, Open with data 1 and
  // Closed with data 2. A null or empty text leaves an empty values element.
  for (const wchar_t* at = values; at && *at;) {
    // The scan for the TAB also stops at the slash. Otherwise a pair without a data part would run
    // on and take the TAB of the next pair.
    const wchar_t* tab = at;
    while (*tab && *tab != L'\t' && *tab != L'/') ++tab;
    std::wstring display(at, static_cast<size_t>(tab - at)), data;
    const wchar_t* end = tab;
    if (*tab == L'\t') {
      // The data part starts after the first TAB and ends only at a slash or the end of the text,
      // so a further TAB inside it stays part of the data.
      end = tab + 1;
      while (*end && *end != L'/') ++end;
      data.assign(tab + 1, static_cast<size_t>(end - tab - 1));
    }
    // The escaped copies are owned here and go back to the writer's pool once the item is written.
    // A null copy leaves its attribute empty, and the item is still closed properly.
    wchar_t* d = pgvXmlEscape(w, display.c_str());
    wchar_t* v = pgvXmlEscape(w, data.c_str());
    pgvXmlLine(w, pgvXmlLevel(), nullptr);
    pgvWriterAppend(w, L"<item display=\"");
    if (d) pgvWriterAppend(w, d);
    pgvWriterAppend(w, L"\" data=\"");
    if (v) pgvWriterAppend(w, v);
    pgvWriterAppend(w, L"\"></item>\n");
    if (d) KcPoolFree(w->pool, d);
    if (v) KcPoolFree(w->pool, v);
    // Steps over the slash but never past the end of the text. A trailing slash therefore adds no
    // item, while two slashes in a row give an item with both attributes empty.
    at = *end ? end + 1 : end;
  }
  pgvXmlClose(w, L"values");
}

void WriteColumn(GvSourceWriter* w, const GvColumnEntry& c) {
  pgvXmlOpen(w, L"column");
  // The compute text takes the place of the type: a column with a text that is not empty gets no
  // type element.
  if (c.compute && c.compute[0]) pgvXmlEscaped(w, L"compute", c.compute);
  else WriteColumnType(w, c);
  if (c.update) pgvXmlFormat(w, L"<update>yes</update>\n");
  // This flag is written for each column as yes or no, unlike the flags around it, which appear
  // only when they are set.
  pgvXmlYesNo(w, L"updatewhereclause", c.updateWhereClause);
  if (c.key) pgvXmlFormat(w, L"<key>yes</key>\n");
  if (c.identity) pgvXmlFormat(w, L"<identity>yes</identity>\n");
  if (c.binaryHex) pgvXmlFormat(w, L"<binaryhex>yes</binaryhex>\n");
  // Only a name that begins with a letter is written, so "total1" gets a name element and "1total"
  // none. The null test has to come first because the first character is read.
  if (c.name && iswalpha(c.name[0])) pgvXmlEscaped(w, L"name", c.name);
  if (c.dbName) pgvXmlEscaped(w, L"dbname", c.dbName);
  if (c.initial) pgvXmlEscaped(w, L"initial", c.initial);
  if (c.values) WriteValues(w, c.values);
  if (c.validation) pgvXmlEscaped(w, L"validation", c.validation);
  if (c.validationMessage) pgvXmlEscaped(w, L"validationmsg", c.validationMessage);
  if (c.criteriaDialog) pgvXmlFormat(w, L"<criteria.dialog>yes</criteria.dialog>\n");
  pgvXmlClose(w, L"column");
}

// The blob controls of one of the painter's lists, numbered on from `*number`.
void WriteBlobColumns(GvSourceWriter* w, KCLIST gobs, int* number, const wchar_t* element) {
  for (const GvBlobColumn& column : pgvNumberBlobColumns(w, gobs, number)) {
    pgvXmlOpen(w, element);
    pgvXmlFormat(w, L"<type>blob</type>\n");
    if (column.name) pgvXmlEscaped(w, L"name", column.name);
    if (column.dbName) pgvXmlEscaped(w, L"dbname", column.dbName);
    pgvXmlClose(w, element);
  }
}

// A method's arguments, one element each: their name and where the value comes from.
void WriteMethodArguments(GvSourceWriter* w, const GvProcedureMethod* method) {
  // Expects a method that is not null, which both callers ensure. A missing argument list writes
  // nothing, whatever the count says.
  for (int i = 0; method->argumentList && i < method->argumentCount; ++i) {
    const GvMethodArgument& a = method->argumentList[i];
    pgvXmlOpen(w, L"argument");
    // A missing name becomes an empty element instead of dropping the argument, so the number and
    // order of the elements follow the list.
    pgvXmlEscaped(w, L"name", a.name ? a.name : L"");
    switch (a.source) {
      case GV_ARGUMENT_FROM_COLUMN:
        pgvXmlOpen(w, L"column");
        pgvXmlEscaped(w, L"name", a.item ? a.item : L"");
        pgvXmlFormat(w, L"<originalvalue>%ls</originalvalue>\n", a.original ? L"orig" : L"new");
        // Mode 2 is "out" and 3 is "inout"; any other value counts as "in".
        pgvXmlFormat(w, L"<inout>%ls</inout>\n", a.mode == 2 ? L"out" : a.mode == 3 ? L"inout" : L"in");
        pgvXmlClose(w, L"column");
        break;
      case GV_ARGUMENT_FROM_COMPUTE:
        pgvXmlEscaped(w, L"compute", a.item ? a.item : L"");
        break;
      case GV_ARGUMENT_FROM_EXPRESSION:
        pgvXmlEscaped(w, L"expression", a.expression ? a.expression : L"");
        break;
      default:
        // A source other than the three above is marked as unused. The argument keeps its place
        // among the others instead of being skipped.
        pgvXmlFormat(w, L"<unused>yes</unused>\n");
    }
    pgvXmlClose(w, L"argument");
  }
}

// The texts of a web-service group, each when set, as the text form names them.
void WriteWebServiceTexts(GvSourceWriter* w, const GvWebServiceSource* ws) {
  // The table fixes the order of the elements for both users, the web-service method and the
  // Table's own web service. A text is left out only when its pointer is null.
  const struct {
    const wchar_t* name;
    const wchar_t* text;
  } texts[] = {{L"WSDL", ws->wsdl},
               {L"assembly", ws->assembly},
               {L"namespace", ws->nameSpace},
               {L"classname", ws->className},
               {L"method", ws->method},
               {L"methoddefinition", ws->methodDefinition},
               {L"structurename", ws->structureName},
               {L"inputparms", ws->inputParameters}};
  for (const auto& t : texts)
    if (t.text) pgvXmlEscaped(w, t.name, t.text);
}

void WriteMethod(GvSourceWriter* w, const GvProcedureMethod* method, const wchar_t* op) {
  // A method record without a procedure text leaves no trace in the document, not even the empty
  // operation element, so this test comes before the first open.
  if (!method || !method->procedure) return;
  // Blanks in front of the call are dropped, so "  proc" is written as "proc". Only the blank
  // itself is skipped, not a TAB.
  const wchar_t* call = method->procedure;
  while (*call == L' ') ++call;
  pgvXmlOpen(w, op);
  pgvXmlOpen(w, L"method");
  pgvXmlFormat(w, L"<type>SP</type>\n");
  pgvXmlEscaped(w, L"name", call);
  WriteMethodArguments(w, method);
  pgvXmlClose(w, L"method");
  pgvXmlClose(w, op);
}

// A web-service method: its service group (a result-set parameter only when the group
// gives one, as in the text form) and its arguments as a procedure method's.
void WriteWebServiceMethod(GvSourceWriter* w, const GvProcedureMethod* method, const wchar_t* op) {
  pgvXmlOpen(w, op);
  pgvXmlOpen(w, L"method");
  pgvXmlFormat(w, L"<type>WS</type>\n");
  pgvXmlOpen(w, L"webservice");
  // The webservice element is opened and closed even when the method has no service group, and the
  // arguments follow it in either case.
  if (const GvWebServiceSource* ws = method->webService) {
    WriteWebServiceTexts(w, ws);
    if (ws->resultSetParameter)
      pgvXmlFormat(w, L"<resultsetparm>%ld</resultsetparm>\n", static_cast<long>(ws->resultSetParameter));
  }
  pgvXmlClose(w, L"webservice");
  WriteMethodArguments(w, method);
  pgvXmlClose(w, L"method");
  pgvXmlClose(w, op);
}

// Unlike the method form above, the result-set parameter is written here even when it is 0. The
// caller makes sure that the group exists.
void WriteWebService(GvSourceWriter* w, const GvWebServiceSource* ws) {
  pgvXmlOpen(w, L"webservice");
  WriteWebServiceTexts(w, ws);
  pgvXmlFormat(w, L"<resultsetparm>%ld</resultsetparm>\n", static_cast<long>(ws->resultSetParameter));
  pgvXmlClose(w, L"webservice");
}

}  // namespace

void pgvXmlBandName(GvSourceWriter* w, KXDrawBand* band, wchar_t* out, size_t capacity) {
  if (!out || capacity == 0) return;
  // The name starts as Detail, so that is also the answer for a band that is found in no table and
  // has no name in its record.
  std::wstring name = L"Detail";
  HWND canvas = w && w->painter ? w->painter->canvas : nullptr;
  const GvLayoutRecord* layout = w && w->painter ? w->painter->layout : nullptr;
  const GvDataDefinition* data = layout ? layout->data : nullptr;
  bool found = false;
  if (band == KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_BACKGROUND)) {
    name = L"Background";
    found = true;
  } else if (band == KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_FOREGROUND)) {
    name = L"Foreground";
    found = true;
  } else if (!band || (layout && band == layout->detail)) {
    found = true;
  } else if (layout) {
    // The field holds the last index, not the number of headers, which is why the loop runs up to
    // and including it.
    if (layout->headers)
      for (int i = 0; !found && i <= layout->headers->countLess1; ++i)
        if (layout->headers->entries[i].band == band) {
          // A single header is called plain "Header". With countLess1 at 1 there are two, and the
          // second becomes Header level="2", the same text pgvWriteXmlHeader uses for its element.
          name = layout->headers->countLess1 == 0 ? L"Header" : L"Header level=\"" + std::to_wstring(i + 1) + L"\"";
          found = true;
        }
    // The band is not null at this point, so a layout without a summary or footer cannot match by
    // accident. The found flag keeps the first match, in the order headers, summary, footer, group
    // levels.
    if (!found && band == layout->summary) name = L"Summary", found = true;
    if (!found && band == layout->footer) name = L"Footer", found = true;
    for (int k = 0; !found && data && data->levels && k < data->levelCount; ++k) {
      if (data->levels[k].header == band) name = L"Header." + std::to_wstring(k + 1), found = true;
      else if (data->levels[k].trailer == band) name = L"Trailer." + std::to_wstring(k + 1), found = true;
    }
    // A band of the tree or another level the tables do not hold keeps its own name.
    if (!found) {
      const GvBandRecord* record = BandRecord(canvas, band);
      if (record && record->name && record->name[0]) name = record->name;
    }
  }
  // Copied up to its end: the rest of `out` is left as it was.
  const size_t length = name.size() < capacity - 1 ? name.size() : capacity - 1;
  // One place is kept for the terminator: with a capacity of 7, "Background" is cut to "Backgr".
  // The zero capacity turned away at the top would make the subtraction wrap around.
  wmemcpy(out, name.c_str(), length);
  out[length] = L'\0';
}

void pgvWriteXmlBand(GvSourceWriter* w, HWND canvas, const wchar_t* name, KXDrawBand* band) {
  // A null band is skipped silently. pgvWriteXmlHeader relies on this when it passes the footer,
  // the detail and the header entries without a test of its own.
  if (!w || !band || !name) return;
  pgvXmlFormat(w, L"<%ls>\n", name);
  // The start tag is written as plain formatted text because the name may hold an attribute, so
  // the nesting level is raised by hand to match the close at the end.
  pgvXmlSetLevel(pgvXmlLevel() + 1);
  WriteBandValues(w, canvas, band);
  if (kxDrawGetSectionAutoSize(canvas, band)) pgvXmlFormat(w, L"<height.autosize>yes</height.autosize>\n");
  // A header level's element closes with its tag name alone.
  std::wstring tag(name);
  const size_t blank = tag.find(L' ');
  // For Header level="2" the tag is cut at the blank to "Header", since an XML end tag cannot
  // repeat the attribute.
  if (blank != std::wstring::npos) tag.resize(blank);
  pgvXmlClose(w, tag.c_str());
}

void pgvWriteXmlHeader(GvSourceWriter* w) {
  GvPainterContext* p = w ? w->painter : nullptr;
  // Without a layout nothing is written, not even the Release element. The functions called below
  // rely on the painter tested here.
  if (!p || !p->layout) return;
  GvLayoutRecord* layout = p->layout;
  HWND canvas = p->canvas;
  // The band start positions the rest of the painter reads.
  const int bar = canvas ? kxDrawGetSectionBarHeight(canvas) : 0;
  // A missing band or canvas counts as position 0, so the sums below still work in a layout that
  // lacks a band.
  auto pos = [&](KXDrawBand* band) { return band && canvas ? kxDrawGetSectionPos(canvas, band) : 0; };
  KXDrawBand* lastHeader = layout->headers ? layout->headers->entries[layout->headers->countLess1].band : nullptr;
  // These lines change the layout record as well as the document. Each value is the position of
  // the band before plus the bar height: a last header at 120 with a bar of 16 gives 136. Without
  // a detail band the first value is 0.
  layout->detailBottom = layout->detail ? pos(lastHeader) + bar : 0;
  layout->summaryBottom = pos(layout->detail) + bar;
  layout->footerBottom = pos(layout->summary) + bar;
  pgvXmlFormat(w, L"<Release>%d</Release>\n", GV_SOURCE_RELEASE);
  WriteGridvale(w);
  // A label report has only its detail band written. The Table and the groups still follow for
  // every style.
  if (p->style == 2) {
    pgvWriteXmlBand(w, canvas, L"Detail", layout->detail);
  } else {
    // Every band the text form writes is written: a header of no height too, so that both
    // forms describe the same report.
    if (layout->headers) {
      const int count = layout->headers->countLess1;
      for (int i = 0; i <= count; ++i) {
        // This is the naming rule of pgvXmlBandName. The two have to change together, or a
        // header's element and the name given for its band would differ.
        const std::wstring name = count == 0 ? L"Header" : L"Header level=\"" + std::to_wstring(i + 1) + L"\"";
        pgvWriteXmlBand(w, canvas, name.c_str(), layout->headers->entries[i].band);
      }
    }
    if (layout->summary) pgvWriteXmlBand(w, canvas, L"Summary", layout->summary);
    pgvWriteXmlBand(w, canvas, L"Footer", layout->footer);
    pgvWriteXmlBand(w, canvas, L"Detail", layout->detail);
  }
  pgvWriteXmlTable(w, layout->data);
  WriteGroups(w, layout->data);
}

void pgvWriteXmlArguments(GvSourceWriter* w, const GvArgumentList* arguments) {
  for (int i = 0; w && arguments && i < arguments->count; ++i) {
    const GvArgument& a = arguments->entries[i];
    pgvXmlOpen(w, L"argument");
    pgvXmlEscaped(w, L"name", a.name ? a.name : L"");
    // The type element is left out for a type that TypeWord does not know, while the argument
    // itself stays.
    if (const wchar_t* type = TypeWord(a.type)) pgvXmlFormat(w, L"<type>%ls</type>\n", type);
    pgvXmlClose(w, L"argument");
  }
}

void pgvWriteXmlSort(GvSourceWriter* w, const GvSortList* sort) {
  if (!w || !sort || sort->count <= 0) return;
  // Every expression is checked first: an invalid one leaves the whole sort out.
  if (!pgvSortChecked(w, sort)) return;
  pgvXmlOpen(w, L"sort");
  for (int i = 0; i < sort->count; ++i) {
    // Each key becomes its column text and a direction letter: "salary" with a direction other
    // than 0 gives "salary D", and with 0 "salary A".
    const std::wstring item =
        std::wstring(sort->keys[i].column ? sort->keys[i].column : L"") + (sort->keys[i].direction ? L" D" : L" A");
    pgvXmlEscaped(w, L"expression", item.c_str());
  }
  pgvXmlClose(w, L"sort");
}

// The record may be null, in which case the Table element still appears with any blob columns. The
// painter is read without a test and must exist.
void pgvWriteXmlTable(GvSourceWriter* w, const GvDataDefinition* t) {
  if (!w) return;
  pgvXmlOpen(w, L"Table");
  if (t) {
    // The methods as the record keeps them: update, delete, insert; written update, insert,
    // delete.
    static const int kOrder[] = {0, 2, 1};
    // The names stand in the record's index order and kOrder walks them as 0, 2, 1, so one index
    // picks both the method and its element name. Sorting only one of the arrays would put a
    // method under the wrong operation.
    static const wchar_t* const kOps[] = {L"update", L"delete", L"insert"};
    for (int at : kOrder) {
      const GvProcedureMethod* method = t->methods[at];
      // Kind 3 is written with its service group. Every other kind goes to WriteMethod, which
      // writes nothing without a procedure text.
      if (method && method->kind == 3) WriteWebServiceMethod(w, method, kOps[at]);
      else if (method) WriteMethod(w, method, kOps[at]);
    }
  }
  int number = 0;
  for (int i = 0; t && t->columns && i < t->columnCount; ++i) {
    // Columns that belong to blob controls are neither written nor counted here, because the
    // control lists below supply them. With five columns of which two are such, the count handed
    // on is 3.
    if (pgvIsBlobControlColumn(w, &t->columns[i])) continue;
    WriteColumn(w, t->columns[i]);
    ++number;
  }
  // Both lists share the one counter, so the table blobs have to be written before the ink
  // pictures for the numbers to run on.
  WriteBlobColumns(w, w->painter->tableBlobGobs, &number, L"column");
  WriteBlobColumns(w, w->painter->inkPictureGobs, &number, L"table_column_inkpic");
  if (t) {
    for (int j = 0; t->crosstabData && j < t->crosstabData->count; ++j) {
      wchar_t* text = pgvXmlEscape(w, t->crosstabData->texts[j] ? t->crosstabData->texts[j] : L"");
      // The first text carries no level and the later ones their index, so three texts give no
      // level, level="1" and level="2".
      if (j == 0) pgvXmlFormat(w, L"<crosstabdata>");
      else pgvXmlFormat(w, L"<crosstabdata level=\"%u\">", static_cast<unsigned>(j));
      if (text) pgvWriterAppend(w, text);
      pgvWriterAppend(w, L"</crosstabdata>\n");
      if (text) KcPoolFree(w->pool, text);
    }
    // The kind of source decides which single element is written. A kind whose text or group is
    // missing adds nothing.
    switch (t->sourceKind) {
      case GV_SOURCE_SELECT:
        if (t->source) pgvXmlEscaped(w, L"retrieve", t->source);
        break;
      case GV_SOURCE_PROCEDURE:
        if (t->source) pgvXmlEscaped(w, L"procedure", t->source);
        break;
      case GV_SOURCE_UNBOUND:
        if (t->unboundGiven) pgvXmlFormat(w, L"<unbound>yes</unbound>\n");
        break;
      case GV_SOURCE_WEBSERVICE:
        if (t->webService) WriteWebService(w, t->webService);
        break;
      default:
        break;
    }
    if (t->language && t->language[0]) pgvXmlEscaped(w, L"language", t->language);
    // The three update elements belong together: they appear only when updating is allowed and a
    // table is named.
    if (t->updateAllowed && t->updateTable && t->updateTable[0]) {
      pgvXmlEscaped(w, L"update", t->updateTable);
      pgvXmlFormat(w, L"<updatewhere>%d</updatewhere>\n", t->updateWhere);
      pgvXmlYesNo(w, L"updatekeyinplace", t->updateKeyInPlace);
    }
    if (t->retrieveAsNeeded) pgvXmlFormat(w, L"<retrieve.asneeded>yes</retrieve.asneeded>\n");
    // Rows in memory are the unwritten case, so only storage on disk leaves an element.
    if (!t->rowsInMemory) pgvXmlFormat(w, L"<data.storage>disk</data.storage>\n");
    if (t->filter && t->filter[0]) pgvXmlEscaped(w, L"filter", t->filter);
    pgvWriteXmlArguments(w, t->arguments);
    pgvWriteXmlSort(w, t->sort);
  }
  // The Table is closed first because the Data element stands beside it, not inside it.
  pgvXmlClose(w, L"Table");
  // The stored rows are escaped like every content: a text row may hold "<" or "&".
  if (t && t->trailing) pgvXmlEscaped(w, L"Data", t->trailing);
}
