// The IDE's calls: the settings file, the per-user registry settings, message boxes,
// status texts, broadcasts, help and the painter-frame calls. Without the IDE each of
// them reaches the host's listener.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_profile.h"
#include "kxs_internal.h"

namespace {

// The answer of a box without a queued one: its default button.
int DefaultAnswer(UINT style) {
  // The style packs the button set and the default button into separate bit groups, so each is
  // masked out before comparing. MB_YESNOCANCEL | MB_DEFBUTTON2 gives IDNO.
  const UINT buttons = style & MB_TYPEMASK;
  const int second = (style & MB_DEFMASK) == MB_DEFBUTTON2;
  const int third = (style & MB_DEFMASK) == MB_DEFBUTTON3;
  switch (buttons) {
    case MB_OKCANCEL:
      // Boxes of two buttons look at `second` alone, so MB_DEFBUTTON3 falls back to the first
      // button.
      return second ? IDCANCEL : IDOK;
    case MB_ABORTRETRYIGNORE:
      return third ? IDIGNORE : second ? IDRETRY : IDABORT;
    case MB_YESNOCANCEL:
      return third ? IDCANCEL : second ? IDNO : IDYES;
    case MB_YESNO:
      return second ? IDNO : IDYES;
    case MB_RETRYCANCEL:
      return second ? IDCANCEL : IDRETRY;
    // Takes MB_OK and the button sets not listed above.
    default:
      return IDOK;
  }
}

// String `id` of the module formatted with the arguments ("" when it is missing or
// memory runs out).
std::wstring Formatted(HMODULE module, UINT id, va_list args) {
  try {
    const wchar_t* resource = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself and
    // returns its length. That text need not end in a zero, hence the copy made with the length
    // below.
    const int length = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&resource), 0);
    if (length <= 0 || !resource) return {};
    const std::wstring format(resource, length);
    std::vector<wchar_t> buffer(4096);
    // A text longer than 4095 characters makes _vsnwprintf return a negative number and leave out
    // the final zero. The zero set in the last element then ends the cut text. The arguments must
    // match the placeholders of the string resource.
    const int n = _vsnwprintf(buffer.data(), buffer.size() - 1, format.c_str(), args);
    buffer.back() = L'\0';
    return n < 0 ? std::wstring(buffer.data()) : std::wstring(buffer.data(), n);
  } catch (...) {
    return {};
  }
}

// A null or empty `key` means the registry root of the settings. `access` counts only when
// opening; creating asks for KEY_ALL_ACCESS. The caller closes the handle, and null stands for
// each failure.
HKEY OpenUserKey(const wchar_t* key, bool create, REGSAM access = KEY_READ) {
  std::wstring path = kxs::RegistryRoot();
  if (key && *key) path += std::wstring(L"\\") + key;
  HKEY handle = nullptr;
  const LONG error = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                              &handle, nullptr)
                            : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &handle);
  return error == ERROR_SUCCESS ? handle : nullptr;
}

// Copies `text` into the buffer, cut to fit; its length.
int CopyOut(const std::wstring& text, wchar_t* buffer, int size) {
  if (!buffer || size < 1) return 0;
  // `size` counts characters with the final zero: "12345" into a buffer of 4 gives "123" and
  // returns 3. The comparison is done in size_t, which the check for size < 1 makes possible
  // without wrapping.
  const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  wmemcpy(buffer, text.data(), n);
  buffer[n] = L'\0';
  return static_cast<int>(n);
}

}  // namespace

// The context is not used in the three profile calls, so all contexts work on the same settings.
KXSAPI int SyProfileGetString(SyIdeContext*, const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                              wchar_t* buffer, int size) {
  return KcProfileGetString(section, key, defaultValue, buffer, size);
}

KXSAPI int SyProfileGetInt(SyIdeContext*, const wchar_t* section, const wchar_t* key, int defaultValue) {
  return KcProfileGetInt(section, key, defaultValue);
}

KXSAPI int SyProfileWriteString(SyIdeContext*, const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  return KcProfileWriteString(section, key, value);
}

// Reads one value, or with a null `valueName` the list of value names. The result is the length
// copied. A missing key without a default gives 0, but a missing value without one gives -1, so
// callers can tell the two apart. A value of a type other than string or DWORD leaves the buffer
// empty and gives 0.
KXSAPI int SyRegGetString(SyIdeContext*, const wchar_t* key, const wchar_t* valueName, const wchar_t* defaultValue,
                          wchar_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  buffer[0] = L'\0';
  try {
    HKEY handle = OpenUserKey(key, false);
    if (!handle) return defaultValue ? CopyOut(defaultValue, buffer, size) : 0;
    int length = 0;
    if (!valueName) {
      // The names, each ended by a zero, and a second zero at the end. The key's unnamed
      // value is left out: its empty name would end the list before the names after it.
      std::wstring names;
      // Registry value names have at most 16,383 characters, so each fits here with its final
      // zero.
      wchar_t name[16384];
      for (DWORD i = 0;; ++i) {
        // Must be set again on each pass: RegEnumValueW takes the buffer's size in it and
        // overwrites it with the name's length, the zero not counted.
        DWORD n = 16384;
        if (RegEnumValueW(handle, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (n == 0) continue;
        names.append(name, n);
        names.push_back(L'\0');
      }
      const size_t fit = names.size() < static_cast<size_t>(size - 1) ? names.size() : static_cast<size_t>(size - 1);
      wmemcpy(buffer, names.data(), fit);
      buffer[fit] = L'\0';
      // When the buffer is filled to its end, the last copied character gives way so that the list
      // still closes with two zeros. The names "ab" and "cd" with size 5 copy "ab", a zero and
      // "c"; the "c" becomes a zero, and a reader finds just "ab". The length returned is still 4.
      if (fit > 0 && fit == static_cast<size_t>(size - 1)) buffer[fit - 1] = L'\0';
      length = static_cast<int>(fit);
    } else {
      DWORD type = 0, bytes = 0;
      // Asks for the type and byte count first, without data, so that the vector can be sized for
      // the real read.
      if (RegQueryValueExW(handle, valueName, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
        std::vector<BYTE> data(bytes + sizeof(wchar_t));
        if (RegQueryValueExW(handle, valueName, nullptr, &type, data.data(), &bytes) == ERROR_SUCCESS) {
          if (type == REG_DWORD && bytes >= 4) {
            // The number is written as unsigned decimal: 0xFFFFFFFF gives "4294967295".
            length = CopyOut(std::to_wstring(*reinterpret_cast<DWORD*>(data.data())), buffer, size);
          } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
            // Registry strings may be stored with no final zero or with several, so the text is
            // built from the byte count and its trailing zeros are stripped. Names such as %TEMP%
            // in a REG_EXPAND_SZ value are not expanded.
            std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), bytes / sizeof(wchar_t));
            while (!text.empty() && text.back() == L'\0') text.pop_back();
            length = CopyOut(text, buffer, size);
          }
        }
      } else if (defaultValue) {
        length = CopyOut(defaultValue, buffer, size);
      } else {
        length = -1;
      }
    }
    RegCloseKey(handle);
    return length;
  } catch (...) {
    return -1;
  }
}

// Creates the key when it is missing. A null value is stored as an empty string, and a null value
// name addresses the key's unnamed value. The byte count includes the final zero, as
// RegSetValueExW requires for REG_SZ.
KXSAPI int SyRegSetValue(SyIdeContext*, const wchar_t* key, const wchar_t* valueName, const wchar_t* value) {
  HKEY handle = OpenUserKey(key, true);
  if (!handle) return 0;
  const wchar_t* text = value ? value : L"";
  const LONG error = RegSetValueExW(handle, valueName ? valueName : L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                    static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return error == ERROR_SUCCESS ? 1 : 0;
}

KXSAPI int SyRegDeleteValue(SyIdeContext*, const wchar_t* key, const wchar_t* valueName) {
  // Deleting does not create a missing key, and KEY_SET_VALUE is all the access that
  // RegDeleteValueW needs. A value that is not there gives 0, like a failure.
  HKEY handle = OpenUserKey(key, false, KEY_SET_VALUE);
  if (!handle) return 0;
  const LONG error = RegDeleteValueW(handle, valueName ? valueName : L"");
  RegCloseKey(handle);
  return error == ERROR_SUCCESS ? 1 : 0;
}

// With a listener no box is shown: the listener is told, and the answer is the next queued one or
// the default button.
KXSAPI int SyMessageBoxText(SyIdeContext*, HWND owner, const wchar_t* caption, const wchar_t* text, UINT style) {
  kxs::Host& host = kxs::TheHost();
  if (!host.listener)
    return KcMessageBox(owner, text ? text : L"", caption ? caption : L"", style, DefaultAnswer(style));
  kxs::Report(KXS_EVENT_BOX, style, 0, 0, caption ? caption : L"", text ? text : L"");
  // The queue is read after the report, so a listener can still queue the answer for this very box
  // while it is being told. The answer is not compared with the buttons in `style`.
  if (host.answers.empty()) return DefaultAnswer(style);
  const int answer = host.answers.front();
  host.answers.pop_front();
  return answer;
}

// `id` has to stay the last named parameter, since va_start begins from it. A missing string leads
// to a box with an empty text, not to a failure.
KXSAPI int SyMessageBox(SyIdeContext* context, HWND owner, const wchar_t* caption, UINT style, HMODULE module, UINT id,
                        ...) {
  va_list args;
  va_start(args, id);
  const std::wstring text = Formatted(module, id, args);
  va_end(args);
  return SyMessageBoxText(context, owner, caption, text.c_str(), style);
}

KXSAPI void SyStatusText(SyIdeContext*, HMODULE module, UINT id, uint32_t flags, ...) {
  // Checked before the string is loaded and formatted, so unwanted status texts cost nothing.
  if (!kxs::TheHost().reportStatus) return;
  va_list args;
  va_start(args, flags);
  const std::wstring text = Formatted(module, id, args);
  va_end(args);
  kxs::Report(KXS_EVENT_STATUS, id, flags, 0, nullptr, text.c_str());
}

// Nothing is sent to windows here; the message and its wparam just reach the listener.
KXSAPI void SyBroadcastMessage(SyIdeContext*, UINT message, WPARAM wparam) {
  kxs::Report(KXS_EVENT_BROADCAST, message, wparam, 0, nullptr, nullptr);
}

KXSAPI void SyDebugStarted(void*, int state) {
  kxs::Report(KXS_EVENT_DEBUG, static_cast<uint32_t>(state), 0, 0, nullptr, nullptr);
}

// Shares its event with SyHelpCommand: here the command is 0 and the topic takes the place of the
// data, so SyHelpCommand with command 0 looks the same to a listener.
KXSAPI int SyShowHelp(SyIdeContext*, UINT topic) {
  kxs::Report(KXS_EVENT_HELP, 0, topic, 0, nullptr, nullptr);
  return 1;
}

KXSAPI int SyHelpCommand(SyIdeContext*, UINT command, uint32_t data) {
  kxs::Report(KXS_EVENT_HELP, command, data, 0, nullptr, nullptr);
  return 1;
}

// Success is 0 and a missing address -1, unlike the help calls above, which return 1.
KXSAPI int SyStartBrowse(SyIdeContext*, const wchar_t* address) {
  if (!address || !*address) return -1;
  kxs::Report(KXS_EVENT_BROWSE, 0, 0, 0, nullptr, address);
  return 0;
}

// SyNotifyFrame casts an untyped pointer to these records, so sender and receiver must agree on
// each byte. The assertions stop the build when a field or the packing changes.
static_assert(sizeof(SyPainterRequest) == 1052, "the painter request is 1052 bytes");

// The offsets bear out the ends set in SyNotifyFrame: `arguments` spans 2568 - 520 = 2048 bytes,
// or 1024 characters, with 1023 as its last index; `startIn` spans 520 bytes, or 260 characters.
static_assert(sizeof(SyRunRequest) == 3609 && offsetof(SyRunRequest, arguments) == 520 &&
                  offsetof(SyRunRequest, startIn) == 2568 && offsetof(SyRunRequest, applicationName) == 3088 &&
                  offsetof(SyRunRequest, kind) == 3600,
              "the run request's fields sit at their offsets");
static_assert(sizeof(SyDebugRequest) == 2584, "the remote-debug request is 2584 bytes");
// From `profile` at 2328 to the end at 2584 there are 256 bytes, or 128 characters, so 127 is the
// last index that can lie inside the record.
static_assert(offsetof(SyDebugRequest, host) == 1544 && offsetof(SyDebugRequest, port) == 2312 &&
                  offsetof(SyDebugRequest, count) == 2324 && offsetof(SyDebugRequest, profile) == 2328,
              "the remote-debug request's fields sit at their offsets");

// Three record types arrive through one pointer. SY_FRAME_DEBUG_REQUEST carries two of them, told
// apart by the second 32-bit word, where zero means a run request. The run request is freed here,
// while the other two stay with the sender.
KXSAPI int SyNotifyFrame(SyIdeContext*, uint32_t code, uint32_t, void* request) {
  if (!request) return 0;
  if (code == SY_FRAME_DEBUG_REQUEST && static_cast<const uint32_t*>(request)[1] == 0) {
    // A run request: the frame owns it.
    auto* run = static_cast<SyRunRequest*>(request);
    run->application[255] = L'\0';
    run->arguments[1023] = L'\0';
    run->startIn[259] = L'\0';
    run->applicationName[255] = L'\0';
    // The listener gets the record's address and has to copy what it wants to keep, because the
    // record is deleted as soon as the report returns.
    kxs::Report(KXS_EVENT_RUN_REQUEST, code, 0, reinterpret_cast<intptr_t>(run), nullptr, nullptr);
    KcDelete(run);
    return 1;
  }
  if (code == SY_FRAME_DEBUG_REQUEST) {
    auto* debug = static_cast<SyDebugRequest*>(request);
    // The texts end inside their fields whatever the sender left in them.
    for (wchar_t* field : {debug->application, debug->arguments, debug->startIn}) field[255] = L'\0';
    for (wchar_t* field : {debug->host, debug->loginId, debug->password, debug->profile}) field[127] = L'\0';
    kxs::Report(KXS_EVENT_DEBUG_REQUEST, code, 0, reinterpret_cast<intptr_t>(debug), nullptr, nullptr);
    return 1;
  }
  // Each remaining code is taken to carry a painter request, so a new code with another record
  // needs its own branch above this line.
  auto* record = static_cast<SyPainterRequest*>(request);
  // The texts end inside the record whatever the sender left in it.
  record->name[259] = L'\0';
  record->library[259] = L'\0';
  kxs::Report(KXS_EVENT_REQUEST, code, record->kind, reinterpret_cast<intptr_t>(record), record->name, record->library);
  return 1;
}

// Takes its answers from the same queue as the message boxes, so answers must be queued in the
// order in which boxes and queries will come. Without a listener or a queued answer the result is
// 1.
KXSAPI int SyFrameQuery(SyIdeContext*, UINT message, WPARAM, LPARAM) {
  kxs::Host& host = kxs::TheHost();
  if (!host.listener) return 1;
  kxs::Report(KXS_EVENT_FRAME_QUERY, message, 0, 0, nullptr, nullptr);
  if (host.answers.empty()) return 1;
  const int answer = host.answers.front();
  host.answers.pop_front();
  return answer;
}

KXSAPI int SyOpenDocument(const wchar_t* path, int mode) {
  // Only an open is heard; a question (mode 0) is answered quietly.
  if (mode != 0) kxs::Report(KXS_EVENT_OPEN, 0, static_cast<uintptr_t>(mode), 0, nullptr, path ? path : L"");
  // The host opens workspaces and files it can read.
  if (!path || !*path) return mode == 1 ? 1 : 0;
  // Existence is judged by attributes alone; a directory has them too, so its path also gives 1.
  return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

// Returns 0 when the item was reported and 1 on failure. The texts are fetched only after both
// strings are known not to be null.
KXSAPI int SyAddToDoItem(ISyServiceProvider*, HWND, IKcString* first, IKcString* second) {
  const wchar_t* a = nullptr;
  const wchar_t* b = nullptr;
  if (!first || !second || FAILED(first->GetText(&a)) || FAILED(second->GetText(&b))) return 1;
  kxs::Report(KXS_EVENT_TODO, 0, 0, 0, a, b);
  return 0;
}

KXSAPI void SyLibraryListChanged(SyIdeContext*, const wchar_t* list) {
  kxs::Report(KXS_EVENT_LIBLIST, 0, 0, 0, nullptr, list ? list : L"");
}

KXSAPI void SySetBuildMode(SyIdeContext*, int building) { kxs::TheHost().building = building != 0; }

KXSAPI int SyGetBuildMode(SyIdeContext*) { return kxs::TheHost().building; }

KXSAPI void SySetCurrentNotice(SyIdeContext*, const wchar_t* record) { kxs::TheHost().notice = record; }

KXSAPI const wchar_t* SyGetCurrentNotice(SyIdeContext*) { return kxs::TheHost().notice; }

KXSAPI void SySetLastSavedObject(SyIdeContext*, const void* record, int bytes) {
  std::vector<unsigned char>& kept = kxs::TheHost().lastSaved;
  // Emptied first, so a null record or a count of 0 or less clears what was kept. Otherwise the
  // bytes are copied, at most SY_LAST_SAVED_BYTES, and the caller may free its record.
  kept.clear();
  if (!record || bytes <= 0) return;
  const auto* from = static_cast<const unsigned char*>(record);
  kept.assign(from, from + (bytes < SY_LAST_SAVED_BYTES ? bytes : SY_LAST_SAVED_BYTES));
}

KXSAPI int SyGetLastSavedObject(SyIdeContext*, void* record, int size) {
  const std::vector<unsigned char>& kept = kxs::TheHost().lastSaved;
  if (kept.empty() || !record || size <= 0) return 0;
  // Copies the smaller of the kept bytes and the caller's room. The caller must go by the returned
  // count, as the rest of its record is left untouched.
  const size_t bytes = kept.size() < static_cast<size_t>(size) ? kept.size() : static_cast<size_t>(size);
  memcpy(record, kept.data(), bytes);
  return static_cast<int>(bytes);
}

KXSAPI void SyRegisterDialog(SyIdeContext*, HWND) {}

// Makes a new font at each call, which the caller owns and deletes, in contrast to the shared one
// of SyGetPropertyFont.
KXSAPI HFONT SyDefaultFont(SyIdeContext*, int) {
  // The grid views' font: 8 points of Tahoma at 96 dots an inch.
  LOGFONTW face{};
  // A negative height asks for the character height without internal leading: 8 points * 96 / 72 =
  // 10.67, rounded to 11.
  face.lfHeight = -11;
  face.lfWeight = FW_NORMAL;
  face.lfCharSet = DEFAULT_CHARSET;
  wcscpy(face.lfFaceName, L"Tahoma");
  return CreateFontIndirectW(&face);
}

KXSAPI HFONT SyGetPropertyFont(SyIdeContext*) {
  // One font for the process, made on first use: 8 points of Tahoma at 96 dots an inch.
  static HFONT font = [] {
    LOGFONTW face{};
    face.lfHeight = -11;
    face.lfWeight = FW_NORMAL;
    face.lfCharSet = DEFAULT_CHARSET;
    wcscpy(face.lfFaceName, L"Tahoma");
    HFONT made = CreateFontIndirectW(&face);
    // The result is kept for the life of the process, so a failed creation falls back to a stock
    // font here; a null would be kept just as long.
    return made ? made : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }();
  return font;
}
KXSAPI void SyUnregisterDialog(SyIdeContext*, HWND) {}

// This call and the three after it share KXS_EVENT_SWITCH; a listener tells them apart by the
// code, 0 to 3, or by the name.
KXSAPI void SyBeforeApplicationSwitch(uint32_t, ISyServiceProvider*) {
  kxs::Report(KXS_EVENT_SWITCH, 0, 0, 0, L"before", L"");
}

KXSAPI void SyApplicationOpened(SyIdeContext*) { kxs::Report(KXS_EVENT_SWITCH, 1, 0, 0, L"opened", L""); }

KXSAPI void SyServicesApplicationOpened(ISyServiceProvider*) {
  kxs::Report(KXS_EVENT_SWITCH, 2, 0, 0, L"services", L"");
}

KXSAPI void SyApplicationLibraryOpened(const wchar_t* fileName) {
  kxs::Report(KXS_EVENT_SWITCH, 3, 0, 0, L"library", fileName ? fileName : L"");
}
