// The proxy generator's build: requests to the server, the import of the returned files
// into the deployment library, their compile, the messages and the project status text.
#include "proxybuild/pg_build.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/ocg_module.h"
#include "deploy/ocg_source_import.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxoclclient/ocelin_clients.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"

using kxocg::CompiledEntryName;
using kxocg::Fill;
using kxocg::LogStem;

namespace {

// The build's texts (the two variants' ids side by side: Harbex, application server).
enum : UINT {
  // A name and the same name ending in Server are one text in two wordings, and the variant picks
  // between them. The distance between the two ids is not fixed (1051 and 1071, but 1076 and
  // 1075), so a pair can't be worked out by arithmetic and the call has to give both names.
  kCaption = 3,
  kGenericError = 1038,
  kLibraryLocked = 1040,
  kLibraryNotOpened = 1041,
  kEntryNotOpened = 1042,
  kWriteShort = 1043,
  kNoLibrary = 1045,
  kOverwrite = 1046,
  kNotKxl = 1047,
  kStatusHead = 1048,
  kStatusHeadServer = 1070,
  kStatusClear = 1049,
  kStatusConfirm = 1050,
  kStatusHost = 1051,
  kStatusHostServer = 1071,
  kStatusPort = 1052,
  kStatusPortServer = 1072,
  kStatusUser = 1053,
  kStatusUserServer = 1073,
  kStatusSaveLogin = 1054,
  kStatusSelected = 1055,
  kStatusPackage = 1056,
  kGenerationErrors = 1057,
  kStatusEntirePackage = 1058,
  kYes = 1059,
  kNo = 1060,
  kBadFormat = 1061,
  // Not a message: GetReturnedFileName compares the start of a returned text with it to recognise
  // the index file. Changing this resource changes what is recognised.
  kIndexFile = 1062,
  kNoFiles = 1063,
  kNoFilesServer = 4046,
  kRequestFailed = 1064,
  kRequestFailedServer = 4045,
  kRebuildWarning = 1065,
  kFatalCompile = 1067,
  kStatusProfile = 1076,
  kStatusProfileServer = 1075,
  kSourceNameRefused = 1080,
  // Also a prefix to match, not a message. The object's file name is read from right behind it, so
  // the resource must agree with the returned header to the last character.
  kExportHeader = 4021,
  kEntryComment = 4022,
  kEntryCommentServer = 4036,
  kRetrieving = 4023,
  kRetrievingServer = 4035,
  kImporting = 4024,
  kImportingServer = 4034,
  kNotAvailable = 4028,
  kNotAvailableServer = 4039,
  kAccessError = 4029,
  kAccessErrorServer = 4040,
  kNoFilesError = 4030,
  kNoFilesErrorServer = 4043,
  kRequestError = 4031,
  kRequestErrorServer = 4044,
  kErrorLine = 4032,
  kReportLine = 4033,
};

// Counted in wide characters, without the terminator.
constexpr size_t kStatusRoom = 2048;

std::wstring Text(UINT id) { return kxocg::LoadText(id); }

// Keeps the length, since each replaced character becomes one blank. "a\r\nb\tc" turns into "a",
// two blanks, "b c"; with lineFeedsOnly the carriage return and the tab stay.
std::wstring Blanked(std::wstring text, bool lineFeedsOnly) {
  for (wchar_t& c : text)
    if (c == L'\n' || (!lineFeedsOnly && (c == L'\r' || c == L'\t'))) c = L' ';
  return text;
}

// Cuts at the last dot, so "a.b.sru" gives "a.b". A name without a dot comes back whole.
std::wstring ObjectName(const std::wstring& source) {
  const size_t dot = source.rfind(L'.');
  return dot == std::wstring::npos ? source : source.substr(0, dot);
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// The selection list itself compares texts exactly, so it can hold both "pkg" and "PKG". This test
// is what makes the build request such a pair once.
bool ContainsIgnoringCase(const std::vector<std::wstring>& names, const std::wstring& name) {
  for (const std::wstring& n : names)
    if (SameIgnoringCase(n, name)) return true;
  return false;
}

}  // namespace

// Capturing is optional: with no path, or a file that can't be opened, capturing stays 0 and the
// build runs without it. Mode "w" empties an earlier capture.
KXGOPGProxyBuild::KXGOPGProxyBuild(KXGOPGBuildOwner* owner) : owner_(owner) {
  const std::wstring path = kxocg::CapturePath(L"CaptureIDLFile");
  if (path.empty()) return;
  capture = _wfopen(path.c_str(), L"w");
  capturing = capture ? 1 : 0;
}

KXGOPGProxyBuild::~KXGOPGProxyBuild() {
  if (capture) fclose(capture);
}

// The host is handed the generator, not the text, so the text has to be stored before the host is
// called.
void KXGOPGProxyBuild::Status(const std::wstring& text) {
  kxocg::GeneratorBase& base = owner_->Plumbing();
  kxocg::ReplaceString(&base.statusText, text.c_str());
  if (base.host) base.host->ShowGeneratorStatus(base.Primary());
}

void KXGOPGProxyBuild::Capture(const std::wstring& text) {
  if (capturing && capture) fputws(text.c_str(), capture);
}

// With a host there is no box: the message is posted and collected, `owner` and `type` play no
// part, and the result is 1, the value of IDOK. A question that needs a real answer can't go
// through here, which is why ImportAndCompile calls SyMessageBoxText itself.
int KXGOPGProxyBuild::ShowGeneratorMessage(HWND owner, const wchar_t* text, UINT type) {
  kxocg::GeneratorBase& base = owner_->Plumbing();
  const std::wstring message = text ? text : L"";
  if (base.host) {
    base.PostHostMessage(Fill(Text(kErrorLine), {message}), L"");
    base.CollectMessage(message.c_str());
    return 1;
  }
  return SyMessageBoxText(SyGetIdeContext(), owner, Text(kCaption).c_str(), message.c_str(), type);
}

// ---- The build.

HRESULT KXGOPGProxyBuild::Build() {
  // There is no early return in this method. The steps are chained through r, so a failed one
  // skips the later ones but still reaches the clean-up, the report and the EndBuild that pairs
  // with BeginBuild.
  kxocg::GeneratorBase& base = owner_->Plumbing();
  messages.Clear();
  possiblyUnusable.Clear();
  anyFailed_ = false;
  if (base.host) base.host->BeginBuild(base.Primary());
  // Reset once per build and not per pass, because the component and package passes write into the
  // same library.
  libraryPrepared = 0;
  // Set before the first text is chosen; the steps below read the stored value for their wording.
  serverVariant_ = owner_->RecomputeVariant();
  Status(Text(serverVariant_ ? kRetrievingServer : kRetrieving));
  HRESULT r = ValidateLibrary();
  if (r >= 0) r = RequestProxies();
  if (r >= 0 && componentFiles && componentFiles->GetCount() > 0) {
    // currentFiles selects the list that the index arguments of GetFileName, ImportFile,
    // RegenerateEntry and CompileEntry refer to.
    currentFiles = &*componentFiles;
    r = ImportAndCompile();
  }
  if (r >= 0 && packageFiles && packageFiles->GetCount() > 0) {
    currentFiles = &*packageFiles;
    r = ImportAndCompile();
  }
  // Dropped before the lists are emptied, so that a later call by index fails with KX_GEN_FAIL
  // instead of reading an empty list.
  currentFiles = nullptr;
  if (componentFiles) componentFiles->Clear();
  if (packageFiles) packageFiles->Clear();
  // Runs after a failure too, since that is when the messages matter. They are not cleared
  // afterwards: BuildStatusText shows them until the next build starts.
  if (messages.GetCount() > 0) {
    base.PostHostMessage(Text(kGenerationErrors), nullptr);
    for (int i = 0; i < messages.GetCount(); ++i)
      base.PostHostMessage(Fill(Text(kReportLine), {messages.GetAt(i)}), L"");
  }
  if (base.host) base.host->EndBuild();
  // A proxy written short, refused or not compiled fails the build, wherever it came.
  if (r >= 0 && anyFailed_) r = KX_GEN_FAIL;
  return r;
}

// Looks at the last dot and compares case exactly: "a.b.kxl" passes, while "a.KXL" and "a.kxl.bak"
// are refused. An empty name gets its own text.
HRESULT KXGOPGProxyBuild::ValidateLibrary() {
  KXGOPGBuildSettings settings;
  owner_->GetBuildSettings(&settings);
  const std::wstring& library = settings.library;
  const size_t dot = library.rfind(L'.');
  if (!library.empty() && dot != std::wstring::npos && library.compare(dot, std::wstring::npos, L".kxl") == 0) return 0;
  const std::wstring message = Text(library.empty() ? kNoLibrary : kNotKxl);
  ShowGeneratorMessage(GetActiveWindow(), message.c_str(), MB_OK);
  messages.Add(Blanked(message, true).c_str());
  return KX_GEN_FAIL;
}

HRESULT KXGOPGProxyBuild::ConnectServer(OcelinRepositoryClient* client) {
  if (!client) return KX_GEN_FAIL;
  // Has to come before GetBuildSettings: the settings are a copy, and one taken earlier would miss
  // what the profile load changes.
  owner_->LoadProfileValues();
  KXGOPGBuildSettings settings;
  owner_->GetBuildSettings(&settings);
  if (client->SetServer(settings.host.c_str(), static_cast<uint32_t>(settings.port), settings.user.c_str(),
                        settings.password.c_str()) &&
      client->Connect())
    return 0;
  // May be null, and a std::wstring can't be built from a null pointer.
  const wchar_t* error = client->GetErrorText();
  const std::wstring errorText = error ? error : L"";
  const std::wstring port = std::to_wstring(settings.port);
  const std::wstring shown =
      Fill(Text(serverVariant_ ? kNotAvailableServer : kNotAvailable), {settings.host, port, settings.user, errorText});
  ShowGeneratorMessage(GetActiveWindow(), shown.c_str(), MB_OK);
  messages.Add(
      Fill(Text(serverVariant_ ? kAccessErrorServer : kAccessError), {settings.host, port, errorText}).c_str());
  return KX_GEN_FAIL;
}

// Takes the name between the second '$' and the next ".srs" and skips the file if that name ends
// in "SEQ" and no other returned text mentions it. "$h$bankSEQ.srs" gives "bankSEQ": it is kept as
// soon as another file contains "bankSEQ", and left out otherwise.
bool KXGOPGProxyBuild::IsSkippedSequenceFile(const KXGStringList& files, int index) {
  const wchar_t* text = files.GetAt(index);
  if (!text) return false;
  const wchar_t* first = wcschr(text, L'$');
  const wchar_t* second = first ? wcschr(first + 1, L'$') : nullptr;
  if (!second) return false;
  const wchar_t* end = wcsstr(second + 1, L".srs");
  if (!end) return false;
  const std::wstring name(second + 1, end);
  // The length test comes first because size() - 3 would wrap around for a shorter name.
  if (name.size() < 3 || name.compare(name.size() - 3, 3, L"SEQ") != 0) return false;
  for (int i = 0; i < files.GetCount(); ++i)
    if (i != index && wcsstr(files.GetAt(i), name.c_str())) return false;
  return true;
}

// Turns the selection into two lists of names without duplicates, then sends one request per name.
// A request that fails leaves a message and the loop goes on; just a failed connection ends the
// method early.
HRESULT KXGOPGProxyBuild::RequestProxies() {
  OcelinRepositoryClient client;
  HRESULT r = ConnectServer(&client);
  if (r < 0) return r;
  // The lists don't exist until the first request, so Build tests for them before use: a failed
  // library check or connection may leave them unmade.
  if (!componentFiles) componentFiles.emplace();
  if (!packageFiles) packageFiles.emplace();
  componentFiles->Clear();
  packageFiles->Clear();
  KXGStringList returned;
  std::vector<std::wstring> packages, components;
  std::vector<KXGOPGBuildEntry> selection;
  owner_->GetBuildSelection(&selection);
  for (const KXGOPGBuildEntry& entry : selection) {
    // An entire-package entry keeps out the component entries of that package that come after it
    // in the selection.
    if (entry.entirePackage) {
      if (!ContainsIgnoringCase(packages, entry.package)) packages.push_back(entry.package);
    } else if (!ContainsIgnoringCase(packages, entry.package)) {
      const std::wstring name = entry.package + L"::" + entry.component;
      if (!ContainsIgnoringCase(components, name)) components.push_back(name);
    }
  }
  KXGOPGBuildSettings settings;
  owner_->GetBuildSettings(&settings);
  KXGStringList switches;
  switches.Add(L"-kx");
  // Both switches are sent when their setting is off: -kxexc unless exceptions are excluded, -np
  // unless the package is prepended.
  if (!settings.excludeExceptions) switches.Add(L"-kxexc");
  if (!settings.prependPackage) switches.Add(L"-np");
  // The outcome of one request as a message (none when files came back).
  auto report = [&](int n, const std::wstring& name) {
    const wchar_t* error = client.GetErrorText();
    const std::wstring errorText = error ? error : L"";
    std::wstring message;
    // A negative count is a failed request and 0 is an answer without files. The client's own
    // error text, if there is one, selects the longer wording in both cases.
    if (n < 0) {
      message = errorText.empty() ? Fill(Text(serverVariant_ ? kRequestFailedServer : kRequestFailed), {name})
                                  : Fill(Text(serverVariant_ ? kRequestErrorServer : kRequestError), {name, errorText});
    } else if (n == 0) {
      message = errorText.empty()
                    ? Fill(Text(serverVariant_ ? kNoFilesServer : kNoFiles), {name})
                    : Fill(Text(serverVariant_ ? kNoFilesErrorServer : kNoFilesError), {name, errorText, errorText});
    }
    if (!message.empty()) messages.Add(message.c_str());
  };
  auto captureFiles = [&](const wchar_t* what, const std::wstring& name) {
    if (!capturing) return;
    Capture(std::wstring(L"\nFiles returned from Ocelin for ") + what);
    Capture(name + L"\n");
    for (int i = 0; i < returned.GetCount(); ++i) {
      Capture(L"File #" + std::to_wstring(i) + L"\n");
      Capture(returned.GetAt(i));
      Capture(L"\n");
    }
  };
  for (const std::wstring& package : packages) {
    const int n = client.FetchPackageFiles(package.c_str(), switches, &returned);
    report(n, package);
    if (n > 0) {
      for (int i = 0; i < returned.GetCount(); ++i)
        if (!IsSkippedSequenceFile(returned, i)) packageFiles->Add(returned.GetAt(i));
    }
    captureFiles(L"package", package);
  }
  for (const std::wstring& component : components) {
    // The request form uses a slash: "bank::teller" has its first colon and its "::" at 4, so the
    // parts are "bank" and the text from 6, giving "bank/teller".
    const size_t colon = component.find(L':');
    const size_t pair = component.find(L"::");
    const std::wstring request =
        component.substr(0, colon) + L"/" + (pair == std::wstring::npos ? L"" : component.substr(pair + 2));
    const int n = client.FetchComponentFiles(request.c_str(), switches, &returned);
    report(n, component);
    if (n > 0) {
      for (int i = 0; i < returned.GetCount(); ++i)
        if (!IsSkippedSequenceFile(returned, i)) componentFiles->Add(returned.GetAt(i));
      captureFiles(L"component", component);
    }
  }
  return r;
}

// ---- Returned files.

HRESULT KXGOPGProxyBuild::GetReturnedFileName(const wchar_t* text, wchar_t** name) {
  // There are three outcomes: a name with 0, no name with 0 for the index file, and no name with
  // KX_GEN_FAIL. A result of 0 alone therefore doesn't mean there is a name. The name is a copy
  // the caller frees with KcDelete.
  if (name) *name = nullptr;
  if (!text || !name) return KX_GEN_FAIL;
  const std::wstring header = Text(kExportHeader);
  if (!header.empty() && wcsncmp(text, header.c_str(), header.size()) == 0) {
    const wchar_t* start = text + header.size();
    const wchar_t* dot = wcschr(start, L'.');
    if (!dot) return KX_GEN_FAIL;
    // The name runs through the dot and up to three characters more, stopping at the end of the
    // text. For "teller.sru" the dot is at 6, so length starts at 7 and ends at 10.
    size_t length = static_cast<size_t>(dot - start) + 1;
    for (int k = 0; k < 3 && start[length]; ++k) ++length;
    const std::wstring source(start, length);
    // The name comes out of the returned text and later names a library entry, so a name that is
    // not a plain object name stops here. The flag is needed because the result for one file is
    // overwritten by the next file's.
    if (!kxocg::PlainObjectName(source)) {
      messages.Add(Fill(Text(kSourceNameRefused), {Blanked(source, false)}).c_str());
      anyFailed_ = true;
      return KX_GEN_FAIL;
    }
    *name = kxocg::NewTextCopy(source.c_str());
    return *name ? 0 : KX_GEN_FAIL;
  }
  const std::wstring index = Text(kIndexFile);
  if (!index.empty() && wcsncmp(text, index.c_str(), index.size()) == 0) return 0;
  std::wstring warning = Text(kBadFormat);
  const size_t length = wcslen(text);
  // Quotes at most 100 characters of an unrecognised text; the dots are added from 101 on.
  warning.append(text, length < 100 ? length : 100);
  if (length > 100) warning += L". . .";
  messages.Add(warning.c_str());
  return KX_GEN_FAIL;
}

HRESULT KXGOPGProxyBuild::GetFileName(int index, wchar_t** name) {
  if (name) *name = nullptr;
  if (!currentFiles) return KX_GEN_FAIL;
  return GetReturnedFileName(currentFiles->GetAt(index), name);
}

// False means there is nothing to work on, and `result` tells why: 0 for the index file, an error
// otherwise. Callers return that value, so an index file counts as success.
bool KXGOPGProxyBuild::SourceNameAt(int index, std::wstring* source, HRESULT* result) {
  wchar_t* name = nullptr;
  *result = GetFileName(index, &name);
  if (!name) return false;
  *source = name;
  KcDelete(name);
  return true;
}

// ---- The library and the session.

HRESULT KXGOPGProxyBuild::GetLibraryList(KXGStringList* list) {
  // Appends to the list without clearing it. Empty pieces are dropped, so "a.kxl;;b.kxl" adds two
  // names.
  if (!list) return KX_GEN_FAIL;
  kxocg::GeneratorBase& base = owner_->Plumbing();
  KXIClassLookup* application = nullptr;
  if (!base.host || base.host->GetClassLookup(&application) < 0 || !application) return KX_GEN_FAIL;
  KXIString* text = nullptr;
  const HRESULT r = application->GetLibraryList(&text);
  if (r >= 0 && text) {
    const std::wstring all = kxocg::TextOf(text);
    size_t start = 0;
    // `start` may equal the size: after "a;" it is 2, substr(2) is empty and the loop ends there.
    while (start <= all.size()) {
      const size_t end = all.find(L';', start);
      const std::wstring item = all.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
      if (!item.empty()) list->Add(item.c_str());
      if (end == std::wstring::npos) break;
      start = end + 1;
    }
  }
  if (text) text->Release();
  application->Release();
  return r < 0 ? r : 0;
}

HRESULT KXGOPGProxyBuild::GetAppContext(RtSession** context) {
  if (!context) return KX_GEN_FAIL;
  *context = nullptr;
  kxocg::GeneratorBase& base = owner_->Plumbing();
  KXIClassLookup* application = nullptr;
  if (base.host && base.host->GetClassLookup(&application) >= 0 && application) {
    RtSession* record = nullptr;
    // The record is borrowed: it stays in use after the lookup is released, and neither this
    // method nor its callers here free it.
    if (application->GetApplicationRecord(&record) >= 0) *context = record;
    application->Release();
  }
  if (*context) return 0;
  ShowGeneratorMessage(GetActiveWindow(), Text(kGenericError).c_str(), MB_OK);
  return KX_GEN_FAIL;
}

// The session that was current is kept in previousSession_ for CloseSession. There is one such
// slot, so a second open before the close would overwrite it.
HRESULT KXGOPGProxyBuild::OpenSession(RtSession** session) {
  if (!session) return KX_GEN_FAIL;
  *session = nullptr;
  KXGOPGBuildSettings settings;
  owner_->GetBuildSettings(&settings);
  RtSession* application = nullptr;
  if (GetAppContext(&application) < 0) return KX_GEN_FAIL;
  *session = kxocg::OpenCompileSession(settings.library.empty() ? nullptr : settings.library.c_str(),
                                       RtSessionPool(application), &previousSession_);
  return *session ? 0 : KX_GEN_FAIL;
}

// A null argument is accepted and gives 0. The caller's pointer is cleared, so it can't be used
// after the close.
HRESULT KXGOPGProxyBuild::CloseSession(RtSession** session) {
  if (!session) return 0;
  // The host's own session is current again.
  kxocg::CloseCompileSession(*session, previousSession_);
  *session = nullptr;
  return 0;
}

// ---- Import and compile.

HRESULT KXGOPGProxyBuild::ImportAndCompile() {
  // Prepares the library, then takes the current list through import, regeneration and compile in
  // one session. Once the session is open there is no early return, so CloseSession is reached.
  if (!currentFiles) return KX_GEN_FAIL;
  KXGOPGBuildSettings settings;
  owner_->GetBuildSettings(&settings);
  const std::wstring& library = settings.library;
  if (library.empty()) return KX_GEN_FAIL;
  Status(Fill(Text(serverVariant_ ? kImportingServer : kImporting), {library}));
  KcOpenFileRecord record = {};
  const bool exists = KcOpenFile(library.c_str(), &record, KC_OF_EXIST) != 0;
  bool make = !exists;
  // An existing library is cleared or asked about once per build. Without this test the package
  // pass would delete the component proxies that the first pass had just imported.
  if (exists && !libraryPrepared) {
    if (settings.clearLibrary && settings.confirmClear) {
      const std::wstring question = Fill(Text(kOverwrite), {library});
      // Cancelling ends the pass before anything is deleted.
      if (SyMessageBoxText(SyGetIdeContext(), GetActiveWindow(), Text(kCaption).c_str(), question.c_str(),
                           MB_OKCANCEL) == IDCANCEL)
        return KX_GEN_FAIL;
    }
    make = settings.clearLibrary != 0;
  }
  if (make) {
    RtSession* application = nullptr;
    if (GetAppContext(&application) < 0) return KX_GEN_FAIL;
    KCPOOL pool = RtSessionPool(application);
    // The old library has to go before one of the same name is created.
    if (exists) KcLibDelete(pool, library.c_str());
    KcLibCreate(pool, library.c_str(), settings.comments.c_str());
  }
  // Once accepted or made in this build, the library is used as it is.
  libraryPrepared = 1;
  RtSession* session = nullptr;
  HRESULT r = OpenSession(&session);
  if (r < 0) return r;
  const int n = currentFiles->GetCount();
  // Runs parallel to currentFiles, so index i names the same file in both.
  std::vector<bool> failed(static_cast<size_t>(n), false);
  processed.Clear();
  // Three full passes instead of one loop per file: the whole list has been through import before
  // the first entry is regenerated, and through regeneration before the first is compiled,
  // whatever order the files came in.
  for (int i = 0; i < n; ++i) r = ImportFile(library.c_str(), i, session);
  processed.Clear();
  for (int i = 0; i < n; ++i) r = RegenerateEntry(library.c_str(), i, session);
  // RegenerateEntry records compiled entry names here too. If they were left in, CompileEntry
  // would take those entries for done and return 0 without checking them.
  processed.Clear();
  for (int i = 0; i < n; ++i) {
    r = CompileEntry(library.c_str(), i, session, 1);
    failed[static_cast<size_t>(i)] = r < 0;
    if (capturing) {
      Capture(L"\n*************************************\nResults from compiling\n");
      Capture(currentFiles->GetAt(i));
      Capture(r < 0 ? L": Failed" : L": Succeeded");
      Capture(L"\n*************************************\n");
    }
  }
  bool anyCompileFailed = false;
  for (bool f : failed) anyCompileFailed = anyCompileFailed || f;
  // Covers failed entries that still have a compiled form in the library. CompileEntry has already
  // reported those that have none.
  if (anyCompileFailed) {
    if (KCLIB lib = KcLibOpen(RtSessionPool(session), library.c_str(), KC_LIB_READ, 0)) {
      int warning = -1;
      for (int i = 0; i < n; ++i) {
        if (!failed[static_cast<size_t>(i)]) continue;
        std::wstring source;
        HRESULT named = 0;
        if (!SourceNameAt(i, &source, &named)) continue;
        if (KcLibEntryFind(lib, CompiledEntryName(source).c_str()) != 0) continue;
        // One heading serves the whole pass: Add returns its index, and the object names are
        // appended to that message. Failures of "teller" and "cart" make one message with two
        // further lines.
        if (warning < 0) warning = messages.Add(Text(kRebuildWarning).c_str());
        const std::wstring object = ObjectName(source);
        if (possiblyUnusable.Find(object.c_str()) < 0) {
          possiblyUnusable.Add(object.c_str());
          if (warning >= 0) messages.Append(warning, (L"\r\n\t\t\t" + object).c_str());
        }
      }
      KcLibClose(lib);
    }
  }
  CloseSession(&session);
  return r;
}

HRESULT KXGOPGProxyBuild::ImportFile(const wchar_t* library, int index, RtSession* session) {
  if (!currentFiles) return KX_GEN_FAIL;
  std::wstring source;
  HRESULT r = 0;
  if (!SourceNameAt(index, &source, &r)) return r;
  // Of two returned files with the same source name the first is imported; the second is passed
  // over with 0.
  if (processed.Find(source.c_str()) >= 0) return r;
  processed.Add(source.c_str());
  const std::wstring comment = Text(serverVariant_ ? kEntryCommentServer : kEntryComment);
  const kxocg::SourceImport import = kxocg::ImportSourceEntry(session, library, source, CompiledEntryName(source),
                                                              currentFiles->GetAt(index), comment.c_str());
  switch (import.step) {
    case kxocg::SourceImportStep::kClassLocked:
      ShowGeneratorMessage(GetActiveWindow(), Fill(Text(kLibraryLocked), {library}).c_str(), MB_OK);
      return KX_GEN_FAIL;
    case kxocg::SourceImportStep::kLibraryNotOpened:
      ShowGeneratorMessage(GetActiveWindow(), Fill(Text(kLibraryNotOpened), {library}).c_str(), MB_OK);
      return KX_GEN_FAIL;
    case kxocg::SourceImportStep::kEntryNotOpened:
      ShowGeneratorMessage(GetActiveWindow(), Fill(Text(kEntryNotOpened), {source}).c_str(), MB_OK);
      return KX_GEN_FAIL;
    case kxocg::SourceImportStep::kWritten:
      break;
  }
  if (import.written != static_cast<int>(import.bytes) || !import.closed) {
    // The entry is kept as written; the build fails for it.
    ShowGeneratorMessage(GetActiveWindow(), Fill(Text(kWriteShort), {source, std::to_wstring(import.written)}).c_str(),
                         MB_OK);
    // The method still returns 0 after a short write or a failed close, so this flag is what
    // carries the failure to the end of Build.
    anyFailed_ = true;
  }
  return 0;
}

HRESULT KXGOPGProxyBuild::RegenerateEntry(const wchar_t* library, int index, RtSession* session) {
  std::wstring source;
  HRESULT r = 0;
  if (!SourceNameAt(index, &source, &r)) return r;
  if (processed.Find(source.c_str()) < 0) processed.Add(source.c_str());
  const std::wstring entry = CompiledEntryName(source);
  if (possiblyUnusable.Find(entry.c_str()) < 0) {
    processed.Add(entry.c_str());
    if (!RtCompileEntry(session, library, entry.c_str(), 0)) r = KX_GEN_FAIL;
  }
  // Errors of this pass are dropped, so that the list CompileEntry saves holds nothing left over
  // from regeneration.
  if (cm_context* compiler = kxocg::SessionCompiler(session)) cm_free_error_list(compiler);
  return r;
}

HRESULT KXGOPGProxyBuild::CompileEntry(const wchar_t* library, int index, RtSession* session, int) {
  std::wstring source;
  HRESULT r = 0;
  if (!SourceNameAt(index, &source, &r)) return r;
  const std::wstring entry = CompiledEntryName(source);
  // Two files that lead to the same compiled entry are checked once.
  if (processed.Find(entry.c_str()) >= 0) return r;
  processed.Add(entry.c_str());
  cm_context* compiler = kxocg::SessionCompiler(session);
  if (RtCheckEntry(session, library, entry.c_str())) {
    if (compiler) cm_free_error_list(compiler);
    return 0;
  }
  r = KX_GEN_FAIL;
  anyFailed_ = true;
  // Without an entry in the library nothing is left to open, so the source and the compiler's
  // errors are saved to a folder that the message names.
  if (kxocg::FindLibraryEntry(session, library, entry) == KC_LIB_E_NOT_FOUND) {
    const std::wstring folder = kxocg::SaveCompileErrors(source, currentFiles->GetAt(index), compiler);
    const std::wstring object = ObjectName(source);
    messages.Add(Fill(Text(kFatalCompile), {object, object, folder, source, object, folder, LogStem(source)}).c_str());
  }
  // Comes after SaveCompileErrors, which is given the compiler whose list is freed here.
  if (compiler) cm_free_error_list(compiler);
  return r;
}

// ---- The project status text.

HRESULT KXGOPGProxyBuild::BuildStatusText(KXIString** text) {
  if (!text) return KX_GEN_FAIL;
  *text = nullptr;
  // Worked out again, since the text can be asked for outside a build and the variant may have
  // changed since the last one.
  const bool server = owner_->RecomputeVariant();
  serverVariant_ = server;
  KXGOPGBuildSettings settings;
  owner_->GetBuildSettings(&settings);
  std::vector<KXGOPGBuildEntry> selection;
  owner_->GetBuildSelection(&selection);
  const std::wstring yes = Text(kYes), no = Text(kNo);
  std::wstring status;
  // Every piece goes in as it is, within the room of the text.
  auto add = [&status](const std::wstring& piece) {
    // Cuts the piece that crosses the limit: with 2040 characters in place, a piece of 20 adds its
    // first 8, and later pieces add nothing.
    if (status.size() < kStatusRoom) status.append(piece, 0, kStatusRoom - status.size());
  };
  add(Text(server ? kStatusHeadServer : kStatusHead));
  add(settings.library);
  add(Text(kStatusClear));
  add(settings.clearLibrary ? yes : no);
  add(Text(kStatusConfirm));
  add(settings.confirmClear ? yes : no);
  add(Text(server ? kStatusProfileServer : kStatusProfile));
  add(settings.profile);
  add(Text(server ? kStatusHostServer : kStatusHost));
  add(settings.host);
  add(Text(server ? kStatusPortServer : kStatusPort));
  // A port of 0 or less leaves the place after its label empty.
  if (settings.port > 0) add(std::to_wstring(settings.port));
  add(Text(server ? kStatusUserServer : kStatusUser));
  add(settings.user);
  add(Text(kStatusSaveLogin));
  add(settings.saveLogin ? yes : no);
  add(Text(kStatusSelected));
  const std::wstring packageFormat = Text(kStatusPackage);
  const std::wstring* previous = nullptr;
  for (const KXGOPGBuildEntry& entry : selection) {
    // The package heading is written when the name differs from the entry just before, so entries
    // for bank, shop and bank give the bank heading twice.
    if (!previous || *previous != entry.package) add(Fill(packageFormat, {entry.package}));
    previous = &entry.package;
    add(entry.entirePackage ? Text(kStatusEntirePackage) : L"\r\n\t\t" + entry.component);
  }
  if (messages.GetCount() > 0) {
    add(Text(kGenerationErrors));
    for (int i = 0; i < messages.GetCount(); ++i) {
      const wchar_t* message = messages.GetAt(i);
      const size_t length = message ? wcslen(message) : 0;
      // The 11 covers the three characters before a message and the five of the closing dots, with
      // three to spare. At 2000 characters a message of 37 still fits and brings the text to 2040;
      // the next finds 8 free, and the dots go in whole.
      if (kStatusRoom - std::min(status.size(), kStatusRoom) < length + 11) {
        add(L"\r\n...");
        break;
      }
      add(L"\r\n\t");
      add(message ? message : L"");
    }
  }
  // A null string counts as a failure even if the call itself reports success.
  return CreateKXIString(status.c_str(), text) < 0 || !*text ? KX_GEN_FAIL : 0;
}
