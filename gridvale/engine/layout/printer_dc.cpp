/*
 * Turns a report instance's print settings into a printer device context and into page margins in
 * device pixels. A context request resolves the printer's driver, device and port, keeps them in
 * the instance, builds a device mode from the driver's defaults when the settings need one, and
 * hands these to CreateDCW. The kept names are shared state: the device mode and the copies query
 * read them, so the lookup has to come first. Margins take a separate path, from a context's
 * unprintable border and the instance's unit metrics into printMarginPixels.
 */
#include "layout/printer_dc.h"

#include <winspool.h>

#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <string>

#include "core/instance.h"
#include "kxcommon/kc_pool.h"
#include "layout/paper_sizes.h"
#include "layout/print_service.h"
#include "core/units.h"
#include "model/gridvale.h"

namespace {

const size_t kProfileChars = 300;

struct PrinterNames {
  std::wstring driver, device, port;
};

// A device-mode length field (tenths of a millimetre, 16-bit): values outside 1..32767
// are no size the driver can take.
bool tenthsOfMillimetre(int64_t value, short* out) {
  // A refused value leaves `out` as it was: a label length out of range keeps the driver's own
  // dmPaperLength.
  if (value < 1 || value > 32767) return false;
  *out = static_cast<short>(value);
  return true;
}

// Pixels at the screen's resolution as tenths of a millimetre.
int64_t pixelsToTenths(int64_t pixels, int16_t screenResolution) {
  // An inch is 254 tenths of a millimetre: 960 pixels at 96 per inch give 960 * 254 / 96 = 2540. A
  // resolution of zero or less counts as 96, which also keeps the division defined.
  return pixels * 254 / (screenResolution > 0 ? screenResolution : 96);
}

bool defaultPrinter(PrinterNames* names) {
  GVPrinterList list;
  if (!gvGetDefaultPrinter(&list) || list.empty()) return false;
  names->device = list[0].device;
  names->driver = list[0].driver;
  names->port = list[0].port;
  return !names->device.empty() && !names->driver.empty();
}

// The printer the settings name: its "devices" value is the driver, a comma and the
// port. A value without a driver names no printer.
bool namedPrinter(const GVInstance* instance, PrinterNames* names) {
  const wchar_t* name = instance->print.printerName;
  if (!name || !name[0]) return defaultPrinter(names);
  wchar_t value[kProfileChars] = {};
  GetProfileStringW(L"devices", name, L"", value, static_cast<DWORD>(kProfileChars));
  // "winspool,Ne00:" splits into the driver "winspool" and the port "Ne00:"; a value without a
  // comma is all driver and leaves the port empty.
  const wchar_t* comma = wcschr(value, L',');
  const std::wstring driver = comma ? std::wstring(value, static_cast<size_t>(comma - value)) : std::wstring(value);
  // A named printer without a driver gives way to the default printer only when the flag allows
  // it; otherwise the lookup fails and the names kept in the instance stay untouched.
  if (driver.empty()) {
    if (instance->flags1 & GV_F1_PRINT_CANUSEDEFAULTPRINTER) return defaultPrinter(names);
    return false;
  }
  names->driver = driver;
  names->device = name;
  names->port = comma ? std::wstring(comma + 1) : std::wstring();
  return true;
}

wchar_t* poolCopy(GVInstance* instance, const std::wstring& text) {
  return KcPoolStrDup(instance->pool, text.c_str(), instance->subPool);
}

void keepNames(GVInstance* instance, const PrinterNames& names) {
  gvFreePrinterNames(instance);
  instance->printerDriver = poolCopy(instance, names.driver);
  instance->printerDevice = poolCopy(instance, names.device);
  instance->printerPort = poolCopy(instance, names.port);
}

// Whether the settings ask for anything the driver's defaults do not give.
bool needsDevMode(const GVInstance* instance, int allowPrompt) {
  const GVPrintSettings& p = instance->print;
  const bool labelsOnRoll = instance->presentationStyle == GV_PRESENTATION_LABEL && instance->label.sheet == 0;
  const bool copies = p.copies >= 2 && !(instance->modeFlags & GV_MODE_PRINT_COLLATE);
  // This test is wider than what applySettings writes: a scale of -1 counts here but sets no
  // field, so gvBuildDevMode may still answer null and the context is then made without a device
  // mode.
  return p.orientation != 0 || labelsOnRoll || copies || p.duplex != 0 || p.paperSize != 0 || p.paperSource != 0 ||
         p.color != 0 || p.quality != 0 || p.scale != 0 ||
         ((instance->modeFlags & GV_MODE_PRINT_PROMPT) && allowPrompt);
}

// The custom paper of codes 255 (report units) and 256 (millimetres) in tenths of a
// millimetre; false for other codes and for sizes out of the device mode's range.
bool customPaper(GVInstance* instance, short* length, short* width) {
  int64_t l, w;
  if (instance->print.paperSize == 256) {
    // Only the low 16 bits count, read as signed: 297 mm gives 2970, while 3277 mm gives 32770 and
    // is refused as out of range.
    l = static_cast<int64_t>(static_cast<int16_t>(instance->customPageLength)) * 10;
    w = static_cast<int64_t>(static_cast<int16_t>(instance->customPageWidth)) * 10;
  } else if (instance->print.paperSize == 255) {
    l = pixelsToTenths(gvUnitsToPixelsY(instance, instance->customPageLength), instance->screenResolutionY);
    w = pixelsToTenths(gvUnitsToPixelsX(instance, instance->customPageWidth), instance->screenResolutionX);
  } else {
    return false;
  }
  return tenthsOfMillimetre(l, length) && tenthsOfMillimetre(w, width);
}

// The settings written into the device mode; answers whether one was written (the
// driver's defaults already carry most fields).
bool applySettings(GVInstance* instance, DEVMODEW* mode) {
  const GVPrintSettings& p = instance->print;
  DWORD written = 0;
  auto field = [&](DWORD bits) {
    mode->dmFields |= bits;
    written |= bits;
  };
  if (instance->presentationStyle == GV_PRESENTATION_LABEL && instance->label.sheet == 0 &&
      tenthsOfMillimetre(gvLabelPaperLength(instance), &mode->dmPaperLength))
    field(DM_PAPERLENGTH);
  if (p.copies > 1 && !(instance->modeFlags & GV_MODE_PRINT_COLLATE) &&
      instance->presentationStyle != GV_PRESENTATION_RICHTEXT) {
    // DeviceCapabilitiesW answers -1 on failure, which the signed cast below keeps negative, so an
    // unknown limit counts as too few. With 3 copies asked and a limit of 1 the flag is cleared
    // and dmCopies keeps the driver's value.
    const DWORD most = DeviceCapabilitiesW(instance->printerDevice, instance->printerPort, DC_COPIES, nullptr, nullptr);
    const bool takes = static_cast<int32_t>(most) >= p.copies;
    instance->flags1 =
        takes ? instance->flags1 | GV_F1_PRINT_DRIVER_COPIES : instance->flags1 & ~GV_F1_PRINT_DRIVER_COPIES;
    if (takes) {
      field(DM_COPIES);
      mode->dmCopies = p.copies;
    }
  }
  if (p.duplex != 0) {
    field(DM_DUPLEX);
    mode->dmDuplex = (p.duplex >= 1 && p.duplex <= 3) ? p.duplex : 1;
  }
  // Negative paper codes, bins and scales are no values a driver knows: left to it, as
  // is a custom size that no page can have.
  short customLength = 0, customWidth = 0;
  const bool custom = customPaper(instance, &customLength, &customWidth);
  if (p.paperSize > 0 && (custom || (p.paperSize != 255 && p.paperSize != 256))) {
    field(DM_PAPERSIZE);
    mode->dmPaperSize = p.paperSize == 255 ? 256 : p.paperSize;
    // An explicit length or width overrides the paper code, so the preview drops those bits to let
    // the code decide; this also drops a label length set above.
    if ((instance->stateFlags & GV_STATE_PRINT_PREVIEW) && p.paperSize <= 118)
      mode->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
  }
  if (custom) {
    field(DM_PAPERLENGTH | DM_PAPERWIDTH);
    mode->dmPaperLength = customLength;
    mode->dmPaperWidth = customWidth;
  }
  if (p.paperSource > 0) {
    field(DM_DEFAULTSOURCE);
    mode->dmDefaultSource = p.paperSource;
  }
  if (p.color != 0) {
    field(DM_COLOR);
    if (p.color == 1) mode->dmColor = DMCOLOR_COLOR;
    if (p.color == 2) mode->dmColor = DMCOLOR_MONOCHROME;
  }
  if (p.quality != 0) {
    // Indexed by the setting itself; slot 0 only fills the gap, as 0 does not get here. 4 gives
    // draft, and values outside 1 to 4 give high.
    static const short kQuality[] = {DMRES_HIGH, DMRES_HIGH, DMRES_MEDIUM, DMRES_LOW, DMRES_DRAFT};
    field(DM_PRINTQUALITY);
    mode->dmPrintQuality = (p.quality >= 1 && p.quality <= 4) ? kQuality[p.quality] : DMRES_HIGH;
  }
  if (p.scale > 0) {
    field(DM_SCALE);
    mode->dmScale = p.scale;
  }
  // Orientation 3 writes nothing here: it asks for the driver's dialog in gvBuildDevMode.
  if (p.orientation == 1 || p.orientation == 2) {
    field(DM_ORIENTATION);
    mode->dmOrientation = p.orientation == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  }
  return written != 0;
}

int16_t border16(int value) { return value > 0 ? static_cast<int16_t>(std::min(value, 32767)) : 0; }

// Minus INT32_MIN does not fit an int32_t, so it becomes the largest value instead of overflowing.
int32_t negated(int32_t value) { return value == INT32_MIN ? INT32_MAX : -value; }

int16_t margin16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, 0, 32767)); }

}  // namespace

int64_t gvLabelPaperLength(GVInstance* instance) {
  if (!instance) return 0;
  const GVLabelSettings& label = instance->label;
  // Summed in 64 bits, with a gap counted after each row, the last included: 8 rows of 1000 with
  // gaps of 100 and two margins of 500 make 9800 units. The clamp below fits the sum to the
  // converter's 32-bit argument.
  const int64_t units = (static_cast<int64_t>(label.height) + label.rowsSpacing) * label.rows +
                        instance->print.marginBottom + instance->print.marginTop;
  const int32_t pixels =
      gvUnitsToPixelsY(instance, static_cast<int32_t>(std::clamp<int64_t>(units, INT32_MIN, INT32_MAX)));
  return pixelsToTenths(pixels, instance->screenResolutionY);
}

void gvFreePrinterNames(GVInstance* instance) {
  if (!instance) return;
  for (wchar_t** name : {&instance->printerDriver, &instance->printerDevice, &instance->printerPort}) {
    if (*name) KcPoolFree(instance->pool, *name);
    *name = nullptr;
  }
}

DEVMODEW* gvBuildDevMode(GVInstance* instance, int allowPrompt, DEVMODEW** driverDefaults) {
  if (driverDefaults) *driverDefaults = nullptr;
  if (!instance || !instance->printerDevice || !instance->printerDevice[0]) return nullptr;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(instance->printerDevice, &printer, nullptr) || !printer) return nullptr;
  DEVMODEW* mode = nullptr;
  // With mode 0 the call answers the bytes needed, including the driver's private data after
  // DEVMODEW; the blocks below need that full size, as sizeof(DEVMODEW) could be too short.
  LONG size = DocumentPropertiesW(instance->window, printer, instance->printerDevice, nullptr, nullptr, 0);
  if (size < 0) size = DocumentPropertiesW(instance->window, printer, instance->printerDevice, nullptr, nullptr, 0);
  if (size >= static_cast<LONG>(sizeof(DEVMODEW))) {
    mode = static_cast<DEVMODEW*>(KcPoolAlloc(instance->pool, size, instance->subPool));
  }
  if (mode) {
    memset(mode, 0, size);
    if (DocumentPropertiesW(instance->window, printer, instance->printerDevice, mode, nullptr, DM_OUT_BUFFER) < 0) {
      KcPoolFree(instance->pool, mode);
      mode = nullptr;
    }
  }
  // The driver's defaults as read, for the caller and to put back after the merge.
  DEVMODEW* defaults = mode ? static_cast<DEVMODEW*>(KcPoolAlloc(instance->pool, size, instance->subPool)) : nullptr;
  if (defaults) memcpy(defaults, mode, size);
  if (mode) {
    wcsncpy(mode->dmDeviceName, instance->printerDevice, CCHDEVICENAME - 1);
    // wcsncpy adds no NUL when the device name fills the field, so the last place is set by hand.
    mode->dmDeviceName[CCHDEVICENAME - 1] = L'\0';
    const bool changed = applySettings(instance, mode);
    const GVPrintSettings& p = instance->print;
    // The driver's own dialog only where the instance may show a print user interface.
    const bool mayPrompt = allowPrompt && !(instance->modeFlags & GV_MODE_NOUSERPROMPT);
    const bool prompt = mayPrompt && (p.orientation == 3 || (instance->modeFlags & GV_MODE_PRINT_PROMPT));
    const DWORD merge = DM_IN_BUFFER | DM_OUT_BUFFER | (prompt ? DM_IN_PROMPT : 0);
    short length = 0, width = 0;
    const bool custom = customPaper(instance, &length, &width);
    // A valid custom size skips the merge and with it the dialog: the device mode goes back as
    // applySettings left it.
    if (!custom) {
      if (!changed && !prompt) {
        KcPoolFree(instance->pool, mode);
        mode = nullptr;
      } else if (DocumentPropertiesW(instance->window, printer, instance->printerDevice, mode, mode, merge) < 0) {
        KcPoolFree(instance->pool, mode);
        mode = nullptr;
      } else if (prompt && mode->dmOrientation == DMORIENT_PORTRAIT) {
        // gvCreatePrinterDC forces landscape while the setting is 1. With portrait chosen in the
        // dialog the setting has to become 2, or that choice would be overwritten.
        instance->print.orientation = 2;
      }
      // Wine's driver keeps what was merged as its defaults for the whole process: the
      // next report would inherit this one's settings.
      // A merge only takes with an output buffer: the scratch block takes it.
      if (defaults && (changed || prompt)) {
        if (void* scratch = KcPoolAlloc(instance->pool, size, instance->subPool)) {
          DocumentPropertiesW(instance->window, printer, instance->printerDevice, static_cast<DEVMODEW*>(scratch),
                              defaults, DM_IN_BUFFER | DM_OUT_BUFFER);
          KcPoolFree(instance->pool, scratch);
        }
      }
    }
  }
  // The defaults can be handed out while the result is null, so the caller has to free the two
  // independently.
  if (defaults && driverDefaults) {
    *driverDefaults = defaults;
  } else if (defaults) {
    KcPoolFree(instance->pool, defaults);
  }
  ClosePrinter(printer);
  return mode;
}

HDC gvCreatePrinterDC(GVInstance* instance, int allowPrompt) {
  if (!instance) return nullptr;
  PrinterNames names;
  if (!namedPrinter(instance, &names)) return nullptr;
  // A print file set by the host goes to the document, not the port: the job passes
  // it as the document's output.
  keepNames(instance, names);
  if (!instance->printerDevice || !instance->printerDriver) return nullptr;
  const wchar_t* port = instance->printerPort && instance->printerPort[0] ? instance->printerPort : nullptr;
  if (needsDevMode(instance, allowPrompt)) {
    DEVMODEW* mode = gvBuildDevMode(instance, allowPrompt, nullptr);
    if (mode) {
      if (instance->print.orientation == 1) mode->dmOrientation = DMORIENT_LANDSCAPE;
      HDC dc = CreateDCW(instance->printerDriver, instance->printerDevice, port, mode);
      KcPoolFree(instance->pool, mode);
      if (dc) return dc;
    }
  }
  // Reached when no device mode is needed, none could be built, or CreateDCW failed with it: the
  // context then carries the printer's own defaults, not the settings.
  return CreateDCW(instance->printerDriver, instance->printerDevice, port, nullptr);
}

HDC GVPrintService::CreatePrinterDC(int allowPrompt) {
  return gvCreatePrinterDC(report_ ? report_->Instance() : nullptr, allowPrompt);
}

DEVMODEW* GVPrintService::BuildDevMode(int allowPrompt, DEVMODEW** driverDefaults) {
  return gvBuildDevMode(report_ ? report_->Instance() : nullptr, allowPrompt, driverDefaults);
}

void GVPrintService::ComputeMargins(HDC dc, int pageHeight, int pageWidth) {
  gvComputeMargins(report_ ? report_->Instance() : nullptr, dc, pageHeight, pageWidth);
}

HDC GVPrintService::AnyPrinterDC(int* noPrinter) {
  return gvAnyPrinterDC(report_ ? report_->Instance() : nullptr, noPrinter);
}

HDC gvReportPrinterDC(GVGridvale* report, int allowPrompt) {
  GVPrintService* service = report ? report->PrintService() : nullptr;
  return service ? service->CreatePrinterDC(allowPrompt) : nullptr;
}

GVPrintBorder gvPrintableBorder(HDC dc) {
  GVPrintBorder border{};
  if (!dc) return border;
  const int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
  border.left = border16(ox);
  border.top = border16(oy);
  // Paper less left offset less printable width: 5100 - 100 - 4900 leaves a right border of 100
  // pixels.
  border.right = border16(GetDeviceCaps(dc, PHYSICALWIDTH) - ox - GetDeviceCaps(dc, HORZRES));
  border.bottom = border16(GetDeviceCaps(dc, PHYSICALHEIGHT) - oy - GetDeviceCaps(dc, VERTRES));
  return border;
}

void gvComputeMargins(GVInstance* instance, HDC dc, int32_t height, int32_t width) {
  // The context supplies just the border; the scale comes from the instance's unit metrics, so
  // these have to describe the same device already.
  gvComputeMarginsWith(instance, gvPrintableBorder(dc), height, width);
}

void gvComputeMarginsWith(GVInstance* instance, const GVPrintBorder& border, int32_t height, int32_t width) {
  if (!instance) return;
  int16_t* m = instance->printMarginPixels;
  // Order: left, top, right, bottom. Zeroed before the style test, so a report without margins
  // does not keep earlier ones.
  m[0] = m[1] = m[2] = m[3] = 0;
  if (instance->style & GV_STYLE_NO_PRINT_MARGINS) return;
  // Margins are paper lengths: the view's zoom has no part in them.
  GVUnitMetrics metrics = gvUnitMetricsOf(instance);
  metrics.zoom = 100;
  const GVPrintSettings& p = instance->print;
  int64_t left = p.marginLeft ? gvUnitsToPixelsXWith(metrics, p.marginLeft) : 0;
  int64_t top = p.marginTop ? gvUnitsToPixelsYWith(metrics, p.marginTop) : 0;
  int64_t right = 0, bottom = 0;
  // A negative right (bottom) margin is minus the printable width (height) from the
  // left (top) margin.
  if (p.marginRight > 0) right = gvUnitsToPixelsXWith(metrics, p.marginRight);
  // With a width of 4900, a left margin of 300 and a printable width of 4000 pixels the right
  // margin is 600; a printable width beyond the remaining 4600 gives 0. `left` must still be the
  // full margin here, before its border comes off.
  if (p.marginRight < 0)
    right = std::max<int64_t>(0, int64_t{width} - left - gvUnitsToPixelsXWith(metrics, negated(p.marginRight)));
  if (p.marginBottom > 0) bottom = gvUnitsToPixelsYWith(metrics, p.marginBottom);
  if (p.marginBottom < 0)
    bottom = std::max<int64_t>(0, int64_t{height} - top - gvUnitsToPixelsYWith(metrics, negated(p.marginBottom)));
  // Drawing starts at the printable area's corner, not the paper's edge: a margin of 300 with a
  // border of 100 leaves 200, and one inside the border leaves 0.
  left = margin16(left - border.left);
  top = margin16(top - border.top);
  right = margin16(right - border.right);
  bottom = margin16(bottom - border.bottom);
  if (left + right >= width) left = right = 0;
  if (top + bottom >= height) top = bottom = 0;
  m[0] = static_cast<int16_t>(left);
  m[1] = static_cast<int16_t>(top);
  m[2] = static_cast<int16_t>(right);
  m[3] = static_cast<int16_t>(bottom);
}

HDC gvAnyPrinterDC(GVInstance* instance, int* noPrinter) {
  if (noPrinter) *noPrinter = 0;
  if (HDC dc = gvCreatePrinterDC(instance, 0)) return dc;
  // Set before the fallback and left at 1 even when another printer gives a context, so the caller
  // can tell whose it is.
  if (noPrinter) *noPrinter = 1;
  // These contexts carry no device mode, so the report's paper and orientation are not applied to
  // them.
  for (const GVPrinterInfo& printer : gvPrintersToTry()) {
    HDC dc = CreateDCW(printer.driver.c_str(), printer.device.c_str(),
                       printer.port.empty() ? nullptr : printer.port.c_str(), nullptr);
    if (dc) return dc;
  }
  return nullptr;
}
