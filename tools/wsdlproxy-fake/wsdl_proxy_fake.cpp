// A scripted WSDL proxy library. The script (UTF-8, one item a line) holds:
//   service CLASS [struct]   a class of the proxy assembly ("struct": no service proxy)
//   method NAME              a method of the last class
//   definition TEXT          a definition text of the last method
//   parameter TEXT           a parameter text of the last method (index 0 first)
//   assembly PATH            the assembly wsnet_setDllName loads (any other fails)
//   generate PATH|fail       what wsnet_GenerateCSCode gives: the assembly it makes
//   wsdl PATH                the one WSDL location wsnet_setWSDLLocation takes
//   error TEXT               the last error text
// Text calls answer the length with a null buffer and copy without a terminator.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// One scripted method. Both lists keep script order, because callers fetch their texts by
// zero-based index.
struct Method {
  std::wstring name;
  std::vector<std::wstring> definitions, parameters;
};
// One scripted class. With proxy false it still counts and is listed among the proxies; only
// wsnet_IsProxyOrStruct tells the two kinds apart.
struct Service {
  std::wstring name;
  bool proxy = true;
  std::vector<Method> methods;
};
// Holds both the parsed script and the state that the exported calls change.
struct Script {
  // Set at the first attempt to read, whether or not a file was found.
  bool read = false;
  std::vector<Service> services;
  std::wstring assembly, generate, wsdl, error;
  // Both start empty, which means nothing loaded and no location set. A successful
  // wsnet_setWSDLLocation fills location; wsnet_setDllName or wsnet_GenerateCSCode fills loaded.
  std::wstring loaded, location;
  // The selections behind the calls that take only an index. They point into the vectors above, so
  // services and methods must not be added or removed once parsing is done.
  const Service* lastClass = nullptr;
  const Method* lastMethod = nullptr;
};

// The one instance in the module, built on first use.
Script& TheScript() {
  static Script script;
  return script;
}

// Gives an empty string for an unset variable and also for a value that doesn't fit. When the
// buffer is too small the API returns the needed size, which is at least MAX_PATH, so the range
// test rejects it.
std::wstring Env(const wchar_t* name) {
  wchar_t buffer[MAX_PATH] = L"";
  const DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

// Measures first, then converts. The explicit length means no terminator is counted, and empty
// text gives 0 and skips the second call.
std::wstring Wide(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// Appends one UTF-8 line per call, and does nothing without a log path. The file is opened and
// closed each time, so a line is handed over before the call goes on. KX_PROXY_NAME, a wide string
// the build must define, starts each line.
void Log(const std::wstring& line) {
  const std::wstring path = Env(L"KX_WSDLPROXY_LOG");
  if (path.empty()) return;
  if (FILE* f = _wfopen(path.c_str(), L"ab")) {
    const std::wstring text = std::wstring(KX_PROXY_NAME) + L" " + line + L"\n";
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
}

// Quotes text so that the log tells a null pointer (null) from an empty string ("").
std::wstring Shown(const wchar_t* text) { return text ? std::wstring(L"\"") + text + L"\"" : std::wstring(L"null"); }

// Parses the script on the first call and returns the same state afterwards. Without a readable
// file the script stays empty, so lookups find nothing and setting a location or an assembly is
// refused.
Script& Read() {
  Script& script = TheScript();
  if (script.read) return script;
  script.read = true;
  const std::wstring path = Env(L"KX_WSDLPROXY_SCRIPT");
  FILE* f = path.empty() ? nullptr : _wfopen(path.c_str(), L"rb");
  if (!f) return script;
  std::string all;
  char chunk[4096];
  size_t got = 0;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) all.append(chunk, got);
  fclose(f);
  size_t start = 0;
  // Takes one line per turn. A last line without a newline ends at the end of the text, and start
  // then passes the size and stops the loop.
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    start = end + 1;
    // The file is opened in binary mode, so the CR of a CRLF ending is still there and would
    // otherwise become part of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only the first blank splits the line, so the value may hold blanks itself. A line with no
    // blank is all keyword with an empty value.
    const size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    const std::wstring rest = blank == std::string::npos ? std::wstring() : Wide(line.substr(blank + 1));
    if (word == "service") {
      Service service;
      service.name = rest;
      // The suffix has 7 characters with its blank: "Foo struct" has 10, so the name becomes the
      // first 3, "Foo". The size must exceed 7, so a name is always left over.
      if (rest.size() > 7 && rest.compare(rest.size() - 7, 7, L" struct") == 0) {
        service.name = rest.substr(0, rest.size() - 7);
        service.proxy = false;
      }
      script.services.push_back(service);
    } else if (word == "method" && !script.services.empty()) {
      // Belongs to the latest service; a method line before any service is ignored, as are
      // definition and parameter lines before a method.
      script.services.back().methods.push_back(Method{rest, {}, {}});
    } else if (word == "definition" && !script.services.empty() && !script.services.back().methods.empty()) {
      script.services.back().methods.back().definitions.push_back(rest);
    } else if (word == "parameter" && !script.services.empty() && !script.services.back().methods.empty()) {
      script.services.back().methods.back().parameters.push_back(rest);
    } else if (word == "assembly") {
      // For this and the other single values, a later line replaces an earlier one.
      script.assembly = rest;
    } else if (word == "generate") {
      script.generate = rest;
    } else if (word == "wsdl") {
      script.wsdl = rest;
    } else if (word == "error") {
      script.error = rest;
    }
  }
  return script;
}

// Returns the length in characters, with or without a buffer. For "Foo" both calls give 3, and the
// caller must provide room for those 3 and add its own terminator.
int Answer(const std::wstring& text, wchar_t* buffer) {
  if (buffer) wmemcpy(buffer, text.data(), text.size());
  return static_cast<int>(text.size());
}

// Compares names exactly, case included, and the first of any duplicates wins. The pointer refers
// to the shared script, so it outlives the call.
const Service* FindService(const wchar_t* name) {
  if (!name) return nullptr;
  for (const Service& service : Read().services)
    if (service.name == name) return &service;
  return nullptr;
}

const Method* FindMethod(const wchar_t* className, const wchar_t* method) {
  const Service* service = FindService(className);
  if (!service || !method) return nullptr;
  for (const Method& m : service->methods)
    if (m.name == method) return &m;
  return nullptr;
}

// Gates only the proxy count and proxy names; lookups by class name work without a loaded
// assembly.
bool Loaded() { return !Read().loaded.empty(); }

}  // namespace

// C linkage keeps the exported names free of C++ mangling, so they can be looked up by plain name.
#define WSNET extern "C" __declspec(dllexport) int __cdecl

// The directory is only logged; no state is set up here.
WSNET wsnet_init(const wchar_t* directory) {
  Log(L"wsnet_init " + Shown(directory));
  return 0;
}

// Leaves the state alone: a loaded assembly, location and selections survive it.
WSNET wsnet_uninit() {
  Log(L"wsnet_uninit");
  return 0;
}

// Accepts only the exact scripted text. A refusal returns -1 and keeps any location set earlier;
// the call is logged before the check, so refused calls show up too.
WSNET wsnet_setWSDLLocation(const wchar_t* wsdl) {
  Log(L"wsnet_setWSDLLocation " + Shown(wsdl));
  Script& script = Read();
  if (!wsdl || script.wsdl.empty() || script.wsdl != wsdl) return -1;
  script.location = wsdl;
  return 0;
}

WSNET wsnet_getWSDLLocation(wchar_t* buffer) { return Answer(Read().location, buffer); }

// Needs an accepted location first, otherwise returns -3. The arguments are only logged: what
// counts as loaded is the scripted path, not the one passed in.
WSNET wsnet_GenerateCSCode(const wchar_t* assembly, int flag) {
  Log(L"wsnet_GenerateCSCode " + Shown(assembly) + L" " + std::to_wstring(flag));
  Script& script = Read();
  if (script.location.empty() || script.generate.empty() || script.generate == L"fail") return -3;
  script.loaded = script.generate;
  return 0;
}

// Loads nothing from disk; a match with the scripted path just marks it as loaded. On a mismatch
// the earlier loaded value stays.
WSNET wsnet_setDllName(const wchar_t* assembly) {
  Log(L"wsnet_setDllName " + Shown(assembly));
  Script& script = Read();
  if (!assembly || script.assembly.empty() || script.assembly != assembly) return -1;
  script.loaded = assembly;
  return 0;
}

WSNET wsnet_getDllManagedName(wchar_t* buffer) { return Answer(Read().loaded, buffer); }

WSNET wsnet_GetProxyCount() { return Loaded() ? static_cast<int>(Read().services.size()) : 0; }

// Valid indexes run from 0 to the count minus 1, in script order; anything else, or no loaded
// assembly, gives -1.
WSNET wsnet_GetProxyName(int index, wchar_t* buffer) {
  const std::vector<Service>& services = Read().services;
  if (!Loaded() || index < 0 || index >= static_cast<int>(services.size())) return -1;
  return Answer(services[static_cast<size_t>(index)].name, buffer);
}

// Answers 1 for a service proxy, 2 for a struct and -1 for an unknown or null name.
WSNET wsnet_IsProxyOrStruct(const wchar_t* className) {
  const Service* service = FindService(className);
  return service ? (service->proxy ? 1 : 2) : -1;
}

// Also selects the class for wsnet_GetMethodName, so it must be called first. An unknown class
// gives -1 and clears the selection, making later name requests fail rather than answer for the
// previous class.
WSNET wsnet_GetMethodCount(const wchar_t* className) {
  Log(L"wsnet_GetMethodCount " + Shown(className));
  const Service* service = FindService(className);
  Read().lastClass = service;
  return service ? static_cast<int>(service->methods.size()) : -1;
}

WSNET wsnet_GetMethodName(int index, wchar_t* buffer) {
  const Service* service = Read().lastClass;
  if (!service || index < 0 || index >= static_cast<int>(service->methods.size())) return -1;
  return Answer(service->methods[static_cast<size_t>(index)].name, buffer);
}

// Selects the method for wsnet_GetMethodDefinition. An unknown method gives 0 here, but -1 from
// wsnet_GetParameterCount.
WSNET wsnet_GetMethodDefinitionCount(const wchar_t* className, const wchar_t* method) {
  Log(L"wsnet_GetMethodDefinitionCount " + Shown(className) + L" " + Shown(method));
  const Method* m = FindMethod(className, method);
  Read().lastMethod = m;
  return m ? static_cast<int>(m->definitions.size()) : 0;
}

WSNET wsnet_GetMethodDefinition(int index, wchar_t* buffer) {
  const Method* m = Read().lastMethod;
  if (!m || index < 0 || index >= static_cast<int>(m->definitions.size())) return -1;
  return Answer(m->definitions[static_cast<size_t>(index)], buffer);
}

// Reports no structure definitions for any method, in step with the next call, which refuses every
// index.
WSNET wsnet_GetMethodStructureDefinitionCount(const wchar_t*, const wchar_t*) { return 0; }

WSNET wsnet_GetMethodStructureDefinition(int, wchar_t*) { return -1; }

// Shares its selection with wsnet_GetMethodDefinitionCount, so whichever ran last decides the
// method for both index calls.
WSNET wsnet_GetParameterCount(const wchar_t* className, const wchar_t* method) {
  const Method* m = FindMethod(className, method);
  Read().lastMethod = m;
  return m ? static_cast<int>(m->parameters.size()) : -1;
}

WSNET wsnet_GetParameterName(int index, wchar_t* buffer) {
  const Method* m = Read().lastMethod;
  if (!m || index < 0 || index >= static_cast<int>(m->parameters.size())) return -1;
  return Answer(m->parameters[static_cast<size_t>(index)], buffer);
}

// Gives the scripted text whether or not a call has failed; an empty one answers 0.
WSNET wsnet_getLastError(wchar_t* buffer) { return Answer(Read().error, buffer); }
