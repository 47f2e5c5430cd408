// gvtool: drives the Gridvale engine as an outside host does, for the demo and black-box
// tests. It loads gvnetengine.dll from its own folder and calls nothing but the DLL's
// function tables and exported entry points (include/gvnetengine/gvnetengine.h).
//
//   gvtool [SETTING]... [--image] FILE [OPERATION]...
//   gvtool [SETTING]... --library LIBS ENTRY [OPERATION]...
//     SETTING                --dll-dir DIR, --load DLL, --ini PATH: what holds for the
//                            compile (ops_webservice.cpp)
//     --image                FILE is a binary object image: loaded, not compiled
//     --library LIBS ENTRY   the report is entry ENTRY of the first library of LIBS
//                            ("|"-separated paths) that has it
//     -s | --syntax          the source as the syntax writer gives it back
//     -d | --describe REQ    the describe answer
//     -m | --modify TEXT     the modify result: an empty line on success, else its error
//     --save-image PATH      writes the instance's binary object image: an empty line, or
//                            the reason it could not
//     --save-library LIB ENTRY  saves the report into a library: 1, or 0
//     --db INTERFACE CONNECT the report's own connection (CONNECT: an ODBC connection
//                            string, or connect parameters "ConnectString='...',...")
//     --arg VALUE            an argument of the next retrieve, converted by its declared
//                            type (NULL is a null value; list elements separated by ",")
//     -r | --retrieve        the retrieve's result, then the reason when nothing came
//     --filter TEXT          sets and applies the filter: rows in the filter buffer
//     --sort TEXT            sets the sort and sorts: 1 sorted, 0 nothing, -1 refused
//     --preview              from then on each statement the engine announces, as "SQL: "
//                            and the text, before it runs
//     (--db, --arg, --preview and --sqlargs print nothing)
//     --insert ROW           inserts a row before ROW (0 appends): the new row's number
//     --delete ROW           deletes ROW: the result
//     --set ROW COLUMN VALUE sets an item by the column's type (NULL: null): the result
//     --accept ROW COLUMN TEXT  TEXT as if typed into the cell: the result, and the
//                            validation message on the same line when there is one
//     -u | --update          saves the changes: the result, then the reason on failure
//     --status ROW [COLUMN]  the row's status, or the item's
//     --exec TEXT            runs TEXT on a second connection of the tool's own (another
//                            user's change): the affected row count
//     --connect INTERFACE CONNECT  connects a transaction of the engine's (as --db) and
//                            disconnects it: 0, else the status and the message
//     --entries LIB          the report entries of a library, tab-separated
//     --entry-details LIB    name, time stamp and comment of each, one entry a line
//     --lookup NAME          the column (or computed field, from 1001) number of NAME
//     --sqlargs LIST         the argument list of --substitute: "name:code,..." with the
//                            type codes 1-12 of a retrieval argument; empty: no list
//     --substitute SQL       SQL with dummy values for its arguments: the status, a tab,
//                            and the text ("!" when there is none)
//     --check-expr CODE TEXT the expression checked for the expected type CODE: 1, or 0,
//                            a tab and the message
//     --verify-filter TEXT   the filter checked the same way
//     --prototypes RANGE     the length of the function prototype list, a line feed, the
//                            list (RANGE 0: all, N: group N)
//     --describe-object NAME, --describe-column N, --tab-order NAME
//     --send MSG [WPARAM [LPARAM]]  sends MSG to the report's control window (the first
//                            window operation makes it: a visible 400x300 child of a
//                            window of the tool); prints the answer, signed
//     --hook KIND            sends the test dump hook's message with KIND: the answer
//                            the code, a tab, then the description or the tab value
//     --paint PATH [WIDTHxHEIGHT]  paints the control window (resized to a client of
//                            WIDTHxHEIGHT first) by WM_PRINTCLIENT into a picture
//                            pre-filled with RGB(255, 0, 255) and writes it as a 24-bit
//                            BMP of exactly the client size: an empty line, or the reason
//     --preview-paint PATH [WIDTHxHEIGHT]  as --paint with the report in print preview
//                            (turned on for the paint and off again): the sheet, its
//                            bands and rows as the preview shows them
//     --scroll-to ROW        scrolls the control window to ROW (semantic slot 108 with
//                            1315): the first shown row
//     (COLUMN is a column's name or number; rows count from 1)
//   The operations of each area file (ops_*.cpp) are described there and in the usage.
//
// FILE is UTF-8, or UTF-16 with a byte-order mark; "-" reads standard input. Output is
// UTF-8; each operation prints its result and one line feed, in command-line order.
// Exit codes: 0 the report compiled (or loaded), 1 it did not (the reason on standard
// output), 2 a usage error, 3 the engine could not be loaded (the reason on standard
// error).

#include "kxsupport/connect_params.h"
#include "session.h"

namespace gvtool {

Engine* g_engine = nullptr;

namespace {
// The operations the area files registered, in registration order.
std::vector<const ToolOperation*>& Registered() {
  static std::vector<const ToolOperation*> operations;
  return operations;
}
}  // namespace

ToolOperationTable::ToolOperationTable(const ToolOperation* operations, size_t count) {
  for (size_t i = 0; i < count; ++i) Registered().push_back(&operations[i]);
}

namespace {
std::vector<void (*)()>& ExitHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}
}  // namespace

void AtToolExit(void (*hook)()) {
  for (auto held : ExitHooks())
    if (held == hook) return;
  ExitHooks().push_back(hook);
}

void RunToolExitHooks() {
  for (auto hook : ExitHooks()) hook();
  ExitHooks().clear();
}

const ToolOperation* FindToolOperation(std::wstring_view name) {
  for (const ToolOperation* op : Registered())
    if (name == op->name) return op;
  return nullptr;
}

constexpr int kExitCompiled = 0;
constexpr int kExitNotCompiled = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoEngine = 3;

// --- operations -------------------------------------------------------------------------

// The operations by their names: how many arguments each takes.
struct OperationName {
  const wchar_t* name;
  const wchar_t* alias;
  Operation::Kind kind;
  int arguments;
};
constexpr OperationName kOperations[] = {
    {L"--syntax", L"-s", Operation::Syntax, 0},
    {L"--describe", L"-d", Operation::Describe, 1},
    {L"--modify", L"-m", Operation::Modify, 1},
    {L"--save-image", nullptr, Operation::SaveImage, 1},
    {L"--save-library", nullptr, Operation::SaveLibrary, 2},
    {L"--db", nullptr, Operation::Database, 2},
    {L"--arg", nullptr, Operation::Argument, 1},
    {L"--retrieve", L"-r", Operation::Retrieve, 0},
    {L"--filter", nullptr, Operation::Filter, 1},
    {L"--sort", nullptr, Operation::Sort, 1},
    {L"--preview", nullptr, Operation::Preview, 0},
    {L"--insert", nullptr, Operation::Insert, 1},
    {L"--delete", nullptr, Operation::Delete, 1},
    {L"--set", nullptr, Operation::Set, 3},
    {L"--accept", nullptr, Operation::Accept, 3},
    {L"--update", L"-u", Operation::Update, 0},
    {L"--status", nullptr, Operation::Status, 1},  // and an optional column
    {L"--exec", nullptr, Operation::Exec, 1},
    {L"--connect", nullptr, Operation::Connect, 2},
    {L"--entries", nullptr, Operation::Entries, 1},
    {L"--entry-details", nullptr, Operation::EntryDetails, 1},
    {L"--lookup", nullptr, Operation::Lookup, 1},
    {L"--sqlargs", nullptr, Operation::SqlArgs, 1},
    {L"--substitute", nullptr, Operation::Substitute, 1},
    {L"--check-expr", nullptr, Operation::CheckExpr, 2},
    {L"--verify-filter", nullptr, Operation::VerifyFilter, 1},
    {L"--prototypes", nullptr, Operation::Prototypes, 1},
    {L"--describe-object", nullptr, Operation::DescribeObject, 1},
    {L"--describe-column", nullptr, Operation::DescribeColumn, 1},
    {L"--tab-order", nullptr, Operation::TabOrder, 1},
    {L"--send", nullptr, Operation::Send, 1},  // and an optional wParam and lParam
    {L"--hook", nullptr, Operation::Hook, 1},
    {L"--paint", nullptr, Operation::Paint, 1},                 // and an optional WIDTHxHEIGHT
    {L"--preview-paint", nullptr, Operation::PreviewPaint, 1},  // and an optional WIDTHxHEIGHT
    {L"--scroll-to", nullptr, Operation::ScrollTo, 1},
};

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "gvtool: %s\n", problem);
  std::fputs(
      "usage: gvtool [SETTING]... [--image] FILE [OPERATION]...\n"
      "       gvtool [SETTING]... --library LIBS ENTRY [OPERATION]...\n"
      "  SETTING: --dll-dir DIR (its DLLs first), --load DLL (loaded before the compile),\n"
      "           --ini PATH (the settings file); a compile's text prints as compile TEXT\n"
      "  --image                FILE is a binary object image (loaded, not compiled)\n"
      "  --library LIBS ENTRY   the report is a library entry (LIBS: paths separated by |)\n"
      "  -s | --syntax          the source as the syntax writer gives it back\n"
      "  -d | --describe REQ    the describe answer\n"
      "  -m | --modify TEXT     the modify result (empty line on success, else its error)\n"
      "  --save-image PATH      writes the binary object image\n"
      "  --save-library LIB ENTRY  saves the report into a library (1 or 0)\n"
      "  --db INTERFACE CONNECT the report's own connection settings\n"
      "  --arg VALUE            an argument of the next retrieve (NULL: null)\n"
      "  -r | --retrieve        the retrieve's result\n"
      "  --filter TEXT          sets and applies the filter\n"
      "  --sort TEXT            sets the sort and sorts\n"
      "  --preview              prints each statement before it runs\n"
      "  --insert ROW           inserts a row before ROW (0 appends)\n"
      "  --delete ROW           deletes ROW\n"
      "  --set ROW COLUMN VALUE sets an item by the column's type (NULL: null)\n"
      "  --accept ROW COLUMN TEXT  TEXT as if typed into the cell\n"
      "  -u | --update          saves the changes\n"
      "  --status ROW [COLUMN]  the row's or the item's status\n"
      "  --exec TEXT            runs TEXT on a second connection (another user)\n"
      "  --connect INTERFACE CONNECT  connects and disconnects a transaction\n"
      "  --entries LIB          the report entries of a library\n"
      "  --entry-details LIB    the report entries with time stamps and comments\n"
      "  --lookup NAME          the column or computed field number of NAME\n"
      "  --sqlargs LIST         the argument list of --substitute (name:code,...)\n"
      "  --substitute SQL       SQL with dummy values for its arguments\n"
      "  --check-expr CODE TEXT checks an expression for an expected type\n"
      "  --verify-filter TEXT   checks a filter\n"
      "  --prototypes RANGE     the function prototype list (0 all, N group N)\n"
      "  --describe-object NAME, --describe-column N, --tab-order NAME\n"
      "  --send MSG [WPARAM [LPARAM]]  sends MSG to the control window: the answer\n"
      "  --hook KIND            runs request KIND of the test dump hook: the answer\n"
      "  --paint PATH [WIDTHxHEIGHT]  paints the control window into a 24-bit BMP\n"
      "  --preview-paint PATH [WIDTHxHEIGHT]  the same in print preview\n"
      "  --scroll-to ROW        scrolls the control window to ROW: the first shown row\n",
      stderr);
  for (const ToolOperation* op : Registered()) std::fprintf(stderr, "  %s\n", op->usage);
  std::fputs("FILE is UTF-8 or UTF-16 with a byte-order mark; - reads standard input.\n", stderr);
  return kExitUsage;
}

void Print(std::wstring_view text) {
  const std::string bytes = kxsupport::ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fputc('\n', stdout);
}

std::wstring Number(long long value) { return std::to_wstring(value); }

// A decimal or 0x hexadecimal number, possibly negative.
bool IsNumberArgument(std::wstring_view text) {
  if (!text.empty() && text[0] == L'-') text.remove_prefix(1);
  if (text.empty()) return false;
  return std::iswdigit(text[0]) != 0;
}

// The number of a --send argument (decimal, or hexadecimal after 0x).
long long MessageNumber(const std::wstring& text) { return std::wcstoll(text.c_str(), nullptr, 0); }

// Multi-line messages print line by line.
std::wstring Lines(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    out += text[i];
  }
  return out;
}

std::optional<std::string> ReadAll(const std::wstring& path) {
  FILE* in = stdin;
  if (path != L"-") {
    in = _wfopen(path.c_str(), L"rb");
    if (!in) return std::nullopt;
  } else {
    _setmode(_fileno(stdin), _O_BINARY);
  }
  std::string bytes;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, n);
  const bool failed = std::ferror(in) != 0;
  if (in != stdin) std::fclose(in);
  if (failed) return std::nullopt;
  return bytes;
}

// UTF-16 with its byte-order mark (either order), else UTF-8 with or without one.
std::optional<std::wstring> DecodeSource(const std::string& bytes) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    const bool little = at(0) == 0xFF;
    std::wstring text;
    text.reserve(bytes.size() / 2 - 1);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<wchar_t>(little ? at(i) | (at(i + 1) << 8) : (at(i) << 8) | at(i + 1)));
    return text;
  }
  std::string_view utf8(bytes);
  if (utf8.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) utf8.remove_prefix(3);
  return kxsupport::FromUtf8(utf8);
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) return parts;
    start = end + 1;
  }
}

bool WholeNumber(const std::wstring& text, long* value) {
  wchar_t* end = nullptr;
  *value = wcstol(text.c_str(), &end, 10);
  return !text.empty() && end && *end == L'\0';
}

int32_t RowOf(const std::wstring& text) {
  long row = 0;
  return WholeNumber(text, &row) ? static_cast<int32_t>(row) : -1;
}

// A text the engine made in the instance's pool, given back to it; "!" for none.
std::wstring TakeText(GVInstance* instance, wchar_t* text) {
  if (!text) return L"!";
  std::wstring result(text);
  EXT(PoolFree, instance, text);
  return result;
}

// --- the session: one instance and what the operations keep between one another ------------

// The retrieval argument list of --substitute from "name:code,...": empty for an empty
// list, false for a malformed one.
bool BuildSqlArgs(const std::wstring& list, std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (list.empty()) return true;
  const std::vector<std::wstring> entries = Split(list, L',');
  if (entries.size() > 0x7FFF) return false;
  bytes->assign(GV_SQLARG_LIST_SIZE(entries.size()), 0);
  auto* arguments = reinterpret_cast<GV_SqlArgumentList*>(bytes->data());
  arguments->count = static_cast<uint16_t>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t colon = entries[i].rfind(L':');
    long code = 0;
    GV_SqlArgument& entry = arguments->entries[i];
    if (colon == std::wstring::npos || colon == 0 || colon >= std::size(entry.name) ||
        !WholeNumber(entries[i].substr(colon + 1), &code) || code < 0 || code > 255)
      return false;
    entries[i].copy(entry.name, colon);
    entry.type = static_cast<uint8_t>(code);
  }
  return true;
}

// The frame hands the control's notifications to the session's listeners.
static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    auto* session = reinterpret_cast<Session*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    LRESULT result = 0;
    if (session && session->Dispatch(window, message, wParam, lParam, &result)) return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND Session::EnsureWindow() {
  if (control_) return control_;
  constexpr int kWidth = 400, kHeight = 300;
  static const wchar_t kFrameClass[] = L"gvtool_frame";
  WNDCLASSW frameClass = {};
  frameClass.lpfnWndProc = FrameProc;
  frameClass.hInstance = GetModuleHandleW(nullptr);
  frameClass.lpszClassName = kFrameClass;
  RegisterClassW(&frameClass);  // a second registration fails harmlessly
  RECT outer = {0, 0, kWidth, kHeight};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  frame_ = CreateWindowExW(0, kFrameClass, L"gvtool", WS_OVERLAPPEDWINDOW, 0, 0, outer.right - outer.left,
                           outer.bottom - outer.top, nullptr, nullptr, frameClass.hInstance, nullptr);
  if (!frame_) return nullptr;
  // Shown without taking the foreground from other programs on the desktop (tests that
  // type into a window take turns on it); --keys activates the frame itself.
  ShowWindow(frame_, SW_SHOWNOACTIVATE);
  SetWindowLongPtrW(frame_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  HWND window = nullptr;
  EXT(CreateControlEx, 0, L"rerizir170", L"", WS_CHILD | WS_VISIBLE | windowStyle_, 0, 0, kWidth, kHeight, frame_, 1, 0,
      instance_, &window);
  if (!window) {
    DestroyWindow(frame_);
    frame_ = nullptr;
    return nullptr;
  }
  control_ = window;
  dataReady_ = true;
  // Nobody answers a dialog of the tool's report unless --dialog lets it show them.
  Modify(L"gridvale.nouserprompt=yes");
  return control_;
}

bool Session::CloseWindow() {
  if (!frame_) return false;
  DestroyWindow(frame_);  // the control goes with it and gives the instance back
  frame_ = control_ = nullptr;
  return true;
}

// A WIDTHxHEIGHT argument: false unless both are whole numbers from 1 to 32767.
bool ParseSize(const std::wstring& text, int* width, int* height) {
  wchar_t* end = nullptr;
  const long w = std::wcstol(text.c_str(), &end, 10);
  if (end == text.c_str() || (*end != L'x' && *end != L'X')) return false;
  const wchar_t* rest = end + 1;
  const long h = std::wcstol(rest, &end, 10);
  if (end == rest || *end != L'\0' || w < 1 || h < 1 || w > 32767 || h > 32767) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

std::wstring Session::Paint(const std::wstring& path, const std::wstring& size) {
  int width = 0, height = 0;
  if (!size.empty() && !ParseSize(size, &width, &height)) return L"the size is not WIDTHxHEIGHT";
  HWND window = EnsureWindow();
  if (!window) return L"the control window could not be made";
  if (!size.empty()) {
    RECT outer = {0, 0, width, height};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(frame_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MoveWindow(window, 0, 0, width, height, TRUE);
  }
  RECT client = {};
  GetClientRect(window, &client);
  if (client.right <= 0 || client.bottom <= 0) return L"the control window has no client area";
  kxsupport::Dib picture(client.right, client.bottom);
  if (!picture.ok()) return L"the picture could not be made";
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.dc()), PRF_CLIENT);
  if (!picture.WriteBmp(path)) return L"the picture could not be written";
  return L"";
}

using kxsupport::ConnectParameters;

void Session::Adopt(GVInstance* next, bool dataReady) {
  CloseWindow();
  EXT(DestroyInstance, instance_);
  instance_ = next;
  dataReady_ = dataReady;
  preview_ = false;
  callbackSet_ = false;
  if (!listeners_.empty()) {
    callbackSet_ = true;
    g_engine->setHostCallback(instance_, &Session::HostNotify,
                              static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
  }
  if (!interface_.empty()) {
    int32_t result = 0;
    const std::wstring params = ConnectParameters(connect_);
    SEM(SetTransTexts, instance_, L"", interface_.c_str(), L"", L"", L"", L"", L"", params.c_str(), &result);
  }
}

void Session::AddNotifyListener(NotifyListener listener) {
  listeners_.push_back(std::move(listener));
  if (callbackSet_) return;
  callbackSet_ = true;
  g_engine->setHostCallback(instance_, &Session::HostNotify, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
}

LRESULT GV_STDCALL Session::HostNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*, uint32_t data) {
  auto* session = reinterpret_cast<Session*>(static_cast<uintptr_t>(data));
  LRESULT result = 0;
  if (session) session->Dispatch(window, message, wParam, lParam, &result);
  return result;
}

bool Session::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  for (const NotifyListener& listener : listeners_) {
    *result = 0;
    if (listener(window, message, wParam, lParam, result)) return true;
  }
  *result = 0;
  return false;
}

// The instance's binary object image into PATH: empty on success, else the reason.
std::wstring Session::SaveImage(const std::wstring& path) {
  int32_t length = 0;
  void* image = g_engine->saveImage(instance_, &length);
  if (!image) return L"the report has no image";
  FILE* out = _wfopen(path.c_str(), L"wb");
  bool written = out && std::fwrite(image, 1, static_cast<size_t>(length), out) == static_cast<size_t>(length);
  if (out && std::fclose(out) != 0) written = false;
  g_engine->freeImage(image);
  return written ? std::wstring() : L"cannot write " + path;
}

// The message of the report's last database error (a failed retrieve or update), empty
// when there is none.
std::wstring Session::DbError() {
  int32_t length = 0;
  if (!EXT(GetDbErrorLength, instance_, &length) || length <= 0) return L"";
  std::vector<wchar_t> message(static_cast<size_t>(length) + 1, L'\0');
  int32_t code = 0;
  SEM(GetDbError, instance_, message.data(), length + 1, &code);
  return Lines(message.data());
}

void Session::Retrieve() {
  std::vector<const wchar_t*> texts;
  for (const std::wstring& text : arguments_) texts.push_back(text.c_str());
  const int32_t count = static_cast<int32_t>(texts.size());
  void* arguments = nullptr;
  if (count > 0) {
    EXT(BuildRetrieveArgs, instance_, texts.data(), count, &arguments);
    if (!arguments) {
      // Refused: a text that is no value of its type, or a count the report does not
      // declare. A null stands for any type, so the first text that fails alone among
      // nulls is the bad one; when nulls alone fail, the count is wrong and the
      // retrieve itself says so.
      std::vector<const wchar_t*> probe(texts.size(), L"NULL");
      void* nulls = nullptr;
      EXT(BuildRetrieveArgs, instance_, probe.data(), count, &nulls);
      if (nulls) {
        EXT(FreeRetrieveArgs, instance_, nulls);
        for (int32_t i = 0; i < count; ++i) {
          probe[i] = texts[i];
          void* one = nullptr;
          EXT(BuildRetrieveArgs, instance_, probe.data(), count, &one);
          if (one) {
            EXT(FreeRetrieveArgs, instance_, one);
            probe[i] = L"NULL";
            continue;
          }
          arguments_.clear();
          Print(L"-1");
          Print(L"Argument " + Number(i + 1) + L" is no value of its declared type.");
          return;
        }
      }
    }
  }
  arguments_.clear();
  int32_t result = -1;
  SEM(Retrieve, instance_, count, arguments, &result);  // a count without values: the engine says why
  if (arguments) EXT(FreeRetrieveArgs, instance_, arguments);
  Print(Number(result));
  if (result < 0)
    if (const std::wstring message = DbError(); !message.empty()) Print(message);
}

// A column by name (any case) or number; 0 when there is none.
int32_t Session::ColumnOf(const std::wstring& text) {
  long number = 0;
  if (WholeNumber(text, &number)) {
    int16_t columns = 0;
    int32_t status = 0;
    EXT(GetColumnCount, instance_, &columns, &status);
    return number >= 1 && number <= columns ? static_cast<int32_t>(number) : 0;
  }
  int32_t column = 0;
  EXT(LookupName, instance_, text.c_str(), &column);
  return column > 0 && column <= 1000 ? column : 0;
}

// A typed set: the text converted by the column's type (NULL stores null).
int32_t Session::SetItem(int32_t row, int32_t column, const std::wstring& text) {
  constexpr int32_t kBadColumn = -2, kBadType = -4;
  if (column < 1) return kBadColumn;
  int32_t result = kBadColumn;
  if (text == L"NULL") {
    SEM(SetItemNull, instance_, row, column, &result);
    return result;
  }
  int32_t type = 0;
  EXT(GetColumnTypeCode, instance_, column, &type);
  double number = 0;
  KcDecimal decimal{};
  KcDateTime moment{};
  int32_t valueType = type;
  const void* value = nullptr;
  switch (type) {
    case 1:  // char and timestamp columns take their text
      value = text.c_str();
      break;
    case 2:
    case 11:
    case 12:
    case 13: {
      std::wstring plain = text;
      if (plain.empty() || !KC(KcNumberTextToPlainDouble)(plain.data(), &number)) return kBadType;
      valueType = 2;
      value = &number;
      break;
    }
    case 10:
      if (KC(KcDecFromText)(&decimal, text.c_str()) != KC_DEC_OK) return kBadType;
      value = &decimal;
      break;
    case 3:
    case 4:
    case 5: {
      const int kind = type == 3 ? KC_DT_KIND_DATETIME : type == 4 ? KC_DT_KIND_DATE : KC_DT_KIND_TIME;
      if (KC(KcDateTimeParse)(&moment, text.c_str(), kind) != KC_DT_OK) return kBadType;
      value = &moment;
      break;
    }
    default:
      return type < 0 ? type : kBadType;
  }
  SEM(SetItem, instance_, valueType, row, column, 0, value, &result);
  return result;
}

// The text goes into the cell's editor and is accepted from there, as typing does: the
// result, and the message of a refusal.
void Session::Accept(const Operation& op) {
  const int32_t column = ColumnOf(op.second);
  int32_t result = -1;
  if (column) SEM(SetRow, instance_, RowOf(op.argument), &result);
  if (column && result >= 0) SEM(SetColumn, instance_, column, &result);
  if (!column || result < 0) {
    Print(L"-1");
    return;
  }
  SEM(SetText, instance_, op.third.c_str(), &result);
  SEM(AcceptText, instance_, &result);
  if (result == 1) {
    Print(L"1");
    return;
  }
  std::wstring line = L"0";
  if (const int32_t length = g_engine->itemErrorText(instance_, nullptr, 0); length > 0) {
    std::vector<wchar_t> message(static_cast<size_t>(length) + 1, L'\0');
    g_engine->itemErrorText(instance_, message.data(), length + 1);
    line += L" " + Lines(message.data());
  }
  Print(line);
}

void Session::Status(const Operation& op) {
  const int32_t row = RowOf(op.argument);
  int32_t status = 0;
  if (op.second.empty()) {
    SEM(GetItemStatus, instance_, row, 0, 0, &status);
    static const wchar_t* const kNames[] = {L"notmodified", L"datamodified", L"new", L"newmodified"};
    Print(status >= 0 && status <= 3 ? std::wstring(kNames[status]) : Number(status));
    return;
  }
  const int32_t column = ColumnOf(op.second);
  if (column < 1) {
    Print(L"-2");
    return;
  }
  SEM(GetItemStatus, instance_, row, column, 0, &status);
  Print(status == 1 ? L"datamodified" : status == 0 ? L"notmodified" : Number(status));
}

// TEXT run by a connection of the tool's own, with the last --db's settings, committed
// at once: the affected row count, or -1 and the database's message.
std::wstring Session::Exec(const std::wstring& text) {
  const std::wstring params = ConnectParameters(connect_) + L",AutoCommit=1";
  KCPOOL pool = KC(KcPoolCreate)(0);
  KcDbTransaction* t = nullptr;
  std::wstring result;
  KC(KcDbTransInit)(pool, interface_.c_str(), L"", L"", L"", params.c_str(), 0, &t);
  if (t && t->errorCode == 0) KC(KcDbConnect)(t, L"", L"", L"", 0);
  if (t && t->errorCode == 0 && KC(KcDbExecImmediate)(t, text.c_str()) && t->errorCode == 0)
    result = Number(KC(KcDbRowCount)(t));
  else result = L"-1 " + std::wstring(t ? t->message : L"no connection");
  if (t) KC(KcDbTransFree)(t);
  KC(KcPoolDestroy)(pool);
  return result;
}

std::wstring Session::DbConnectParameters() const { return ConnectParameters(connect_); }

bool Session::ReplaceReport(const std::wstring& source) {
  wchar_t error[1024] = {};
  GVInstance* next = nullptr;
  EXT(Create, source.c_str(), nullptr, error, 0, &next);
  if (!next) return false;
  Adopt(next, false);
  return true;
}

// A transaction of the engine's own: 0 when it connected (it is disconnected again),
// else the status and the message on the next line.
std::wstring Session::Connect(const std::wstring& interfaceName, const std::wstring& connect) {
  const std::wstring params = ConnectParameters(connect);
  auto record = std::make_unique<GVTransactionParams>();
  memset(record.get(), 0, sizeof(GVTransactionParams));
  record->interfaceName = interfaceName.c_str();
  record->connectParams = params.c_str();
  void* transaction = nullptr;
  g_engine->trans->lpVtbl->Connect(g_engine->trans, record.get(), &transaction);
  if (transaction && record->status == 0) {
    g_engine->trans->lpVtbl->Disconnect(g_engine->trans, transaction, record.get());
    return L"0";
  }
  record->message[1023] = L'\0';
  return Number(record->status) + L"\n" + Lines(record->message);
}

// The entries of a library (--entries) or their details (--entry-details).
std::wstring Session::LibraryText(const std::wstring& library, bool details) {
  int32_t length = 0;
  if (details) EXT(GetLibraryEntryDetailsLength, library.c_str(), &length);
  else EXT(GetLibraryEntryListLength, library.c_str(), &length);
  if (length <= 0) return L"";
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  if (details) EXT(GetLibraryEntryDetails, library.c_str(), text.data(), length + 1);
  else EXT(GetLibraryEntryList, library.c_str(), text.data(), length + 1);
  return Lines(text.data());
}

std::wstring Session::Substitute(const std::wstring& sql) {
  KCPOOL pool = KC(KcPoolCreate)(0);
  int32_t status = 0;
  wchar_t* text = nullptr;
  const auto* arguments = sqlArgs_.empty() ? nullptr : reinterpret_cast<const GV_SqlArgumentList*>(sqlArgs_.data());
  EXT(SubstituteSqlArguments, pool, sql.c_str(), nullptr, arguments, &status, &text);
  std::wstring line = Number(status) + L"\t" + (text ? text : L"!");
  if (text) EXT(PoolFreeIfAny, pool, text);
  KC(KcPoolDestroy)(pool);
  return line;
}

// --check-expr and --verify-filter: 1, or 0, a tab and the message.
std::wstring Session::Check(const Operation& op) {
  wchar_t message[512] = {};
  int32_t valid = 0;
  if (op.kind == Operation::CheckExpr) {
    long code = 0;
    WholeNumber(op.argument, &code);
    EXT(CheckExpression, instance_, op.second.c_str(), static_cast<int32_t>(code), &valid, message, 512);
  } else {
    EXT(VerifyFilter, instance_, op.argument.c_str(), &valid, message, 512);
  }
  return valid ? Number(valid) : L"0\t" + Lines(message);
}

std::wstring Session::Prototypes(const std::wstring& range) {
  long group = 0;
  WholeNumber(range, &group);
  int32_t length = 0;
  EXT(GetFunctionPrototypeListLength, static_cast<int32_t>(group), &length);
  std::vector<wchar_t> list(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  if (length > 0) EXT(GetFunctionPrototypeList, static_cast<int32_t>(group), list.data(), length + 1);
  return Number(length) + L"\n" + list.data();
}

void Session::Run(const Operation& op) {
  switch (op.kind) {
    case Operation::Syntax:
      // The describe answer is the syntax writer's text; asked before the data side
      // exists, as the writer saw it.
      Print(Describe(L"gridvale.syntax"));
      return;
    case Operation::SaveImage:
      Print(SaveImage(op.argument));
      return;
    case Operation::SaveLibrary:
      Print(Number(EXT(SaveIntoLibrary, instance_, op.argument.c_str(), op.second.c_str())));
      return;
    case Operation::Entries:
    case Operation::EntryDetails:
      Print(LibraryText(op.argument, op.kind == Operation::EntryDetails));
      return;
    case Operation::SqlArgs:
      BuildSqlArgs(op.argument, &sqlArgs_);
      return;
    case Operation::Substitute:
      Print(Substitute(op.argument));
      return;
    case Operation::Prototypes:
      Print(Prototypes(op.argument));
      return;
    case Operation::Exec:
      Print(Exec(op.argument));
      return;
    case Operation::Connect:
      Print(Connect(op.argument, op.second));
      return;
    case Operation::Argument:
      arguments_.push_back(op.argument);
      return;
    case Operation::Send:
    case Operation::Hook: {  // the window's creation sets its data side up
      HWND window = EnsureWindow();
      if (!window) {
        Print(L"the control window could not be made");
        return;
      }
      const UINT message = op.kind == Operation::Hook ? static_cast<UINT>(GV_MSG_TEST_HOOK)
                                                      : static_cast<UINT>(MessageNumber(op.argument));
      const WPARAM wParam = static_cast<WPARAM>(MessageNumber(op.kind == Operation::Hook ? op.argument : op.second));
      const LPARAM lParam = op.kind == Operation::Hook ? 0 : static_cast<LPARAM>(MessageNumber(op.third));
      Print(Number(static_cast<int32_t>(SendMessageW(window, message, wParam, lParam))));
      return;
    }
    case Operation::Paint:
      Print(Paint(op.argument, op.second));
      return;
    case Operation::PreviewPaint: {
      EnsureData();
      const std::wstring on = Modify(L"gridvale.print.preview=yes");
      if (!on.empty()) {
        Print(L"print preview refused: " + on);
        return;
      }
      const std::wstring painted = Paint(op.argument, op.second);
      Modify(L"gridvale.print.preview=no");
      Print(painted);
      return;
    }
    case Operation::ScrollTo: {
      if (!EnsureWindow()) {
        Print(L"the control window could not be made");
        return;
      }
      int32_t result = 0;
      SEM(ScrollCommand, instance_, GV_MSG_SCROLL_TO_ROW,
          static_cast<int32_t>(std::wcstol(op.argument.c_str(), nullptr, 10)), &result);
      Print(Number(result));
      return;
    }
    case Operation::Preview:
      if (preview_) return;
      preview_ = true;
      AddNotifyListener([this](HWND, UINT, WPARAM wParam, LPARAM, LRESULT*) {
        if (HIWORD(wParam) == GV_NOTIFY_SQL_PREVIEW) {
          wchar_t* text = nullptr;
          SEM(GetSQLPreview, instance_, &text);
          Print(std::wstring(L"SQL: ") + (text ? text : L""));
        }
        return false;
      });
      return;
    case Operation::Extension:
      op.extension->run(*this, op.args);
      return;
    default:
      break;
  }

  EnsureData();
  int32_t result = 0;
  switch (op.kind) {
    case Operation::Describe:
      Print(Describe(op.argument));
      return;
    case Operation::Modify:
      Print(Modify(op.argument));
      return;
    case Operation::Database: {
      interface_ = op.argument;
      connect_ = op.second;
      const std::wstring params = ConnectParameters(op.second);
      // T2 is the interface and T8 the connect parameters; the others are emptied.
      SEM(SetTransTexts, instance_, L"", op.argument.c_str(), L"", L"", L"", L"", L"", params.c_str(), &result);
      return;
    }
    case Operation::Retrieve:
      Retrieve();
      return;
    case Operation::Filter:
      SEM(SetFilter, instance_, op.argument.c_str(), &result);
      if (result < 0) {
        Print(L"-1");
        return;
      }
      SEM(Filter, instance_);
      SEM(FilteredCount, instance_, &result);
      Print(Number(result));
      return;
    case Operation::Sort:
      SEM(SetSort, instance_, op.argument.c_str(), &result);
      if (result < 0) {
        Print(L"-1");
        return;
      }
      SEM(Sort, instance_, &result);
      Print(Number(result));
      return;
    case Operation::Insert:
      SEM(InsertRow, instance_, RowOf(op.argument), &result);
      Print(Number(result));
      return;
    case Operation::Delete:
      SEM(DeleteRow, instance_, RowOf(op.argument), &result);
      Print(Number(result));
      return;
    case Operation::Set:
      Print(Number(SetItem(RowOf(op.argument), ColumnOf(op.second), op.third)));
      return;
    case Operation::Accept:
      Accept(op);
      return;
    case Operation::Update:
      SEM(Update, instance_, 1, 1, &result);
      Print(Number(result));
      if (result != 0)
        if (const std::wstring message = DbError(); !message.empty()) Print(message);
      return;
    case Operation::Status:
      Status(op);
      return;
    case Operation::Lookup:
      EXT(LookupName, instance_, op.argument.c_str(), &result);
      Print(Number(result));
      return;
    case Operation::CheckExpr:
    case Operation::VerifyFilter:
      Print(Check(op));
      return;
    case Operation::DescribeObject: {
      wchar_t text[GV_OBJECT_DESCRIPTION_CHARS] = {};
      SEM(DescribeObjectByName, instance_, op.argument.c_str(), text, &result);
      Print(Number(result) + L"\t" + text);
      return;
    }
    case Operation::DescribeColumn: {
      wchar_t text[GV_COLUMN_DESCRIPTION_CHARS] = {};
      SEM(DescribeColumnByNumber, instance_, RowOf(op.argument), text, &result);
      Print(Number(result) + L"\t" + text);
      return;
    }
    case Operation::TabOrder: {
      int32_t value = 0;
      SEM(GetTabOrder, instance_, op.argument.c_str(), &value, &result);
      Print(Number(result) + L"\t" + Number(value));
      return;
    }
    default:
      return;
  }
}

// True when the argument names an operation, built in or registered.
bool IsOperationName(std::wstring_view a) {
  for (const OperationName& name : kOperations)
    if (a == name.name || (name.alias && a == name.alias)) return true;
  return FindToolOperation(a) != nullptr;
}

// Parses the operations from argv[first]: empty on success, else the usage problem.
const char* ParseOperations(int argc, wchar_t** argv, int first, std::vector<Operation>& operations) {
  for (int i = first; i < argc; ++i) {
    const std::wstring_view a = argv[i];
    const OperationName* found = nullptr;
    for (const OperationName& name : kOperations)
      if (a == name.name || (name.alias && a == name.alias)) found = &name;
    if (!found) {
      const ToolOperation* tool = FindToolOperation(a);
      if (!tool) return "unknown operation";
      int count = tool->arguments;
      while (count < tool->arguments + tool->optional && i + count + 1 < argc && !IsOperationName(argv[i + count + 1]))
        ++count;
      if (i + count >= argc) return "an operation lacks its argument";
      Operation op{Operation::Extension, {}, {}, {}, tool, {}};
      for (int k = 1; k <= count; ++k) op.args.emplace_back(argv[i + k]);
      operations.push_back(std::move(op));
      i += count;
      continue;
    }
    int count = found->arguments;
    // --status: the column is optional; the next argument counts when it is not an
    // operation.
    if (found->kind == Operation::Status && i + 2 < argc && argv[i + 2][0] != L'-') count = 2;
    // --send: wParam and lParam are optional; numbers count (a negative one too).
    if (found->kind == Operation::Send)
      while (count < 3 && i + count + 1 < argc && IsNumberArgument(argv[i + count + 1])) ++count;
    // --paint: the size is optional; a digit starts it.
    if ((found->kind == Operation::Paint || found->kind == Operation::PreviewPaint) && i + 2 < argc &&
        std::iswdigit(argv[i + 2][0]))
      count = 2;
    if (i + count >= argc) return "an operation lacks its argument";
    Operation op{found->kind, {}, {}, {}, nullptr, {}};
    if (count >= 1) op.argument = argv[i + 1];
    if (count >= 2) op.second = argv[i + 2];
    if (count >= 3) op.third = argv[i + 3];
    if (op.kind == Operation::SqlArgs) {
      std::vector<uint8_t> ignored;
      if (!BuildSqlArgs(op.argument, &ignored)) return "--sqlargs takes name:code,...";
    }
    operations.push_back(op);
    i += count;
  }
  return nullptr;
}

// The report of the command line: compiled from FILE, loaded from an image or taken from
// a library; null with the reason printed.
GVInstance* OpenReport(bool fromImage, bool fromLibrary, const std::wstring& file, const std::wstring& entry) {
  if (fromLibrary) {
    const std::vector<std::wstring> paths = Split(file, L'|');
    std::vector<const wchar_t*> list;
    for (const std::wstring& path : paths) list.push_back(path.c_str());
    GVInstance* instance = nullptr;
    EXT(CreateFromLibrary, list.data(), static_cast<int32_t>(list.size()), entry.c_str(), nullptr, &instance);
    if (!instance) Print(L"the entry could not be loaded");
    return instance;
  }
  const auto bytes = ReadAll(file);
  if (!bytes) {
    std::fprintf(stderr, "gvtool: cannot read %s\n", kxsupport::ToUtf8(file).c_str());
    return nullptr;
  }
  if (fromImage) {
    wchar_t refusal[256] = {};
    if (bytes->size() > INT32_MAX) {
      Print(L"the image is too large");
      return nullptr;
    }
    GVInstance* instance = g_engine->loadImage(bytes->data(), static_cast<int32_t>(bytes->size()), refusal, 256);
    if (!instance) Print(refusal);
    return instance;
  }
  const auto source = DecodeSource(*bytes);
  if (!source) {
    Print(L"the file is neither UTF-8 nor UTF-16 with a byte-order mark");
    return nullptr;
  }
  wchar_t error[1024] = {};
  GVInstance* instance = nullptr;
  EXT(Create, source->c_str(), nullptr, error, 0, &instance);
  if (!instance) Print(error);
  else PrintCompileText(error);
  return instance;
}

}  // namespace gvtool

int wmain(int argc, wchar_t** argv) {
  using namespace gvtool;
  _setmode(_fileno(stdout), _O_BINARY);
  argc = TakeHostSettings(argc, argv);
  const bool fromImage = argc >= 2 && std::wstring_view(argv[1]) == L"--image";
  const bool fromLibrary = argc >= 2 && std::wstring_view(argv[1]) == L"--library";
  const int first = fromImage ? 2 : fromLibrary ? 3 : 1;
  if (argc < first + 1) return Usage(fromLibrary ? "--library takes libraries and an entry" : nullptr);
  const std::wstring file = argv[first - (fromLibrary ? 1 : 0)];
  const std::wstring entry = fromLibrary ? argv[first] : L"";
  std::vector<Operation> operations;
  if (const char* problem = ParseOperations(argc, argv, first + 1, operations)) return Usage(problem);

  Engine engine;
  if (!engine.Load()) {
    std::fprintf(stderr, "gvtool: cannot load the engine: %s\n", kxsupport::ToUtf8(engine.Error()).c_str());
    return kExitNoEngine;
  }
  g_engine = &engine;
  KC(KcSetQuiet)(1);  // a tool never waits on a message box
  GVInstance* instance = OpenReport(fromImage, fromLibrary, file, entry);
  if (!instance) return kExitNotCompiled;
  {
    Session session(instance);
    for (const Operation& op : operations) session.Run(op);
    RunToolExitHooks();
    session.CloseWindow();
    instance = session.instance();
  }
  EXT(DestroyInstance, instance);
  return kExitCompiled;
}
