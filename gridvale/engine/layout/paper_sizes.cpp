/*
 * Turns a paper kind into a page size in pixels and gathers the printers worth trying for a
 * context. Sizes come from a fixed table in inches, loaded into one shared map; PageSizePixels
 * takes the resolution from a device context and leaves the arithmetic to PageSizeAt, which gets
 * its entry from Find. The printer functions append to a list the caller owns, and the spooler is
 * asked only when the profile names no default printer.
 */
#include "layout/paper_sizes.h"

#include <utility>

namespace {

// Width and height in inches, portrait, by paper kind 1-41.
const GVPaperSize kSizes[] = {
    {1, 8.5, 11.0},    {2, 11.0, 8.5},    {3, 17.0, 11.0},   {4, 11.0, 17.0},   {5, 8.5, 14.0},    {6, 5.5, 8.5},
    {7, 7.25, 10.5},   {8, 11.69, 16.54}, {9, 8.26, 11.69},  {10, 8.26, 11.69}, {11, 5.83, 8.26},  {12, 10.13, 14.33},
    {13, 7.17, 10.13}, {14, 8.5, 13.0},   {15, 8.46, 10.83}, {16, 10.0, 14.0},  {17, 11.0, 17.0},  {18, 8.5, 11.0},
    {19, 3.88, 8.88},  {20, 4.13, 9.5},   {21, 4.5, 10.38},  {22, 4.75, 11.0},  {23, 5.0, 11.5},   {24, 17.0, 22.0},
    {25, 22.0, 34.0},  {26, 34.0, 44.0},  {27, 4.33, 8.67},  {28, 6.38, 9.01},  {29, 12.75, 18.0}, {30, 9.01, 12.75},
    {31, 4.49, 6.38},  {32, 4.49, 9.01},  {33, 9.85, 13.9},  {34, 6.93, 9.85},  {35, 6.93, 4.92},  {36, 4.33, 9.06},
    {37, 3.88, 7.5},   {38, 3.63, 6.5},   {39, 14.88, 11.0}, {40, 8.5, 12.0},   {41, 8.5, 13.0},
};

// Cuts the next comma-separated piece and moves from past it. With "Laser,winspool,LPT1:" from
// goes 0, 6, 15 and then 21, one beyond the size of 20, which marks the text as used up; later
// calls give empty pieces.
std::wstring part(const std::wstring& text, size_t* from) {
  if (*from > text.size()) return std::wstring();
  const size_t comma = text.find(L',', *from);
  const size_t end = comma == std::wstring::npos ? text.size() : comma;
  std::wstring piece = text.substr(*from, end - *from);
  *from = comma == std::wstring::npos ? text.size() + 1 : comma + 1;
  return piece;
}

}  // namespace

GVPaperSizeTable::GVPaperSizeTable() {
  for (const GVPaperSize& size : kSizes) sizes_.emplace(size.kind, size);
}

const GVPaperSizeTable& GVPaperSizeTable::Instance() {
  // Built once, on the first call, and const afterwards, so callers can share the reference
  // without copying the map.
  static const GVPaperSizeTable table;
  return table;
}

GVPaperSize GVPaperSizeTable::Find(int32_t kind) const {
  const auto found = sizes_.find(kind);
  // The returned kind of 0 tells the caller that the default size was used and not an entry of its
  // own.
  if (kind == 0 || found == sizes_.end()) return GVPaperSize{0, defaultWidth_, defaultHeight_};
  return found->second;
}

int GVPaperSizeTable::PageSizeAt(int32_t* width, int32_t* height, int32_t kind, int orientation, int dpiX,
                                 int dpiY) const {
  const GVPaperSize size = Find(kind);
  // Adding 0.5 rounds to the nearest pixel: kind 9 at 96 dpi is 792.96 by 1122.24, stored as 793
  // by 1122.
  int32_t w = static_cast<int32_t>(dpiX * size.width + 0.5);
  int32_t h = static_cast<int32_t>(dpiY * size.height + 0.5);
  if (orientation == kDefault) orientation = defaultOrientation_;
  // Compares the sides instead of swapping for landscape alone, because some entries are stored
  // wide: kind 3 is 17 by 11 and must be swapped for portrait.
  if ((orientation == kPortrait && h < w) || (orientation == kLandscape && w < h)) std::swap(w, h);
  if (width) *width = w;
  if (height) *height = h;
  return 1;
}

int GVPaperSizeTable::PageSizePixels(int32_t* width, int32_t* height, int32_t kind, int orientation, HDC dc) const {
  const int dpiX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  const int dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  // A resolution that is not positive falls back to 96, as a null context does.
  return PageSizeAt(width, height, kind, orientation, dpiX > 0 ? dpiX : 96, dpiY > 0 ? dpiY : 96);
}

int gvGetDefaultPrinter(GVPrinterList* list) {
  wchar_t text[1000] = {};
  GetProfileStringW(L"windows", L"device", L"", text, 1000);
  if (!text[0] || !list) return 0;
  const std::wstring value(text);
  size_t from = 0;
  GVPrinterInfo info;
  info.device = part(value, &from);
  info.driver = part(value, &from);
  info.port = part(value, &from);
  list->push_back(std::move(info));
  return 1;
}

int gvEnumPrinters(GVPrinterList* list) {
  if (!list) return 0;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0, count = 0;
  // The first call passes no buffer and serves only to learn the size needed.
  EnumPrintersW(flags, nullptr, 5, nullptr, 0, &needed, &count);
  if (!needed) return 0;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(flags, nullptr, 5, buffer.data(), needed, &needed, &count) || !count) return 0;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_5W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    GVPrinterInfo info;
    // The names point into buffer, so they are copied into strings before it is freed on return.
    if (printers[i].pPrinterName) info.device = printers[i].pPrinterName;
    // Level 5 records carry no driver name, so this fixed one fills the field.
    info.driver = L"winspool";
    if (printers[i].pPortName) info.port = printers[i].pPortName;
    list->push_back(std::move(info));
  }
  return 1;
}

GVPrinterList gvPrintersToTry() {
  GVPrinterList list;
  if (!gvGetDefaultPrinter(&list)) {
    list.clear();
    gvEnumPrinters(&list);
  }
  return list;
}
