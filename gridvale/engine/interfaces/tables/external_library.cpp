// External slots 61 to 64: the report entries of a library as one text, either the names
// alone (tab-separated) or one line per entry with its time stamp and comment.
#include <windows.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "interfaces/tables/external_slots_internal.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"

namespace {

constexpr int kFormatChars = 64;

// The part of an entry name before its first '.'.
std::wstring Stem(const wchar_t* name) {
  std::wstring stem = name ? name : L"";
  return stem.substr(0, stem.find(L'.'));
}

// What a walk builds. The callbacks run inside the library walk, so nothing may be
// thrown out of them: a failure is noted and the text dropped.
struct Listing {
  std::wstring text;
  bool failed = false;
};

template <class F>
int Guarded(void* data, F&& append) {
  auto& listing = *static_cast<Listing*>(data);
  try {
    if (!listing.failed) append(listing.text);
  } catch (...) {
    listing.failed = true;
  }
  return 0;
}

int AppendName(KcLibEntryRecord* record, void* data) {
  return Guarded(data, [&](std::wstring& text) {
    if (!text.empty()) text += L'\t';
    text += Stem(record->name);
  });
}

// "mm/dd/yyyy hh:mm:ss" of the entry's time in local time.
std::wstring StampText(uint32_t seconds) {
  static wchar_t dateFormat[kFormatChars];
  static wchar_t timeFormat[kFormatChars];
  static std::once_flag compiled;
  std::call_once(compiled, [] {
    KcFormatCompileDateTime(dateFormat, L"mm/dd/yyyy", kFormatChars);
    KcFormatCompileDateTime(timeFormat, L"hh:mm:ss", kFormatChars);
  });
  // Seconds since 1970 to the 100-ns ticks since 1601 of a FILETIME.
  const ULONGLONG ticks = (static_cast<ULONGLONG>(seconds) + 11644473600ULL) * 10000000ULL;
  FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  FILETIME local{};
  SYSTEMTIME parts{};
  KcDateTime value{};
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &parts) ||
      KcDateTimeFromSystemTime(&value, &parts) != KC_DT_OK)
    return L"";
  wchar_t date[kFormatChars] = {};
  wchar_t time[kFormatChars] = {};
  KcFormatDateTime(date, kFormatChars, dateFormat, &value, 0);
  KcFormatDateTime(time, kFormatChars, timeFormat, &value, 0);
  return std::wstring(date) + L' ' + time;
}

int AppendDetails(KcLibEntryRecord* record, void* data) {
  return Guarded(data, [&](std::wstring& text) {
    if (!text.empty()) text += L"\r\n";
    text += Stem(record->name);
    text += L'\t';
    text += StampText(record->time);
    text += L'\t';
    for (const wchar_t* c = record->comment; *c; ++c) text += *c == L'\t' || *c == L'\n' || *c == L'\r' ? L' ' : *c;
  });
}

// 1 when the path's extension (after its last '.') is "kxl" in any case.
bool IsKxl(const wchar_t* path) {
  const wchar_t* dot = wcsrchr(path, L'.');
  return dot && _wcsicmp(dot + 1, L"kxl") == 0;
}

// The listing of the library into `text`; false when the library cannot be opened.
bool List(const wchar_t* path, bool details, std::wstring& text) {
  KCPOOL pool = KcPoolCreate(0);
  if (!pool) return false;
  KCLIB library = KcLibOpen(pool, path, KC_LIB_READ, 0x2000);
  if (!library) {
    KcPoolDestroy(pool);
    return false;
  }
  Listing listing;
  if (!details) KcLibEnumEntries(library, L".gvo", AppendName, &listing);
  else KcLibEnumEntriesMatching(library, IsKxl(path) ? L".+\\.srd$" : L".+\\.gvo$", AppendDetails, &listing);
  KcLibClose(library);
  KcPoolDestroy(pool);
  if (listing.failed) return false;
  text = std::move(listing.text);
  return true;
}

int32_t Length(const wchar_t* path, bool details, int32_t* outLength) {
  if (!path || !outLength) return 1;
  *outLength = 0;
  std::wstring text;
  if (!List(path, details, text)) return 0;
  *outLength = static_cast<int32_t>(text.size());
  return 1;
}

int32_t Copy(const wchar_t* path, bool details, wchar_t* buffer, int32_t bufferLength) {
  if (!path || !buffer || bufferLength <= 0) return 1;
  buffer[0] = 0;
  std::wstring text;
  if (!List(path, details, text)) return 0;
  const size_t n = std::min(text.size(), static_cast<size_t>(bufferLength - 1));
  text.copy(buffer, n);
  buffer[n] = 0;
  return 1;
}

}  // namespace

int32_t GV_STDCALL gvExtGetLibraryEntryListLength(GVExternal*, const wchar_t* library, int32_t* outLength) {
  return Length(library, false, outLength);
}

int32_t GV_STDCALL gvExtGetLibraryEntryList(GVExternal*, const wchar_t* library, wchar_t* buffer,
                                            int32_t bufferLength) {
  return Copy(library, false, buffer, bufferLength);
}

int32_t GV_STDCALL gvExtGetLibraryEntryDetailsLength(GVExternal*, const wchar_t* library, int32_t* outLength) {
  return Length(library, true, outLength);
}

int32_t GV_STDCALL gvExtGetLibraryEntryDetails(GVExternal*, const wchar_t* library, wchar_t* buffer,
                                               int32_t bufferLength) {
  return Copy(library, true, buffer, bufferLength);
}
