// The XSL-FO renderer's graphs and nested reports: a graph object as the picture the
// engine paints for it, embedded in the document as BMP data; a nested report as its
// child's rows, laid out by a renderer of its own, in a container at the object's place.
#include <windows.h>

#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/units.h"
#include "expr/attr_eval.h"
#include "files/xslfo/xslfo_renderer.h"
#include "files/xslfo/xslfo_writer_internal.h"
#include "gobs/gob_nested.h"
#include "gobs/graph_requests.h"
#include "html/control_styles.h"
#include "html/html_page_renderer.h"
#include "html/text_renderer.h"
#include "html/text_style.h"
#include "model/gridvale.h"
#include "model/per_row_objects.h"
#include "styles/nested.h"

namespace {

constexpr int32_t kScreenInch = 96;   // the pixels an inch a graph is painted with
constexpr int32_t kLargest = 4096;    // a side of a graph's picture at most, in pixels
constexpr uint32_t kFileHeader = 14;  // BITMAPFILEHEADER as it is stored
constexpr uint32_t kInfoHeader = 40;  // BITMAPINFOHEADER

void PutLittleEndian(std::vector<BYTE>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<BYTE>(value >> (8 * i)));
}

void AppendBase64(std::wstring* out, const std::vector<BYTE>& data) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out->reserve(out->size() + (data.size() + 2) / 3 * 4);
  for (size_t i = 0; i < data.size(); i += 3) {
    const uint32_t rest = static_cast<uint32_t>(std::min<size_t>(3, data.size() - i));
    uint32_t group = static_cast<uint32_t>(data[i]) << 16;
    if (rest > 1) group |= static_cast<uint32_t>(data[i + 1]) << 8;
    if (rest > 2) group |= data[i + 2];
    for (uint32_t k = 0; k < 4; ++k)
      *out += k <= rest ? static_cast<wchar_t>(kDigits[(group >> (18 - 6 * k)) & 63]) : L'=';
  }
}

// The graph painted `width` x `height` pixels on white, as a "data:" address of a
// 24-bit BMP file; empty when no graph was built or painted.
std::wstring GraphData(GVGridvale* report, GVGobRecord* graph, int32_t width, int32_t height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // rows from the bottom, as the file stores them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  if (!screen) return std::wstring();
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = dc ? CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  std::wstring source;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    auto* record = reinterpret_cast<GVGraphGobRecord*>(graph);
    void* built = gvGraphObjectRefresh(report, report->FindGob(graph), width, height,
                                       static_cast<int32_t>(reinterpret_cast<intptr_t>(dc)));
    int32_t painted = -1;
    if (built) {
      // The graph stays while it is painted.
      const uint16_t painting = record->graphState & GV_GRAPHSTATE_PAINTING;
      record->graphState |= GV_GRAPHSTATE_PAINTING;
      painted = gvGraphGobRequests().paint(built, dc, 0, 0, width, height);
      record->graphState = static_cast<uint16_t>((record->graphState & ~GV_GRAPHSTATE_PAINTING) | painting);
    }
    GdiFlush();
    SelectObject(dc, old);
    if (built && painted >= 0) {
      const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
      const uint32_t pixels = stride * static_cast<uint32_t>(height);
      std::vector<BYTE> file;
      file.reserve(kFileHeader + kInfoHeader + pixels);
      file.push_back('B');
      file.push_back('M');
      PutLittleEndian(&file, kFileHeader + kInfoHeader + pixels, 4);
      PutLittleEndian(&file, 0, 4);
      PutLittleEndian(&file, kFileHeader + kInfoHeader, 4);
      const auto* header = reinterpret_cast<const BYTE*>(&info.bmiHeader);
      file.insert(file.end(), header, header + kInfoHeader);
      const auto* data = static_cast<const BYTE*>(bits);
      file.insert(file.end(), data, data + pixels);
      source = L"data:image/bmp;base64,";
      AppendBase64(&source, file);
    }
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return source;
}

}  // namespace

void GVXSLFORenderer::RenderGraph(GVGobRecord* control, GVTextStyle* style) {
  if (!report_ || style->width <= 0 || style->height <= 0) return;
  const int32_t inch = writer_->Inch();
  const int32_t width = std::min(kLargest, std::max(1, MulDiv(style->width, kScreenInch, inch)));
  const int32_t height = std::min(kLargest, std::max(1, MulDiv(style->height, kScreenInch, inch)));
  const std::wstring source = GraphData(report_, control, width, height);
  // The whole report's graph is kept; a graph of a page or group is made for each row.
  gvFreeRowGraphs(instance_, control);
  if (source.empty()) return;
  style->transparent = 1;
  style->borderStyle = -1;
  if (positioned_) writer_->BeginPositionedContainer(style);
  writer_->WriteGraphic(source.c_str(), style->height, style->width);
  if (positioned_) writer_->EndContainer();
}

void GVXSLFORenderer::PrepareNestedReport(GVGobRecord* control, GVTextStyle* style, int32_t row) {
  nestedBody_.clear();
  gvControlPosition(instance_, control, style);
  GVExprNode* border = reinterpret_cast<GVReportGobRecord*>(control)->border;
  style->borderStyle = static_cast<int16_t>(border ? gvEvalAttrLong(instance_, border) : -1);
  style->transparent = 1;
  // A row the parent lacks has no child rows (the holder answers none).
  if (row < 0) return;
  GVNestedReport holder;
  GVInstance* child = holder.AttachRetrieved(instance_, control, row);
  if (!child) return;
  // The child took this report's resolution of the writer's: it lays out with the
  // screen's, as this report does, and gets its own back after.
  int16_t own[4] = {};
  gvUseResolution(child, 1000, own);
  gvRestoreResolution(child, writer_->SavedResolution());
  int32_t height = 0;
  {
    GVXSLFOAbsPositionRenderer renderer;
    renderer.paged = 0;
    renderer.nested = 1;
    GVTextLayoutDriver({&renderer, child}).Run(nullptr, 0);
    if (renderer.Writer()) {
      nestedBody_ = renderer.Writer()->Body();
      // The rows' height in this report's lengths: both count the lengths of their inch.
      height = MulDiv(renderer.totalHeight, writer_->Inch(), renderer.Writer()->Inch());
    }
  }
  gvRestoreResolution(child, own);
  if (child->report) gvInvalidateObjectAttrs(child->report);
  if ((control->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE) && height > style->height) {
    style->height = height;
    bandTallest = std::max(bandTallest, style->y + style->height);
  }
}

void GVXSLFORenderer::RenderNestedReport(GVTextStyle* style) {
  writer_->BeginPositionedContainer(style);
  // A container holds a block at least.
  if (nestedBody_.find(L"<fo:") == std::wstring::npos) writer_->WriteRaw(L"<fo:block/>\r\n");
  else writer_->WriteRaw(nestedBody_.c_str());
  writer_->EndContainer();
  nestedBody_.clear();
}
