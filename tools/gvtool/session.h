// What gvtool's operation files share: the engine as the tool loads it, the session of
// one report, the printing helpers, and the table through which an operation file adds
// its operations. Each area's operations live in a file of their own (ops_<area>.cpp)
// that registers a table of ToolOperation records; the command line reaches them by
// name like the built-in ones.
#pragma once

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <string.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <functional>

#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_numtext.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/dib.h"
#include "kxsupport/utf8.h"

namespace gvtool {

// --- the engine -------------------------------------------------------------------------

// The kxcommon functions the tool calls, from the kxcommon.dll the engine loaded.
struct Kxcommon {
// clang-format off
#define KX_KC_FUNCTIONS(X)                                                                       \
  X(KcDateTimeParse) X(KcDbConnect) X(KcDbExecImmediate) X(KcDbRowCount) X(KcDbTransFree)         \
  X(KcDbTransInit) X(KcDecFromText) X(KcNumberTextToPlainDouble) X(KcPoolCreate) X(KcPoolDestroy) \
  X(KcSetQuiet)
// clang-format on
#define KX_KC_MEMBER(name) decltype(&::name) name = nullptr;
  KX_KC_FUNCTIONS(KX_KC_MEMBER)
#undef KX_KC_MEMBER
  // False with the name of the first function that is missing.
  bool Load(std::wstring* missing) {
    HMODULE module = GetModuleHandleW(L"kxcommon.dll");
#define KX_KC_FIND(name)                                                                   \
  name = reinterpret_cast<decltype(name)>(                                                 \
      reinterpret_cast<void (*)(void)>(module ? GetProcAddress(module, #name) : nullptr)); \
  if (!name) {                                                                             \
    *missing = L"kxcommon has no export " L## #name;                                       \
    return false;                                                                          \
  }
    KX_KC_FUNCTIONS(KX_KC_FIND)
#undef KX_KC_FIND
    return true;
  }
};

// The DLL, its three tables and the entry points the tool calls by name.
class Engine {
 public:
  // False with the reason in Error() when the DLL, an export or a table is missing.
  bool Load() {
    if (!module_.Loaded()) return Fail(module_.Error());
    // Each lookup in turn, so that the reason names the first export missing.
    GV_PFN_CreateExternalFunctions external = nullptr;
    GV_PFN_CreateSemanticFunctions semantic = nullptr;
    GV_PFN_GV_CreateTransactionFunctions transaction = nullptr;
    const bool found =
        (external = module_.ByOrdinal<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions)) &&
        (semantic = module_.ByOrdinal<GV_PFN_CreateSemanticFunctions>(GV_ORDINAL_CreateSemanticFunctions)) &&
        (transaction =
             module_.ByOrdinal<GV_PFN_GV_CreateTransactionFunctions>(GV_ORDINAL_GV_CreateTransactionFunctions)) &&
        (setHostCallback = module_.ByName<GV_PFN_gvSetHostCallback>("gvSetHostCallback")) &&
        (saveImage = module_.ByName<GV_PFN_gvSaveObjectImage>("gvSaveObjectImage")) &&
        (freeImage = module_.ByName<GV_PFN_gvFreeObjectImage>("gvFreeObjectImage")) &&
        (loadImage = module_.ByName<GV_PFN_gvLoadObjectImage>("gvLoadObjectImage")) &&
        (itemErrorText = module_.ByName<GV_PFN_gvGetItemErrorText>("gvGetItemErrorText"));
    if (!found) return Fail(module_.Error());
    ext = external();
    sem = semantic();
    if (!ext || !sem || !transaction(&trans) || !trans) return Fail(L"a function table could not be made");
    std::wstring missing;
    if (!kc.Load(&missing)) return Fail(missing);
    return true;
  }
  ~Engine() {
    if (trans) trans->lpVtbl->Release(trans);
    if (sem) sem->lpVtbl->Release(sem);
    if (ext) ext->lpVtbl->Release(ext);
  }
  const std::wstring& Error() const { return error_; }
  // A named export an area file calls, or null when the engine lacks it.
  template <class T>
  T Export(const char* name) {
    return module_.ByName<T>(name);
  }

  IKX_GV_ExternalFunctions* ext = nullptr;
  IKX_GV_SemanticFunctions* sem = nullptr;
  IGV_TransactionFunctions* trans = nullptr;
  GV_PFN_gvSetHostCallback setHostCallback = nullptr;
  GV_PFN_gvSaveObjectImage saveImage = nullptr;
  GV_PFN_gvFreeObjectImage freeImage = nullptr;
  GV_PFN_gvLoadObjectImage loadImage = nullptr;
  GV_PFN_gvGetItemErrorText itemErrorText = nullptr;
  Kxcommon kc;

 private:
  bool Fail(const std::wstring& reason) {
    error_ = reason;
    return false;
  }
  GvEngineModule module_;
  std::wstring error_;
};

extern Engine* g_engine;

// A slot of a table, called on the table's object: SEM(Describe, instance, ...).
#define SEM(slot, ...) g_engine->sem->lpVtbl->slot(g_engine->sem, __VA_ARGS__)
#define EXT(slot, ...) g_engine->ext->lpVtbl->slot(g_engine->ext, __VA_ARGS__)
// A kxcommon function: KC(KcPoolCreate)(0).
#define KC(function) g_engine->kc.function

// --- printing and argument helpers ----------------------------------------------------------

// Prints a text in UTF-8 and a line feed.
void Print(std::wstring_view text);
std::wstring Number(long long value);
// A decimal or 0x hexadecimal number, possibly negative.
bool IsNumberArgument(std::wstring_view text);
// A number argument, decimal or hexadecimal after 0x.
long long MessageNumber(const std::wstring& text);
// Multi-line messages print line by line.
std::wstring Lines(const std::wstring& text);
std::optional<std::string> ReadAll(const std::wstring& path);
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator);
bool WholeNumber(const std::wstring& text, long* value);
// A row number argument; -1 when it is not a whole number.
int32_t RowOf(const std::wstring& text);
// The settings before FILE that hold for the compile (ops_webservice.cpp: --dll-dir,
// --load, --ini): applied and taken out of argv; the new argument count.
int TakeHostSettings(int argc, wchar_t** argv);
// "compile " and the text a successful compile left, when it left one.
void PrintCompileText(const wchar_t* text);
// A text the engine made in the instance's pool, given back to it; "!" for none.
std::wstring TakeText(GVInstance* instance, wchar_t* text);

// --- operations ----------------------------------------------------------------------------

class Session;

// An operation an area file adds: `arguments` are required, up to `optional` more are
// taken while the next argument is no operation's name. `run` prints the result.
struct ToolOperation {
  const wchar_t* name;
  int arguments;
  int optional;
  void (*run)(Session& session, const std::vector<std::wstring>& args);
  const char* usage;  // the usage line, without the leading blanks
};

// Adds a table of operations; an area file holds one static registrar.
struct ToolOperationTable {
  ToolOperationTable(const ToolOperation* operations, size_t count);
};
// The registered operation of that name, or null.
const ToolOperation* FindToolOperation(std::wstring_view name);
// A hook run once after the last operation, before the tool closes its windows and its
// instance (hooks run in the order added; adding one twice runs it once).
void AtToolExit(void (*hook)());
void RunToolExitHooks();

struct Operation {
  enum Kind {
    Syntax,
    Describe,
    Modify,
    Database,
    Argument,
    Retrieve,
    Filter,
    Sort,
    Preview,
    Insert,
    Delete,
    Set,
    Accept,
    Update,
    Status,
    Exec,
    SaveImage,
    SaveLibrary,
    Entries,
    EntryDetails,
    Lookup,
    SqlArgs,
    Substitute,
    CheckExpr,
    VerifyFilter,
    Prototypes,
    DescribeObject,
    DescribeColumn,
    TabOrder,
    Connect,
    Send,
    Hook,
    Paint,
    PreviewPaint,
    ScrollTo,
    Extension
  } kind;
  std::wstring argument;
  std::wstring second;                       // --db, --connect: the connection; --set, --accept: the column
  std::wstring third;                        // --set, --accept: the value or text
  const ToolOperation* extension = nullptr;  // Extension: the operation and its arguments
  std::vector<std::wstring> args;
};

// --- the session: one instance and what the operations keep between one another ------------

// A listener of the engine's notifications to the host: the window, the message, both
// parameters. It answers true with *result set when it answers the notification.
using NotifyListener = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;

class Session {
 public:
  explicit Session(GVInstance* instance) : instance_(instance) {}

  void Run(const Operation& op);

  GVInstance* instance() const { return instance_; }
  // The tool's top-level window, null before the first window operation.
  HWND frame() const { return frame_; }
  // The report's control window, made by the first window operation: a visible child
  // of a top-level window of the tool, with a client of 400x300. Null when it could
  // not be made. Operations after it act on the windowed instance.
  HWND EnsureWindow();
  // Style bits the control window is made with, added to WS_CHILD | WS_VISIBLE; false
  // when the window is made already.
  bool SetWindowStyle(uint32_t style) {
    if (control_) return false;
    windowStyle_ = style;
    return true;
  }
  // Destroys the windows, and with them the instance: false when there were none.
  bool CloseWindow();
  // Makes `next` the tool's instance in place of the current one, which is destroyed
  // (with its windows); the last --db's connection settings are given to it. `dataReady`
  // when the engine already made its data side.
  void Adopt(GVInstance* next, bool dataReady);
  // --paint: an empty text, or the reason nothing was written.
  std::wstring Paint(const std::wstring& path, const std::wstring& size);
  // The report's data side (rows, name tables), made before the first operation that
  // reads it, as a host's window-less report has it (the window's creation makes it
  // for a windowed one).
  void EnsureData() {
    if (dataReady_) return;
    EXT(InitData, instance_);
    dataReady_ = true;
  }
  // Listeners are asked in the order added; the first that answers wins. Installs the
  // tool's host callback on the instance.
  void AddNotifyListener(NotifyListener listener);
  // A notification that reached the tool's frame window as WM_COMMAND (the control's
  // parent gets them while the control exists): true when a listener answered.
  bool Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  std::wstring Describe(const std::wstring& request) {
    wchar_t* answer = nullptr;
    SEM(Describe, instance_, request.c_str(), &answer);
    return TakeText(instance_, answer);
  }
  std::wstring Modify(const std::wstring& text) {
    wchar_t* error = nullptr;
    if (!SEM(Modify, instance_, text.c_str(), &error)) return L"!";
    return error ? TakeText(instance_, error) : L"";
  }
  // A column's name or number: its number, -1 when there is none.
  int32_t ColumnOf(const std::wstring& text);
  int32_t SetItem(int32_t row, int32_t column, const std::wstring& text);
  void Retrieve();
  std::wstring DbError();
  // The last --db's interface and connect parameters (empty before one).
  const std::wstring& DbInterface() const { return interface_; }
  std::wstring DbConnectParameters() const;
  // Compiles SOURCE: when it compiles it becomes the session's instance with the last
  // --db's settings (the old one and its window are destroyed) and the answer is true;
  // otherwise false and the old instance stays.
  bool ReplaceReport(const std::wstring& source);

  // Save as (ops_saveas.cpp): the option word (bit 0 headings) and text encoding the later --save-as pass.
  int32_t saveFlags = 0;
  int32_t saveEncoding = -1;

 private:
  std::wstring SaveImage(const std::wstring& path);
  void Accept(const Operation& op);
  void Status(const Operation& op);
  std::wstring Exec(const std::wstring& text);
  std::wstring Connect(const std::wstring& interfaceName, const std::wstring& connect);
  std::wstring LibraryText(const std::wstring& library, bool details);
  std::wstring Substitute(const std::wstring& sql);
  std::wstring Check(const Operation& op);
  std::wstring Prototypes(const std::wstring& range);

  static LRESULT GV_STDCALL HostNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*, uint32_t data);

  GVInstance* instance_;
  HWND frame_ = nullptr;    // the tool's top-level window
  HWND control_ = nullptr;  // the report's control window, its child
  bool dataReady_ = false;
  uint32_t windowStyle_ = 0;
  bool preview_ = false;
  bool callbackSet_ = false;
  std::vector<NotifyListener> listeners_;
  std::vector<std::wstring> arguments_;  // for the next retrieve
  std::wstring interface_, connect_;     // the last --db, for --exec
  std::vector<uint8_t> sqlArgs_;         // empty: no argument list
};

}  // namespace gvtool
