// The first part of the report source: the release line, the gridvale(...) section with the
// report-wide settings, one section per band, the table section and the group sections.
#include <cwchar>
#include <string>

#include "canvas/kxdraw.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/report_names.h"
#include "layout/report_records.h"
#include "sourcewriter/source_sections.h"

namespace {

// Null both for a missing band and for one that carries no record, so callers test the result
// before reading a field.
const GvBandRecord* BandRecord(HWND canvas, KXDrawBand* band) {
  return band ? static_cast<const GvBandRecord*>(kxDrawSectionGetUserdata(canvas, band)) : nullptr;
}

// Writes the whole gridvale(...) section, from its opening parenthesis to the closing one. The
// style chooses the middle part: 2 writes the label attributes, 4 the crosstab one, and the others
// rows_per_detail. Attributes with nothing to say are mostly left out, not written empty.
void WriteOpening(GvSourceWriter* w) {
  GvPainterContext* p = w->painter;
  const GvReportSettings& r = p->report;
  // Zeroed first, so that a painter without a canvas writes 0 for the background numbers. Its
  // color is then given as white, 0x00FFFFFF.
  KXDrawBackground bk{};
  if (p->canvas) kxDrawGetCanvasBackground(p->canvas, &bk);
  const uint32_t color = p->canvas ? kxDrawGetBkColor(p->canvas) : 0x00FFFFFF;
  const int32_t htmlGv = p->records ? p->records->html.htmlGv : 0;
  // Both escaped texts are allocations the writer's pool has to get back. They are freed only
  // after the print attributes that use them are written, and a null one is written as an empty
  // text.
  wchar_t* printer = pgvEscapeText(w, r.printerName);
  wchar_t* document = pgvEscapeText(w, r.documentName);
  pgvWriterFormat(w,
                  L"gridvale(units=%d timer_interval=%ld color=%ld brushmode=%ld transparency=%ld gradient.angle=%ld "
                  L"gradient.color=%ld gradient.focus=%ld gradient.repetition.count=%ld "
                  L"gradient.repetition.length=%ld gradient.repetition.mode=%ld gradient.scale=%ld "
                  L"gradient.spread=%ld gradient.transparency=%ld ",
                  p->units, static_cast<long>(r.timerInterval), static_cast<long>(color),
                  static_cast<long>(bk.brushMode), static_cast<long>(bk.transparency),
                  static_cast<long>(bk.gradientAngle), static_cast<long>(bk.gradientColor),
                  static_cast<long>(bk.gradientFocus), static_cast<long>(bk.gradientRepetitionCount),
                  static_cast<long>(bk.gradientRepetitionLength), static_cast<long>(bk.gradientRepetitionMode),
                  static_cast<long>(bk.gradientScale), static_cast<long>(bk.gradientSpread),
                  static_cast<long>(bk.gradientTransparency));
  pgvWriterFormat(w,
                  L"picture.blur=%ld picture.clip.bottom=%ld picture.clip.left=%ld picture.clip.right=%ld "
                  L"picture.clip.top=%ld picture.mode=%ld picture.scale.x=%ld picture.scale.y=%ld "
                  L"picture.transparency=%ld processing=%d HTMLGV=%ls ",
                  static_cast<long>(bk.pictureBlur), static_cast<long>(bk.pictureClipBottom),
                  static_cast<long>(bk.pictureClipLeft), static_cast<long>(bk.pictureClipRight),
                  static_cast<long>(bk.pictureClipTop), static_cast<long>(bk.pictureMode),
                  static_cast<long>(bk.pictureScaleX), static_cast<long>(bk.pictureScaleY),
                  static_cast<long>(bk.pictureTransparency), p->style, pgvYesNo(htmlGv));
  // The print flags as the painter keeps them: prompt, buttons, preview.buttons,
  // overrideprintjob, cliptext, collate, preview.outline, background, preview.background.
  const int32_t* f = r.printFlags;
  // The arguments follow the words of the format, not the order of the array: f[4] for cliptext
  // comes before f[3] for overrideprintjob, and f[6] for preview.outline comes last. A flag added
  // to the format needs its argument at the same place.
  pgvWriterFormat(w,
                  L"print.printername=\"%ls\" print.documentname=\"%ls\" print.orientation = %d print.margin.left = "
                  L"%ld print.margin.right = %ld print.margin.top = %ld print.margin.bottom = %ld print.paper.source = "
                  L"%d print.paper.size = %d print.canusedefaultprinter=%ls print.prompt=%ls print.buttons=%ls "
                  L"print.preview.buttons=%ls print.cliptext=%ls print.overrideprintjob=%ls print.collate=%ls "
                  L"print.background=%ls print.preview.background=%ls print.preview.outline=%ls hidegrayline=%ls "
                  L"showbackcoloronxp=%ls ",
                  printer ? printer : L"", document ? document : L"", r.orientation, static_cast<long>(r.marginLeft),
                  static_cast<long>(r.marginRight), static_cast<long>(r.marginTop), static_cast<long>(r.marginBottom),
                  r.paperSource, r.paperSize, pgvYesNo(r.canUseDefaultPrinter), pgvYesNo(f[0]), pgvYesNo(f[1]),
                  pgvYesNo(f[2]), pgvYesNo(f[4]), pgvYesNo(f[3]), pgvYesNo(f[5]), pgvYesNo(f[7]), pgvYesNo(f[8]),
                  pgvYesNo(f[6]), pgvYesNo(r.hideGrayLine), pgvYesNo(p->flags & GVF_BACKCOLOR_XP));
  if (printer) KcPoolFree(w->pool, printer);
  if (document) KcPoolFree(w->pool, document);
  // The picture's file is quoted like every other text: "C:\PROGRA~1\a.bmp" keeps its "~".
  pgvWriterQuoted(w, L"picture.file", bk.pictureFile);
  // A width of 0 is the engine's own when none is given, and a source that gives it is refused.
  if (r.printColumns > 1 && p->style != 2) {
    pgvWriterFormat(w, L"print.columns=%d ", r.printColumns);
    if (r.printColumnsWidth > 0)
      pgvWriterFormat(w, L"print.columns.width=%ld ", static_cast<long>(r.printColumnsWidth));
  }
  const GvLayoutRecord* layout = p->layout;
  if (p->style == 2) {
    if (r.labelName) pgvWriterQuoted(w, L"label.name", r.labelName);
    pgvWriterFormat(w,
                    L"label.width=%d label.height=%d label.rows=%d label.rows.spacing=%d label.columns=%d "
                    L"label.columns.spacing=%d label.topdown=%ls label.sheet=%ls ",
                    r.labelWidth, r.labelHeight, r.labelRows, r.labelRowsSpacing, r.labelColumns, r.labelColumnsSpacing,
                    pgvYesNo(r.labelTopDown), pgvYesNo(r.labelSheet));
    // Only codes 3 and 5 have a word of their own. Any other code, 0 included, is written as
    // roundrectangle, the one shape that also carries the two ellipse sizes.
    const int shape = pgvLabelShape(w);
    if (shape == 3) pgvWriterAppend(w, L"label.shape=oval ");
    else if (shape == 5) pgvWriterAppend(w, L"label.shape=rectangle ");
    else
      pgvWriterFormat(w, L"label.shape=roundrectangle label.ellipse_height=%d label.ellipse_width=%d ",
                      r.labelEllipseHeight, r.labelEllipseWidth);
  } else if (p->style == 4) {
    if (layout && layout->crosstab && (layout->crosstab->flagByte & 0x40))
      pgvWriterAppend(w, L" crosstab.dynamic = yes ");
  } else {
    // The layout's count goes before the painter's, which serves only when there is no layout. A
    // count of 1 or less is not written.
    const int32_t rows = layout ? layout->rowsPerDetail : p->rowsPerDetail;
    if (rows > 1) pgvWriterFormat(w, L"rows_per_detail = %ld ", static_cast<long>(rows));
  }
  if (layout && layout->rowResize) pgvWriterFormat(w, L"row.resize=%d ", layout->rowResize);
  if (layout && layout->pointer) pgvWriterQuoted(w, L"pointer", layout->pointer);
  if (r.oleClientClass) pgvWriterQuoted(w, L"ole.client.class", r.oleClientClass);
  if (r.oleClientName) pgvWriterQuoted(w, L"ole.client.name", r.oleClientName);
  if (p->style == 1 || p->style == 4 || p->style == 9) {
    pgvWriterFormat(w, L"grid.lines=%d ", r.gridLines);
    // These two flags are written only when they are off. A flag that is set leaves no trace in
    // the text.
    if (!(p->flags & GVF_COLUMN_MOVE)) pgvWriterAppend(w, L"grid.columnmove=no ");
    if (!(p->flags & GVF_SELECT_MOUSE)) pgvWriterAppend(w, L"selected.mouse=no ");
  }
  pgvWriterAppend(w, L")\r\n");
}

// The group's "by" items: its columns text split at the commas outside parentheses and
// quotes.
void WriteByNames(GvSourceWriter* w, const wchar_t* columns) {
  // Items a and b come out as ` by=("a" , "b" ) `, with the comma placed before each item but the
  // first. Without items the result is ` by=() `.
  pgvWriterAppend(w, L" by=(");
  bool first = true;
  for (const std::wstring& name : pgvGroupItems(columns)) {
    if (!first) pgvWriterAppend(w, L", ");
    first = false;
    pgvWriterAppend(w, L"\"");
    pgvWriterAppendEscaped(w, name.c_str());
    pgvWriterAppend(w, L"\" ");
  }
  pgvWriterAppend(w, L") ");
}

// Writes one group(...) line per level, numbered from 1 in the order of the levels array. Without
// a definition or levels it writes nothing.
void WriteGroups(GvSourceWriter* w, const GvDataDefinition* data) {
  HWND canvas = w->painter->canvas;
  for (int n = 0; data && data->levels && n < data->levelCount; ++n) {
    const GvGroupLevel& level = data->levels[n];
    // The pieces up to the by list bring their space in front, those after it have it behind. A
    // piece moved from one side to the other needs its space moved as well. Both heights are
    // written even for a missing band, as 0.
    pgvWriterFormat(w, L"group(level=%d header.height=%ld", n + 1, pgvBandHeight(canvas, level.header));
    if (level.header && kxDrawGetSectionAutoSize(canvas, level.header))
      pgvWriterAppend(w, L" header.height.autosize=yes");
    pgvWriterFormat(w, L" trailer.height=%ld", pgvBandHeight(canvas, level.trailer));
    if (level.trailer && kxDrawGetSectionAutoSize(canvas, level.trailer))
      pgvWriterAppend(w, L" trailer.height.autosize=yes");
    WriteByNames(w, level.columns);
    if (level.newPage) pgvWriterAppend(w, L"newpage=yes ");
    if (level.resetPageCount) pgvWriterAppend(w, L"resetpagecount=yes ");
    if (level.suppressHeader) pgvWriterAppend(w, L"header.suppress=yes ");
    const GvBandRecord* header = BandRecord(canvas, level.header);
    const GvBandRecord* trailer = BandRecord(canvas, level.trailer);
    // Background and pointer need a real band, so a missing header or trailer leaves these
    // attributes out. The prefix keeps the two bands' attributes apart within the one group
    // section.
    if (level.header) {
      pgvWriteBandBackground(w, level.header, header, L"header.");
      pgvWriteTextAttr(w, L"header.pointer", kxDrawGetSectionPointer(canvas, level.header),
                       header ? header->pointerExpression : nullptr);
    }
    if (level.trailer) {
      pgvWriteBandBackground(w, level.trailer, trailer, L"trailer.");
      pgvWriteTextAttr(w, L"trailer.pointer", kxDrawGetSectionPointer(canvas, level.trailer),
                       trailer ? trailer->pointerExpression : nullptr);
    }
    if (level.sort && level.sort->count > 0) pgvWriteSort(w, level.sort);
    pgvWriterAppend(w, L")\r\n");
  }
}

}  // namespace

// The band's height in report units: the canvas keeps whole pixels, so a loaded band keeps
// its source height, changed by what changed on the canvas.
long pgvBandHeight(HWND canvas, KXDrawBand* band) {
  if (!band) return 0;
  const int height = kxDrawGetSectionHeight(canvas, band);
  const GvBandRecord* record = BandRecord(canvas, band);
  // A band without a record or without a name in it has no source height to go by, so the canvas
  // height is taken as it is.
  if (!record || !record->name || !record->name[0]) return height;
  // The difference on the canvas is added to the source height. A band with source height 250,
  // loaded as 66 and now 70, gives 250 + 70 - 66 = 254; an untouched one gives exactly 250 again,
  // so loading and writing do not wear the height down. A result below 0 becomes 0.
  const int written = record->sourceHeight + height - record->loadedHeight;
  return written < 0 ? 0 : written;
}

int pgvLabelShape(GvSourceWriter* w) {
  int shape = w->painter->report.labelShape;
  // A code other than 0 is final. Only for 0 is the word in the kept source looked up, without
  // regard to case; any other word, or none, leaves 0, which WriteOpening turns into
  // roundrectangle.
  if (shape == 0) {
    // A shape read from its word ("oval", "rectangle") leaves no code: the word decides.
    wchar_t* word = pgvKeptValue(w, L"gridvale.label.shape");
    if (word && _wcsicmp(word, L"oval") == 0) shape = 3;
    if (word && _wcsicmp(word, L"rectangle") == 0) shape = 5;
    // The word belongs to the writer's pool and is freed here, after both comparisons.
    if (word) KcPoolFree(w->pool, word);
  }
  return shape;
}

// Writes one band section on a line of its own. A null band writes nothing at all, so callers may
// pass a band the layout lacks. The empty prefix gives plain attribute names, unlike the "header."
// and "trailer." of a group.
void pgvWriteBand(GvSourceWriter* w, HWND canvas, const wchar_t* name, KXDrawBand* band) {
  if (!w || !band || !name) return;
  pgvWriterFormat(w, L"%ls(height=%ld ", name, pgvBandHeight(canvas, band));
  const GvBandRecord* record = BandRecord(canvas, band);
  pgvWriteBandBackground(w, band, record, L"");
  pgvWriteTextAttr(w, L"pointer", kxDrawGetSectionPointer(canvas, band), record ? record->pointerExpression : nullptr);
  if (kxDrawGetSectionAutoSize(canvas, band)) pgvWriterAppend(w, L"height.autosize=yes ");
  pgvWriterAppend(w, L")\r\n");
}

// Finds the band's name by comparing its handle with those the layout holds, and falls back on
// "detail" when there is no layout or nothing matches. Works without a writer too, as far as the
// layers and that fallback go.
void pgvBandName(GvSourceWriter* w, KXDrawBand* band, wchar_t* out, size_t capacity) {
  if (!out || capacity == 0) return;
  const wchar_t* name = L"detail";
  std::wstring made;
  HWND canvas = w && w->painter ? w->painter->canvas : nullptr;
  const GvLayoutRecord* layout = w && w->painter ? w->painter->layout : nullptr;
  const GvDataDefinition* data = layout ? layout->data : nullptr;
  // The layers come first because they are known by their handle alone and need no layout.
  if (band == KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_BACKGROUND)) {
    name = L"background";
  } else if (band == KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_FOREGROUND)) {
    name = L"foreground";
  } else if (band && layout) {
    if (band == layout->summary) name = L"summary";
    if (band == layout->footer) name = L"footer";
    if (layout->headers)
      for (int i = 0; i <= layout->headers->countLess1; ++i)
        if (layout->headers->entries[i].band == band) {
          // A single header is "header"; of two, the first is "header[1]" and the second
          // "header[2]". pgvWriteReportHeader builds its section names by the same rule, and the
          // two must stay alike for a control's band to match a section.
          made = layout->headers->countLess1 == 0 && i == 0 ? L"header" : L"header[" + std::to_wstring(i + 1) + L"]";
          name = made.c_str();
        }
    for (int k = 0; data && data->levels && k < data->levelCount; ++k) {
      // Group bands count from 1 with a dot: the second level's are "header.2" and "trailer.2",
      // not to be confused with the bracketed page headers.
      if (data->levels[k].header == band) made = L"header." + std::to_wstring(k + 1);
      if (data->levels[k].trailer == band) made = L"trailer." + std::to_wstring(k + 1);
    }
    // The pointer is taken again because a new text assigned to `made` can move its buffer, which
    // would leave an earlier pointer into it stale.
    if (!made.empty()) name = made.c_str();
    // A band of the tree or another level the tables do not hold keeps its own name.
    if (wcscmp(name, L"detail") == 0 && band != layout->detail) {
      const GvBandRecord* record = BandRecord(canvas, band);
      if (record && record->name && record->name[0]) name = record->name;
    }
  }
  // Copied up to its end (a band's name is written once per control: no padding after it).
  size_t i = 0;
  // Stopping at capacity - 1 keeps room for the terminator: with a capacity of 4, "detail" is cut
  // to "det".
  for (; i + 1 < capacity && name[i]; ++i) out[i] = name[i];
  out[i] = L'\0';
}

namespace {

// The band's place among those the walk met, taken for it when it is new and there is room;
// else null.
GvSourceWriter::GvBandSeen* BandSeen(GvSourceWriter* w, KXDrawBand* band) {
  for (int32_t i = 0; i < w->bandsSeenCount; ++i)
    if (w->bandsSeen[i].band == band) return &w->bandsSeen[i];
  // A full table is no error. Both callers then ask the canvas or the layout directly, so the text
  // written stays the same and only the saving is lost.
  if (w->bandsSeenCount >= GV_SOURCE_BANDS_SEEN) return nullptr;
  GvSourceWriter::GvBandSeen& seen = w->bandsSeen[w->bandsSeenCount++];
  seen.band = band;
  // The start is read once, when the band is first met. A band moved afterwards would keep the old
  // value until the bands are forgotten.
  seen.start = w->painter && w->painter->canvas ? kxDrawGetSectionStart(w->painter->canvas, band) : 0;
  // The name is made only when asked for. The mark has to be cleared here so that a name left in
  // the slot is not taken for this band's.
  seen.named = 0;
  return &seen;
}

}  // namespace

int32_t pgvWriterBandStart(GvSourceWriter* w, KXDrawBand* band) {
  if (!w) return 0;
  // The first question about a band enters it in the table and later ones are answered from there.
  // Without room the canvas is asked every time.
  if (const GvSourceWriter::GvBandSeen* seen = BandSeen(w, band)) return seen->start;
  return w->painter && w->painter->canvas ? kxDrawGetSectionStart(w->painter->canvas, band) : 0;
}

void pgvWriterBandName(GvSourceWriter* w, KXDrawBand* band, wchar_t* out, size_t capacity) {
  if (!out || capacity == 0) return;
  GvSourceWriter::GvBandSeen* seen = w ? BandSeen(w, band) : nullptr;
  // Also the way taken for a null writer, which pgvBandName accepts.
  if (!seen) return pgvBandName(w, band, out, capacity);
  if (!seen->named) {
    // The division turns the buffer's bytes into characters, the unit pgvBandName counts in. The
    // name is cut to the slot's size here and to the caller's capacity in the copy below.
    pgvBandName(w, band, seen->name, sizeof seen->name / sizeof seen->name[0]);
    seen->named = 1;
  }
  size_t i = 0;
  for (; i + 1 < capacity && seen->name[i]; ++i) out[i] = seen->name[i];
  out[i] = L'\0';
}

// Refreshes the layout's band positions, then writes the sections in a fixed order: release line,
// opening, bands, table, groups, tree. Without a painter or a layout it writes nothing and also
// returns 0.
int pgvWriteReportHeader(GvSourceWriter* w) {
  GvPainterContext* p = w ? w->painter : nullptr;
  if (!p || !p->layout) return 0;
  GvLayoutRecord* layout = p->layout;
  HWND canvas = p->canvas;
  // The band start positions the rest of the painter reads.
  const int bar = canvas ? kxDrawGetSectionBarHeight(canvas) : 0;
  auto pos = [&](KXDrawBand* band) { return band && canvas ? kxDrawGetSectionPos(canvas, band) : 0; };
  // countLess1 is the index of the last header entry, which is why the loops over the headers run
  // up to and including it.
  KXDrawBand* lastHeader = layout->headers ? layout->headers->entries[layout->headers->countLess1].band : nullptr;
  // Each value comes from another band plus the bar's height: the detail's from the last header,
  // the summary's from the detail and the footer's from the summary. A missing source band counts
  // as position 0, so only the bar remains. These fields are changed even though the call
  // otherwise just writes text.
  layout->detailBottom = layout->detail ? pos(lastHeader) + bar : 0;
  layout->summaryBottom = pos(layout->detail) + bar;
  layout->footerBottom = pos(layout->summary) + bar;
  pgvWriterFormat(w, L"release %d;%ls", GV_SOURCE_RELEASE, L"\r\n");
  WriteOpening(w);
  // Style 2 writes the detail band alone; its headers, summary and footer are left out even if the
  // layout has them.
  if (p->style == 2) {
    pgvWriteBand(w, canvas, L"detail", layout->detail);
  } else {
    if (layout->headers) {
      const int count = layout->headers->countLess1;
      for (int i = 0; i <= count; ++i) {
        const std::wstring name = i == 0 && count == 0 ? L"header" : L"header[" + std::to_wstring(i + 1) + L"]";
        pgvWriteBand(w, canvas, name.c_str(), layout->headers->entries[i].band);
      }
    }
    if (layout->summary) pgvWriteBand(w, canvas, L"summary", layout->summary);
    pgvWriteBand(w, canvas, L"footer", layout->footer);
    pgvWriteBand(w, canvas, L"detail", layout->detail);
  }
  pgvWriteTable(w, layout->data);
  // The groups come after the table section and read the same definition. A null definition adds
  // no group line.
  WriteGroups(w, layout->data);
  pgvWriteTree(w);
  return 0;
}
