// The English-query add-on: loading, the connections of the IDE contexts, the question loop
// and the lexicon entry.
#include "wizard/english_query.h"

#include <cwchar>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"

namespace {

// These signatures are laid over the untyped addresses from GetProcAddress, so nothing checks
// them. Calling convention and parameter lists must agree with the add-on's, or a 32-bit call
// would unbalance the stack. Where a result is tested, 0 is success.
typedef int(__stdcall* AllocEnvFn)(void** environment, void* odbcEnvironment);
typedef int(__stdcall* AllocConnectFn)(void* environment, void** connection, void* odbcConnection, HWND owner);
typedef int(__stdcall* EnglishToSqlFn)(void* connection, const wchar_t* question, wchar_t* sql, int sqlSize,
                                       wchar_t* restated, int restatedSize, HWND owner);
typedef int(__stdcall* QueryBuilderFn)(void* connection, const wchar_t* question, wchar_t* buffer, int size,
                                       HWND owner);
typedef int(__stdcall* FreeFn)(void* handle);
typedef int(__stdcall* EditorFn)(void* connection, const wchar_t* objects, const wchar_t* kind, int flags, HWND owner);
typedef int(__stdcall* ConnDialogFn)(void* connection, int* value, HWND owner);
typedef int(__stdcall* AskDictFn)(void* environment, wchar_t* name, wchar_t* file, int size, HWND owner);
typedef int(__stdcall* LoadDictFn)(void* connection, const wchar_t* text);
typedef int(__stdcall* DictPathFn)(void* connection, wchar_t* buffer, int size);

// The order must be that of the enum below: Load stores the address of kNames[i] in
// g_functions[i], and the callers index by the enum. A new function needs its name and its
// enumerator at the same position, before kFunctions, which serves as the count.
const char* const kNames[] = {"EWAllocEnv",     "EWAllocConnect",  "EWEnglishToSQL", "EWInvokeQueryBuilderDlg",
                              "EWFreeConnect",  "EWFreeEnv",       "EWInvokeEditor", "EWInvokeSetDateDlg",
                              "EWInvokeMapDlg", "EWInvokeConnDlg", "EWAskDictName",  "EWLoadDict",
                              "EWSaveDict",     "EWGetDictPath"};
enum {
  kAllocEnv,
  kAllocConnect,
  kEnglishToSql,
  kQueryBuilder,
  kFreeConnect,
  kFreeEnv,
  kEditor,
  kSetDate,
  kMap,
  kConnDialog,
  kAskDict,
  kLoadDict,
  kSaveDict,
  kDictPath,
  kFunctions
};

constexpr int kQuestionSize = 16000;
constexpr int kPathSize = 256;
constexpr UINT kCaption = 3595, kNotOdbc = 3596, kNoDictionary = 3597;
const wchar_t kDialogProperty[] = L"PEWIZDLG";

// Set only once all functions are bound, so a non-null module means that every entry of
// g_functions can be called.
HMODULE g_module = nullptr;
FARPROC g_functions[kFunctions] = {};

struct Pair {
  void* environment = nullptr;
  void* connection = nullptr;
};
// Keyed by the context's address. An entry may hold an empty pair, left by an OpenPair that
// failed. Map entries stay in place when others are added, so a reference to one remains valid
// meanwhile.
std::map<SyIdeContext*, Pair> g_pairs;

// The caller must name the type that belongs to the index, and Load must have succeeded before,
// since the entry is null until then.
template <typename Fn>
Fn Function(int index) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(g_functions[index]));
}

// The add-on's full path: gvdesign's folder (or KX_ENGWIZ_DIR's), never the search path.
std::wstring AddOnPath() {
  wchar_t folder[MAX_PATH] = L"";
  const DWORD named = GetEnvironmentVariableW(L"KX_ENGWIZ_DIR", folder, MAX_PATH);
  std::wstring path;
  // The call returns 0 for an unset or empty variable and the needed size for a value that does
  // not fit; both cases fall back to gvdesign's folder.
  if (named > 0 && named < MAX_PATH) {
    path = folder;
  } else {
    const DWORD length = GetModuleFileNameW(kxgvd::Module(), folder, MAX_PATH);
    // A length equal to the buffer size means the path was cut short, and a cut path would lead to
    // a wrong folder.
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    path = folder;
    const size_t slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash);
  }
  if (path.empty()) return std::wstring();
  // Both branches may arrive without a closing separator. A module at "C:\app\x.dll" gives
  // "C:\app" and then "C:\app\engwiz32.dll"; a named folder "D:\t\" keeps its own.
  if (path.back() != L'\\' && path.back() != L'/') path += L'\\';
  return path + L"engwiz32.dll";
}

bool AddOnExists() {
  const std::wstring path = AddOnPath();
  const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
  // The failure value has all bits set, so it is compared first and not read as attributes.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// All or nothing: one missing function unloads the add-on again. A failure is not remembered, so
// the next call tries anew.
bool Load() {
  if (g_module) return true;
  const std::wstring path = AddOnPath();
  if (path.empty()) return false;
  // With a full path this flag makes Windows look for the add-on's own dependent DLLs in the
  // add-on's folder instead of the program's.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return false;
  for (int i = 0; i < kFunctions; ++i) {
    g_functions[i] = GetProcAddress(module, kNames[i]);
    if (!g_functions[i]) {
      FreeLibrary(module);
      // The entries bound before the missing one point into the module just unloaded and must not
      // stay behind.
      for (FARPROC& function : g_functions) function = nullptr;
      return false;
    }
  }
  g_module = module;
  return true;
}

KcDbTransaction* Transaction(SyIdeContext* ide) {
  return ide ? static_cast<KcDbTransaction*>(ide->transaction) : nullptr;
}

HWND OwnerOf(SyIdeContext* ide) { return ide ? (ide->mainWindow ? ide->mainWindow : ide->ownerWindow) : nullptr; }

void Warn(SyIdeContext* ide, HWND owner, UINT id) {
  const std::wstring caption = pgvFormatString(kCaption);
  SyMessageBox(ide, owner, caption.c_str(), MB_ICONEXCLAMATION, kxgvd::Module(), id);
}

// The connection was allocated from the environment, so it goes first. The reset makes a second
// call do nothing, and an empty pair never reaches the function table.
void FreePair(Pair& pair) {
  if (pair.connection) Function<FreeFn>(kFreeConnect)(pair.connection);
  if (pair.environment) Function<FreeFn>(kFreeEnv)(pair.environment);
  pair = Pair();
}

// The add-on takes the path as a keyword text: "C:\d\a.dct" is passed as "DCT=C:\d\a.dct;".
bool LoadDictionary(void* connection, const wchar_t* path) {
  const std::wstring text = std::wstring(L"DCT=") + path + L";";
  return Function<LoadDictFn>(kLoadDict)(connection, text.c_str()) == 0;
}

// The IDE context's add-on connection with its dictionary, opened when it has none.
bool OpenPair(SyIdeContext* ide, HWND owner, HWND window) {
  // The index operator creates the entry when the context is new, and the entry stays even if
  // opening fails; its null handles make the next call start over.
  Pair& pair = g_pairs[ide];
  if (pair.environment && pair.connection) return true;
  KcDbTransaction* t = Transaction(ide);
  if (!t) return false;
  void* odbcEnvironment = KcDbGetNativeHandle(t, KC_DB_NATIVE_ENVIRONMENT);
  void* odbcConnection = KcDbGetNativeHandle(t, KC_DB_NATIVE_CONNECTION);
  pair = Pair();
  if (Function<AllocEnvFn>(kAllocEnv)(&pair.environment, odbcEnvironment) != 0) {
    pair.environment = nullptr;
    return false;
  }
  if (Function<AllocConnectFn>(kAllocConnect)(pair.environment, &pair.connection, odbcConnection, owner) != 0) {
    // Nulled so that FreePair frees the environment alone and does not pass on a handle from a
    // failed allocation.
    pair.connection = nullptr;
    FreePair(pair);
    return false;
  }
  wchar_t lexicon[kPathSize] = L"";
  SyProfileGetString(ide, L"database", L"lexicon", L"", lexicon, kPathSize);
  lexicon[kPathSize - 1] = L'\0';
  // The lexicon remembered in the profile is tried without a word. If the file is gone or does not
  // load, the user is asked below.
  if (lexicon[0]) {
    const DWORD attributes = GetFileAttributesW(lexicon);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        LoadDictionary(pair.connection, lexicon))
      return true;
  }
  wchar_t name[kPathSize] = L"", file[kPathSize] = L"";
  // Three outcomes: a nonzero result ends the attempt, a filled name is a dictionary path to load
  // as it is, and an empty name means that "file" is to be found beside the running program.
  bool done = Function<AskDictFn>(kAskDict)(pair.environment, name, file, kPathSize, owner) == 0;
  name[kPathSize - 1] = file[kPathSize - 1] = L'\0';
  if (done && !name[0]) {
    // A dictionary file of the IDE's folder.
    wchar_t folder[MAX_PATH] = L"";
    const DWORD length = GetModuleFileNameW(nullptr, folder, MAX_PATH);
    std::wstring path = length > 0 && length < MAX_PATH ? folder : L"";
    const size_t slash = path.find_last_of(L"\\/");
    path = (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + file;
    // Paths are held to 246 characters, ten below the buffer size.
    if (path.size() >= kPathSize - 10) path.resize(kPathSize - 10);
    int value = 0;
    wchar_t stored[kPathSize] = L"";
    // The order matters and each step runs only if the one before succeeded: the dictionary is
    // loaded, the connection dialog works on it, and then the add-on is asked for its path. That
    // answer, not the path put together here, is what the profile remembers.
    done = LoadDictionary(pair.connection, path.c_str()) &&
           Function<ConnDialogFn>(kConnDialog)(pair.connection, &value, window) == 0 &&
           Function<DictPathFn>(kDictPath)(pair.connection, stored, kPathSize) == 0;
    stored[kPathSize - 1] = L'\0';
    if (done) SyProfileWriteString(ide, L"database", L"lexicon", stored);
  } else if (done) {
    done = LoadDictionary(pair.connection, name);
    if (done) SyProfileWriteString(ide, L"database", L"lexicon", name);
  }
  // Without a dictionary the pair is given up whole. Otherwise the next call would find both
  // handles set and report it as ready.
  if (!done) FreePair(pair);
  return done;
}

wchar_t* PoolText(void* pool, void* subPool, const wchar_t* text) {
  return KcPoolStrDup(static_cast<KCPOOL>(pool), text, static_cast<KCSUBPOOL>(subPool));
}

wchar_t* GetSql(SyIdeContext* ide, HWND owner, void* pool, void* subPool, wchar_t** question) {
  // The first question is copied before the caller's pointer is cleared, so that every failing
  // return leaves null there.
  std::wstring first = question && *question ? *question : L"";
  if (question) *question = nullptr;
  if (!EwizIsAvail(ide)) {
    Warn(ide, owner, kNotOdbc);
    return nullptr;
  }
  // Loading must come before OpenPair, which calls through the function table. A failed load
  // returns without a message, unlike the two checks around it.
  if (!Load()) return nullptr;
  if (!OpenPair(ide, OwnerOf(ide), owner)) {
    Warn(ide, owner, kNoDictionary);
    return nullptr;
  }
  void* connection = g_pairs[ide].connection;
  std::wstring asked = first;
  std::vector<wchar_t> buffer(kQuestionSize), sql(kQuestionSize), restated(kQuestionSize);
  for (;;) {
    buffer.assign(kQuestionSize, L'\0');
    if (Function<QueryBuilderFn>(kQueryBuilder)(connection, asked.c_str(), buffer.data(), kQuestionSize, owner) != 0)
      return nullptr;
    buffer[kQuestionSize - 1] = L'\0';
    // The edited question becomes the start of the next round, so after a failure the user goes on
    // from the last wording and not from the first.
    asked = buffer.data();
    sql.assign(kQuestionSize, L'\0');
    restated.assign(kQuestionSize, L'\0');
    const int result = Function<EnglishToSqlFn>(kEnglishToSql)(connection, asked.c_str(), sql.data(), kQuestionSize,
                                                               restated.data(), kQuestionSize, owner);
    sql[kQuestionSize - 1] = restated[kQuestionSize - 1] = L'\0';
    // Only 0 yields SQL. On other results the sql buffer is shown as the message, cut to 256
    // characters; then -3 ends the exchange and the rest open the query builder again. Cancelling
    // the builder is the other way out.
    if (result == 0) {
      if (question) *question = PoolText(pool, subPool, restated.data());
      return PoolText(pool, subPool, sql.data());
    }
    if (sql[0]) {
      std::wstring shown(sql.data());
      if (shown.size() > 256) shown.resize(256);
      const std::wstring caption = pgvFormatString(kCaption);
      SyMessageBoxText(ide, owner, caption.c_str(), shown.c_str(), MB_ICONEXCLAMATION);
    }
    if (result == -3) return nullptr;
  }
}

}  // namespace

// This is more than a query: without a transaction it opens the sign-on dialog, and the
// transaction is read again afterwards because signing on may have set it.
extern "C" int32_t __stdcall EwizIsAvail(SyIdeContext* ide) {
  try {
    if (!ide) return 0;
    if (!Transaction(ide)) {
      const std::wstring caption = pgvFormatString(kCaption);
      PDX_Signon(ide, caption.c_str(), OwnerOf(ide), 0);
    }
    KcDbTransaction* t = Transaction(ide);
    if (!t) return 0;
    const wchar_t* name = nullptr;
    if (!KcDbInterfaceName(t, &name) || !name) return 0;
    // The test stops at the first difference, so a name shorter than three characters is not read
    // past its end. "odbc" passes in any case; "O" fails at its terminator.
    if (towupper(name[0]) != L'O' || towupper(name[1]) != L'D' || towupper(name[2]) != L'B') return 0;
    return AddOnExists() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

extern "C" int __stdcall EwizClear(void) {
  if (!g_module) return 0;
  // The add-on's connections end before it goes.
  for (auto& pair : g_pairs) FreePair(pair.second);
  g_pairs.clear();
  // Every pair has to be freed by now, because FreePair calls into the module that is unloaded
  // here.
  const int freed = FreeLibrary(g_module) ? 1 : 0;
  g_module = nullptr;
  for (FARPROC& function : g_functions) function = nullptr;
  return freed;
}

extern "C" int __stdcall EwizDisconnect(void* context) {
  try {
    auto* ide = static_cast<SyIdeContext*>(context);
    // Looking for the pair first keeps a context without one from reaching EwizIsAvail, which
    // could open a sign-on dialog during a disconnect.
    auto found = g_pairs.find(ide);
    if (found == g_pairs.end()) return 0;
    // When either check fails the pair stays in the map and 0 is returned.
    if (!EwizIsAvail(ide) || !Load()) return 0;
    FreePair(found->second);
    g_pairs.erase(found);
    return 1;
  } catch (...) {
    return 0;
  }
}

extern "C" wchar_t* __stdcall EwizGetSQL(SyIdeContext* ide, HWND owner, void* pool, void* subPool, wchar_t** question) {
  try {
    // Both result texts are allocated in the pool, so nothing is asked of the user without one.
    if (!pool) return nullptr;
    return GetSql(ide, owner, pool, subPool, question);
  } catch (...) {
    return nullptr;
  }
}

extern "C" int32_t __stdcall EwizLexiconMaint(SyIdeContext* ide, int32_t mode) {
  try {
    HWND owner = OwnerOf(ide);
    if (!EwizIsAvail(ide)) {
      Warn(ide, owner, kNotOdbc);
      return 0;
    }
    if (!Load()) return 0;
    // The dictionary is opened before the mode is looked at, so even an unknown mode may bring up
    // the dictionary question.
    if (!OpenPair(ide, owner, owner)) {
      Warn(ide, owner, kNoDictionary);
      return 0;
    }
    if (mode == 0) return Function<EditorFn>(kEditor)(g_pairs[ide].connection, L"*", L"Tables", 0, owner) == 0 ? 1 : 0;
    if (mode == 1) {
      // The preview's result is not passed on: mode 1 returns 0 even after the window was shown.
      pgvPreview(owner, ide, 0, L"English Wizard Ad Hoc Query", 0, nullptr, 8288, Transaction(ide));
      return 0;
    }
    return 0;
  } catch (...) {
    return 0;
  }
}

// The two buttons are custom controls driven by private messages: WM_USER + 1 sets the pressed
// state, WM_USER + 2 reads it and WM_USER + 3 sets the icon. The choice lives in the buttons until
// OK copies it to the caller's record.
extern "C" INT_PTR CALLBACK PGV_EwizDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  constexpr int kGroup = 110, kEditorButton = 111, kQueryButton = 112;
  switch (message) {
    case WM_INITDIALOG: {
      if (!pgvDialogPropertyOpen(dialog, kDialogProperty, reinterpret_cast<void*>(lparam))) return TRUE;
      HWND editor = GetDlgItem(dialog, kEditorButton), query = GetDlgItem(dialog, kQueryButton);
      SendMessageW(editor, WM_USER + 3, reinterpret_cast<WPARAM>(LoadIconW(kxgvd::Module(), MAKEINTRESOURCEW(2998))),
                   0);
      SendMessageW(query, WM_USER + 3, reinterpret_cast<WPARAM>(LoadIconW(kxgvd::Module(), MAKEINTRESOURCEW(2994))), 0);
      RECT group{};
      if (HWND box = GetDlgItem(dialog, kGroup)) {
        GetWindowRect(box, &group);
        // The two corners of the rectangle are mapped as two points, from screen to dialog
        // coordinates, which MoveWindow expects for a child.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&group), 2);
        RECT button{};
        GetWindowRect(editor, &button);
        // The buttons share the group's width in halves: a group from 10 to 212 gives (212 - 10 -
        // 2) / 2 = 100, with the editor button at 12 and the query button at 112. Height and top
        // stay those of the editor button.
        const int width = (group.right - group.left - 2) / 2, height = button.bottom - button.top;
        POINT top{0, button.top};
        ScreenToClient(dialog, &top);
        MoveWindow(editor, group.left + 2, top.y, width, height, TRUE);
        MoveWindow(query, group.left + 2 + width, top.y, width, height, TRUE);
      }
      SendMessageW(editor, WM_USER + 1, 1, 0);
      SendMessageW(query, WM_USER + 1, 0, 0);
      SetFocus(editor);
      KcDlgCenter(dialog);
      // FALSE tells Windows that the focus was set here; TRUE would move it to the default
      // control.
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == kEditorButton || id == kQueryButton) {
        // Pressing one button releases the other, so the pair behaves like radio buttons.
        SendMessageW(GetDlgItem(dialog, id), WM_USER + 1, 1, 0);
        SendMessageW(GetDlgItem(dialog, id == kEditorButton ? kQueryButton : kEditorButton), WM_USER + 1, 0, 0);
        return TRUE;
      }
      if (id == IDOK) {
        auto* choice = static_cast<GvEwizChoice*>(pgvDialogPropertyGet(dialog, kDialogProperty));
        const bool editor = SendMessageW(GetDlgItem(dialog, kEditorButton), WM_USER + 2, 0, 0) != 0;
        const bool query = SendMessageW(GetDlgItem(dialog, kQueryButton), WM_USER + 2, 0, 0) != 0;
        // The query button counts only when it alone is pressed; both or neither give the editor.
        if (choice) choice->button = query && !editor ? kQueryButton : kEditorButton;
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    }
    // The property must be taken off before the window is gone; the record behind it belongs to
    // the caller.
    case WM_DESTROY:
      pgvDialogPropertyRemove(dialog, kDialogProperty);
      return FALSE;
    default:
      return FALSE;
  }
}
