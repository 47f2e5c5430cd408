// kxdevhost's code-assistant group (assist_ops.h).
#include "assist_ops.h"

#include <fstream>
#include <iterator>

#include "host_ops.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_list.h"
#include "kxcompiler/kxcompiler.h"
#include "kxdevcore/kxdevcore_assistants.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/utf8.h"
#include "source_blocks.h"

namespace kxdevhost {

namespace {

using Factory = HRESULT (*)(ISyServiceProvider*, REFIID, void**);

// Compiles source files into class groups of the IDE's session and runs code assistants over the
// classes found there. ClassSourceOperation splits a file into blocks and compiles them into a
// group; AssistOperation then looks a class up by name in the same session, so the source has to
// be compiled before an assistant can be run on it. An assistant is made by an export of kxdevcore
// and handed the class's type object. One assistant and its type can be held between operations;
// the other paths release theirs before they return.
std::wstring TextOf(IKcString* s) {
  const wchar_t* text = nullptr;
  return s && SUCCEEDED(s->GetText(&text)) && text ? text : L"";
}

// The part after the last separator, without its last extension and in lower case:
// "src\Main.v2.txt" gives "main.v2". With no separator find_last_of returns npos, and npos + 1 is
// 0, so the whole name is taken.
std::wstring GroupNameOf(const std::wstring& path) {
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  const size_t dot = name.rfind(L'.');
  // A dot in first place starts the name, not an extension; cutting there would leave an empty
  // group name.
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
  return name;
}

// The type object of a class of the IDE's session; ends the program when there is none.
IMT_TypeQuery* ClassType(const std::wstring& name) {
  // The caller gets a reference to the type object and has to release it or keep it.
  RtSession* session = SyGetIdeContext()->session;
  const uint32_t handle = RtFindClassHandle(session, nullptr, name.c_str());
  IMT_TypeQuery* type = nullptr;
  if (RT_CLASS_HANDLE_NOT_FOUND(handle) ||
      FAILED(RtCreateMetaType(session, handle, IID_IMT_TypeQuery, reinterpret_cast<void**>(&type))))
    Fail(L"no class " + name + L" in the session (compile it with --class-source)");
  return type;
}

// With webService false, "ws" finds no name and ends as an unknown assistant, so only the
// operations that allow it can reach the web service factory.
Factory FactoryOf(HMODULE devcore, const std::wstring& kind, bool webService) {
  const char* name = kind == L"com"                ? "KX_CreateCOMCodeAsst"
                     : kind == L"ocl"              ? "KX_CreateOclCodeAsst"
                     : kind == L"ws" && webService ? "KX_CreateDotnetWebserviceCodeAsst"
                                                   : nullptr;
  if (!name) Fail(L"unknown assistant " + kind);
  auto factory = reinterpret_cast<Factory>(reinterpret_cast<void*>(GetProcAddress(devcore, name)));
  if (!factory) Fail(L"kxdevcore does not export the code assistants");
  return factory;
}

// The keys of a sheet's settings in their order.
std::vector<const wchar_t*> SettingKeys(const std::wstring& kind) {
  // Every other kind falls through to the second list, which fits because the sheet operation has
  // already refused "ws" in FactoryOf.
  if (kind == L"com")
    return {L"KXCOM_ProgID",        L"KXCOM_CoClassName",   L"KXCOM_CLSID",           L"KXCOM_IID",
            L"KXCOM_InterfaceName", L"KXCOM_InterfaceType", L"KXCOM_MTSTransSupport", L"KXCOM_MTSComponentSecurity"};
  return {L"KXOCL_ComponentVersion", L"KXOCL_LifeOfObject", L"KXOCL_Debugable",      L"KXOCL_VoteStyleTxnDemarc",
          L"KXOCL_SharedComponent",  L"KXOCL_TxnSupport",   L"KXOCL_InstancePooling"};
}

// The editor's change notification as the host offers it: a line per call.
class ChangeNotice final : public ICA_ChangeNotify {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICA_ChangeNotify) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }  // the program's own object
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP SetModified() override {
    HostLine(L"modified");
    return S_OK;
  }
};
// Lives as long as the program, so its fixed reference counts can be handed to a service provider
// without anyone deleting it.
ChangeNotice g_notice;

// Reads each setting back through the class's property set, so the lines show what the class holds
// now. A key that cannot be read prints "KEY absent", while an empty value prints "KEY="; a class
// without a property set prints nothing.
void PrintSettings(IMT_TypeQuery* type, const std::wstring& kind) {
  IKX_PropertySet* set = nullptr;
  if (FAILED(type->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set)))) return;
  for (const wchar_t* key : SettingKeys(kind)) {
    IKcString* name = nullptr;
    IKcString* value = nullptr;
    KcStringCreate(key, &name);
    const HRESULT hr = set->GetPropertyAsString(name, &value);
    HostLine(std::wstring(key) + (SUCCEEDED(hr) ? L"=" + TextOf(value) : L" absent"));
    if (value) value->Release();
    name->Release();
  }
  set->Release();
}

}  // namespace

// Everything that can fail in the file itself is checked before the session's groups are touched.
// After that the group is found or made, compiled, and on failure swapped back, and the error list
// is printed whatever the result.
void ClassSourceOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring path = WinePathOf(TakeArgument(args, next, L"FILE"));
  // Binary mode keeps the bytes as they are, with no line-end translation before the UTF-8
  // decoding.
  std::ifstream in(path.c_str(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A byte order mark is three bytes long and is cut off, so that it does not become a character
  // before the first block.
  const auto text = kxsupport::FromUtf8(bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0
                                            ? std::string_view(bytes).substr(3)
                                            : std::string_view(bytes));
  // The iterators read the stream's buffer directly and leave its state alone, so good() still
  // tells whether the file was opened. An empty file that opens gets past this test.
  if (!in.good() && bytes.empty()) Fail(L"cannot read " + path);
  if (!text) Fail(L"not a UTF-8 text: " + path);
  std::vector<SourceBlock> blocks;
  std::wstring problem;
  if (!SplitSourceBlocks(*text, blocks, problem)) Fail(path + L": " + problem);
  SyIdeContext* context = SyGetIdeContext();
  RtSession* session = context->session;
  auto* compiler = static_cast<cm_context*>(context->compiler);
  const std::wstring name = GroupNameOf(path);
  // A group of that name compiled before is made anew in its place, as the compiler
  // recompiles an object: the old group goes when the new one compiles, else it stays.
  RtClassGroup* old = nullptr;
  uint32_t group = RT_NO_GROUP;
  // The loop ends at the first group of the name, compared without regard to case; ids without a
  // group or a name are passed over.
  for (uint32_t id = 0; id < RtClassGroupCount(session) && !old; ++id) {
    RtClassGroup* known = RtGetClassGroup(session, id);
    if (known && RtGroupName(known) && _wcsicmp(RtGroupName(known), name.c_str()) == 0) {
      old = known;
      group = id;
    }
  }
  RtClassGroup* fresh = nullptr;
  if (old) {
    fresh = RtNewClassGroup(session, name.c_str());
    if (fresh) {
      // The identity is copied before the new group takes over the old one's id, so the compiler
      // meets it there complete.
      RtCopyGroupIdentity(fresh, old);
      RtSetClassGroup(session, group, fresh);
    }
  } else {
    group = RtCreateClassGroup(session, name.c_str(), path.c_str());
  }
  // With an old group the id is valid even if no new group was made, so fresh needs its own test.
  if (!compiler || group == RT_NO_GROUP || (old && !fresh)) Fail(L"no compiler for --class-source");
  const int result = CompileBlocks(session, compiler, group, blocks, CM_PASS_ALL);
  // Only 1 counts as success. Then the id already holds the new group and the old one can go;
  // otherwise the old group is put back first, so that the id does not refer to a released group.
  if (old && result == 1) {
    RtReleaseClassGroup(session, old);
  } else if (old) {
    RtSetClassGroup(session, group, old);
    RtReleaseClassGroup(session, fresh);
  }
  HostLine(L"result: " + std::to_wstring(result));
  // The texts belong to the compiler's list and have to be printed before it is freed below.
  if (KCLIST list = cm_get_error_list(compiler))
    for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
      const auto* entry = static_cast<const cm_error_entry*>(item);
      HostLine(entry->text ? entry->text : L"");
    }
  cm_free_error_list(compiler);
}

namespace {

// The assistant --assist-hold made, Init'd with the class's type object the host keeps.
ICA_Validate* g_heldAssistant = nullptr;
// Changes together with g_heldAssistant: a later --assist-hold releases both and stores the new
// pair.
IMT_TypeQuery* g_heldType = nullptr;

// The array has one slot more than MAX, and MAX of 0 or less still gives one slot, so data()
// points at real storage. MAX 3 gives 4 slots.
void PrintValidation(ICA_Validate* validate, bool variables, long maximum) {
  std::vector<IKcString*> messages(static_cast<size_t>(maximum > 0 ? maximum : 0) + 1, nullptr);
  int32_t count = 0;
  const HRESULT hr = variables ? validate->ValidateVariables(maximum, messages.data(), &count)
                               : validate->Validate(maximum, messages.data(), &count);
  // The count reported may be larger than the array, so the loop stops at whichever ends first: a
  // count of 9 with 4 slots prints 4 texts and then the 9.
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(messages.size()); ++i) {
    HostLine(TextOf(messages[static_cast<size_t>(i)]));
    if (messages[static_cast<size_t>(i)]) messages[static_cast<size_t>(i)]->Release();
  }
  HostLine(HexCode(static_cast<uint32_t>(hr)) + L" " + std::to_wstring(count));
}

}  // namespace

void AssistOperation(HMODULE devcore, const std::wstring& group, const std::vector<std::wstring>& args, size_t& next) {
  // Handled before the other arguments are read, since this form takes only MAX.
  if (group == L"--assist-held") {
    if (!g_heldAssistant) Fail(L"--assist-held needs --assist-hold first");
    PrintValidation(g_heldAssistant, false, TakeNumber(args, next, L"MAX"));
    return;
  }
  const std::wstring kind = TakeArgument(args, next, L"com|ocl|ws");
  const Factory factory = FactoryOf(devcore, kind, group == L"--assist" || group == L"--assist-hold");
  IMT_TypeQuery* type = ClassType(TakeArgument(args, next, L"CLASS"));
  ISyServiceProvider* provider = SyGetIdeContext()->services;
  if (group == L"--assist-sheet") {
    // "shown": the sheet is shown (not quiet) for the --dialog script to answer.
    const bool shown = HasArgument(args, next) && TakeArgument(args, next, L"shown") == L"shown";
    // Registered before the assistant is made, so that it can find the notification from the
    // start; it is revoked below whether or not the sheet could be shown.
    provider->RegisterService(IID_ICA_ChangeNotify, &g_notice);
    ICA_ObjectCodeGen* settings = nullptr;
    HRESULT hr = factory(provider, IID_ICA_ObjectCodeGen, reinterpret_cast<void**>(&settings));
    if (SUCCEEDED(hr)) {
      // The quiet setting belongs to the whole program, so the value found here is put back after
      // the sheet.
      const int quiet = KcIsQuiet();
      if (shown) KcSetQuiet(0);
      hr = settings->ShowProperties(provider, type, nullptr);
      KcSetQuiet(quiet);
      settings->Release();
    }
    provider->RevokeService(IID_ICA_ChangeNotify);
    HostLine(HexCode(static_cast<uint32_t>(hr)));
    PrintSettings(type, kind);
    type->Release();
    return;
  }
  ICA_Validate* validate = nullptr;
  const HRESULT hr = factory(provider, IID_ICA_Validate, reinterpret_cast<void**>(&validate));
  if (group == L"--assist-hold") {
    // Kept, as an object editor keeps its assistant and class, until the program ends.
    if (FAILED(hr)) Fail(L"the assistant is not made");
    // The earlier pair is released only now that the new assistant exists. The new references pass
    // to the two globals, which is why this branch returns before the release at the end.
    if (g_heldAssistant) g_heldAssistant->Release();
    if (g_heldType) g_heldType->Release();
    g_heldAssistant = validate;
    g_heldType = type;
    validate->Init(provider, type);
    return;
  }
  // Taken even when the assistant was not made, so that next stands behind this operation's
  // arguments in either case.
  const long maximum = TakeNumber(args, next, L"MAX");
  if (SUCCEEDED(hr)) {
    validate->Init(provider, type);
    PrintValidation(validate, group == L"--assist-vars", maximum);
    validate->Release();
  } else {
    // Keeps the form of PrintValidation's last line, with a count of 0.
    HostLine(HexCode(static_cast<uint32_t>(hr)) + L" 0");
  }
  type->Release();
}

}  // namespace kxdevhost
