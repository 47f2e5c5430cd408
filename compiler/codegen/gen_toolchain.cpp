// The toolchains of a native build (cg_build.h): the toolchain modules, loaded by full path
// from the compiler's folder and driven through their six entry points, or, with trace
// category 96, the command-line tools, started by full path with every argument quoted.
#include <windows.h>

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "codegen/cg_build.h"
#include "codegen/cg_files.h"
#include "context/cm_context.h"
#include "context/cm_module.h"
#include "kxcommon/kc_profile.h"
#include "kxcommon/kc_trace.h"
#include "kxnative/kxn_ide.h"

namespace {

// The process-wide toolchain state: one build at a time.
struct Toolchain {
  int busy = 0;
  // Set by cmgen_InitializeCompiler even when it fails, so that cmgen_CleanupCompiler still closes
  // a log that was opened.
  int started = 0;
  // PrintMessage and PrintRecord do nothing while this is CG_NO_FILE, so errors are noticed only
  // while a log is open.
  int32_t log = CG_NO_FILE;
  HMODULE compiler = nullptr;
  KXN_RunFn run = nullptr;
  KXN_FiniFn fini = nullptr;
  KXN_FreeHeapFn freeHeap = nullptr;
  // Given out by the compiler module's init call and passed back to its run and fini calls.
  uint32_t handle = 0;
  // Set by the message callbacks and read by RunLoaded, which counts a run as failed when an error
  // was printed even though the module answered 0.
  int errorSeen = 0;
  // Kept apart from errorSeen because CompileWithQuorix turns this one error into a result of 1
  // with a flag in the build state.
  int segmentTooBig = 0;
  int32_t segmentLine = 0;
  // The module asks for these two names through GetInfo while it runs, so they must be set before
  // the run starts.
  std::wstring source, object;
  std::string lastMessage;
};
Toolchain g_tool;

// Longest commands the tools take (characters); a longer one fails.
constexpr size_t kToolCommand = 511;
// Applies to the command that names the directive file, not to the directives inside that file.
constexpr size_t kLinkCommand = 2046;

// With a length of -1 the conversion counts the terminator too, so "abc" gives n = 4 and a string
// of 3. Null, empty and unconvertible input all give an empty string.
std::wstring Wide(const char* text) {
  if (!text || !*text) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 1 ? n - 1 : 0), L'\0');
  if (n > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  return out;
}

std::string Ansi(const std::wstring& text) {
  std::string out;
  toMultibyteEscaped(text.c_str(), text.size(), out);
  return out;
}

// A text with each marked text "%{{...}}%" replaced by "%{{***}}%".
std::wstring Masked(std::wstring text) {
  // The replacement is 9 characters long, so searching on from at + 9 skips it and the loop does
  // not find its own output again. An opening mark without an end hides everything up to the end
  // of the text.
  for (size_t at = text.find(L"%{{"); at != std::wstring::npos; at = text.find(L"%{{", at + 9)) {
    const size_t end = text.find(L"}}%", at + 3);
    text.replace(at, (end == std::wstring::npos ? text.size() : end + 3) - at, L"%{{***}}%");
  }
  return text;
}

void Log(const std::wstring& text) {
  // The text goes in as an argument and not as the format, so percent signs in paths or messages
  // are written as they are.
  if (g_tool.log != CG_NO_FILE) writeGenerationText(g_tool.log, L"%s", Masked(text).c_str());
}

// Reads segmentLine, so the callers store the line number before calling this.
void SegmentTooBig() {
  g_tool.errorSeen = g_tool.segmentTooBig = 1;
  wchar_t line[96];
  _snwprintf(line, 96, L"******** SEGMENT TOO BIG ERROR at line %lu ***********\n",
             static_cast<unsigned long>(g_tool.segmentLine));
  // _snwprintf leaves out the terminator when the text fills the buffer.
  line[95] = 0;
  Log(line);
}

int __stdcall PrintMessage(uint32_t, const char* text) {
  if (g_tool.log == CG_NO_FILE) return 1;
  const std::wstring message = Wide(text);
  if (message.find(L"E094") != std::wstring::npos) {
    const size_t open = message.find(L'(');
    // The number is taken from behind the first parenthesis: a message starting with main.c(120)
    // gives 120. Without a parenthesis the line is 0.
    g_tool.segmentLine =
        open == std::wstring::npos ? 0 : static_cast<int32_t>(std::wcstol(&message[open + 1], nullptr, 10));
    SegmentTooBig();
  }
  // Unlike PrintRecord, which looks at the kind of the record, this callback counts each message
  // it receives as an error.
  g_tool.errorSeen = 1;
  Log(message + L" (PM)\n");
  return 1;
}

void __stdcall PrintText(uint32_t, const char* text) { Log(Wide(text)); }

int __stdcall PrintRecord(uint32_t, const KXN_MessageRecord* record) {
  if (g_tool.log == CG_NO_FILE || !record) return 1;
  if (record->kind == 1) g_tool.errorSeen = 1;
  if (record->kind == 1 && record->number == 94) {
    g_tool.segmentLine = record->line;
    SegmentTooBig();
  }
  const std::wstring text = Wide(record->text), file = Wide(record->file);
  if ((record->flags & KXN_MESSAGE_FILE) && (record->flags & KXN_MESSAGE_LINE))
    Log(file + L"(" + std::to_wstring(record->line) + L") " + text + L"\n");
  else if (record->flags & KXN_MESSAGE_FILE) Log(file + L" " + text + L"\n");
  else Log(text + L"\n");
  return 1;
}

// Answers 0 when a name was delivered and 1 when not. A name longer than KXN_INFO_BYTES - 1 bytes
// is cut, and the result is terminated in both cases.
int __stdcall GetInfo(uint32_t, int kind, int, char* out) {
  if (!out || (kind != KXN_INFO_SOURCE && kind != KXN_INFO_OBJECT)) return 1;
  const std::string text = Ansi(kind == KXN_INFO_SOURCE ? g_tool.source : g_tool.object);
  const size_t n = text.size() < KXN_INFO_BYTES - 1 ? text.size() : KXN_INFO_BYTES - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return 0;
}

int __stdcall PrintRemember(uint32_t, const char* text) {
  Log(Wide(text));
  g_tool.lastMessage = text ? text : "";
  return 1;
}

const KXN_Callbacks kCallbacks = {nullptr, PrintMessage, PrintText, PrintRecord, GetInfo, PrintRemember};

template <typename T>
T Entry(HMODULE module, const char* name) {
  // The step through void* avoids the warning compilers give for a direct cast between unlike
  // function pointer types. A missing export comes back as null.
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The entry points of a loaded module; false when one is missing.
struct Module {
  HMODULE module = nullptr;
  KXN_GetVersionFn version = nullptr;
  KXN_InitFn init = nullptr;
  KXN_PassInitInfoFn pass = nullptr;
  KXN_RunFn run = nullptr;
  KXN_FiniFn fini = nullptr;
  KXN_FreeHeapFn freeHeap = nullptr;
};
// Stops at the first failure and unloads the module again, so on false the caller has nothing to
// release and must not call the entry points. On true the caller owns the module and has to free
// it.
bool LoadModule(const wchar_t* name, Module& m) {
  const std::wstring path = cmgen_compilerFolder() + name;
  // With this flag Windows looks for the module's own dependencies in the module's folder instead
  // of the program's folder, which requires a full path.
  m.module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!m.module) return false;
  // These are the decorated names of 32-bit __stdcall exports, where the number after @ is the
  // size of the arguments in bytes: the run call takes three arguments of 4 bytes, hence 12.
  // Changing a signature changes the name.
  m.version = Entry<KXN_GetVersionFn>(m.module, "_IDEGetVersion@0");
  m.init = Entry<KXN_InitFn>(m.module, "_IDEInitDLL@12");
  m.pass = Entry<KXN_PassInitInfoFn>(m.module, "_IDEPassInitInfo@8");
  m.run = Entry<KXN_RunFn>(m.module, "_IDERunYourSelf@12");
  m.fini = Entry<KXN_FiniFn>(m.module, "_IDEFiniDLL@4");
  m.freeHeap = Entry<KXN_FreeHeapFn>(m.module, "_IDEFreeHeap@0");
  if (m.version && m.init && m.pass && m.run && m.fini && m.freeHeap) return true;
  FreeLibrary(m.module);
  m.module = nullptr;
  return false;
}

// The command-line tools: the program's full path (the compiler folder's cgen\bin, else the
// search path), empty when it is found nowhere.
std::wstring ProgramPath(const wchar_t* name) {
  std::wstring path = cmgen_compilerFolder() + L"cgen\\bin\\" + name + L".exe";
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
  wchar_t found[MAX_PATH];
  const DWORD n = SearchPathW(nullptr, name, L".exe", MAX_PATH, found, nullptr);
  // SearchPathW returns the length without the terminator, or the size it would need when the
  // buffer is too small, so a value of MAX_PATH or more means that found holds no usable path.
  return n > 0 && n < MAX_PATH ? std::wstring(found, n) : std::wstring();
}

// A path an argument may hold: no double quote and no control character.
bool SafePath(const std::wstring& path) {
  for (wchar_t c : path)
    if (c == L'"' || c < 0x20 || c == 0x7F) return false;
  return !path.empty();
}

// One argument as CommandLineToArgvW reads it back.
std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only in front of a double quote. A run before a quote is doubled and
    // one more is added to escape the quote, while a run before another character is copied
    // unchanged.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // A run at the very end is doubled, because the closing quote follows it and would otherwise be
  // read as an escaped one.
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// Starts the tool with the arguments, its output appended to the log file, and waits: 1
// when it ran and ended with 0.
int RunProgram(KX_NativeBuildState* state, const wchar_t* name, const std::vector<std::wstring>& args,
               const wchar_t* output = nullptr) {
  const std::wstring program = ProgramPath(name);
  if (program.empty() || !SafePath(program)) return 0;
  std::wstring command = QuoteArgument(program);
  for (const std::wstring& arg : args) command += L" " + QuoteArgument(arg);
  // The 3 covers the two quotes around the program and the space after it, so the limit counts the
  // arguments alone. A program path of 30 characters allows a command of 511 + 30 + 3 = 544.
  if (command.size() > kToolCommand + program.size() + 3) return 0;  // never cut
  KcTracePrint(90, L"%s\n", Masked(command).c_str());
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const std::wstring logPath = output ? std::wstring(output) : std::wstring(state->logFile ? state->logFile : L"");
  // Append access puts the tool's output behind what the file already holds, and OPEN_ALWAYS
  // creates the file when there is none. The handle must be inheritable for the child to write to
  // it.
  HANDLE log = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = start.hStdError = log;
  PROCESS_INFORMATION process{};
  // CreateProcessW may change the command line in place, so it gets a writable, terminated copy.
  std::vector<wchar_t> line(command.begin(), command.end());
  line.push_back(0);
  const BOOL ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, log != INVALID_HANDLE_VALUE,
                                 CREATE_NO_WINDOW, nullptr, nullptr, &start, &process);
  if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
  if (!ok) return 0;
  WaitForSingleObject(process.hProcess, INFINITE);
  // Starting from 1 makes a failed query of the exit code count as a failed tool.
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code == 0 ? 1 : 0;
}

std::wstring Folder(const std::wstring& path) {
  const size_t cut = path.find_last_of(L"\\/:");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

std::wstring BaseName(const std::wstring& path) {
  // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole text is
  // kept. Only the last extension goes: C:\out\a.b.c becomes a.b.
  std::wstring name = path.substr(path.find_last_of(L"\\/:") + 1);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring WithExtension(const std::wstring& path, const wchar_t* extension) {
  std::vector<wchar_t> buffer(path.begin(), path.end());
  // The 16 extra characters leave room for the new extension and the terminator, as
  // replaceExtension works inside the buffer.
  buffer.resize(path.size() + 16, 0);
  replaceExtension(buffer.data(), buffer.size(), extension);
  return buffer.data();
}

std::vector<std::wstring> ListTexts(KCLIST list) {
  std::vector<std::wstring> out;
  if (!list) return out;
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) out.emplace_back(static_cast<wchar_t*>(item));
  return out;
}

bool Is16(const KX_NativeBuildState* state) { return (state->flags & KX_BUILD_16BIT) != 0; }
bool IsDebug(const KX_NativeBuildState* state) { return (state->flags & KX_BUILD_DEBUG) != 0; }
bool IsDll(const KX_NativeBuildState* state) { return (state->flags & KX_BUILD_DYNAMIC_LIBRARY) != 0; }

// The frame of the four build functions: the work runs in the temporary target's folder.
template <typename Work>
int InTargetFolder(KX_NativeBuildState* state, Work work) {
  // The current folder belongs to the whole process, so relative names used anywhere during the
  // work resolve in the target's folder. The linker and library directives rely on this when they
  // name files by BaseName. A null state or an empty folder leaves the current folder as it is.
  g_tool.busy = 1;
  wchar_t remembered[MAX_PATH] = L"";
  GetCurrentDirectoryW(MAX_PATH, remembered);
  const std::wstring folder = state && state->temporaryTarget ? Folder(state->temporaryTarget) : std::wstring();
  if (!folder.empty()) SetCurrentDirectoryW(folder.c_str());
  const int result = work();
  SetCurrentDirectoryW(remembered);
  g_tool.busy = 0;
  return result;
}

// Runs a loaded module once: 1 when it answered 0 and reported no error.
int RunLoaded(KXN_RunFn run, uint32_t handle, const std::string& command) {
  // Clears what an earlier run left behind, since the callbacks only set this flag and do not
  // reset it.
  g_tool.errorSeen = 0;
  uint16_t fatal = 0;
  const uint16_t answer = run(handle, command.c_str(), &fatal);
  return answer == 0 && !g_tool.errorSeen ? 1 : 0;
}

// Rewrites the marked texts of a C file in place through the transform of kxsysfunc.dll. Failures
// are silent: if the module, the file or a single transform is not available, the text concerned
// stays as it was and the compile goes on.
void EncryptMarkedTexts(const std::wstring& cFile) {
  const std::wstring path = cmgen_compilerFolder() + L"kxsysfunc.dll";
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return;
  auto create = Entry<KXN_CreateSysFuncFn>(module, "CreateSysFuncInterface");
  KXN_SysFunc* files = create ? create(KXN_SYSFUNC_FILE_TEXT) : nullptr;
  char* bytes = nullptr;
  uint32_t count = 0;
  if (files && files->slots->readFile(files, cFile.c_str(), &bytes, &count)) {
    std::string text(bytes, count);
    bool changed = false;
    for (size_t at = text.find("%{{"); at != std::string::npos;) {
      const size_t end = text.find("}}%", at + 3);
      // An opening mark without an end stops the scan; replacements made before it are still
      // written.
      if (end == std::string::npos) break;
      const size_t length = end + 3 - at;
      const std::string marked = text.substr(at, length);
      // Marked texts whose end lies 128 or more bytes after their start are left alone, and so are
      // those that contain KXTEXT(" within the marks.
      if (end - at < 128 && marked.find("KXTEXT(\"") == std::string::npos) {
        KXN_SysFunc* transform = create(KXN_SYSFUNC_TRANSFORM);
        const std::wstring wide = Wide(marked.c_str());
        std::wstring out(wide.size(), L'\0');
        if (transform &&
            transform->slots->transform(transform, wide.c_str(), out.data(), static_cast<uint32_t>(wide.size()))) {
          const std::string back = Ansi(out);
          // Only a result of the same byte length is accepted. This keeps end valid as the place
          // to continue from, and the rest of the file does not shift.
          if (back.size() == length) {
            text.replace(at, length, back);
            changed = true;
          }
        }
        if (transform) transform->slots->release(transform);
      }
      at = text.find("%{{", end + 3);
    }
    if (changed) files->slots->writeFile(files, cFile.c_str(), text.data(), static_cast<uint32_t>(text.size()));
  }
  if (files) files->slots->release(files);
  FreeLibrary(module);
}

// Adds quotes without escaping, unlike QuoteArgument, so the text itself must not contain a double
// quote.
std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

int CompileWithQuorix(KX_NativeBuildState* state) {
  KcTraceEnter(90, L"compileWithQuorix");
  std::wstring options = L"/zq/zp1/w3/fpi/j/ei ";
  if (Is16(state)) options += std::wstring(L"/ml/bt=windows/zm ") + (IsDll(state) ? L"/bd /zu " : L"/zWs ");
  else options += L"/bt=nt ";
  // The four choices exclude each other in this order: a debug build that also optimises for size
  // gets /os and no /d2 switch.
  if (state->flags & KX_BUILD_OPTIMIZE_FOR_SIZE) options += L"/os ";
  else if (state->flags & KX_BUILD_OPTIMIZE_FOR_SPEED) options += L"/ot ";
  else if (IsDebug(state)) options += Is16(state) ? L"/d2 /hd " : L"/d2 /hc ";
  else options += L"/od ";
  if (state->precompiledHeader) {
    if (!(state->flags & KX_BUILD_COMPILING_PCH)) options += L"/fhr! ";
    options += L"/fh=" + Quoted(state->precompiledHeader) + L" ";
  }
  options +=
      L"-i=" + Quoted(std::wstring(state->compilerDirectory ? state->compilerDirectory : L"") + L"cgen\\h") + L" ";
  for (const std::wstring& dir : ListTexts(state->includeDirectories)) options += L"-i=" + Quoted(dir) + L" ";
  options += L"/DQF_UNICODE ";
  for (const std::wstring& define : ListTexts(state->defines)) options += L"/D" + define + L" ";
  int result = 0;
  const std::wstring source = state->currentCFile ? state->currentCFile : L"";
  // g_tool.run is null until cmgen_InitializeCompiler has succeeded and again after cleanup, so a
  // compile outside that span returns 0.
  if (!source.empty() && g_tool.run && SafePath(source)) {
    if (KcProfileGetInt(L"kx", L"EnableDBPassEncrypt", 0) == 1) EncryptMarkedTexts(source);
    // The source is not part of the options string; the module fetches it through GetInfo.
    g_tool.source = source;
    g_tool.object =
        source.find_last_of(L'.') == std::wstring::npos || source.find_last_of(L'.') < source.find_last_of(L"\\/")
            ? source + L".obj"
            : WithExtension(source, L"obj");
    Log(L"CGEN: Compiling '" + source + L"'\n");
    g_tool.segmentTooBig = 0;
    result = RunLoaded(g_tool.run, g_tool.handle, Ansi(options));
    // The error has made RunLoaded return 0. It is turned into 1 here, with the flag and line in
    // the build state, so cmgen_Compile does not mark the build as failed and the caller must look
    // at segmentTooBig.
    if (g_tool.segmentTooBig) {
      state->segmentTooBig = 1;
      state->errorLine = g_tool.segmentLine;
      result = 1;
    }
  }
  KcTraceLeave(90, L"compileWithQuorix");
  return result;
}

int CompileWithMicrosoft(KX_NativeBuildState* state) {
  KcTraceEnter(90, L"compileWithMicrosoft");
  std::vector<std::wstring> args = {L"/c", L"/W3", L"/Zpe", L"/nologo"};
  if (state->flags & KX_BUILD_OPTIMIZE_FOR_SIZE) args.push_back(L"/O1");
  if (state->flags & KX_BUILD_OPTIMIZE_FOR_SPEED) args.push_back(L"/Ox");
  if (IsDebug(state)) {
    args.push_back(L"/Zi");
    args.push_back(L"/Z7");
  }
  // Collects the checks of all paths, and the compiler is not started if a single one is rejected.
  bool safe = true;
  for (const std::wstring& dir : ListTexts(state->includeDirectories)) {
    safe = safe && SafePath(dir);
    args.push_back(L"/I" + dir);
  }
  const std::wstring source = state->currentCFile ? state->currentCFile : L"";
  safe = safe && SafePath(source);
  args.push_back(source);
  const int result = safe ? RunProgram(state, L"cl", args) : 0;
  KcTraceLeave(90, L"compileWithMicrosoft");
  return result;
}

// Writes the directive file's lines: 1, or 0 when it could not be written.
int WriteDirective(KX_NativeBuildState* state, const std::wstring& text) {
  DeleteFileW(state->directiveFile);
  int32_t file = openFileWithRetry(state->directiveFile, CG_OPEN_CREATE);
  if (file == CG_NO_FILE) return 0;
  const int ok = writeGenerationText(file, L"%s", text.c_str()) >= 0;
  closeGenerationFile(&file);
  // A cancelled build also gives 0 here, although the file was written, so the tool that would
  // read it is not started.
  return ok && !cmgen_isCancelled();
}

int StaticLibWithQuorix(KX_NativeBuildState* state) {
  std::wstring text = L"/b /n /q\n";
  // Files go in by base name with a plus sign: C:\out\main.obj becomes +main, which the tool looks
  // up in the current folder.
  for (const std::wstring& file : ListTexts(state->generatedFiles)) text += L"+" + BaseName(file) + L"\n";
  if (!WriteDirective(state, text)) return 0;
  return cmgen_runToolModule(L"kxnativeb.dll", Ansi(std::wstring(state->targetName) + L" @" + state->directiveFile));
}

int StaticLibWithMicrosoft(KX_NativeBuildState* state) {
  std::wstring text = L"/OUT:" + std::wstring(state->targetName) + L"\n";
  for (const std::wstring& file : ListTexts(state->generatedFiles)) text += file + L"\n";
  if (!WriteDirective(state, text) || !SafePath(state->directiveFile)) return 0;
  return RunProgram(state, L"lib", {L"@" + std::wstring(state->directiveFile)});
}

std::wstring Library(const KX_NativeBuildState* state, const wchar_t* name) {
  return std::wstring(state->compilerDirectory ? state->compilerDirectory : L"") + name + L".lib";
}

// Writes the link directives, runs the linker module on them and then adds the resources, stopping
// with 0 at the first of these steps that fails. The record and the manifest are used only when
// there is no resource script.
int LinkWithQuorix(KX_NativeBuildState* state, KX_ExeBuildRecord* record, const wchar_t* manifest) {
  std::wstring text = L"Name '" + std::wstring(state->targetName) + L"'\n";
  if (IsDebug(state)) text += Is16(state) ? L"debug dwarf\n" : L"debug codeview\n";
  text += L"option nodefaultlibs\n";
  if (IsDebug(state)) text += L"option map,verbose\n";
  text += L"option heapsize=12K\n";
  text += L"format windows ";
  if (!Is16(state)) text += L"nt ";
  if (IsDll(state)) text += L"dll ";
  text += L"\n";
  if (!Is16(state)) {
    text += L"runtime windows=4.0\n";
  } else {
    text += L"segment type code moveable loadOnCall discardable\nsegment type data moveable preload\n";
    if (IsDll(state)) text += L"libfile libentry\n";
  }
  text += L"libpath '" + std::wstring(state->compilerDirectory ? state->compilerDirectory : L"") +
          (Is16(state) ? L"cgen\\lib286" : L"cgen\\lib386") + L"'\n";
  text += L"option quiet\n";
  if (!IsDll(state)) text += Is16(state) ? L"option stack=50K\n" : L"commit stack=50K option stack=1024K\n";
  for (const std::wstring& file : ListTexts(state->generatedFiles)) text += L"file '" + BaseName(file) + L"'\n";
  text += L"lib ";
  if (Is16(state)) {
    for (const wchar_t* name : {L"kxnatives", L"kxcrt286", L"kxmath286", L"kxemu286", L"kxwinrt286"})
      text += L"'" + Library(state, name) + L"', ";
    // The last library stands outside the loop because it takes no comma. The extra libraries that
    // follow bring their own comma in front and are not quoted here.
    text += L"'" + Library(state, L"kxwin16") + L"'";
  } else {
    for (const wchar_t* name :
         {L"kxnativem", L"kxcrt386", L"kxmath386", L"kxemu386", L"kxstdio386", L"kxntrt386", L"kxnativen"})
      text += L"'" + Library(state, name) + L"', ";
    text += L"'" + Library(state, L"kxwin32") + L"'";
  }
  for (const std::wstring& lib : ListTexts(state->extraLibraries)) text += L", " + lib;
  text += L"\n";
  const std::vector<std::wstring> exports = ListTexts(state->exports);
  if (IsDll(state) && !exports.empty()) {
    text += L"\nexport ";
    for (size_t i = 0; i < exports.size(); ++i) text += (i ? L"," : L"") + exports[i];
  }
  if (!WriteDirective(state, text)) return 0;
  const std::wstring command = L"@'" + std::wstring(state->directiveFile) + L"' ";
  if (command.size() > kLinkCommand) return 0;
  if (!cmgen_runToolModule(L"kxnativel.dll", Ansi(command))) return 0;
  if (IsDebug(state) && !Is16(state)) {
    Log(L"CGEN: Packing Debug Info 'cvpack " + std::wstring(state->temporaryTarget) + L"'\n");
    // The result is ignored, so a failed packing step does not fail the link. The relative log
    // name ends up in the target's folder, which is current at this point.
    if (SafePath(state->temporaryTarget)) RunProgram(state, L"cvpack", {state->temporaryTarget}, L"cvpack.log");
  }
  if (state->resourceScript)
    return compileResourceScript(state->resourceScript, nullptr, state->temporaryTarget, Is16(state));
  return cm_addResourcesToExe(nullptr, state->temporaryTarget, state->iconCopy, Is16(state) ? 1 : 0, record, manifest);
}

int LinkWithMicrosoft(KX_NativeBuildState* state) {
  std::wstring text;
  if (IsDebug(state)) text += L"/DEBUG /DEBUGTYPE:CV\n";
  text += L"/DEF:" + std::wstring(state->definitionFile ? state->definitionFile : L"") + L"\n";
  if (IsDll(state)) text += L"/dll\n";
  text += L"/nologo\n";
  for (const std::wstring& file : ListTexts(state->generatedFiles)) text += file + L"\n";
  text += Library(state, L"kxnativem") + L"\n" + Library(state, L"kxnativen") + L"\n";
  if (!WriteDirective(state, text) || !SafePath(state->directiveFile)) return 0;
  return RunProgram(state, L"link", {L"@" + std::wstring(state->directiveFile)});
}

}  // namespace

std::wstring cmgen_compilerFolder(void) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(cm_module_handle()), path, MAX_PATH);
  // GetModuleFileNameW returns the full buffer size when the path was cut, so such a path is
  // dropped and the folder comes back empty. Otherwise the result keeps its trailing backslash,
  // and callers append names directly.
  std::wstring text(path, n < MAX_PATH ? n : 0);
  return text.substr(0, text.find_last_of(L"\\:") + 1);
}

// The length is explicit, so the bytes need no terminator. An end mark counts only after the first
// opening mark: }}% followed by %{{ gives 0.
int cmgen_holdsMarkedText(const char* bytes, size_t count) {
  const std::string_view text(bytes, count);
  const size_t at = text.find("%{{");
  return at != std::string_view::npos && text.find("}}%", at + 3) != std::string_view::npos;
}

void cmgen_logText(const wchar_t* format, ...) {
  if (g_tool.log == CG_NO_FILE) return;
  // Formatted whole, however long.
  std::vector<wchar_t> buffer(1024);
  for (;;) {
    va_list args;
    // The list is started again on each round, because formatting uses it up.
    va_start(args, format);
    const int n = _vsnwprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    // _vsnwprintf gives a negative value when the text does not fit, and the exact buffer size
    // when only the terminator is missing. Both lead to another round with a buffer twice as
    // large, 2048 after 1024.
    if (n >= 0 && static_cast<size_t>(n) < buffer.size()) break;
    buffer.resize(buffer.size() * 2);
  }
  Log(buffer.data());
}

// Loads a tool module for one run beside the compiler module, with a handle of its own but the
// same callbacks and log. The order is fixed: init before pass and run, fini only after an init
// that answered 0, and the heap freed before the module is unloaded.
int cmgen_runToolModule(const wchar_t* name, const std::string& command) {
  Module m;
  if (!LoadModule(name, m)) return 0;
  uint32_t handle = 0;
  m.version();
  int result = 0;
  if (m.init(0, &kCallbacks, &handle) == 0) {
    const KXN_StartInfo info{4, {1, 1, 0, 0}};
    m.pass(handle, &info);
    if (std::wcscmp(name, L"kxnativeb.dll") == 0) Log(L"CGEN: Building static lib...\n");
    if (std::wcscmp(name, L"kxnativel.dll") == 0) Log(L"CGEN: Linking...\n");
    result = RunLoaded(m.run, handle, command);
    m.fini(handle);
  }
  m.freeHeap();
  FreeLibrary(m.module);
  return result;
}

void __stdcall cmgen_GetCompilerDllPath(wchar_t* buffer, uint32_t size) {
  if (!buffer || size == 0) return;
  const std::wstring folder = cmgen_compilerFolder();
  // Leaves room for the terminator: a folder of 20 characters in a buffer of 10 is cut to 9.
  const size_t n = folder.size() < size - 1 ? folder.size() : size - 1;
  std::wmemcpy(buffer, folder.c_str(), n);
  buffer[n] = 0;
}

int __stdcall cmgen_InitializeCompiler(cm_context*, KX_NativeBuildState* state) {
  if (!state) return 0;
  // With this trace on, the build functions report success without doing anything, and started
  // stays 0.
  if (cmgen_traceOn(CG_TRACE_NO_TOOLCHAIN)) return 1;
  KcTraceEnter(90, L"cmgen_InitializeCompiler");
  const int result = InTargetFolder(state, [&]() {
    // The command-line tools need neither a module nor an open log, since RunProgram opens the log
    // file itself for each tool.
    if (cmgen_traceOn(CG_TRACE_COMMAND_LINE)) return 1;
    DeleteFileW(state->logFile);
    g_tool.log = openFileWithRetry(state->logFile, CG_OPEN_CREATE);
    if (g_tool.log == CG_NO_FILE) {
      state->failed = 1;
      return 0;
    }
    Module m;
    if (!LoadModule(Is16(state) ? L"kxnatives.dll" : L"kxnativec.dll", m)) {
      state->failed = 1;
      return 0;
    }
    m.version();
    if (m.init(0, &kCallbacks, &g_tool.handle) != 0) {
      FreeLibrary(m.module);
      state->failed = 1;
      return 0;
    }
    const KXN_StartInfo info{4, {1, 0, 0, 1}};
    m.pass(g_tool.handle, &info);
    // Stored only after init has succeeded, so cleanup never calls fini on a module that was not
    // initialised.
    g_tool.compiler = m.module;
    g_tool.run = m.run;
    g_tool.fini = m.fini;
    g_tool.freeHeap = m.freeHeap;
    g_tool.errorSeen = 0;
    return 1;
  });
  g_tool.started = 1;
  KcTraceLeave(90, L"cmgen_InitializeCompiler");
  return result;
}

int __stdcall cmgen_CleanupCompiler(cm_context*, KX_NativeBuildState* state, int) {
  if (cmgen_traceOn(CG_TRACE_NO_TOOLCHAIN)) return 1;
  KcTraceEnter(90, L"cmgen_CleanupCompiler");
  if (g_tool.started) {
    InTargetFolder(state, [&]() {
      // Tests the loaded module as well as the trace, so a module loaded before the trace was
      // switched on is still released.
      if (cmgen_traceOn(CG_TRACE_COMMAND_LINE) && !g_tool.compiler) return 1;
      closeGenerationFile(&g_tool.log);
      if (g_tool.compiler) {
        // Both calls run code inside the module and have to come before FreeLibrary. The pointers
        // are cleared afterwards so that nothing calls into unloaded code.
        g_tool.fini(g_tool.handle);
        g_tool.freeHeap();
        FreeLibrary(g_tool.compiler);
      }
      g_tool.compiler = nullptr;
      g_tool.run = nullptr;
      g_tool.fini = nullptr;
      g_tool.freeHeap = nullptr;
      g_tool.handle = 0;
      return 1;
    });
  }
  g_tool.started = 0;
  KcTraceLeave(90, L"cmgen_CleanupCompiler");
  return 1;
}

int __stdcall cmgen_Compile(cm_context*, KX_NativeBuildState* state) {
  if (!state) return 0;
  if (cmgen_traceOn(CG_TRACE_NO_TOOLCHAIN)) return 1;
  KcTraceEnter(90, L"cmgen_Compile");
  const int result = InTargetFolder(state, [&]() {
    return cmgen_traceOn(CG_TRACE_COMMAND_LINE) ? CompileWithMicrosoft(state) : CompileWithQuorix(state);
  });
  // The flag is only ever set here, not cleared, so one failed file marks the whole build even
  // when later files compile.
  if (!result) state->failed = 1;
  KcTraceLeave(90, L"cmgen_Compile");
  return result;
}

int __stdcall cmgen_Link(cm_context*, KX_NativeBuildState* state, KX_ExeBuildRecord* record, const wchar_t* manifest) {
  if (!state) return 0;
  if (cmgen_traceOn(CG_TRACE_NO_TOOLCHAIN)) return 1;
  KcTraceEnter(90, L"cmgen_Link");
  const bool microsoft = cmgen_traceOn(CG_TRACE_COMMAND_LINE) != 0;
  const int result = InTargetFolder(state, [&]() {
    if (state->flags & KX_BUILD_STATIC_LIBRARY)
      return microsoft ? StaticLibWithMicrosoft(state) : StaticLibWithQuorix(state);
    return microsoft ? LinkWithMicrosoft(state) : LinkWithQuorix(state, record, manifest);
  });
  if (!result) state->failed = 1;
  KcTraceLeave(90, L"cmgen_Link");
  return result;
}
