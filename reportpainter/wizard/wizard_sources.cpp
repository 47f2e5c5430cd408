// The new-report wizard's SQL, query and stored-procedure functions: the stored-procedure
// host with the picker's procedure order, execute texts and retrieval arguments; query
// objects in libraries; the result-set column names of a source; and the syntax preview of
// a SELECT or a column list.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/procedure_picker.h"
#include "gvdesign/gvdesign_wizard.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxdevcore/kxdevcore.h"
#include "kxruntime/rt_session.h"
#include "kxhostservices.h"
#include "kxsqlpainter/kxsqlpainter.h"
#include "kxsystem.h"
#include "layout/column_lists.h"
#include "shell/layout_report_commands.h"
#include "wizard/new_report.h"
#include "wizard/script_guard.h"
#include "wizard/wizard_apply.h"
#include "wizard/wizard_state.h"

namespace {

constexpr UINT kErrorIcon = 16;
constexpr UINT kSignonFailed = 4076;
constexpr UINT kCannotCreate = 3784;

class WaitCursor {
 public:
  WaitCursor() : old_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR old_;
};

KcDbTransaction* Connection() { return static_cast<KcDbTransaction*>(pgvWizardConnection(SyGetIdeContext())); }

// The current connection, signed on first when there is none (null when that fails).
KcDbTransaction* SignedOnConnection() {
  if (KcDbTransaction* t = Connection()) return t;
  return pgvWizardSignon(nullptr) ? Connection() : nullptr;
}

const wchar_t* Text(const wchar_t* text) { return text ? text : L""; }

// ---- The stored-procedure host.

// The procedures of the wizard's connection in the picker's order, and the retrieval
// arguments of the last execute text asked for.
class StoredProcedureHost {
 public:
  ~StoredProcedureHost() {
    FreeArguments();
    if (procedures_ && transaction_) KcDbFreeProcedures(transaction_, procedures_);
  }

  // Signs on and reads the sorted procedure list: false after a failed sign-on (message
  // 4076) or a database error.
  bool LoadProcedures() {
    WaitCursor wait;
    if (!pgvWizardSignon(nullptr)) {
      pgvWizardMessage(kErrorIcon, kSignonFailed);
      return false;
    }
    transaction_ = Connection();
    if (!transaction_) return false;
    KCLIST list = nullptr;
    if (!KcDbListProcedures(transaction_, KC_DB_PROC_ALL, &list) || !list) {
      KcDbResetError(transaction_);
      return false;
    }
    procedures_ = list;
    wchar_t user[256] = {};
    KcDbConnectionNames(transaction_, nullptr, nullptr, user, 256);
    const std::wstring name = user[0] ? user : Text(transaction_->userName);
    for (void* entry = KcListFirst(list); entry; entry = KcListNext(list)) {
      const auto* procedure = static_cast<const KcDbProcedure*>(entry);
      GvProcedureItem item{procedure, -1, 0};
      item.own = procedure->owner && !name.empty() && lstrcmpW(procedure->owner, name.c_str()) == 0;
      items_.push_back(item);
    }
    pgvSortProcedureItems(items_);
    return true;
  }

  // A line per listed procedure, each ended by CR LF, numbering the items from 1; system
  // procedures only when asked (their index is -1 otherwise).
  std::wstring ProcListText(bool includeSystem) {
    std::wstring text;
    int32_t next = 0;
    for (GvProcedureItem& item : items_) {
      if (item.procedure->system && !includeSystem) {
        item.listIndex = -1;
        continue;
      }
      item.listIndex = ++next;
      text += pgvProcedureListLine(item) + L"\r\n";
    }
    return text;
  }

  // The execute text of the listed procedure (its retrieval arguments become the host's
  // block, none without parameters), or an empty text.
  std::wstring ExecSyntax(int index) {
    const GvProcedureItem* item = Find(index);
    if (!item || !transaction_) return std::wstring();
    KCLIST parameters = nullptr;
    if (!KcDbListProcedureArgs(transaction_, item->procedure, &parameters) || !parameters) {
      KcDbResetError(transaction_);
      return std::wstring();
    }
    FreeArguments();
    const std::wstring text = pgvProcedureExecuteText(1, item->procedure, parameters);
    arguments_ = pgvProcedureArgumentBlock(transaction_->pool, nullptr, parameters);
    KcDbFreeProcedureArgs(transaction_, parameters);
    return text;
  }

  // The source text of the listed procedure, or an empty text.
  std::wstring ProcSource(int index) {
    const GvProcedureItem* item = Find(index);
    if (!item || !transaction_) return std::wstring();
    WaitCursor wait;
    wchar_t* text = nullptr;
    if (!KcDbGetProcedureText(transaction_, item->procedure, &text) || !text) {
      KcDbResetError(transaction_);
      return std::wstring();
    }
    std::wstring source = text;
    KcDbFreeList(transaction_, text);
    return source;
  }

  GvRetrieveArgumentList* Arguments() const { return arguments_; }

 private:
  const GvProcedureItem* Find(int index) const {
    if (index < 1) return nullptr;
    for (const GvProcedureItem& item : items_)
      if (item.listIndex == index) return &item;
    return nullptr;
  }

  void FreeArguments() {
    if (arguments_ && transaction_) KcPoolFree(transaction_->pool, arguments_);
    arguments_ = nullptr;
  }

  KcDbTransaction* transaction_ = nullptr;
  KCLIST procedures_ = nullptr;
  std::vector<GvProcedureItem> items_;
  GvRetrieveArgumentList* arguments_ = nullptr;
};

StoredProcedureHost* Host() { return static_cast<StoredProcedureHost*>(pgvWizardState().procedureHost); }

void DestroyHost() {
  delete Host();
  pgvWizardState().procedureHost = nullptr;
}

void* HostArguments() { return Host() ? Host()->Arguments() : nullptr; }

// ---- The SELECT host: the SQL painter in a frame of its own.

constexpr wchar_t kFrameClass[] = L"KxPgvWizardSqlFrame";
constexpr int kPainterId = 1009;
constexpr UINT kPainterDone = 2000;

const wchar_t* PictureOf(int style) {
  static const wchar_t* const kPictures[] = {L"k12_gvcomposite/2", L"k13_gvcrosstab/2", L"k14_gvfreeform/2",
                                             L"k15_gvgraph/2",     L"k16_gvgrid/2",     L"k17_gvgroup/2",
                                             L"k18_gvlabel/2",     L"k19_gvnup/2",      L"k20_gvole2/2",
                                             L"k21_gvrichtext/2",  L"k22_gvtabular/2",  L"k23_gvtree/2"};
  return style >= 1 && style <= 12 ? kPictures[style - 1] : nullptr;
}

struct SelectHost {
  HWND frame = nullptr;
  HWND painter = nullptr;
  int style = 0;
  bool delivered = false;
  bool cancelled = false;
  std::wstring select;
  void* description = nullptr;  // the argument list the painter handed back (not owned)
  std::wstring picture;
};

SelectHost* SelectHostOf(HWND frame) { return reinterpret_cast<SelectHost*>(GetWindowLongPtrW(frame, GWLP_USERDATA)); }

LRESULT CALLBACK SelectFrameProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  SelectHost* host = SelectHostOf(frame);
  switch (message) {
    case SQ_MSG_HANDBACK:
      if (host) {
        if (wparam) {
          host->select = reinterpret_cast<const wchar_t*>(wparam);
          host->delivered = true;
          host->description = reinterpret_cast<void*>(lparam);
        } else {
          host->cancelled = true;
        }
        if (const wchar_t* picture = PictureOf(host->style)) host->picture = picture;
        PostMessageW(frame, kPainterDone, 0, 0);
      }
      return 0;
    case kPainterDone:
      // The painter is done: its frame closes; the SELECT stays with the host.
      PostMessageW(frame, WM_CLOSE, 0, 0);
      return 0;
    case WM_NCDESTROY:
      if (host) host->frame = host->painter = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(frame, message, wparam, lparam);
}

SelectHost* CurrentSelectHost() { return static_cast<SelectHost*>(pgvWizardState().selectHost); }

void ForgetSelectHost(bool closeFrame) {
  PgvWizardState& state = pgvWizardState();
  SelectHost* host = CurrentSelectHost();
  if (!host) return;
  if (host->frame && IsWindow(host->frame)) {
    SetWindowLongPtrW(host->frame, GWLP_USERDATA, 0);
    if (closeFrame) DestroyWindow(host->frame);
  }
  if (state.sqlFrame == host->frame) state.sqlFrame = nullptr;
  delete host;
  state.selectHost = nullptr;
}

void* SelectDescription() { return CurrentSelectHost() ? CurrentSelectHost()->description : nullptr; }

// Opens the SQL painter for the style in a frame of the host, shown while the painter waits
// for the user: false when no frame or painter window is made.
bool RunSelectHost(SelectHost* host, int style) {
  WaitCursor wait;
  host->style = style;
  static const ATOM kRegistered = [] {
    WNDCLASSW frameClass{};
    frameClass.lpfnWndProc = SelectFrameProc;
    frameClass.hInstance = kxgvd::Module();
    frameClass.lpszClassName = kFrameClass;
    return RegisterClassW(&frameClass);
  }();
  (void)kRegistered;
  host->frame = CreateWindowExW(0, kFrameClass, L"Gridvale Wizard", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                800, 600, nullptr, nullptr, kxgvd::Module(), nullptr);
  if (!host->frame) return false;
  SetWindowLongPtrW(host->frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
  pgvWizardState().sqlFrame = host->frame;
  SyIdeContext* ide = SyGetIdeContext();
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(SqPainterData));
  if (!data) return false;
  if (auto* record = static_cast<SqPainterData*>(GlobalLock(data))) {
    record->flags = SQ_DATA_STATEMENT_TEXT;
    record->pool = ide ? ide->pool : nullptr;
    record->subPool = ide && ide->pool ? KcSubPoolOpen(ide->pool) : nullptr;
    GlobalUnlock(data);
  }
  // The painter window takes the record over, also when it is not made.
  host->painter = SqCreatePainterWindow(host->frame, kPainterId, 0, 0, ide, data, 0);
  if (!host->painter) return false;
  SendMessageW(host->painter, SQ_MSG_ATTACH, reinterpret_cast<WPARAM>(host->frame), 0);
  // A painter that did not hand its SELECT back at once waits for the user in its frame.
  if (host->frame && !host->delivered && !host->cancelled) ShowWindow(host->frame, SW_SHOW);
  return true;
}

// ---- Query objects.

// Where a query is looked for: a reference "NAME<TAB>LIBRARY" names its library; a bare name
// every library of the session and, outside the development environment, of the
// application's query library list. The entry is NAME.srq (at most 49 characters).
struct QueryPlace {
  std::wstring entry;
  std::vector<std::wstring> libraries;
};

std::vector<std::wstring> SessionLibraries(SyIdeContext* ide) {
  std::vector<std::wstring> paths;
  RtSession* session = ide ? ide->session : nullptr;
  if (!session) return paths;
  int count = 0;
  wchar_t** list = RtGetLibraryList(session, &count);
  for (int i = 0; list && i < count; ++i)
    if (list[i] && list[i][0]) paths.push_back(list[i]);
  if (list) RtSessionFree(session, list);
  return paths;
}

QueryPlace PlaceOf(const wchar_t* reference) {
  QueryPlace place;
  SyIdeContext* ide = SyGetIdeContext();
  const std::wstring text = reference;
  const size_t tab = text.find(L'\t');
  if (tab != std::wstring::npos) {
    place.entry = (text.substr(0, tab) + L".srq").substr(0, 49);
    place.libraries.push_back(text.substr(tab + 1, 259));
    return place;
  }
  place.entry = (text + L".srq").substr(0, 49);
  place.libraries = SessionLibraries(ide);
  if (ide && !(ide->mode & 0x31)) {
    std::vector<wchar_t> list(8192, L'\0');
    ProfileGetQueryLib(ide, list.data());
    const std::wstring paths(list.data(), wcsnlen(list.data(), 259));
    size_t start = 0;
    for (;;) {
      const size_t semicolon = paths.find(L';', start);
      const std::wstring path =
          paths.substr(start, semicolon == std::wstring::npos ? std::wstring::npos : semicolon - start);
      if (!path.empty()) place.libraries.push_back(path);
      if (semicolon == std::wstring::npos) break;
      start = semicolon + 1;
    }
  }
  return place;
}

// ---- The database-components host's query resources.

bool ComponentHost() {
  SyIdeContext* ide = SyGetIdeContext();
  return ide && (ide->mode & 0x8000);
}

ISyQueryResources* QueryResourceService() {
  SyIdeContext* ide = SyGetIdeContext();
  ISyQueryResources* service = nullptr;
  if (!ide || !ide->services ||
      FAILED(ide->services->QueryService(IID_ISyQueryResources, reinterpret_cast<void**>(&service))))
    return nullptr;
  return service;
}

// The text of a string object, released; empty for none.
std::wstring Taken(IKcString* string) {
  const wchar_t* text = nullptr;
  std::wstring taken;
  if (string && SUCCEEDED(string->GetText(&text)) && text) taken = text;
  if (string) string->Release();
  return taken;
}

// The file of the query resource `name` as the host's service resolves it, or empty.
std::wstring ResourcePath(ISyQueryResources* service, const wchar_t* name) {
  IKcString* path = nullptr;
  if (!service || service->Resolve(name) != S_OK || service->GetResolvedPath(&path) != S_OK) return std::wstring();
  return Taken(path);
}

// The file dialog of the query resources: the chosen path (at most 259 characters), or empty.
std::wstring ChooseQueryResource() {
  ISyQueryResources* service = QueryResourceService();
  if (!service) return std::wstring();
  wchar_t title[64] = L"", filter[64] = L"";
  LoadStringW(kxgvd::Module(), 8500, title, 64);
  LoadStringW(kxgvd::Module(), 8501, filter, 64);
  std::wstring chosen;
  IKcString* path = nullptr;
  if (service->ChooseFile(1, title, filter, L"qry") == S_OK && service->GetChosenPath(&path) == S_OK)
    chosen = Taken(path).substr(0, 259);
  service->Release();
  return chosen;
}

bool QueryResourceExists(const wchar_t* name) {
  ISyQueryResources* service = QueryResourceService();
  const std::wstring path = ResourcePath(service, name);
  if (service) service->Release();
  KcOpenFileRecord record{};
  return !path.empty() && KcOpenFile(path.c_str(), &record, KC_OF_EXIST) == 1;
}

// The whole file in the current multibyte code page as a wide text, or false when it does
// not open or cannot be read.
bool ReadMultibyteFile(const std::wstring& path, std::wstring* text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (64 << 20);
  std::vector<char> bytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ok = bytes.empty() ||
         (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size());
  }
  CloseHandle(file);
  if (!ok) return false;
  text->assign(bytes.size(), L'\0');
  const int units = bytes.empty() ? 0
                                  : MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                        text->data(), static_cast<int>(text->size()));
  text->resize(static_cast<size_t>(units > 0 ? units : 0));
  return true;
}

// The query text of a resource: its file, rewritten with the parameters the host keeps for
// it; empty when the resource has no file.
std::wstring QueryResourceText(const wchar_t* name) {
  ISyQueryResources* service = QueryResourceService();
  if (!service) return std::wstring();
  std::wstring text;
  const std::wstring path = ResourcePath(service, name);
  const bool read = !path.empty() && ReadMultibyteFile(path, &text);
  IKcString* parameters = nullptr;
  if (service->GetProperty(name, L"com.talvern.stf", L"com.talvern.stf.property.params", &parameters) != S_OK)
    parameters = nullptr;
  service->Release();
  const std::wstring given = Taken(parameters);
  if (read) {
    if (wchar_t* rewritten = SqRewriteSelect(given.c_str(), SyGetIdeContext(), text.c_str())) {
      text = rewritten;
      KcDelete(rewritten);
    }
  }
  return text;
}

// Whether a library of the place holds the query; `source` (may be null) gets the stored
// source of the first that does.
bool ReadQuery(const QueryPlace& place, std::wstring* source) {
  SyIdeContext* ide = SyGetIdeContext();
  for (const std::wstring& path : place.libraries) {
    KCLIB library = KcLibOpen(ide ? ide->pool : nullptr, path.c_str(), KC_LIB_READ, 0x2000);
    if (!library) continue;
    bool found = false;
    KcLibEntryInfoRecord info{};
    if (KcLibEntryInfo(library, place.entry.c_str(), &info) == 0 &&
        KcLibEntryOpen(library, place.entry.c_str(), KC_LIB_READ, nullptr) == 0) {
      found = true;
      if (source) {
        std::vector<unsigned char> bytes(static_cast<size_t>(info.size) + 2, 0);
        uint32_t read = 0;
        while (read < info.size) {
          const int got = KcLibEntryRead(library, bytes.data() + read, info.size - read);
          if (got <= 0) break;
          read += static_cast<uint32_t>(got);
        }
        std::wstring body(reinterpret_cast<const wchar_t*>(bytes.data()), read / sizeof(wchar_t));
        if (!body.empty() && body[0] == 0xFEFF) body.erase(0, 1);
        *source = body.c_str();
      }
      KcLibEntryClose(library);
    }
    KcLibClose(library);
    if (found) return true;
  }
  return false;
}

// The arguments of a "KXSELECT(" graphic select, its ARG(NAME="..." TYPE=...) groups, as a
// retrieval arguments block in the IDE pool; null for a text without them.
uint8_t ArgumentTypeOf(std::wstring word) {
  for (wchar_t& c : word) c = static_cast<wchar_t>(towlower(c));
  const bool list = word.size() > 4 && word.compare(word.size() - 4, 4, L"list") == 0;
  if (list) word.resize(word.size() - 4);
  static const struct {
    const wchar_t* name;
    uint8_t code;
  } kTypes[] = {{L"number", 1}, {L"string", 3}, {L"datetime", 5}, {L"date", 7}, {L"time", 9}, {L"decimal", 11}};
  for (const auto& type : kTypes)
    if (word == type.name) return static_cast<uint8_t>(type.code + (list ? 1 : 0));
  return 1;
}

// The value of KEY= in a group: a quoted text ("~" escapes the next character) or a word.
std::wstring GroupValue(const std::wstring& group, const wchar_t* key) {
  const size_t length = wcslen(key);
  for (size_t i = 0; i + length < group.size(); ++i) {
    if (_wcsnicmp(group.c_str() + i, key, length) != 0 || (i > 0 && iswalnum(group[i - 1]))) continue;
    size_t at = i + length;
    while (at < group.size() && group[at] == L' ') ++at;
    if (at >= group.size() || group[at] != L'=') continue;
    ++at;
    while (at < group.size() && group[at] == L' ') ++at;
    std::wstring value;
    if (at < group.size() && group[at] == L'"') {
      for (++at; at < group.size() && group[at] != L'"'; ++at) {
        if (group[at] == L'~' && at + 1 < group.size()) ++at;
        value += group[at];
      }
      return value;
    }
    while (at < group.size() && !iswspace(group[at]) && group[at] != L')') value += group[at++];
    return value;
  }
  return std::wstring();
}

void* ParseQueryDescription(const wchar_t* text) {
  if (!text || _wcsnicmp(text, L"KXSELECT", 8) != 0) return nullptr;
  try {
    const std::wstring select = text;
    std::vector<std::pair<std::wstring, uint8_t>> arguments;
    bool quoted = false;
    for (size_t i = 0; i < select.size(); ++i) {
      if (select[i] == L'~' && quoted) {
        ++i;
        continue;
      }
      if (select[i] == L'"') quoted = !quoted;
      if (quoted || _wcsnicmp(select.c_str() + i, L"ARG(", 4) != 0 || (i > 0 && iswalnum(select[i - 1]))) continue;
      // The group up to its closing bracket outside quotes.
      size_t end = i + 4;
      bool inText = false;
      for (; end < select.size() && (inText || select[end] != L')'); ++end) {
        if (select[end] == L'~' && inText) ++end;
        else if (select[end] == L'"') inText = !inText;
      }
      const std::wstring group = select.substr(i + 4, end - i - 4);
      const std::wstring name = GroupValue(group, L"NAME");
      if (!name.empty()) arguments.emplace_back(name.substr(0, 127), ArgumentTypeOf(GroupValue(group, L"TYPE")));
      i = end;
    }
    SyIdeContext* ide = SyGetIdeContext();
    if (arguments.empty() || arguments.size() > 0x7FFF || !ide || !ide->pool) return nullptr;
    const size_t size = GV_SQLARG_LIST_SIZE(arguments.size() + 1);
    auto* block = static_cast<GV_SqlArgumentList*>(KcPoolAlloc(ide->pool, size, KcSubPoolOpen(ide->pool)));
    if (!block) return nullptr;
    std::memset(block, 0, size);
    block->reserved = block->count = static_cast<uint16_t>(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
      wcsncpy(block->entries[i].name, arguments[i].first.c_str(), 127);
      block->entries[i].type = arguments[i].second;
    }
    return block;
  } catch (...) {
    return nullptr;
  }
}

const int kParserSet = (pgvWizardState().parseQueryDescription = &ParseQueryDescription, 1);

// ---- Result-set columns and syntax.

const GV_SqlArgumentList* AsArguments(void* block) { return static_cast<const GV_SqlArgumentList*>(block); }

// The arguments of a source whose columns are asked for: the SELECT host's description, else
// the stored-procedure host's block, else the current query description.
const GV_SqlArgumentList* ColumnNamesDescription() {
  if (void* select = pgvWizardSelectDescription()) return AsArguments(select);
  if (void* block = pgvWizardProcedureArguments()) return AsArguments(block);
  return AsArguments(pgvWizardState().queryDescription);
}

// The arguments of a syntax preview: the SELECT host's description, else the current query
// description, else the stored-procedure host's block.
const GV_SqlArgumentList* SyntaxDescription() {
  if (void* select = pgvWizardSelectDescription()) return AsArguments(select);
  if (void* query = pgvWizardState().queryDescription) return AsArguments(query);
  return AsArguments(pgvWizardProcedureArguments());
}

// The names of the source's result columns, each followed by ","; empty when the source
// cannot be described.
std::wstring ColumnNames(KcDbTransaction* t, const wchar_t* source) {
  std::wstring sql, error;
  if (!t || !pgvSourceStatement(t, source, sql, error)) {
    if (t) KcDbResetError(t);
    return std::wstring();
  }
  const GV_SqlArgumentList* arguments = ColumnNamesDescription();
  std::vector<const wchar_t*> names;
  for (int i = 0; arguments && i < arguments->count; ++i) names.push_back(arguments->entries[i].name);
  // A procedure call is described from the database's procedure catalogue (its group number
  // and argument bindings left as they are), a SELECT prepared with its arguments as nulls.
  KCLIST described = nullptr;
  const int done =
      KcDbDescribeSelect(t, sql.c_str(), names.data(), static_cast<int32_t>(names.size()), &described) == 1;
  std::wstring text;
  if (done)
    for (void* item = KcListFirst(described); item; item = KcListNext(described))
      text += std::wstring(Text(static_cast<const GVSelectColumn*>(item)->name)) + L",";
  if (described) KcDbFreeSelectColumns(t, described);
  KcDbResetError(t);
  return text;
}

}  // namespace

KXPGV_SCRIPT(kxpgv_quick_select) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int ownerNull = 1, optionNull = 1;
    const auto owner = reinterpret_cast<HWND>(static_cast<intptr_t>(RtArgLong(call, &ownerNull)));
    const int option = RtArgBoolean(call, &optionNull);
    pgvWizardState().queryDescription = nullptr;
    WaitCursor wait;
    if (!pgvWizardSignon(ownerNull ? nullptr : owner)) {
      pgvWizardMessage(kErrorIcon, kSignonFailed);
      return;
    }
    SyIdeContext* ide = SyGetIdeContext();
    if (!ide || !ide->pool) return;
    wchar_t* text = SqRunSelectWizard(ide, ownerNull ? nullptr : owner, 0, ide->pool, KcSubPoolOpen(ide->pool), option);
    // The owner window's null indicator travels with the SELECT.
    if (text) pgvWizardReturnString(call, text, ownerNull ? RT_VALUE_NULL : 0);
  });
}

KXPGV_SCRIPT(kxpgv_sql_select) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int styleNull = 1;
    const int32_t style = RtArgLong(call, &styleNull);
    PgvWizardState& state = pgvWizardState();
    state.queryDescription = nullptr;
    if (!pgvWizardSignon(nullptr)) {
      pgvWizardMessage(kErrorIcon, kSignonFailed);
      return;
    }
    // A previous host is forgotten (its frame stays while its painter is open).
    pgvWizardForgetSelectHost(false);
    auto* host = new SelectHost();
    state.selectHost = host;
    state.forgetSelectHost = &ForgetSelectHost;
    state.selectDescription = &SelectDescription;
    RunSelectHost(host, style);
  });
}

KXPGV_SCRIPT(kxpgv_get_select_stmt) {
  (void)count;
  return pgvScriptCall(call, [&] {
    SelectHost* host = CurrentSelectHost();
    if (!host) return;
    if (host->delivered) pgvWizardReturnString(call, host->select.c_str());
    if (host->painter && IsWindow(host->painter)) ShowWindow(host->painter, SW_HIDE);
  });
}

KXPGV_SCRIPT(kxpgv_storedproc_init) {
  (void)count;
  return pgvScriptCall(call, [&] {
    PgvWizardState& state = pgvWizardState();
    state.queryDescription = nullptr;
    pgvWizardDestroyProcedureHost();
    auto* host = new StoredProcedureHost();
    state.procedureHost = host;
    state.destroyProcedureHost = &DestroyHost;
    state.procedureArguments = &HostArguments;
    host->LoadProcedures();
  });
}

KXPGV_SCRIPT(kxpgv_gv_proclist) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int systemNull = 1, ignoredNull = 1;
    const int32_t includeSystem = RtArgLong(call, &systemNull);
    RtArgLong(call, &ignoredNull);
    pgvWizardReturnString(call, Host() ? Host()->ProcListText(includeSystem != 0).c_str() : L"");
  });
}

KXPGV_SCRIPT(kxpgv_get_execsyn) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int indexNull = 1, ignoredNull = 1;
    const int32_t index = RtArgLong(call, &indexNull);
    RtArgString(call, &ignoredNull);
    pgvWizardReturnString(call, Host() && !indexNull ? Host()->ExecSyntax(index).c_str() : L"");
  });
}

KXPGV_SCRIPT(kxpgv_gv_getspsource) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int indexNull = 1;
    const int32_t index = RtArgLong(call, &indexNull);
    pgvWizardReturnString(call, Host() && !indexNull ? Host()->ProcSource(index).c_str() : L"");
  });
}

KXPGV_SCRIPT(kxpgv_gv_getspcolnames) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int isNull = 1;
    const wchar_t* source = RtArgString(call, &isNull);
    std::wstring names;
    if (source && !isNull && source[0]) names = ColumnNames(SignedOnConnection(), source);
    pgvWizardReturnString(call, names.c_str(), names.empty() ? RT_VALUE_NULL : 0);
  });
}

KXPGV_SCRIPT(kxpgv_getgvsyntax) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int sourceNull = 1, optionsNull = 1, kindNull = 1;
    const wchar_t* source = RtArgString(call, &sourceNull);
    const wchar_t* options = RtArgString(call, &optionsNull);
    const int32_t kind = RtArgLong(call, &kindNull);
    if (optionsNull || !options) options = L"";
    if (kindNull || (kind != 0 && kind != 1)) return pgvWizardReturnString(call, nullptr, RT_VALUE_NULL);
    wchar_t message[GV_SYNTAX_ERROR_CHARS] = {};
    wchar_t* syntax = nullptr;
    if (source) {
      if (kind == 0) {
        KcDbTransaction* t = SignedOnConnection();
        std::wstring sql, error;
        if (!t) {
          wcsncpy(message, L"No database connection.", GV_SYNTAX_ERROR_CHARS - 1);
        } else if (!pgvSourceStatement(t, source, sql, error)) {
          wcsncpy(message, error.empty() ? source : error.c_str(), GV_SYNTAX_ERROR_CHARS - 1);
        } else {
          syntax = GveBuildSyntax(t, sql.c_str(), SyntaxDescription(), options, message);
        }
        if (t) KcDbResetError(t);
      } else {
        SyIdeContext* ide = SyGetIdeContext();
        KCPOOL pool = ide ? ide->pool : nullptr;
        GvColumnListRequest* columns = pool ? pgvParseColumnListText(pool, KcSubPoolOpen(pool), source) : nullptr;
        syntax = columns ? pgvColumnListSyntax(columns, options, message) : nullptr;
      }
    }
    if (!syntax || message[0]) {
      if (syntax) GveFreeString(syntax);
      pgvWizardMessage(kErrorIcon, kCannotCreate, message[0] ? message : Text(source));
      return;
    }
    // The source's null indicator travels with the syntax.
    pgvWizardReturnString(call, syntax, sourceNull ? RT_VALUE_NULL : 0);
    GveFreeString(syntax);
  });
}

KXPGV_SCRIPT(kxpgv_gv_get_query) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int ownerNull = 1;
    const auto owner = reinterpret_cast<HWND>(static_cast<intptr_t>(RtArgLong(call, &ownerNull)));
    SyIdeContext* ide = SyGetIdeContext();
    // The database-components host's queries are its query resources, chosen in its dialog.
    if (ComponentHost()) return pgvWizardReturnString(call, ChooseQueryResource().c_str());
    std::wstring entry, library;
    const int chosen = pgvOpenObjectDialog(ide, 27, ownerNull ? nullptr : owner, &entry, &library);
    pgvWizardReturnString(call, chosen ? (entry + L"\t" + library).c_str() : L"\t");
  });
}

KXPGV_SCRIPT(kxpgv_gv_validate_query) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int isNull = 1;
    const wchar_t* reference = RtArgString(call, &isNull);
    const bool given = reference && !isNull && reference[0];
    const bool found =
        given && (ComponentHost() ? QueryResourceExists(reference) : ReadQuery(PlaceOf(reference), nullptr));
    pgvWizardReturnLong(call, found ? 1 : 0);
  });
}

KXPGV_SCRIPT(kxpgv_gv_query2kxselect) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int isNull = 1;
    const wchar_t* reference = RtArgString(call, &isNull);
    WaitCursor wait;
    if (!pgvWizardSignon(nullptr)) {
      pgvWizardMessage(kErrorIcon, kSignonFailed);
      return;
    }
    std::wstring source;
    const bool given = reference && !isNull && reference[0];
    bool found = false;
    if (ComponentHost()) {
      // An empty reference names no resource: nothing more happens.
      if (!given) return;
      source = QueryResourceText(reference);
      found = !source.empty();
    } else {
      found = given && ReadQuery(PlaceOf(reference), &source);
    }
    pgvWizardState().queryDescription = nullptr;
    if (!found || source.empty()) return;
    pgvWizardState().queryDescription = ParseQueryDescription(source.c_str());
    pgvWizardReturnString(call, source.c_str());
  });
}

KXPGV_SCRIPT(kxpgv_gv_canidentifysystemprocs) {
  (void)count;
  // The database interface marks the database's own procedures for every database it
  // connects to, so the answer is true with a connection as without one.
  return pgvScriptCall(call, [&] { pgvWizardReturnBoolean(call, true); });
}
