// A native build from set-up to clean-up (cg_build.h): the build state and its files, the
// groups of the compile list, the link, the copy to the destination and the removal of the
// intermediate files.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "codegen/cg_build.h"
#include "codegen/cg_files.h"
#include "codegen/cg_state.h"
#include "context/cm_context.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_profile.h"
#include "kxcommon/kc_trace.h"
#include "kxruntime/rt_group.h"

namespace {

wchar_t g_message[KX_BUILD_MESSAGE_CHARS];

struct Trace {
  const wchar_t* name;
  explicit Trace(const wchar_t* n) : name(n) { KcTraceEnter(90, name); }
  ~Trace() { KcTraceLeave(90, name); }
};

void Milestone(const wchar_t* text) { KcTracePrint(91, L"%ld '%s'\n", static_cast<long>(GetTickCount()), text); }

wchar_t* PoolText(cm_context* context, const std::wstring& text) {
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(context->pool, (text.size() + 1) * sizeof(wchar_t), nullptr));
  if (copy) std::wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

void FreeText(cm_context* context, wchar_t*& text) {
  if (text) KcPoolFree(context->pool, text);
  text = nullptr;
}

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[1024];
  const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
  return n > 0 && n < 1024 ? std::wstring(buffer, n) : std::wstring();
}

std::wstring WithSeparator(std::wstring folder) {
  if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/' && folder.back() != L':')) folder += L'\\';
  return folder;
}

std::wstring WithExtension(const std::wstring& path, const wchar_t* extension) {
  std::vector<wchar_t> buffer(path.begin(), path.end());
  buffer.resize(path.size() + 16, 0);
  replaceExtension(buffer.data(), buffer.size(), extension);
  return buffer.data();
}

bool TypedefOnly(const KX_ExeBuildRecord* record) { return record->typedefSwitch != 0; }
bool TypedefTree(const KX_ExeBuildRecord* record) {
  return record->typedefSwitch && cmgen_traceOn(CG_TRACE_TYPEDEF_TREE);
}

std::vector<std::wstring> ListTexts(KCLIST list) {
  std::vector<std::wstring> out;
  if (!list) return out;
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) out.emplace_back(static_cast<wchar_t*>(item));
  return out;
}

// True when both paths name the same file.
bool SamePath(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return false;
  wchar_t fa[MAX_PATH], fb[MAX_PATH];
  const DWORD na = GetFullPathNameW(a, MAX_PATH, fa, nullptr), nb = GetFullPathNameW(b, MAX_PATH, fb, nullptr);
  return na > 0 && na < MAX_PATH && nb > 0 && nb < MAX_PATH && _wcsicmp(fa, fb) == 0;
}

// 1 when the file's bytes hold a marked text.
bool HoldsMarkedText(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char block[16384];
  DWORD n = 0;
  while (ReadFile(file, block, sizeof block, &n, nullptr) && n > 0) bytes.append(block, n);
  CloseHandle(file);
  return cmgen_holdsMarkedText(bytes.data(), bytes.size()) != 0;
}

void DeleteIntermediateFiles(KX_NativeBuildState* state, const wchar_t* destination, bool built) {
  const std::vector<std::wstring> files = ListTexts(state->generatedFiles);
  const bool keep = (state->flags & KX_BUILD_DEBUG) || cmgen_traceOn(CG_TRACE_KEEP);
  // C that held a marked text is never left behind.
  for (const std::wstring& file : files)
    if (HoldsMarkedText(file)) DeleteFileW(file.c_str());
  if (keep) return;
  if (!state->failed) {
    for (const std::wstring& file : files) DeleteFileW(file.c_str());
    DeleteFileW(state->logFile);
    DeleteFileW(state->directiveFile);
  }
  for (const std::wstring& file : files) {
    DeleteFileW(WithExtension(file, L"obj").c_str());
    DeleteFileW(WithExtension(file, L"err").c_str());
  }
  if (state->iconCopy) DeleteFileW(state->iconCopy);
  // A destination in the working folder is the temporary target itself: it stays when built.
  if (!built || !SamePath(state->temporaryTarget, destination)) DeleteFileW(state->temporaryTarget);
  DeleteFileW(state->codeGenLibrary);
  DeleteFileW(state->definitionFile);
  DeleteFileW(WithExtension(state->header, L"exp").c_str());
  DeleteFileW(WithExtension(state->header, L"lib").c_str());
}

void GenerationCleanup(cm_context* context, KX_ExeBuildRecord* record, int setupFailed, bool built) {
  Trace trace(L"generationCleanup");
  KX_NativeBuildState* state = record->buildState;
  cmgen_CleanupCompiler(context, state, setupFailed ? 0 : 1);
  if (context->codegen_library) {
    KcLibFree(static_cast<KCLIB>(context->codegen_library));
    context->codegen_library = nullptr;
  }
  if (state) {
    closeCFile(&state->cFileHandle);
    closeGenerationFile(&state->definitionFileHandle);
    closeGenerationFile(&state->thirdFileHandle);
    cmgen_freeState(context, static_cast<cmgen_state*>(state->translationState));
    state->translationState = nullptr;
    // The C file still open at a failure belongs to the build too.
    if (state->currentCFile && state->generatedFiles)
      KcListAppend(state->generatedFiles, PoolText(context, state->currentCFile));
    if (!TypedefOnly(record)) DeleteIntermediateFiles(state, record->targetPath, built);
    for (wchar_t** text : {&state->workingDirectory, &state->compilerDirectory, &state->temporaryTarget,
                           &state->directiveFile, &state->codeGenLibrary, &state->definitionFile, &state->currentCFile,
                           &state->header, &state->precompiledHeader, &state->logFile, &state->targetName,
                           &state->iconCopy, &state->resourceScript, &state->sectionName})
      FreeText(context, *text);
    if (state->generatedFiles) KcListDestroyWithItems(state->generatedFiles);
    KcPoolFree(context->pool, state);
  }
  record->buildState = nullptr;
}

int PerformLink(cm_context* context, KX_ExeBuildRecord* record, const wchar_t* manifest) {
  Trace trace(L"performLink");
  KX_NativeBuildState* state = record->buildState;
  if (!state) return 1;
  closeGenerationFile(&state->definitionFileHandle);
  closeGenerationFile(&state->thirdFileHandle);
  if (cmgen_isCancelled()) return 0;
  if (!closeAndCompileCFile(context, record, state, TypedefOnly(record) ? 0 : 1)) return 0;
  if (!TypedefOnly(record) && !state->failed) {
    KcTracePrint(90, L"Linking %s '%s'\n", state->isExecutable ? L"EXE" : L"DLL", state->temporaryTarget);
    if (record->progress) {
      record->progressPhase = KX_BUILD_PHASE_LINK;
      record->progressName = state->temporaryTarget;
      record->progressDetail = 0;
      if (record->progress(record) == 0) return 0;
    }
    if (!cmgen_Link(context, state, record, manifest) || state->failed) {
      cmgen_setBuildMessage(record, CG_BUILD_LOG_MESSAGE, state->logFile);
      KcTracePrint(0, L"Compile error, see log file %s\n", state->logFile);
      return 0;
    }
  }
  if (!TypedefOnly(record) && !state->failed && !state->segmentTooBig && !state->reservedFlag &&
      !cmgen_traceOn(CG_TRACE_NO_TOOLCHAIN)) {
    if (KcLibAppendToExecutable(context->pool, state->codeGenLibrary, state->temporaryTarget) != 0) {
      cmgen_setBuildMessage(record, CG_BUILD_APPEND_MESSAGE, state->temporaryTarget);
      return 0;
    }
  }
  int result = 1;
  if (!TypedefOnly(record) && !cmgen_traceOn(CG_TRACE_NO_TOOLCHAIN)) {
    // A destination in the working folder is already built: a copy onto itself would empty it.
    const bool same = SamePath(state->temporaryTarget, record->targetPath);
    result = same ? 1 : copyGenerationFile(context, state->temporaryTarget, record->targetPath);
    if (result && !same && manifest && manifest[0] == L'2')
      result = copyGenerationFile(context, (std::wstring(state->temporaryTarget) + L".manifest").c_str(),
                                  (std::wstring(record->targetPath) + L".manifest").c_str());
  }
  return result;
}

// The opcodes the build translated, with their counts.
void ReportPcodeUsage() {
  for (uint32_t opcode = 0; opcode < 615; ++opcode)
    if (const cmgen_translation_entry* entry = cmgen_translationEntry(opcode))
      if (entry->usage > 0) KcTracePrint(CG_TRACE_PCODE_USAGE, L"pcode %u used %u times\n", opcode, entry->usage);
}

}  // namespace

int cmgen_traceOn(int category) { return KcTraceWanted(category) ? 1 : 0; }

void cmgen_setBuildMessage(KX_ExeBuildRecord* record, int id, const std::wstring& text) {
  const size_t n = text.size() < KX_BUILD_MESSAGE_CHARS - 1 ? text.size() : KX_BUILD_MESSAGE_CHARS - 1;
  std::wmemcpy(g_message, text.c_str(), n);
  g_message[n] = 0;
  if (!record) return;
  record->messageId = id;
  record->messageText = g_message;
}

RtClassGroup* cm_group_of_number(cm_context* context, uint32_t number) {
  if (number < context->compile_count && context->compile_list[number].group)
    return static_cast<RtClassGroup*>(context->compile_list[number].group);
  return RtGetClassGroup(context->session, number);
}

void __stdcall cm_set_compile_list(cm_context* context, const cm_compile_entry* entries, uint32_t count) {
  if (!context) return;
  context->compile_list = count ? entries : nullptr;
  context->compile_count = entries ? count : 0;
}

int __stdcall cm_gen_exe_setup(cm_context* context, KX_ExeBuildRecord* record) {
  if (!context || !record || !record->targetPath || !*record->targetPath) return 0;
  Trace trace(L"cm_gen_exe_setup");
  Milestone(L"Start of Codegen Setup");
  const std::wstring target = record->targetPath;
  const bool typedefTarget = target == L"_typdef";
  if (record->typedefSwitch && !typedefTarget) KcTraceSetCategory(CG_TRACE_TYPEDEF_TREE, 1);
  auto* state = static_cast<KX_NativeBuildState*>(KcPoolAlloc(context->pool, sizeof(KX_NativeBuildState), nullptr));
  if (!state) return 0;
  std::memset(state, 0, sizeof *state);
  state->sectionSizeLimit = record->typedefSwitch == 1 ? 0 : KX_BUILD_SECTION_LIMIT;
  state->isExecutable = record->isExecutable;
  if (cmgen_traceOn(CG_TRACE_DEBUG_BUILD)) record->optimization = KX_BUILD_OPTIMIZE_DEBUG;
  const int traceCalls = record->traceCalls || cmgen_traceOn(CG_TRACE_TRACE_CALLS);
  const int lineNumbers = record->lineNumbers || record->traceCalls || cmgen_traceOn(CG_TRACE_LINE_NUMBERS) ||
                          record->optimization == KX_BUILD_OPTIMIZE_DEBUG;
  const int comments = record->typedefSwitch && !typedefTarget ? 0 : 1;
  state->translationState = cmgen_createState(context, traceCalls, lineNumbers ? 1 : 0, comments);
  if (!record->isExecutable) state->flags |= KX_BUILD_DYNAMIC_LIBRARY;
  if (record->win16) state->flags |= KX_BUILD_16BIT;
  static const uint32_t kOptimize[] = {KX_BUILD_OPTIMIZE_FOR_SPEED, KX_BUILD_OPTIMIZE_FOR_SIZE, 0, KX_BUILD_DEBUG};
  if (record->optimization >= 0 && record->optimization <= 3) state->flags |= kOptimize[record->optimization];
  if (record->serverKludge) state->flags |= KX_BUILD_SERVER_KLUDGE;
  state->cFileHandle = state->definitionFileHandle = state->thirdFileHandle = CG_NO_FILE;
  std::wstring name = target.substr(target.find_last_of(L"\\/:") + 1);
  const std::wstring fileName = name;
  if (name.rfind(L'.') != std::wstring::npos) name.resize(name.rfind(L'.'));
  state->targetName = PoolText(context, name);
  std::wstring temp = Environment(L"TEMP");
  if (temp.empty()) temp = Environment(L"TMP");
  temp = temp.substr(0, temp.find(L';'));
  if (temp.empty()) temp = L"\\";
  std::wstring work;
  if (TypedefTree(record)) {
    std::wstring root = Environment(L"MYKXDIR_FULL");
    if (root.empty()) root = Environment(L"MYKXDIR");
    work = root + L"\\runtime\\typdef\\";
  } else {
    wchar_t setting[261] = L"";
    KcProfileGetString(L"KX", L"CODEGENTEMP", temp.c_str(), setting, 261);
    work = setting[0] ? setting : temp;
  }
  work = WithSeparator(work);
  state->workingDirectory = PoolText(context, work);
  state->compilerDirectory = PoolText(context, cmgen_compilerFolder());
  state->temporaryTarget = PoolText(context, work + fileName);
  state->directiveFile = PoolText(context, work + name + L".lnk");
  state->codeGenLibrary = PoolText(context, work + name + L".tmp");
  state->definitionFile = PoolText(context, work + name + L".def");
  state->currentCFile = PoolText(context, work + name + L".c");
  const std::wstring header = generateHeaderFilename(context, state);
  state->header = PoolText(context, TypedefTree(record) ? std::wstring(L"rtccode.h") : work + header + L".h");
  state->precompiledHeader = PoolText(context, work + header + L".pch");
  state->logFile = PoolText(context, work + name + L".log");
  if (record->isExecutable && record->iconPath && *record->iconPath &&
      GetFileAttributesW(record->iconPath) != INVALID_FILE_ATTRIBUTES)
    state->iconCopy = PoolText(context, work + name + L".ico");
  state->generatedFiles = KcListCreate(context->pool, nullptr);
  record->buildState = state;
  record->messageId = 0;

  int ok = 1;
  std::wstring failedStep;
  cmgen_resetCancelled();
  if (ok && !record->typedefSwitch && !cmgen_InitializeCompiler(context, state)) {
    ok = 0;
    failedStep = L"CodeGen Compiler Initialization";
  }
  if (ok && !TypedefTree(record) && !createPrecompiledHeader(context, state, record)) {
    ok = 0;
    failedStep = state->header;
  }
  if (ok && !TypedefTree(record) &&
      !openGenerationFile(context, state, CG_FILE_DEFINITION, state->definitionFile, &state->definitionFileHandle)) {
    ok = 0;
    failedStep = state->definitionFile;
  }
  if (ok && !openGenerationFile(context, state, CG_FILE_C, state->currentCFile, &state->cFileHandle)) {
    ok = 0;
    failedStep = state->currentCFile;
  }
  if (ok && state->iconCopy && !copyGenerationFile(context, record->iconPath, state->iconCopy)) {
    ok = 0;
    failedStep = record->iconPath;
  }
  if (ok && !openSection(context, record, state, L"Main")) {
    ok = 0;
    failedStep = state->currentCFile;
  }
  if (ok && !TypedefTree(record)) {
    const int entry = record->isExecutable              ? generateWinMain(state, context)
                      : (state->flags & KX_BUILD_16BIT) ? generateLibMain(state, context)
                                                        : generateDllMain(state, context);
    if (!entry) {
      ok = 0;
      failedStep = state->currentCFile;
    }
  }
  if (ok && !closeSection(context, record, state)) {
    ok = 0;
    failedStep = state->currentCFile ? state->currentCFile : L"";
  }
  if (ok) {
    KcLibDelete(context->pool, state->codeGenLibrary);
    KCLIB library = nullptr;
    if (KcLibCreate(context->pool, state->codeGenLibrary, L"KXD For Code Generation") == 0)
      library = KcLibOpen(context->pool, state->codeGenLibrary, KC_LIB_READWRITE, 0);
    if (!library) {
      ok = 0;
      failedStep = state->codeGenLibrary;
    }
    context->codegen_library = library;
  }
  if (ok) {
    cmgen_initializePcodeUsage();
  } else {
    cmgen_setBuildMessage(record, CG_BUILD_STEP_MESSAGE, failedStep);
    GenerationCleanup(context, record, 1, false);
  }
  Milestone(L"End of codegen setup");
  return ok;
}

int __stdcall cm_gen_group_code(cm_context* context, KX_ExeBuildRecord* record, uint32_t index) {
  if (!context || !record || !record->buildState) return 0;
  Trace trace(L"cm_gen_group_code");
  index &= 0xFFFF;
  cm_compile_entry entry{};
  if (index < context->compile_count) {
    entry = context->compile_list[index];
  } else {
    return 0;
  }
  if (!entry.group) entry.group = RtGetClassGroup(context->session, index);
  const wchar_t* name = entry.name ? entry.name : L"";
  KcTracePrint(91, L"%ld 'Before generating definitions for group' '%s'\n", static_cast<long>(GetTickCount()), name);
  KcTracePrint(91, L"%ld 'Before generating code for group' '%s'\n", static_cast<long>(GetTickCount()), name);
  if (record->progress) {
    record->progressPhase = KX_BUILD_PHASE_GROUP;
    record->progressName = name;
    record->progressDetail = entry.detail[1];
    if (record->progress(record) == 0) return 0;
  }
  const int result = generateGroupCCode(context, record, &entry);
  KcTracePrint(91, L"%ld 'After generating code for group' '%s'\n", static_cast<long>(GetTickCount()), name);
  return result;
}

int __stdcall cm_gen_finish_up(cm_context* context, KX_ExeBuildRecord* record, int abandon, const wchar_t* manifest) {
  if (!context || !record) return 0;
  Trace trace(L"cm_gen_finish_up");
  int result = 1;
  if (!abandon) {
    Milestone(L"Before Link");
    bool linked = true;
    if (!record->typedefSwitch) {
      result = PerformLink(context, record, manifest);
      Milestone(L"After Link");
      linked = result != 0;
    }
    if (linked && cmgen_traceOn(CG_TRACE_PCODE_USAGE)) ReportPcodeUsage();
  }
  GenerationCleanup(context, record, 0, result != 0 && !abandon);
  Milestone(L"After Cleanup");
  return result;
}
