// Paper sizes by Windows paper kind, for page geometry when no printer tells it, and
// the printers to try when a printer context must be found.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

// One paper kind: the size in inches in portrait orientation.
struct GVPaperSize {
  int32_t kind;
  double width;
  double height;
};

// The process's table of the standard paper kinds (built on first use).
class GVPaperSizeTable {
 public:
  static const GVPaperSizeTable& Instance();

  // Orientation codes of PageSizePixels.
  enum : int { kDefault = 0, kPortrait = 1, kLandscape = 2 };

  // The page of a paper kind in the context's pixels (LOGPIXELSX/Y); kind 0 and
  // unknown kinds are letter. Portrait puts the long side down, landscape across;
  // orientation 0 is portrait. Always 1.
  int PageSizePixels(int32_t* width, int32_t* height, int32_t kind, int orientation, HDC dc) const;
  // The same at a given resolution.
  int PageSizeAt(int32_t* width, int32_t* height, int32_t kind, int orientation, int dpiX, int dpiY) const;
  // The entry of a kind, or the default letter entry (kind 0).
  GVPaperSize Find(int32_t kind) const;
  size_t Count() const { return sizes_.size(); }

 private:
  GVPaperSizeTable();
  std::map<int32_t, GVPaperSize> sizes_;
  double defaultWidth_ = 8.5;
  double defaultHeight_ = 11.0;
  int defaultOrientation_ = kPortrait;
};

// A printer to try.
struct GVPrinterInfo {
  std::wstring device;
  std::wstring driver;
  std::wstring port;
};
typedef std::vector<GVPrinterInfo> GVPrinterList;

// Appends the profile's default printer ("device" of section "windows", split at
// commas into device, driver and port): 1, or 0 when the profile names none.
int gvGetDefaultPrinter(GVPrinterList* list);
// Appends every local and connected printer (driver "winspool"): 1 when one was
// found, else 0 with the list unchanged.
int gvEnumPrinters(GVPrinterList* list);
// The default printer, else the spooler's list.
GVPrinterList gvPrintersToTry();
