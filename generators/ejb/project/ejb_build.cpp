// The EJB proxy build run: the deployment library's check, the engine's request and its
// class path, the list file and the proxy sources read back, the placeholder pass and the
// real pass of the import, the report of the build's messages and the capture lines.
#include "ejb_build.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "ejb_generator.h"
#include "ejb_resource.h"
#include "ejb_state.h"
#include "kxejbproxy/kxejbproxy.h"
#include "kxframework/kxg_string_list.h"

namespace kxejb {

namespace {

// A text of the environment ("" when unset).
std::wstring Environment(const wchar_t* name) {
  // With no buffer the call returns the size including the terminating null, while the second call
  // returns the length without it. For "C:\a" that is 5 and then 4. A second result not below the
  // first means the variable grew in between, and the text comes back empty.
  const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0) return std::wstring();
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), needed);
  value.resize(length < needed ? length : 0);
  return value;
}

// The whole file's bytes; false when it does not open or read.
bool ReadBytes(const std::wstring& path, std::string* bytes) {
  // Sharing for writing lets the open succeed while another handle still has the file open for
  // writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  bool ok = true;
  char buffer[65536];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) {
      ok = false;
      break;
    }
    // A successful read of zero bytes is the end of the file; a failed read leaves the loop above
    // with `ok` false and the bytes read so far still in the string.
    if (read == 0) break;
    bytes->append(buffer, read);
  }
  CloseHandle(file);
  return ok;
}

// Keeps a name inside the current folder: separators, a colon and ".." would lead elsewhere. The
// ".." is refused wherever it stands, so "a..b" fails too. An empty name passes here, so callers
// check the length themselves.
bool HasUnsafePart(const std::wstring& name) {
  if (name.find(L"..") != std::wstring::npos) return true;
  for (wchar_t c : name)
    if (c == L'\\' || c == L'/' || c == L':' || c < 0x20) return true;
  return false;
}

// The text's lines without their line ends (CR LF or LF); a last line without one counts.
std::vector<std::wstring> Lines(const std::wstring& text) {
  // "a\r\nb" gives "a" and "b", and "a\n" gives only "a", but an empty line in the middle is kept
  // as an empty text.
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

// Works in one pass over the format, so a "%s" inside an inserted text is not replaced again.
// "%s:%d" with "a" and "1" gives "a:1", "100%%" comes out as "100%", and a "%" before another
// character or at the end is copied as it stands. Surplus texts are ignored.
std::wstring Fill(const std::wstring& format, std::initializer_list<std::wstring> texts) {
  std::wstring out;
  auto next = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size()) {
      const wchar_t kind = format[i + 1];
      if (kind == L's' || kind == L'd') {
        if (next != texts.end()) out += *next++;
        ++i;
        continue;
      }
      if (kind == L'%') {
        out += L'%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

// Passing the length instead of -1 keeps the terminating null out of the count. The API fails on a
// length of zero, hence the early return for an empty text. A failed conversion also gives an
// empty string.
std::string AnsiText(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring WideFromAnsi(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

void SetRequest(EJBProxyRequest* request, const wchar_t* classPath, const wchar_t* namePrefix,
                const wchar_t* homeInterface) {
  // Cleared first because the class path is assigned only when there is something to assign; a
  // reused request would otherwise keep its old one.
  request->classPath.reset();
  request->namePrefix.reset();
  request->homeInterface.reset();
  const std::wstring environment = Environment(L"CLASSPATH");
  const std::wstring project = classPath ? classPath : L"";
  if (!environment.empty() && !project.empty()) request->classPath = AnsiText(environment + L";" + project);
  else if (!environment.empty()) request->classPath = AnsiText(environment);
  else if (!project.empty()) request->classPath = AnsiText(project);
  // Only null means none here: an empty prefix or home interface is set as an empty text, unlike
  // an empty class path.
  if (namePrefix) request->namePrefix = AnsiText(namePrefix);
  if (homeInterface) request->homeInterface = AnsiText(homeInterface);
}

// Only the place of the full stop is checked, not the letters after it: "a.srx" passes, ".srx" is
// too short. ReadProxyList puts the list file's own name through this check as well.
bool IsListedSourceName(const std::wstring& name) {
  return name.size() > 4 && name[name.size() - 4] == L'.' && !HasUnsafePart(name);
}

// Measured from the first full stop: in "Account.srx" it is at 7 and the size is 11, which fits.
// "a.b.srx" has it at 1 and would need a size of 5, so it is refused here although
// IsListedSourceName accepts it.
bool IsPlainEntryName(const std::wstring& name) {
  const size_t dot = name.find(L'.');
  if (dot == std::wstring::npos || dot == 0 || name.size() != dot + 4 || HasUnsafePart(name)) return false;
  for (wchar_t c : name)
    if (c == L' ') return false;
  return true;
}

int ReadProxyList(const std::wstring& listFile, KXGStringList* files, KXGStringList* texts) {
  std::string bytes;
  if (!IsListedSourceName(listFile) || !ReadBytes(listFile, &bytes)) return -1;
  // Every name is checked and every file read before any is deleted: a refused list loses
  // nothing.
  std::vector<std::wstring> names, sources;
  for (const std::wstring& line : Lines(WideFromAnsi(bytes))) {
    // Tested before the name check, so an overlong line ends the list quietly and the names before
    // it still count, where a bad name refuses the whole list. An empty line counts as a bad name.
    if (line.size() > 254) break;
    if (!IsListedSourceName(line)) return -1;
    names.push_back(line);
  }
  for (const std::wstring& name : names) {
    std::string source;
    if (!ReadBytes(name, &source)) return -1;
    sources.push_back(WideFromAnsi(source));
  }
  // Names and texts are appended in pairs, so both lists grow in step. A name listed twice was
  // read twice above and is appended twice; its second delete simply finds no file.
  for (size_t i = 0; i < names.size(); ++i) {
    files->Add(names[i].c_str());
    texts->Add(sources[i].c_str());
    DeleteFileW(names[i].c_str());
  }
  DeleteFileW(listFile.c_str());
  return static_cast<int>(sources.size());
}

std::wstring PlaceholderText(const std::wstring& header, const std::wstring& file) {
  // Cuts the full stop and the three characters after it: "Account.srx" has 11 characters, and the
  // first 7 give "Account". A name of four characters or fewer gives an empty object name.
  const std::wstring object = file.size() > 4 ? file.substr(0, file.size() - 4) : std::wstring();
  return header + file + L"\n$KXExportComments$Java Proxy\nglobal type " + object + L" from exception\nend type";
}

}  // namespace kxejb

using kxejb::Fill;
using kxejb::LoadText;

namespace {

// The build's texts.
std::wstring Blanked(std::wstring text) {
  for (wchar_t& c : text)
    if (c == L'\n') c = L' ';
  return text;
}

// The text with its carriage returns left out: the capture file makes every line feed a
// line end of its own.
std::string CaptureText(const std::wstring& text) {
  std::wstring plain;
  plain.reserve(text.size());
  for (wchar_t c : text)
    if (c != L'\r') plain += c;
  return kxejb::AnsiText(plain);
}

}  // namespace

// Runs the library check, the retrieval and the two import passes in that order. After BeginBuild
// a failing step is carried in `r` instead of returned at once, so the later steps are skipped but
// the clearing of the lists, the report and EndBuild are still reached.
HRESULT KXIEPGGeneratorImpl::Build() {
  return kxejb::Guarded([&]() -> HRESULT {
    // The build reports to the host from its first step to its last: none, no build.
    if (!host) return KX_GEN_FAIL;
    // The engine writes its error file only when it has errors: one left by an earlier
    // build would be reported as this build's.
    DeleteFileW(kxejb::kErrorFile);
    buildMessages.Clear();
    warnedObjects.Clear();
    host->BeginBuild(static_cast<KXIGenerator*>(this));
    libraryPrepared = 0;
    SetStatusTitle(LoadText(KXEJB_IDS_RETRIEVING).c_str());
    HRESULT r = ValidateDeploymentLibrary();
    if (r >= 0) r = RetrieveProxies();
    // RetrieveProxies succeeds even when the engine gave no files, so the count decides whether
    // there is something to import.
    if (r >= 0 && proxySources && proxySources->GetCount() > 0 && proxyFiles) {
      const std::wstring header = LoadText(KXEJB_IDS_EXPORT_HEADER);
      // Each file name is overwritten in place by its placeholder text, so the names are gone from
      // `proxyFiles` after this loop.
      for (int i = 0; i < proxyFiles->GetCount(); ++i)
        proxyFiles->Set(i, kxejb::PlaceholderText(header, proxyFiles->GetAt(i)).c_str());
      currentList = proxyFiles;
      // The result of this pass is not kept; the build's result comes from the real pass.
      ImportAndCompile();
      // The placeholder pass's messages are dropped: the real pass reports its own.
      buildMessages.Clear();
      currentList = proxySources;
      r = ImportAndCompile();
    }
    // The list objects stay allocated for the next build and only their contents go. `currentList`
    // pointed at one of them, so it is reset too.
    if (proxyFiles) proxyFiles->Clear();
    if (proxySources) proxySources->Clear();
    currentList = nullptr;
    ReportBuildMessages();
    host->EndBuild();
    return r;
  });
}

// Looks at the text after the last full stop, which must be ".kxl" in lower case: "a.kxl" passes,
// "a.kxl.bak" does not. Only the name is checked, not whether the library exists.
HRESULT KXIEPGGeneratorImpl::ValidateDeploymentLibrary() {
  return kxejb::Guarded([&]() -> HRESULT {
    const std::wstring library = settings ? KXGEPGServerInfo::Text(settings->deploymentLibrary) : std::wstring();
    const size_t dot = library.rfind(L'.');
    if (!library.empty() && dot != std::wstring::npos && library.compare(dot, std::wstring::npos, L".kxl") == 0)
      return 0;
    const std::wstring message = LoadText(library.empty() ? KXEJB_IDS_NO_LIBRARY : KXEJB_IDS_NOT_KXL);
    ShowError(GetActiveWindow(), message.c_str(), LoadText(KXEJB_IDS_CAPTION).c_str(), 0);
    // The dialog shows the message with its line breaks; the stored copy has them blanked so that
    // it fills one line of the report.
    buildMessages.Add(Blanked(message).c_str());
    return KX_GEN_FAIL;
  });
}

HRESULT KXIEPGGeneratorImpl::PrepareRequest(EJBProxyRequest* request) {
  return kxejb::Guarded([&]() -> HRESULT {
    if (!request) {
      const std::wstring host_ = settings ? KXGEPGServerInfo::Text(settings->hostName) : std::wstring();
      const std::wstring login = settings ? KXGEPGServerInfo::Text(settings->loginId) : std::wstring();
      const std::wstring port = std::to_wstring(settings ? settings->portNumber : 0);
      ShowError(GetActiveWindow(), Fill(LoadText(KXEJB_IDS_NOT_AVAILABLE), {host_, port, login, L""}).c_str(),
                LoadText(KXEJB_IDS_CAPTION).c_str(), 0);
      buildMessages.Add(Fill(LoadText(KXEJB_IDS_ACCESS_ERROR), {host_, port, L""}).c_str());
      return KX_GEN_FAIL;
    }
    const wchar_t* classPath = nullptr;
    const wchar_t* home = nullptr;
    // The record is read by position: the first item is the remote interface, which
    // RetrieveProxies takes, then come the class path and the home interface. The home interface
    // is asked for only when a class path was found. SetRequest makes 8-bit copies, so these
    // pointers are needed only until it returns.
    if (ejbRecord) {
      int32_t index = 0;
      ejbRecord->Rewind();
      if (ejbRecord->Current(&index)) {
        classPath = ejbRecord->Next(&index);
        if (classPath) home = ejbRecord->Next(&index);
      }
    }
    const std::wstring prefix = settings ? KXGEPGServerInfo::Text(settings->namePrefix) : std::wstring();
    kxejb::SetRequest(request, classPath, prefix.c_str(), home);
    return 0;
  });
}

// The result is PrepareRequest's alone. An engine failure or an empty answer becomes a build
// message and leaves the result a success, so Build goes on to its report.
HRESULT KXIEPGGeneratorImpl::RetrieveProxies() {
  return kxejb::Guarded([&]() -> HRESULT {
    EJBProxyRequest request;
    const HRESULT r = PrepareRequest(&request);
    if (r < 0) return r;
    if (!proxyFiles) proxyFiles = new KXGStringList();
    if (!proxySources) proxySources = new KXGStringList();
    proxyFiles->Clear();
    proxySources->Clear();
    std::vector<std::wstring> components;
    if (ejbRecord) {
      int32_t index = 0;
      ejbRecord->Rewind();
      const wchar_t* remote = ejbRecord->Current(&index);
      if (remote && *remote) components.push_back(remote);
    }
    for (const std::wstring& component : components) {
      // The texts pass through a list of their own so that the capture below shows just this
      // component's, numbered from 0. The file names go straight into `proxyFiles`; ReadProxyList
      // appends names and texts only on success, so the indexes still match.
      KXGStringList texts;
      const int n = GenerateProxies(request, component, proxyFiles, &texts);
      if (n < 0) {
        buildMessages.Add(Fill(LoadText(KXEJB_IDS_REQUEST_FAILED), {component}).c_str());
      } else if (n == 0) {
        buildMessages.Add(Fill(LoadText(KXEJB_IDS_NO_FILES), {component}).c_str());
      } else {
        for (int j = 0; j < n && j < texts.GetCount(); ++j) proxySources->Add(texts.GetAt(j));
        if (captureOn) {
          Capture("\nFiles returned for EJB");
          Capture(kxejb::AnsiText(component));
          Capture("\n");
          for (int j = 0; j < n && j < texts.GetCount(); ++j) {
            Capture("File #" + std::to_string(j) + "\n");
            Capture(CaptureText(texts.GetAt(j)));
            Capture("\n");
          }
        }
      }
    }
    return r;
  });
}

int KXIEPGGeneratorImpl::GenerateProxies(const EJBProxyRequest& request, const std::wstring& remoteInterface,
                                         KXGStringList* files, KXGStringList* texts) {
  // Zeroed so that an engine call that writes no name leaves an empty one, which ReadProxyList
  // refuses with -1, the same result as a failed call.
  char listFile[256] = {};
  const std::string remote = kxejb::AnsiText(remoteInterface);
  // Hands the engine a null pointer for a text that is none. The pointers refer to the request's
  // own strings, which outlive the call.
  auto text = [](const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; };
  if (!EJB_GenerateEJBProxy(text(request.classPath), text(request.namePrefix), remote.c_str(),
                            text(request.homeInterface), listFile))
    return -1;
  listFile[sizeof listFile - 1] = '\0';
  return kxejb::ReadProxyList(kxejb::WideFromAnsi(listFile), files, texts);
}

void KXIEPGGeneratorImpl::ReportBuildMessages() {
  // The error file is read only when the build has a message of its own; otherwise it stays on
  // disk until the next Build deletes it.
  if (buildMessages.GetCount() == 0) return;
  const std::wstring heading = LoadText(KXEJB_IDS_GENERATION_ERRORS);
  std::string bytes;
  if (kxejb::ReadBytes(kxejb::kErrorFile, &bytes)) {
    for (const std::wstring& line : kxejb::Lines(kxejb::WideFromAnsi(bytes))) {
      // A line goes out in pieces of at most 255 characters.
      size_t start = 0;
      // A line of 600 characters goes out as 255, 255 and 90, each under the heading. The test
      // stands at the end so that an empty line is still reported once.
      do {
        OutputMessage(Fill(L"%s  %s", {heading, line.substr(start, 255)}).c_str(), L"");
        start += 255;
      } while (start < line.size());
    }
  }
  DeleteFileW(kxejb::kErrorFile);
  const std::wstring format = LoadText(KXEJB_IDS_REPORT_LINE);
  for (int i = 0; i < buildMessages.GetCount(); ++i) OutputMessage(Fill(format, {buildMessages.GetAt(i)}).c_str(), L"");
}
