// The import of one list of proxy sources into the deployment library and their compile
// there: the library prepared once a build, the entry name of a source's header, the import,
// compile and check passes over the list, the files a failed compile leaves in the temporary
// folder, the rebuild warning and the compile session of the import's own.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "ejb_build.h"
#include "ejb_generator.h"
#include "ejb_resource.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcompiler/kxcompiler.h"
#include "kxlibrary/kxlibnames.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"

using kxejb::Fill;
using kxejb::LoadText;

namespace {

// The compiled-form name of a source-form name ("Account.srx" gives "Account.xxy"), and
// back; a name of an unknown letter stays as it is.
std::wstring CompiledForm(const std::wstring& source) {
  const size_t dot = source.rfind(L'.');
  wchar_t extension[16] = {};
  if (dot == std::wstring::npos || source.size() < dot + 4 || !PL_SetName(extension, 16, source[dot + 3], 1))
    return source;
  return source.substr(0, dot + 1) + extension;
}

std::wstring SourceForm(const std::wstring& compiled) {
  const size_t dot = compiled.rfind(L'.');
  wchar_t extension[16] = {};
  if (dot == std::wstring::npos || compiled.size() < dot + 2 || !PL_SetName(extension, 16, compiled[dot + 1], 3))
    return compiled;
  return compiled.substr(0, dot + 1) + extension;
}

std::wstring ObjectName(const std::wstring& source) { return source.substr(0, source.find(L'.')); }

std::wstring LogStem(std::wstring source) {
  const size_t dot = source.rfind(L'.');
  if (dot != std::wstring::npos) source[dot] = L'_';
  return source;
}

wchar_t* NewText(const std::wstring& text) {
  auto* copy = static_cast<wchar_t*>(KcNew((text.size() + 1) * sizeof(wchar_t)));
  if (copy) wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The name as a text the caller owns, freed when the holder goes.
struct OwnedName {
  wchar_t* name = nullptr;
  ~OwnedName() {
    if (name) KcDelete(name);
  }
  std::wstring Text() const { return name ? name : L""; }
};

cm_context* CompilerOf(RtSession* session) {
  return session ? static_cast<cm_context*>(RtGetSessionCompiler(session)) : nullptr;
}

// Creates or truncates the file and writes the text in the ANSI code page.
void WriteAnsiFile(const std::wstring& path, const std::wstring& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string bytes = kxejb::AnsiText(text);
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::wstring TempFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  return length && length <= MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

// The entry name of a source's header ("$KXExportHeader$Account.srx..." gives Account.srx):
// 1 with a plain entry name, 0 for a header that gives none (no full stop, fewer than three
// characters after it, or a name that could name another folder), -1 for a text without it.
int HeaderEntryName(const wchar_t* text, const std::wstring& header, std::wstring* entry) {
  if (!text || header.empty() || wcsncmp(text, header.c_str(), header.size()) != 0) return -1;
  const wchar_t* start = text + header.size();
  const wchar_t* dot = wcschr(start, L'.');
  if (!dot) return 0;
  entry->assign(start, static_cast<size_t>(dot - start) + 1);
  for (int k = 0; k < 3 && dot[1 + k]; ++k) *entry += dot[1 + k];
  return kxejb::IsPlainEntryName(*entry) ? 1 : 0;
}

// Loads the object the library holds under the name of the entry's header into the session
// (once a pass), so that sources imported after it find the object as it stood.
void LoadListedObject(KXIEPGGeneratorImpl& generator, const wchar_t* library, int index, RtSession* session) {
  std::wstring source;
  if (!generator.currentList ||
      HeaderEntryName(generator.currentList->GetAt(index), LoadText(KXEJB_IDS_EXPORT_HEADER), &source) != 1 ||
      generator.passNames.Find(source.c_str()) >= 0)
    return;
  generator.passNames.Add(source.c_str());
  const std::wstring compiled = CompiledForm(source);
  KCLIB lib = KcLibOpen(RtSessionPool(session), library, KC_LIB_READ, 0);
  const bool present = lib && KcLibEntryFind(lib, compiled.c_str()) == 0;
  if (lib) KcLibClose(lib);
  if (present) RtLoadClass(session, library, compiled.c_str(), 0);
  if (cm_context* compiler = CompilerOf(session)) cm_free_error_list(compiler);
}

}  // namespace

HRESULT KXIEPGGeneratorImpl::ImportAndCompile() {
  return kxejb::Guarded([&]() -> HRESULT {
    if (!currentList || !settings) return KX_GEN_FAIL;
    const std::wstring library = KXGEPGServerInfo::Text(settings->deploymentLibrary);
    if (library.empty()) return KX_GEN_FAIL;
    SetStatusTitle(Fill(LoadText(KXEJB_IDS_IMPORTING), {library}).c_str());
    KcOpenFileRecord found = {};
    const bool exists = KcOpenFile(library.c_str(), &found, KC_OF_EXIST) != 0;
    if (exists && !libraryPrepared && settings->clearOnBuild && settings->confirm) {
      const std::wstring question = Fill(LoadText(KXEJB_IDS_OVERWRITE), {library});
      if (SyMessageBoxText(SyGetIdeContext(), GetActiveWindow(), LoadText(KXEJB_IDS_CAPTION).c_str(), question.c_str(),
                           MB_OKCANCEL) == IDCANCEL)
        return KX_GEN_FAIL;
    }
    if (!exists || (!libraryPrepared && settings->clearOnBuild)) {
      RtSession* ide = nullptr;
      if (GetIdeSession(&ide) < 0) return KX_GEN_FAIL;
      KCPOOL pool = RtSessionPool(ide);
      if (exists) KcLibDelete(pool, library.c_str());
      KcLibCreate(pool, library.c_str(), KXGEPGServerInfo::Text(settings->libraryComments).c_str());
      libraryPrepared = 1;
    }
    RtSession* session = nullptr;
    if (OpenCompileSession(&session) < 0) return KX_GEN_FAIL;
    const int n = currentList->GetCount();
    // The objects the library holds of the list's names (the placeholders of the first pass)
    // are loaded before their sources are replaced: a source that names another object of
    // the list then finds that object as it stood, so objects that name each other compile.
    passNames.Clear();
    for (int i = 0; i < n; ++i) LoadListedObject(*this, library.c_str(), i, session);
    passNames.Clear();
    for (int i = 0; i < n; ++i) ImportEntry(library.c_str(), i, session);
    passNames.Clear();
    for (int i = 0; i < n; ++i) RegenerateEntry(library.c_str(), i, session);
    passNames.Clear();
    HRESULT r = 0;
    std::vector<bool> failed(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
      r = CompileEntry(library.c_str(), i, session, 0);
      failed[static_cast<size_t>(i)] = r < 0;
      if (captureOn) {
        Capture("\n*************************************\nResults from compiling\n");
        std::wstring text;
        for (const wchar_t* c = currentList->GetAt(i); c && *c; ++c)
          if (*c != L'\r') text += *c;
        Capture(kxejb::AnsiText(text));
        Capture(r < 0 ? ": Failed" : ": Succeeded");
        Capture("\n*************************************\n");
      }
    }
    bool anyFailed = false;
    for (bool f : failed) anyFailed = anyFailed || f;
    if (anyFailed) {
      // The rebuild warning: objects whose older compiled form stays in the library.
      KCLIB lib = KcLibOpen(RtSessionPool(session), library.c_str(), KC_LIB_READ, 0);
      int warning = -1;
      for (int i = 0; i < n; ++i) {
        if (!failed[static_cast<size_t>(i)]) continue;
        OwnedName name;
        EntryNameOf(i, &name.name);
        if (!name.name) continue;
        if (!lib || KcLibEntryFind(lib, CompiledForm(name.Text()).c_str()) != 0) continue;
        const std::wstring object = ObjectName(name.Text());
        if (warning < 0) warning = buildMessages.Add(LoadText(KXEJB_IDS_REBUILD_WARNING).c_str());
        if (warnedObjects.Find(object.c_str()) < 0) {
          warnedObjects.Add(object.c_str());
          if (warning >= 0) buildMessages.Append(warning, (L"\r\n\t\t\t" + object).c_str());
        }
      }
      if (lib) KcLibClose(lib);
    }
    CloseCompileSession(&session);
    // An entry that failed its check fails the pass wherever it stood in the list: the
    // build's answer must not tell success over proxies that are not usable.
    return anyFailed ? KX_GEN_FAIL : r;
  });
}

HRESULT KXIEPGGeneratorImpl::ImportEntry(const wchar_t* library, int index, RtSession* session) {
  return kxejb::Guarded([&]() -> HRESULT {
    if (!currentList || !library) return KX_GEN_FAIL;
    OwnedName name;
    const HRESULT named = EntryNameOf(index, &name.name);
    if (!name.name) return named;
    if (passNames.Find(name.name) >= 0) return named;
    passNames.Add(name.name);
    if (named < 0) return named;
    const std::wstring source = name.Text();
    const std::wstring caption = LoadText(KXEJB_IDS_CAPTION);
    const uint32_t id = RtFindClassInLibrary(session, library, CompiledForm(source).c_str());
    if (id != RT_NO_CLASS_ID && RtCheckClassRemovable(session, id)) {
      ShowError(GetActiveWindow(), Fill(LoadText(KXEJB_IDS_LIBRARY_LOCKED), {library}).c_str(), caption.c_str(), 0);
      return KX_GEN_FAIL;
    }
    KCLIB lib = KcLibOpen(RtSessionPool(session), library, KC_LIB_WRITE, 0);
    if (!lib) {
      ShowError(GetActiveWindow(), Fill(LoadText(KXEJB_IDS_LIBRARY_NOT_OPENED), {library}).c_str(), caption.c_str(), 0);
      return KX_GEN_FAIL;
    }
    KcLibEntryRecord description = {};
    wcsncpy(description.comment, LoadText(KXEJB_IDS_ENTRY_COMMENT).c_str(), KC_LIB_MAX_COMMENT);
    if (KcLibEntryOpen(lib, source.c_str(), KC_LIB_READWRITE, &description) != 0) {
      ShowError(GetActiveWindow(), Fill(LoadText(KXEJB_IDS_ENTRY_NOT_OPENED), {source}).c_str(), caption.c_str(), 0);
      KcLibClose(lib);
      return KX_GEN_FAIL;
    }
    // The body: the text without its header line and, when the next begins with "$", that
    // line too; nothing when a line looked for has no end.
    const wchar_t* text = currentList->GetAt(index);
    const wchar_t* body = text ? wcschr(text, L'\n') : nullptr;
    if (body) {
      ++body;
      if (*body == L'$') {
        body = wcschr(body, L'\n');
        if (body) ++body;
      }
    }
    if (body) {
      const uint32_t bytes = static_cast<uint32_t>((wcslen(body) + 1) * sizeof(wchar_t));
      const int written = KcLibEntryWrite(lib, body, bytes);
      if (written != static_cast<int>(bytes))
        ShowError(GetActiveWindow(), Fill(LoadText(KXEJB_IDS_WRITE_SHORT), {source, std::to_wstring(written)}).c_str(),
                  caption.c_str(), 0);
    }
    KcLibEntryClose(lib);
    KcLibClose(lib);
    return 0;
  });
}

HRESULT KXIEPGGeneratorImpl::RegenerateEntry(const wchar_t* library, int index, RtSession* session) {
  return kxejb::Guarded([&]() -> HRESULT {
    if (!currentList || !library) return KX_GEN_FAIL;
    OwnedName name;
    HRESULT r = EntryNameOf(index, &name.name);
    if (!name.name || passNames.Find(name.name) >= 0) return r;
    const std::wstring compiled = CompiledForm(name.Text());
    passNames.Add(name.name);
    passNames.Add(compiled.c_str());
    if (!RtCompileEntry(session, library, compiled.c_str(), 0)) r = KX_GEN_FAIL;
    if (cm_context* compiler = CompilerOf(session)) cm_free_error_list(compiler);
    return r;
  });
}

HRESULT KXIEPGGeneratorImpl::CompileEntry(const wchar_t* library, int index, RtSession* session, int) {
  return kxejb::Guarded([&]() -> HRESULT {
    if (!currentList || !library) return KX_GEN_FAIL;
    OwnedName name;
    const HRESULT r = EntryNameOf(index, &name.name);
    if (!name.name) return r;
    const std::wstring compiled = CompiledForm(name.Text());
    if (passNames.Find(compiled.c_str()) >= 0) return r;
    passNames.Add(compiled.c_str());
    cm_context* compiler = CompilerOf(session);
    if (RtCheckEntry(session, library, compiled.c_str())) {
      if (compiler) cm_free_error_list(compiler);
      return r;
    }
    KCLIST errors = compiler ? cm_get_error_list(compiler) : nullptr;
    KCLIB lib = KcLibOpen(RtSessionPool(session), library, KC_LIB_READ, 0);
    const int present = lib ? KcLibEntryFind(lib, compiled.c_str()) : KC_LIB_E_NULL_HANDLE;
    if (lib) KcLibClose(lib);
    const std::wstring source = SourceForm(compiled);
    if (present == KC_LIB_E_NOT_FOUND) {
      // The source and the compiler's messages are kept for the developer; the name was
      // checked a plain entry name when it was taken from the header.
      const std::wstring folder = TempFolder();
      const wchar_t* text = currentList->GetAt(index);
      WriteAnsiFile(folder + source, text ? text : L"");
      std::wstring log;
      if (errors) {
        for (void* item = KcListFirst(errors); item; item = KcListNext(errors)) {
          const auto* entry = static_cast<const cm_error_entry*>(item);
          if (entry->text) log += entry->text;
          log += L"\r\n";
        }
      }
      WriteAnsiFile(folder + LogStem(source) + L".log", log);
      const std::wstring object = ObjectName(source);
      buildMessages.Add(
          Fill(LoadText(KXEJB_IDS_FATAL_COMPILE), {object, object, folder, source, object, folder, LogStem(source)})
              .c_str());
    }
    if (compiler) cm_free_error_list(compiler);
    return KX_GEN_FAIL;
  });
}

HRESULT KXIEPGGeneratorImpl::EntryNameOf(int index, wchar_t** name) {
  if (name) *name = nullptr;
  if (!currentList) return KX_GEN_FAIL;
  return EntryNameFromSource(currentList->GetAt(index), name);
}

HRESULT KXIEPGGeneratorImpl::EntryNameFromSource(const wchar_t* text, wchar_t** name) {
  return kxejb::Guarded([&]() -> HRESULT {
    if (name) *name = nullptr;
    if (!text || !name) return KX_GEN_FAIL;
    // The text is listed as bypassed, with its first 100 characters.
    auto bypassed = [&]() -> HRESULT {
      std::wstring warning = LoadText(KXEJB_IDS_BAD_FORMAT);
      const size_t length = wcslen(text);
      warning.append(text, length < 100 ? length : 100);
      if (length > 100) warning += L". . .";
      buildMessages.Add(warning.c_str());
      return KX_GEN_FAIL;
    };
    std::wstring entry;
    switch (HeaderEntryName(text, LoadText(KXEJB_IDS_EXPORT_HEADER), &entry)) {
      case 1:
        *name = NewText(entry);
        return *name ? 0 : KX_GEN_FAIL;
      case 0:
        // A header without a full stop gives no name; one whose name is shorter than an
        // object name and its extension, or could name a file elsewhere, is not taken.
        return wcschr(text, L'.') ? bypassed() : KX_GEN_FAIL;
      default:
        break;
    }
    const std::wstring list = LoadText(KXEJB_IDS_LIST_FILE);
    if (!list.empty() && wcsncmp(text, list.c_str(), list.size()) == 0) return 0;
    return bypassed();
  });
}

HRESULT KXIEPGGeneratorImpl::GetIdeSession(RtSession** session) {
  if (!session) return KX_GEN_FAIL;
  *session = nullptr;
  if (!host) return KX_GEN_FAIL;
  KXIClassLookup* application = nullptr;
  if (host->GetClassLookup(&application) >= 0 && application) {
    RtSession* record = nullptr;
    if (application->GetApplicationRecord(&record) >= 0) *session = record;
  }
  if (!*session)
    ShowError(GetActiveWindow(), LoadText(KXEJB_IDS_GENERIC_ERROR).c_str(), LoadText(KXEJB_IDS_CAPTION).c_str(), 0);
  if (application) application->Release();
  return *session ? 0 : KX_GEN_FAIL;
}

HRESULT KXIEPGGeneratorImpl::OpenCompileSession(RtSession** session) {
  return kxejb::Guarded([&]() -> HRESULT {
    if (!session) return KX_GEN_FAIL;
    *session = nullptr;
    const std::wstring library = settings ? KXGEPGServerInfo::Text(settings->deploymentLibrary) : std::wstring();
    RtSession* ide = nullptr;
    if (GetIdeSession(&ide) < 0) return KX_GEN_FAIL;
    const wchar_t* list[1] = {library.c_str()};
    int ok = 0;
    previousSession = RtGetCurrentSession();
    RtSession* made =
        RtCreateSession(nullptr, nullptr, list, library.empty() ? 0 : 1, RtSessionPool(ide), nullptr, nullptr, &ok);
    if (!made || !ok) {
      if (made) RtDestroySession(made);
      RtSetCurrentSession(previousSession);
      return KX_GEN_FAIL;
    }
    RtSetSessionMode(made, RT_MODE_DEVELOP);
    RtPrepareSession(made);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    cm_init_script_compiler(made, RtSessionPool(ide), nullptr, &signOn, &signOff, 1);
    *session = made;
    return 0;
  });
}

HRESULT KXIEPGGeneratorImpl::CloseCompileSession(RtSession** session) {
  if (!session || !*session) return 0;
  if (cm_context* compiler = CompilerOf(*session)) cm_terminate(compiler);
  RtDestroySession(*session);
  *session = nullptr;
  // The session current before the import is current again.
  RtSetCurrentSession(previousSession);
  previousSession = nullptr;
  return 0;
}
