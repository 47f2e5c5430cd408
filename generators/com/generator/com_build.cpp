// The build of a COM component server: checks, rebuild, parse, inspection, GUIDs, the IDL
// file, the type library, the sources, compile and link, the consolidated library attached
// to the server, registration and deployment, each step reported through the host.
#include "generator/com_build.h"

#include <windows.h>

#include <intrin.h>
#include <objbase.h>
#include <setjmp.h>

#include <cwchar>
#include <string>
#include <vector>

#include "generator/com_application.h"
#include "generator/com_object_report.h"
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxdevcore/kxdevcore_generators.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"
#include "model/com_class_parser.h"
#include "model/com_decls.h"
#include "model/com_module.h"
#include "model/com_sources.h"
#include "model/com_typelib.h"

namespace {

// The build's texts of the module's string table.
enum : UINT {
  kIdsLinking = 4,
  kIdsCompileFailed = 5,
  kIdsLinkFailed = 6,
  kIdsParsing = 8,
  kIdsBeginning = 9,
  kIdsGeneratingIdl = 10,
  kIdsFullRebuild = 12,
  kIdsCompiling = 26,
  kIdsCaption = 3,
  kIdsNoObjects = 36,
  kIdsCountMismatch = 37,
  kIdsNoServerName = 38,
  kIdsNoOutputFolder = 39,
  kIdsClassIds = 40,
  kIdsInterfaceIds = 41,
  kIdsLibraryId = 42,
  kIdsInspectionFailed = 43,
  kIdsIdlCaption = 44,
  kIdsTypeLibraryFailed = 45,
  kIdsGeneratingServer = 46,
  kIdsComplete = 47,
  kIdsRegistering = 51,
  kIdsLoadFailed = 52,
  kIdsNoEntry = 53,
  kIdsRegistrationFailed = 54,
  kIdsAppId = 55,
  kIdsConsolidationFailed = 74,
  kIdsAttachFailed = 75,
  kIdsRebuildFailed = 104,
  kIdsRebuildQuestion = 150,
  kIdsWarning = 151,
  kIdsIncrementalRebuild = 105,
  kIdsNeedsAdminGroup = 164,
  kIdsNeedsAdminRole = 165,
};

std::wstring Text(UINT id) { return KXICOMGeneratorImpl::LoadText(id); }

// printf of a module text with one or two arguments, never cut.
template <typename... A>
std::wstring Format(const std::wstring& format, A... arguments) {
  std::vector<wchar_t> buffer(format.size() + 1024);
  for (;;) {
    const int n = _snwprintf(buffer.data(), buffer.size(), format.c_str(), arguments...);
    if (n >= 0 && static_cast<size_t>(n) < buffer.size()) return std::wstring(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

// A string object of the text, released with the holder.
class Str {
 public:
  explicit Str(const std::wstring& text) { CreateKXIString(text.c_str(), &string_); }
  Str(const Str&) = delete;
  Str& operator=(const Str&) = delete;
  ~Str() {
    if (string_) string_->Release();
  }
  KXIString* get() const { return string_; }

 private:
  KXIString* string_ = nullptr;
};

template <typename T>
void Release(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

bool IsNullGuid(const GUID& id) { return IsEqualGUID(id, GUID_NULL) != 0; }

HRESULT NewGuid(GUID& id) { return CoCreateGuid(&id); }

HRESULT SetBooleanOption(KXGOptions& options, const wchar_t* name, int value, RtSession* session) {
  KXIValue* made = nullptr;
  HRESULT result = CreateKXIValue(15, session, &made);
  if (FAILED(result) || !made) return FAILED(result) ? result : KX_GEN_FAIL;
  result = made->SetValueFromBoolean(value ? 1 : 0);
  if (SUCCEEDED(result)) result = options.SetByName(name, made);
  made->Release();
  return result;
}

// The status line through the generator's host (the source writers' callback).
void ShowStatusOf(void* generator, const wchar_t* text) {
  static_cast<KXICOMGeneratorImpl*>(generator)->ShowStatus(text);
}

// ---- The guarded call of a server's registration.

thread_local jmp_buf* t_recovery = nullptr;

[[noreturn]] void Recover() { longjmp(*t_recovery, 1); }

// The frame handler around the call: the server's own handlers come first; a fault none of
// them handles resumes in Recover, which returns to the guarded call.
EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* record, void*, CONTEXT* context, void*) {
  if (!record || !context || (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)))
    return ExceptionContinueSearch;
  if ((record->ExceptionCode >> 30) != 3 || !t_recovery) return ExceptionContinueSearch;
  context->Esp = (context->Esp - 64) & ~static_cast<DWORD>(15);
  context->Eip = static_cast<DWORD>(reinterpret_cast<uintptr_t>(&Recover));
  return ExceptionContinueExecution;
}

struct Registration {
  Registration* previous;
  void* handler;
};

}  // namespace

HRESULT KxComCallGuarded(HRESULT(__stdcall* entry)(), bool* faulted) {
  if (faulted) *faulted = false;
  if (!entry) return E_POINTER;
  jmp_buf recovery;
  jmp_buf* volatile outer = t_recovery;
  volatile Registration frame = {reinterpret_cast<Registration*>(__readfsdword(0)),
                                 reinterpret_cast<void*>(&GuardHandler)};
  volatile HRESULT result = E_UNEXPECTED;
  if (setjmp(recovery) == 0) {
    t_recovery = &recovery;
    __writefsdword(0, static_cast<DWORD>(reinterpret_cast<uintptr_t>(&frame)));
    result = entry();
    __writefsdword(0, static_cast<DWORD>(reinterpret_cast<uintptr_t>(frame.previous)));
  } else {
    __writefsdword(0, static_cast<DWORD>(reinterpret_cast<uintptr_t>(frame.previous)));
    result = E_UNEXPECTED;
    if (faulted) *faulted = true;
  }
  t_recovery = outer;
  return result;
}

// ---- The build run.

KXCOMBuildRun::~KXCOMBuildRun() { ReleaseClassList(); }

std::wstring KXCOMBuildRun::OutputFile(const wchar_t* name) const {
  return std::wstring(generator_.server->outputDirectory.Text()) + L"\\" + name;
}

std::wstring KXCOMBuildRun::ServerPath() const {
  return OutputFile(generator_.server->serverName.Text()) +
         (generator_.server->serverType == KXCOM_SERVER_INPROC ? L".dll" : L".exe");
}

bool KXCOMBuildRun::Cancelled() {
  int cancelled = 0;
  if (!cancelled_ && generator_.host && generator_.host->IsCancelled(&cancelled) == S_OK && cancelled)
    cancelled_ = true;
  return cancelled_;
}

void KXCOMBuildRun::TakeDebugSymbol() {
  if (!application_ && generator_.host) application_ = KxComApplicationSession(generator_.host);
  if (!application_) application_ = static_cast<RtSession*>(generator_.applicationRecord);
  if (generator_.server->debugSymbol != 0) return;
  SyIdeContext* ide = SyGetIdeContext();
  if (ide && ide->compiler) cm_disable_debug_symbol(static_cast<cm_context*>(ide->compiler));
  if (application_) cm_disable_debug_symbol(static_cast<cm_context*>(RtGetSessionCompiler(application_)));
  debugTaken_ = true;
}

void KXCOMBuildRun::RestoreDebugSymbol() {
  if (!debugTaken_) return;
  debugTaken_ = false;
  auto* own = application_ ? static_cast<cm_context*>(RtGetSessionCompiler(application_)) : nullptr;
  if (own) cm_enable_debug_symbol(own);
  SyIdeContext* ide = SyGetIdeContext();
  auto* ideCompiler = ide ? static_cast<cm_context*>(ide->compiler) : nullptr;
  if (!ideCompiler) return;
  cm_enable_debug_symbol(ideCompiler);
  if (own && own != ideCompiler) cm_set_uses_debug_symbol(ideCompiler, cm_uses_debug_symbol(own));
  if (!cm_uses_debug_symbol(ideCompiler)) return;
  if (SyMessageBox(ide, nullptr, Text(kIdsWarning).c_str(), MB_YESNO | MB_ICONQUESTION, kxcom::Module(),
                   kIdsRebuildQuestion) != IDYES)
    return;
  // The current target, as a service of its own or as the workspace's.
  ISyTarget* target = nullptr;
  if (!ide->services) return;
  if (FAILED(ide->services->QueryService(IID_ISyCurrentTarget, reinterpret_cast<void**>(&target)))) target = nullptr;
  if (!target) {
    ISyWorkspace* workspace = nullptr;
    if (SUCCEEDED(ide->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) && workspace) {
      if (FAILED(workspace->GetCurrentTarget(&target))) target = nullptr;
      workspace->Release();
    }
  }
  if (!target) return;
  if (own) cm_set_uses_debug_symbol(own, 0);
  cm_set_uses_debug_symbol(ideCompiler, 0);
  target->FullRebuild();
  target->Release();
}

void KXCOMBuildRun::ReleaseClassList() { Release(generator_.selectedClasses); }

void KXCOMBuildRun::Fail(UINT textId) {
  generator_.ReportError(nullptr, Text(textId).c_str(), Text(kIdsCaption).c_str(), MB_ICONERROR);
  ReleaseClassList();
  if (generator_.host) generator_.host->EndBuild();
  RestoreDebugSymbol();
}

HRESULT KXCOMBuildRun::RebuildObjects(bool full) {
  generator_.ShowStatus(full ? kIdsFullRebuild : kIdsIncrementalRebuild);
  // Without an application there are no objects to rebuild.
  if (!application_) return S_OK;
  // The rebuild's export is bound by its undecorated name.
  HMODULE compiler = GetModuleHandleW(L"kxcompiler.dll");
  auto rebuild = compiler ? reinterpret_cast<decltype(&cm_rebuild_application)>(
                                reinterpret_cast<void*>(GetProcAddress(compiler, "cm_rebuild_application")))
                          : nullptr;
  if (!rebuild) return KX_GEN_FAIL;
  cm_rebuild_request progress{};
  int status = 0;
  rebuild(application_, full ? 1 : 0, &progress, &status);
  cm_free_error_list(static_cast<cm_context*>(RtGetSessionCompiler(application_)));
  return status == 2 ? KX_GEN_FAIL : S_OK;
}

HRESULT KXCOMBuildRun::MakeClassList() {
  uint32_t count = 0;
  if (!generator_.selectedNames || generator_.selectedNames->GetCount(&count) != S_OK || count == 0) return KX_GEN_FAIL;
  ReleaseClassList();
  if (CreateKXIClassDefList(&generator_.selectedClasses) != S_OK) return KX_GEN_FAIL;
  HRESULT result = S_OK;
  for (uint32_t i = 0; i < count; ++i) {
    KXIString* name = nullptr;
    if (generator_.selectedNames->GetAt(i, &name) != S_OK || !name) {
      result = KX_GEN_FAIL;
      continue;
    }
    KXIClassDef* found = KxComFindClass(generator_.host, KXCOMText(name).c_str());
    name->Release();
    result = found ? S_OK : KX_GEN_FAIL;
    if (found) {
      generator_.selectedClasses->Add(found);
      found->Release();
    }
  }
  return result;
}

HRESULT KXCOMBuildRun::BuildOptions() {
  KXGOptions& options = generator_.options;
  KXCOM_GenServerInfo& server = *generator_.server;
  options.Clear();
  // The first four may fail; the next ones go on only while the earlier ones succeeded.
  SetObjectOption(&options, L"GEN_HOST", generator_.host);
  SetLongOption(&options, L"SERVER_TYPE", server.serverType);
  SetLongOption(&options, L"SERVER_THREADMODEL", server.threadingModel);
  SetLongOption(&options, L"SERVER_INTERFTYPE", server.interfaceType);
  HRESULT result = SetLongOption(&options, L"CURR_INTERFACETYPE", server.interfaceType);
  if (SUCCEEDED(result)) result = SetTextOption(&options, L"SERVER_FILENAME", server.serverName.Text());
  if (SUCCEEDED(result)) result = SetTextOption(&options, L"IDL_FILENAME", server.idlFile.Text());
  if (SUCCEEDED(result)) result = SetTextOption(&options, L"COMMENT", server.comment.Text());
  if (SUCCEEDED(result)) result = SetObjectOption(&options, L"COMOBJ_DATA", &generator_.objects);
  // From here each stands alone.
  result = SetTextOption(&options, L"OUTPUTPATH", server.outputDirectory.Text());
  result = SetBooleanOption(options, L"CREATENEWTYPELIBID", server.newTypeLibId, application_);
  result = SetLongOption(&options, L"KXLIBTYPE", generator_.libraryType);
  result = SetBooleanOption(options, L"GENSOURCEFOR_MSVC", generator_.generateForMsvc, application_);
  result = SetBooleanOption(options, L"KEEPSOURCES", server.keepSources, application_);
  result = SetBooleanOption(options, L"COLLAPSEHIERARCHY", server.collapseHierarchy, application_);
  result = SetBooleanOption(options, L"USEEXCEPTIONS", server.useExceptions, application_);
  result = SetBooleanOption(options, L"COMPILEDEBUG", server.compileDebug, application_);
  result = SetLongOption(&options, L"COMPILEROPTIMIZE", server.optimization);
  return result;
}

HRESULT KXCOMBuildRun::GenerateTypeLibrary() {
  KXCOM_GenServerInfo& server = *generator_.server;
  if (server.serverName.IsNull() || server.outputDirectory.IsNull()) return KXCOM_E_NORECORD;
  const std::wstring path = OutputFile((std::wstring(server.serverName.Text()) + L".tlb").c_str());
  if (path.size() > 520) return KXCOM_E_NORECORD;
  generator_.ShowStatus(L"Generating Type Library...");
  KXCOMTypeLibGenerator* writer = nullptr;
  const std::wstring name = KXCOMServerIdentifier(server.serverName.Text()) + L"Lib";
  HRESULT result = CreateKXCOMTypeLibGenerator(
      path.c_str(), name.c_str(), static_cast<LCID>(server.lcid), server.libId, server.typeLibHelpString.Text(),
      server.majorVersion, server.minorVersion, server.helpFile.IsNull() ? nullptr : server.helpFile.Text(),
      static_cast<DWORD>(server.helpContext), &writer);
  if (FAILED(result) || !writer) return FAILED(result) ? result : KX_GEN_FAIL;
  SelectedClassIterator classes(generator_.selectedNames, generator_.parser->GetDeclList(), 0);
  for (KXCOMClassDecl* decl = classes.First(); decl && SUCCEEDED(result); decl = classes.Next()) {
    auto* classDef = static_cast<KXIClassDef*>(decl->GetTypeDef());
    std::wstring className;
    if (KXCOMTypeName(classDef, &className) != S_OK) continue;
    KXCOM_GenObjInfo* record = nullptr;
    if (FindObjInfo(&generator_.objects, className.c_str(), &record) != S_OK || !record) continue;
    for (int32_t i = 0; i < record->interfaceCount && i < KXCOM_MAXINTERFACES && SUCCEEDED(result); ++i) {
      const KXCOMInterfaceEntry& entry = record->interfaces[i];
      if (entry.name.IsNull() || !*entry.name.Text()) {
        result = KXCOM_E_NOOBJINFO;
        break;
      }
      result = writer->AddInterface(classDef, entry.name.Text(), entry.iid, 0, entry.type, 1, server.collapseHierarchy,
                                    record->variableAccessors, record->refArgsAsVariants, record);
    }
    if (SUCCEEDED(result)) result = writer->AddCoClass(record->coclassName.Text(), record->clsid, nullptr, 2);
    if (SUCCEEDED(result)) result = writer->CompleteClass(classDef, 0, 0);
    if (SUCCEEDED(result)) result = writer->CompleteClass(classDef, 1, 0);
  }
  if (SUCCEEDED(result)) result = writer->Save();
  writer->Destroy(1);
  return result;
}

HRESULT KXCOMBuildRun::CompileAndLink() {
  KXCOM_GenServerInfo& server = *generator_.server;
  KXIClassLookup* application = nullptr;
  if (!generator_.host || generator_.host->GetClassLookup(&application) != S_OK || !application) return KX_GEN_FAIL;
  KXIBuildServices* services = nullptr;
  HRESULT result = CreateKXIBuildServices(application, &CLSID_KXICPPBuildServices, &services);
  application->Release();
  if (FAILED(result) || !services) return FAILED(result) ? result : KX_GEN_FAIL;
  KXICPPSourceCompiler* compiler = nullptr;
  KXICPPLinker* linker = nullptr;
  KXICPPResourceCompiler* resources = nullptr;
  result = services->QueryInterface(IID_KXICPPSourceCompiler, reinterpret_cast<void**>(&compiler));
  if (SUCCEEDED(result)) result = services->QueryInterface(IID_KXICPPLinker, reinterpret_cast<void**>(&linker));
  if (SUCCEEDED(result))
    result = services->QueryInterface(IID_KXICPPResourceCompiler, reinterpret_cast<void**>(&resources));

  const std::wstring output = server.outputDirectory.Text();
  auto call = [&](auto&& step) {
    if (SUCCEEDED(result)) result = step();
  };
  call([&] { return linker->SetWorkingFolder(Str(output).get()); });
  call([&] { return compiler->SetSourceFolder(Str(output).get()); });
  call([&] { return resources->SetResourceFolder(Str(output).get()); });
  call([&] { return linker->SetOutputName(Str(server.serverName.Text()).get()); });
  call([&] {
    return linker->SetLogFile(Str(OutputFile((std::wstring(server.serverName.Text()) + L".log").c_str())).get());
  });

  // The toolchain's folders: below MYKXDIR when it is set, else beside the run time.
  std::wstring includeFolder, libraryFolder, toolFolder;
  wchar_t mine[MAX_PATH + 1] = L"";
  const DWORD mineLength = GetEnvironmentVariableW(L"MYKXDIR", mine, MAX_PATH + 1);
  if (mineLength > 0 && mineLength <= MAX_PATH) {
    const std::wstring m = mine;
    includeFolder = m + L"\\cinclude";
    libraryFolder = m + L"\\build\\unicode";
    toolFolder = m + L"\\build\\unicode\\cgen";
  } else {
    wchar_t runtime[MAX_PATH + 1] = L"";
    generator_.GetRuntimeFolder(runtime, MAX_PATH + 1);
    const std::wstring f = runtime;
    includeFolder = f + L"compgen\\include";
    libraryFolder = f + L"compgen\\lib";
    toolFolder = f + L"cgen";
  }
  call([&] { return linker->SetPlatform(0); });
  call([&] { return linker->SetLinkKind(server.serverType == KXCOM_SERVER_INPROC ? 1 : 0); });

  std::wstring options;
  if (generator_.generateForMsvc) {
    options = L" /nologo /MTd /W3 /Gm /GX /Zi /Od /YX /FD /c  ";
  } else {
    options = L" -w3 -zq -zp1 -fpi -j -ei -bm -bt=nt -mf ";
    options += server.serverType == KXCOM_SERVER_INPROC ? L" -bd " : L" -bc ";
    if (server.compileDebug) options += L" -d2 -hc  -od ";
    else
      options += std::wstring(L" -d0 ") + (server.optimization == 1   ? L" -os "
                                           : server.optimization == 2 ? L" -ot "
                                                                      : L" -od ");
  }
  call([&] { return compiler->SetSourceExtra(Str(options).get()); });
  call([&] { return compiler->AddIncludeFolder(Str(includeFolder).get()); });
  call([&] { return compiler->AddIncludeFolder(Str(toolFolder + L"\\h").get()); });
  call([&] { return compiler->AddIncludeFolder(Str(toolFolder + L"\\nt").get()); });
  for (const wchar_t* define : {L"WIN32", L"_WINDOWS", L"_WIN32_DCOM"})
    call([&] { return compiler->AddDefinition(Str(define).get()); });

  if (SUCCEEDED(result)) {
    // Every source is compiled; the stage's status is the last one's.
    const struct {
      const wchar_t* file;
      const wchar_t* display;
    } sources[] = {{KXCOM_FILE_GUID, L"GUID Source File"},
                   {KXCOM_FILE_CLASSES_CPP, L"KX COM Object Source File"},
                   {KXCOM_FILE_SERVER_CPP, L"KX COM Server Source File"}};
    for (const auto& source : sources) {
      generator_.ShowStatus(Format(Text(kIdsCompiling), source.display).c_str());
      KXIBuildError* error = nullptr;
      result = compiler->Compile(Str(source.file).get(), &error);
      if (FAILED(result)) {
        std::wstring text = Format(Text(kIdsCompileFailed), source.display);
        KXIString* message = nullptr;
        if (error && error->GetMessage(&message) == S_OK && message) {
          text += L" : " + KXCOMText(message);
          message->Release();
        }
        generator_.ReportError(nullptr, text.c_str(), Text(kIdsCaption).c_str(), MB_ICONERROR);
      }
      if (error) error->Release();
    }
  }

  const std::wstring runtimeLibrary = generator_.generateForMsvc ? L"kxcsm.lib" : L"kxcsw.lib";
  call([&] { return linker->AddLibrary(Str(L"'" + libraryFolder + L"\\" + runtimeLibrary + L"'").get()); });
  for (const wchar_t* library :
       {L"kernel32.lib", L"user32.lib", L"gdi32.lib", L"advapi32.lib", L"ole32.lib", L"oleaut32.lib", L"uuid.lib"})
    call([&] { return linker->AddLibrary(Str(L"'" + toolFolder + L"\\lib386\\nt\\" + library + L"'").get()); });
  if (generator_.generateForMsvc) {
    call([&] { return linker->SetLinkerExtra(Str(KXCOM_FILE_DEF).get()); });
  } else {
    for (const wchar_t* entry :
         {L"DllRegisterServer.1='_DllRegisterServer@0'", L"DllUnregisterServer.2='_DllUnregisterServer@0'",
          L"DllCanUnloadNow.3='_DllCanUnloadNow@0'", L"DllGetClassObject.4='_DllGetClassObject@12'"})
      call([&] { return linker->AddExport(Str(entry).get()); });
  }
  call([&] { return linker->SetResourceFile(Str(KXCOM_FILE_RC).get()); });
  if (SUCCEEDED(result)) {
    generator_.ShowStatus(kIdsLinking);
    KXIBuildError* error = nullptr;
    result = linker->Link(&error);
    if (FAILED(result)) {
      std::wstring text = Text(kIdsLinkFailed);
      KXIString* message = nullptr;
      if (error && error->GetMessage(&message) == S_OK && message) {
        text += L" : " + KXCOMText(message);
        message->Release();
      }
      generator_.ReportError(nullptr, text.c_str(), Text(kIdsCaption).c_str(), MB_ICONERROR);
    }
    if (error) error->Release();
  }
  Release(compiler);
  Release(linker);
  Release(resources);
  services->Release();
  return result;
}

HRESULT KXCOMBuildRun::ConsolidateLibraries() {
  RtSession* session = KxComApplicationSession(generator_.host);
  if (!session) return S_OK;
  const std::wstring target = OutputFile(KXCOM_FILE_CONSOLIDATED);
  DeleteFileW(target.c_str());
  std::vector<std::wstring> paths;
  std::vector<int> modes;
  for (int32_t i = 0; generator_.libraries && i < generator_.libraryCount; ++i) {
    paths.push_back(generator_.libraries[i].path.Text());
    modes.push_back(generator_.libraries[i].value);
  }
  if (paths.empty()) {
    // No libraries recorded: the application's list, each giving the selected classes.
    int count = 0;
    wchar_t** list = RtGetLibraryList(session, &count);
    for (int i = 0; list && i < count; ++i) {
      paths.push_back(list[i]);
      modes.push_back(1);
    }
    if (list) RtSessionFree(session, list);
  }
  std::vector<const wchar_t*> libraryTexts;
  for (const std::wstring& p : paths) libraryTexts.push_back(p.c_str());
  std::vector<std::wstring> names;
  uint32_t count = 0;
  if (generator_.selectedNames && generator_.selectedNames->GetCount(&count) == S_OK)
    for (uint32_t i = 0; i < count; ++i) {
      KXIString* name = nullptr;
      if (generator_.selectedNames->GetAt(i, &name) == S_OK && name) {
        names.push_back(KXCOMText(name));
        name->Release();
      }
    }
  std::vector<const wchar_t*> nameTexts;
  for (const std::wstring& n : names) nameTexts.push_back(n.c_str());
  const std::wstring resource = KXCOMText(generator_.resourceFile);
  generator_.ShowStatus(L"Consolidating Libraries");
  wchar_t** written = nullptr;
  int writtenCount = 0;
  const wchar_t* message = nullptr;
  const int built =
      RtBuildRuntimeLibrary(session, target.c_str(), static_cast<int>(libraryTexts.size()), libraryTexts.data(),
                            modes.data(), static_cast<int>(nameTexts.size()), nameTexts.data(),
                            resource.empty() ? nullptr : resource.c_str(), &written, &writtenCount, &message);
  if (written) RtSessionFree(session, written);
  if (!built && message && *message) generator_.OutputMessage(message);
  return built ? S_OK : E_FAIL;
}

HRESULT KXCOMBuildRun::AttachLibraries() {
  RtSession* session = KxComApplicationSession(generator_.host);
  if (!session) return S_OK;
  generator_.ShowStatus(L"Adding Libraries to Server Executable");
  return KcAddLibraryToExecutable(session, ServerPath().c_str(), OutputFile(KXCOM_FILE_CONSOLIDATED).c_str()) != 0
             ? E_FAIL
             : S_OK;
}

HRESULT KXCOMBuildRun::RegisterServer() {
  generator_.ShowStatus(kIdsRegistering);
  const std::wstring caption = Text(kIdsRegistering);
  auto fail = [&](const std::wstring& text) {
    generator_.ReportError(nullptr, text.c_str(), caption.c_str(), MB_ICONERROR);
    return E_FAIL;
  };
  if (!KxComIsUserAnAdmin())
    return fail(Text(KxComWindowsMajorVersion() < 6 ? kIdsNeedsAdminGroup : kIdsNeedsAdminRole));
  const std::wstring path = ServerPath();
  HMODULE server = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!server) {
    const DWORD error = GetLastError();
    wchar_t* system = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&system), 0, nullptr);
    std::wstring reason = system && *system ? system : L"Unknown";
    if (system) LocalFree(system);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) reason.pop_back();
    return fail(Format(Text(kIdsLoadFailed), path.c_str(), reason.c_str()));
  }
  using Entry = HRESULT(__stdcall*)();
  auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(server, "DllRegisterServer")));
  HRESULT result = S_OK;
  if (!entry) {
    result = fail(Format(Text(kIdsNoEntry), path.c_str()));
  } else {
    bool faulted = false;
    const HRESULT answer = KxComCallGuarded(entry, &faulted);
    if (faulted || FAILED(answer))
      result = fail(Format(Text(kIdsRegistrationFailed), path.c_str(), static_cast<unsigned>(answer)));
    else result = answer;
  }
  FreeLibrary(server);
  return result;
}

HRESULT KXCOMBuildRun::Deploy() {
  if (!generator_.deployment) return S_OK;
  KXCOMDeployReporter reporter{
      &generator_,
      [](void* context, const wchar_t* text) { static_cast<KXICOMGeneratorImpl*>(context)->ShowStatus(text); },
      [](void* context, const wchar_t* caption, const wchar_t* text) {
        static_cast<KXICOMGeneratorImpl*>(context)->ReportError(nullptr, text, caption, MB_ICONERROR);
      }};
  KXCOMDeployOutcome outcome = KXCOM_DEPLOY_NOT_RUN;
  // The catalogs are COM objects: a host thread without COM gets it for the deployment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const HRESULT result = KxComDeployServer(*generator_.deployment, ServerPath().c_str(), reporter, &outcome);
  if (SUCCEEDED(com)) CoUninitialize();
  generator_.stepResults[KXCOM_STEP_DEPLOY] = outcome;
  return result;
}

void KXCOMBuildRun::DeleteSources() {
  for (const wchar_t* file :
       {KXCOM_FILE_GUID, KXCOM_FILE_INTERFACES, KXCOM_FILE_CLASSES_H, KXCOM_FILE_SERVER_H, KXCOM_FILE_SERVER_CPP,
        KXCOM_FILE_CLASSES_CPP, KXCOM_FILE_UTIL_H, KXCOM_FILE_RC, KXCOM_FILE_DEF})
    DeleteFileW(OutputFile(file).c_str());
}

HRESULT KXCOMBuildRun::Run() {
  KXICOMGeneratorImpl& g = generator_;
  // A host and the server settings.
  if (!g.host || !g.server || !g.parser) return KX_GEN_FAIL;
  KXCOM_GenServerInfo& server = *g.server;
  // The application record, which holds the application's compiler context.
  TakeDebugSymbol();
  g.host->BeginBuild(&g);
  // The project's checks, then the rebuild.
  uint32_t names = 0;
  const uint32_t records = static_cast<uint32_t>(g.objects.GetCount());
  UINT failure = 0;
  if (!g.selectedNames || g.selectedNames->GetCount(&names) != S_OK || names == 0) failure = kIdsNoObjects;
  else if (names != records) failure = kIdsCountMismatch;
  else if (server.serverName.IsNull() || !*server.serverName.Text()) failure = kIdsNoServerName;
  else if (server.outputDirectory.IsNull() || !*server.outputDirectory.Text()) failure = kIdsNoOutputFolder;
  else if (FAILED(RebuildObjects(server.debugSymbol == 0))) failure = kIdsRebuildFailed;
  MakeClassList();
  if (failure) {
    Fail(failure);
    return KX_GEN_FAIL;
  }
  // The parser's options.
  g.parser->Clear();
  KXIClassLookup* application = nullptr;
  if (g.host->GetClassLookup(&application) != S_OK || !application) {
    ReleaseClassList();
    g.host->EndBuild();
    RestoreDebugSymbol();
    return KX_GEN_FAIL;
  }
  application->Release();
  KXGOptions parseOptions;
  SetBooleanOption(parseOptions, L"CollapseClassHierarchy", server.collapseHierarchy, application_);
  SetBooleanOption(parseOptions, L"AllowVisualTypes", 1, application_);
  g.parser->SetOptions(parseOptions);
  // Each class parsed.
  uint32_t classCount = 0;
  if (g.selectedClasses) g.selectedClasses->GetCount(&classCount);
  for (uint32_t i = 0; i < classCount; ++i) {
    KXIClassDef* classDef = nullptr;
    if (g.selectedClasses->GetAt(i, &classDef) != S_OK || !classDef) continue;
    std::wstring name;
    KXCOMTypeName(classDef, &name);
    const std::wstring parsing = Format(Text(kIdsParsing), name.c_str());
    g.ShowStatus(parsing.c_str());
    const HRESULT parsed = g.parser->Parse(classDef);
    classDef->Release();
    if (FAILED(parsed)) {
      g.ReportError(nullptr, (L"Error " + parsing).c_str(), Text(kIdsCaption).c_str(), MB_ICONERROR);
      ReleaseClassList();
      g.host->EndBuild();
      RestoreDebugSymbol();
      return parsed;
    }
  }
  // The inspection.
  if (FAILED(KxComInspectObjects(g))) {
    g.stepResults[KXCOM_STEP_INSPECTION] = 1;
    Fail(kIdsInspectionFailed);
    return KX_GEN_FAIL;
  }
  g.stepResults[KXCOM_STEP_INSPECTION] = 2;
  // The missing GUIDs; every record is visited before a failure ends the build.
  UINT guidFailure = 0;
  if (IsNullGuid(server.appId) && FAILED(NewGuid(server.appId))) guidFailure = kIdsAppId;
  if (!guidFailure) {
    UINT recordFailure = 0;
    KXGLinkedList& list = g.objects;
    for (void* item = list.First(); item; item = list.Next()) {
      auto* record = static_cast<KXCOM_GenObjInfo*>(item);
      if (IsNullGuid(record->clsid) && FAILED(NewGuid(record->clsid)) && !recordFailure) recordFailure = kIdsClassIds;
      for (int32_t k = 0; k < record->interfaceCount && k < KXCOM_MAXINTERFACES; ++k) {
        KXCOMInterfaceEntry& entry = record->interfaces[k];
        if (IsNullGuid(entry.iid) && FAILED(NewGuid(entry.iid)) && !recordFailure) recordFailure = kIdsInterfaceIds;
      }
    }
    guidFailure = recordFailure;
  }
  if (!guidFailure && (IsNullGuid(server.libId) || server.newTypeLibId) && FAILED(NewGuid(server.libId)))
    guidFailure = kIdsLibraryId;
  if (guidFailure) {
    Fail(guidFailure);
    return KX_GEN_FAIL;
  }
  if (server.majorVersion == 0) server.majorVersion = 1;
  BuildOptions();
  g.stepResults[KXCOM_STEP_IDL] = g.stepResults[KXCOM_STEP_SERVER] = g.stepResults[KXCOM_STEP_REGISTER] = 0;
  HRESULT status = S_OK;
  auto go = [&] { return SUCCEEDED(status) && !Cancelled(); };

  KXCOMSourceContext context;
  context.server = g.server;
  context.objects = &g.objects;
  context.declarations = g.parser->GetDeclList();
  context.selectedNames = g.selectedNames;
  context.options = &g.options;
  context.microsoftCompiler = g.generateForMsvc;
  context.separateTypeLib = g.deployment ? g.deployment->separateTypeLib : 0;
  context.showStatus = ShowStatusOf;
  context.statusHost = &g;
  context.module = kxcom::Module();

  // The IDL file.
  if (go()) {
    g.ShowStatus(kIdsBeginning);
    g.SetStatusTitle(kIdsGeneratingIdl);
    wchar_t message[1024] = L"";
    status = GenerateIdlFile(context, message, 1024);
    if (FAILED(status)) g.ReportError(nullptr, message, Text(kIdsIdlCaption).c_str(), MB_ICONERROR);
    g.stepResults[KXCOM_STEP_IDL] = FAILED(status) ? 1 : 2;
  }
  // The type library.
  if (go()) {
    status = GenerateTypeLibrary();
    if (FAILED(status))
      g.ReportError(nullptr, Format(Text(kIdsTypeLibraryFailed), static_cast<long>(status)).c_str(),
                    Text(kIdsCaption).c_str(), MB_ICONERROR);
  }
  // The sources, each while the one before succeeded.
  if (go()) {
    g.SetStatusTitle(kIdsGeneratingServer);
    HRESULT(*const writers[])
    (const KXCOMSourceContext&) = {GenerateGuidSource,   GenerateInterfaceHeader, GenerateClassHeader,
                                   GenerateServerHeader, GenerateServerSource,    GenerateClassSource,
                                   GenerateUtilHeader,   GenerateResourceFile};
    for (auto writer : writers)
      if (SUCCEEDED(status)) status = writer(context);
    if (SUCCEEDED(status) && g.generateForMsvc && server.serverType == KXCOM_SERVER_INPROC)
      status = GenerateDefFile(context);
  }
  ReleaseClassList();
  g.parser->Clear();
  // Compile and link.
  if (go() && g.compileAndLink) {
    status = CompileAndLink();
    g.stepResults[KXCOM_STEP_SERVER] = FAILED(status) ? 1 : 2;
    DeleteFileW(OutputFile((std::wstring(server.serverName.Text()) + L".map").c_str()).c_str());
    DeleteFileW(OutputFile(L"cvpack.log").c_str());
  }
  // The sources go unless they are kept (also after a failed compile).
  if (!server.keepSources) {
    if (!(g.deployment && g.deployment->separateTypeLib))
      DeleteFileW(OutputFile((std::wstring(server.serverName.Text()) + L".tlb").c_str()).c_str());
    DeleteSources();
  }
  // The consolidated library, attached to the server.
  bool attached = true;
  if (go()) {
    status = ConsolidateLibraries();
    if (FAILED(status)) {
      g.ReportError(nullptr, Text(kIdsConsolidationFailed).c_str(), Text(kIdsCaption).c_str(), MB_ICONERROR);
      g.stepResults[KXCOM_STEP_SERVER] = 1;
      attached = false;
    } else if (g.compileAndLink) {
      status = AttachLibraries();
      if (FAILED(status)) {
        g.ReportError(nullptr, Text(kIdsAttachFailed).c_str(), Text(kIdsCaption).c_str(), MB_ICONERROR);
        g.stepResults[KXCOM_STEP_SERVER] = 1;
        DeleteFileW(ServerPath().c_str());
        attached = false;
      }
    }
    DeleteFileW(OutputFile(KXCOM_FILE_CONSOLIDATED).c_str());
  }
  if (attached) {
    // Registration.
    if (go() && g.compileAndLink && g.registerAfterBuild) {
      status = RegisterServer();
      g.stepResults[KXCOM_STEP_REGISTER] = FAILED(status) ? 1 : 2;
    }
    // Deployment.
    if (go() && g.compileAndLink && g.deployment && g.deployment->deployAfterBuild) status = Deploy();
    if (SUCCEEDED(status)) g.ShowStatus(kIdsComplete);
  }
  // The end: the host told, the results written, the symbol given back.
  g.host->EndBuild();
  KxComShowGenerationResults(g);
  RestoreDebugSymbol();
  return status;
}

HRESULT __stdcall KXICOMGeneratorImpl::Build() {
  try {
    KXCOMBuildRun run(*this);
    return run.Run();
  } catch (...) {
    return KX_GEN_FAIL;
  }
}
