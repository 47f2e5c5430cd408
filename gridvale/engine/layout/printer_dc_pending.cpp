// Stand-ins for the print service's printer-context operations until their own code
// (layout/printer_dc.cpp) lands: the named or default printer without a device mode,
// the margins of the settings less the printer's border. This file goes then.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "layout/print_service.h"
#include "layout/units.h"
#include "model/gridvale.h"
#include "model/instance.h"

HDC GVPrintService::CreatePrinterDC(int) {
  GVInstance* in = report_->Instance();
  std::vector<wchar_t> name(512, L'\0');
  DWORD size = static_cast<DWORD>(name.size());
  if (in->print.printerName && *in->print.printerName) {
    wcsncpy_s(name.data(), name.size(), in->print.printerName, _TRUNCATE);
  } else if (!GetDefaultPrinterW(name.data(), &size)) {
    return nullptr;
  }
  return CreateDCW(L"WINSPOOL", name.data(), nullptr, nullptr);
}

DEVMODEW* GVPrintService::BuildDevMode(int, DEVMODEW** driverDefaults) {
  if (driverDefaults) *driverDefaults = nullptr;
  return nullptr;
}

void GVPrintService::ComputeMargins(HDC dc, int pageHeight, int pageWidth) {
  GVInstance* in = report_->Instance();
  int16_t* m = in->printMarginPixels;
  const int32_t left = gvUnitsToPixelsX(in, in->print.marginLeft) - GetDeviceCaps(dc, PHYSICALOFFSETX);
  const int32_t top = gvUnitsToPixelsY(in, in->print.marginTop) - GetDeviceCaps(dc, PHYSICALOFFSETY);
  const int32_t right = gvUnitsToPixelsX(in, in->print.marginRight);
  const int32_t bottom = gvUnitsToPixelsY(in, in->print.marginBottom);
  m[0] = static_cast<int16_t>(std::max(0, left));
  m[1] = static_cast<int16_t>(std::max(0, top));
  m[2] = static_cast<int16_t>(std::max(0, right));
  m[3] = static_cast<int16_t>(std::max(0, bottom));
  if (m[0] + m[2] >= pageWidth) m[0] = m[2] = 0;
  if (m[1] + m[3] >= pageHeight) m[1] = m[3] = 0;
}

