// The C++ build services: a generator's configuration of one native build (folders,
// output, options, include folders, definitions, libraries, exports) kept in the native
// code generator's settings record, its sources compiled one by one and linked once
// through kxcompiler's cmgen_ functions. Each failed step hands back a build error.
#include <windows.h>

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "gen_objects.h"
#include "kxdevcore/kxdevcore_generators.h"
#include "kxnativebuild.h"
#include "kxruntime/rt_session.h"

namespace {

// The longest path the native tools take.
constexpr size_t kMaxPath = 259;

// kxcompiler's native build, bound by name in the loaded module (its export names are
// undecorated).
struct NativeBuild {
  decltype(&cmgen_InitializeCompiler) initialize = nullptr;
  decltype(&cmgen_Compile) compile = nullptr;
  decltype(&cmgen_Link) link = nullptr;
  decltype(&cmgen_CleanupCompiler) cleanup = nullptr;
  decltype(&cmgen_GetCompilerDllPath) compilerPath = nullptr;
  // The five functions are used together, so one missing name makes the whole native build count
  // as absent.
  bool Ready() const { return initialize && compile && link && cleanup && compilerPath; }
};

// F is deduced from the member, so the cast yields exactly the type declared in kxcompiler.h. A
// name the module does not export leaves the pointer null, which Ready() reports.
template <typename F>
void BindTo(HMODULE module, const char* name, F& function) {
  function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Binds once, on the first call, and keeps the result for the life of the process.
// GetModuleHandleW does not load anything, so kxcompiler.dll must already be in the process by
// then.
const NativeBuild& Native() {
  static NativeBuild bound = [] {
    NativeBuild b;
    if (HMODULE module = GetModuleHandleW(L"kxcompiler.dll")) {
      BindTo(module, "cmgen_InitializeCompiler", b.initialize);
      BindTo(module, "cmgen_Compile", b.compile);
      BindTo(module, "cmgen_Link", b.link);
      BindTo(module, "cmgen_CleanupCompiler", b.cleanup);
      BindTo(module, "cmgen_GetCompilerDllPath", b.compilerPath);
    }
    return b;
  }();
  return bound;
}

// The session's compiler context, null without one or without the native build.
cm_context* CompilerOf(RtSession* session) {
  // Callers test one pointer for both conditions: a non-null result also means that the functions
  // of Native() may be called.
  return Native().Ready() ? static_cast<cm_context*>(RtGetSessionCompiler(session)) : nullptr;
}

using kxgen::TextOf;

// Keeps `next` (one reference) in place of `held`.
void Hold(KXIString*& held, KXIString* next) {
  if (held == next) return;
  // The new reference is taken before the old one is dropped, so `next` survives even if `held`
  // was what kept it alive. A null `next` just empties the slot.
  if (next) next->AddRef();
  if (held) held->Release();
  held = next;
}

// The caller receives a reference of its own and must release it. A value that was not set is no
// failure: it gives S_OK with a null pointer.
HRESULT Give(KXIString* held, KXIString** out) {
  if (!out) return KX_GEN_FAIL;
  if (held) held->AddRef();
  *out = held;
  return S_OK;
}

// One object behind four interfaces. The setters gather the configuration, Compile runs once for
// each source, and Link ends the build and clears up after it. The native functions see just
// record_, so what they need is copied there, partly by the setters and partly by Initialize when
// needsInit_ asks for it. The record's texts and list items come from the session's pool and must
// go back to it.
class KXICPPBuildServices final : public KXIBuildServices,
                                  public KXICPPSourceCompiler,
                                  public KXICPPResourceCompiler,
                                  public KXICPPLinker {
 public:
  // The count starts at 0, so the creator has to take the first reference. The host is held by a
  // reference, the session by a bare pointer: it must outlive this object, whose Cleanup still
  // asks it for the compiler.
  KXICPPBuildServices(KXIUnknown* host, RtSession* session) : host_(host), session_(session) {
    host_->AddRef();
    pool_ = RtSessionPool(session_);
    record_.cFileHandle = record_.definitionFileHandle = record_.thirdFileHandle = -1;
    record_.sectionSizeLimit = KX_BUILD_SECTION_LIMIT;
  }
  // Creates just the lists that are missing, so it can be repeated. CreateKXIBuildServices calls
  // it first, and Initialize again because Cleanup destroys the lists.
  bool MakeLists() {
    for (KCLIST* list : Lists())
      if (!*list) *list = KcListCreate(pool_, nullptr);
    for (KCLIST* list : Lists())
      if (!*list) return false;
    return true;
  }

  // ---- KXIUnknown and KXIBuildServices.
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object) return KX_GEN_FAIL;
    // Each interface base has its own address within the object, hence the casts. KXIUnknown goes
    // through KXIBuildServices, so a caller gets the same identity pointer each time.
    if (IsEqualGUID(iid, IID_KXIUnknown) || IsEqualGUID(iid, IID_KXIBuildServices))
      *object = static_cast<KXIBuildServices*>(this);
    else if (IsEqualGUID(iid, IID_KXICPPSourceCompiler)) *object = static_cast<KXICPPSourceCompiler*>(this);
    else if (IsEqualGUID(iid, IID_KXICPPResourceCompiler)) *object = static_cast<KXICPPResourceCompiler*>(this);
    else if (IsEqualGUID(iid, IID_KXICPPLinker)) *object = static_cast<KXICPPLinker*>(this);
    else {
      *object = nullptr;
      return KX_GEN_FAIL;
    }
    AddRef();
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override {
    const ULONG left = --references_;
    if (left == 0) DeleteThis(1);
    return left;
  }
  // Ends the object, by Release or directly when creation fails. With freeMemory 0 the contents
  // are released but the memory stays with the caller.
  void __stdcall DeleteThis(int freeMemory) override {
    // This has to come first: it needs the session, the record's file names and the list of
    // compiled sources, some of which are freed below.
    Cleanup();
    for (KXIString** held :
         {&outputName_, &workingFolder_, &logFile_, &sourceFolder_, &sourceExtra_, &resourceFolder_, &linkerExtra_})
      Hold(*held, nullptr);
    for (std::vector<KXIString*>* array : {&includes_, &definitions_, &exports_, &libraries_}) {
      // These arrays hold one reference per entry, taken in Add. The pool copies in the record's
      // lists have already gone with Cleanup.
      for (KXIString* s : *array) s->Release();
      array->clear();
    }
    for (wchar_t** text : Texts()) FreeText(*text);
    FreeText(record_.temporaryTarget);
    FreeText(record_.directiveFile);
    if (host_) host_->Release();
    host_ = nullptr;
    if (freeMemory) delete this;
  }

  // ---- KXICPPSourceCompiler.
  HRESULT __stdcall GetSourceFolder(KXIString** folder) override { return Give(sourceFolder_, folder); }
  // Compile reads this folder anew for each source, so a change needs no new initialization.
  HRESULT __stdcall SetSourceFolder(KXIString* folder) override {
    Hold(sourceFolder_, folder);
    return S_OK;
  }
  HRESULT __stdcall GetSourceExtra(KXIString** option) override { return Give(sourceExtra_, option); }
  HRESULT __stdcall SetSourceExtra(KXIString* option) override {
    Hold(sourceExtra_, option);
    return S_OK;
  }
  HRESULT __stdcall GetOptimization(int* mode) override {
    if (!mode) return KX_GEN_FAIL;
    *mode = (record_.flags & KX_BUILD_OPTIMIZE_FOR_SIZE) ? 1 : (record_.flags & KX_BUILD_OPTIMIZE_FOR_SPEED) ? 2 : 0;
    return S_OK;
  }
  // Both bits are cleared first, so size and speed exclude each other. A mode other than 1 or 2
  // leaves both off and reads back as 0.
  HRESULT __stdcall SetOptimization(int mode) override {
    record_.flags &= ~(KX_BUILD_OPTIMIZE_FOR_SIZE | KX_BUILD_OPTIMIZE_FOR_SPEED);
    if (mode == 1) record_.flags |= KX_BUILD_OPTIMIZE_FOR_SIZE;
    if (mode == 2) record_.flags |= KX_BUILD_OPTIMIZE_FOR_SPEED;
    return S_OK;
  }
  HRESULT __stdcall GetDebugInfo(int* on) override { return GetBit(KX_BUILD_DEBUG, on); }
  HRESULT __stdcall SetDebugInfo(int on) override { return SetBit(KX_BUILD_DEBUG, on); }
  HRESULT __stdcall AddIncludeFolder(KXIString* folder) override {
    // The string goes into the array that GetIncludeFolders reads and, as a pool copy, into the
    // list that the native compiler reads.
    return Add(includes_, record_.includeDirectories, folder);
  }
  HRESULT __stdcall RemoveIncludeFolder(KXIString* folder) override {
    return Remove(includes_, record_.includeDirectories, folder);
  }
  HRESULT __stdcall GetIncludeFolders(KXIStringList** list) override { return GetList(includes_, list); }
  HRESULT __stdcall AddDefinition(KXIString* definition) override {
    return Add(definitions_, record_.defines, definition);
  }
  HRESULT __stdcall RemoveDefinition(KXIString* definition) override {
    return Remove(definitions_, record_.defines, definition);
  }
  HRESULT __stdcall GetDefinitions(KXIStringList** list) override { return GetList(definitions_, list); }
  HRESULT __stdcall Compile(KXIString* sourceFile, KXIBuildError** error) override;

  // ---- KXICPPResourceCompiler.
  HRESULT __stdcall GetResourceFolder(KXIString** folder) override { return Give(resourceFolder_, folder); }
  HRESULT __stdcall SetResourceFolder(KXIString* folder) override {
    Hold(resourceFolder_, folder);
    return S_OK;
  }
  HRESULT __stdcall CompileResource(KXIString*, KXIBuildError**) override { return KX_GEN_FAIL; }

  // ---- KXICPPLinker.
  HRESULT __stdcall GetOutputName(KXIString** name) override { return Give(outputName_, name); }
  HRESULT __stdcall SetOutputName(KXIString* name) override { return SetMarking(outputName_, name); }
  HRESULT __stdcall GetWorkingFolder(KXIString** folder) override { return Give(workingFolder_, folder); }
  HRESULT __stdcall SetWorkingFolder(KXIString* folder) override {
    // Compared by pointer: the folder already held is refused, and so is null while none is held.
    // The other setters accept an unchanged value.
    if (folder == workingFolder_) return KX_GEN_FAIL;
    return SetMarking(workingFolder_, folder);
  }
  // Fails until SetLinkKind has chosen a kind. Initialize needs the kind for the output's
  // extension, so a build without one does not start.
  HRESULT __stdcall GetLinkKind(int* kind) override {
    if (!kind) return KX_GEN_FAIL;
    if (record_.isExecutable) *kind = 0;
    else if (record_.flags & KX_BUILD_DYNAMIC_LIBRARY) *kind = 1;
    else if (record_.flags & KX_BUILD_STATIC_LIBRARY) *kind = 2;
    else return KX_GEN_FAIL;
    return S_OK;
  }
  // The old kind is cleared completely before the new one is set. A value outside 0 to 2 therefore
  // leaves no kind at all, and GetLinkKind then fails.
  HRESULT __stdcall SetLinkKind(int kind) override {
    record_.isExecutable = 0;
    record_.flags &= ~(KX_BUILD_DYNAMIC_LIBRARY | KX_BUILD_STATIC_LIBRARY);
    if (kind == 0) record_.isExecutable = 1;
    if (kind == 1) record_.flags |= KX_BUILD_DYNAMIC_LIBRARY;
    if (kind == 2) record_.flags |= KX_BUILD_STATIC_LIBRARY;
    return S_OK;
  }
  HRESULT __stdcall GetPlatform(int* code) override {
    if (!code) return KX_GEN_FAIL;
    *code = 0;
    // The first platform whose bit is set wins; with none set the code stays 0 and the call still
    // succeeds.
    for (const auto& [platform, bit] : kPlatforms)
      if (record_.flags & bit) {
        *code = platform;
        break;
      }
    return S_OK;
  }
  HRESULT __stdcall SetPlatform(int code) override {
    // All platform bits go before one is set, so at most one remains. Code 3 leaves 0x100; a code
    // not in the table, such as 2, leaves none and reads back as 0.
    for (const auto& entry : kPlatforms) record_.flags &= ~entry.bit;
    for (const auto& [platform, bit] : kPlatforms)
      if (platform == code) record_.flags |= bit;
    return S_OK;
  }
  // This name has no string object of its own, just the text in the record, so each call makes a
  // new string. Unlike the other text getters it fails when nothing is set.
  HRESULT __stdcall GetResourceFile(KXIString** file) override {
    if (!file) return KX_GEN_FAIL;
    *file = nullptr;
    if (!record_.resourceScript) return KX_GEN_FAIL;
    return CreateKXIString(record_.resourceScript, file);
  }
  HRESULT __stdcall SetResourceFile(KXIString* file) override {
    const wchar_t* text = TextOf(file);
    FreeText(record_.resourceScript);
    if (text) record_.resourceScript = KcPoolStrDup(pool_, text, nullptr);
    return S_OK;
  }
  HRESULT __stdcall GetLinkerExtra(KXIString** option) override { return Give(linkerExtra_, option); }
  // Initialize copies this text into the record's definitionFile, so a change must ask for a new
  // initialization.
  HRESULT __stdcall SetLinkerExtra(KXIString* option) override { return SetMarking(linkerExtra_, option); }
  HRESULT __stdcall AddLibrary(KXIString* library) override { return Add(libraries_, record_.extraLibraries, library); }
  HRESULT __stdcall RemoveLibrary(KXIString* library) override {
    return Remove(libraries_, record_.extraLibraries, library);
  }
  HRESULT __stdcall GetLibraries(KXIStringList** list) override { return GetList(libraries_, list); }
  HRESULT __stdcall AddExport(KXIString* name) override { return Add(exports_, record_.exports, name); }
  HRESULT __stdcall RemoveExport(KXIString* name) override { return Remove(exports_, record_.exports, name); }
  HRESULT __stdcall GetExports(KXIStringList** list) override { return GetList(exports_, list); }
  HRESULT __stdcall GetLinkerOption(int* on) override { return GetBit(KX_BUILD_SERVER_KLUDGE, on); }
  HRESULT __stdcall SetLinkerOption(int on) override { return SetBit(KX_BUILD_SERVER_KLUDGE, on); }
  HRESULT __stdcall GetLogFile(KXIString** file) override { return Give(logFile_, file); }
  HRESULT __stdcall SetLogFile(KXIString* file) override { return SetMarking(logFile_, file); }
  HRESULT __stdcall Link(KXIBuildError** error) override;

 private:
  struct Platform {
    int code;
    uint32_t bit;
  };
  // Pairs the interface's platform codes with their bits in the record's flags. The getter and the
  // setter both walk this table, so a new platform needs just a new row.
  static constexpr Platform kPlatforms[] = {{1, 0x10}, {3, 0x100}, {4, 0x200}, {5, 0x400}};

  // Gives the addresses of the list slots, not the lists, so that MakeLists can fill the slots and
  // Cleanup can null them.
  std::vector<KCLIST*> Lists() {
    return {&record_.generatedFiles, &record_.includeDirectories, &record_.defines, &record_.extraLibraries,
            &record_.exports};
  }
  // The texts initialization clears, working folder to resource file.
  std::vector<wchar_t**> Texts() {
    return {&record_.workingDirectory,  &record_.compilerDirectory, &record_.codeGenLibrary,
            &record_.definitionFile,    &record_.currentCFile,      &record_.header,
            &record_.precompiledHeader, &record_.logFile,           &record_.targetName,
            &record_.iconCopy,          &record_.resourceScript};
  }
  // Nulls the pointer after freeing it, so freeing the same text again does nothing. Initialize,
  // Cleanup and DeleteThis overlap in what they free and rely on this.
  void FreeText(wchar_t*& text) {
    if (text) KcPoolFree(pool_, text);
    text = nullptr;
  }
  wchar_t* Copy(const std::wstring& text) { return KcPoolStrDup(pool_, text.c_str(), nullptr); }

  HRESULT GetBit(uint32_t bit, int* on) {
    if (!on) return KX_GEN_FAIL;
    *on = (record_.flags & bit) ? 1 : 0;
    return S_OK;
  }
  HRESULT SetBit(uint32_t bit, int on) {
    record_.flags = on ? (record_.flags | bit) : (record_.flags & ~bit);
    return S_OK;
  }
  HRESULT SetMarking(KXIString*& held, KXIString* next) {
    // The objects are compared, not their texts: another string with the same text also asks for
    // initialization. The next Compile or Link then rebuilds the record.
    if (held != next) {
      Hold(held, next);
      needsInit_ = true;
    }
    return S_OK;
  }

  // Keeps an array and a record list in step: either both gain the entry or neither does.
  HRESULT Add(std::vector<KXIString*>& array, KCLIST& list, KXIString* text) {
    if (!text) return KX_GEN_FAIL;
    for (KXIString* held : array) {
      // Starting from 1, a Compare that fails without writing the order is not mistaken for a
      // match. A text already present counts as success and is not added twice.
      int order = 1;
      if (text->Compare(held, &order) == S_OK && order == 0) return S_OK;
    }
    const wchar_t* value = TextOf(text);
    // Cleanup leaves the list null after a build, so it is created here when needed; `list` is a
    // reference to the record's slot for that reason.
    if (!value || (!list && !(list = KcListCreate(pool_, nullptr)))) return KX_GEN_FAIL;
    // The list owns its items and frees them when it is destroyed, so it gets a copy from the pool
    // and not the string's own text.
    wchar_t* copy = Copy(value);
    if (!copy) return KX_GEN_FAIL;
    try {
      array.push_back(text);
    } catch (...) {
      KcPoolFree(pool_, copy);
      return KX_GEN_FAIL;
    }
    if (!KcListAppend(list, copy)) {
      // The array was extended first, so a failed append has to take that entry back along with
      // the copy.
      array.pop_back();
      KcPoolFree(pool_, copy);
      return KX_GEN_FAIL;
    }
    // The reference is taken last, once nothing can fail any more, so the failure paths above have
    // none to give back.
    text->AddRef();
    return S_OK;
  }
  HRESULT Remove(std::vector<KXIString*>& array, KCLIST list, KXIString* text) {
    if (!text) return KX_GEN_FAIL;
    for (size_t i = 0; i < array.size(); ++i) {
      int order = 1;
      // The match is by text, so the caller need not pass the same object that was added.
      if (text->Compare(array[i], &order) != S_OK || order != 0) continue;
      array[i]->Release();
      array.erase(array.begin() + static_cast<ptrdiff_t>(i));
      const wchar_t* value = TextOf(text);
      if (list && value)
        for (void* item = KcListFirst(list); item; item = KcListNext(list))
          if (wcscmp(static_cast<wchar_t*>(item), value) == 0) {
            // The copy made by Add is unlinked and returned to the pool. The walk ends here
            // because its current item is gone, and because Add admits no duplicates.
            KcPoolFree(pool_, KcListRemoveCurrent(list));
            break;
          }
      return S_OK;
    }
    // Removing something that was not there is a failure, whereas adding something twice is not.
    return KX_GEN_FAIL;
  }
  // Builds a new list on each call, so later additions and removals do not show in a list already
  // handed out.
  HRESULT GetList(const std::vector<KXIString*>& array, KXIStringList** out) {
    if (!out) return KX_GEN_FAIL;
    if (CreateKXIStringList(out) != S_OK) return KX_GEN_FAIL;
    for (KXIString* s : array) (*out)->Add(s);
    return S_OK;
  }

  HRESULT Initialize();
  void Cleanup();
  HRESULT Fail(const std::wstring& message, KXIBuildError** error, HRESULT result = KX_GEN_FAIL);

  KXIUnknown* host_;
  RtSession* session_;
  KCPOOL pool_ = nullptr;
  ULONG references_ = 0;
  // Starts true, is set again by SetMarking and Cleanup, and is cleared just when Initialize
  // succeeds. A failed attempt is therefore repeated by the next step.
  bool needsInit_ = true;
  bool started_ = false;  // the native compiler was started for the record
  KXIString* outputName_ = nullptr;
  KXIString* workingFolder_ = nullptr;
  KXIString* logFile_ = nullptr;
  KXIString* sourceFolder_ = nullptr;
  KXIString* sourceExtra_ = nullptr;
  std::vector<KXIString*> includes_, definitions_;
  KXIString* resourceFolder_ = nullptr;
  std::vector<KXIString*> exports_;
  KXIString* linkerExtra_ = nullptr;
  std::vector<KXIString*> libraries_;
  // Starts zeroed, so the texts and lists are null and FreeText, MakeLists and Cleanup can run on
  // a record that was never filled.
  KX_NativeBuildState record_{};
};

// Rebuilds the record from the held strings and starts the native compiler. It returns at once
// when nothing changed, so Link may call it without a test.
HRESULT KXICPPBuildServices::Initialize() {
  if (!needsInit_) return S_OK;
  // The output name is the one text without a default: it forms the target, the directive file and
  // the final path.
  if (!TextOf(outputName_)) return KX_GEN_FAIL;
  // Clears the results of the previous build. Cleanup judges success by `failed`, so an old
  // failure must not carry over.
  record_.failed = record_.segmentTooBig = record_.errorLine = record_.reservedFlag = 0;
  memset(record_.reservedText, 0, sizeof record_.reservedText);
  FreeText(record_.temporaryTarget);
  FreeText(record_.directiveFile);
  for (wchar_t** text : Texts()) FreeText(*text);
  record_.sectionStart = 0;
  record_.sectionName = nullptr;
  if (!MakeLists()) return KX_GEN_FAIL;
  std::wstring folder;
  if (const wchar_t* text = TextOf(workingFolder_)) {
    folder = text;
  } else {
    // TEMP, else TMP, else the root of the current drive.
    char buffer[MAX_PATH + 1] = {};
    DWORD n = GetEnvironmentVariableA("TEMP", buffer, sizeof buffer);
    // When the buffer is too small the function returns the size it needs, which is above MAX_PATH
    // here, so such a value is treated like a missing one.
    if (!n || n > MAX_PATH) n = GetEnvironmentVariableA("TMP", buffer, sizeof buffer);
    if (n && n <= MAX_PATH) {
      wchar_t wide[MAX_PATH + 1] = {};
      MultiByteToWideChar(CP_ACP, 0, buffer, -1, wide, MAX_PATH + 1);
      folder = wide;
    } else {
      folder = L"\\";
    }
    KXIString* made = nullptr;
    if (CreateKXIString(folder.c_str(), &made) != S_OK) return KX_GEN_FAIL;
    // The folder found becomes the working folder, so GetWorkingFolder reports it and later builds
    // reuse it. Hold takes its own reference, and the one from creation is dropped next.
    Hold(workingFolder_, made);
    made->Release();
  }
  record_.workingDirectory = Copy(folder);
  record_.targetName = Copy(TextOf(outputName_));
  if (const wchar_t* log = TextOf(logFile_)) record_.logFile = Copy(log);
  if (const wchar_t* extra = TextOf(linkerExtra_)) record_.definitionFile = Copy(extra);
  int kind = 0;
  if (GetLinkKind(&kind) != S_OK) return KX_GEN_FAIL;
  const wchar_t* extension = kind == 1 ? L".dll" : kind == 2 ? L".lib" : L".exe";
  // An output path the native tools cannot take is refused, never cut.
  const std::wstring output = folder + L"\\" + TextOf(outputName_) + extension;
  // With folder "C:\T", name "app" and kind 0 the path is "C:\T\app.exe", 12 characters. The
  // directive file differs just in its extension of equal length, so this test covers it too.
  if (output.size() > kMaxPath) return KX_GEN_FAIL;
  record_.temporaryTarget = Copy(output);
  record_.directiveFile = Copy(folder + L"\\" + TextOf(outputName_) + L".lnk");
  cm_context* compiler = CompilerOf(session_);
  wchar_t compilerFolder[MAX_PATH + 1] = {};
  if (compiler) Native().compilerPath(compilerFolder, MAX_PATH + 1);
  record_.compilerDirectory = Copy(compilerFolder);
  // The copies are tested together after they are made; what was copied stays in the record and is
  // freed by the next Initialize or by DeleteThis.
  if (!record_.workingDirectory || !record_.targetName || !record_.temporaryTarget || !record_.directiveFile ||
      !compiler)
    return KX_GEN_FAIL;
  // Set before the call, so that Cleanup also tells the native compiler about an initialization
  // that failed halfway.
  started_ = true;
  if (!Native().initialize(compiler, &record_)) return KX_GEN_FAIL;
  needsInit_ = false;
  return S_OK;
}

// Wraps the message in a build error tied to the host and returns `result`, so callers can report
// and return in one statement. If the message string cannot be made, the result comes back without
// a new error object.
HRESULT KXICPPBuildServices::Fail(const std::wstring& message, KXIBuildError** error, HRESULT result) {
  KXIString* text = nullptr;
  if (CreateKXIString(message.c_str(), &text) != S_OK) return result;
  KXIBuildError* made = nullptr;
  CreateKXIBuildError(text, host_, &made);
  text->Release();
  if (error) {
    // An error already stored is released and replaced, which happens when Compile reports twice.
    // So *error must be null or valid on entry, and Compile and Link null it first.
    if (*error) (*error)->Release();
    *error = made;
  } else if (made) {
    made->Release();
  }
  return result;
}

std::wstring Formatted(const wchar_t* format, const wchar_t* first, const wchar_t* second) {
  wchar_t buffer[1200];
  // _snwprintf writes no terminator when the text fills the buffer, so the last element is set by
  // hand and an overlong message is cut. Null arguments become empty, as the log file may not be
  // set.
  _snwprintf(buffer, 1199, format, first ? first : L"", second ? second : L"");
  buffer[1199] = 0;
  return buffer;
}

HRESULT KXICPPBuildServices::Compile(KXIString* sourceFile, KXIBuildError** error) {
  if (error) *error = nullptr;
  if (!sourceFile) {
    Fail(L"No source file specified", error);
    // Initialization is tried even without a source. If it fails, its message replaces the one
    // just stored.
    if (needsInit_ && Initialize() != S_OK) return Fail(L"Compiler initialization failed", error);
    return KX_GEN_FAIL;
  }
  if (needsInit_ && Initialize() != S_OK) return Fail(L"Compiler initialization failed", error);
  const wchar_t* file = TextOf(sourceFile);
  const wchar_t* folder = TextOf(sourceFolder_);
  // Unlike the working folder, the source folder has no default, so it must be set before the
  // first Compile.
  if (!file || !folder) return Fail(L"Error handling source file name", error);
  if (sourceExtra_) {
    const wchar_t* value = nullptr;
    const HRESULT hr = sourceExtra_->GetText(&value);
    if (hr != S_OK) return hr;
    record_.reservedNumber = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
  }
  std::wstring source(folder);
  if (source.size() > kMaxPath) source.resize(kMaxPath);
  source += L"\\";
  source += file;
  // A source that failed earlier may still be held here; one that succeeded was passed to the list
  // and left null.
  FreeText(record_.currentCFile);
  record_.currentCFile = Copy(source);
  cm_context* compiler = CompilerOf(session_);
  // The native result alone is not enough: the record's three failure marks must be clear as well.
  if (record_.currentCFile && compiler && Native().compile(compiler, &record_) && !record_.failed &&
      !record_.segmentTooBig && !record_.reservedFlag) {
    if (KcListAppend(record_.generatedFiles, record_.currentCFile)) {
      // The list now owns the path. Without this the next Compile would free a text that is still
      // listed.
      record_.currentCFile = nullptr;
      return S_OK;
    }
  }
  return Fail(Formatted(L"Error compiling %s -- see log file %s\n", source.c_str(), record_.logFile), error);
}

// Ends the build whatever happens: one Link follows any number of Compile calls, and a later
// Compile starts a new build.
HRESULT KXICPPBuildServices::Link(KXIBuildError** error) {
  if (error) *error = nullptr;
  HRESULT result = S_OK;
  // Does nothing after a successful Compile; it matters when Link comes first or a marking setter
  // ran in between.
  if (Initialize() != S_OK && needsInit_) result = Fail(L"Linker initialization failed", error);
  // Without an output path there is nothing the linker could write.
  cm_context* compiler = CompilerOf(session_);
  if (record_.temporaryTarget && record_.directiveFile && compiler &&
      !Native().link(compiler, &record_, nullptr, nullptr))
    result = Fail(Formatted(L"Error linking %s -- see log file %s\n", record_.temporaryTarget, record_.logFile), error);
  // Runs after the error message is made, because that message uses the record's texts and Cleanup
  // deletes files and frees part of the record.
  Cleanup();
  return result;
}

// Names the object file beside its source: "C:\T\a.cpp" gives "C:\T\a.obj". An empty result means
// that no path could be formed, and Cleanup then deletes nothing for that source.
std::wstring ObjectFileOf(const wchar_t* source) {
  wchar_t drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT], path[_MAX_PATH];
  if (_wsplitpath_s(source, drive, dir, name, ext) != 0) return L"";
  if (_wmakepath_s(path, drive, dir, name, L".obj") != 0) return L"";
  return path;
}

// Ends a build, or does next to nothing when none began, which is why DeleteThis can call it at
// any time.
void KXICPPBuildServices::Cleanup() {
  // Read before the native cleanup, which is given the record.
  const bool success = record_.failed == 0;
  cm_context* compiler = CompilerOf(session_);
  // The native compiler is told only of a record it was started for.
  if (compiler && started_) Native().cleanup(compiler, &record_, success ? 1 : 0);
  started_ = false;
  if (record_.generatedFiles) {
    for (void* item = KcListFirst(record_.generatedFiles); item; item = KcListNext(record_.generatedFiles)) {
      const wchar_t* source = static_cast<wchar_t*>(item);
      // The compiled sources are treated as generated files and deleted after a success. After a
      // failure they stay for inspection, while the object files go in both cases.
      if (success) DeleteFileW(source);
      const std::wstring object = ObjectFileOf(source);
      if (!object.empty()) DeleteFileW(object.c_str());
    }
  }
  if (success) {
    // After a failure the log stays, since the error messages point the user to it.
    if (record_.logFile) DeleteFileW(record_.logFile);
    if (record_.directiveFile) DeleteFileW(record_.directiveFile);
  }
  FreeText(record_.workingDirectory);
  FreeText(record_.directiveFile);
  for (KCLIST* list : Lists()) {
    // Destroys the items too: they are the pool copies from Add and the source paths that Compile
    // passed on. This has to follow the walk over generatedFiles above.
    if (*list) KcListDestroyWithItems(*list);
    *list = nullptr;
  }
  needsInit_ = true;
}

}  // namespace

KXDVAPI HRESULT CreateKXIBuildServices(KXIUnknown* host, const GUID* iid, KXIBuildServices** out) {
  if (!out) return KX_GEN_FAIL;
  *out = nullptr;
  // `iid` is compared with the class id of the C++ services, not with an interface id; anything
  // else is refused.
  if (!host || !iid || !IsEqualGUID(*iid, CLSID_KXICPPBuildServices)) return KX_GEN_FAIL;
  KXISessionSite* site = nullptr;
  RtSession* session = nullptr;
  // The session comes from the host itself, so a host without a session site cannot have build
  // services.
  if (host->QueryInterface(IID_KXISessionSite, reinterpret_cast<void**>(&site)) != S_OK || !site) return KX_GEN_FAIL;
  const HRESULT hr = site->GetSession(&session);
  site->Release();
  if (hr != S_OK || !session) return KX_GEN_FAIL;
  auto* services = new (std::nothrow) KXICPPBuildServices(host, session);
  if (!services) return KX_GEN_FAIL;
  if (!services->MakeLists()) {
    // No reference has been taken yet, so the object is ended directly; Release would count down
    // from 0 and wrap around.
    services->DeleteThis(1);
    return KX_GEN_FAIL;
  }
  // This first reference belongs to the caller, whose Release ends the object.
  services->AddRef();
  *out = services;
  return S_OK;
}
