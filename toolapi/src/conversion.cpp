// Unicode conversion of old single-byte libraries: the development core's converters
// (loaded for the call) write a converted work copy beside each library, which then takes
// the library's place. These three calls take wide texts in either kind of session and
// store no message: the code is their only report.
#include <cstdio>
#include <string>
#include <vector>

#include "kxcompiler/kxcompiler.h"
#include "kxtoolapi/kxtoolapi_plugins.h"
#include "tilvar_internal.h"

namespace {

// The development core (kxtoolapi_plugins.h) loaded for one call, released when the call ends.
class DevCore {
 public:
  DevCore() : module_(LoadLibraryW(kKxToolapiDevCoreModule)) {}
  ~DevCore() {
    if (module_) FreeLibrary(module_);
  }
  DevCore(const DevCore&) = delete;
  DevCore& operator=(const DevCore&) = delete;
  template <typename T>
  T Bind(const char* name) const {
    return module_ ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
  }
  void Release() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
  }

 private:
  HMODULE module_;
};

// The work name of a library: its file name prefixed by "~t" in the same folder.
std::wstring WorkName(const wchar_t* path) {
  const std::wstring text = path;
  const size_t slash = text.rfind(L'\\');
  const size_t at = slash == std::wstring::npos ? 0 : slash + 1;
  return text.substr(0, at) + L"~t" + text.substr(at);
}

struct WorkNames {
  WorkNames(const KXTILVAR_TEXT* libraries, int count) {
    for (int i = 0; i < count; ++i) {
      library.push_back(static_cast<const wchar_t*>(libraries[i]));
      names.push_back(WorkName(library.back()));
    }
    for (const std::wstring& name : names) work.push_back(name.c_str());
  }
  std::vector<const wchar_t*> library, work;
  std::vector<std::wstring> names;
};

// Each library replaced by its work copy in one move, so that a library stays as it was
// when its copy is missing or cannot take its place; false when one could not.
bool ReplaceLibraries(const WorkNames& names) {
  bool all = true;
  for (size_t i = 0; i < names.library.size(); ++i)
    if (!MoveFileExW(names.work[i], names.library[i], MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) all = false;
  return all;
}

void DeleteWorkCopies(const WorkNames& names) {
  for (const wchar_t* work : names.work) DeleteFileW(work);
}

bool NoLibraries(const KXTILVAR_TEXT* libraries, int32_t count) {
  if (!libraries || count < 1) return true;
  for (int i = 0; i < count; ++i)
    if (!libraries[i]) return true;
  return false;
}

}  // namespace

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ConvertUnicode(KXTILVAR_Session session, KXTILVAR_TEXT application,
                                                           KXTILVAR_TEXT applicationLibrary,
                                                           const KXTILVAR_TEXT* libraries, int32_t count,
                                                           KXTILVAR_CompileCallback callback) {
  if (!session || !application || !applicationLibrary || NoLibraries(libraries, count)) return KXTILVAR_E_ARGUMENT;
  DevCore devcore;
  auto import = devcore.Bind<KxToolapiImportAsciiKxlFn>(kKxToolapiImportAsciiKxl);
  if (!import) return KXTILVAR_E_ARGUMENT;
  const WorkNames names(libraries, count);
  const std::wstring applicationWork = WorkName(static_cast<const wchar_t*>(applicationLibrary));
  int status = 0;
  int32_t options[6] = {};
  import(session->runtime, names.library.data(), names.work.data(), count, static_cast<const wchar_t*>(application),
         applicationWork.c_str(), &status, options);
  int32_t result = 0;
  if (status != 0 && callback) {
    TilvarReportErrors(session, callback, nullptr, true);
    if (status != 1) result = KXTILVAR_E_COMPILE;
  }
  cm_free_error_list(session->compiler);
  devcore.Release();
  if (result != 0) {
    DeleteWorkCopies(names);
    return result;
  }
  return ReplaceLibraries(names) ? 0 : KXTILVAR_E_IO;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ConvertUnicodeSource(KXTILVAR_Session session,
                                                                 const KXTILVAR_TEXT* libraries, int32_t count,
                                                                 int32_t) {
  if (!session || NoLibraries(libraries, count)) return KXTILVAR_E_ARGUMENT;
  DevCore devcore;
  auto convert = devcore.Bind<KxToolapiConvertAsciiKxlsFn>(kKxToolapiConvertAsciiKxls);
  if (!convert) return KXTILVAR_E_ARGUMENT;
  const WorkNames names(libraries, count);
  int word = 0, pairs = 0;
  int32_t options[6] = {};
  wchar_t** texts = convert(session->runtime, names.library.data(), names.work.data(), count, nullptr, nullptr, &word,
                            options, &pairs);
  if (!texts) pairs = 0;
  // The pairs' texts, in the current locale, before the module that owns them goes.
  std::vector<std::string> lines;
  for (int i = 0; i < 2 * pairs; ++i) {
    const wchar_t* text = texts[i] ? texts[i] : L"";
    std::string bytes(65535, '\0');
    const int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(wcslen(text)), bytes.data(),
                                      static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    lines.push_back(std::move(bytes));
  }
  devcore.Release();
  const bool replaced = ReplaceLibraries(names);
  FILE* file = _wfopen(L"~~talMigrate.txt", L"wb");
  if (!file) return KXTILVAR_E_IO;
  bool written = fprintf(file, "%d\n", pairs) > 0;
  for (const std::string& line : lines)
    written = written && fwrite(line.data(), 1, line.size(), file) == line.size() && fputc('\n', file) != EOF;
  written = fclose(file) == 0 && written;
  return replaced && written ? 0 : KXTILVAR_E_IO;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ListAnsiEntries(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                            KXTILVAR_TEXT text) {
  if (!session || !library || !text) return KXTILVAR_E_ARGUMENT;
  DevCore devcore;
  auto list = devcore.Bind<KxToolapiListAnsiEntriesFn>(kKxToolapiListAnsiEntries);
  if (!list) return KXTILVAR_E_ARGUMENT;
  const int listed = list(session->runtime, static_cast<const wchar_t*>(library), static_cast<const wchar_t*>(text));
  return listed ? 0 : KXTILVAR_E_ARGUMENT;
}
