// The shared steps of importing returned sources into a library and compiling them there.
#include "deploy/ocg_source_import.h"

#include <cwchar>
#include <vector>

#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxlibrary/kxlibnames.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"

namespace kxocg {

namespace {

// Writes the text as a file in the ANSI code page, replacing an earlier one.
void WriteTextFile(const std::wstring& path, const std::wstring& text) {
  KCFILE file = KcFileCreate(path.c_str());
  // A file that cannot be created is passed over without a word to the caller.
  if (!file) return;
  KcFileWriteText(nullptr, file, text.c_str(), static_cast<int>(text.size()), nullptr, nullptr, KC_TEXT_ANSI);
  KcFileClose(file);
}

}  // namespace

wchar_t* NewTextCopy(const wchar_t* text) {
  if (!text) return nullptr;
  const size_t length = wcslen(text);
  // The extra character is the terminator, which the copy below takes along: "abc" needs 4
  // characters, 8 bytes.
  auto* copy = static_cast<wchar_t*>(KcNew((length + 1) * sizeof(wchar_t)));
  if (copy) wmemcpy(copy, text, length + 1);
  return copy;
}

std::wstring CompiledEntryName(const std::wstring& source) {
  const size_t dot = source.rfind(L'.');
  // A name without a dot, or with nothing after its last one, has no kind letter and comes back
  // unchanged: "u_x." has 4 characters where at least 5 are needed.
  if (dot == std::wstring::npos || source.size() < dot + 2) return source;
  wchar_t extension[16] = {};
  // The kind letter is the name's last character, the final "u" of "u_x.sru".
  if (!PL_SetName(extension, 16, source.back(), 1)) extension[0] = 0;
  return source.substr(0, dot + 1) + extension;
}

std::wstring LogStem(const std::wstring& source) {
  std::wstring stem = source;
  const size_t dot = stem.rfind(L'.');
  if (dot != std::wstring::npos) stem[dot] = L'_';
  return stem;
}

bool PlainObjectName(const std::wstring& name) {
  // Two dots in a row are refused anywhere, so "a..b" fails too. An empty name passes every test
  // here.
  if (name.find(L"..") != std::wstring::npos) return false;
  for (wchar_t c : name)
    if (c == L'\\' || c == L'/' || c == L':' || c < 0x20) return false;
  return true;
}

std::wstring TempFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // GetTempPathW gives 0 on failure and, when the buffer is too short, the size it needs, which is
  // above MAX_PATH. Either way the buffer holds no usable path.
  return length && length <= MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

std::wstring CapturePath(const wchar_t* variable) {
  const DWORD needed = GetEnvironmentVariableW(variable, nullptr, 0);
  // The size asked for includes the terminator, so 0 stands for an unset variable and 1 for an
  // empty one.
  if (needed <= 1) return std::wstring();
  std::vector<wchar_t> path(needed);
  if (GetEnvironmentVariableW(variable, path.data(), needed) == 0) return std::wstring();
  return path.data();
}

cm_context* SessionCompiler(RtSession* session) {
  return session ? static_cast<cm_context*>(RtGetSessionCompiler(session)) : nullptr;
}

RtSession* OpenCompileSession(const wchar_t* library, KCPOOL pool, RtSession** previous) {
  const wchar_t* list[1] = {library};
  int ok = 0;
  *previous = RtGetCurrentSession();
  RtSession* session = RtCreateSession(nullptr, nullptr, list, library ? 1 : 0, pool, nullptr, nullptr, &ok);
  // A session can come back with `ok` still 0; it is then destroyed before the previous one is
  // made current again.
  if (!session || !ok) {
    if (session) RtDestroySession(session);
    RtSetCurrentSession(*previous);
    return nullptr;
  }
  RtSetSessionMode(session, RT_MODE_DEVELOP);
  RtPrepareSession(session);
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  cm_init_script_compiler(session, pool, nullptr, &signOn, &signOff, 1);
  return session;
}

void CloseCompileSession(RtSession* session, RtSession* previous) {
  // Nothing needs restoring for a null session, because OpenCompileSession already did that when
  // it failed.
  if (!session) return;
  // The compiler is reached through the session, so it must be ended before the session is
  // destroyed.
  if (cm_context* compiler = SessionCompiler(session)) cm_terminate(compiler);
  RtDestroySession(session);
  RtSetCurrentSession(previous);
}

SourceImport ImportSourceEntry(RtSession* session, const wchar_t* library, const std::wstring& source,
                               const std::wstring& entry, const wchar_t* text, const wchar_t* comment) {
  SourceImport result;
  const uint32_t id = RtFindClassInLibrary(session, library, entry.c_str());
  // The check comes before the library is opened, so a held class leaves it untouched. The result
  // goes back with its initial step, kClassLocked.
  if (id != RT_NO_CLASS_ID && RtCheckClassRemovable(session, id)) return result;
  KCLIB lib = KcLibOpen(RtSessionPool(session), library, KC_LIB_WRITE, 0);
  if (!lib) {
    result.step = SourceImportStep::kLibraryNotOpened;
    return result;
  }
  KcLibEntryRecord description = {};
  // wcsncpy adds no terminator when the comment has 255 characters or more; the zeroed record
  // provides it.
  if (comment) wcsncpy(description.comment, comment, 255);
  if (KcLibEntryOpen(lib, source.c_str(), KC_LIB_READWRITE, &description) != 0) {
    KcLibClose(lib);
    result.step = SourceImportStep::kEntryNotOpened;
    return result;
  }
  if (const wchar_t* lineFeed = text ? wcschr(text, L'\n') : nullptr) {
    const wchar_t* body = lineFeed + 1;
    // For "head\nabc" the body is "abc": 4 characters with the terminator, 8 bytes. Comparing
    // `written` with this shows a short write.
    result.bytes = static_cast<uint32_t>((wcslen(body) + 1) * sizeof(wchar_t));
    result.written = KcLibEntryWrite(lib, body, result.bytes);
  }
  result.closed = KcLibEntryClose(lib) == 0;
  KcLibClose(lib);
  // This step is reached even when the text had no line feed or the close failed, so a caller must
  // also look at `bytes`, `written` and `closed`.
  result.step = SourceImportStep::kWritten;
  return result;
}

int FindLibraryEntry(RtSession* session, const wchar_t* library, const std::wstring& entry) {
  KCLIB lib = KcLibOpen(RtSessionPool(session), library, KC_LIB_READ, 0);
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  const int found = KcLibEntryFind(lib, entry.c_str());
  KcLibClose(lib);
  return found;
}

std::wstring SaveCompileErrors(const std::wstring& source, const wchar_t* text, cm_context* compiler) {
  const std::wstring folder = TempFolder();
  // `source` is joined to the folder as it stands, so it has to be a name that PlainObjectName
  // accepts.
  WriteTextFile(folder + source, text ? text : L"");
  std::wstring log;
  if (KCLIST errors = compiler ? cm_get_error_list(compiler) : nullptr) {
    // KcListNext takes only the list, which therefore keeps the position itself; another walk of
    // it inside this loop would disturb this one.
    for (void* item = KcListFirst(errors); item; item = KcListNext(errors)) {
      const auto* record = static_cast<const cm_error_entry*>(item);
      if (record->text) log += record->text;
      log += L"\r\n";
    }
  }
  // The log is written even without a compiler or errors, and is then empty. For "u_x.sru" it is
  // "u_x_sru.log".
  WriteTextFile(folder + LogStem(source) + L".log", log);
  return folder;
}

}  // namespace kxocg
