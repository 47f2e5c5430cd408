// Pictures, graphs and drawing controls on a page: image elements (inside a link when
// the control has one), graph images, and the element styles of lines, rectangles,
// ellipses and rounded rectangles.
#include <windows.h>

#include <wchar.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "core/gob_record.h"
#include "gobs/graph_requests.h"
#include "expr/attr_eval.h"
#include "html/control_styles.h"
#include "html/element_writer.h"
#include "html/html_page_renderer.h"
#include "html/text_style.h"
#include "html/web_gen_args.h"
#include "layout/colours.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "model/per_row_objects.h"
#include "model/settings/settings_records.h"

// Turns pictures, graphs and drawn shapes into HTML images and element styles. The picture writers
// check the record's kind, then meet in one routine that works out link, events and file name
// before the image is written. A graph is painted into a memory bitmap, converted to a DIB section
// and handed to the host's callback, whose answer becomes the image source. The Prepare methods
// write no HTML: they empty the shared value buffer and fill in the style. Code that needs screen
// pixels switches the writer's resolution and must switch it back before it goes on.
int gvBitmapToDIBSection(HBITMAP* bitmap) {
  if (!bitmap || !*bitmap) return 0;
  BITMAP info = {};
  if (!GetObjectW(*bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return 0;
  int depth = info.bmBitsPixel;
  // Other depths, such as 16 bits, are widened to 32, so the section has either a palette or
  // whole-byte colour channels.
  if (depth != 4 && depth != 8 && depth != 24 && depth != 32) depth = 32;
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } bmi = {};
  bmi.header.biSize = sizeof(BITMAPINFOHEADER);
  bmi.header.biWidth = info.bmWidth;
  bmi.header.biHeight = info.bmHeight;
  bmi.header.biPlanes = 1;
  bmi.header.biBitCount = static_cast<WORD>(depth);
  bmi.header.biCompression = BI_RGB;
  // The colour count follows from the depth: 4 bits give 16 entries and 8 bits give 256, which
  // just fills the colors array. The deeper formats have no colour table, hence 0.
  bmi.header.biClrUsed = depth <= 8 ? (1u << depth) : 0;
  // Paletted depths keep their colours: the colour table comes from the bitmap itself.
  if (depth <= 8)
    GetDIBits(screen, *bitmap, 0, static_cast<UINT>(info.bmHeight), nullptr, reinterpret_cast<BITMAPINFO*>(&bmi),
              DIB_RGB_COLORS);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &bits, nullptr, 0);
  int done = 0;
  if (section) {
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    if (from && to) {
      // GDI lets a bitmap be selected into one device context at a time, so the caller must have
      // taken it out of its own context before this call.
      HGDIOBJ oldFrom = SelectObject(from, *bitmap), oldTo = SelectObject(to, section);
      done = BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY) ? 1 : 0;
      SelectObject(from, oldFrom);
      SelectObject(to, oldTo);
    }
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
  }
  ReleaseDC(nullptr, screen);
  // On failure the new section is deleted and *bitmap is left as it was, so the caller can go on
  // using the old handle.
  if (!done) {
    if (section) DeleteObject(section);
    return 0;
  }
  // The old bitmap is deleted once the copy has succeeded; the caller then owns the section and
  // has to delete that in its place.
  DeleteObject(*bitmap);
  *bitmap = section;
  return 1;
}

void GVHTMLRenderer::WritePictureWithLink(GVGobRecord* control, GVTextStyle* cell, const wchar_t* pictureName,
                                          const GVHtmlLink* link, GVExprNode* appendedHtml) {
  if (!genArgs_ || !genArgs_->writer || !control) return;
  GVHTML32* writer = genArgs_->writer;
  GVTextBuffer address = {}, events = {};
  const wchar_t* target = nullptr;
  bool anchor = false;
  if (link && link->link) {
    anchor = true;
    KcTextBufAppend(&address, gvEvalAttrString(instance_, link->link), -1);
    if (link->target) target = gvEvalAttrString(instance_, link->target);
    if (link->count) {
      // Arguments start after a question mark. An address of page.htm becomes page.htm? and the
      // flag is 1; page.htm?a=1 already has one, so nothing is added and the flag is 0.
      const bool added = !address.text || !wcschr(address.text, L'?');
      if (added) KcTextBufAppendChar(&address, L'?');
      AppendLinkArguments(&address, link, added ? 1 : 0);
    }
  }
  const wchar_t* name = GetControlName(control, -1);
  // Handlers go on one element: on the anchor when there is a link, else on the image. The image
  // therefore gets a null events argument below in the linked case.
  WriteEventAttributes(&events, control, anchor ? L"AnchorEvents" : L"ImgEvents", name, 0);
  const wchar_t* appended = appendedHtml ? gvEvalAttrString(instance_, appendedHtml) : nullptr;
  if (anchor) writer->BeginAnchor(name, address.text ? address.text : L"", target, appended, events.text);

  std::vector<wchar_t> source(pictureName ? pictureName : L"",
                              pictureName ? pictureName + wcslen(pictureName) + 1 : nullptr);
  if (source.empty()) source.push_back(L'\0');
  if (report_ && source[0]) {
    std::vector<wchar_t> located(GV_HTML_LOCATED_NAME_SIZE, L'\0');
    if (report_->CallResourceLocator(source.data(), located.data(), GV_HTML_LOCATED_NAME_SIZE, 1, 1) && located[0]) {
      // The last character is forced to a terminator so that wcslen stops inside the buffer even
      // if the name fills it.
      located.back() = L'\0';
      source.assign(located.begin(), located.begin() + wcslen(located.data()) + 1);
    }
  }
  for (wchar_t& c : source)
    if (c == L'\\') c = L'/';
  WriteImage(source.data(), anchor ? nullptr : events.text, cell);
  if (anchor) writer->EndAnchor();
  KcTextBufFree(&address);
  KcTextBufFree(&events);
}

// The kind is checked before the cast, because the link and the appended HTML sit in the record
// type of that kind. The value serves as the picture's name.
void GVHTMLRenderer::WritePicture(GVGobRecord* picture, GVTextStyle* style, const wchar_t* value) {
  if (!picture || picture->kind != GV_GOB_BITMAP) return;
  auto* bitmap = reinterpret_cast<GVBitmapGobRecord*>(picture);
  WritePictureWithLink(picture, style, value, bitmap->htmlLink, bitmap->appendedHtml);
}

void GVHTMLRenderer::WriteColumnPicture(GVGobRecord* column, GVTextStyle* style, const wchar_t* value) {
  if (!column || column->kind != GV_GOB_COLUMN) return;
  auto* record = reinterpret_cast<GVColumnGobRecord*>(column);
  WritePictureWithLink(column, style, value, record->htmlLink, record->appendedHtml);
}

void GVHTMLRenderer::WriteComputePicture(GVGobRecord* compute, GVTextStyle* style, const wchar_t* value) {
  if (!compute || compute->kind != GV_GOB_COMPUTE) return;
  auto* field = reinterpret_cast<GVComputeGobRecord*>(compute);
  WritePictureWithLink(compute, style, value, field->htmlLink, field->appendedHtml);
}

// Returns the name the host gives the painted graph. The result is empty when the size is not
// positive, a device context, the graph or the callback is missing, or the callback declines; the
// caller writes the image either way.
std::wstring gvGraphPictureSource(GVGridvale* report, GVGobRecord* graph, int32_t width, int32_t height,
                                  const wchar_t* name, int32_t row) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance || !graph || graph->kind != GV_GOB_GRAPH || width <= 0 || height <= 0) return std::wstring();
  GVHTMLGenRecord* gen = gvHtmlGenRecord(instance, 0);
  GV_PICTURE_CALLBACK callback = gen && gen->state ? gen->state->pictureCallback : nullptr;
  HDC screen = GetDC(nullptr);
  if (!screen) return std::wstring();
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = dc ? CreateCompatibleBitmap(screen, width, height) : nullptr;
  std::wstring source;
  if (bitmap) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto* record = reinterpret_cast<GVGraphGobRecord*>(graph);
    void* built = gvGraphObjectRefresh(report, report->FindGob(graph), width, height,
                                       static_cast<int32_t>(reinterpret_cast<intptr_t>(dc)));
    if (built) {
      // The graph stays while it is painted.
      const uint16_t painting = record->graphState & GV_GRAPHSTATE_PAINTING;
      record->graphState |= GV_GRAPHSTATE_PAINTING;
      gvGraphGobRequests().paint(built, dc, 0, 0, width, height);
      // Puts the painting bit back to what it was rather than clearing it: if an outer paint had
      // set it, it stays set after this one.
      record->graphState = static_cast<uint16_t>((record->graphState & ~GV_GRAPHSTATE_PAINTING) | painting);
    }
    // The bitmap has to be out of this context before it is converted, since the conversion
    // selects it into another one, and before it is deleted.
    SelectObject(dc, old);
    if (built && callback) {
      gvBitmapToDIBSection(&bitmap);
      std::vector<wchar_t> buffer(GV_HTML_LOCATED_NAME_SIZE + 1, L'\0');
      if (callback(bitmap, name ? name : L"", row, buffer.data(), GV_HTML_LOCATED_NAME_SIZE)) {
        buffer.back() = L'\0';
        source = buffer.data();
      }
    }
    // Deletes whichever handle is current, the section after a conversion. The host borrows the
    // bitmap during the callback and has to save or copy it before returning.
    DeleteObject(bitmap);
  }
  if (dc) DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return source;
}

void gvFreeRowGraphs(GVInstance* instance, GVGobRecord* graph) {
  if (!instance || !graph || graph->kind != GV_GOB_GRAPH) return;
  // The whole report's graph is kept; page and group graphs are made again for each row.
  if (reinterpret_cast<GVGraphGobRecord*>(graph)->range != 0) gvGraphGobRequests().freeGraphs(instance, graph);
}

void GVHTMLRenderer::WriteImage(const wchar_t* source, const wchar_t* events, GVTextStyle* cell) {
  GVHTML32* writer = genArgs_->writer;
  if (genArgs_->isNetscape && cell) {
    // For a placed cell the span carries the style and the image gets just its size; otherwise the
    // image carries both.
    if (cell->absolute == 1) {
      writer->BeginSpan(nullptr, cell, nullptr, nullptr);
      writer->Image(source, nullptr, cell->height, cell->width, events, nullptr, 0);
      writer->EndSpan();
    } else {
      writer->Image(source, nullptr, cell->height, cell->width, events, cell, 0);
    }
  } else {
    writer->Image(source, nullptr, -1, -1, events, cell, 0);
  }
}

void GVHTMLRenderer::WriteGraph(GVGobRecord* graph, GVTextStyle* cell) {
  if (!genArgs_ || !genArgs_->writer || !graph || graph->kind != GV_GOB_GRAPH || !instance_) return;
  // The size in screen pixels at the current row.
  int32_t values[4] = {};
  // The writer is at screen resolution for this one measurement, and the milli-inch resolution is
  // put back before anything else is computed.
  genArgs_->writer->RestoreResolution();
  gvGobRectValues(instance_, graph, values);
  genArgs_->writer->UseMilliInchResolution();
  const wchar_t* name = GetControlName(graph, -1);
  const std::wstring controlName = name ? name : L"";
  // Painted and named by the host when graphs are rendered, else an empty image.
  const std::wstring source = genArgs_->renderGraphs ? gvGraphPictureSource(report_, graph, values[2] - values[0],
                                                                            values[3], controlName.c_str(), rowno_)
                                                     : std::wstring();
  GVTextBuffer events = {};
  if (genArgs_->kxNetButtonRendering) WriteEventAttributes(&events, graph, L"ImgEvents", controlName.c_str(), 1);
  WriteImage(source.c_str(), events.text, cell);
  KcTextBufFree(&events);
  if (freeRowGraphs_) gvFreeRowGraphs(instance_, graph);
}

void GVHTMLRenderer::PrepareEllipse(GVGobRecord* control, GVTextStyle* style) {
  ValueBuffer()->length = 0;
  if (style && instance_) gvControlPosition(instance_, control, style);
}

void GVHTMLRenderer::PrepareRoundRectangle(GVGobRecord* control, GVTextStyle* style) {
  ValueBuffer()->length = 0;
  if (style && instance_) gvControlPosition(instance_, control, style);
}

void GVHTMLRenderer::PrepareLine(GVGobRecord* control, GVTextStyle* style) {
  ValueBuffer()->length = 0;
  if (!style || !instance_ || !control || control->kind != GV_GOB_LINE) return;
  auto* line = reinterpret_cast<GVLineGobRecord*>(control);
  const int32_t x1 = gvAttrLong(instance_, line->x1), y1 = gvAttrLong(instance_, line->y1);
  const int32_t x2 = gvAttrLong(instance_, line->x2), y2 = gvAttrLong(instance_, line->y2);
  // The end points may come in either order, so the smaller coordinate is the corner and the
  // difference is the size. From (110, 50) to (10, 50) gives x 10, y 50, width 100 and height 0.
  style->x = x1 < x2 ? x1 : x2;
  style->y = y1 < y2 ? y1 : y2;
  style->width = x2 > x1 ? x2 - x1 : x1 - x2;
  style->height = y2 > y1 ? y2 - y1 : y1 - y2;
  style->textColor = gvAttrLong(instance_, line->pen.color);
  const int32_t penStyle = gvAttrLong(instance_, line->pen.style);
  const int32_t penWidth = gvAttrLong(instance_, line->pen.width);
  if ((style->width != 0 && style->height != 0) || penStyle != 0) {
    style->height = 0;  // diagonal or broken lines are not written
  } else if (style->width == 0) {
    // A vertical line has no width of its own and takes the pen's; a horizontal one takes it as
    // height. The example above with a pen of 3 becomes a block 100 wide and 3 high.
    style->width = penWidth;
  } else {
    style->height = penWidth;
  }
  // A line is a block of its pen's colour.
  style->backColor = static_cast<int32_t>(gvResolveColor(static_cast<uint32_t>(style->textColor)));
}

void GVHTMLRenderer::PrepareRectangle(GVGobRecord* control, GVTextStyle* style) {
  ValueBuffer()->length = 0;
  if (!style || !instance_ || !control || control->kind != GV_GOB_RECTANGLE) return;
  auto* rect = reinterpret_cast<GVRectGobRecord*>(control);
  gvControlPosition(instance_, control, style);
  style->backColor =
      static_cast<int32_t>(gvResolveColor(static_cast<uint32_t>(gvAttrLong(instance_, rect->brush.color))));
  int32_t border = static_cast<int32_t>(gvResolveColor(static_cast<uint32_t>(gvAttrLong(instance_, rect->pen.color))));
  if (gvAttrLong(instance_, rect->brush.hatch) == 7) style->transparent = 1;
  // 0 and -1 are each moved by one, so neither value reaches borderColor as a pen colour.
  if (border == 0) border = 1;
  if (border == -1) border = -2;
  style->borderColor = border;
  const int32_t penStyle = gvAttrLong(instance_, rect->pen.style);
  if (penStyle == 0) {
    style->borderStyle = 2;
    int32_t width = 1;
    // The pen width is evaluated at screen resolution, and the result is held at 1 or more so that
    // a zero-width pen still gets a border. Without a writer the width stays 1.
    if (genArgs_ && genArgs_->writer) {
      genArgs_->writer->RestoreResolution();
      width = gvEvalAttrLong(instance_, rect->pen.width);
      genArgs_->writer->UseMilliInchResolution();
    }
    style->borderWidth = width < 1 ? 1 : width;
  } else if (penStyle >= 1 && penStyle <= 4) {
    // Pen styles 1 to 4 get the same border style as style 0, but the pen's own width is not read.
    style->borderStyle = 2;
    style->borderWidth = 1;
  } else {
    style->borderStyle = 0;
    style->borderWidth = 1;
  }
}

void GVHTMLRenderer::PrepareGraph(GVGobRecord* control, GVTextStyle* style) {
  ValueBuffer()->length = 0;
  if (!style || !instance_ || !genArgs_) return;
  gvControlPosition(instance_, control, style);
}
