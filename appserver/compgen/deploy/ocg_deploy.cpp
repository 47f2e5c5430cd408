// The component generator's deployment: the build's steps in their order, the objects of a
// project, the project status text, and the steps the web report container shares.
#include "deploy/ocg_deploy.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/ocg_class_ids.h"
#include "base/ocg_module.h"
#include "deploy/ocg_interface_check.h"
#include "deploy/ocg_run.h"
#include "idl/idl_emitter.h"
#include "idl/idl_run.h"
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxoclclient/ocelin_clients.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_reflection.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"
#include "project/ocg_project.h"

namespace kxocg {

namespace {

// ---- The deployment's texts (the module's string table).
enum : UINT {
  // A name with Harbex in it is the first half of a pair whose second half has the plain name,
  // such as kStatusHostHarbex 1142 and kStatusHost 1192. Both ids go to EditionText, which picks
  // the text, so a new message that differs by edition needs two ids here. The placeholders of a
  // text must stand in the order in which the code hands its texts to Format.
  kCaption = 3,
  kNoPackageForIdl = 14,
  kProgressIdl = 41,
  kProgressModule = 42,
  kProgressSequences = 43,
  kProgressInterfaces = 44,
  kProgressLibraries = 47,
  kProgressUpload = 48,
  kRepositoryDownHarbex = 49,
  kNoComponents = 55,
  kBadConsolidatedPath = 57,
  kNoConsolidated = 61,
  kPackageIsComponent = 62,
  kNoPackageName = 63,
  kCookieProperty = 109,
  kWebServiceOnSix = 133,
  kEjbOnFive = 134,
  kAddingModuleIdl = 1100,
  kAddingPackage = 1101,
  kAddingComponentIdl = 1102,
  kAddingComponent = 1103,
  kUploadFailedHarbex = 1105,
  kAccessHostHarbex = 1106,
  kNoMemory = 1118,
  kFileOpenFailed = 1119,
  kNoApplication = 1120,
  kEmptyLibraryList = 1121,
  kSystemFunctions = 1127,
  kStatusTitleHarbex = 1138,
  kStatusPackageHarbex = 1139,
  kStatusCommentHarbex = 1140,
  kStatusUnsupported = 1141,
  kStatusHostHarbex = 1142,
  kStatusPortHarbex = 1143,
  kStatusLoginHarbex = 1144,
  kStatusSaveLogin = 1145,
  kStatusObjects = 1146,
  kStatusComponentName = 1147,
  kYes = 1148,
  kNo = 1149,
  kGenerationMessages = 1151,
  kIncrementalRebuild = 1152,
  kRebuildFailed = 1153,
  kFullRebuild = 1156,
  kCannotDeploy = 1158,
  kRemovedImplementation = 1164,
  kMessageLine = 1168,
  kStatusJavaPackage = 1179,
  kJavaPackageEmpty = 1183,
  kStatusTitle = 1189,
  kStatusPackage = 1190,
  kStatusComment = 1191,
  kStatusHost = 1192,
  kStatusPort = 1193,
  kStatusLogin = 1194,
  kStatusProfile = 1196,
  kStatusProfileHarbex = 1197,
  kRepositoryDown = 1198,
  kAccessHost = 1199,
  kUploadFailed = 1200,
  kVisualObject = 1212,
  kRebuildQuestion = 10040,
  kWarning = 10041,
  kPluginOrProxy = 10042,
  kProxyServer = 10043,
  kStillBusy = 10044,
};

// The wait for a busy server: 600 steps of 100 ms.
constexpr int kBusySteps = 600;
// The one result of the IDL run that GenerateIdl answers with a message of its own; after it,
// GenerateIdl looks at whether texts came out.
constexpr HRESULT kIdlSystemTypes = static_cast<HRESULT>(0x80043BFF);
// The parser's result for which CollectComponentsOf shows kVisualObject; another failure, or a
// class that was not found, shows kCannotDeploy.
constexpr HRESULT kVisualClass = static_cast<HRESULT>(0x80043C02);
// Additional properties are stored as one text, name and value by turns, with a vertical tab
// between the pieces. A name left over at the end without a value is not set.
constexpr wchar_t kPairSeparator = L'\x000B';
// The text a module gets when the server has no IDL for the package yet; DefineIdl adds the
// interfaces and typedefs afterwards as entities of their own.
constexpr const wchar_t* kModuleIncludes =
    L"#include <TabularResults.idl>\n#include <CTS.idl>\n#include <RevUrireded.idl>\n";
// Put before each suffix that SetComponentProperties sets through its own helper. The user's
// additional properties go in under their full names, without it.
constexpr const wchar_t* kComponentPrefix = L"com.talvern.ocelin.component.";

template <class S>
std::wstring Text(S* text) {
  // A null object, a failed call and a null text all read as empty here. A caller that must tell a
  // missing name from an empty one has to test the pointer first, as Validate does with the
  // package name.
  const wchar_t* value = nullptr;
  return text && SUCCEEDED(text->GetText(&value)) && value ? value : L"";
}

// Fills the format's placeholders (%s, %ls, %d, %i; %% is "%") with the texts in order; a
// placeholder without a text is left empty.
std::wstring Format(const std::wstring& format, std::initializer_list<std::wstring> texts) {
  // With the single text "host", the format "%s:%d %%" gives "host: %": the second placeholder
  // finds no text left and %% becomes one sign. Texts beyond the last placeholder are dropped. The
  // inserted texts are not scanned again, so a percent sign in a server's error text does no harm.
  std::wstring out;
  auto next = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != L'%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    size_t j = i + 1;
    if (format[j] == L'%') {
      out += L'%';
      i = j;
      continue;
    }
    // The l of %ls is stepped over only by j. When no known letter follows, i has not moved, so
    // the percent sign is copied alone and the next rounds copy the rest as plain text.
    if (format[j] == L'l' && j + 1 < format.size()) ++j;
    if (format[j] == L's' || format[j] == L'd' || format[j] == L'i') {
      if (next != texts.end()) out += *next++;
      i = j;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::wstring Number(long value) { return std::to_wstring(value); }
const wchar_t* Flag(int32_t value) { return value ? L"true" : L"false"; }

bool EqualNoCase(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// The pieces of a text split at a character (an empty last piece left out).
std::vector<std::wstring> Split(const std::wstring& text, wchar_t at) {
  // Empty pieces in the middle are kept, so that name and value pairs stay in step: name, empty
  // value, name, value gives four pieces and the second name is still at an even index.
  std::vector<std::wstring> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(at, start);
    if (end == std::wstring::npos) end = text.size();
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::wstring Trimmed(const std::wstring& text) {
  // Once a character that is no blank has been found from the front, the search from the back must
  // find one too, so the length in the last line cannot underflow.
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// The names of a library's entries matching the pattern.
int CollectEntry(KcLibEntryRecord* record, void* data) {
  // The name is copied into the vector, so that StripSourceEntries can delete entries after the
  // enumeration has ended, without needing the records any more.
  if (record && record->name) static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  return 0;
}

// The emitters' boxes go through the generator whose IDL they write, so that hosts hear them.
thread_local KXOCGGeneratorState* t_emitting = nullptr;
// The hook is given no pointer to its generator, so GenerateIdl leaves it in t_emitting for the
// time of the run. The variable is one per thread: on another thread, or outside a run, it is null
// and no box is shown.
void EmitterBox(const wchar_t* caption, const wchar_t* text) {
  if (t_emitting) t_emitting->ShowMessage(GetActiveWindow(), text, caption, MB_OK | MB_ICONERROR, 0);
}

// One build of the project: the generator's state and what the steps share.
class BuildRun {
 public:
  // The constructor dereferences the generator's info, which is why Build tests it for null first.
  // The reference is kept for the whole run, so no step may replace the info object while a build
  // is under way.
  explicit BuildRun(KXOCGGeneratorState& generator) : g_(generator), info_(*generator.info) {}
  // A build that ends early (memory running out) still gives the DEBUG symbol back.
  ~BuildRun() {
    // After a normal run RestoreDebugSymbol has cleared the flag and nothing happens here. When an
    // exception unwinds the run, this only enables the symbol again in both compilers; it asks no
    // question and starts no rebuild.
    if (!debugTaken_) return;
    SyIdeContext* ide = SyGetIdeContext();
    if (ide && ide->compiler) cm_enable_debug_symbol(static_cast<cm_context*>(ide->compiler));
    if (session_ && RtGetSessionCompiler(session_))
      cm_enable_debug_symbol(static_cast<cm_context*>(RtGetSessionCompiler(session_)));
  }
  // A copy would carry debugTaken_ with it and give the symbol back a second time.
  BuildRun(const BuildRun&) = delete;
  BuildRun& operator=(const BuildRun&) = delete;

  HRESULT Run();

 private:
  std::wstring T(UINT id) const { return LoadText(id); }
  std::wstring E(UINT harbexId, UINT serverId) const { return g_.EditionText(harbexId, serverId); }
  void Progress(UINT id) { g_.SetStatus(T(id).c_str()); }
  // A box goes through the generator's ShowMessage and not straight to Windows, like the emitters'
  // boxes.
  void Box(const std::wstring& text) {
    g_.ShowMessage(GetActiveWindow(), text.c_str(), T(kCaption).c_str(), MB_OK | MB_ICONERROR, 0);
  }
  // Messages are only collected during the steps. WriteGenerationMessages posts them to the host
  // near the end of the run, and ProjectStatusText lists them until the next build clears them.
  void Message(const std::wstring& text) { g_.generationMessages.Add(text.c_str()); }
  std::wstring Package() const { return Text(info_.packageName); }
  // The stored count is trusted only when there is a component block, so loops up to this count
  // never index a null pointer.
  int ComponentCount() const { return info_.components ? info_.componentCount : 0; }
  KXGOCGComponentInfo& Component(int i) { return info_.components[i]; }
  // The flag to look for is handed over as a pointer to member, as in
  // AnyComponent(&KXGOCGComponentInfo::serverWebService), so that one loop serves each flag.
  bool AnyComponent(int32_t KXGOCGComponentInfo::*flag) const {
    for (int i = 0; i < ComponentCount(); ++i)
      if (info_.components[i].*flag) return true;
    return false;
  }
  // True when the project implements an interface that already exists and the implementing object
  // is one of its components. Run then compares that interface with the server in step 9 and
  // leaves out step 10, which would update the cookies and define the IDL.
  bool ImplementsInProject() const {
    return info_.implementsInterface && info_.interfaceName && info_.FindComponent(info_.interfaceName) >= 0;
  }

  void TakeDebugSymbol();
  void RestoreDebugSymbol(bool succeeded);
  HRESULT Validate();
  void ServerDown(const std::wstring& errorText);
  HRESULT CheckServerVersion(OcelinManagementClient& management);
  HRESULT CheckServerKind(OcelinManagementClient& management);
  HRESULT Rebuild();
  HRESULT GenerateIdl();
  HRESULT DefineIdl(OcelinRepositoryClient& repository);
  HRESULT DefinePackage();
  void SetComponentProperties(KXGStringList& list, KXGOCGComponentInfo& component, const std::wstring& entity);
  void UpdateServerLists(OcelinRepositoryClient& repository, const std::wstring& serverName);
  HRESULT GenerateLibraries();
  void UploadLibraries();
  void WaitForServer();
  void WriteGenerationMessages();
  OcelinManagementClient* NewManagement();
  OcelinRepositoryClient* NewRepository();
  bool Connect(OcelinRepositoryClient& repository);

  KXOCGGeneratorState& g_;
  KXGOCGServerInfo& info_;
  // Null until Run looks for it, and possibly afterwards as well. Most steps have a way to go on
  // without it, but GenerateLibraries ends the build.
  RtSession* session_ = nullptr;
  // Set from TakeDebugSymbol until the symbol is given back, so that the giving back happens once,
  // either in RestoreDebugSymbol or in the destructor.
  bool debugTaken_ = false;
  KXOCGIdlRun idl_;
  std::vector<std::wstring> idlTypedefs_;  // the typedef lines of the run, in its order
};

OcelinManagementClient* BuildRun::NewManagement() {
  // The client connects with what info_ holds at this moment, so ApplyServerProfile has to run
  // before the first call. The result can be null when memory is short; the callers test it and
  // own it through a unique_ptr.
  return new (std::nothrow) OcelinManagementClient(Text(info_.hostName).c_str(), static_cast<uint32_t>(info_.port),
                                                   Text(info_.loginId).c_str(), Text(info_.password).c_str());
}

OcelinRepositoryClient* BuildRun::NewRepository() {
  return new (std::nothrow) OcelinRepositoryClient(Text(info_.hostName).c_str(), static_cast<uint32_t>(info_.port),
                                                   Text(info_.loginId).c_str(), Text(info_.password).c_str());
}

void BuildRun::ServerDown(const std::wstring& errorText) {
  // The box and the collected message take different texts: the box has four placeholders, with
  // the login as the third, while the message has three and leaves the login out.
  const std::wstring host = Text(info_.hostName), login = Text(info_.loginId), port = Number(info_.port);
  Box(Format(E(kRepositoryDownHarbex, kRepositoryDown), {host, port, login, errorText}));
  Message(Format(E(kAccessHostHarbex, kAccessHost), {host, port, errorText}));
}

bool BuildRun::Connect(OcelinRepositoryClient& repository) {
  // The failure is reported here, so a caller has only its own failure to return and must not show
  // a second box.
  if (repository.Connect()) return true;
  const wchar_t* error = repository.GetErrorText();
  ServerDown(error ? error : L"");
  return false;
}

void BuildRun::TakeDebugSymbol() {
  // Zero means that the build runs with the DEBUG symbol off. Any other value leaves both
  // compilers alone, and debugTaken_ stays false, so nothing is restored later either.
  if (info_.debugSymbol != 0) return;
  SyIdeContext* ide = SyGetIdeContext();
  if (ide && ide->compiler) cm_disable_debug_symbol(static_cast<cm_context*>(ide->compiler));
  // The session's compiler can be the same object as the development environment's or a different
  // one, so both are switched. Run must have found session_ before this step.
  if (session_ && RtGetSessionCompiler(session_))
    cm_disable_debug_symbol(static_cast<cm_context*>(RtGetSessionCompiler(session_)));
  debugTaken_ = true;
}

void BuildRun::RestoreDebugSymbol(bool succeeded) {
  if (!debugTaken_) return;
  // Cleared before anything else, so that the destructor does not give the symbol back again,
  // whichever return is taken below.
  debugTaken_ = false;
  auto* own = session_ ? static_cast<cm_context*>(RtGetSessionCompiler(session_)) : nullptr;
  if (own) cm_enable_debug_symbol(own);
  SyIdeContext* ide = SyGetIdeContext();
  auto* ideCompiler = ide ? static_cast<cm_context*>(ide->compiler) : nullptr;
  if (!ideCompiler) return;
  // When both pointers name the same compiler, it has been enabled above already. When they
  // differ, the environment's compiler also takes over the session compiler's mark of having met
  // the symbol, because the question below reads the mark from the environment's one.
  if (ideCompiler != own) cm_enable_debug_symbol(ideCompiler);
  if (own && own != ideCompiler) cm_set_uses_debug_symbol(ideCompiler, cm_uses_debug_symbol(own));
  // The question about a full rebuild comes only when the mark is set, the build succeeded and
  // this is no live edit. In the other cases the symbol is back and nothing more is done.
  if (!cm_uses_debug_symbol(ideCompiler) || !succeeded || info_.liveEditing) return;
  if (SyMessageBox(ide, GetActiveWindow(), T(kWarning).c_str(), MB_YESNO | MB_ICONQUESTION, Module(),
                   kRebuildQuestion) != IDYES)
    return;
  // Both marks are cleared before the rebuild starts, so that it begins without what the
  // deployment's compile left in them.
  if (own) cm_set_uses_debug_symbol(own, 0);
  cm_set_uses_debug_symbol(ideCompiler, 0);
  if (!ide->services) return;
  // The current target, as a service of its own or as the workspace's.
  ISyTarget* target = nullptr;
  // A failed call must not leave a stray pointer in target, since the test below decides by null
  // alone whether the workspace is asked instead.
  if (FAILED(ide->services->QueryService(IID_ISyCurrentTarget, reinterpret_cast<void**>(&target)))) target = nullptr;
  if (!target) {
    ISyWorkspace* workspace = nullptr;
    if (SUCCEEDED(ide->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) && workspace) {
      if (FAILED(workspace->GetCurrentTarget(&target))) target = nullptr;
      workspace->Release();
    }
  }
  // Either way of finding the target leaves one pointer here, and it is released once after the
  // rebuild.
  if (!target) return;
  target->FullRebuild();
  target->Release();
}

HRESULT BuildRun::Validate() {
  // Everything checked here comes from the project alone. Run calls it before the first
  // connection, so a project refused here has changed nothing on the server. Each refusal shows
  // one box and ends the check.
  if (g_.libraries.GetCount() == 0) {
    Box(T(kEmptyLibraryList));
    return KX_GEN_FAIL;
  }
  // A consolidated name of one character counts as none. Without a name, every library that is not
  // empty must have its flag set to 1; a library beyond the end of the flag array counts as not
  // flagged. A live edit builds no libraries and so skips this.
  if (!info_.liveEditing && Text(g_.consolidatedLibrary).size() <= 1) {
    for (int i = 0; i < g_.libraries.GetCount(); ++i) {
      // The empty piece after a list's last ";" is no library.
      if (!g_.libraries.GetAt(i) || !*g_.libraries.GetAt(i)) continue;
      if (!g_.libraryFlags || i >= g_.libraryFlagCount || g_.libraryFlags[i] != 1) {
        Box(T(kNoConsolidated));
        return KX_GEN_FAIL;
      }
    }
  }
  // A name that is null, not merely empty, passes here. It reads as an empty text later, and
  // GenerateIdl then ends the build with its own box.
  if (!info_.packageName) return 0;
  const std::wstring package = Package();
  if (package.empty()) {
    Box(T(kNoPackageName));
    return KX_GEN_FAIL;
  }
  for (int i = 0; i < ComponentCount(); ++i) {
    // The comparison ignores case, so a component "Orders" in a package "orders" is refused as
    // well.
    if (Component(i).componentName && EqualNoCase(Text(Component(i).componentName), package)) {
      Box(T(kPackageIsComponent));
      return KX_GEN_FAIL;
    }
  }
  return 0;
}

HRESULT BuildRun::CheckServerVersion(OcelinManagementClient& management) {
  KXIString* version = nullptr;
  // A server that does not tell its version is not refused; the check is only for versions known
  // to lack something the project asks for.
  if (!management.GetServerVersion(&version) || !version) return 0;
  const std::wstring text = Text(version);
  version->Release();
  // Only the first character counts: "6.1" stops a project with a serverWebService component, and
  // "5.5" one with an ejbWebService component. The rest of the version text is not looked at.
  if (!text.empty() && text[0] == L'6' && AnyComponent(&KXGOCGComponentInfo::serverWebService)) {
    Box(T(kWebServiceOnSix));
    return KX_GEN_FAIL;
  }
  if (!text.empty() && text[0] == L'5' && AnyComponent(&KXGOCGComponentInfo::ejbWebService)) {
    Box(T(kEjbOnFive));
    return KX_GEN_FAIL;
  }
  return 0;
}

HRESULT BuildRun::CheckServerKind(OcelinManagementClient& management) {
  // This uses the management connection opened in step 4, and Run drops that connection right
  // after it. An edition generator is refused for kind 3 alone, the other one for kinds 2 and 3.
  const int kind = management.GetServerKind();
  if (g_.IsEdition()) {
    if (kind == 3) {
      Box(T(kProxyServer));
      return KX_GEN_FAIL;
    }
  } else if (kind == 2 || kind == 3) {
    Box(T(kPluginOrProxy));
    return KX_GEN_FAIL;
  }
  return 0;
}

HRESULT BuildRun::Rebuild() {
  Progress(info_.fullRebuild ? kFullRebuild : kIncrementalRebuild);
  // Only status 2 ends the build. The value -1, given when there is no session or the compiler's
  // export is not found, lets it go on.
  if (RebuildApplication(session_, info_.fullRebuild != 0) == 2) {
    Message(T(kRebuildFailed));
    return KX_GEN_FAIL;
  }
  return 0;
}

HRESULT BuildRun::GenerateIdl() {
  Progress(kProgressIdl);
  const std::wstring package = Package();
  if (package.empty()) {
    Box(T(kNoPackageForIdl));
    return KX_GEN_FAIL;
  }
  // The list holds only the objects whose component name differs from the object name. For object
  // n_order with component Orders an entry is added; an object named like its component needs
  // none.
  KXGOCGCompNamelist names;
  std::vector<std::wstring> services;
  for (int i = 0; i < ComponentCount(); ++i) {
    const std::wstring object = Text(Component(i).objectName), component = Text(Component(i).componentName);
    if (object.empty()) continue;
    if (!component.empty() && component != object) {
      const int at = names.Add(object.c_str());
      if (at >= 0) names.SetComponentName(at, component.c_str());
    }
    if (Component(i).componentType == 2) services.push_back(object);
  }
  KXGOptions options;
  // Without an application session the options are built from the development environment's
  // session, and without that one from null.
  RtSession* optionSession = session_ ? session_ : (SyGetIdeContext() ? SyGetIdeContext()->session : nullptr);
  g_.BuildOptions(optionSession, &options);
  // The emitters look the service flag up by name: it must be there before the run.
  KXIValue* flag = nullptr;
  if (SUCCEEDED(CreateKXIValue(15, optionSession, &flag)) && flag) {
    flag->SetValueFromLong(0);
    options.SetByName(L"IsServiceComponent", flag);
    flag->Release();
  }
  // Set before the hook is installed and cleared after it is removed, so that the hook finds its
  // generator for as long as the emitters can call it.
  t_emitting = &g_;
  KXOCGSetMessageBoxHook(EmitterBox);
  const HRESULT hr = idl_.Generate(g_.parser.GetDeclList(), &options, &names, services);
  KXOCGSetMessageBoxHook(nullptr);
  t_emitting = nullptr;
  // Kept as lines in the order of the run, because two later steps need them: the check of the
  // existing interface and DefineIdl.
  idlTypedefs_ = KXOCGTypedefLines(idl_.typedefs);
  for (int i = 0; i < idl_.messages.GetCount(); ++i) Message(idl_.messages.GetAt(i));
  for (const KXOCGIdlText& entry : idl_.texts) {
    // The two lists run side by side: entry i of idlNames is the entity of the text at i in
    // idlTexts. Entities are written as package::name, and later steps cut the package off again
    // at the first "::".
    g_.idlNames.Add((package + L"::" + entry.name).c_str());
    g_.idlTexts.Add(entry.text.c_str());
  }
  if (hr == kIdlSystemTypes) {
    const wchar_t* text = KXOCGMessageText(kSystemFunctions);
    Box(text ? text : L"");
    return KX_GEN_FAIL;
  }
  // Apart from the one result above, the run is judged by its texts: when there is none, nothing
  // can be deployed. What the run had to say has been added to the messages already.
  if (idl_.texts.empty()) {
    Box(T(kNoComponents));
    return KX_GEN_FAIL;
  }
  return 0;
}

// The name a typedef line declares ("\ttypedef T NAME[3];" gives NAME).
std::wstring TypedefName(const std::wstring& line) {
  // For "\ttypedef T NAME[3];" the semicolon goes first, then everything from the first bracket
  // on, and what follows the last blank is the name. A ">" ends the type just as a blank does, so
  // a sequence type written right up against the name still gives the name alone.
  std::wstring text = line;
  while (!text.empty() && (text.back() == L';' || text.back() == L' ' || text.back() == L'\t')) text.pop_back();
  const size_t bracket = text.find(L'[');
  if (bracket != std::wstring::npos) text.erase(bracket);
  while (!text.empty() && text.back() == L' ') text.pop_back();
  const size_t blank = text.find_last_of(L" \t>");
  return blank == std::wstring::npos ? text : text.substr(blank + 1);
}

// The text holds the name between blanks (spaces, TABs or line ends on both sides), as an
// attribute's, a parameter's or a return type is written.
bool NamesBetweenBlanks(const std::wstring& text, const std::wstring& name) {
  // A hit inside a longer word is passed over and the search goes on one character later: for the
  // name Item, "in Items x" does not count but "in Item x" does. A name at the very start or end
  // of the text has no blank on one side and does not count.
  auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; };
  for (size_t at = text.find(name); at != std::wstring::npos; at = text.find(name, at + 1)) {
    const size_t end = at + name.size();
    if (at > 0 && blank(text[at - 1]) && end < text.size() && blank(text[end])) return true;
  }
  return false;
}

// The forward declarations ("\tinterface NAME;\n") that lead an interface text.
std::wstring LeadingDeclarations(const std::wstring& text) {
  // Only whole lines that end in ";" are taken. For "\tinterface A;\n\tinterface B\n" the result
  // is the first line, since the second opens a definition. The position never passes the end of
  // the text, which compare would answer with an exception.
  size_t at = 0;
  const std::wstring head = L"\tinterface ";
  while (text.compare(at, head.size(), head) == 0) {
    const size_t end = text.find(L'\n', at);
    if (end == std::wstring::npos || end == 0 || text[end - 1] != L';') break;
    at = end + 1;
  }
  return text.substr(0, at);
}

// Brings the module, its interfaces and the missing typedefs to the server. A failure on the
// server is added to the messages and returned. The entities go up in one call and in the order of
// the vector, so the order built up here is the order in which the declarations arrive.
HRESULT BuildRun::DefineIdl(OcelinRepositoryClient& repository) {
  const std::wstring package = Package();
  std::ofstream capture;
  wchar_t capturePath[MAX_PATH] = {};
  // With the environment variable CaptureIDLFile set, the IDL that is sent is also written to the
  // file it names, which is emptied first. Without it the stream stays closed and each use below
  // is skipped.
  if (GetEnvironmentVariableW(L"CaptureIDLFile", capturePath, MAX_PATH) > 0) {
    char narrow[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, capturePath, -1, narrow, sizeof narrow, nullptr, nullptr);
    capture.open(narrow, std::ios::binary | std::ios::trunc);
  }
  auto toNarrow = [](const std::wstring& text) {
    // The first call only counts the bytes and the second fills the string. The length is passed
    // along, so no closing null is counted into the result. An empty text gives a count of 0 and
    // an empty string.
    const int n =
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
      WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
  };
  // The module's IDL on the server, when it has one.
  std::wstring moduleText;
  // A module that is not there is defined with its includes alone. The text of the module then
  // stays empty, so that no typedef counts as declared further down.
  if (!repository.HasIDL(package.c_str())) {
    Progress(kProgressModule);
    if (capture.is_open()) capture << "\nIncludes:\n" << toNarrow(kModuleIncludes) << "\n";
    if (!repository.DefineIDL(package.c_str(), kModuleIncludes)) {
      const wchar_t* error = repository.GetErrorText();
      Message(Format(T(kAddingModuleIdl), {package, error ? error : L""}));
      return KX_GEN_FAIL;
    }
  } else {
    KXIString* text = nullptr;
    if (repository.GetIDL(package.c_str(), &text) && text) {
      moduleText = Text(text);
      text->Release();
    }
  }
  Progress(kProgressInterfaces);
  std::vector<std::wstring> entities, texts;
  const std::wstring module = Text(info_.moduleName), implemented = Text(info_.interfaceName);
  for (int i = 0; i < g_.idlNames.GetCount(); ++i) {
    const std::wstring entity = g_.idlNames.GetAt(i);
    const size_t colons = entity.find(L"::");
    const std::wstring name = colons == std::wstring::npos ? entity : entity.substr(colons + 2);
    // An interface is left out when it is the existing one the project implements, in the same
    // module, or when a component is marked as implementing a stored interface. The first test
    // compares the interface name exactly, the second ignores case.
    bool covered = !module.empty() && EqualNoCase(package, module) && name == implemented;
    for (int c = 0; c < ComponentCount() && !covered; ++c)
      covered = Component(c).implementsInterfaceStored && EqualNoCase(Text(Component(c).componentName), name);
    if (covered) continue;
    entities.push_back(entity);
    texts.push_back(g_.idlTexts.GetAt(i));
  }
  Progress(kProgressSequences);
  KXGStringList declared;
  CollectTypedefLines(moduleText, &declared);
  std::vector<bool> typedefEntity(entities.size(), false);
  for (const std::wstring& line : idlTypedefs_) {
    // Typedefs are compared by name alone. One the module's text declares already is not sent
    // again, and neither is one whose entity is in the list, which also drops a second line for
    // the same name.
    const std::wstring name = TypedefName(line);
    bool known = false;
    for (int d = 0; d < declared.GetCount() && !known; ++d) known = TypedefName(declared.GetAt(d)) == name;
    const std::wstring entity = package + L"::" + name;
    for (const std::wstring& e : entities) known = known || e == entity;
    if (known) continue;
    // Before the first interface naming it between blanks; that interface's forward
    // declarations go with it, so that its element types are declared ahead of it.
    size_t at = entities.size();
    // Typedef entities added in earlier rounds are passed over, so the search stops at an
    // interface. If none names the typedef, the index stays at the end of the list and the typedef
    // goes last, without forward declarations.
    for (size_t i = 0; i < entities.size() && at == entities.size(); ++i)
      if (!typedefEntity[i] && NamesBetweenBlanks(texts[i], name)) at = i;
    std::wstring text = line + L"\n";
    if (at < entities.size()) text = LeadingDeclarations(texts[at]) + text;
    entities.insert(entities.begin() + static_cast<std::ptrdiff_t>(at), entity);
    texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(at), text);
    typedefEntity.insert(typedefEntity.begin() + static_cast<std::ptrdiff_t>(at), true);
  }
  if (capture.is_open()) {
    for (size_t i = 0; i < entities.size(); ++i) {
      printf("IDL entity %s\n", toNarrow(entities[i]).c_str());
      capture << "\nEntity: " << toNarrow(entities[i]) << "\n" << toNarrow(texts[i]);
    }
    fflush(stdout);
  }
  // The pointers are taken only now that nothing is inserted any more; an insertion moves the
  // strings and would leave earlier pointers dangling.
  std::vector<const wchar_t*> namePointers, textPointers;
  for (size_t i = 0; i < entities.size(); ++i) {
    namePointers.push_back(entities[i].c_str());
    textPointers.push_back(texts[i].c_str());
  }
  // When each interface is covered and no typedef is missing, there is nothing to send, which is a
  // success.
  if (entities.empty()) return 0;
  if (!repository.DefineIDLs(namePointers.data(), textPointers.data(), static_cast<int>(entities.size()))) {
    const wchar_t* error = repository.GetErrorText();
    Message(Format(T(kAddingComponentIdl), {package, error ? error : L""}));
    return KX_GEN_FAIL;
  }
  return 0;
}

// The list can already hold the component's properties from the server. SetProperty replaces those
// named here and leaves the others standing, so settings made on the server under other names
// survive a deployment.
void BuildRun::SetComponentProperties(KXGStringList& list, KXGOCGComponentInfo& component, const std::wstring& entity) {
  const std::wstring package = Package(), object = Text(component.objectName);
  auto set = [&](const wchar_t* suffix, const std::wstring& value) {
    SetProperty(list, (std::wstring(kComponentPrefix) + suffix).c_str(), value.c_str());
  };
  // The object that implements the existing interface is listed under that interface's module and
  // name; any other object gets the package and its own component name.
  const bool implementer =
      info_.implementsInterface && info_.interfaceName && EqualNoCase(object, Text(info_.interfaceName));
  set(L"interfaces", implementer ? Text(info_.moduleName) + L"::" + Text(info_.interfaceName)
                                 : package + L"::" + Text(component.componentName));
  // The component's own id, then its class's ancestors up to the first system class.
  std::wstring ids = L"IDL:" + entity + L":1.0";
  KXIClassDef* found = nullptr;
  if (KXIGeneratorHost* host = g_.host) {
    KXIClassLookup* application = nullptr;
    if (SUCCEEDED(host->GetClassLookup(&application)) && application) {
      KXIString* name = nullptr;
      if (SUCCEEDED(CreateKXIString(object.c_str(), &name)) && name) {
        if (FAILED(application->FindClass(name, &found))) found = nullptr;
        name->Release();
      }
      application->Release();
    }
  }
  KXIClassDef* ancestor = nullptr;
  if (found && SUCCEEDED(found->GetAncestor(&ancestor))) {
    // The ids grow by one for each ancestor, such as "IDL:shop/Orders:1.0,IDL:shop/n_base:1.0".
    // The flag starts at 1, so a class that does not say whether it is a system type ends the walk
    // like a system class does.
    while (ancestor) {
      int system = 1;
      if (FAILED(ancestor->GetIsSystemType(&system)) || system) break;
      KXIString* name = nullptr;
      ancestor->GetName(&name);
      ids += L",IDL:" + package + L"/" + Text(name) + L":1.0";
      if (name) name->Release();
      KXIClassDef* next = nullptr;
      if (FAILED(ancestor->GetAncestor(&next))) next = nullptr;
      ancestor->Release();
      ancestor = next;
    }
  }
  // Still set when the loop was left at a system class; after a walk to the very top it is null.
  if (ancestor) ancestor->Release();
  if (found) found->Release();
  set(L"ids", ids);
  set(L"type", L"kx");
  set(L"kx.version", L"17.0");
  set(L"name", entity);
  // The application's name without its extension, when the host gives an application.
  const wchar_t* application = session_ ? RtGetDefaultApplication(session_) : nullptr;
  // The folder is cut off before the last dot is looked for, so that a dot in a folder name does
  // not count: "C:\\v1.2\\order" gives "order", and so does "C:\\app\\order.exe".
  if (application && *application) {
    std::wstring name = application;
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    set(L"kx.appname", name);
  }
  set(L"kx.class", object);
  // A library flagged 1 gets an entry of its own, and the others share one entry for the
  // consolidated library at the end. With a.kxl flagged, b.kxl and c.kxl not, and all.kxl as the
  // consolidated name, the list is "$a.kxd;$all.kxd;".
  std::wstring libraryList;
  if (info_.liveEditing) {
    libraryList = Text(g_.liveEditLibraryList);
  } else {
    bool consolidated = false;
    for (int i = 0; i < g_.libraries.GetCount(); ++i) {
      if (!g_.libraries.GetAt(i) || !*g_.libraries.GetAt(i)) continue;
      const bool own = g_.libraryFlags && i < g_.libraryFlagCount && g_.libraryFlags[i] == 1;
      if (own) {
        libraryList += L"$" + DeployedFileName(g_.libraries.GetAt(i)) + L";";
      } else {
        consolidated = true;
      }
    }
    if (consolidated) libraryList += L"$" + DeployedFileName(Text(g_.consolidatedLibrary)) + L";";
  }
  set(L"kx.librarylist", libraryList);
  set(L"kx.cookie", Number(component.cookie));
  // Type 1 is written as shared and never as thread safe, whatever its threadSafe field says. A
  // type 2 component counts as shared only with exactly one instance. Pooling is switched off
  // during a live edit, and a timeout of -1 is written as an empty text.
  const bool shared = component.componentType == 1;
  set(L"sharing", Flag(shared || (component.componentType == 2 && component.serviceInstances == 1)));
  set(L"thread.safe", Flag(!shared && component.threadSafe == 1));
  set(L"kx.live_edit", Flag(info_.liveEditing));
  set(L"pooling", Flag(component.instancePooling && !info_.liveEditing));
  set(L"timeout", component.timeout == -1 ? std::wstring() : Number(component.timeout));
  // The stored number is the index: 3 gives "requires_new". A number outside 1 to 6 gives the
  // first entry, so the table is not read past its end. A new type has to be added at the end, and
  // the range below widened with it.
  static const wchar_t* const kTransactions[] = {L"not_supported", L"supports",   L"requires", L"requires_new",
                                                 L"mandatory",     L"corba_tran", L"never"};
  const int tx = component.transactionType;
  set(L"tx_type", tx >= 1 && tx <= 6 ? kTransactions[tx] : kTransactions[0]);
  set(L"kx.debug", Flag(component.remoteDebugging));
  set(L"tx_vote", Flag(component.voteDemarcation));
  set(L"bind.thread", Flag(info_.bindThread));
  set(L"kx.trace", L"");
  set(L"roles", Text(component.roles));
  set(L"webservice", Flag(component.ejbWebService));
  // The user's pairs come after the generated values and can therefore overrule them. Only
  // is_service is set later still and cannot be changed this way.
  const std::vector<std::wstring> extra = Split(Text(component.additionalProperties), kPairSeparator);
  for (size_t i = 0; i + 1 < extra.size(); i += 2) SetProperty(list, extra[i].c_str(), extra[i + 1].c_str());
  set(L"is_service", Flag(component.componentType == 2));
}

// Reads the server's properties, adds the package and its services and writes them back only if
// something changed. A failure adds a message but does not fail the build, since nothing is
// returned to DefinePackage.
void BuildRun::UpdateServerLists(OcelinRepositoryClient& repository, const std::wstring& serverName) {
  const std::wstring package = Package();
  KXGStringList list;
  if (!repository.GetProperties(L"Server", serverName.c_str(), &list)) {
    const wchar_t* error = repository.GetErrorText();
    Message(Format(T(kAddingPackage), {package, error ? error : L""}));
    return;
  }
  bool changed = false;
  const wchar_t* packagesName = L"com.talvern.ocelin.server.packages";
  const std::wstring packages = FindProperty(list, packagesName) ? FindProperty(list, packagesName) : L"";
  bool listed = false;
  // Blanks around an entry and its case do not matter, so " Shop" in the list counts as the
  // package "shop" and it is not listed twice.
  for (const std::wstring& entry : Split(packages, L',')) listed = listed || EqualNoCase(Trimmed(entry), package);
  if (!listed) {
    SetProperty(list, packagesName, (packages.empty() ? package : packages + L"," + package).c_str());
    changed = true;
  }
  std::vector<std::wstring> services;
  for (int i = 0; i < ComponentCount(); ++i) {
    KXGOCGComponentInfo& c = Component(i);
    if (c.componentType != 2 || !c.componentName || Text(c.componentName).empty()) continue;
    std::wstring entry = package + L"/" + Text(c.componentName);
    // One instance is written without a number, as shop/Clock; three are written as shop/Clock[3].
    if (c.serviceInstances != 1) entry += L"[" + Number(c.serviceInstances) + L"]";
    services.push_back(entry);
  }
  if (!services.empty()) {
    const wchar_t* servicesName = L"com.talvern.ocelin.server.services";
    const std::wstring existing = FindProperty(list, servicesName) ? FindProperty(list, servicesName) : L"";
    // Entries are compared without their instance number, so that shop/Clock[3] replaces an older
    // shop/Clock and does not stand beside it. Without a bracket, find gives npos and the whole
    // entry is kept.
    auto bare = [](const std::wstring& entry) {
      const std::wstring trimmed = Trimmed(entry);
      return trimmed.substr(0, trimmed.find(L'['));
    };
    std::wstring value;
    // Entries of other components are kept in their order and this project's services follow. From
    // "shop/Clock,crm/Mail" comes "crm/Mail,shop/Clock" on the first deployment; the next one
    // gives the same text and writes nothing.
    for (const std::wstring& entry : Split(existing, L',')) {
      if (Trimmed(entry).empty()) continue;
      bool replaced = false;
      for (const std::wstring& mine : services) replaced = replaced || EqualNoCase(bare(entry), bare(mine));
      if (!replaced) value += (value.empty() ? L"" : L",") + entry;
    }
    for (const std::wstring& mine : services) value += (value.empty() ? L"" : L",") + mine;
    if (value != existing) {
      SetProperty(list, servicesName, value.c_str());
      changed = true;
    }
  }
  if (changed && !repository.Define(L"Server", serverName.c_str(), &list)) {
    const wchar_t* error = repository.GetErrorText();
    Message(Format(T(kAddingPackage), {package, error ? error : L""}));
  }
}

HRESULT BuildRun::DefinePackage() {
  const std::wstring package = Package();
  std::unique_ptr<OcelinRepositoryClient> repository(NewRepository());
  std::unique_ptr<OcelinManagementClient> management(NewManagement());
  HRESULT result = 0;
  // The repository connection is required, and Connect has reported its failure. The management
  // connection is not: without it the server name stays "Ocelin" and the components are not
  // refreshed.
  if (!repository || !management || !Connect(*repository)) return KX_GEN_FAIL;
  const bool managed = management->Connect() != 0;
  KXGStringList list;
  // A package that exists keeps the properties that are not set here. The result also decides
  // below whether the components' old properties are asked for.
  const bool existed = repository->GetProperties(L"Package", package.c_str(), &list) != 0;
  SetProperty(list, L"com.talvern.ocelin.description", Text(info_.packageComment).c_str());
  SetProperty(list, L"com.talvern.ocelin.package.java.package", Text(info_.javaPackageName).c_str());
  const std::vector<std::wstring> extra = Split(Text(info_.packageProperties), kPairSeparator);
  for (size_t i = 0; i + 1 < extra.size(); i += 2) SetProperty(list, extra[i].c_str(), extra[i + 1].c_str());
  if (!repository->DefinePackage(package.c_str(), &list)) {
    const wchar_t* error = repository->GetErrorText();
    Message(Format(T(kAddingPackage), {package, error ? error : L""}));
    return KX_GEN_FAIL;
  }
  std::wstring serverName = L"Ocelin";
  KXIString* name = nullptr;
  if (managed && management->GetServer(&name) && name) {
    if (!Text(name).empty()) serverName = Text(name);
  }
  if (name) name->Release();
  for (int i = 0; i < ComponentCount(); ++i) {
    KXGOCGComponentInfo& component = Component(i);
    const std::wstring componentName = Text(component.componentName);
    if (componentName.empty()) continue;
    const std::wstring entity = package + L"/" + componentName;
    KXGStringList properties;
    if (existed) repository->GetProperties(L"Component", entity.c_str(), &properties);
    SetComponentProperties(properties, component, entity);
    if (!repository->DefineComponent(entity.c_str(), &properties)) {
      const wchar_t* error = repository->GetErrorText();
      Message(Format(T(kAddingComponent), {entity, error ? error : L""}));
      // A component that fails does not stop the others: the failure is kept for the return value,
      // the remaining components are still defined and the server's lists are still updated.
      result = KX_GEN_FAIL;
      continue;
    }
    if (managed) management->Refresh(L"Component", entity.c_str());
  }
  UpdateServerLists(*repository, serverName);
  return result;
}

HRESULT BuildRun::GenerateLibraries() {
  Progress(kProgressLibraries);
  std::wstring consolidated;
  const std::wstring name = Text(g_.consolidatedLibrary);
  bool anyConsolidated = false;
  // A consolidated library is needed as soon as one library that is not empty lacks the flag 1. A
  // name that was given is checked even when no library needs it, so an unusable one ends the
  // build either way.
  for (int i = 0; i < g_.libraries.GetCount(); ++i)
    anyConsolidated = anyConsolidated || (g_.libraries.GetAt(i) && *g_.libraries.GetAt(i) &&
                                          !(g_.libraryFlags && i < g_.libraryFlagCount && g_.libraryFlags[i] == 1));
  if (anyConsolidated || !name.empty()) {
    if (!ConsolidatedOutputPath(name, &consolidated)) {
      Box(T(kBadConsolidatedPath));
      return KX_GEN_FAIL;
    }
  }
  if (!session_) {
    Message(T(kNoApplication));
    return KX_GEN_FAIL;
  }
  std::vector<std::wstring> libraries, classes;
  std::vector<int> modes;
  for (int i = 0; i < g_.libraries.GetCount(); ++i) {
    const wchar_t* path = g_.libraries.GetAt(i);
    // An empty entry is left out of both vectors, so libraries and modes stay in step, while the
    // flags are still read with the index of the original list.
    if (!path || !*path) continue;
    libraries.push_back(path);
    const bool own = g_.libraryFlags && i < g_.libraryFlagCount && g_.libraryFlags[i] == 1;
    // A library with its own flag gets mode 0. For the rest, includeUnreferencedObjects decides
    // between 4 and 1.
    modes.push_back(own ? 0 : g_.includeUnreferencedObjects ? 4 : 1);
  }
  for (int i = 0; i < ComponentCount(); ++i)
    if (Component(i).objectName) classes.push_back(Text(Component(i).objectName));
  std::wstring message;
  std::vector<std::wstring> written;
  BuildRuntimeLibraries(session_, anyConsolidated ? consolidated : std::wstring(), libraries, modes, classes,
                        Text(g_.resourceFile), &written, &message);
  if (!message.empty()) Message(message);
  g_.builtConsolidatedLibrary = anyConsolidated ? consolidated : std::wstring();
  // UploadLibraries works from this list, sends the files, deletes the ones made for the upload
  // and then clears it.
  g_.builtLibraries = written;
  return 0;
}

void BuildRun::UploadLibraries() {
  Progress(kProgressUpload);
  const std::wstring package = Package();
  // The server runs the compiled objects: the sources stay home.
  for (const std::wstring& path : g_.builtLibraries) {
    // A built path that is also one of the project's own libraries is the developer's file. It is
    // neither stripped of its sources here nor deleted at the end.
    bool own = false;
    for (int i = 0; i < g_.libraries.GetCount(); ++i) own = own || EqualNoCase(path, g_.libraries.GetAt(i));
    if (!own) StripSourceEntries(session_, path);
  }
  std::unique_ptr<OcelinRepositoryClient> repository(NewRepository());
  if (repository) {
    for (int i = 0; i < ComponentCount(); ++i) {
      KXGOCGComponentInfo& component = Component(i);
      const std::wstring componentName = Text(component.componentName);
      if (componentName.empty()) continue;
      // Each component gets its own copy of every built file: two components and three files make
      // six uploads. The failures are added to the messages and the loop goes on.
      for (const std::wstring& path : g_.builtLibraries) {
        const std::wstring location =
            RepositoryLocation(package, componentName, component.cookie, path.substr(path.find_last_of(L"\\/") + 1));
        const UploadOutcome outcome = UploadLibraryFile(*repository, location, path);
        // Read right after the upload, before the client is used again and its error text can
        // change. An empty file matches none of the cases below and is passed over without a
        // message.
        const wchar_t* error = repository->GetErrorText();
        if (outcome == UploadOutcome::OpenFailed) Message(Format(T(kFileOpenFailed), {path}));
        if (outcome == UploadOutcome::PutFailed)
          Message(Format(E(kUploadFailedHarbex, kUploadFailed), {componentName, error ? error : L""}));
        if (outcome == UploadOutcome::PutByPathFailed)
          Message(Format(T(kAddingComponent), {componentName, error ? error : L""}));
      }
    }
  }
  // The built files that are none of the project's libraries go.
  for (const std::wstring& path : g_.builtLibraries) {
    bool own = false;
    for (int i = 0; i < g_.libraries.GetCount(); ++i) own = own || EqualNoCase(path, g_.libraries.GetAt(i));
    if (!own) DeleteFileW(path.c_str());
  }
  g_.builtLibraries.clear();
}

void BuildRun::WaitForServer() {
  // A connection of its own, because Run has dropped the earlier one by now. If the server cannot
  // be reached there is nothing to wait for, and no message is added.
  std::unique_ptr<OcelinManagementClient> management(NewManagement());
  if (!management) return;
  if (management->Connect() && !WaitWhileServerBusy(*management, kBusySteps))
    Message(Format(T(kStillBusy), {Number(kBusySteps / 10)}));
}

void BuildRun::WriteGenerationMessages() {
  g_.PostHostMessage(T(kGenerationMessages), nullptr);
  // The messages are handed to Format as texts and not as formats, so a percent sign in one of
  // them is shown as it is.
  const std::wstring format = T(kMessageLine);
  for (int i = 0; i < g_.generationMessages.GetCount(); ++i)
    g_.PostHostMessage(Format(format, {g_.generationMessages.GetAt(i)}), nullptr);
}

// Most steps run only while result is a success. The check for the Java package, the emptying of
// the work lists, the wait, the messages, EndBuild and the return of the DEBUG symbol come after a
// failure too, so a new step must not return early past them.
HRESULT BuildRun::Run() {
  session_ = ApplicationSession(g_.host);
  if (!session_) session_ = g_.applicationRecord;
  // 1, 2
  TakeDebugSymbol();
  if (g_.host) g_.host->BeginBuild(g_.Primary());
  // What the last build left is cleared before the checks, so that even a project refused by
  // Validate shows only its own messages.
  g_.generationMessages.Clear();
  g_.idlNames.Clear();
  g_.idlTexts.Clear();
  // 3: nothing reaches the server before the project is checked.
  HRESULT result = Validate();
  // 4
  std::unique_ptr<OcelinManagementClient> management;
  if (SUCCEEDED(result)) {
    // Done before the first client is made, because each client takes host, port, login and
    // password from info_.
    ApplyServerProfile(info_);
    management.reset(NewManagement());
    if (!management || !management->Connect()) {
      const wchar_t* error = management ? management->GetErrorText() : nullptr;
      ServerDown(error ? error : L"");
      result = KX_GEN_FAIL;
    } else {
      result = CheckServerVersion(*management);
    }
  }
  // 5-7
  if (SUCCEEDED(result) && !info_.liveEditing) result = Rebuild();
  // Must come before the IDL run: it parses the project's objects into the generator's parser, and
  // GenerateIdl reads the parser's declarations.
  if (SUCCEEDED(result)) result = CollectComponents(g_);
  if (SUCCEEDED(result)) result = GenerateIdl();
  // 8
  if (SUCCEEDED(result)) result = CheckServerKind(*management);
  management.reset();
  // 9: the existing interface's check only adds messages.
  if (SUCCEEDED(result) && info_.implementsInterface) {
    const std::wstring implemented = Text(info_.interfaceName);
    if (implemented.empty()) {
      result = KX_GEN_FAIL;
    } else if (ImplementsInProject()) {
      std::wstring generated;
      for (int i = 0; i < g_.idlNames.GetCount(); ++i) {
        const std::wstring entity = g_.idlNames.GetAt(i);
        const size_t colons = entity.find(L"::");
        if (colons != std::wstring::npos && EqualNoCase(entity.substr(colons + 2), implemented))
          generated = g_.idlTexts.GetAt(i);
      }
      KXGStringList typedefs;
      // The lines are bared for the comparison: "\ttypedef T NAME;" is handed over as "typedef T
      // NAME".
      for (const std::wstring& line : idlTypedefs_) {
        std::wstring text = line;
        while (!text.empty() && (text[0] == L'\t' || text[0] == L' ')) text.erase(0, 1);
        while (!text.empty() && text.back() == L';') text.pop_back();
        typedefs.Add(text.c_str());
      }
      std::unique_ptr<OcelinRepositoryClient> repository(NewRepository());
      std::wstring message;
      if (repository &&
          FAILED(CheckExistingInterface(*repository, Text(info_.moduleName), implemented, generated, typedefs,
                                        &message)) &&
          !message.empty())
        Message(message);
    }
  }
  // 10
  if (SUCCEEDED(result) && !ImplementsInProject()) {
    std::unique_ptr<OcelinRepositoryClient> repository(NewRepository());
    if (!repository || !Connect(*repository)) {
      result = KX_GEN_FAIL;
    } else {
      // The cookies are brought up to date before the components are defined and the libraries
      // uploaded, since both the properties and the repository path contain the cookie.
      result = g_.UpdateComponentCookies(repository.get());
      if (SUCCEEDED(result) && info_.deployIdl) result = DefineIdl(*repository);
    }
  }
  // 11: made whatever the outcome so far.
  for (int i = 0; i < ComponentCount(); ++i) {
    if (!Component(i).ejbWebService) continue;
    if (Text(info_.javaPackageName).empty()) {
      Box(T(kJavaPackageEmpty));
      result = KX_GEN_FAIL;
    }
    // One component is enough to need the Java package, so the box is shown once and not for each
    // of them.
    break;
  }
  // 12
  if (SUCCEEDED(result)) result = DefinePackage();
  // 13
  if (g_.workNames) {
    // The lists, the parser and the IDL texts served the steps above and are emptied after a
    // failure too. New empty lists take the place of the released ones, so that the generator does
    // not keep pointers to freed objects.
    g_.workNames->Release();
    g_.workNames = nullptr;
  }
  if (g_.workClasses) {
    g_.workClasses->Release();
    g_.workClasses = nullptr;
  }
  CreateKXIStringList(&g_.workNames);
  CreateKXIClassDefList(&g_.workClasses);
  g_.parser.Reset();
  g_.idlNames.Clear();
  g_.idlTexts.Clear();
  // 14
  if (SUCCEEDED(result) && !info_.liveEditing) {
    result = GenerateLibraries();
    if (SUCCEEDED(result)) UploadLibraries();
  }
  // 15
  if (SUCCEEDED(result) && AnyComponent(&KXGOCGComponentInfo::serverWebService)) ExposeWebServices(&g_);
  // 16-18 happen after any failure.
  WaitForServer();
  WriteGenerationMessages();
  // The host is told that the build has ended before the symbol is restored, because that step can
  // ask a question and start a full rebuild of the target.
  if (g_.host) g_.host->EndBuild();
  // 19
  RestoreDebugSymbol(SUCCEEDED(result));
  return SUCCEEDED(result) ? 0 : KX_GEN_FAIL;
}

// Declared here because the wrappers below call them, while their bodies follow in a later part of
// the unnamed namespace.
HRESULT SetObjectsOf(KXOCGGeneratorState& generator, KXIClassDef** definitions, uint32_t count);
HRESULT CollectComponentsOf(KXOCGGeneratorState& generator);

}  // namespace

// ---- The generator's operations.

HRESULT Build(KXOCGGeneratorState& generator) {
  if (!generator.info) return KX_GEN_FAIL;
  // No exception leaves the generator: memory running out ends the build with 1118.
  try {
    BuildRun run(generator);
    return run.Run();
  } catch (...) {
    // By now the unwinding has destroyed the run, so the DEBUG symbol is already back. Any
    // exception that gets this far is reported with the message for lack of memory.
    generator.generationMessages.Add(LoadText(kNoMemory).c_str());
    if (generator.host) generator.host->EndBuild();
    return KX_GEN_FAIL;
  }
}

HRESULT SetObjects(KXOCGGeneratorState& generator, KXIClassDef** definitions, uint32_t count) {
  try {
    return SetObjectsOf(generator, definitions, count);
  } catch (...) {
    return KX_GEN_FAIL;
  }
}

HRESULT CollectComponents(KXOCGGeneratorState& generator) {
  try {
    return CollectComponentsOf(generator);
  } catch (...) {
    return KX_GEN_FAIL;
  }
}

HRESULT GetProjectStatus(KXOCGGeneratorState& generator, KXIString** text) {
  if (!text) return KX_GEN_FAIL;
  *text = nullptr;
  try {
    return SUCCEEDED(CreateKXIString(ProjectStatusText(generator).c_str(), text)) && *text ? 0 : KX_GEN_FAIL;
  } catch (...) {
    return KX_GEN_FAIL;
  }
}

namespace {

HRESULT SetObjectsOf(KXOCGGeneratorState& generator, KXIClassDef** definitions, uint32_t count) {
  // A null array is accepted together with a count of 0, which empties the project.
  if (!generator.info || (count && !definitions)) return KX_GEN_FAIL;
  KXGOCGServerInfo& info = *generator.info;
  std::vector<std::wstring> names;
  for (uint32_t i = 0; i < count; ++i) {
    KXIString* name = nullptr;
    if (definitions[i] && SUCCEEDED(definitions[i]->GetName(&name)) && name) {
      names.push_back(Text(name));
      name->Release();
    }
  }
  const int old = info.components ? info.componentCount : 0;
  // Compared with the names found and not with count, since a null definition or one without a
  // name is left out.
  bool changed = static_cast<int>(names.size()) != old;
  KXGOCGComponentInfo* block = names.empty() ? nullptr : KXGOCGNewComponentBlock(static_cast<int32_t>(names.size()));
  if (!names.empty() && !block) return KX_GEN_FAIL;
  for (size_t i = 0; i < names.size(); ++i) {
    KXIString* key = nullptr;
    if (FAILED(CreateKXIString(names[i].c_str(), &key)) || !key) {
      KXGOCGDeleteComponentBlock(block);
      return KX_GEN_FAIL;
    }
    const int at = info.FindComponent(key);
    if (at >= 0) {
      // An object the project already has keeps its settings and only moves to its new place.
      // Going from a, b to b, a finds b at 1 while i is 0, which counts as a change. A new object
      // starts with its own name as the component name.
      block[i] = info.components[at];
      changed = changed || at != static_cast<int>(i);
    } else {
      block[i].objectName = key;
      // The block keeps the string in objectName and needs a reference of its own, because the one
      // from its creation is released at the end of the round.
      key->AddRef();
      KXIString* component = nullptr;
      if (SUCCEEDED(CreateKXIString(names[i].c_str(), &component))) block[i].componentName = component;
      changed = true;
    }
    key->Release();
  }
  // The implementing object gone: a warning; still there: its component implements it.
  if (info.implementsInterface && info.interfaceName) {
    const std::wstring implemented = Text(info.interfaceName);
    bool present = false;
    for (size_t i = 0; i < names.size(); ++i) {
      if (!EqualNoCase(names[i], implemented)) continue;
      present = true;
      block[i].implementsInterface = 1;
    }
    if (!present) {
      const std::wstring text =
          Format(LoadText(kRemovedImplementation), {Text(info.moduleName), implemented, implemented});
      generator.ShowMessage(GetActiveWindow(), text.c_str(), LoadText(kCaption).c_str(), MB_OK | MB_ICONWARNING, 1);
    }
  }
  // The old block is replaced only now, as the loop above was still looking up and copying entries
  // from it. A failure before this point leaves the project as it was.
  info.componentCount = static_cast<int32_t>(names.size());
  info.SetComponents(block);
  // The request to ignore a change holds for one call and is used up by it, even if that call
  // changed nothing.
  if (generator.ignoreNextObjectChange) {
    generator.ignoreNextObjectChange = 0;
  } else if (changed) {
    generator.modified = 1;
  }
  return 0;
}

HRESULT CollectComponentsOf(KXOCGGeneratorState& generator) {
  if (!generator.info) return KX_GEN_FAIL;
  KXGOCGServerInfo& info = *generator.info;
  if (generator.workNames) generator.workNames->Release();
  if (generator.workClasses) generator.workClasses->Release();
  // Set to null right after the release, so that a failure to create the new lists does not leave
  // pointers to the old ones for a later step to release again.
  generator.workNames = nullptr;
  generator.workClasses = nullptr;
  if (FAILED(CreateKXIStringList(&generator.workNames)) || FAILED(CreateKXIClassDefList(&generator.workClasses)))
    return KX_GEN_FAIL;
  KXGOptions options;
  RtSession* session = ApplicationSession(generator.host);
  if (!session && SyGetIdeContext()) session = SyGetIdeContext()->session;
  generator.BuildOptions(session, &options);
  // The same condition as BuildRun::ImplementsInProject, worked out here without a run. It turns
  // the events in the script list off when an existing interface is implemented.
  const bool implementsHere =
      info.implementsInterface && info.interfaceName && info.FindComponent(info.interfaceName) >= 0;
  auto setNumber = [&](const wchar_t* name, long number) {
    KXIValue* value = nullptr;
    if (SUCCEEDED(CreateKXIValue(15, session, &value)) && value) {
      value->SetValueFromLong(number);
      options.SetByName(name, value);
      value->Release();
    }
  };
  setNumber(L"CollapseClassHierarchy", info.collapseClassHierarchy ? 1 : 0);
  setNumber(L"IncludeEventsInScriptList", implementsHere ? 0 : 1);
  // The parser is emptied and given its options before the first class is parsed; a second call
  // therefore starts afresh and does not add to the earlier declarations.
  generator.parser.Reset();
  generator.parser.SetOptions(options);
  KXIClassLookup* application = nullptr;
  if (generator.host && FAILED(generator.host->GetClassLookup(&application))) application = nullptr;
  HRESULT result = 0;
  const int count = info.components ? info.componentCount : 0;
  for (int i = 0; i < count && SUCCEEDED(result); ++i) {
    KXIString* name = info.components[i].objectName;
    if (!name) continue;
    KXIClassDef* definition = nullptr;
    if (!application || FAILED(application->FindClass(name, &definition))) definition = nullptr;
    // Without a class lookup, or for a class that is not found, the component fails like one that
    // cannot be parsed. The loop ends at the first failure, so only one box is shown.
    const HRESULT parsed = definition ? generator.parser.Parse(definition) : KX_GEN_FAIL;
    if (FAILED(parsed)) {
      const std::wstring text = Format(LoadText(parsed == kVisualClass ? kVisualObject : kCannotDeploy), {Text(name)});
      generator.ShowMessage(GetActiveWindow(), text.c_str(), LoadText(kCaption).c_str(), MB_OK | MB_ICONERROR, 0);
      generator.generationMessages.Add(text.c_str());
      result = KX_GEN_FAIL;
    } else {
      // Classes and names are added in pairs and so stay in step; a component without an object
      // name is in neither list.
      generator.workClasses->Add(definition);
      generator.workNames->Add(name);
    }
    if (definition) definition->Release();
  }
  if (application) application->Release();
  return result;
}

}  // namespace

std::wstring ProjectStatusText(const KXOCGGeneratorState& generator) {
  std::wstring text;
  if (!generator.info) return text;
  const KXGOCGServerInfo& info = *generator.info;
  // No line break is added here, so the breaks between the lines have to come with the texts of
  // the string table. A text that is the same for both editions is passed with its id twice.
  auto line = [&](UINT harbexId, UINT serverId, const std::wstring& value) {
    text += generator.EditionText(harbexId, serverId) + value;
  };
  line(kStatusTitleHarbex, kStatusTitle, L"");
  line(kStatusPackageHarbex, kStatusPackage, Text(info.packageName));
  line(kStatusCommentHarbex, kStatusComment, Text(info.packageComment));
  line(kStatusJavaPackage, kStatusJavaPackage, Text(info.javaPackageName));
  line(kStatusUnsupported, kStatusUnsupported, LoadText(info.errorOnUnsupportedTypes ? kYes : kNo));
  line(kStatusProfileHarbex, kStatusProfile, Text(info.profileName));
  line(kStatusHostHarbex, kStatusHost, Text(info.hostName));
  line(kStatusPortHarbex, kStatusPort, Number(info.port));
  line(kStatusLoginHarbex, kStatusLogin, Text(info.loginId));
  line(kStatusSaveLogin, kStatusSaveLogin, LoadText(info.saveLogin ? kYes : kNo));
  // The component names line up under the heading's in one column (tab width 8): beyond
  // the heading ("Objects selected", 16 characters) and at least two characters beyond the
  // longest object name (the rows' two leading blanks counted), raised to a multiple of 8.
  const int count = info.components ? info.componentCount : 0;
  const std::wstring objects = LoadText(kStatusObjects);
  const size_t lastBreak = objects.find_last_of(L"\r\n");
  // Only the part after the last line break counts as the width, as the table's text can begin
  // with breaks of its own.
  const size_t heading = objects.size() - (lastBreak == std::wstring::npos ? 0 : lastBreak + 1);
  size_t longest = 0;
  for (int i = 0; i < count; ++i) longest = std::max(longest, Text(info.components[i].objectName).size());
  // With a heading of 16 characters and a longest name of 16, the largest of 16, 17 and 20 is 20,
  // which is raised to 24. With a longest name of 3 it is 17, which gives 24 too.
  const size_t column = (std::max(std::max<size_t>(16, heading + 1), 2 + longest + 2) + 7) / 8 * 8;
  auto tabs = [column](size_t at) {
    std::wstring out;
    while (at < column) {
      out += L'\t';
      // A TAB goes to the next multiple of 8: from 5 to column 24 takes three (8, 16, 24), from 18
      // only one.
      at = (at / 8 + 1) * 8;
    }
    return out;
  };
  text += objects + tabs(heading) + LoadText(kStatusComponentName);
  for (int i = 0; i < count; ++i) {
    const std::wstring object = Text(info.components[i].objectName);
    text += L"\r\r\n  " + object + tabs(2 + object.size()) + Text(info.components[i].componentName);
  }
  // The text grows with the messages: none is cut.
  if (generator.generationMessages.GetCount() > 0) {
    text += L"\r\r\n\r\r\nGeneration messages:";
    for (int i = 0; i < generator.generationMessages.GetCount(); ++i)
      text += std::wstring(L"\r\r\n  ") + generator.generationMessages.GetAt(i);
  }
  return text;
}

// ---- Shared steps.

RtSession* ApplicationSession(KXIGeneratorHost* host) {
  if (!host) return nullptr;
  KXIClassLookup* application = nullptr;
  if (FAILED(host->GetClassLookup(&application)) || !application) return nullptr;
  RtSession* session = nullptr;
  if (FAILED(application->GetApplicationRecord(&session))) session = nullptr;
  // Only the lookup is released; the session is handed on as a plain pointer that the callers here
  // use and do not free. When it is null, Run falls back on the generator's applicationRecord and
  // CollectComponentsOf on the development environment's session.
  application->Release();
  return session;
}

int RebuildApplication(RtSession* session, bool full) {
  if (!session) return -1;
  // The rebuild's export is bound by its undecorated name.
  HMODULE compiler = GetModuleHandleW(L"kxcompiler.dll");
  // The type is taken from the declared function, so the call below is checked against its
  // parameters. The module is only looked up and not loaded: if it is not in the process yet, the
  // result is -1.
  auto rebuild = compiler ? reinterpret_cast<decltype(&cm_rebuild_application)>(
                                reinterpret_cast<void*>(GetProcAddress(compiler, "cm_rebuild_application")))
                          : nullptr;
  if (!rebuild) return -1;
  cm_rebuild_request request{};
  int status = 0;
  rebuild(session, full ? 1 : 0, &request, &status);
  // The error list the rebuild leaves in the session's compiler is freed here; the caller gets the
  // status alone.
  if (void* context = RtGetSessionCompiler(session)) cm_free_error_list(static_cast<cm_context*>(context));
  return status;
}

bool ConsolidatedOutputPath(const std::wstring& name, std::wstring* path) {
  if (!path) return false;
  std::wstring result;
  const bool absolute = name.find(L':') != std::wstring::npos || name.compare(0, 2, L"\\\\") == 0;
  const size_t slash = name.find_last_of(L'\\');
  if (absolute) {
    // Only a backslash separates the folder here, so "C:/out/all.kxl" and "C:all.kxl" are refused.
    if (slash == std::wstring::npos || slash == 0) return false;
    const std::wstring folder = name.substr(0, slash);
    wchar_t probe[MAX_PATH] = {};
    // Making a temporary file shows that the folder exists and can be written to before the long
    // build starts. The probe is deleted at once.
    if (!GetTempFileNameW(folder.c_str(), L"OCL", 0, probe)) return false;
    DeleteFileW(probe);
    result = name;
  } else {
    // A name that is not absolute must be a bare file name: "all.kxl" goes to the user's temporary
    // folder, while "out\\all.kxl" and an empty name are refused.
    if (name.empty() || name.find_first_of(L"\\/:") != std::wstring::npos) return false;
    wchar_t temp[MAX_PATH] = {};
    if (!GetTempPathW(MAX_PATH, temp)) return false;
    result = std::wstring(temp) + name;
  }
  // The last letter turns the library's name into the built file's, all.kxl into all.kxd. Both
  // branches above leave a text that is not empty.
  result.back() = L'd';
  *path = result;
  return true;
}

std::wstring DeployedFileName(const std::wstring& path) {
  // Without a separator find_last_of gives npos, and adding 1 makes it 0, so the whole text is the
  // name. The last letter is changed as in ConsolidatedOutputPath, so that the library list names
  // the files that are uploaded.
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  if (!name.empty()) name.back() = L'd';
  return name;
}

int BuildRuntimeLibraries(RtSession* session, const std::wstring& consolidatedPath,
                          const std::vector<std::wstring>& libraries, const std::vector<int>& modes,
                          const std::vector<std::wstring>& classes, const std::wstring& resourceFile,
                          std::vector<std::wstring>* written, std::wstring* message) {
  if (written) written->clear();
  if (message) message->clear();
  // These vectors only point into the caller's strings, which stay unchanged during the call. Only
  // the number of libraries is passed on, so modes must hold one entry for each of them.
  std::vector<const wchar_t*> libraryTexts, classTexts;
  for (const std::wstring& library : libraries) libraryTexts.push_back(library.c_str());
  for (const std::wstring& name : classes) classTexts.push_back(name.c_str());
  wchar_t** paths = nullptr;
  int pathCount = 0;
  const wchar_t* text = nullptr;
  const int built = RtBuildRuntimeLibrary(
      session, consolidatedPath.empty() ? nullptr : consolidatedPath.c_str(), static_cast<int>(libraryTexts.size()),
      libraryTexts.data(), modes.data(), static_cast<int>(classTexts.size()), classTexts.data(),
      resourceFile.empty() ? nullptr : resourceFile.c_str(), &paths, &pathCount, &text);
  if (message && text) *message = text;
  if (written && paths) {
    // The consolidated library first, then the others in the run-time's order.
    for (int i = 0; i < pathCount; ++i)
      if (paths[i] && !consolidatedPath.empty() && EqualNoCase(paths[i], consolidatedPath))
        written->push_back(paths[i]);
    for (int i = 0; i < pathCount; ++i)
      if (paths[i] && (consolidatedPath.empty() || !EqualNoCase(paths[i], consolidatedPath)))
        written->push_back(paths[i]);
  }
  // The paths have been copied into written before their block is given back to the session that
  // made it.
  if (paths) RtSessionFree(session, paths);
  return built;
}

std::wstring RepositoryLocation(const std::wstring& package, const std::wstring& component, int32_t cookie,
                                const std::wstring& fileName) {
  // Package shop, component Orders, cookie 5 and file all.kxd give
  // "Component/shop/Orders/C5/all.kxd". The cookie is part of the path, so another cookie means
  // another folder.
  return L"Component/" + package + L"/" + component + L"/C" + std::to_wstring(cookie) + L"/" + fileName;
}

UploadOutcome UploadLibraryFile(OcelinRepositoryClient& client, const std::wstring& location,
                                const std::wstring& localPath) {
  const HANDLE file = CreateFileW(localPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return UploadOutcome::OpenFailed;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    CloseHandle(file);
    return UploadOutcome::OpenFailed;
  }
  if (size.QuadPart == 0) {
    CloseHandle(file);
    return UploadOutcome::Empty;
  }
  std::vector<uint8_t> bytes;
  // The limit keeps the size within the 32-bit counts used for reading and for PutData. A larger
  // file, or one there is no memory for, is sent by its path instead.
  bool held = size.QuadPart <= 0x7FFFFFFF;
  if (held) {
    try {
      bytes.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
      held = false;
    }
  }
  // The file is read whole: a short read sends what is there by path instead.
  DWORD total = 0;
  // ReadFile can deliver less than was asked for, so reading goes on behind what is there. A read
  // of 0 bytes before the expected size means that the file has become shorter, and the buffer is
  // given up.
  while (held && total < bytes.size()) {
    DWORD read = 0;
    if (!ReadFile(file, bytes.data() + total, static_cast<DWORD>(bytes.size() - total), &read, nullptr) || !read) {
      held = false;
      break;
    }
    total += read;
  }
  CloseHandle(file);
  if (held) {
    return client.PutData(location.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()))
               ? UploadOutcome::Uploaded
               : UploadOutcome::PutFailed;
  }
  // Assigning an empty vector really frees the buffer, where clear would keep its memory during
  // the upload by path.
  bytes = std::vector<uint8_t>();
  return client.PutFile(location.c_str(), localPath.c_str()) ? UploadOutcome::Uploaded : UploadOutcome::PutByPathFailed;
}

void SetProperty(KXGStringList& list, const wchar_t* name, const wchar_t* value) {
  if (!name) return;
  // Names stand at even places and their values right after them. The first name that matches,
  // ignoring case, gets the new value; a null value is stored as an empty text.
  for (int i = 0; i + 1 < list.GetCount(); i += 2) {
    if (_wcsicmp(list.GetAt(i), name) == 0) {
      list.Set(i + 1, value ? value : L"");
      return;
    }
  }
  // A last unpaired item gets its value first.
  if (list.GetCount() % 2) list.Add(L"");
  list.Add(name);
  list.Add(value ? value : L"");
}

const wchar_t* FindProperty(const KXGStringList& list, const wchar_t* name) {
  if (!name) return nullptr;
  // The result points into the list, so a caller that goes on to change the list must copy it
  // first, as UpdateServerLists does.
  for (int i = 0; i + 1 < list.GetCount(); i += 2)
    if (_wcsicmp(list.GetAt(i), name) == 0) return list.GetAt(i + 1);
  return nullptr;
}

bool WaitWhileServerBusy(OcelinManagementClient& management, int maxSteps) {
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  HCURSOR previous = SetCursor(wait);
  bool ready = true;
  int steps = 0;
  while (management.HasPendingDeploy()) {
    // With 600 steps the loop sleeps 600 times, and a 601st answer of busy gives false. With 0
    // steps the server is asked once and there is no sleep.
    if (steps++ >= maxSteps) {
      ready = false;
      break;
    }
    MSG message;
    // The thread's messages are handled during the wait so that its windows keep answering. Code
    // of the host can therefore run in here before this function returns.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // A handled message can have set another cursor, so the waiting one is set again in each step.
    SetCursor(wait);
    Sleep(100);
  }
  SetCursor(previous);
  return ready;
}

int StripSourceEntries(RtSession* session, const std::wstring& path) {
  KCLIB library = KcLibOpen(session ? RtSessionPool(session) : nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  if (!library) return -1;
  std::vector<std::wstring> sources;
  // The pattern takes names ending in .sra to .srz, such as n_order.sru. The names are all
  // collected before the first entry is deleted, so the library is not changed while it is being
  // enumerated.
  KcLibEnumEntriesMatching(library, L"\\.sr[a-z]$", CollectEntry, &sources);
  int removed = 0;
  for (const std::wstring& name : sources) {
    // ".srj" is a project entry, no object's source.
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".srj") == 0) continue;
    if (KcLibEntryDelete(library, name.c_str()) == 0) ++removed;
  }
  KcLibClose(library);
  return removed;
}

}  // namespace kxocg
