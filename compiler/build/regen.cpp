// Report regeneration: a report entry's compiled form made again from its report source
// entry through the report engine, and stored in the library.
#include <windows.h>

#include <string>

#include "gvengine/gve_object.h"
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_session.h"

namespace {

constexpr size_t kEntryBuffer = 260;

// The report source entry of a report entry: its extension made "srd" (or ".srd" added).
std::wstring SourceEntry(const wchar_t* entry) {
  std::wstring name(entry, wcsnlen(entry, kEntryBuffer - 1));
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return name + L".srd";
  return name.substr(0, dot + 1) + L"srd";
}

// The source text (UTF-16 without terminator); false when it cannot be read.
bool ReadReportSource(RtSession* session, const wchar_t* library, const std::wstring& source, std::wstring& text) {
  KCLIB lib = KcLibOpen(RtSessionPool(session), library, KC_LIB_READ, 0);
  if (!lib) return false;
  KcLibEntryInfoRecord info{};
  bool ok = KcLibEntryOpen(lib, source.c_str(), KC_LIB_READ, nullptr) == 0;
  if (ok) {
    ok = KcLibEntryInfo(lib, source.c_str(), &info) == 0;
    if (ok) {
      text.assign(info.size / 2 + 1, L'\0');
      ok = info.size == 0 || KcLibEntryRead(lib, text.data(), info.size) >= 0;
    }
    KcLibEntryClose(lib);
  }
  KcLibClose(lib);
  text.resize(wcsnlen(text.c_str(), text.size()));
  return ok;
}

int Regenerate(RtSession* session, const wchar_t* library, const wchar_t* entry) {
  std::wstring text;
  if (!ReadReportSource(session, library, SourceEntry(entry), text)) return 0;
  GveObject* object = GveCreateFromSyntax(text.c_str(), nullptr, session, 0);
  if (!object) return 0;
  const int stored = GveWriteObjectFile(object, library, std::wstring(entry, wcsnlen(entry, kEntryBuffer - 1)).c_str());
  GveDestroyObject(object);
  return stored ? 1 : 0;
}

}  // namespace

KXCOMPILER_API int __stdcall cm_regen_gridvale(RtSession* session, const wchar_t* library, const wchar_t* entry) {
  if (!session || !library || !entry) return 0;
  try {
    return Regenerate(session, library, entry);
  } catch (...) {
    return 0;
  }
}
