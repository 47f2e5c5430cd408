// kxdevhost --gen model: the web-service generator's object and function information read
// back through its exports (kxwsgen.dll beside kxdevhost), as a script caller walks it.
#include <windows.h>

#include <string>
#include <vector>

#include "gen_driver.h"
#include "host_ops.h"
#include "kxdevcore/kxwsgen.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"

namespace kxdevhost {

namespace {

// The static handle is filled on the first call and reused by the later ones, so the module is
// loaded at most once per run.
HMODULE Generator() {
  static HMODULE module = LoadBeside(KX_WSGEN_MODULE);
  if (!module) Fail(L"--gen model: kxwsgen.dll does not load");
  return module;
}

// The export is cast to F with nothing to check it, so F must match the export's real signature
// and calling convention.
template <typename F>
F Function(const char* name) {
  auto function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Generator(), name)));
  // The name is widened character by character, which suits plain ASCII export names.
  if (!function) Fail(L"--gen model: kxwsgen.dll has no " + std::wstring(name, name + strlen(name)));
  return function;
}

std::wstring Shown(const wchar_t* text) { return ShownText(text ? text : L"", true); }

// One call of a script-callable export: the arguments pushed in order (a text, a 32-bit
// handle or a by-reference variable), the variables read back after it.
class ScriptCall {
 public:
  ScriptCall() : call_(RtCallCreate(SyGetIdeContext()->session)) {}
  ~ScriptCall() { RtCallDestroy(call_); }
  // The destructor destroys call_, so a copy would destroy the same context twice.
  ScriptCall(const ScriptCall&) = delete;
  ScriptCall& operator=(const ScriptCall&) = delete;
  void Text(const wchar_t* text) {
    RtValue* v = RtCallPushArg(call_, 0);
    v->value.text = RtCallStrDup(call_, text);
    v->type = 6;
    // A null text still goes in as a string argument, but with the null flag set.
    v->info = RT_INFO_STRING | (text ? 0 : RT_VALUE_NULL);
  }
  void Handle(uint32_t handle) {
    RtValue* v = RtCallPushArg(call_, 0);
    v->value.unsigned_number = handle;
    v->type = 3;
    v->info = RT_INFO_LONG;
  }
  // Pushes a variable that starts out null. Its value after Run is read by its position in push
  // order, counted from 0.
  void Ref() {
    RtValue* v = RtCallPushArg(call_, 1);
    v->info = RT_VALUE_NULL;
  }
  // Passes the number of arguments pushed so far, so push them all first. The int returned is the
  // export's own return value; the script-level result is read through Result.
  int Run(const char* name) { return Function<KxWsScriptFn>(name)(call_, RtCallArgCount(call_)); }
  const RtValue* Arg(int index) const { return RtCallArgValue(call_, index); }
  // A missing argument, a null flag and a null text pointer all read as "null".
  std::wstring String(int index) const {
    const RtValue* v = Arg(index);
    return v && !(v->info & RT_VALUE_NULL) && v->value.text ? v->value.text : L"null";
  }
  // Reads the number without looking at the type or the null flag, so the caller must know that
  // this index holds a number.
  long Number(int index) const {
    const RtValue* v = Arg(index);
    return v ? v->value.number : 0;
  }
  // The result as "null" or its number.
  std::wstring Result() const {
    const RtValue* r = RtCallResult(call_);
    if (!r) return L"none";
    return (r->info & RT_VALUE_NULL) ? L"null" : std::to_wstring(r->value.number);
  }

 private:
  RtCallContext* call_;
};

// Walks libraries, then objects, then functions, printing each parent before its children. Child
// indexes start at 0, and the root must stay initialised until the walk returns; the caller
// releases it.
void PrintModel(uint32_t root) {
  const int32_t libraries = Function<KxWsCountFn>("HelperGetKXLCount")(root);
  for (int32_t l = 0; l < libraries; ++l) {
    const uint32_t library = Function<KxWsChildFn>("HelperGetKXLHandle")(root, l);
    ScriptCall lib;
    lib.Handle(library);
    lib.Ref();
    lib.Ref();
    lib.Run("helper_get_kxl_info");
    HostLine(L"lib " + Shown(lib.String(1).c_str()));
    // The handle is argument 0, so the two variables are 1 (the text printed above) and 2 (the
    // object count that bounds the next loop).
    const long objects = lib.Number(2);
    for (long o = 0; o < objects; ++o) {
      const uint32_t object = Function<KxWsChildFn>("HelperGetNVOHandle")(library, o);
      ScriptCall nvo;
      nvo.Handle(object);
      nvo.Ref();
      nvo.Ref();
      nvo.Run("helper_get_nvo_info");
      // Both buffers start empty, so a name the export leaves unwritten prints as nothing between
      // the bars.
      wchar_t service[1024] = L"", space[1024] = L"";
      Function<KxWsServiceNamesFn>("HelperGetNVOServiceNames")(object, service, 1024, space, 1024);
      HostLine(L"nvo " + Shown(nvo.String(1).c_str()) + L"|" + Shown(service) + L"|" + Shown(space));
      const long functions = nvo.Number(2);
      for (long f = 0; f < functions; ++f) {
        const uint32_t function = Function<KxWsChildFn>("HelperGetFuncHandle")(object, f);
        ScriptCall func;
        func.Handle(function);
        // These become arguments 1 to 4: three texts and then a number, which is printed between
        // selected and binding.
        for (int i = 0; i < 4; ++i) func.Ref();
        func.Run("helper_get_func_info");
        wchar_t message[1024] = L"";
        int selected = 0, binding = 0;
        Function<KxWsFuncSettingsFn>("HelperGetFuncSettings")(function, message, 1024, &selected, &binding);
        HostLine(L"func " + Shown(func.String(1).c_str()) + L"|" + Shown(func.String(2).c_str()) + L"|" +
                 Shown(func.String(3).c_str()) + L"|" + Shown(message) + L"|" + std::to_wstring(selected) + L" " +
                 std::to_wstring(func.Number(4)) + L" " + std::to_wstring(binding));
      }
    }
  }
}

}  // namespace

bool IsWsModelOperation(const std::wstring& operation) { return operation == L"model"; }

void WsModelOperation(const std::wstring&, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring what = HasArgument(args, next) ? TakeArgument(args, next, L"target|defaults|dlls") : L"";
  if (what.empty()) {
    const uint32_t root = Function<KxWsInitModelFn>("HelperInitNVOsInfoFunc")();
    PrintModel(root);
    Function<KxWsFreeModelFn>("HelperUnInitNVOsInfoFunc")(root);
    return;
  }
  if (what == L"target") {
    const std::wstring file = WinePathOf(TakeArgument(args, next, L"FILE"));
    ScriptCall call;
    call.Text(file.c_str());
    call.Ref();
    call.Run("helper_init_target_nvos_info_func");
    HostLine(L"result " + call.Result());
    // A null result is the one that goes on to the model. With a number, only the result line is
    // printed and argument 1 is not used as a root.
    if (call.Result() != L"null") return;
    const uint32_t root = static_cast<uint32_t>(call.Number(1));
    PrintModel(root);
    Function<KxWsFreeModelFn>("HelperUnInitNVOsInfoFunc")(root);
    return;
  }
  if (what == L"defaults") {
    const std::wstring application = TakeArgument(args, next, L"APP");
    ScriptCall call;
    call.Text(application.c_str());
    // The application is argument 0, so the seven variables are 1 to 7, as the loop below counts
    // them.
    for (int i = 0; i < 7; ++i) call.Ref();
    call.Run("helper_get_project_default_values");
    std::wstring line = L"defaults ";
    for (int i = 1; i <= 7; ++i) {
      const RtValue* v = call.Arg(i);
      if (i > 1) line += L"|";
      // Type 7 values print as decimals and the rest as text, so "a", 5 and a null in the first
      // three places give `a|5|null`.
      line += v && v->type == 7 ? std::to_wstring(v->value.number) : Shown(call.String(i).c_str());
    }
    HostLine(line + L" result " + call.Result());
    return;
  }
  if (what == L"dlls") {
    const std::wstring target = WinePathOf(TakeArgument(args, next, L"TARGET"));
    const std::wstring library = WinePathOf(TakeArgument(args, next, L"LIB|-"));
    ScriptCall call;
    call.Text(target.c_str());
    call.Text(library == L"-" ? L"" : library.c_str());
    call.Ref();
    call.Run("helper_get_dlls");
    const RtValue* array = call.Arg(2);
    // Anything but a non-null array counts as 0 elements, which keeps the loop from touching
    // array.
    const int count = array && array->type == 22 && array->value.array ? RtArrayElements(array->value.array) : 0;
    // Elements are numbered from 1, so the last index is count itself.
    for (int i = 1; i <= count; ++i) {
      const RtValue* element = RtArrayElementAt(array->value.array, i);
      HostLine(L"dll " + Shown(element && element->value.text ? element->value.text : L""));
    }
    HostLine(L"result " + call.Result());
    return;
  }
  Fail(L"--gen model [target FILE | defaults APP | dlls TARGET LIB|-]");
}

}  // namespace kxdevhost
