// The preview entry for callers outside the painter (a compiled report opened in the run
// window) and the attribute catalogue of a library's report object.
#include <windows.h>

#include <cwchar>
#include <string>

#include "gvdesign/gvdesign.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"

namespace {

constexpr uint32_t kPreviewFlags = 0x100 | 0x20;
constexpr uint32_t kBorderlessFlag = 0x80;
constexpr uint32_t kEntryFlag = 0x200;
constexpr DWORD kCatalogueStyle = 0x46B00003;
constexpr int kCatalogueControl = 1000;
constexpr size_t kObjectNameChars = 100;

// The describe answer, empty for none.
std::wstring Described(HWND control, const std::wstring& path) {
  wchar_t* answer = GveDescribeWindow(control, path.c_str());
  std::wstring text = answer ? answer : L"";
  GveFreeString(answer);
  return text;
}

bool Append(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, int* used, int* capacity, const std::wstring& text) {
  return KcBufAppendString(pool, sub, buffer, used, capacity, text.c_str()) != 0;
}

// Names of the form obj_ and a digit are the engine's own names of unnamed objects.
bool Unnamed(const std::wstring& name) {
  return name.size() > 4 && name.compare(0, 4, L"obj_") == 0 && name[4] >= L'0' && name[4] <= L'9';
}

}  // namespace

extern "C" int32_t __stdcall pgvPreview(HWND parent, SyIdeContext* ide, int32_t, const wchar_t* title, int32_t,
                                        GveObject* report, uint32_t flags, void* arguments) {
  (void)arguments;
  // Without a report only a preview of the run window's own empty report opens (the ad hoc
  // query window): the run window takes flag 0x20 for it.
  const bool adHoc = !report && (flags & 0x20);
  if (!report && !adHoc) return 0;
  uint32_t mode = GV_RUN_MODE_PLAIN;
  if (flags & kPreviewFlags) mode = GV_RUN_MODE_PREVIEW;
  else if (flags & kBorderlessFlag) mode = GV_RUN_MODE_BORDERLESS;
  // The entry window reads an open request by name, not a compiled report's request.
  else if (flags & kEntryFlag) return 0;
  static GvRunRequest request;
  request = GvRunRequest{};
  request.report = report;
  request.title = const_cast<wchar_t*>(title);
  // The run window takes 0x20 for a preview of the painter's own design, which it rebuilds
  // from the painter in place of the report it is given: a report from outside keeps its own.
  request.flags = adHoc ? flags : flags & ~0x20u;
  request.retain = SyProfileGetInt(ide, L"Gridvale", L"preview_retaindata", 1) > 0 ? 1 : 0;
  HWND sheet = PGVT_Create(parent, mode, 0, &request, ide);
  // The run window's frame attaches the window it is given to the IDE.
  if (sheet && (flags & kEntryFlag)) {
    if (HWND frame = GetWindow(sheet, GW_CHILD))
      SendMessageW(frame, 1061, reinterpret_cast<WPARAM>(parent ? GetParent(parent) : nullptr), 0);
  }
  return 0;
}

extern "C" wchar_t* __stdcall pgvPreviewObjects(HWND parent, void* poolArg, void* subArg, const wchar_t* libraries,
                                                int32_t, const wchar_t* object) {
  auto pool = static_cast<KCPOOL>(poolArg);
  auto sub = static_cast<KCSUBPOOL>(subArg);
  if (!pool || !libraries || !object || !object[0]) return nullptr;
  GveObject* report = nullptr;
  const std::wstring list = libraries;
  for (size_t start = 0; !report && start <= list.size();) {
    size_t end = list.find(L';', start);
    if (end == std::wstring::npos) end = list.size();
    const std::wstring library = list.substr(start, end - start);
    if (!library.empty()) report = GveLoadObject(library.c_str(), object);
    start = end + 1;
  }
  if (!report) return nullptr;
  GveRegisterControlClass();
  // The control is a hidden child: of a hidden window of its own when no parent is given.
  HWND own = parent ? nullptr
                    : CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  HWND control = GveCreateControl(GVE_CONTROL_CLASS, L"", kCatalogueStyle, 0, 0, 0, 0, parent ? parent : own,
                                  kCatalogueControl, nullptr, report);
  if (!control) {
    if (own) DestroyWindow(own);
    GveDestroyObject(report);
    return nullptr;
  }
  wchar_t* buffer = nullptr;
  int used = 0, capacity = 0;
  bool ok = Append(pool, sub, &buffer, &used, &capacity, L"gridvale\t") &&
            Append(pool, sub, &buffer, &used, &capacity, Described(control, L"gridvale.attributes"));
  const std::wstring objects = Described(control, L"gridvale.objects");
  for (size_t start = 0; ok && start < objects.size();) {
    size_t end = objects.find(L'\t', start);
    if (end == std::wstring::npos) end = objects.size();
    const std::wstring name = objects.substr(start, (end - start) < kObjectNameChars ? end - start : kObjectNameChars);
    start = end + 1;
    if (name.empty() || Unnamed(name)) continue;
    ok = Append(pool, sub, &buffer, &used, &capacity, L"\n" + name + L"\t") &&
         Append(pool, sub, &buffer, &used, &capacity, Described(control, name + L".attributes"));
  }
  DestroyWindow(control);
  if (own) DestroyWindow(own);
  GveDestroyObject(report);
  if (!ok) {
    if (buffer) KcPoolFree(pool, buffer);
    return nullptr;
  }
  return buffer;
}
