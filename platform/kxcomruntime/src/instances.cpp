// Sessions, instances, arguments and exceptions. An instance keeps its class's instance
// variables; a method call is checked against the class's routines, logged to KX_COMRT_LOG and
// answered from KX_COMRT_SCRIPT (kxgrunif.h): the run-time runs no Korlang code.
#include <cwctype>
#include <fstream>
#include <sstream>

#include "cr_internal.h"

namespace kxcr {

namespace {

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

std::wstring Environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (!size) return std::wstring();
  std::wstring value(size, L'\0');
  const DWORD n = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(n < size ? n : 0);  // a path of any length
  return value;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// Appends one line to the call log, when one is named. Lines are whole: the file is opened for
// appending for each one.
void LogLine(const std::wstring& line) {
  const std::wstring path = Environment(L"KX_COMRT_LOG");
  if (path.empty()) return;
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string bytes = Utf8(line) + "\n";
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// The script's answer for a key ("return.of_add", "ref.of_add.2", "fail.of_add"), compared
// without regard to case; false when the script has no such line.
bool ScriptAnswer(const std::wstring& key, std::wstring* value) {
  const std::wstring path = Environment(L"KX_COMRT_SCRIPT");
  if (path.empty()) return false;
  std::ifstream file(path.c_str(), std::ios::binary);
  if (!file) return false;
  std::string line;
  const std::wstring wanted = Lower(key);
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::wstring wide = Wide(line);
    const size_t eq = wide.find(L'=');
    if (eq == std::wstring::npos || Lower(wide.substr(0, eq)) != wanted) continue;
    *value = wide.substr(eq + 1);
    return true;
  }
  return false;
}

// The default of a Korlang variable of a type: 0, false, "", 1900-01-01, 00:00:00, an empty
// blob; any and objects start null, arrays empty.
ValueData DefaultOf(KXValueType type) {
  ValueData v;
  v.type = type;
  v.null = type == KXValueTypeAny || type == KXValueTypeInstance || type == KXValueTypeNone;
  return v;
}

class Session : public Object<KXISession> {
 public:
  Session(std::wstring list, std::wstring app, KXLibraryType type)
      : list_(std::move(list)), app_(std::move(app)), type_(type) {
    size_t at = 0;
    while (at <= list_.size()) {
      size_t end = list_.find(L';', at);
      if (end == std::wstring::npos) end = list_.size();
      std::wstring path = list_.substr(at, end - at);
      while (!path.empty() && iswspace(path.back())) path.pop_back();
      while (!path.empty() && iswspace(path.front())) path.erase(path.begin());
      if (!path.empty()) libraries_.push_back(path);
      at = end + 1;
    }
  }
  KXRESULT __stdcall GetLibraryList(KXIString** list) override { return MakeString(list_, list); }
  KXRESULT __stdcall GetAppName(KXIString** name) override { return MakeString(app_, name); }
  KXRESULT __stdcall GetLibraryType(KXLibraryType* type) override {
    if (!type) return KXCOM_ERR_BAD_ARGUMENT;
    *type = type_;
    return KXRESULT_OK;
  }
  const std::vector<std::wstring>& libraries() const { return libraries_; }

 private:
  std::wstring list_, app_;
  KXLibraryType type_;
  std::vector<std::wstring> libraries_;
};

class Argument : public Object<KXIArgument> {
 public:
  Argument(KXIValue* value, KXArgCallConvention convention) : value_(value), convention_(convention) {
    value_->AddRef();
  }
  ~Argument() override { value_->Release(); }
  KXRESULT __stdcall GetValue(KXIValue** value) override {
    if (!value) return KXCOM_ERR_BAD_ARGUMENT;
    *value = value_;
    value_->AddRef();
    return KXRESULT_OK;
  }
  KXRESULT __stdcall GetCallConvention(KXArgCallConvention* convention) override {
    if (!convention) return KXCOM_ERR_BAD_ARGUMENT;
    *convention = convention_;
    return KXRESULT_OK;
  }

 private:
  KXIValue* value_;
  KXArgCallConvention convention_;
};

class Exception : public Object<KXIException> {
 public:
  Exception(KXRESULT code, std::wstring text) : code_(code), text_(std::move(text)) {}
  KXRESULT __stdcall GetCode(KXRESULT* code) override {
    if (!code) return KXCOM_ERR_BAD_ARGUMENT;
    *code = code_;
    return KXRESULT_OK;
  }
  KXRESULT __stdcall GetDescription(KXIString** text) override { return MakeString(text_, text); }

 private:
  KXRESULT code_;
  std::wstring text_;
};

class Instance : public Object<KXIInstance> {
 public:
  Instance(KXISession* session, ClassDecl decl) : session_(session), decl_(std::move(decl)) { session_->AddRef(); }
  ~Instance() override {
    for (auto& v : values_)
      if (v) v->Release();
    session_->Release();
  }

  // The instance variables at their initial values; false when memory runs out.
  KXRESULT Initialize() {
    for (const VariableDecl& v : decl_.variables) {
      KXIValue* value = nullptr;
      KXRESULT hr = KXRESULT_OK;
      if (v.array) {
        KXIArray* array = nullptr;
        hr = MakeArray(v.type == KXValueTypeAny ? KXValueTypeAny : v.type, v.bounded,
                       v.bounded ? static_cast<KXINDEX>(v.bounds.size() / 2) : 1, v.bounds.data(), &array);
        if (FAILED(hr)) hr = MakeArray(v.type, false, 1, nullptr, &array);
        ValueData d;
        d.type = KXValueTypeArray;
        if (SUCCEEDED(hr)) d.null = false, d.object = array;
        hr = MakeValue(d, &value);
      } else {
        ValueData d = DefaultOf(v.type);
        if (v.hasInitial) {
          ValueData initial;
          if (SUCCEEDED(
                  ParseDisplayText(v.initial.c_str(), v.type == KXValueTypeAny ? KXValueTypeAny : v.type, &initial)))
            d = initial;
        }
        hr = MakeValue(d, v.type, &value);
      }
      if (FAILED(hr)) return hr;
      values_.push_back(value);
    }
    return KXRESULT_OK;
  }
  const ClassDecl& decl() const { return decl_; }

  KXRESULT __stdcall GetSession(KXISession** session) override {
    if (!session) return KXCOM_ERR_BAD_ARGUMENT;
    *session = session_;
    session_->AddRef();
    return KXRESULT_OK;
  }
  KXRESULT __stdcall GetObjectName(KXIString** name) override { return MakeString(decl_.name, name); }
  KXRESULT __stdcall GetProperty(KXIString* name, KXIValue** value) override {
    if (!name || !value) return KXCOM_ERR_BAD_ARGUMENT;
    const int at = Find(name);
    if (at < 0) return KXCOM_ERR_NO_SUCH_PROPERTY;
    return values_[at]->Clone(value);
  }
  KXRESULT __stdcall SetProperty(KXIString* name, KXIValue* value) override {
    if (!name || !value) return KXCOM_ERR_BAD_ARGUMENT;
    const int at = Find(name);
    if (at < 0) return KXCOM_ERR_NO_SUCH_PROPERTY;
    return values_[at]->Assign(value);
  }
  KXRESULT __stdcall PreDoMethod() override {
    ++depth_;
    return KXRESULT_OK;
  }
  KXRESULT __stdcall PostDoMethod() override {
    if (depth_ > 0) --depth_;
    return KXRESULT_OK;
  }
  KXRESULT __stdcall DoMethod(KXIString* name, KXIArgument** arguments, KXINDEX count, KXIValue** result,
                              KXIException** exception, KXINDEX* badIndex) override {
    if (result) *result = nullptr;
    if (exception) *exception = nullptr;
    if (badIndex) *badIndex = -1;
    if (!name || count < 0 || (count && !arguments)) return KXCOM_ERR_BAD_ARGUMENT;
    try {
      return Call(TextOf(name), arguments, count, result, exception);
    } catch (...) {
      return KXCOM_ERR_ALLOCATION_FAILED;
    }
  }

 private:
  // The variable's index, -1 for none (or when memory runs out).
  int Find(KXIString* name) const {
    const KXCHAR* wanted = nullptr;
    if (FAILED(name->GetValue(&wanted)) || !wanted) return -1;
    for (size_t i = 0; i < decl_.variables.size(); ++i)
      if (_wcsicmp(decl_.variables[i].name.c_str(), wanted) == 0) return static_cast<int>(i);
    return -1;
  }

  KXRESULT Call(const std::wstring& name, KXIArgument** arguments, KXINDEX count, KXIValue** result,
                KXIException** exception) {
    const std::wstring wanted = Lower(name);
    const RoutineDecl* routine = nullptr;
    for (const RoutineDecl& r : decl_.routines)
      if (Lower(r.name) == wanted && static_cast<KXINDEX>(r.arguments.size()) == count) {
        routine = &r;
        break;
      }
    if (!routine) return KXCOM_ERR_NO_SUCH_METHOD;
    std::wstring line = L"call " + decl_.name + L"." + routine->name;
    std::vector<KXIValue*> values(count, nullptr);
    KXRESULT hr = KXRESULT_OK;
    for (KXINDEX i = 0; i < count && SUCCEEDED(hr); ++i) {
      if (!arguments[i] || FAILED(arguments[i]->GetValue(&values[i])) || !values[i]) {
        hr = KXCOM_ERR_BAD_ARGUMENT;
        break;
      }
      const ValueData* data = DataOf(values[i]);
      line += L" " + (data ? DisplayText(*data) : std::wstring(L"?"));
    }
    if (SUCCEEDED(hr)) {
      LogLine(line);
      std::wstring answer;
      if (ScriptAnswer(L"fail." + routine->name, &answer)) {
        hr = static_cast<KXRESULT>(wcstoul(answer.c_str(), nullptr, 0));
        if (SUCCEEDED(hr)) hr = KXRESULT_FAIL;
        if (exception) {
          Exception* raised = new Exception(hr, L"call " + routine->name + L" failed");
          *exception = raised;
        }
      }
    }
    // By-reference arguments take the script's values.
    for (KXINDEX i = 0; i < count && SUCCEEDED(hr); ++i) {
      KXArgCallConvention convention = KXArgCallConventionByValue;
      arguments[i]->GetCallConvention(&convention);
      std::wstring answer;
      if (convention != KXArgCallConventionByReference ||
          !ScriptAnswer(L"ref." + routine->name + L"." + std::to_wstring(i + 1), &answer))
        continue;
      hr = values[i]->SetFromDisplayText(answer.c_str());
    }
    if (SUCCEEDED(hr) && result && routine->returnType != KXValueTypeNone) {
      ValueData d = DefaultOf(routine->returnType);
      std::wstring answer;
      if (ScriptAnswer(L"return." + routine->name, &answer))
        hr = ParseDisplayText(answer.c_str(), routine->returnType, &d);
      if (SUCCEEDED(hr)) hr = MakeValue(d, routine->returnType, result);
    }
    for (KXIValue* v : values)
      if (v) v->Release();
    return hr;
  }

  KXISession* session_;
  ClassDecl decl_;
  std::vector<KXIValue*> values_;
  int depth_ = 0;
};

}  // namespace

const ClassDecl* ClassOf(KXIInstance* instance) {
  const Instance* own = Own<Instance>(instance);
  return own ? &own->decl() : nullptr;
}

}  // namespace kxcr

using namespace kxcr;

extern "C" {

KXWINAPI(KXRESULT, CreateKXISessionEx)
(KXIString* appName, KXIString* libraryList, KXLibraryType libraryType, void*, KXISession** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  if (!libraryList) return KXCOM_ERR_BAD_ARGUMENT;
  try {
    *out = new Session(TextOf(libraryList), TextOf(appName), libraryType);
    return KXRESULT_OK;
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
}

KXWINAPI(KXRESULT, CreateKXIArgument)(KXIValue* value, KXArgCallConvention convention, KXIArgument** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  if (!value || convention < KXArgCallConventionByValue || convention > KXArgCallConventionReadOnly)
    return KXCOM_ERR_BAD_ARGUMENT;
  try {
    *out = new Argument(value, convention);
    return KXRESULT_OK;
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
}

KXWINAPI(KXRESULT, CreateKXIException)(KXRESULT code, const KXCHAR* message, KXIException** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  try {
    *out = new Exception(code, message ? message : L"");
    return KXRESULT_OK;
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
}

KXWINAPI(KXRESULT, CreateKXIInstanceByName)(KXIString* name, KXISession* session, KXIInstance** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  const Session* own = Own<Session>(session);
  if (!name || !own) return KXCOM_ERR_BAD_ARGUMENT;
  try {
    ClassDecl decl;
    if (!ReadClassDecl(own->libraries(), TextOf(name), &decl)) return KXCOM_ERR_CLASS_NOT_FOUND;
    Instance* instance = new Instance(session, decl);
    const KXRESULT hr = instance->Initialize();
    if (FAILED(hr)) {
      instance->Release();
      return hr;
    }
    *out = instance;
    return KXRESULT_OK;
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
}

}  // extern "C"
