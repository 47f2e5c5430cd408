// The application information entry "%s.pra" of the application's library: icon name,
// four font records, two values and a block, 1658 bytes little-endian; the older
// 626-byte form leaves the block zero.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "kxcommon/kc_lib.h"
#include "module/dv_module.h"

namespace {

constexpr uint32_t kIconBytes = 322;
constexpr uint32_t kFontsAndValuesBytes = 4 * 74 + 8;

std::wstring EntryName(const wchar_t* application) { return std::wstring(application) + L".pra"; }

// The default height: minus the point size of the system font.
int16_t DefaultHeight() {
  HDC dc = GetDC(nullptr);
  int16_t height = -8;
  if (dc) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    if (GetTextMetricsW(dc, &metrics) && dpi > 0)
      height = static_cast<int16_t>(-((metrics.tmHeight - metrics.tmInternalLeading) * 72 / dpi));
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
  }
  return height;
}

void Defaults(KxAppInfo* record) {
  record->icon[0] = L'\0';
  const int16_t height = DefaultHeight();
  for (KxFontRecord& font : record->fonts) {
    font = KxFontRecord{};
    font.height = height;
    font.weight = 400;
    font.pitchFamily = 0x22;
    wcscpy(font.face, L"Tahoma");
  }
  record->value1 = 0x02000000;
  record->value2 = 0x40000000;
  memset(record->block, 0, sizeof record->block);
}

// True when the field holds a text ended within it, of no control character.
bool IsText(const wchar_t* field, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (field[i] == L'\0') return true;
    if (field[i] < 0x20) return false;
  }
  return false;
}

// True when the record read from the entry is one the IDE writes: its texts ended within
// their fields, each font of a height and a weight a font can have.
bool IsSound(const KxAppInfo& record) {
  if (!IsText(record.icon, kIconBytes / sizeof(wchar_t))) return false;
  for (const KxFontRecord& font : record.fonts)
    if (font.height == 0 || font.height < -1638 || font.height > 1638 || font.weight > 1000 || !IsText(font.face, 32))
      return false;
  return true;
}

// Reads the entry into the record: 0 after a read, 1 with the defaults when the entry
// is missing, E_FAIL when the library does not open, and the defaults with
// HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT) for an entry of another size than the entry's
// two forms or of contents the IDE never writes.
HRESULT Read(KCPOOL pool, const wchar_t* application, const wchar_t* library, KxAppInfo* record) {
  if (!application || !library || !record) return E_INVALIDARG;
  KCLIB lib = KcLibOpen(pool, library, KC_LIB_READ, 0);
  if (!lib) return E_FAIL;
  if (KcLibEntryOpen(lib, EntryName(application).c_str(), KC_LIB_READ, nullptr) != 0) {
    KcLibClose(lib);
    Defaults(record);
    return 1;
  }
  unsigned char bytes[KX_APPINFO_ENTRY_BYTES] = {};
  uint32_t total = 0;
  while (total < sizeof bytes) {
    const int n = KcLibEntryRead(lib, bytes + total, sizeof bytes - total);
    if (n <= 0) break;
    total += static_cast<uint32_t>(n);
  }
  // One byte past the longer form tells an entry that is longer still.
  unsigned char beyond = 0;
  const bool longer = total == sizeof bytes && KcLibEntryRead(lib, &beyond, 1) > 0;
  KcLibEntryClose(lib);
  KcLibClose(lib);
  if (longer || (total != KX_APPINFO_ENTRY_BYTES && total != kIconBytes + kFontsAndValuesBytes)) {
    Defaults(record);
    return HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
  }
  // The older form leaves the block zero.
  memcpy(record->icon, bytes, kIconBytes);
  memcpy(record->fonts, bytes + kIconBytes, 4 * 74);
  memcpy(&record->value1, bytes + kIconBytes + 4 * 74, 4);
  memcpy(&record->value2, bytes + kIconBytes + 4 * 74 + 4, 4);
  memcpy(record->block, bytes + kIconBytes + kFontsAndValuesBytes, KX_APPINFO_BLOCK_BYTES);
  if (!IsSound(*record)) {
    Defaults(record);
    return HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
  }
  return 0;
}

HRESULT Fail(SyIdeContext* context, UINT textId, const wchar_t* argument) {
  ProfileMessageBox(context, context ? context->mainWindow : nullptr, 0, textId, argument, MB_ICONSTOP);
  return E_FAIL;
}

}  // namespace

KXDVAPI HRESULT ProfileReadAppInfo(SyIdeContext* context, const wchar_t* application, const wchar_t* library,
                                   KxAppInfo* record) {
  return Read(context ? context->pool : nullptr, application, library, record);
}

KXDVAPI HRESULT ProfileReadAppInfoEx(KCPOOL pool, const wchar_t* application, const wchar_t* library,
                                     KxAppInfo* record) {
  return Read(pool, application, library, record);
}

KXDVAPI HRESULT ProfileReadIco(wchar_t* name, KCPOOL pool, const wchar_t* library, const wchar_t* application) {
  if (!name) return E_INVALIDARG;
  name[0] = L'\0';
  KxAppInfo record{};
  const HRESULT hr = Read(pool, application, library, &record);
  if (hr == 0) wcscpy(name, record.icon);
  return hr == 1 ? 0 : hr;
}

KXDVAPI HRESULT ProfileWriteAppInfo(SyIdeContext* context, const KxAppInfo* record) {
  if (!record) return E_INVALIDARG;
  KCLIB lib = KcLibOpen(context ? context->pool : nullptr, record->library, KC_LIB_READWRITE, 0);
  if (!lib) return Fail(context, 50017, record->library);
  if (KcLibEntryOpen(lib, EntryName(record->name).c_str(), KC_LIB_READWRITE, nullptr) != 0) {
    KcLibClose(lib);
    return Fail(context, 50018, nullptr);
  }
  unsigned char values[kFontsAndValuesBytes];
  memcpy(values, record->fonts, 4 * 74);
  memcpy(values + 4 * 74, &record->value1, 4);
  memcpy(values + 4 * 74 + 4, &record->value2, 4);
  uint32_t written = 0;
  const struct {
    const void* data;
    uint32_t bytes;
  } pieces[] = {{record->icon, kIconBytes}, {values, kFontsAndValuesBytes}, {record->block, KX_APPINFO_BLOCK_BYTES}};
  for (const auto& piece : pieces) {
    const int n = KcLibEntryWrite(lib, piece.data, piece.bytes);
    if (n < 0) break;
    written += static_cast<uint32_t>(n);
  }
  const int closed = KcLibEntryClose(lib);
  KcLibClose(lib);
  if (written == KX_APPINFO_ENTRY_BYTES && closed == 0) return S_OK;
  if (written == 0) return Fail(context, 50018, nullptr);
  wchar_t text[300];
  _snwprintf(text, 299, kxdv::String(50019).c_str(), static_cast<unsigned long>(written));
  text[299] = L'\0';
  ProfileMessageBox(context, context ? context->mainWindow : nullptr, 0, 0, text, MB_ICONSTOP);
  return E_FAIL;
}
