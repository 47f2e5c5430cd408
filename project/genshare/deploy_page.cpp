// What the proxy generators share of their generator object and General page: the answers
// of a generator that keeps no selection, the IDE notification, the empty page section and
// the deployment library's controls and check.
#include <windows.h>

#include <commdlg.h>

#include <cwchar>
#include <string>

#include "kxcommon/kc_dialogs.h"
#include "kxgenshare/kxgenshare_deploy.h"

namespace {

// String ids, looked up in the module the caller passes.
enum : UINT {
  kCaption = 3,
  kNoLibrary = 1045,
  kNotKxl = 1047,
  kTitle = 4017,
  kExtension = 4019,
  kFilter = 4020,
};

enum : int {
  kClearCheck = 939,
  kConfirmCheck = 940,
  kLibraryEdit = 941,
  kLibraryBrowse = 942,
  kClearNote = 947,
};

// String `id` of `module`, at most `limit` characters.
std::wstring Text(HMODULE module, UINT id, size_t limit) {
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself instead of
  // copying it. That text need not end in a null, so the returned length decides how much is
  // copied.
  const int length = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0);
  if (length <= 0 || !text) return std::wstring();
  return std::wstring(text, static_cast<size_t>(length) < limit ? static_cast<size_t>(length) : limit);
}

std::wstring ItemText(HWND page, int id) {
  HWND item = GetDlgItem(page, id);
  const int length = item ? GetWindowTextLengthW(item) : 0;
  // One extra character holds the terminator. The announced length can exceed the real text, so
  // the string is cut at the first null afterwards; a missing control gives an empty string.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  if (item) GetWindowTextW(item, text.data(), length + 1);
  text.resize(wcslen(text.c_str()));
  return text;
}

void BrowseLibrary(HWND page, HMODULE module) {
  wchar_t file[260] = {};
  // At most 259 characters are copied, so the last of the 260 zeroed ones still ends the string.
  wcsncpy(file, ItemText(page, kLibraryEdit).c_str(), 259);
  wchar_t fileTitle[260] = {};
  // The filter's parts are separated by ","; the list ends with two separators.
  std::wstring filter = Text(module, kFilter, 259);
  for (wchar_t& c : filter)
    if (c == L',') c = L'\0';
  // Together with the string's own terminator this makes the closing pair: "Libraries,*.kxl"
  // becomes Libraries, null, *.kxl, null, null.
  filter.push_back(L'\0');
  const std::wstring title = Text(module, kTitle, 79), extension = Text(module, kExtension, 3);
  OPENFILENAMEW request = {};
  request.lStructSize = sizeof request;
  request.hwndOwner = page;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = file;
  request.nMaxFile = 260;
  request.lpstrFileTitle = fileTitle;
  request.nMaxFileTitle = 260;
  request.lpstrTitle = title.c_str();
  request.lpstrDefExt = extension.c_str();
  request.Flags = OFN_HIDEREADONLY;
  // The edit field changes only when the dialog reports success.
  if (KcFileSaveDialog(nullptr, &request)) SetDlgItemTextW(page, kLibraryEdit, file);
}

}  // namespace

KXGSAPI HRESULT GENTOR_KeepNoObjects(KXIClassDef** definitions, uint32_t) { return definitions ? 0 : KX_GEN_FAIL; }

// A missing context, service or hub is no error: the notification is simply not sent and the
// answer is 0 in each case.
KXGSAPI HRESULT GENTOR_NotifyIdeHub(void) {
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !context->services) return 0;
  ISyNotify* hub = nullptr;
  if (SUCCEEDED(context->services->QueryService(IID_ISyNotify, reinterpret_cast<void**>(&hub))) && hub) {
    hub->Broadcast(nullptr, 0x70000057, nullptr, nullptr);
    hub->Release();
  }
  return 0;
}

KXGSAPI HRESULT GENTOR_WriteEmptyUISection(KXGSEntryStream* stream) {
  if (!stream) return KX_GEN_FAIL;
  static const wchar_t kSection[] = L"GENBC00000000\r\n";
  uint32_t written = 0;
  // The terminator is left out: 15 characters of 2 bytes, 30 bytes in all. GENTOR_SkipUISection
  // reads the same section as 10 + 16 + 4 bytes.
  return stream->Write(kSection, (sizeof kSection / sizeof kSection[0] - 1) * 2, &written) == 0 ? 0 : KX_GEN_FAIL;
}

KXGSAPI HRESULT GENTOR_SkipUISection(KXGSEntryStream* stream) {
  if (!stream) return KX_GEN_FAIL;
  wchar_t header[6] = {};
  uint32_t read = 0;
  // Sizes are in bytes: 10 are the five characters of the tag, 16 the eight digits after it.
  if (stream->Read(header, 10, &read) == KX_GEN_FAIL || read != 10) return KX_GEN_FAIL;
  const bool ui = wcsncmp(header, L"GENUI", 5) == 0;
  if (!ui && wcsncmp(header, L"GENBC", 5) != 0) return KX_GEN_FAIL;
  wchar_t count[9] = {};
  if (stream->Read(count, 16, &read) == KX_GEN_FAIL || read != 16) return KX_GEN_FAIL;
  wchar_t end[2] = {};
  // The two tags end differently: GENBC with two characters, GENUI with one.
  if (stream->Read(end, ui ? 2 : 4, &read) == KX_GEN_FAIL) return KX_GEN_FAIL;
  return 0;
}

// Returns 1 when the click was handled here and 0 when the page has to deal with it. The
// confirmation box and its note are enabled only while the clear box is checked.
KXGSAPI int GENTOR_DeployPageCommand(HWND page, HMODULE module, UINT code, UINT id) {
  if (code != BN_CLICKED) return 0;
  if (id == kClearCheck) {
    const BOOL clear = IsDlgButtonChecked(page, kClearCheck) == BST_CHECKED;
    EnableWindow(GetDlgItem(page, kConfirmCheck), clear);
    EnableWindow(GetDlgItem(page, kClearNote), clear);
    return 1;
  }
  if (id == kLibraryBrowse) {
    BrowseLibrary(page, module);
    return 1;
  }
  return 0;
}

KXGSAPI int GENTOR_CheckDeploymentLibrary(HWND page, HMODULE module) {
  const std::wstring library = ItemText(page, kLibraryEdit);
  const size_t dot = library.rfind(L'.');
  UINT refusal = 0;
  if (library.empty()) refusal = kNoLibrary;
  else if (dot == std::wstring::npos || library.compare(dot, std::wstring::npos, L".kxl") != 0) refusal = kNotKxl;
  if (!refusal) return 1;
  const std::wstring text = Text(module, refusal, 4096), caption = Text(module, kCaption, 4096);
  SyMessageBoxText(SyGetIdeContext(), GetActiveWindow(), caption.c_str(), text.c_str(), MB_OK);
  return 0;
}
