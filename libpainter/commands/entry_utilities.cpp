#include "entry_utilities.h"

#include <cstring>
#include <cwchar>

#include "gitsvn/front_end.h"
#include "kxdevcore/kxdevcore.h"

namespace {

std::wstring Format(const std::wstring& pattern, const wchar_t* argument) {
  std::wstring text(pattern.size() + (argument ? wcslen(argument) : 0) + 16, L'\0');
  const int length = _snwprintf(text.data(), text.size(), pattern.c_str(), argument ? argument : L"");
  text.resize(length < 0 ? wcsnlen(text.c_str(), text.size()) : static_cast<size_t>(length));
  return text;
}

int Box(HWND owner, const std::wstring& text, UINT style) {
  const std::wstring caption = PL_LoadText(30079, 81);
  const int answer = SyMessageBoxText(SyGetIdeContext(), owner, caption.c_str(), text.c_str(), style);
  if (owner && IsWindow(owner)) {
    InvalidateRect(owner, nullptr, TRUE);
    UpdateWindow(owner);
  }
  return answer;
}

}  // namespace

std::wstring PL_LoadText(UINT id, int size) {
  std::wstring text(static_cast<size_t>(size > 1 ? size : 2), L'\0');
  const int length = LoadStringW(SourceControlNS::ThisModule(), id, text.data(), static_cast<int>(text.size()));
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

int PL_MessageBox(HWND owner, UINT id, UINT style) { return Box(owner, PL_LoadText(id, 241), style); }

int PL_MessageBoxWith(HWND owner, UINT id, UINT style, const wchar_t* argument) {
  return Box(owner, Format(PL_LoadText(id, 241), argument), style);
}

uint16_t PL_PainterCodeOfType(int32_t type) {
  switch (type) {
    case PL_ENTRY_APPLICATION:
      return 1000;
    case PL_ENTRY_GRIDVALE:
      return 1006;
    case PL_ENTRY_FUNCTION:
      return 1018;
    case PL_ENTRY_MENU:
      return 1004;
    case PL_ENTRY_PIPELINE:
      return 1064;
    case PL_ENTRY_PROJECT:
      return 1076;
    case PL_ENTRY_QUERY:
      return 1032;
    case PL_ENTRY_STRUCTURE:
      return 1008;
    case PL_ENTRY_USER_OBJECT:
      return 1022;
    case PL_ENTRY_WINDOW:
      return 1002;
    default:
      return 0;
  }
}

PL_PainterRequest* PL_NewPainterRequest(KCPOOL pool, HWND owner, const wchar_t* name, const wchar_t* library,
                                        uint16_t kind, uint32_t value, uint16_t code) {
  if (!pool) return nullptr;
  name = name ? name : L"";
  library = library ? library : L"";
  // A cut name or path would open another entry than the one asked for.
  const wchar_t* tooLong = wcslen(name) > PL_REQUEST_TEXT_MAX      ? name
                           : wcslen(library) > PL_REQUEST_TEXT_MAX ? library
                                                                   : nullptr;
  if (tooLong) {
    const std::wstring shown(tooLong, 64);
    PL_MessageBoxWith(owner, 30272, MB_OK | MB_ICONEXCLAMATION, (shown + L"...").c_str());
    return nullptr;
  }
  auto* request = static_cast<PL_PainterRequest*>(KcPoolAlloc(pool, sizeof(PL_PainterRequest), nullptr));
  if (!request) return nullptr;
  memset(request, 0, sizeof(PL_PainterRequest));
  wcsncpy(request->name, name, PL_REQUEST_TEXT_MAX);
  wcsncpy(request->library, library, PL_REQUEST_TEXT_MAX);
  request->kind = kind;
  request->value = value;
  request->code = code;
  return request;
}

extern "C" int WINAPI PL_UtilOpenEntry(PL_PainterContext* painter, const wchar_t* library, const wchar_t* name,
                                       int32_t type, int, const wchar_t* text, int mode, SyIdeContext* target) {
  const uint16_t code = PL_PainterCodeOfType(type);
  if (!painter || !code || mode < 0 || mode > 0xFFFF) return 0;
  try {
    SyIdeContext* context = target ? target : painter->context;
    PL_PainterRequest* request = PL_NewPainterRequest(painter->pool, painter->painterWindow, name, library,
                                                      static_cast<uint16_t>(mode), 0, code);
    if (!request) return 0;
    if (text) {
      wchar_t* copy = KcPoolStrDup(painter->pool, text, nullptr);
      request->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy));
    }
    return SyNotifyFrame(context, code, 0, request) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

void PL_ShowEntryStatus(SyIdeContext* context, const PL_EntryRecord* record, UINT id, const wchar_t* text) {
  HMODULE module = SourceControlNS::ThisModule();
  if (!record) {
    const std::wstring copy = text ? text : L"";
    SyStatusText(context, module, id, 0, copy.c_str());
    return;
  }
  const wchar_t* library = record->type == PL_ENTRY_OWN_LIBRARY ? record->path
                           : record->parent                     ? record->parent->path
                                                                : record->path;
  std::wstring name = record->name ? record->name : L"";
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  const std::wstring argument = std::wstring(library ? library : L"") + L"(" + name + L")";
  SyStatusText(context, module, id, 0, argument.c_str());
}

void PL_ReportLibraryNotInList(HWND window, const wchar_t* text, SyIdeContext* context) {
  IUnknown* model = nullptr;
  if (context && context->services &&
      FAILED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&model))))
    model = nullptr;
  const UINT id = model ? 30512 : 30500;
  if (model) model->Release();
  wchar_t caption[81] = {};
  if (window && IsWindow(window)) GetWindowTextW(window, caption, 81);
  const std::wstring message = Format(PL_LoadText(id, 241), text);
  SyMessageBoxText(context, window, caption, message.c_str(), MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK);
}

int PL_DlgRegenGV(void*, RtSession* session, const wchar_t* library, const wchar_t* entry) {
  if (!session || !library || !entry) return 0;
  // The compiler exports the regenerate by its plain name only.
  using RegenFn = int(__stdcall*)(RtSession*, const wchar_t*, const wchar_t*);
  HMODULE compiler = GetModuleHandleW(L"kxcompiler.dll");
  auto regen = compiler
                   ? reinterpret_cast<RegenFn>(reinterpret_cast<void*>(GetProcAddress(compiler, "cm_regen_gridvale")))
                   : nullptr;
  return regen ? regen(session, library, entry) : 0;
}

bool PL_SameText(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

std::wstring PL_FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH + 1] = {};
  const DWORD length = path.empty() ? 0 : GetFullPathNameW(path.c_str(), MAX_PATH + 1, full, nullptr);
  return length && length <= MAX_PATH ? std::wstring(full, length) : path;
}

bool PL_IsCurrentApplication(SyIdeContext* context, const std::wstring& name, const std::wstring& library) {
  const auto* application = context ? static_cast<const KxAppInfo*>(context->application) : nullptr;
  if (!application) return false;
  const std::wstring current(application->name, wcsnlen(application->name, 256));
  const std::wstring currentLibrary(application->library, wcsnlen(application->library, 260));
  return !name.empty() && PL_SameText(name, current) && !library.empty() &&
         PL_SameText(PL_FullPath(library), PL_FullPath(currentLibrary));
}
