// The generated files of a native build (cg_build.h): their first lines, the entry points,
// the header with its precompiled form (reused while the registry lists it for this
// compiler version), the sections of the C text, the splitting of C files by size and the
// compile of each C file when it is closed.
#include <windows.h>

#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>
#include <vector>

#include "codegen/cg_build.h"
#include "codegen/cg_files.h"
#include "context/cm_context.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_trace.h"
#include "kxnative/kxn_ide.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"

namespace {

const wchar_t* const kRegistryKey = L"Software\\Talvern\\Korvexstudio";
constexpr uint32_t kBlock = 16384;

HANDLE AsHandle(int32_t handle) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)); }
int Good() { return cmgen_isCancelled() ? 0 : 1; }

struct Trace {
  const wchar_t* name;
  explicit Trace(const wchar_t* n) : name(n) { KcTraceEnter(90, name); }
  ~Trace() { KcTraceLeave(90, name); }
};

std::wstring TimeText() {
  const std::time_t now = std::time(nullptr);
  const char* text = std::ctime(&now);
  std::wstring out;
  for (const char* p = text ? text : ""; *p && *p != '\n'; ++p) out += static_cast<wchar_t>(*p);
  return out;
}

std::wstring WithExtension(const std::wstring& path, const wchar_t* extension) {
  std::vector<wchar_t> buffer(path.begin(), path.end());
  buffer.resize(path.size() + 16, 0);
  replaceExtension(buffer.data(), buffer.size(), extension);
  return buffer.data();
}

wchar_t* PoolText(cm_context* context, const std::wstring& text) {
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(context->pool, (text.size() + 1) * sizeof(wchar_t), nullptr));
  if (copy) std::wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

bool Exists(const wchar_t* path) { return path && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// The registry values of this compiler's headers.
std::wstring ReadValue(const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRegistryKey, 0, 0x20019, &key) != ERROR_SUCCESS) return std::wstring();
  std::vector<wchar_t> buffer(8192, 0);
  DWORD bytes = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t)), type = 0;
  std::wstring out;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) == ERROR_SUCCESS &&
      type == REG_SZ)
    out.assign(buffer.data(), wcsnlen(buffer.data(), bytes / sizeof(wchar_t)));
  RegCloseKey(key);
  return out;
}

bool KeyOpens() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRegistryKey, 0, 0x20019, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool VersionCurrent() { return KeyOpens() && _wcsicmp(ReadValue(L"CGenVer").c_str(), CG_BUILD_VERSION) == 0; }

bool HeaderRegistered(const wchar_t* path) {
  return VersionCurrent() && ReadValue(L"CGENFILES").find(path) != std::wstring::npos;
}

void RegisterHeader(const wchar_t* path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  if (!VersionCurrent()) {
    RegDeleteValueW(key, L"CGENFILES");
    RegSetValueExW(key, L"CGenVer", 0, REG_SZ, reinterpret_cast<const BYTE*>(CG_BUILD_VERSION),
                   static_cast<DWORD>((std::wcslen(CG_BUILD_VERSION) + 1) * sizeof(wchar_t)));
  }
  std::wstring files = ReadValue(L"CGENFILES");
  if (files.find(path) == std::wstring::npos) files += std::wstring(path) + L";";
  RegSetValueExW(key, L"CGENFILES", 0, REG_SZ, reinterpret_cast<const BYTE*>(files.c_str()),
                 static_cast<DWORD>((files.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

bool FileTime(const wchar_t* path, FILETIME* access, FILETIME* write) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
  if (access) *access = data.ftLastAccessTime;
  if (write) *write = data.ftLastWriteTime;
  return true;
}

std::wstring HeaderModule(const KX_NativeBuildState* state) {
  return std::wstring(state->compilerDirectory ? state->compilerDirectory : L"") + L"kxprecomp.dll";
}

void Unscramble(unsigned char* bytes, size_t count) {
  const uint32_t mask = KXN_PRECOMP_MASK;
  for (size_t i = 0; i < count; ++i) bytes[i] ^= static_cast<unsigned char>(mask >> (8 * (i % 4)));
}

}  // namespace

void closeCFile(int32_t* handle) {
  if (!handle || *handle == CG_NO_FILE) return;
  writeGenerationText(*handle, L"#ifdef __cplusplus\n}\n#endif  /* __cplusplus */\n\n");
  closeGenerationFile(handle);
}

int generateFileHeader(int32_t handle, KX_NativeBuildState* state, cm_context*, int kind, const wchar_t* path) {
  Trace trace(L"generateFileHeader");
  const std::wstring now = TimeText();
  if (kind == CG_FILE_DEFINITION) {
    writeGenerationText(handle, L"; %s Generated on %s\n\n", path, now.c_str());
    if (state->isExecutable)
      writeGenerationText(handle, L"NAME %s\nDESCRIPTION 'KX generated EXE for %s, on %s'\nSTUB 'kxstub.exe'\n",
                          state->targetName, state->targetName, now.c_str());
    else
      writeGenerationText(handle, L"LIBRARY %s\nDESCRIPTION 'KX generated DLL for %s.kxl, on %s'\n", state->targetName,
                          state->targetName, L"Unknown");
    writeGenerationText(handle, L"EXETYPE WINDOWS\nCODE PRELOAD MOVEABLE DISCARDABLE\nDATA PRELOAD MOVEABLE ");
    if (state->isExecutable) writeGenerationText(handle, L"MULTIPLE\nHEAPSIZE 0\nSTACKSIZE 0\nEXPORTS\n");
    else
      writeGenerationText(handle, L"SINGLE\nHEAPSIZE 0\nEXPORTS\n%s\n",
                          (state->flags & KX_BUILD_16BIT) ? L"LibMain" : L"DllMain");
    return Good();
  }
  writeGenerationText(handle, L"/* %s Generated on %s */\n\n", path, now.c_str());
  if (kind == CG_FILE_C)
    writeGenerationText(handle,
                        L"#include \"%s\"\n\n\n#ifdef __cplusplus\nextern \"C\" {\n#endif  /* __cplusplus */\n\n",
                        state->header);
  else if (kind == CG_FILE_PCH_SOURCE) writeGenerationText(handle, L"#include \"%s\"\n\n\n", state->header);
  return Good();
}

int openGenerationFile(cm_context* context, KX_NativeBuildState* state, int kind, const wchar_t* path,
                       int32_t* handle) {
  Trace trace(L"openGenerationFile");
  *handle = openFileWithRetry(path, CG_OPEN_CREATE);
  if (*handle == CG_NO_FILE) return 0;
  return generateFileHeader(*handle, state, context, kind, path);
}

int generateWinMain(KX_NativeBuildState* state, cm_context*) {
  Trace trace(L"generateWinMain");
  const int32_t c = state->cFileHandle;
  writeGenerationText(
      c,
      L"extern LPTSTR WINAPI GetCommandLineW(void);\nINT WINAPI\nWinMain\n   (\n    HINSTANCE       hInst,\n"
      L"    HINSTANCE       hPrevInstance,\n    LPSTR           lpszCmdLine,\n    INT             nCmdShow\n   )\n{\n"
      L"    LPTSTR lpszTemp = NULL;\n    LPTSTR    lpszCommandLine= GetCommandLineW();\n"
      L"    if ( * lpszCommandLine ++== KXTEXT ( '\"' ) )\n    {\n"
      L"\t\tlpszTemp = kxstg_strchr ( lpszCommandLine, KXTEXT ( '\"' ) );\n\t\tif ( lpszTemp != NULL )\n\t\t{\n"
      L"\t\t\tif ( kxstg_strlen ( lpszTemp ) <= 2 )\n\t\t\t\tlpszCommandLine = KXTEXT ( \"\" );\n\t\t\telse\n"
      L"\t\t\t\tlpszCommandLine = lpszTemp + 2;\t\n\t\t}\n    }\n    else\n    {\n"
      L"\t\tlpszTemp = kxstg_strchr ( lpszCommandLine, KXTEXT ( ' ' ) );\n\t\tif ( lpszTemp == NULL )\n"
      L"\t\t\tlpszCommandLine = KXTEXT ( \"\" );\n\t\telse\n\t\t\tlpszCommandLine = lpszTemp + 1;\n    }\n"
      L"    return( FN_RunExecutable( hInst, hPrevInstance,\n                       lpszCommandLine, nCmdShow, "
      L"(LPTSTR)\n"
      L"                       MAKEINTRESOURCE( %d ),\n                       TRUE ) );\n}\n\n",
      1000);
  if (state->flags & KX_BUILD_SERVER_KLUDGE)
    writeGenerationText(c,
                        L"/* this is a kludge to link brask server servers */\n"
                        L"KXWINAPI( LONG, cs_ctx_alloc )(LONG, PVOID);\n"
                        L"KXWINAPI( LONG, srv_props )(PVOID, LONG, LONG, PVOID, LONG, PLONG);\n"
                        L"BraskServerKludge()\n{\n   cs_ctx_alloc( 0, NULL);\n"
                        L"   srv_props( NULL, 0, 0, NULL, 0, NULL);\n}\n\n");
  return Good();
}

int generateLibMain(KX_NativeBuildState* state, cm_context*) {
  Trace trace(L"generateLibMain");
  writeGenerationText(state->cFileHandle,
                      L"\nKXWINAPI( INT, LibMain )\n   (\n   HINSTANCE   hinst\n   )\n{\n   return( 1 );\n}\n");
  return Good();
}

int generateDllMain(KX_NativeBuildState* state, cm_context*) {
  Trace trace(L"generateDllMain");
  writeGenerationText(state->cFileHandle,
                      L"\nKXWINAPI( BOOL, DllMain )\n      (\n      HANDLE       hInst,\n"
                      L"      ULONG       reason_for_call,\n      LPVOID       lpReserved\n      )\n{\n"
                      L"      return( TRUE );\n}\n");
  return Good();
}

std::wstring generateHeaderFilename(cm_context*, const KX_NativeBuildState* state) {
  std::wstring name;
  name += (state->flags & KX_BUILD_DYNAMIC_LIBRARY) ? L'D' : L'E';
  name += (state->flags & KX_BUILD_DEBUG) ? L'D' : L'N';
  name += (state->flags & KX_BUILD_16BIT) ? L"16" : L"32";
  name += (state->flags & KX_BUILD_OPTIMIZE_FOR_SPEED)  ? L'T'
          : (state->flags & KX_BUILD_OPTIMIZE_FOR_SIZE) ? L'S'
                                                        : L'N';
  return name;
}

int createHeader(cm_context*, KX_NativeBuildState* state) {
  Trace trace(L"createHeader");
  const std::wstring module = HeaderModule(state);
  int32_t in = openFileWithRetry(module.c_str(), CG_OPEN_READ);
  if (in == CG_NO_FILE) return 0;
  int32_t out = openFileWithRetry(state->header, CG_OPEN_CREATE);
  if (out == CG_NO_FILE) {
    closeGenerationFile(&in);
    return 0;
  }
  std::wstring defines =
      L"#define QF_UNICODE\n#define TEXT(quote) L##quote\n#define STRICT\n#define GENERATED_CODE_BUILD\n"
      L"#define KXUSE_SMRTHEAP\n";
  defines += (state->flags & KX_BUILD_DYNAMIC_LIBRARY) ? L"#define QFTYPE_DLL\n" : L"#define QFTYPE_EXE\n";
  defines += (state->flags & KX_BUILD_DEBUG) ? L"#define _QFDBG\n#define QFVER_D\n" : L"#define QFVER_R\n";
  defines += (state->flags & KX_BUILD_16BIT)
                 ? L"#define WIN16\n#define KXWIN16\n#define KXOS_WIN\n#define _WINDOWS_16_\n"
                 : L"#define WIN32\n#define KXWIN32\n#define KXOS_NT\n";
  defines += L"\n";
  writeGenerationText(out, L"%s", defines.c_str());
  int ok = Good();
  std::vector<unsigned char> block(kBlock);
  while (ok) {
    const int n = readGenerationBytes(in, block.data(), kBlock, 0);
    if (n < 0) ok = 0;
    if (n <= 0) break;
    Unscramble(block.data(), static_cast<size_t>(n));
    if (writeGenerationBytes(out, block.data(), static_cast<uint32_t>(n), 0) < 0) ok = 0;
  }
  closeGenerationFile(&in);
  closeGenerationFile(&out);
  if (ok) RegisterHeader(state->header);
  return ok && Good();
}

int PCHuptodate(KX_NativeBuildState* state, cm_context*) {
  Trace trace(L"PCHuptodate");
  FILETIME pch{}, module{};
  const bool upToDate = FileTime(state->precompiledHeader, nullptr, &pch) &&
                        FileTime(HeaderModule(state).c_str(), nullptr, &module) && CompareFileTime(&pch, &module) > 0;
  const bool listed = HeaderRegistered(state->header);
  if (upToDate && listed) return 1;
  DeleteFileW(state->precompiledHeader);
  DeleteFileW(state->header);
  return 0;
}

int createPrecompiledHeader(cm_context* context, KX_NativeBuildState* state, KX_ExeBuildRecord* record) {
  Trace trace(L"createPrecompiledHeader");
  // C source only: no compiler runs, so the C includes the whole header.
  if (record && record->typedefSwitch) return createHeader(context, state);
  if (Exists(state->precompiledHeader) && Exists(state->header) && PCHuptodate(state, context)) return 1;
  if (!createHeader(context, state)) return 0;
  const std::wstring source = WithExtension(state->header, L"c");
  int32_t file = CG_NO_FILE;
  const int opened = openGenerationFile(context, state, CG_FILE_PCH_SOURCE, source.c_str(), &file);
  closeGenerationFile(&file);
  if (!opened) {
    cmgen_setBuildMessage(record, CG_BUILD_STEP_MESSAGE, source);
    return 0;
  }
  const uint32_t flags = state->flags;
  wchar_t* current = state->currentCFile;
  std::vector<wchar_t> path(source.begin(), source.end());
  path.push_back(0);
  state->flags |= KX_BUILD_COMPILING_PCH;
  state->currentCFile = path.data();
  const int compiled = cmgen_Compile(context, state);
  state->currentCFile = current;
  state->flags = flags;
  const bool keep = (state->flags & KX_BUILD_DEBUG) || cmgen_traceOn(CG_TRACE_KEEP);
  if (!keep) {
    DeleteFileW(source.c_str());
    DeleteFileW(WithExtension(source, L"obj").c_str());
  }
  if (!compiled) {
    cmgen_setBuildMessage(record, CG_BUILD_STEP_MESSAGE, state->header);
    return 0;
  }
  FILETIME access{}, write{};
  bool ok = FileTime(state->header, &access, &write);
  if (ok) {
    if (keep) {
      const std::wstring kept = WithExtension(state->header, L"oh");
      ok = MoveFileExW(state->header, kept.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    } else {
      ok = DeleteFileW(state->header) != 0;
    }
  }
  if (ok) {
    int32_t stub = CG_NO_FILE;
    ok = openGenerationFile(context, state, CG_FILE_HEADER_STUB, state->header, &stub) != 0;
    if (stub != CG_NO_FILE) {
      cmgen_flushFile(stub);
      SetFileTime(AsHandle(stub), nullptr, &access, &write);
      closeGenerationFile(&stub);
    }
  }
  if (!ok) {
    cmgen_setBuildMessage(record, CG_BUILD_STEP_MESSAGE, state->header);
    return 0;
  }
  return 1;
}

int openSection(cm_context* context, KX_ExeBuildRecord*, KX_NativeBuildState* state, const wchar_t* name) {
  Trace trace(L"openSection");
  LARGE_INTEGER zero{}, at{};
  if (!cmgen_flushFile(state->cFileHandle)) return 0;
  SetFilePointerEx(AsHandle(state->cFileHandle), zero, &at, FILE_CURRENT);
  state->sectionStart = static_cast<uint32_t>(at.QuadPart);
  if (state->sectionName) KcPoolFree(context->pool, state->sectionName);
  state->sectionName = PoolText(context, name ? name : L"");
  writeGenerationText(state->cFileHandle, L"/* SECTION.Open %s offset %ld */\n\n", name ? name : L"",
                      static_cast<long>(state->sectionStart));
  return Good();
}

int closeSection(cm_context* context, KX_ExeBuildRecord* record, KX_NativeBuildState* state) {
  Trace trace(L"closeSection");
  LARGE_INTEGER zero{}, at{};
  if (!cmgen_flushFile(state->cFileHandle)) return 0;
  SetFilePointerEx(AsHandle(state->cFileHandle), zero, &at, FILE_CURRENT);
  const uint32_t position = static_cast<uint32_t>(at.QuadPart);
  writeGenerationText(state->cFileHandle, L"/* SECTION.Close %s, size %ld */\n\n",
                      state->sectionName ? state->sectionName : L"", static_cast<long>(position - state->sectionStart));
  if (!Good()) return 0;
  if (state->sectionSizeLimit == 0 || position <= state->sectionSizeLimit) return 1;
  std::wstring name = std::wstring(state->workingDirectory) + L"cg######.c";
  std::vector<wchar_t> path(name.begin(), name.end());
  path.push_back(0);
  if (!makeUniqueTempFile(context, path.data())) {
    cmgen_setBuildMessage(record, CG_BUILD_STEP_MESSAGE, path.data());
    return 0;
  }
  int32_t next = CG_NO_FILE;
  if (!openGenerationFile(context, state, CG_FILE_C, path.data(), &next)) {
    closeGenerationFile(&next);
    cmgen_setBuildMessage(record, CG_BUILD_STEP_MESSAGE, path.data());
    return 0;
  }
  // The section moves into the new file; the current file ends where it began.
  HANDLE current = AsHandle(state->cFileHandle);
  if (!cmgen_flushFile(state->cFileHandle) || !cmgen_flushFile(next)) {
    closeGenerationFile(&next);
    return 0;
  }
  LARGE_INTEGER start{};
  start.QuadPart = state->sectionStart;
  SetFilePointerEx(current, start, nullptr, FILE_BEGIN);
  std::vector<unsigned char> block(kBlock);
  int ok = 1;
  for (;;) {
    const int n = readGenerationBytes(state->cFileHandle, block.data(), kBlock, 0);
    if (n < 0) ok = 0;
    if (n <= 0) break;
    if (writeGenerationBytes(next, block.data(), static_cast<uint32_t>(n), 0) < 0) {
      ok = 0;
      break;
    }
  }
  SetFilePointerEx(current, start, nullptr, FILE_BEGIN);
  SetEndOfFile(current);
  const int compiled = ok && closeAndCompileCFile(context, record, state, 1);
  if (state->currentCFile) KcPoolFree(context->pool, state->currentCFile);
  state->currentCFile = PoolText(context, path.data());
  state->cFileHandle = next;
  if (!compiled) {
    closeCFile(&state->cFileHandle);
    return 0;
  }
  return 1;
}

int closeAndCompileCFile(cm_context* context, KX_ExeBuildRecord* record, KX_NativeBuildState* state, int compile) {
  closeCFile(&state->cFileHandle);
  int result = 1;
  if (cmgen_isCancelled()) {
    result = 0;
  } else if (compile) {
    if (record && record->progress) {
      record->progressPhase = KX_BUILD_PHASE_COMPILE;
      record->progressName = L"";
      record->progressDetail = 0;
      if (record->progress(record) == 0) result = 0;
    }
    if (result) {
      if (!cmgen_Compile(context, state)) {
        cmgen_setBuildMessage(record, CG_BUILD_LOG_MESSAGE, state->logFile ? state->logFile : L"");
        KcTracePrint(0, L"Compile error, see log file %s\n", state->logFile ? state->logFile : L"");
        result = 0;
      } else if (state->segmentTooBig) {
        std::wstring text;
        describeFailingRoutine(text, context, state);
        cmgen_setBuildMessage(record, CG_BUILD_SEGMENT_MESSAGE, text);
        KcTracePrint(0, L"Compiled segment size exceeds 64K for %s\n", text.c_str());
        result = 0;
      }
    }
  }
  if (state->currentCFile) {
    if (state->generatedFiles) KcListAppend(state->generatedFiles, PoolText(context, state->currentCFile));
    KcPoolFree(context->pool, state->currentCFile);
    state->currentCFile = nullptr;
  }
  return result;
}

int describeFailingRoutine(std::wstring& text, cm_context* context, KX_NativeBuildState* state) {
  text.clear();
  if (!state->segmentTooBig || !state->currentCFile) return 0;
  int32_t file = openFileWithRetry(state->currentCFile, CG_OPEN_READ);
  if (file == CG_NO_FILE) return 0;
  std::string c;
  std::vector<char> block(kBlock);
  for (int n; (n = readGenerationBytes(file, block.data(), kBlock, 0)) > 0;)
    c.append(block.data(), static_cast<size_t>(n));
  closeGenerationFile(&file);
  // The last " _fn_G_C_R " token before the end of line (error line - 2).
  size_t end = 0;
  for (int line = 1; line <= state->errorLine - 2 && end != std::string::npos; ++line)
    end = c.find('\n', end ? end + 1 : 0);
  if (end == std::string::npos) end = c.size();
  unsigned group = 0, cls = 0, routine = 0;
  bool found = false;
  for (size_t at = c.find(" _fn_"); at != std::string::npos && at < end; at = c.find(" _fn_", at + 1)) {
    unsigned g = 0, k = 0, r = 0;
    int used = 0;
    if (std::sscanf(c.c_str() + at, " _fn_%u_%u_%u%n", &g, &k, &r, &used) == 3 && at + used < c.size() &&
        c[at + used] == ' ') {
      group = g;
      cls = k;
      routine = r;
      found = true;
    }
  }
  if (!found) return 0;
  RtClassGroup* g = cm_group_of_number(context, group);
  std::wstring className, routineName, object;
  if (g && context->session) {
    RtClassInfo info{};
    const uint32_t classId = RT_TYPE_GROUP | (cls & 0x3FFF);
    if (RtReflectClass(context->session, g, classId, &info) && info.name) className = info.name;
    RtRoutineInfo rinfo{};
    if (RtReflectRoutine(context->session, g, classId, routine, &rinfo) && rinfo.name) routineName = rinfo.name;
  }
  if (!routineName.empty() && routineName[0] == L'+') routineName.erase(0, 1);
  if (group < context->compile_count && context->compile_list[group].name)
    object = std::wstring(context->compile_list[group].name).substr(0, 164);
  else if (g && RtGroupName(g)) object = RtGroupName(g);
  const size_t dot = object.rfind(L'.');
  if (dot != std::wstring::npos) object.resize(dot);
  text = (className + L"::" + routineName + L" (" + object + L")").substr(0, 255);
  return 1;
}
