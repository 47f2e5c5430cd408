// The web-service exposure through the Java VM library's exposure tool, the run of the
// project's client application and the remote debug request.
#include "deploy/ocg_run.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "base/ocg_module.h"
#include "deploy/ocg_jni.h"
#include "kxcommon/kc_process.h"
#include "kxcommon/kc_string.h"
#include "kxsystem.h"

namespace kxocg {

namespace {

// Carries out three operations on a generator's state: exposing components as web services,
// starting the client application and sending the IDE frame a debug request. For an exposure,
// ExposeWebServices makes the Java VM once, keeps it in the state and asks it for an environment
// on each run. An Exposer then looks up the tool's static method, Expose calls it per marked
// component, and the answer goes to the host's output. The VM outlives the run until
// ReleaseJavaVm, while g_exposing marks a run in progress. RunProject and DebugProject need no VM
// and report refusals in message boxes.
static_assert(offsetof(kxjni::EnvFunctions, FindClass) == 6 * sizeof(void*), "FindClass is slot 6");
// Calls go through bare table offsets, so a reserved array one entry off would still compile and
// call another function. Here reserved7[10] fills slots 7 to 16, which puts ExceptionClear at 17.
static_assert(offsetof(kxjni::EnvFunctions, ExceptionClear) == 17 * sizeof(void*), "ExceptionClear is slot 17");
static_assert(offsetof(kxjni::EnvFunctions, DeleteLocalRef) == 23 * sizeof(void*), "DeleteLocalRef is slot 23");
static_assert(offsetof(kxjni::EnvFunctions, GetStaticMethodID) == 113 * sizeof(void*), "GetStaticMethodID: 113");
static_assert(offsetof(kxjni::EnvFunctions, CallStaticObjectMethodV) == 115 * sizeof(void*), "the call: 115");
static_assert(offsetof(kxjni::EnvFunctions, NewString) == 163 * sizeof(void*), "NewString is slot 163");
// With NewString fixed at 163 and this one at 166, GetStringLength and GetStringChars between them
// can only be 164 and 165.
static_assert(offsetof(kxjni::EnvFunctions, ReleaseStringChars) == 166 * sizeof(void*), "ReleaseStringChars: 166");
static_assert(offsetof(kxjni::EnvFunctions, ExceptionCheck) == 228 * sizeof(void*), "ExceptionCheck is slot 228");
static_assert(offsetof(kxjni::VMFunctions, GetEnv) == 6 * sizeof(void*), "GetEnv is slot 6");

// The generator whose exposure runs (an exposure asked for meanwhile returns at once).
KXOCGGeneratorState* g_exposing = nullptr;

std::wstring KcText(IKcString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return std::wstring();
  return value;
}

// The string `id` with its "%s" and "%d" placeholders filled from the texts and the number.
std::wstring Formatted(UINT id, const wchar_t* text, int number = 0) {
  const std::wstring format = LoadText(id);
  std::wstring out;
  // Only the format is scanned, so a "%s" inside the inserted text stays as it is. "%s: %d" with
  // "ab" and 127 gives "ab: 127"; a "%" before another character, or at the end, is copied
  // unchanged.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L's') {
      out += text ? text : L"";
      ++i;
    } else if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L'd') {
      out += std::to_wstring(number);
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// An empty text counts as blank too, since nothing is found in it.
bool IsBlank(const std::wstring& text) { return text.find_first_not_of(L" \t") == std::wstring::npos; }

// The static method with its arguments as the method's signature reads them.
kxjni::jobject CallStatic(kxjni::Env* env, kxjni::jclass type, kxjni::jmethodID method, ...) {
  va_list arguments;
  va_start(arguments, method);
  // Nothing checks the variable arguments against the method: they must follow kExposerSignature
  // in order and width, a jint for "I" and an object reference for each string.
  kxjni::jobject answer = env->functions->CallStaticObjectMethodV(env, type, method, arguments);
  va_end(arguments);
  return answer;
}

// The exposure tool's class and static method in one environment.
struct Exposer {
  kxjni::Env* env = nullptr;
  kxjni::jclass type = nullptr;
  kxjni::jmethodID method = nullptr;
  // Set only after both lookups succeed. Expose uses `type` and `method` untested, so a caller
  // must look at this first.
  bool ready = false;

  // A pending Java exception is cleared: true when there was one.
  bool Cleared() {
    // While an exception is pending, JNI permits only a few functions, such as clearing it or
    // deleting references. The lookups and the tool's call are therefore each followed by this
    // check.
    if (!env->functions->ExceptionCheck(env)) return false;
    env->functions->ExceptionClear(env);
    return true;
  }

  explicit Exposer(kxjni::Env* environment) : env(environment) {
    type = env->functions->FindClass(env, kExposerClass);
    // Cleared() stands first so that it runs even when the class is null; the other order would
    // skip it and leave the exception pending.
    if (Cleared() || !type) return;
    method = env->functions->GetStaticMethodID(env, type, kExposerMethod, kExposerSignature);
    if (Cleared() || !method) return;
    ready = true;
  }

  kxjni::jstring NewString(const std::wstring& text) {
    // jchar and Windows' wchar_t are both 16 bits wide, so the text passes without conversion. The
    // length is given, so a null character inside it does not end the string.
    return env->functions->NewString(env, reinterpret_cast<const kxjni::jchar*>(text.c_str()),
                                     static_cast<kxjni::jsize>(text.size()));
  }

  // The tool's answer for one component: true for success; `text` the answer's text.
  bool Expose(const std::wstring& host, int32_t port, const std::wstring& login, const std::wstring& password,
              const std::wstring& entity, const std::wstring& application, const std::wstring& service,
              std::wstring* text) {
    kxjni::jstring made[6] = {NewString(host),   NewString(login),       NewString(password),
                              NewString(entity), NewString(application), NewString(service)};
    // The port goes second, between host and login, because the signature has its "I" there; the
    // six strings keep their order around it.
    kxjni::jobject answer = CallStatic(env, type, method, made[0], static_cast<kxjni::jint>(port), made[1], made[2],
                                       made[3], made[4], made[5]);
    bool success = false;
    text->clear();
    if (Cleared()) {
      // After an exception the returned reference means nothing, so it is dropped before the
      // clean-up below could delete it.
      answer = nullptr;
    } else if (answer) {
      const kxjni::jchar* chars = env->functions->GetStringChars(env, answer, nullptr);
      if (chars) {
        // The length where the environment tells it, else up to the terminator.
        const size_t length = env->functions->GetStringLength
                                  ? static_cast<size_t>(env->functions->GetStringLength(env, answer))
                                  : wcslen(reinterpret_cast<const wchar_t*>(chars));
        // The characters are copied before ReleaseStringChars, after which the pointer may no
        // longer be used.
        text->assign(reinterpret_cast<const wchar_t*>(chars), length);
        env->functions->ReleaseStringChars(env, answer, chars);
      }
      // The tool reports its own failures as ordinary text. "Exception: refused" matches in its
      // first 10 characters and gives false, "done" gives true; a null answer never gets here and
      // stays false.
      success = text->compare(0, 10, L"Exception:") != 0;
    }
    // One call makes up to seven local references. They would otherwise last until control returns
    // to Java, and so pile up over the loop in ExposeWebServices.
    for (kxjni::jstring string : made)
      if (string) env->functions->DeleteLocalRef(env, string);
    if (answer) env->functions->DeleteLocalRef(env, answer);
    return success;
  }
};

}  // namespace

std::wstring ExposureFailureText(const std::wstring& text) {
  // Java stack frames read "at package.Class", so "Exception: refused at com.x.Y" is cut to
  // "Exception: refused ", with its final blank kept.
  const size_t trace = text.find(L"at com");
  return trace == std::wstring::npos ? text : text.substr(0, trace);
}

void ReleaseJavaVm(KXOCGGeneratorState* generator) {
  if (!generator || !generator->javaVm) return;
  auto* vm = static_cast<kxjni::VM*>(generator->javaVm);
  if (vm->functions && vm->functions->DestroyJavaVM) vm->functions->DestroyJavaVM(vm);
  // The environment belongs to the destroyed VM, so both pointers go together. A second call then
  // returns at once, and a later exposure makes a new VM; the library handle stays.
  generator->javaVm = nullptr;
  generator->javaEnvironment = nullptr;
}

HRESULT ExposeWebServices(KXOCGGeneratorState* generator) {
  if (!generator) return KX_GEN_FAIL;
  generator->SetStatus(LoadText(64).c_str());
  if (!generator->javaVm) {
    if (!generator->javaVmLibrary) {
      // A library already in the process is used as it is. GetModuleHandleW takes no reference on
      // it, whereas LoadLibraryW does.
      generator->javaVmLibrary = GetModuleHandleW(generator->javaVmModule.c_str());
      if (!generator->javaVmLibrary) generator->javaVmLibrary = LoadLibraryW(generator->javaVmModule.c_str());
    }
    auto create = generator->javaVmLibrary ? reinterpret_cast<kxjni::CreateJavaVMFn>(reinterpret_cast<void*>(
                                                 GetProcAddress(generator->javaVmLibrary, "KX_CreateJavaVM")))
                                           : nullptr;
    kxjni::VM* vm = nullptr;
    // The VM is stored only when the export exists, its status is not negative and it gave a
    // pointer. After a failure javaVm stays null, so the next exposure tries again.
    if (create && create(&vm, nullptr) >= 0 && vm) generator->javaVm = vm;
  }
  if (!generator->javaVm) return KX_GEN_FAIL;
  // The answer is 0 here as well, so 0 alone does not tell a caller that anything was exposed.
  if (g_exposing) return 0;
  auto* vm = static_cast<kxjni::VM*>(generator->javaVm);
  void* environment = nullptr;
  // GetEnv answers only for a thread attached to the VM, and nothing here attaches one, so a call
  // from another thread ends in KX_GEN_FAIL.
  if (!vm->functions || !vm->functions->GetEnv || vm->functions->GetEnv(vm, &environment, kxjni::kVersion12) != 0 ||
      !environment)
    return KX_GEN_FAIL;
  generator->javaEnvironment = environment;

  // From here to the reset at the end there must be no early return: the marker would stay set and
  // later exposures would do nothing.
  g_exposing = generator;
  Exposer exposer(static_cast<kxjni::Env*>(environment));
  KXGOCGServerInfo* info = generator->info;
  if (exposer.ready && info && info->components) {
    const std::wstring host = TextOf(info->hostName), login = TextOf(info->loginId);
    const std::wstring password = TextOf(info->password), package = TextOf(info->packageName);
    for (int32_t i = 0; i < info->componentCount; ++i) {
      const KXGOCGComponentInfo& component = info->components[i];
      if (!component.serverWebService) continue;
      std::wstring answer;
      // The entity joins package and component, "bank" and "n_account" giving "bank/n_account".
      // The port is the component's adminPort, not the project's port that DebugProject sends.
      const bool exposed =
          exposer.Expose(host, component.adminPort, login, password, package + L"/" + TextOf(component.componentName),
                         KcText(component.webApplication), KcText(component.serviceName), &answer);
      if (exposed) generator->PostHostMessage(LoadText(10048) + answer, nullptr);
      else generator->PostHostMessage(LoadText(10049) + ExposureFailureText(answer), L"");
    }
  }
  g_exposing = nullptr;
  return 0;
}

HRESULT RunProject(KXOCGGeneratorState* generator) {
  if (!generator) return 0;
  const KXGRunSettings& run = generator->runSettings;
  const std::wstring application = TextOf(run.application);
  const std::wstring caption = LoadText(1210);
  SyIdeContext* context = generator->ideContext;
  if (IsBlank(application)) {
    SyMessageBoxText(context, GetActiveWindow(), caption.c_str(), LoadText(1209).c_str(), MB_OK | MB_ICONERROR);
    return 0;
  }
  // A quote inside the path would end the quoted program early and make the rest of it the
  // start of the command line: such a path is refused as one that cannot start.
  int started = 0;
  if (application.find(L'"') == std::wstring::npos) {
    // The quotes keep a path with blanks in one piece: C:\My Apps\a.exe with -x becomes "C:\My
    // Apps\a.exe" -x.
    const std::wstring command = L"\"" + application + L"\" " + TextOf(run.arguments);
    const std::wstring startIn = TextOf(run.startIn);
    started = KcProcessStart(command.c_str(), startIn.empty() ? nullptr : startIn.c_str(), SW_SHOWNORMAL, nullptr);
  }
  // Only 1 counts as started. A path refused for its quote left `started` at 0 and so ends in the
  // same box as a failed start.
  if (started != 1) {
    SyMessageBoxText(context, GetActiveWindow(), caption.c_str(), Formatted(1211, application.c_str()).c_str(),
                     MB_OK | MB_ICONERROR);
    return 0;
  }
  return 1;
}

namespace {

// Copies the text into a request field of `size` characters: false (nothing copied) when it
// does not fit with its terminator.
bool CopyField(wchar_t* field, size_t size, const std::wstring& text) {
  // `size` includes the terminator, so a field of 128 takes at most 127 characters.
  if (text.size() >= size) return false;
  wmemcpy(field, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

HRESULT DebugProject(KXOCGGeneratorState* generator) {
  if (!generator) return KX_GEN_FAIL;
  SyIdeContext* context = generator->ideContext;
  // A zero answer means the frame stopped the request, which is no failure: no box is shown and
  // the result is 0.
  if (!SyFrameQuery(context, SY_FRAME_QUERY_DEBUG, 0, 0)) return 0;
  const std::wstring caption = generator->EditionText(3, 10026);
  auto refuse = [&](const std::wstring& text) {
    SyMessageBoxText(context, GetActiveWindow(), caption.c_str(), text.c_str(), MB_OK | MB_ICONERROR);
    return KX_GEN_FAIL;
  };
  KXGOCGServerInfo* info = generator->info;
  // The checks run in order and the first one that fails ends the call, so one box at most
  // appears.
  if (!info || TextOf(info->packageName).empty()) return refuse(LoadText(63));
  if (TextOf(info->hostName).empty()) return refuse(LoadText(1202));
  if (TextOf(info->loginId).empty()) return refuse(LoadText(1203));
  if (!info->components || info->componentCount < 1) return refuse(LoadText(1204));

  const std::wstring package = TextOf(info->packageName);
  std::vector<std::wstring> names;
  for (int32_t i = 0; i < info->componentCount; ++i) {
    const KXGOCGComponentInfo& component = info->components[i];
    const std::wstring name = TextOf(component.componentName);
    if (!name.empty() && component.remoteDebugging) names.push_back(name);
  }
  std::vector<const wchar_t*> packages(names.size(), package.c_str()), components;
  // The pointers are taken only once `names` is complete, since growing it could move its strings.
  // Both lists run in parallel: components a and c marked in "bank" give {bank, bank} and {a, c}.
  for (const std::wstring& name : names) components.push_back(name.c_str());

  SyDebugRequest request = {};
  request.zero = 0;
  request.two = 2;
  const KXGRunSettings& run = generator->runSettings;
  // Every text must fit its field whole: a cut path or password would start the wrong
  // program or fail the login without telling why.
  struct Field {
    wchar_t* field;
    size_t size;
    std::wstring text;
  } fields[] = {
      {request.profile, 128, TextOf(info->profileName)},   {request.host, 128, TextOf(info->hostName)},
      {request.loginId, 128, TextOf(info->loginId)},       {request.password, 128, TextOf(info->password)},
      {request.application, 256, TextOf(run.application)}, {request.arguments, 256, TextOf(run.arguments)},
      {request.startIn, 256, TextOf(run.startIn)},
  };
  for (const Field& field : fields) {
    if (CopyField(field.field, field.size, field.text)) continue;
    return refuse(Formatted(1214, field.text.c_str(), static_cast<int>(field.size - 1)));
  }
  request.port = static_cast<uint32_t>(info->port);
  request.count = static_cast<uint32_t>(names.size());
  // With no component marked the request still goes, with count 0 and null lists.
  request.packages = names.empty() ? nullptr : packages.data();
  request.components = names.empty() ? nullptr : components.data();
  // The frame copies what it keeps of the request while it handles it.
  SyNotifyFrame(context, SY_FRAME_DEBUG_REQUEST, SY_FRAME_DEBUG_SECOND, &request);
  return 0;
}

}  // namespace kxocg
