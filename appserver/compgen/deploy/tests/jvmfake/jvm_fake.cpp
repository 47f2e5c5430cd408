// A stand-in for the product's Java VM library (kxjvm.dll, tests only): KX_CreateJavaVM
// gives a VM whose environment offers the nine functions the component generator calls
// (the other slots are null). What the caller does is appended, one a line, to the file
// KX_JVMFAKE_LOG names:
//   FindClass NAME | GetStaticMethodID NAME SIG | call ARG|ARG... | ExceptionClear |
//   destroy LIVE (the strings made and not deleted when the VM is destroyed)
// The file KX_JVMFAKE_SCRIPT names steers the answers of each VM made, one "KEY=VALUE" a
// line:
//   create=N       KX_CreateJavaVM answers N (negative: no VM)
//   class=0        FindClass finds nothing and leaves an exception pending
//   method=0       GetStaticMethodID likewise
//   return=TEXT|null|throw   the calls' answers in turn, the last one repeating (TEXT with
//                  \n, \r, \t and \\ escapes); none given: "ok"
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "deploy/ocg_jni.h"

using namespace kxjni;

namespace {

struct FakeString {
  std::wstring text;
};

struct Script {
  bool read = false;
  int create = 0;
  bool noClass = false;
  bool noMethod = false;
  std::vector<std::wstring> returns;
  size_t nextReturn = 0;
};

Script g_script;
std::set<FakeString*> g_live;
bool g_pending = false;
std::string g_signature;

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  return GetEnvironmentVariableW(name, value, MAX_PATH) ? value : L"";
}

void Log(const std::wstring& line) {
  const std::wstring path = Environment(L"KX_JVMFAKE_LOG");
  if (path.empty()) return;
  FILE* out = _wfopen(path.c_str(), L"a, ccs=UTF-8");
  if (!out) return;
  fwprintf(out, L"%ls\n", line.c_str());
  fclose(out);
}

std::wstring Wide(const char* text) {
  std::wstring out;
  for (const char* p = text ? text : ""; *p; ++p) out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return out;
}

std::wstring Unescape(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const wchar_t c = text[++i];
    out += c == L'n' ? L'\n' : c == L'r' ? L'\r' : c == L't' ? L'\t' : c;
  }
  return out;
}

Script& TheScript() {
  if (g_script.read) return g_script;
  g_script.read = true;
  const std::wstring path = Environment(L"KX_JVMFAKE_SCRIPT");
  FILE* in = path.empty() ? nullptr : _wfopen(path.c_str(), L"r, ccs=UTF-8");
  if (!in) return g_script;
  wchar_t buffer[4096];
  while (fgetws(buffer, 4096, in)) {
    std::wstring line = buffer;
    while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
    const size_t equals = line.find(L'=');
    if (equals == std::wstring::npos) continue;
    const std::wstring key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == L"create") g_script.create = _wtoi(value.c_str());
    if (key == L"class") g_script.noClass = value == L"0";
    if (key == L"method") g_script.noMethod = value == L"0";
    if (key == L"return") g_script.returns.push_back(value);
  }
  fclose(in);
  return g_script;
}

jstring MakeString(const std::wstring& text) {
  auto* string = new FakeString{text};
  g_live.insert(string);
  return reinterpret_cast<jstring>(string);
}

FakeString* Known(jobject object) {
  auto* string = reinterpret_cast<FakeString*>(object);
  return g_live.count(string) ? string : nullptr;
}

jclass __stdcall FindClass(Env*, const char* name) {
  Log(L"FindClass " + Wide(name));
  if (TheScript().noClass) {
    g_pending = true;
    return nullptr;
  }
  static int type = 0;
  return reinterpret_cast<jclass>(&type);
}

void __stdcall ExceptionClear(Env*) {
  Log(L"ExceptionClear");
  g_pending = false;
}

jboolean __stdcall ExceptionCheck(Env*) { return g_pending ? 1 : 0; }

void __stdcall DeleteLocalRef(Env*, jobject object) {
  if (FakeString* string = Known(object)) {
    g_live.erase(string);
    delete string;
  }
}

jmethodID __stdcall GetStaticMethodID(Env*, jclass, const char* name, const char* signature) {
  Log(L"GetStaticMethodID " + Wide(name) + L" " + Wide(signature));
  if (TheScript().noMethod) {
    g_pending = true;
    return nullptr;
  }
  g_signature = signature ? signature : "";
  static int method = 0;
  return reinterpret_cast<jmethodID>(&method);
}

// The arguments as the method's signature reads them: "L...;" a string, "I" an int.
jobject __stdcall CallStaticObjectMethodV(Env*, jclass, jmethodID, va_list arguments) {
  std::wstring line = L"call ";
  bool first = true;
  for (size_t i = 1; i < g_signature.size() && g_signature[i] != ')'; ++i) {
    if (!first) line += L"|";
    first = false;
    if (g_signature[i] == 'I') {
      line += std::to_wstring(va_arg(arguments, jint));
    } else if (g_signature[i] == 'L') {
      FakeString* string = Known(va_arg(arguments, jobject));
      line += string ? string->text : L"<not a string>";
      i = g_signature.find(';', i);
    }
  }
  Log(line);
  Script& script = TheScript();
  std::wstring answer = L"ok";
  if (!script.returns.empty()) {
    answer = script.returns[script.nextReturn < script.returns.size() ? script.nextReturn : script.returns.size() - 1];
    ++script.nextReturn;
  }
  if (answer == L"null") return nullptr;
  if (answer == L"throw") {
    g_pending = true;
    return nullptr;
  }
  return MakeString(Unescape(answer));
}

jstring __stdcall NewString(Env*, const jchar* text, jsize length) {
  return MakeString(std::wstring(reinterpret_cast<const wchar_t*>(text), static_cast<size_t>(length)));
}

const jchar* __stdcall GetStringChars(Env*, jstring text, jboolean* copied) {
  if (copied) *copied = 0;
  FakeString* string = Known(text);
  return string ? reinterpret_cast<const jchar*>(string->text.c_str()) : nullptr;
}

void __stdcall ReleaseStringChars(Env*, jstring, const jchar*) {}

EnvFunctions MakeFunctions() {
  EnvFunctions functions = {};
  functions.FindClass = FindClass;
  functions.ExceptionClear = ExceptionClear;
  functions.DeleteLocalRef = DeleteLocalRef;
  functions.GetStaticMethodID = GetStaticMethodID;
  functions.CallStaticObjectMethodV = CallStaticObjectMethodV;
  functions.NewString = NewString;
  functions.GetStringChars = GetStringChars;
  functions.ReleaseStringChars = ReleaseStringChars;
  functions.ExceptionCheck = ExceptionCheck;
  return functions;
}

const EnvFunctions g_functions = MakeFunctions();
Env g_env = {&g_functions};

jint __stdcall DestroyJavaVM(VM*) {
  Log(L"destroy " + std::to_wstring(g_live.size()));
  return 0;
}

jint __stdcall GetEnv(VM*, void** environment, jint) {
  *environment = &g_env;
  return 0;
}

const VMFunctions g_vmFunctions = {{}, DestroyJavaVM, {}, GetEnv};
VM g_vm = {&g_vmFunctions};

}  // namespace

extern "C" jint __stdcall KX_CreateJavaVM(VM** vm, void*) {
  // Each VM made reads the script anew.
  g_script = Script();
  g_pending = false;
  const int answer = TheScript().create;
  if (vm) *vm = answer < 0 ? nullptr : &g_vm;
  return answer;
}
