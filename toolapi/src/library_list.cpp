// The session's library list and current application, entry names and name checks.
#include <cwchar>

#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_session.h"
#include "tilvar_internal.h"

namespace {

const wchar_t kDefaultLibrary[] = L"kxruntime.dll";
const wchar_t kDefaultApplication[] = L"__kx_default_application";

// Opens and closes the library: 1 when it is a readable library of either form.
bool LibraryOpens(Session* session, const std::wstring& path) {
  KCLIB library = KcLibOpen(session->pool, path.c_str(), KC_LIB_READ, 0);
  if (!library) return false;
  KcLibClose(library);
  return true;
}

}  // namespace

// A bare "kxruntime.dll" stays bare: the library functions open it as the loaded run-time
// module's own file, wherever the current folder is.
std::wstring TilvarNormalisePath(const wchar_t* path) {
  if (_wcsicmp(path, kDefaultLibrary) == 0) return path;
  wchar_t full[MAX_PATH];
  const DWORD n = GetFullPathNameW(path, MAX_PATH, full, nullptr);
  if (n == 0 || n >= MAX_PATH) return path;
  wchar_t longer[MAX_PATH];
  const DWORD m = GetLongPathNameW(full, longer, MAX_PATH);
  return m > 0 && m < MAX_PATH ? std::wstring(longer) : std::wstring(full);
}

int TilvarIsInLibraryList(Session* session, const wchar_t* path, int normalised) {
  int count = 0;
  wchar_t** list = RtGetLibraryList(session->runtime, &count);
  if (!list) return 0;
  auto listed = [&](const wchar_t* wanted) {
    for (int i = 0; i < count; ++i)
      if (list[i] && _wcsicmp(list[i], wanted) == 0) return 1;
    return 0;
  };
  int found = 0;
  if (normalised || _wcsicmp(path, kDefaultLibrary) == 0) {
    found = listed(path);
  } else {
    // The full path first: the list holds long paths, and a full path equal to one of them
    // (ignoring case) is its own long form. Only another one is made long (a walk of the
    // folders) and compared again.
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(path, MAX_PATH, full, nullptr);
    found = n > 0 && n < MAX_PATH && listed(full);
    if (!found) found = listed(TilvarNormalisePath(path).c_str());
  }
  RtSessionFree(session->runtime, list);
  return found;
}

std::wstring TilvarEntryName(const wchar_t* name, int type, int form) {
  static const wchar_t* const objectExtensions[] = {L"apl", L"gvo", L"fun", L"men", L"qry", L"str",
                                                    L"udo", L"win", L"pip", L"jjj", L"xxy", L"bin"};
  static const wchar_t letters[] = L"adfmqsuwpjxb";
  if (type < 0 || type > KXTILVAR_BINARY) type = KXTILVAR_WINDOW;
  std::wstring entry(name, wcsnlen(name, 255));
  entry += L'.';
  if (form == kFormObject) entry += objectExtensions[type];
  else entry += std::wstring(form == kFormProperties ? L"pr" : L"sr") + letters[type];
  return entry;
}

std::wstring TilvarBinaryName(const wchar_t* name) { return std::wstring(name, wcsnlen(name, 255)) + L".bin"; }

int TilvarIsValidEntryName(Session* session, const wchar_t* name, std::wstring& trimmed) {
  trimmed = name;
  const size_t first = trimmed.find_first_not_of(L' ');
  trimmed =
      first == std::wstring::npos ? std::wstring() : trimmed.substr(first, trimmed.find_last_not_of(L' ') - first + 1);
  if (trimmed.empty() || trimmed.size() > 100) return 0;
  if (!IsCharAlphaW(trimmed[0]) && trimmed[0] != L'_') return 0;
  for (size_t i = 1; i < trimmed.size(); ++i) {
    const wchar_t c = trimmed[i];
    if (!IsCharAlphaNumericW(c) && !wcschr(L"#$%-@_", c)) return 0;
  }
  (void)session;
  return cm_is_word_reserved(nullptr, trimmed.c_str()) ? 0 : 1;
}

uint32_t TilvarBinarySectionEstimate(uint32_t bytes, const std::wstring& entryName) {
  const uint32_t chunks = (bytes + 1995) / 1996;
  return 4 * (chunks * 1996) + 8 * chunks + 4 * static_cast<uint32_t>(entryName.size()) + 344;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SessionSetLibraryList(KXTILVAR_Session session,
                                                                  const KXTILVAR_TEXT* libraries, int32_t count) {
  if (!session || !libraries || count < 1) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const std::vector<const wchar_t*> names = convertor.ToWideArray(libraries, count);
  for (const wchar_t* name : names)
    if (!name) return KXTILVAR_E_ARGUMENT;
  if (session->libraryListSet) {
    TilvarSetMessage(session, KXTILVAR_E_ALREADY_SET, kMsgListSet, nullptr);
    return KXTILVAR_E_ALREADY_SET;
  }
  std::vector<std::wstring> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(TilvarNormalisePath(names[i]));
    if (!LibraryOpens(session, paths.back())) {
      TilvarSetMessage(session, KXTILVAR_E_OPEN, kMsgLibraryOpen, names[i]);
      return KXTILVAR_E_OPEN;
    }
  }
  std::vector<const wchar_t*> array;
  for (const std::wstring& path : paths) array.push_back(path.c_str());
  RtSetLibraryList(session->runtime, array.data(), count);
  session->libraryListSet = 1;
  TilvarSetMessage(session, 0, 0, nullptr);
  return 0;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SessionSetCurrentAppl(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                  KXTILVAR_TEXT application) {
  if (!session || (!library) != (!application)) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const bool builtIn = !library;
  const wchar_t* libraryName = builtIn ? kDefaultLibrary : convertor.ToWide(library);
  const wchar_t* applicationName = builtIn ? kDefaultApplication : convertor.ToWide(application);
  if (!libraryName || !applicationName) return KXTILVAR_E_ARGUMENT;
  auto fail = [&](int code, int id, const wchar_t* argument) {
    TilvarSetMessage(session, code, id, argument);
    return code;
  };
  if (session->applicationSet) return fail(KXTILVAR_E_ALREADY_SET, kMsgApplicationSet, nullptr);
  if (!session->libraryListSet) return fail(KXTILVAR_E_NO_LIBRARY_LIST, kMsgListNotSet, nullptr);
  std::wstring path = builtIn ? std::wstring(libraryName) : TilvarNormalisePath(libraryName);
  if (!builtIn) {
    if (!TilvarIsInLibraryList(session, path.c_str(), 1))
      return fail(KXTILVAR_E_NOT_IN_LIST, kMsgNotInList, libraryName);
    KCLIB handle = KcLibOpen(session->pool, path.c_str(), KC_LIB_READ, 0);
    if (!handle) return fail(KXTILVAR_E_OPEN, kMsgLibraryOpen, libraryName);
    const std::wstring entry = std::wstring(applicationName, wcsnlen(applicationName, 251)) + L".apl";
    const int found = KcLibEntryFind(handle, entry.c_str());
    KcLibClose(handle);
    if (found != 0) return fail(KXTILVAR_E_NOT_FOUND, kMsgApplicationNotFound, applicationName);
  }
  RtSetDefaultApplication(session->runtime, path.c_str(), applicationName);
  session->applicationSet = 1;
  session->applicationLibrary = path;
  session->applicationName = applicationName;
  TilvarSetMessage(session, 0, 0, nullptr);
  return 0;
}
