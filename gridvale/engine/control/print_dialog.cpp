// The print dialog: the system's print dialog run through the dialog layer, and what
// the user chose written back into the report's print settings.
//
// The dialog starts from the report's printer with the driver's defaults and the
// report's device settings applied; a setting the user left as it was stays as the
// report had it (0, the driver's default, stays 0), one the user changed is stored.
#include "layout/print_preview.h"

#include <windows.h>
#include <commdlg.h>
#include <winspool.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <string>

#include "control/control_object.h"
#include "control/dialog_common.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_pool.h"
#include "layout/print_service.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/modify.h"

namespace {

// The seven device settings in the order of the print settings record.
enum Setting { kOrientation, kColor, kDuplex, kPaperSize, kPaperSource, kScale, kQuality, kSettings };

int16_t* settingField(GVPrintSettings& print, int which) {
  switch (which) {
    case kOrientation:
      return &print.orientation;
    case kColor:
      return &print.color;
    case kDuplex:
      return &print.duplex;
    case kPaperSize:
      return &print.paperSize;
    case kPaperSource:
      return &print.paperSource;
    case kScale:
      return &print.scale;
    default:
      return &print.quality;
  }
}

short* deviceField(DEVMODEW* mode, int which) {
  switch (which) {
    case kOrientation:
      return &mode->dmOrientation;
    case kColor:
      return &mode->dmColor;
    case kDuplex:
      return &mode->dmDuplex;
    case kPaperSize:
      return &mode->dmPaperSize;
    case kPaperSource:
      return &mode->dmDefaultSource;
    case kScale:
      return &mode->dmScale;
    default:
      return &mode->dmPrintQuality;
  }
}

constexpr DWORD kFieldBits[kSettings] = {DM_ORIENTATION,   DM_COLOR, DM_DUPLEX,      DM_PAPERSIZE,
                                         DM_DEFAULTSOURCE, DM_SCALE, DM_PRINTQUALITY};

// A setting as the device mode writes it, and back; 0 (the default) has no value.
short toDevice(int which, int16_t setting) {
  switch (which) {
    case kOrientation:
      return setting == 1 ? DMORIENT_LANDSCAPE : setting == 2 ? DMORIENT_PORTRAIT : 0;
    case kColor:
      return setting == 1 ? DMCOLOR_COLOR : setting == 2 ? DMCOLOR_MONOCHROME : 0;
    case kQuality:
      return setting >= 1 && setting <= 4 ? static_cast<short>(setting - 5) : setting ? DMRES_HIGH : 0;
    case kPaperSize:
      return setting > 0 && setting < 255 ? setting : 0;
    default:
      return setting > 0 ? setting : 0;
  }
}
int16_t fromDevice(int which, short value) {
  switch (which) {
    case kOrientation:
      return value == DMORIENT_LANDSCAPE ? 1 : 2;
    case kColor:
      return value == DMCOLOR_COLOR ? 1 : 2;
    case kQuality:
      return value >= DMRES_HIGH && value <= DMRES_DRAFT ? static_cast<int16_t>(value + 5) : 0;
    default:
      return value;
  }
}

std::wstring describe(GVGridvale* report, const wchar_t* request) {
  wchar_t* answer = gvGridvaleDescribe(report, request);
  std::wstring text = answer ? answer : L"";
  if (answer) KcPoolFree(report->Instance()->pool, answer);
  return text;
}

void modify(GVGridvale* report, const wchar_t* text) {
  if (wchar_t* error = gvModify(report, text)) KcPoolFree(report->Instance()->pool, error);
}

// The report's page count as the preview lays it out; 0 when unknown.
int32_t pageCount(GVGridvale* report) {
  const bool preview = describe(report, L"gridvale.print.preview") == L"yes";
  if (!preview) modify(report, L"gridvale.print.preview=yes");
  const int32_t count =
      static_cast<int32_t>(wcstol(describe(report, L"evaluate('pagecount()', 1)").c_str(), nullptr, 10));
  if (!preview) modify(report, L"gridvale.print.preview=no");
  return count;
}

// The printer the dialog starts from: the report's, else the default one.
std::wstring startPrinter(const GVInstance* in) {
  if (in->print.printerName && in->print.printerName[0]) return in->print.printerName;
  wchar_t name[300] = {};
  DWORD size = 300;
  return GetDefaultPrinterW(name, &size) ? name : L"";
}

// A movable block holding the printer's default device mode with the report's
// settings applied, and their device values in `given`; null when the driver gives none.
HGLOBAL startDevMode(GVInstance* in, const std::wstring& device, short given[kSettings]) {
  HANDLE printer = nullptr;
  if (device.empty() || !OpenPrinterW(const_cast<wchar_t*>(device.c_str()), &printer, nullptr)) return nullptr;
  HGLOBAL block = nullptr;
  const LONG size = DocumentPropertiesW(nullptr, printer, const_cast<wchar_t*>(device.c_str()), nullptr, nullptr, 0);
  if (size > 0) block = GlobalAlloc(GHND, static_cast<SIZE_T>(size));
  auto* mode = block ? static_cast<DEVMODEW*>(GlobalLock(block)) : nullptr;
  if (mode &&
      DocumentPropertiesW(nullptr, printer, const_cast<wchar_t*>(device.c_str()), mode, nullptr, DM_OUT_BUFFER) >= 0) {
    for (int which = 0; which < kSettings; ++which) {
      const short value = toDevice(which, *settingField(in->print, which));
      if (value) {
        *deviceField(mode, which) = value;
        mode->dmFields |= kFieldBits[which];
      }
      given[which] = *deviceField(mode, which);
    }
    GlobalUnlock(block);
  } else if (block) {
    if (mode) GlobalUnlock(block);
    GlobalFree(block);
    block = nullptr;
  }
  ClosePrinter(printer);
  return block;
}

// A movable DEVNAMES block for the device, its driver and port from the "devices"
// section; null when the device has none there.
HGLOBAL startDevNames(const std::wstring& device) {
  wchar_t value[300] = {};
  if (device.empty() || !GetProfileStringW(L"devices", device.c_str(), L"", value, 300)) return nullptr;
  std::wstring entry = value;
  const size_t comma = entry.find(L',');
  const std::wstring driver = entry.substr(0, comma);
  const std::wstring port = comma == std::wstring::npos ? L"" : entry.substr(comma + 1);
  const size_t chars = driver.size() + device.size() + port.size() + 3;
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVNAMES) + chars * sizeof(wchar_t));
  auto* names = block ? static_cast<DEVNAMES*>(GlobalLock(block)) : nullptr;
  if (!names) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  auto* text = reinterpret_cast<wchar_t*>(names);
  WORD at = sizeof(DEVNAMES) / sizeof(wchar_t);
  for (const std::wstring* part : {&driver, &device, &port}) {
    if (part == &driver) names->wDriverOffset = at;
    else if (part == &device) names->wDeviceOffset = at;
    else names->wOutputOffset = at;
    wmemcpy(text + at, part->c_str(), part->size() + 1);
    at = static_cast<WORD>(at + part->size() + 1);
  }
  GlobalUnlock(block);
  return block;
}

// The file to print to, asked for by the save dialog; empty when cancelled.
std::wstring askPrintFile(HWND owner) {
  wchar_t name[260] = {};
  OPENFILENAMEW file = {};
  file.lStructSize = sizeof(file);
  file.hwndOwner = owner;
  file.lpstrTitle = L"Print to file";
  file.lpstrFilter = L"All Files(*.*)\0*.*\0Print files(*.prn)\0*.prn\0";
  file.nFilterIndex = 2;
  file.lpstrFile = name;
  file.nMaxFile = 260;
  file.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
  if (!GetSaveFileNameW(&file)) return L"";
  name[259] = L'\0';
  std::wstring chosen = name;
  // The print-file filter gives a name without an extension the ".prn" one.
  const size_t slash = chosen.find_last_of(L"\\/");
  const bool hasExtension = chosen.find(L'.', slash == std::wstring::npos ? 0 : slash + 1) != std::wstring::npos;
  if (file.nFilterIndex == 2 && !hasExtension && chosen.size() < 251) chosen += L".prn";
  return chosen;
}

void replaceText(GVInstance* in, wchar_t*& field, const wchar_t* text) {
  wchar_t* copy = gvInstanceStrDup(in, text);
  if (!copy) return;
  if (field) KcPoolFree(in->pool, field);
  field = copy;
}

}  // namespace

HDC gvRunPrintDialog(GVGridvale* report) {
  GVInstance* in = report ? report->Instance() : nullptr;
  if (!in || !gvDialogsAllowed(in) || !in->window) return nullptr;
  HWND window = in->window;
  const bool richText = in->presentationStyle == GV_PRESENTATION_RICHTEXT;

  PRINTDLGW dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = window;
  dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_ALLPAGES;
  if (in->modeFlags & GV_MODE_PRINT_COLLATE) dialog.Flags |= PD_COLLATE;
  dialog.nCopies = static_cast<WORD>(in->print.copies > 1 ? in->print.copies : 1);
  const int32_t pages = richText ? 0 : pageCount(report);
  if (!gvIsLiveInstance(in, window)) return nullptr;
  if (pages >= 1) {
    const WORD last = static_cast<WORD>(pages > 0xFFFF ? 0xFFFF : pages);
    dialog.nFromPage = dialog.nMinPage = 1;
    dialog.nToPage = dialog.nMaxPage = last;
  } else {
    dialog.Flags |= PD_NOPAGENUMS;
  }
  const std::wstring device = startPrinter(in);
  short given[kSettings] = {};
  dialog.hDevMode = startDevMode(in, device, given);
  dialog.hDevNames = startDevNames(device);

  const BOOL chosen = PrintDlgW(&dialog);
  const bool alive = gvIsLiveInstance(in, window);
  HDC dc = chosen && alive ? dialog.hDC : nullptr;
  if (dialog.hDC && !dc) DeleteDC(dialog.hDC);

  if (dc) {
    if (!richText) {
      wchar_t range[64] = L"gridvale.print.page.range=''";
      if (dialog.Flags & PD_PAGENUMS)
        swprintf(range, 64, L"gridvale.print.page.range='%d-%d'", dialog.nFromPage, dialog.nToPage);
      modify(report, range);
    }
    // The engine prints the copies the dialog asked for itself.
    in->modeFlags |= GV_MODE_PRINT_COLLATE;
    in->print.copies = static_cast<int16_t>(dialog.nCopies > 1 ? dialog.nCopies : 1);
    if (auto* mode = dialog.hDevMode ? static_cast<DEVMODEW*>(GlobalLock(dialog.hDevMode)) : nullptr) {
      for (int which = 0; which < kSettings; ++which) {
        const short value = *deviceField(mode, which);
        if ((mode->dmFields & kFieldBits[which]) && value != given[which])
          *settingField(in->print, which) = fromDevice(which, value);
      }
      GlobalUnlock(dialog.hDevMode);
    }
    if (auto* names = dialog.hDevNames ? static_cast<DEVNAMES*>(GlobalLock(dialog.hDevNames)) : nullptr) {
      replaceText(in, in->print.printerName, reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset);
      GlobalUnlock(dialog.hDevNames);
    }
    // A print file the host set stays unless the user prints to a file of his own.
    if (dialog.Flags & PD_PRINTTOFILE) {
      const std::wstring file = askPrintFile(window);
      if (!gvIsLiveInstance(in, window) || file.empty()) {
        DeleteDC(dc);
        dc = nullptr;
      } else {
        replaceText(in, in->print.fileName, file.c_str());
      }
    }
  }
  if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
  return dc;
}

// The control's print dialog slot: 1 when the user confirmed it, the report's print
// settings then holding the choice.
int GVGridvaleCtrl::PrintDialog() {
  HDC dc = gvRunPrintDialog(report_);
  if (!dc) return 0;
  DeleteDC(dc);
  return 1;
}
