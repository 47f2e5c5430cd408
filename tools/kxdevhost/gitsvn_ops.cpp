// The operations of --gitsvn, each one call of the front end's objects:
//   factory KIND          "object" or "null"
//   get KEY               "RESULT VALUE"
//   set KEY VALUE|-       "RESULT" (- writes an empty value)
//   proxy                 "RESULT URL PORT USER PASS TIMEOUT" (- for an empty text)
//   libs workspace|target FILE   one "lib PATH" line per library, then "RESULT"
//   string ID             "RESULT TEXT"
//   sync MODE PATH [TARGET]                     "RESULT"
//   import FILE LIB [TARGET]                    "RESULT ERROR"
//   export LIB DIR ENC                          "RESULT ERROR"
//   export-object LIB NAME DIR ATTR TMP ENC     "RESULT ERROR"
//   source LIB NAME       the text's lines as "text LINE", then "RESULT LENGTH ERROR"
//   info LIB ENTRY        "RESULT TIME SIZE ERROR"
//   objects LIB           one "object NAME" line per object, then "RESULT"
//   menu public|git|svn [INDEX]   one "entry COMMAND SEP ENABLED LABEL" line per action of
//                         the item's menu (the last --item without INDEX), then "0x%08x"
//   itempath [INDEX]      "RESULT PATH ISWORKSPACE ISTARGET"
//   files [INDEX...]      for each item in turn (one object): one "file PATH" line per
//                         callback, then "RESULT EMPTY"
//   seltarget INDEX...    "RESULT TARGET" over a selection of those items
//   dialog author NAME|- EMAIL|-          "RESULT NAME EMAIL"
//   dialog system                         "RESULT TYPE UPLOAD"
//   dialog settings TYPE TITLE|-          "RESULT"
//   dialog add|connect TYPE TITLE|- RECORDS|-   RECORDS: git:F0|..|F6 and svn:F0|..|F5, "+" between
//                         "RESULT", then "record git|svn FIELDS" as the dialog left them
//                         ("|" between fields, "-" for an empty one, the password as "len=N")
//   dialog commit|confirm TREE READYMS OPERATION CAPACITY
//                         over the stand-in module's loader of the tree file: "RESULT
//                         KEEPLOCKS COMMENT" (commit) or "RESULT", then "node CHECKED PATH"
//                         per node, two blanks of indentation per level
//   options CMD ITEMS     the source options dialog for the command over library painter
//                         items ("|" between them, each PATH, LIBRARY>ENTRY or #N, the item
//                         --item printed as N): "RESULT COUNT COMMENT ADVANCED", then "item
//                         ITEM" per item handed back (a browser item as "PATH OBJECT")
//   ... [after MS ACTION ARG]...  while a dialog is open, MS milliseconds after it opened:
//                         capture FILE (the screen under the dialog as a BMP), button ID
//                         (a click), set ID=TEXT (the focus to the control, its text, EN_CHANGE), pick ID=N
//                         (entry N of a drop-down, with CBN_SELCHANGE), check TEXT (a click on the check box of the
//                         tree item whose text begins with TEXT), items - ("item DEPTH STATE TEXT" per tree item
//                         shown), tap X,Y (a click at that point of the tree), choose ID=N
//                         (line N of a list box selected), window ID
//                         ("window ID SHOWN ENABLED X Y W H"), size WxH (the
//                         dialog's size, then "client X Y W H" of its client area)
// The IDE object the importer gets is the host's service provider.
// --tscc: new [ex] [offline] PROVIDER USER PROJECT LOCAL AUX|- LOG|- [PASSWORD] ("0x%08x"),
// connect ("RESULT CAPABILITIES COMMENTLENGTH"), target FILE FLAGS ("lib PATH" lines, then
// the result), exclude LIBS, getlatest FILES ("|" between them, "-" a null one),
// refresh KIND, statusfile FILE, close: each "RESULT"; registered: "1" while the host's
// service provider hands out the object, else "0".
#include "gitsvn_ops.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kxlibrary/kxbrowser.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/dib.h"

#include "kxcommon/kc_pool.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "kxsystem.h"
#include "kxtoolapi/kxtoolapi.h"

namespace {

// The slots the module reaches, as kxlibrary lays them out.
class UserUI {
 public:
  // Calls reach these methods by position in the table, not by name, so the declaration order is
  // the contract with the DLL. Adding, removing or moving a method shifts the later ones onto
  // other functions, and neither the compiler nor the linker notices.
  virtual long EnumPublicActions(void*, void**) = 0;
  virtual long EnumGitActions(void*, void**) = 0;
  virtual long EnumSvnActions(void*, void**) = 0;
  virtual long SelectSystemType(int*, int*, void*) = 0;
  virtual long ShowAddWorkspaceDialog(void*, int, void*, const wchar_t*) = 0;
  virtual long ShowConnectWorkspaceDialog(void*, int, void*, const wchar_t*) = 0;
  virtual long ShowCommitDialog(wchar_t*, long, int*, void*, void*, const wchar_t*, const wchar_t*, long) = 0;
  virtual long ShowConfirmDialog(void*, void*, const wchar_t*, const wchar_t*, long) = 0;
  virtual long ShowSettingsDialog(void*, int, long, const wchar_t*) = 0;
  virtual long ShowAuthorInfoDialog(void*, wchar_t*, long, wchar_t*, long, long) = 0;
  virtual long LoadResourceString(wchar_t*, long, unsigned) = 0;
  // Release is the twelfth slot here, while the two classes below end with Destroy in the ninth
  // and tenth. An object therefore has to be let go through the class that matches the kind it was
  // created with.
  virtual void Release() = 0;
};

// The object made as kind 1. Besides settings it answers questions about browser items (path,
// files, target), so both the item operations and get, set and proxy use it. As with UserUI, the
// order of the methods is the layout.
class SettingsFile {
 public:
  virtual long GetItemPath(void*, void*, void*, wchar_t*, long) = 0;
  // The two pointers after the callback are its context and a number the call may fill in. The
  // callback must keep the __stdcall convention, since a mismatch would unbalance the stack of a
  // 32-bit process.
  virtual long EnumItemFiles(void*, void*, void*, void(__stdcall*)(const wchar_t*, void*), void*, int32_t*) = 0;
  // No length is passed, so the caller has to bring a buffer large enough for the result;
  // seltarget brings 261 zeroed characters.
  virtual long GetSelectionTarget(void*, wchar_t*) = 0;
  virtual long IsWorkspaceItem(void*) = 0;
  virtual long IsTargetItem(void*) = 0;
  virtual long GetProxySettings(wchar_t*, long, int32_t*, wchar_t*, long, wchar_t*, long, int32_t*) = 0;
  // Like GetSelectionTarget, this one is told no capacity. The get operation hands it 261 zeroed
  // characters, so a call that writes nothing still leaves a terminated, empty text to print.
  virtual long GetSetting(const wchar_t*, wchar_t*) = 0;
  virtual long SetSetting(const wchar_t*, const wchar_t*) = 0;
  virtual void Destroy() = 0;
};

// The object made as kind 2, which works on libraries and their objects. Results come back as the
// return value plus, for several calls, a separate error number that the operations print beside
// it.
class Compiler {
 public:
  virtual long ExportLibrary(const wchar_t*, const wchar_t*, int32_t*, long) = 0;
  virtual long SyncFromSources(void*, long, const wchar_t*, const wchar_t*) = 0;
  virtual long ExportObject(const wchar_t*, const wchar_t*, const wchar_t*, uint32_t, int32_t*, unsigned char,
                            long) = 0;
  virtual long ImportObject(const wchar_t*, const wchar_t*, int32_t*, void*, const wchar_t*) = 0;
  // Hands back a text through the third parameter. It then belongs to the caller, which gives it
  // back with KcDelete; the length and error are separate outputs.
  virtual long GetObjectSource(const wchar_t*, const wchar_t*, wchar_t**, int32_t*, int32_t*) = 0;
  // This callback and the one of EnumTargetLibraries get no context pointer, so whatever they need
  // has to sit in a file-level variable. That is why OnLibrary prints through g_host.
  virtual long EnumWorkspaceLibraries(const wchar_t*, void(__stdcall*)(const wchar_t*, const wchar_t*)) = 0;
  virtual long EnumTargetLibraries(const wchar_t*, void(__stdcall*)(const wchar_t*, const wchar_t*)) = 0;
  virtual long EnumLibraryObjects(const wchar_t*, void(__stdcall*)(const wchar_t*, void*), void*) = 0;
  virtual long GetObjectInfo(const wchar_t*, const wchar_t*, int32_t*, int32_t*, int32_t*) = 0;
  virtual void Destroy() = 0;
};

// kxlibrary.dll, loaded on first need and then kept for the life of the process. GitSvnClose
// leaves it loaded, so code behind window or object pointers that came from it stays mapped.
HMODULE g_library = nullptr;
// The source-control module that SrcctlLoad loaded last. The same handle is published in the IDE
// context, so the two have to change together; the commit and confirm dialogs also fetch their
// loader functions from it.
HMODULE g_srcctl = nullptr;
// Borrowed from the caller of GitSvnOperation or ItemCreate, which set it on entry. Callbacks,
// dialog steps and plug-in services print through it, so the host has to stay alive for as long as
// any of them can run.
GitSvnHost* g_host = nullptr;

// Keeps the closing backslash, so a file name can be appended directly: "C:\bin\host.exe" gives
// "C:\bin\". Were there no backslash, find_last_of would return npos, npos + 1 wraps to 0 and the
// result is an empty text.
std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  std::wstring folder(self);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Makes an object of the given kind through the library's one factory export, loading the DLL
// first if needed. A missing DLL or export ends the process with code 2, so on return g_library is
// set; the object itself may still be null. Callers cast the void pointer to the class for that
// kind: 0 UserUI, 1 SettingsFile, 2 Compiler.
void* Create(int kind) {
  if (!g_library) g_library = LoadLibraryW((ProgramFolder() + L"kxlibrary.dll").c_str());
  auto create = g_library ? reinterpret_cast<void* (*)(int)>(
                                reinterpret_cast<void*>(GetProcAddress(g_library, "CreateSourceControlInterface")))
                          : nullptr;
  if (!create) {
    fwprintf(stderr, L"kxdevhost: kxlibrary.dll has no CreateSourceControlInterface\n");
    exit(2);
  }
  return create(kind);
}

// Null and empty text both become "-", which keeps the number of words on an output line fixed for
// whoever splits it at blanks. A real text of "-" looks the same in the output.
std::wstring Shown(const wchar_t* text) { return text && *text ? std::wstring(text) : std::wstring(L"-"); }

// The signature, with __stdcall and the unused context, has to match the callback type of
// EnumLibraryObjects exactly.
void __stdcall OnObject(const wchar_t* name, void*) { g_host->line(L"object " + Shown(name)); }

void __stdcall OnLibrary(const wchar_t* library, const wchar_t*) { g_host->line(L"lib " + Shown(library)); }

// Takes a name or a number. A word that is none of the four names is read with base 0, so
// hexadecimal works: "0x10001" is passed to the library whole, while its low 16 bits, 1, decide
// below which class is used to let the object go.
void Factory(GitSvnHost& host) {
  const std::wstring kind = host.take(L"KIND");
  const int number = kind == L"ui"         ? 0
                     : kind == L"file"     ? 1
                     : kind == L"compiler" ? 2
                     : kind == L"null"     ? 3
                                           : static_cast<int>(wcstol(kind.c_str(), nullptr, 0));
  void* object = Create(number);
  host.line(object ? L"object" : L"null");
  if (!object) return;
  // The kind decides the table through which the object is released. A low half of 0 means Release
  // of UserUI, 1 means Destroy of SettingsFile, and other values are treated as a Compiler.
  if (number == 0 || (number & 0xFFFF) == 0) static_cast<UserUI*>(object)->Release();
  else if ((number & 0xFFFF) == 1) static_cast<SettingsFile*>(object)->Destroy();
  else static_cast<Compiler*>(object)->Destroy();
}

// Gives an empty text when no argument is left. Combined with OrNull, the library then sees a null
// pointer, not an empty string.
std::wstring Optional(GitSvnHost& host, const wchar_t* what) {
  return host.moreArguments() ? host.takePath(what) : std::wstring();
}

// The pointer is borrowed from the argument, so the string has to outlive the call it is passed
// to; the callers keep it in a named local for that reason.
const wchar_t* OrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

void CompilerOperation(GitSvnHost& host, const std::wstring& operation) {
  auto* compiler = static_cast<Compiler*>(Create(2));
  SyIdeContext* context = SyGetIdeContext();
  // Null when the process has no IDE context; the calls below are then made with a null services
  // object.
  void* ideObject = context ? context->services : nullptr;
  int32_t error = 0;
  if (operation == L"sync") {
    const long mode = wcstol(host.take(L"MODE").c_str(), nullptr, 0);
    const std::wstring path = host.takePath(L"PATH");
    const std::wstring target = Optional(host, L"TARGET");
    host.line(std::to_wstring(compiler->SyncFromSources(ideObject, mode, path.c_str(), OrNull(target))));
  } else if (operation == L"import") {
    const std::wstring file = host.takePath(L"FILE");
    const std::wstring library = host.takePath(L"LIB");
    const std::wstring target = Optional(host, L"TARGET");
    // The services object goes along only when a target was given. Without TARGET both trailing
    // arguments are null.
    const long result = compiler->ImportObject(file.c_str(), library.c_str(), &error,
                                               target.empty() ? nullptr : ideObject, OrNull(target));
    host.line(std::to_wstring(result) + L" " + std::to_wstring(error));
  } else if (operation == L"export") {
    const std::wstring library = host.takePath(L"LIB");
    const std::wstring folder = host.takePath(L"DIR");
    const long encoding = wcstol(host.take(L"ENC").c_str(), nullptr, 0);
    const long result = compiler->ExportLibrary(library.c_str(), folder.c_str(), &error, encoding);
    host.line(std::to_wstring(result) + L" " + std::to_wstring(error));
  } else if (operation == L"export-object") {
    const std::wstring library = host.takePath(L"LIB");
    const std::wstring name = host.take(L"NAME");
    const std::wstring folder = host.takePath(L"DIR");
    // Base 0 accepts decimal, 0x-prefixed hexadecimal and, with a leading zero, octal: "010" is 8.
    const uint32_t attributes = static_cast<uint32_t>(wcstoul(host.take(L"ATTR").c_str(), nullptr, 0));
    const auto temporary = static_cast<unsigned char>(wcstoul(host.take(L"TMP").c_str(), nullptr, 0));
    const long encoding = wcstol(host.take(L"ENC").c_str(), nullptr, 0);
    const long result =
        compiler->ExportObject(library.c_str(), name.c_str(), folder.c_str(), attributes, &error, temporary, encoding);
    host.line(std::to_wstring(result) + L" " + std::to_wstring(error));
  } else if (operation == L"source") {
    const std::wstring library = host.takePath(L"LIB");
    const std::wstring name = host.take(L"NAME");
    wchar_t* text = nullptr;
    int32_t length = 0;
    const long result = compiler->GetObjectSource(library.c_str(), name.c_str(), &text, &length, &error);
    if (text) {
      std::wstring all(text);
      // Splits at line feeds and drops a carriage return before them. "a\r\nb\n" has five
      // characters: the first pass finds the feed at 2 and prints "a", the second finds it at 4
      // and prints "b", and start becomes 5, so the closing line break adds no empty line. An
      // empty line in the middle is printed as "text " with nothing after it.
      size_t start = 0;
      while (start < all.size()) {
        size_t end = all.find(L'\n', start);
        if (end == std::wstring::npos) end = all.size();
        std::wstring line = all.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        host.line(L"text " + line);
        start = end + 1;
      }
      // The buffer came from the library, so it goes back through the pool's own release function
      // and not through delete or free. The lines were cut from a copy.
      KcDelete(text);
    }
    host.line(std::to_wstring(result) + L" " + std::to_wstring(length) + L" " + std::to_wstring(error));
  } else if (operation == L"info") {
    const std::wstring library = host.takePath(L"LIB");
    const std::wstring entry = host.take(L"ENTRY");
    int32_t time = 0, size = 0;
    const long result = compiler->GetObjectInfo(library.c_str(), entry.c_str(), &time, &size, &error);
    host.line(std::to_wstring(result) + L" " + std::to_wstring(time) + L" " + std::to_wstring(size) + L" " +
              std::to_wstring(error));
  } else {
    const std::wstring library = host.takePath(L"LIB");
    host.line(std::to_wstring(compiler->EnumLibraryObjects(library.c_str(), OnObject, nullptr)));
  }
  compiler->Destroy();
}

// --tscc: the library API's source-control object, made over the host's services.
IKX_TilvarSourceControl* g_tool = nullptr;
// Kept at file level because it is used across operations: "new" fills it and passes its address
// to the factory, and "connect" later prints two of its fields after SccConnect. A local variable
// would be gone by then.
KXTILVAR_SccConnectProperties g_info{};

// Keeps empty parts, so positions are preserved: "a||b" gives three parts. The loop runs while
// start is at most the size, which means "a|" gives "a" and an empty part, and an empty text gives
// one empty part. SplitList differs in that last case and gives none.
std::vector<std::wstring> SplitBars(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t bar = text.find(L'|', start);
    if (bar == std::wstring::npos) bar = text.size();
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  return parts;
}

// The size counts characters, including the terminator. wcsncpy writes no terminator when the text
// fills the space, so the last character is set by hand: with a size of 32, a text of 40
// characters is cut to 31.
void CopyInto(wchar_t* field, size_t size, const std::wstring& text) {
  wcsncpy(field, text.c_str(), size - 1);
  field[size - 1] = L'\0';
}

// ---- Browser items (--item) and the front end's item operations.

std::vector<IUnknown*> g_items;
// Holds positions in g_items, not pointers. Items are appended and not removed before GitSvnClose,
// so a position stays valid; using a name again makes it point to the newer item.
std::map<std::wstring, size_t> g_itemNames;  // the names of the items --item NAME ... made
// Made on first use by ItemCreate or GitSvnKeepItem and still null before that. The itempath and
// files operations pass it on as it is.
IUnknown* g_tree = nullptr;

// Looks up an export by name and casts it to the type the caller names. Nothing compares the two,
// so a wrong type for a name compiles and fails at the call. A missing export ends the process, so
// callers use the result without testing it.
template <class Fn>
Fn LibraryExport(const char* name) {
  // Create either leaves g_library set or does not return, which is what makes the handle below
  // usable.
  Create(3);  // loads kxlibrary
  auto entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(g_library, name)));
  if (!entry) {
    fwprintf(stderr, L"kxdevhost: kxlibrary.dll has no %hs\n", name);
    exit(2);
  }
  return entry;
}

// The cast to unsigned lets a negative result print as its eight hexadecimal digits: E_FAIL
// becomes "0x80004005". Ten characters and the terminator fit the buffer.
std::wstring Hex32(HRESULT value) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08x", static_cast<unsigned>(value));
  return text;
}

// Reads a property as text by asking the object for its property set. Any failure on the way gives
// an empty text, so a caller cannot tell a missing key from an empty value. The outputs start as
// null so that the releases at the end work from whichever step failed.
std::wstring StringProperty(IUnknown* object, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  std::wstring text;
  if (FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return text;
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  const wchar_t* chars = nullptr;
  // The characters belong to the value object, so they are copied into the result before that
  // object is released.
  if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(set->GetPropertyAsString(name, &value)) && value &&
      SUCCEEDED(value->GetText(&chars)) && chars)
    text = chars;
  if (value) value->Release();
  if (name) name->Release();
  set->Release();
  return text;
}

// A key of a browser item's URL bag, which the item hands out, as an object, for "URL".
std::wstring UrlProperty(IUnknown* item, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  std::wstring text;
  if (FAILED(item->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return text;
  IKcString* name = nullptr;
  IKcString* url = nullptr;
  // The value of "URL" arrives as a string object, but the same object also answers for a property
  // set of its own. It is therefore passed to StringProperty as it is, and the key is read from
  // there.
  if (SUCCEEDED(KcStringCreate(L"URL", &name)) && SUCCEEDED(set->GetPropertyAsString(name, &url)) && url)
    text = StringProperty(url, key);
  if (url) url->Release();
  if (name) name->Release();
  set->Release();
  return text;
}

// Returns -1 when the object has no property set or the read leaves the value alone. The menu
// output relies on this: it compares with 1 for a separator and with 0 for a disabled entry, so an
// action lacking those properties is shown with neither mark.
int32_t LongProperty(IUnknown* object, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  int32_t value = -1;
  if (FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return value;
  IKcString* name = nullptr;
  if (SUCCEEDED(KcStringCreate(key, &name))) set->GetPropertyAsLong(name, &value);
  if (name) name->Release();
  set->Release();
  return value;
}

// "-" returns before anything is written, so the key stays absent from the bag instead of being
// set to an empty text. ItemCreate uses that to leave out target and object.
void SetBagText(IKX_PropertySet* bag, const wchar_t* key, const std::wstring& value) {
  if (value == L"-") return;
  IKcString* name = nullptr;
  IKcString* text = nullptr;
  if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(KcStringCreate(value.c_str(), &text)))
    bag->SetPropertyAsString(name, text);
  if (text) text->Release();
  if (name) name->Release();
}

// A text property of an item ("-" leaves it).
void SetItemText(IUnknown* item, const wchar_t* key, const std::wstring& value) {
  IKX_PropertySet* set = nullptr;
  if (value == L"-" || FAILED(item->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set)
    return;
  SetBagText(set, key, value);
  set->Release();
}

// An item by the index --item printed, or by its name; the last one without either.
IUnknown* ItemArgument(GitSvnHost& host) {
  // With no items this wraps round to the largest size_t. The emptiness test further down catches
  // that before the vector is indexed.
  size_t index = g_items.size() - 1;
  if (host.moreArguments()) {
    const std::wstring word = host.take(L"INDEX|NAME");
    const auto named = g_itemNames.find(word);
    // Names are looked up before numbers, so an item that was named "3" hides the item at position
    // 3.
    index = named != g_itemNames.end() ? named->second : wcstoul(word.c_str(), nullptr, 10);
  }
  if (g_items.empty() || index >= g_items.size()) {
    fwprintf(stderr, L"kxdevhost: no item %u\n", static_cast<unsigned>(index));
    exit(2);
  }
  return g_items[index];
}

// An enumerator over the given items, as a selection.
IKcEnumUnknown* Selection(const std::vector<IUnknown*>& items) {
  // Builds a temporary list, takes an enumerator from it and drops the list again. The caller owns
  // the enumerator and releases it. The result can be null, which is why callers test it before
  // the release.
  IKcObjectList* list = nullptr;
  IKcEnumUnknown* selection = nullptr;
  if (FAILED(KcObjectListCreate(&list))) return nullptr;
  for (IUnknown* item : items) list->Append(item);
  list->GetEnumerator(&selection);
  list->Release();
  return selection;
}

// Ignores its context pointer, so callers may pass any address there.
void __stdcall OnItemFile(const wchar_t* path, void*) { g_host->line(L"file " + Shown(path)); }

// ---- Plug-in services and the library painter window.

// The parts of a text between the marks (none for an empty text).
std::vector<std::wstring> SplitList(const std::wstring& text, wchar_t mark) {
  // Loops until no further mark is found, and the rest of the text is then the last part. "a,b"
  // gives two parts and "a," gives "a" and an empty one; the test for an empty text keeps the loop
  // from adding a part for nothing.
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (!text.empty()) {
    const size_t end = text.find(mark, start);
    parts.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return parts;
}

// A sequence of plug-in menu members (groups or commands).
class PluginSequence final : public IKX_PluginSequence {
 public:
  // Takes over one reference to each member. The caller must not release them afterwards, as the
  // destructor does so. The new object itself starts with one reference, which belongs to whoever
  // created it.
  explicit PluginSequence(std::vector<IUnknown*> members) : members_(std::move(members)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The output was set to null first, so a refused interface leaves the caller with a null
    // pointer and not with an old value.
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_PluginSequence)) return E_NOINTERFACE;
    *object = static_cast<IKX_PluginSequence*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because refs_ no longer exists once the object has deleted
    // itself.
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  // Hands out one member per call with a reference of its own, then S_FALSE and null at the end.
  // There is no way back to the start, so a sequence can be walked once; GetMenu builds new ones
  // for each request.
  STDMETHODIMP Next(IUnknown** member) override {
    if (!member) return E_POINTER;
    *member = nullptr;
    if (next_ >= members_.size()) return S_FALSE;
    *member = members_[next_++];
    (*member)->AddRef();
    return S_OK;
  }

 private:
  // Private, so the object cannot be put on the stack or deleted directly. Its life ends in
  // Release, which in turn releases the members.
  ~PluginSequence() {
    for (IUnknown* member : members_) member->Release();
  }
  std::vector<IUnknown*> members_;
  size_t next_ = 0;
  ULONG refs_ = 1;
};

// A plug-in command: its number and caption ("-" for none).
class PluginMenuCommand final : public IKX_PluginMenuCommand {
 public:
  PluginMenuCommand(int32_t id, std::wstring caption) : id_(id), caption_(std::move(caption)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_PluginMenuCommand)) return E_NOINTERFACE;
    *object = static_cast<IKX_PluginMenuCommand*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  STDMETHODIMP GetId(int32_t* id) override {
    if (!id) return E_POINTER;
    *id = id_;
    return S_OK;
  }
  STDMETHODIMP Describe(UB_PluginCommandInfo* info) override {
    // The caller states the structure's size in its first use of it, and any value other than 4 is
    // refused before the caption is written.
    if (!info || info->size != 4) return E_INVALIDARG;
    // The pointer is lent, not copied: it points into this command's own string and is valid for
    // as long as the command lives. "-" gives a null caption.
    info->caption = caption_ == L"-" ? nullptr : caption_.c_str();
    return S_OK;
  }

 private:
  ~PluginMenuCommand() = default;
  int32_t id_;
  std::wstring caption_;
  ULONG refs_ = 1;
};

// A plug-in service: the same menu for every type word; it prints what it is asked.
class PluginService final : public IKX_PluginCommand {
 public:
  PluginService(std::wstring classId, std::wstring groups) : classId_(std::move(classId)), groups_(std::move(groups)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_PluginCommand)) return E_NOINTERFACE;
    *object = static_cast<IKX_PluginCommand*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  // Builds the menu afresh from the text. With "Check In:5,Undo:6|Diff:7" the result is a sequence
  // of two groups, the first with the commands 5 and 6, the second with 7. The type word is
  // printed but does not change the menu.
  STDMETHODIMP GetMenu(BSTR type, IUnknown** menu) override {
    if (!menu) return E_POINTER;
    g_host->line(L"plugin menu " + classId_ + L" " + Shown(type));
    std::vector<IUnknown*> groups;
    for (const std::wstring& group : SplitList(groups_, L'|')) {
      std::vector<IUnknown*> commands;
      for (const std::wstring& command : SplitList(group, L',')) {
        // Searching from the right allows a colon in the label: "A:B:12" is label "A:B" with
        // number 12. A part without a colon is left out.
        const size_t colon = command.rfind(L':');
        if (colon == std::wstring::npos) continue;
        // The command is born with one reference, and that reference moves into the sequence. The
        // same holds for the groups and the outer sequence below, so nothing here is released.
        commands.push_back(new PluginMenuCommand(_wtoi(command.c_str() + colon + 1), command.substr(0, colon)));
      }
      groups.push_back(new PluginSequence(std::move(commands)));
    }
    *menu = static_cast<IKX_PluginSequence*>(new PluginSequence(std::move(groups)));
    return S_OK;
  }
  // Prints the request and reports 1 through the result pointer, which may be null. No command is
  // actually carried out.
  STDMETHODIMP Execute(int32_t command, BSTR url, int32_t* result) override {
    g_host->line(L"plugin execute " + classId_ + L" " + std::to_wstring(command) + L" " + Shown(url));
    if (result) *result = 1;
    return S_OK;
  }

 private:
  ~PluginService() = default;
  std::wstring classId_, groups_;
  ULONG refs_ = 1;
};

// Empty until the first plugin operation. That emptiness is also the sign that the service
// registry still has to be created and registered.
std::wstring g_pluginKey;  // the registry key of this process's plug-in entries
int g_pluginCount = 0;

// Runs through atexit, so it also covers the paths of this file that end with exit(2). It deletes
// the whole branch of this process, with all its numbered entries.
void RemovePluginKey() {
  if (!g_pluginKey.empty()) RegDeleteTreeW(HKEY_CURRENT_USER, g_pluginKey.c_str());
}

// plugin CLSID TYPE STATE GROUPS: a registry entry (Type, SRVCID, Arkvane\State) and the
// service under its class id with the host; the registry over the entries is registered
// with the host on first use. GROUPS: groups "|"-separated, commands "LABEL:ID" ","-separated.
void PluginOperation(GitSvnHost& host) {
  const std::wstring classId = host.take(L"CLSID"), type = host.take(L"TYPE");
  const DWORD state = wcstoul(host.take(L"STATE").c_str(), nullptr, 10);
  const std::wstring groups = host.take(L"GROUPS");
  SyIdeContext* context = SyGetIdeContext();
  ISyServiceProvider* services = context ? context->services : nullptr;
  if (!services) {
    host.line(L"plugin no host");
    return;
  }
  // The process id in the key keeps hosts that run side by side apart. Windows reuses ids, so a
  // branch left by a process that was killed could carry the same number; it is deleted before the
  // first entry is written.
  if (g_pluginKey.empty()) {
    g_pluginKey = L"Software\\KxdevhostPlugins\\" + std::to_wstring(GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, g_pluginKey.c_str());
    atexit(RemovePluginKey);
    IKX_ServiceRegistry* registry = nullptr;
    const HRESULT made = LibraryExport<PL_CreateServiceRegistryFn>("PL_CreateServiceRegistry")(
        HKEY_CURRENT_USER, g_pluginKey.c_str(), &registry);
    if (SUCCEEDED(made) && registry) {
      // After the registration this function's own reference is dropped, so from here on the
      // object lives by the references others hold.
      services->RegisterService(IID_IKX_ServiceRegistry, registry);
      registry->Release();
    }
  }
  wchar_t name[16];
  // Entries are numbered "0000", "0001" and so on, one for each plugin operation. The counter
  // grows even if the key cannot be created.
  swprintf(name, 16, L"%04d", g_pluginCount++);
  HKEY entry = nullptr, arkvane = nullptr;
  const std::wstring key = g_pluginKey + L"\\" + name;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &entry, nullptr) ==
      ERROR_SUCCESS) {
    // The registry wants the size in bytes with the terminator included: "Tool" has four
    // characters, so (4 + 1) * 2 = 10 bytes are stored.
    RegSetValueExW(entry, L"Type", 0, REG_SZ, reinterpret_cast<const BYTE*>(type.c_str()),
                   static_cast<DWORD>((type.size() + 1) * sizeof(wchar_t)));
    RegSetValueExW(entry, L"SRVCID", 0, REG_SZ, reinterpret_cast<const BYTE*>(classId.c_str()),
                   static_cast<DWORD>((classId.size() + 1) * sizeof(wchar_t)));
    if (RegCreateKeyExW(entry, L"Arkvane", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &arkvane, nullptr) ==
        ERROR_SUCCESS) {
      RegSetValueExW(arkvane, L"State", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&state), sizeof state);
      RegCloseKey(arkvane);
    }
    RegCloseKey(entry);
  }
  CLSID id{};
  // The class id is checked after the registry entry was written, so a malformed id leaves the
  // entry in place and its error code is what gets printed.
  HRESULT result = CLSIDFromString(classId.c_str(), &id);
  if (SUCCEEDED(result)) {
    auto* service = new PluginService(classId, groups);
    result = services->RegisterService(id, static_cast<IKX_PluginCommand*>(service));
    service->Release();
  }
  host.line(L"plugin " + Hex32(result));
}

// The IDE's handling of a stored connection: it prints what it is asked (through the
// line printer it was given, as it is called while other operations run).
class IdeRequests final : public IKX_IdeSourceControlRequests {
 public:
  // Keeps its own copy of the printing function. It does not go through g_host, which points to
  // whichever host started the latest operation.
  explicit IdeRequests(std::function<void(const std::wstring&)> line) : line_(std::move(line)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_IdeSourceControlRequests)) return E_NOINTERFACE;
    *object = static_cast<IKX_IdeSourceControlRequests*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  STDMETHODIMP ReconnectSourceControl() override {
    line_(L"ide reconnect");
    return S_OK;
  }
  // The five texts are joined with "|" so that blanks inside one do not blur the borders, and a
  // null or empty one is shown as "-".
  STDMETHODIMP SourceControlProjectChanged(int hadProject, const wchar_t* provider, const wchar_t* user,
                                           const wchar_t* project, const wchar_t* aux, const wchar_t* local) override {
    line_(L"ide project " + std::to_wstring(hadProject) + L" " + Shown(provider) + L"|" + Shown(user) + L"|" +
          Shown(project) + L"|" + Shown(aux) + L"|" + Shown(local));
    return S_OK;
  }

 private:
  ~IdeRequests() = default;
  std::function<void(const std::wstring&)> line_;
  ULONG refs_ = 1;
};

// Stays null when the window could not be made, in which case the next painter operation tries
// again.
HWND g_painter = nullptr;

// Every message waiting for this thread, dispatched (a posted command runs its dialog here).
void PumpMessages() {
  MSG message;
  // Returns as soon as the queue is empty and does not wait for new messages. A message whose
  // handler opens a modal dialog keeps DispatchMessageW busy until that dialog closes, so the loop
  // then goes on from there.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The painter window, made on first use, with the items as its selection.
HWND PainterWithSelection(const std::vector<IUnknown*>& items) {
  SyIdeContext* context = SyGetIdeContext();
  IUnknown* services = context ? context->services : nullptr;
  if (!g_painter) {
    const HRESULT made =
        LibraryExport<PL_CreateLibraryPainterWindowFn>("PL_CreateLibraryPainterWindow")(services, nullptr, &g_painter);
    if (FAILED(made)) g_painter = nullptr;
  }
  if (!g_painter) return nullptr;
  auto select = LibraryExport<PL_LibraryPainterSelectFn>("PL_LibraryPainterSelect");
  // One window serves all painter operations, so this call without an item comes first; the items
  // are then added one at a time with the last argument 1.
  select(g_painter, nullptr, 0);
  for (IUnknown* item : items) select(g_painter, item, 1);
  return g_painter;
}

// Declared ahead because ItemOperation dispatches to it, while its body needs TakeSteps and
// WithSteps, which are defined further down.
void PainterOperation(GitSvnHost& host, const std::wstring& operation);

// menu, itempath, files and seltarget; false for another operation.
bool ItemOperation(GitSvnHost& host, const std::wstring& operation) {
  // Reads no argument before the operation's name has matched. GitSvnOperation depends on that:
  // after a false result the arguments of the other operations are still untouched. True means the
  // name was known here, whatever the outcome; the outcome itself is in the printed lines.
  SyIdeContext* context = SyGetIdeContext();
  void* ideObject = context ? context->services : nullptr;
  if (operation == L"menu") {
    // "menu 0|1|2 ITEM" (the slot numbers) prints "COMMAND LABEL[ sep][ off]" lines;
    // "menu public|git|svn [INDEX]" prints "entry COMMAND SEP ENABLED LABEL" lines.
    const std::wstring system = host.take(L"public|git|svn|0|1|2");
    const bool slots = system == L"0" || system == L"1" || system == L"2";
    IUnknown* item = ItemArgument(host);
    auto* ui = static_cast<UserUI*>(Create(0));
    void* actions = nullptr;
    // The two spellings of a system choose the same call and differ in the output format alone. A
    // word that is neither public nor git, nor 0 or 1, ends up with the svn actions.
    const long result = system == L"public" || system == L"0" ? ui->EnumPublicActions(item, &actions)
                        : system == L"git" || system == L"1"  ? ui->EnumGitActions(item, &actions)
                                                              : ui->EnumSvnActions(item, &actions);
    if (auto* entries = static_cast<IKcEnumUnknown*>(actions)) {
      IUnknown* action = nullptr;
      while (entries->Next(1, &action, nullptr) == S_OK && action) {
        // Each action is read completely before it is released, and the pointer is cleared
        // afterwards so that a failing Next cannot leave the old one behind.
        const std::wstring command = std::to_wstring(LongProperty(action, L"CommandId"));
        const std::wstring label = Shown(StringProperty(action, L"Label").c_str());
        const int32_t separator = LongProperty(action, L"InsertSeparatorAfter");
        const int32_t enabled = LongProperty(action, L"IsEnabled");
        // The short form shows marks where the long form shows raw numbers. Command 5 "Commit"
        // with separator 1 and enabled 0 prints "5 Commit sep off" or "entry 5 1 0 Commit".
        if (slots)
          host.line(command + L" " + label + (separator == 1 ? L" sep" : L"") + (enabled == 0 ? L" off" : L""));
        else
          host.line(L"entry " + command + L" " + std::to_wstring(separator) + L" " + std::to_wstring(enabled) + L" " +
                    label);
        action->Release();
        action = nullptr;
      }
      entries->Release();
    }
    host.line(Hex32(result));
    ui->Release();
  } else if (operation == L"parents") {
    // parents [INDEX]: the item's parents heading, kept as the next item: "INDEX 0x%08x
    // LABEL TYPE ISDEFAULTPARENTS PATH", then "child LABEL TYPE PATH" per child and the
    // listing's "0x%08x".
    IUnknown* item = ItemArgument(host);
    IUB_ProviderItem* asked = nullptr;
    IUB_ProviderItem* heading = nullptr;
    HRESULT result = item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&asked));
    if (SUCCEEDED(result) && asked) result = asked->GetParentExpansions(&heading);
    if (asked) asked->Release();
    // A call that succeeds without handing out a heading is treated like a failure: "-" stands in
    // place of the index, and nothing is added to g_items.
    if (FAILED(result) || !heading) {
      host.line(L"- " + Hex32(result));
      return true;
    }
    // The reference from GetParentExpansions moves into the list, which GitSvnClose releases.
    // Later operations can name the heading by the index printed here.
    g_items.push_back(heading);
    host.line(std::to_wstring(g_items.size() - 1) + L" " + Hex32(result) + L" " +
              Shown(StringProperty(heading, L"Label").c_str()) + L" " +
              Shown(StringProperty(heading, L"Type").c_str()) + L" " +
              std::to_wstring(LongProperty(heading, L"IsDefaultParents")) + L" " +
              Shown(UrlProperty(heading, L"path").c_str()));
    // The children are printed and released one by one and do not join g_items, so they get no
    // index. The listing's own result comes last, and it is printed even when no enumerator was
    // returned.
    IKcEnumUnknown* children = nullptr;
    result = heading->EnumChildren(&children);
    if (children) {
      IUnknown* child = nullptr;
      while (children->Next(1, &child, nullptr) == S_OK && child) {
        host.line(L"child " + Shown(StringProperty(child, L"Label").c_str()) + L" " +
                  Shown(StringProperty(child, L"Type").c_str()) + L" " + Shown(UrlProperty(child, L"path").c_str()));
        child->Release();
        child = nullptr;
      }
      children->Release();
    }
    host.line(Hex32(result));
  } else if (operation == L"plugin") {
    PluginOperation(host);
  } else if (operation == L"ide-requests") {
    // The host's service provider takes the IDE's connection requests: "0x%08x".
    SyIdeContext* ide = SyGetIdeContext();
    // Stands when there is no IDE context or it has no services; the line then reads 0x80004005.
    HRESULT result = E_FAIL;
    if (ide && ide->services) {
      auto* requests = new IdeRequests(host.line);
      result = ide->services->RegisterService(IID_IKX_IdeSourceControlRequests, requests);
      requests->Release();
    }
    host.line(L"ide-requests " + Hex32(result));
  } else if (operation == L"painter" || operation == L"painter-action") {
    PainterOperation(host, operation);
  } else if (operation == L"itempath") {
    IUnknown* item = ItemArgument(host);
    auto* file = static_cast<SettingsFile*>(Create(1));
    wchar_t path[260] = {};
    const long result = file->GetItemPath(ideObject, g_tree, item, path, 260);
    host.line(std::to_wstring(result) + L" " + Shown(path) + L" " + std::to_wstring(file->IsWorkspaceItem(item)) +
              L" " + std::to_wstring(file->IsTargetItem(item)));
    file->Destroy();
  } else if (operation == L"files") {
    // One object collects for each item in turn.
    std::vector<IUnknown*> items;
    while (host.moreArguments()) items.push_back(ItemArgument(host));
    // Without arguments the last item is used. ItemArgument does that by itself when nothing
    // follows, and ends the process if there are no items at all.
    if (items.empty()) items.push_back(ItemArgument(host));
    auto* file = static_cast<SettingsFile*>(Create(1));
    for (IUnknown* item : items) {
      IKcEnumUnknown* selection = Selection({item});
      // Starts at -1 so the printed line tells whether the call wrote the number at all.
      int32_t empty = -1;
      // The same address is given twice: first as the callback's context, which OnItemFile
      // ignores, then as the place for the result.
      const long result = file->EnumItemFiles(ideObject, g_tree, selection, OnItemFile, &empty, &empty);
      host.line(std::to_wstring(result) + L" " + std::to_wstring(empty));
      if (selection) selection->Release();
    }
    file->Destroy();
  } else if (operation == L"seltarget") {
    std::vector<IUnknown*> items;
    while (host.moreArguments()) items.push_back(ItemArgument(host));
    auto* file = static_cast<SettingsFile*>(Create(1));
    // Without arguments this is an enumerator over no items, unlike the files operation, which
    // falls back to the last item.
    IKcEnumUnknown* selection = Selection(items);
    wchar_t target[261] = {};
    const long result = file->GetSelectionTarget(selection, target);
    host.line(std::to_wstring(result) + L" " + Shown(target));
    if (selection) selection->Release();
    file->Destroy();
  } else {
    return false;
  }
  return true;
}

// ---- dialog: the front end's dialogs through the user-interface object.

struct DialogStep {
  // Milliseconds counted from the moment the dialog was found, not from the previous step.
  DWORD at;
  std::wstring action, argument;
};

// Consumes everything left on the command line, so an operation has to read its own arguments
// first. It runs before the dialog opens, which means a misspelt step ends the process at once and
// not in the middle of a dialog.
std::vector<DialogStep> TakeSteps(GitSvnHost& host) {
  std::vector<DialogStep> steps;
  while (host.moreArguments()) {
    const std::wstring word = host.take(L"after");
    if (word != L"after") {
      fwprintf(stderr, L"kxdevhost: after MS ACTION ARG expected, not %ls\n", word.c_str());
      exit(2);
    }
    DialogStep step;
    step.at = static_cast<DWORD>(wcstoul(host.take(L"MS").c_str(), nullptr, 0));
    step.action = host.take(L"ACTION");
    // The argument of a capture is a file name and goes through takePath; all other actions take
    // the word as it stands.
    step.argument = step.action == L"capture" ? host.takePath(L"FILE") : host.take(L"ARG");
    steps.push_back(step);
  }
  return steps;
}

// Gives at most 511 characters of the item's text. The buffer starts zeroed, so a failed read
// returns an empty text.
std::wstring TreeText(HWND tree, HTREEITEM item) {
  wchar_t text[512] = {};
  TVITEMW read = {};
  read.mask = TVIF_TEXT | TVIF_STATE;
  read.stateMask = TVIS_STATEIMAGEMASK;
  read.hItem = item;
  read.pszText = text;
  read.cchTextMax = 512;
  TreeView_GetItem(tree, &read);
  return text;
}

// Goes along the siblings in a loop and into children by recursion, but for expanded items alone,
// so the list shows the tree as it is unfolded. The state is the index of the state image, held in
// bits 12 to 15: 0x2000 >> 12 is 2, which in a tree with standard check boxes means checked.
void ListItems(HWND tree, HTREEITEM item, int depth) {
  for (; item; item = TreeView_GetNextSibling(tree, item)) {
    const UINT state = TreeView_GetItemState(tree, item, TVIS_STATEIMAGEMASK) >> 12;
    g_host->line(L"item " + std::to_wstring(depth) + L" " + std::to_wstring(state) + L" " +
                 Shown(TreeText(tree, item).c_str()));
    if (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED)
      ListItems(tree, TreeView_GetChild(tree, item), depth + 1);
  }
}

// Searches depth first, an item before its children, and also inside collapsed branches. The first
// match in that order wins, so a prefix shared by several items finds the uppermost; an empty
// prefix matches the first item.
HTREEITEM FindItem(HWND tree, HTREEITEM item, const std::wstring& prefix) {
  for (; item; item = TreeView_GetNextSibling(tree, item)) {
    if (TreeText(tree, item).rfind(prefix, 0) == 0) return item;
    if (HTREEITEM found = FindItem(tree, TreeView_GetChild(tree, item), prefix)) return found;
  }
  return nullptr;
}

// The tree item whose text begins with the prefix and its text's rectangle; else a line
// "WHAT PREFIX missing".
HTREEITEM ItemWithText(HWND tree, const std::wstring& prefix, const wchar_t* what, RECT& rect) {
  HTREEITEM item = FindItem(tree, TreeView_GetRoot(tree), prefix);
  // The rectangle is that of the text alone. The tree gives none for an item hidden in a collapsed
  // branch, and such an item is then reported as missing although FindItem found it.
  if (item && TreeView_GetItemRect(tree, item, &rect, TRUE)) return item;
  g_host->line(std::wstring(what) + L" " + prefix + L" missing");
  return nullptr;
}

// A click at the tree's point as the tree reports it: the pointer there, then the tree's
// NM_CLICK to its dialog.
void ClickAt(HWND dialog, HWND tree, POINT point) {
  // NM_CLICK carries no position; a handler that wants one asks for the pointer. The pointer is
  // therefore really moved to the spot first, in screen coordinates, and the notification sent
  // after. The time limit of 2000 ms keeps the calling thread from hanging if the handler opens
  // another dialog.
  ClientToScreen(tree, &point);
  SetCursorPos(point.x, point.y);
  NMHDR header = {tree, static_cast<UINT_PTR>(GetDlgCtrlID(tree)), static_cast<UINT>(NM_CLICK)};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(dialog, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header), SMTO_NORMAL, 2000, &ignored);
}

// A click on the check box of the item.
void ClickCheck(HWND dialog, HWND tree, const std::wstring& prefix) {
  RECT rect = {};
  HTREEITEM item = ItemWithText(tree, prefix, L"check", rect);
  if (!item) return;
  // The box lies somewhere to the left of the text. The search starts one pixel left of it at half
  // height and moves left until the tree itself reports the state icon of this item: with left 40,
  // top 16 and bottom 32 the first point tested is (39, 24).
  TVHITTESTINFO hit = {};
  for (int x = rect.left - 1; x >= 0; --x) {
    hit.pt = {x, (rect.top + rect.bottom) / 2};
    if (TreeView_HitTest(tree, &hit) == item && (hit.flags & TVHT_ONITEMSTATEICON)) break;
    // Clears what a miss left behind, for example the icon of another item, so that after the loop
    // the flag is set for a real hit and nothing else.
    hit.flags = 0;
  }
  if (!(hit.flags & TVHT_ONITEMSTATEICON)) {
    g_host->line(L"check " + prefix + L" no box");
    return;
  }
  ClickAt(dialog, tree, hit.pt);
}

// Copies from the screen, not from the window's own drawing, so the picture also contains whatever
// lies over the dialog. The size printed is that of the whole window with its frame.
void Capture(HWND dialog, const std::wstring& file) {
  RECT rect = {};
  GetWindowRect(dialog, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  kxsupport::Dib picture(width, height);
  HDC screen = GetDC(nullptr);
  BitBlt(picture.dc(), 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  g_host->line(L"capture " + std::to_wstring(width) + L" " + std::to_wstring(height) + L" " +
               (picture.WriteBmp(file) ? L"written" : L"failed"));
}

// "ID" a control of the dialog, "page/ID" one of the settings page shown, "0" the dialog.
HWND StepControl(HWND dialog, const std::wstring& name) {
  // A settings page is a dialog inside the dialog, recognised by the class name of dialogs,
  // #32770. The first visible one is taken as the current page: "page/1005" looks for control 1005
  // in it, the number starting after the five characters of "page/". With no visible page the
  // result is null.
  if (name.rfind(L"page/", 0) == 0) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t kind[16] = {};
      GetClassNameW(child, kind, 16);
      if (wcscmp(kind, L"#32770") == 0 && IsWindowVisible(child)) return GetDlgItem(child, _wtoi(name.c_str() + 5));
    }
    return nullptr;
  }
  // Number 0 stands for the dialog itself, which lets the text and window steps report on it.
  const int id = _wtoi(name.c_str());
  return id ? GetDlgItem(dialog, id) : dialog;
}

// The dialog's tree: the commit dialogs' files or the settings dialog's pages.
HWND StepTree(HWND dialog) {
  // Null when the dialog has neither control; the steps that need a tree then do nothing.
  HWND tree = GetDlgItem(dialog, 1013);
  return tree ? tree : GetDlgItem(dialog, 121);
}

// A click on the item's text.
void ClickItem(HWND dialog, HWND tree, const std::wstring& prefix) {
  RECT rect = {};
  if (ItemWithText(tree, prefix, L"select", rect))
    ClickAt(dialog, tree, {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// Runs on the driver thread that WithSteps starts, while the dialog's messages are handled by the
// thread that opened it. SendMessage waits for that thread, so where a handler may open a further
// dialog, a call with a time limit is used. Most steps quietly skip a control that does not exist;
// text and window still print a line for it.
void RunStep(HWND dialog, const DialogStep& step) {
  HWND tree = StepTree(dialog);
  if (step.action == L"capture") {
    Capture(dialog, step.argument);
  } else if (step.action == L"button") {
    HWND button = StepControl(dialog, step.argument);
    DWORD_PTR ignored = 0;
    // A click may open a nested dialog and not return until that one closes. After 1000 ms the
    // driver goes on regardless, so later steps can still run.
    if (button) SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, 1000, &ignored);
  } else if (step.action == L"set") {
    const size_t equals = step.argument.find(L'=');
    HWND control = StepControl(dialog, step.argument.substr(0, equals));
    if (control && equals != std::wstring::npos) {
      // Into the control first, as a user's click puts the focus there.
      SendMessageW(GetParent(control), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
      // A multiline edit control sends no EN_CHANGE when its text is set from outside, so the
      // notification is sent by hand below. It goes to the control's direct parent, which for a
      // control on a settings page is the page and not the outer dialog.
      SetWindowTextW(control, step.argument.substr(equals + 1).c_str());
      SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), EN_CHANGE),
                   reinterpret_cast<LPARAM>(control));
    }
  } else if (step.action == L"pick") {
    // ID=N: entry N of a drop-down list, with its selection notification.
    const size_t equals = step.argument.find(L'=');
    HWND control = StepControl(dialog, step.argument.substr(0, equals));
    if (control && equals != std::wstring::npos) {
      // CB_SETCURSEL changes the entry without telling the parent. Without the CBN_SELCHANGE that
      // follows, the dialog would not react to the choice.
      SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(_wtoi(step.argument.substr(equals + 1).c_str())), 0);
      SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(control));
    }
  } else if (step.action == L"check") {
    if (tree) ClickCheck(dialog, tree, step.argument);
  } else if (step.action == L"select") {
    if (tree) ClickItem(dialog, tree, step.argument);
  } else if (step.action == L"text") {
    HWND control = StepControl(dialog, step.argument);
    g_host->line(L"text " + step.argument + L" " + (control ? kxsupport::DialogScript::ControlText(control) : L"-"));
  } else if (step.action == L"lines") {
    // The source options dialog's check list: "line TEXT 0|1" each.
    HWND list = GetDlgItem(dialog, 10165);
    const LRESULT count = list ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t text[1024] = {};
      // LB_GETTEXT has no length limit, so the length is asked first. A text of 1024 characters or
      // more would not fit with its terminator and is shown as empty.
      if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < 1024)
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      g_host->line(L"line " + std::wstring(text) + L" " +
                   std::to_wstring(SendMessageW(list, 0x1401, static_cast<WPARAM>(i), 0)));
    }
  } else if (step.action == L"items") {
    if (tree) ListItems(tree, TreeView_GetRoot(tree), 0);
  } else if (step.action == L"tap") {
    // X,Y: a click at that point of the tree, as the tree reports it.
    const size_t comma = step.argument.find(L',');
    // The number parser stops at the comma, so "30,45" gives 30 from the start and 45 from behind
    // the comma. The point is relative to the tree's client area; ClickAt converts it to the
    // screen.
    if (tree && comma != std::wstring::npos)
      ClickAt(dialog, tree, {_wtoi(step.argument.c_str()), _wtoi(step.argument.c_str() + comma + 1)});
  } else if (step.action == L"choose") {
    // ID=N: line N of a list box selected, as a click would.
    const size_t equals = step.argument.find(L'=');
    HWND control = StepControl(dialog, step.argument.substr(0, equals));
    DWORD_PTR ignored = 0;
    if (control && equals != std::wstring::npos)
      SendMessageTimeoutW(control, LB_SETCURSEL, static_cast<WPARAM>(_wtoi(step.argument.substr(equals + 1).c_str())),
                          0, SMTO_NORMAL, 5000, &ignored);
  } else if (step.action == L"size") {
    // WxH: the dialog's outer size, then "client X Y W H" of its client area on the screen.
    const size_t by = step.argument.find(L'x');
    // "800x600" gives 800, as the parser stops at the "x", and 600 from behind it. Without an "x"
    // the height is 0.
    const int width = _wtoi(step.argument.c_str()),
              height = by == std::wstring::npos ? 0 : _wtoi(step.argument.c_str() + by + 1);
    SetWindowPos(dialog, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client = {};
    GetClientRect(dialog, &client);
    // Treats the rectangle as two points and converts both corners from the client area to the
    // screen, so the differences printed below are still the client width and height.
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    g_host->line(L"client " + std::to_wstring(client.left) + L" " + std::to_wstring(client.top) + L" " +
                 std::to_wstring(client.right - client.left) + L" " + std::to_wstring(client.bottom - client.top));
  } else if (step.action == L"window") {
    HWND control = StepControl(dialog, step.argument);
    RECT rect = {};
    // For a missing control the rectangle stays zero and both flags are 0, so the line keeps its
    // format with six zeros.
    if (control) GetWindowRect(control, &rect);
    g_host->line(L"window " + step.argument + L" " + std::to_wstring(control && IsWindowVisible(control) ? 1 : 0) +
                 L" " + std::to_wstring(control && IsWindowEnabled(control) ? 1 : 0) + L" " +
                 std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
                 std::to_wstring(rect.right - rect.left) + L" " + std::to_wstring(rect.bottom - rect.top));
  } else {
    g_host->line(L"step " + step.action + L" unknown");
  }
}

// Runs the steps against the process's dialog while `show` runs it on this thread.
template <class Show>
long WithSteps(const std::vector<DialogStep>& steps, Show show) {
  // The dialog is modal and blocks this thread inside show, so the steps have to come from a
  // second one. Without steps no thread is started and the dialog waits for a user.
  std::thread driver;
  if (!steps.empty()) {
    driver = std::thread([steps]() {
      HWND dialog = nullptr;
      // Looks for the dialog up to 250 times with 20 ms between, about five seconds. If none
      // appears the thread ends without running any step, while show carries on.
      for (int i = 0; i < 250 && !dialog; ++i, Sleep(20)) dialog = kxsupport::FindProcessDialog(nullptr);
      if (!dialog) return;
      const DWORD opened = GetTickCount();
      for (const DialogStep& step : steps) {
        // Steps keep to the clock that started when the dialog was found. With steps at 500 and
        // 800, a first step that ends at 900 is followed by the second at once. Comparing before
        // subtracting keeps the unsigned difference from wrapping to a huge wait.
        const DWORD now = GetTickCount() - opened;
        if (step.at > now) Sleep(step.at - now);
        // A dialog that has closed ends the script, and the remaining steps are dropped without a
        // message.
        if (!IsWindow(dialog)) return;
        RunStep(dialog, step);
      }
    });
  }
  const long result = show();
  // The thread prints through g_host, so it must be finished before the operation goes on;
  // destroying a thread that was not joined would also terminate the program. If the dialog closes
  // while the driver waits for a later step, this waits out that sleep too.
  if (driver.joinable()) driver.join();
  return result;
}

// The module's logon record as kxlibrary reads it: texts of 1024 characters after the
// table pointer.
class LogonRecord {
 public:
  explicit LogonRecord(int type) : type_(type) {}
  // The first and so far sole entry of the table. Another virtual method placed before it would
  // move it to a different slot.
  virtual int GetType() { return type_; }
  // Has to stay the first data member, so that the texts begin directly after the table pointer.
  // The type is kept behind them for the same reason.
  wchar_t fields[7][1024] = {};

 private:
  int type_;
};
// 4 + 14336 + 4 = 14344 bytes, which holds with 4-byte pointers and 2-byte characters, so a 64-bit
// build stops here. The size would be the same if the two members changed places; their order is
// not checked.
static_assert(sizeof(LogonRecord) == 4 + 7 * 2048 + 4, "a logon record is its table pointer and seven texts");

// Like Shown, but the text must not be null; the callers pass arrays or string buffers.
std::wstring Field(const wchar_t* text) { return text[0] ? std::wstring(text) : std::wstring(L"-"); }

void DialogOperation(GitSvnHost& host) {
  // Every kind follows the same order: its own arguments, then the steps up to the end of the
  // command line, then the dialog, then the output of what the dialog left in the buffers.
  const std::wstring kind = host.take(L"author|system|settings|add|connect|commit|confirm");
  SyIdeContext* context = SyGetIdeContext();
  void* ideObject = context ? context->services : nullptr;
  auto* ui = static_cast<UserUI*>(Create(0));
  if (kind == L"author") {
    wchar_t name[260] = {}, email[260] = {};
    const std::wstring givenName = host.take(L"NAME"), givenEmail = host.take(L"EMAIL");
    // At most 120 characters are copied into a zeroed array of 260, so the text stays terminated.
    // The dialog edits the same arrays, and they are printed afterwards.
    if (givenName != L"-") wcsncpy(name, givenName.c_str(), 120);
    if (givenEmail != L"-") wcsncpy(email, givenEmail.c_str(), 120);
    const auto steps = TakeSteps(host);
    const long result = WithSteps(steps, [&] { return ui->ShowAuthorInfoDialog(ideObject, name, 0, email, 0, 0); });
    host.line(std::to_wstring(result) + L" " + Field(name) + L" " + Field(email));
  } else if (kind == L"system") {
    // -1 marks a value the dialog did not touch, for example after a cancel that leaves the
    // outputs alone.
    int type = -1, upload = -1;
    const auto steps = TakeSteps(host);
    const long result = WithSteps(steps, [&] { return ui->SelectSystemType(&type, &upload, ideObject); });
    host.line(std::to_wstring(result) + L" " + std::to_wstring(type) + L" " + std::to_wstring(upload));
  } else if (kind == L"settings") {
    const int type = _wtoi(host.take(L"TYPE").c_str());
    const std::wstring title = host.take(L"TITLE|-");
    const auto steps = TakeSteps(host);
    const long result = WithSteps(
        steps, [&] { return ui->ShowSettingsDialog(ideObject, type, 0, title == L"-" ? nullptr : title.c_str()); });
    host.line(std::to_wstring(result));
  } else if (kind == L"add" || kind == L"connect") {
    const int type = _wtoi(host.take(L"TYPE").c_str());
    const std::wstring title = host.take(L"TITLE|-");
    std::vector<std::unique_ptr<LogonRecord>> records;
    const std::wstring given = host.take(L"RECORDS|-");
    size_t start = 0;
    // The records are separated first and the fields inside them afterwards. "git:a|b|-+svn:c"
    // gives a record of type 2 with "a", "b" and an empty third field, then one of type 1 with
    // "c". A "+" can therefore not be part of a field.
    while (given != L"-" && start < given.size()) {
      size_t plus = given.find(L'+', start);
      if (plus == std::wstring::npos) plus = given.size();
      const std::wstring one = given.substr(start, plus - start);
      start = plus + 1;
      if (one.rfind(L"git:", 0) != 0 && one.rfind(L"svn:", 0) != 0) {
        fwprintf(stderr, L"kxdevhost: git:FIELDS or svn:FIELDS expected, not %ls\n", one.c_str());
        exit(2);
      }
      auto record = std::make_unique<LogonRecord>(one[0] == L'g' ? 2 : 1);
      const std::vector<std::wstring> fields = SplitBars(one.substr(4));
      // Fields beyond the seventh are ignored, and "-" or a missing one stays empty. The limit of
      // 1023 characters leaves the zero at the end of each field in place.
      for (size_t i = 0; i < fields.size() && i < 7; ++i)
        if (fields[i] != L"-") wcsncpy(record->fields[i], fields[i].c_str(), 1023);
      records.push_back(std::move(record));
    }
    // The dialog gets plain pointers while the records stay owned by the vector above. They have
    // to live past the call, because their fields are read again for the output.
    std::vector<void*> pointers;
    for (auto& record : records) pointers.push_back(record.get());
    struct {
      void** records;
      int32_t count;
    } list = {pointers.data(), static_cast<int32_t>(pointers.size())};
    const auto steps = TakeSteps(host);
    const long result = WithSteps(steps, [&] {
      const wchar_t* shown = title == L"-" ? nullptr : title.c_str();
      return kind == L"add" ? ui->ShowAddWorkspaceDialog(ideObject, type, &list, shown)
                            : ui->ShowConnectWorkspaceDialog(ideObject, type, &list, shown);
    });
    host.line(std::to_wstring(result));
    for (auto& record : records) {
      const bool git = record->GetType() == 2;
      std::wstring line = git ? L"record git " : L"record svn ";
      // The password sits at index 3 in a git record and at 4 in an svn one. Its length is printed
      // in place of its text: eight characters show as "len=8". Changing the order of the fields
      // means changing this index too.
      const size_t password = git ? 3 : 4;
      for (size_t i = 0; i < (git ? 7u : 6u); ++i) {
        if (i) line += L"|";
        line += i == password ? L"len=" + std::to_wstring(wcslen(record->fields[i])) : Field(record->fields[i]);
      }
      host.line(line);
    }
  } else if (kind == L"commit" || kind == L"confirm") {
    const std::wstring tree = host.takePath(L"TREE");
    const unsigned long ready = wcstoul(host.take(L"READYMS").c_str(), nullptr, 0);
    const long operation = wcstol(host.take(L"OPERATION").c_str(), nullptr, 0);
    const long capacity = wcstol(host.take(L"CAPACITY").c_str(), nullptr, 0);
    using MakeLoader = void* (*)(const wchar_t*, unsigned long);
    using FreeLoader = void (*)(void*);
    auto make =
        g_srcctl
            ? reinterpret_cast<MakeLoader>(reinterpret_cast<void*>(GetProcAddress(g_srcctl, "KX_SRCCTL_CommitLoader")))
            : nullptr;
    auto free = g_srcctl ? reinterpret_cast<FreeLoader>(
                               reinterpret_cast<void*>(GetProcAddress(g_srcctl, "KX_SRCCTL_FreeCommitLoader")))
                         : nullptr;
    // Both functions are required before anything is created, since a loader has to be freed by
    // the module that made it.
    if (!make || !free) {
      fwprintf(stderr, L"kxdevhost: --srcctl with the stand-in module first\n");
      exit(2);
    }
    void* loader = make(tree.c_str(), ready);
    // A capacity of 0 or less is passed to the dialog unchanged, but the buffer still has one zero
    // character, so reading it as a text below stays valid.
    std::vector<wchar_t> comment(capacity > 0 ? static_cast<size_t>(capacity) : 1, L'\0');
    int keepLocks = -1;
    const auto steps = TakeSteps(host);
    const long result = WithSteps(steps, [&] {
      return kind == L"commit" ? ui->ShowCommitDialog(comment.data(), capacity, &keepLocks, ideObject, loader,
                                                      L"Commit", L"repository", operation)
                               : ui->ShowConfirmDialog(ideObject, loader, L"Confirm", L"repository", operation);
    });
    if (kind == L"commit") {
      std::wstring text = comment.data();
      // The comment may span several lines, while the result has to be a single one. Each of the
      // two characters is replaced, so a Windows line break shows as "~~".
      for (wchar_t& c : text)
        if (c == L'\r' || c == L'\n') c = L'~';
      host.line(std::to_wstring(result) + L" " + std::to_wstring(keepLocks) + L" " + Field(text.c_str()));
    } else {
      host.line(std::to_wstring(result));
    }
    // Mirrors the node layout of the loader's module, so order and padding matter. With 4-byte
    // pointers the path takes 520 bytes, checked follows at 532, next at 540, firstChild at 548
    // and state at 552.
    struct Node {
      wchar_t path[260];
      uint32_t status, kind;
      uint8_t flags, padding[3];
      int32_t checked, reserved1;
      Node* next;
      int32_t reserved2;
      Node* firstChild;
      void* state;
    };
    // The loader's nodes: its third slot gives the first.
    using GetItems = Node*(__thiscall*)(void*);
    // Reads the table pointer from the start of the object and calls entry 2, counted from zero,
    // with the object as its this pointer. Without a loader there is no root and no node is
    // printed.
    Node* root = loader ? (*reinterpret_cast<GetItems**>(loader))[2](loader) : nullptr;
    // A std::function, since a lambda cannot refer to itself by name otherwise. Siblings are
    // walked in the loop and children by recursion, so a node at depth 2 is indented by four
    // blanks. The mark "state-left" shows that the state pointer was still set after the dialog
    // had closed.
    std::function<void(Node*, int)> print = [&](Node* node, int depth) {
      for (; node; node = node->next) {
        host.line(L"node " + std::to_wstring(node->checked) + L" " + std::wstring(2 * depth, L' ') + Field(node->path) +
                  (node->state ? L" state-left" : L""));
        print(node->firstChild, depth + 1);
      }
    };
    print(root, 0);
    // This is the module's function held in the local variable above, not the one of the C
    // library. It comes after the printing, which reads the nodes through the loader.
    free(loader);
  }
  ui->Release();
}

// painter COMMAND ITEMS / painter-action 0|1|2 COMMAND ITEMS (ITEMS: indexes or names, ","
// between them): the command posted to the painter window (or the action of the first
// item's menu executed on it) over the items as the selection; the messages then pumped,
// while the dialog steps run. Prints "painter 0x%08x" or "action 0x%08x|none".
void PainterOperation(GitSvnHost& host, const std::wstring& operation) {
  const std::wstring system = operation == L"painter-action" ? host.take(L"0|1|2") : L"";
  const int32_t command = static_cast<int32_t>(wcstol(host.take(L"COMMAND").c_str(), nullptr, 10));
  std::vector<IUnknown*> items;
  // Each word is a name or an index, as in ItemArgument, but the list is one argument split at
  // commas. A position outside g_items ends the process before any window is made.
  for (const std::wstring& word : SplitList(host.take(L"ITEMS"), L',')) {
    const auto named = g_itemNames.find(word);
    const size_t index = named != g_itemNames.end() ? named->second : wcstoul(word.c_str(), nullptr, 10);
    if (index >= g_items.size()) {
      fwprintf(stderr, L"kxdevhost: no item %ls\n", word.c_str());
      exit(2);
    }
    items.push_back(g_items[index]);
  }
  const auto steps = TakeSteps(host);
  HWND painter = PainterWithSelection(items);
  IUnknown* chosen = nullptr;
  // For painter-action the command is not posted but looked up in the menu of the first item.
  // Further items count for the selection alone.
  if (!system.empty() && !items.empty()) {
    auto* ui = static_cast<UserUI*>(Create(0));
    void* actions = nullptr;
    if (system == L"0") ui->EnumPublicActions(items.front(), &actions);
    else if (system == L"1") ui->EnumGitActions(items.front(), &actions);
    else ui->EnumSvnActions(items.front(), &actions);
    if (auto* entries = static_cast<IKcEnumUnknown*>(actions)) {
      IUnknown* action = nullptr;
      // The test of chosen comes first, so nothing more is fetched after a match. The matching
      // action keeps its reference until the end of the function; the others are released at once.
      while (!chosen && entries->Next(1, &action, nullptr) == S_OK && action) {
        if (LongProperty(action, L"CommandId") == command) chosen = action;
        else action->Release();
        action = nullptr;
      }
      entries->Release();
    }
    ui->Release();
  }
  HRESULT result = E_FAIL;
  WithSteps(steps, [&] {
    if (!system.empty()) {
      IUB_Action* run = nullptr;
      if (chosen && SUCCEEDED(chosen->QueryInterface(IID_IUB_Action, reinterpret_cast<void**>(&run))) && run) {
        // Runs inside WithSteps, as the action may open a dialog and not return until the steps
        // have closed it.
        result = run->Execute(painter);
        run->Release();
      }
    } else if (painter) {
      // Posted and not sent, so the command starts when PumpMessages dispatches it. The result
      // says that the message was queued, not that the command succeeded.
      result = PostMessageW(painter, WM_COMMAND, MAKEWPARAM(command, 0), 0) ? S_OK : E_FAIL;
    }
    PumpMessages();
    return 0L;
  });
  if (chosen) chosen->Release();
  // "none" means the menu had no action with that command number. A found action that could not be
  // executed for lack of the interface prints 0x80004005 instead.
  host.line((system.empty() ? L"painter " : L"action ") + (system.empty() || chosen ? Hex32(result) : L"none"));
}

// ---- options: the source options dialog over library painter items.

// A library painter item: "PATH" a file, "LIBRARY>ENTRY" a library entry.
class PainterItem final : public IKX_LibraryPainterItem {
 public:
  // "app.lib>main" becomes the path "app.lib" and the entry "main". Without the mark, find returns
  // npos and the whole text is the path. Windows allows no ">" in file names, so a path cannot
  // contain the mark itself.
  explicit PainterItem(const std::wstring& text) {
    const size_t mark = text.find(L'>');
    path_ = text.substr(0, mark);
    if (mark != std::wstring::npos) entry_ = text.substr(mark + 1), isEntry_ = true;
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_LibraryPainterItem)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  STDMETHODIMP IsLibraryEntry(int* flag) override {
    if (!flag) return E_POINTER;
    *flag = isEntry_ ? 1 : 0;
    return S_OK;
  }
  STDMETHODIMP GetItemPath(IKcString** path) override { return path ? KcStringCreate(path_.c_str(), path) : E_POINTER; }
  // For a plain file the name is set to null and E_FAIL returned, so callers should ask
  // IsLibraryEntry first. An entry's name is a new string that the caller releases.
  STDMETHODIMP GetEntryName(IKcString** name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    return isEntry_ ? KcStringCreate(entry_.c_str(), name) : E_FAIL;
  }

 private:
  ~PainterItem() = default;
  ULONG refs_ = 1;
  std::wstring path_, entry_;
  bool isEntry_ = false;
};

void OptionsOperation(GitSvnHost& host) {
  const int command = _wtoi(host.take(L"CMD").c_str());
  IKcObjectList* selection = nullptr;
  // Handed to the dialog empty and read afterwards; the selection list stays separate so that both
  // can be told apart.
  IKcObjectList* result = nullptr;
  KcObjectListCreate(&selection);
  KcObjectListCreate(&result);
  const std::vector<std::wstring> items = SplitBars(host.takePath(L"ITEMS"));
  for (const std::wstring& text : items) {
    // "#3" puts the browser item at position 3 into the selection. A position that does not exist
    // is left out without a message.
    if (!text.empty() && text[0] == L'#') {
      const size_t index = wcstoul(text.c_str() + 1, nullptr, 10);
      if (index < g_items.size()) selection->Append(g_items[index]);
      continue;
    }
    auto* item = new PainterItem(text);
    // After the append the function's own reference is dropped, which leaves the list to keep the
    // item alive.
    selection->Append(item);
    item->Release();
  }
  const auto steps = TakeSteps(host);
  if (!g_library) g_library = LoadLibraryW((ProgramFolder() + L"kxlibrary.dll").c_str());
  using Show = int (*)(IUnknown*, void*, IKcObjectList*, int, IKcObjectList*, IKcString**, uint32_t*);
  // Unlike LibraryExport, a missing export does not end the process here. No dialog is shown then,
  // and the line reads "-1 0 - 0".
  auto show =
      g_library
          ? reinterpret_cast<Show>(reinterpret_cast<void*>(GetProcAddress(g_library, "KX_ShowSourceOptionsDialog")))
          : nullptr;
  IUnknown* model = nullptr;
  // The workspace model is optional. Without it, or when the query fails, the dialog is called
  // with null; the services reference is given back straight away.
  if (ISyServiceProvider* services = SyGetWorkspace()) {
    services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&model));
    services->Release();
  }
  IKcString* comment = nullptr;
  uint32_t advanced = 0;
  const long answer =
      show
          ? WithSteps(steps,
                      [&] {
                        return static_cast<long>(show(model, nullptr, selection, command, result, &comment, &advanced));
                      })
          : -1;
  int count = 0;
  result->GetCount(&count);
  const wchar_t* text = nullptr;
  // The text belongs to the comment object, which is why that object is released after the line
  // has been printed.
  if (comment) comment->GetText(&text);
  host.line(std::to_wstring(answer) + L" " + std::to_wstring(count) + L" " + Shown(text) + L" " +
            std::to_wstring(advanced));
  IKcEnumUnknown* members = nullptr;
  if (SUCCEEDED(result->GetEnumerator(&members)) && members) {
    IUnknown* member = nullptr;
    ULONG fetched = 0;
    while (members->Next(1, &member, &fetched) == S_OK && fetched == 1) {
      // Browser items answer the library painter's item interface too: their "Type" tells them
      // apart, and a painter item is read through its interface, whoever made it.
      IKX_LibraryPainterItem* painter = nullptr;
      if (StringProperty(member, L"Type").empty() &&
          SUCCEEDED(member->QueryInterface(IID_IKX_LibraryPainterItem, reinterpret_cast<void**>(&painter))) &&
          painter) {
        // Rebuilds the form the item was given in: the path, then ">" and the name for a library
        // entry. An item that went in as "app.lib>main" and comes back unchanged is printed the
        // same way.
        int entry = 0;
        painter->IsLibraryEntry(&entry);
        IKcString* text = nullptr;
        std::wstring shown;
        if (SUCCEEDED(painter->GetItemPath(&text)) && text) {
          const wchar_t* chars = nullptr;
          if (SUCCEEDED(text->GetText(&chars)) && chars) shown = chars;
          text->Release();
        }
        text = nullptr;
        if (entry && SUCCEEDED(painter->GetEntryName(&text)) && text) {
          const wchar_t* chars = nullptr;
          if (SUCCEEDED(text->GetText(&chars)) && chars) shown += std::wstring(L">") + chars;
          text->Release();
        }
        host.line(L"item " + shown);
        painter->Release();
      } else {
        host.line(L"item " + Shown(UrlProperty(member, L"path").c_str()) + L" " +
                  Shown(UrlProperty(member, L"object").c_str()));
      }
      member->Release();
    }
    members->Release();
  }
  if (comment) comment->Release();
  if (model) model->Release();
  result->Release();
  selection->Release();
}

}  // namespace

// Understands two forms. One starts with a kind word and takes all its arguments; the other starts
// with a free name, followed by a type and a label. The five kind words can therefore not serve as
// names.
void ItemCreate(GitSvnHost& host) {
  g_host = &host;
  std::wstring kind = host.take(L"workspace|target|library|object|file|NAME");
  std::wstring name, type, label;
  if (kind != L"workspace" && kind != L"target" && kind != L"library" && kind != L"object" && kind != L"file") {
    // NAME TYPE LABEL PATH [TARGET [OBJECT]]: the creator by the type text, then the type
    // and label set as given.
    name = kind;
    type = host.take(L"TYPE");
    label = host.take(L"LABEL");
    // The comparison ignores upper and lower case. A type that is none of the three starts out as
    // a file, which the object argument below may still change.
    kind = !_wcsicmp(type.c_str(), L"workspaces") ? L"workspace"
           : !_wcsicmp(type.c_str(), L"Targets")  ? L"target"
           : !_wcsicmp(type.c_str(), L"Library")  ? L"library"
                                                  : L"file";
  }
  const std::wstring path = host.takePath(L"PATH|-");
  // TARGET and OBJECT may be missing in the named form and then count as "-". In the other form
  // they are required, as PARENT and SELECTED follow them.
  const std::wstring target = !name.empty() && !host.moreArguments() ? L"-" : host.takePath(L"TARGET|-");
  const std::wstring object = !name.empty() && !host.moreArguments() ? L"-" : host.take(L"OBJECT|-");
  // Has to come after the object was read: a named file item that carries an object is made by the
  // creator for objects.
  if (!name.empty() && kind == L"file" && object != L"-") kind = L"object";
  const std::wstring parent = name.empty() ? host.take(L"PARENT|-") : L"-";
  const int selected = name.empty() ? static_cast<int>(wcstol(host.take(L"SELECTED").c_str(), nullptr, 10)) : 0;
  const char* creator = kind == L"workspace" ? "FP_CreateWorkspaceItem"
                        : kind == L"target"  ? "FP_CreateTargetItem"
                        : kind == L"library" ? "PL_CreateLibraryItem"
                        : kind == L"object"  ? "LP_CreateObjectItem"
                                             : "FP_CreateFileItem";
  SyIdeContext* context = SyGetIdeContext();
  IUnknown* services = context ? context->services : nullptr;
  IKX_PropertySet* url = nullptr;
  KcPropertyBagCreate(&url);
  SetBagText(url, L"path", path);
  SetBagText(url, L"target", target);
  SetBagText(url, L"object", object);
  // One tree serves all items, made before the first of them.
  if (!g_tree) LibraryExport<UB_CreateItemTreeFn>("UB_CreateItemTree")(services, &g_tree);
  IUnknown* item = nullptr;
  const HRESULT result =
      LibraryExport<UB_CreateItemFn>(creator)(services, url, 0, IID_IUnknown, reinterpret_cast<void**>(&item));
  url->Release();
  // Nothing is stored on a failure: neither the name nor a position is used up, so the next item
  // gets the index this one would have had.
  if (FAILED(result) || !item) {
    host.line(L"- " + Hex32(result));
    return;
  }
  if (!name.empty()) {
    SetItemText(item, L"Type", type);
    SetItemText(item, L"Label", label);
    // The size before the append is the position the item is about to get. Nothing may be added to
    // g_items between here and the push_back below.
    g_itemNames[name] = g_items.size();
  }
  // The parent has to be an index printed earlier; at() throws for one that does not exist. "-"
  // puts the item at the top level.
  IUnknown* parentItem = parent == L"-" ? nullptr : g_items.at(wcstoul(parent.c_str(), nullptr, 10));
  if (g_tree) LibraryExport<UB_TreeAddItemFn>("UB_TreeAddItem")(g_tree, item, parentItem, selected);
  // The reference from the creator moves into the list and is released by GitSvnClose.
  g_items.push_back(item);
  host.line(std::to_wstring(g_items.size() - 1) + L" " + Hex32(result) + L" " +
            Shown(StringProperty(item, L"Label").c_str()) + L" " + Shown(StringProperty(item, L"Type").c_str()));
}

// Takes over the caller's reference: no AddRef happens here, and GitSvnClose releases the item. It
// joins the tree without a parent and not selected. The returned index works wherever an operation
// accepts one.
size_t GitSvnKeepItem(IUnknown* item) {
  SyIdeContext* context = SyGetIdeContext();
  if (!g_tree) LibraryExport<UB_CreateItemTreeFn>("UB_CreateItemTree")(context ? context->services : nullptr, &g_tree);
  if (g_tree) LibraryExport<UB_TreeAddItemFn>("UB_TreeAddItem")(g_tree, item, nullptr, 0);
  g_items.push_back(item);
  return g_items.size() - 1;
}

// The largest size_t, that is -1 after conversion, asks for the newest item. The pointer is lent
// without an additional reference, and an index out of range gives null where ItemArgument would
// end the process.
IUnknown* GitSvnItem(size_t index) {
  if (index == static_cast<size_t>(-1)) return g_items.empty() ? nullptr : g_items.back();
  return index < g_items.size() ? g_items[index] : nullptr;
}

void TsccOperation(GitSvnHost& host) {
  const std::wstring operation = host.take(L"OPERATION");
  // Answered before the check for g_tool, so it also works when no object exists; the result is
  // then "0".
  if (operation == L"registered") {
    // 1 when the host's service provider hands out this tool's object.
    SyIdeContext* context = SyGetIdeContext();
    IUnknown* registered = nullptr;
    if (context && context->services)
      context->services->QueryService(IID_IKX_TilvarSourceControl, reinterpret_cast<void**>(&registered));
    // Compares addresses, so an object of the same interface that someone else registered counts
    // as "0" too.
    host.line(registered && registered == g_tool ? L"1" : L"0");
    if (registered) registered->Release();
    return;
  }
  if (operation == L"new") {
    std::wstring first = host.take(L"PROVIDER");
    bool ex = false, offline = false;
    // The two optional words are recognised in this order alone: "ex offline NAME" sets both,
    // while after "offline" the next word is already the provider.
    if (first == L"ex") ex = true, first = host.take(L"PROVIDER");
    if (first == L"offline") offline = true, first = host.take(L"PROVIDER");
    // Clears what an earlier object left, including the two fields that connect prints.
    g_info = KXTILVAR_SccConnectProperties{};
    CopyInto(g_info.provider, 32, first);
    CopyInto(g_info.userId, 32, host.take(L"USER"));
    // The limits include the terminator, so a project of 400 characters is cut to 300 and a
    // provider above to 31.
    CopyInto(g_info.project, 301, host.takePath(L"PROJECT"));
    CopyInto(g_info.localRoot, 301, host.takePath(L"LOCAL"));
    const std::wstring aux = host.take(L"AUX");
    CopyInto(g_info.auxProject, 301, aux == L"-" ? L"" : aux);
    const std::wstring log = host.takePath(L"LOG");
    CopyInto(g_info.logFile, 301, log == L"-" ? L"" : log);
    std::wstring password = host.moreArguments() ? host.take(L"PASSWORD") : std::wstring();
    if (!g_library) g_library = LoadLibraryW((ProgramFolder() + L"kxlibrary.dll").c_str());
    using Factory =
        HRESULT (*)(IUnknown*, KXTILVAR_SccConnectProperties*, IKX_TilvarSourceControl**, const wchar_t*, int32_t);
    auto factory = g_library ? reinterpret_cast<Factory>(reinterpret_cast<void*>(
                                   GetProcAddress(g_library, ex ? "KX_CreateTilvarSourceControlExUsingExtendedInfo"
                                                                : "KX_CreateTilvarSourceControlUsingExtendedInfo")))
                             : nullptr;
    if (!factory) {
      fwprintf(stderr, L"kxdevhost: kxlibrary.dll has no source-control factory\n");
      exit(2);
    }
    // The old object goes before the new one is made, and the pointer is cleared so that a failing
    // factory leaves null behind. The other operations then stop with the message that asks for
    // "new".
    if (g_tool) g_tool->Release();
    g_tool = nullptr;
    SyIdeContext* context = SyGetIdeContext();
    const HRESULT result = factory(context ? context->services : nullptr, &g_info, &g_tool,
                                   password.empty() ? nullptr : password.c_str(), offline ? 1 : 0);
    // Overwrites this copy before its memory is freed. A plain memset could be removed by the
    // compiler, since the text is not read again; SecureZeroMemory is not.
    SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
    wchar_t text[16];
    swprintf(text, 16, L"0x%08x", static_cast<unsigned>(result));
    host.line(text);
    return;
  }
  if (!g_tool) {
    fwprintf(stderr, L"kxdevhost: --tscc new first\n");
    exit(2);
  }
  long result = 0;
  if (operation == L"connect") {
    result = g_tool->SccConnect();
    // These two fields belong to the record that was given to the factory, and they are read after
    // the call. The line has three numbers, hence the return before the common output at the end.
    host.line(std::to_wstring(result) + L" " + std::to_wstring(g_info.providerWord) + L" " +
              std::to_wstring(g_info.engineWord));
    return;
  } else if (operation == L"target") {
    const std::wstring file = host.takePath(L"FILE");
    const uint32_t flags = static_cast<uint32_t>(wcstoul(host.take(L"FLAGS").c_str(), nullptr, 0));
    IKcString* target = nullptr;
    KcStringCreate(file.c_str(), &target);
    IKcEnumUnknown* libraries = nullptr;
    result = g_tool->SccSetTarget(target, flags, &libraries);
    if (target) target->Release();
    if (libraries) {
      IUnknown* member = nullptr;
      ULONG fetched = 0;
      while (libraries->Next(1, &member, &fetched) == S_OK && fetched == 1) {
        IKcString* text = nullptr;
        // The members arrive as IUnknown and are asked for their string interface; one without it
        // is passed over. Both references are released in each round.
        if (SUCCEEDED(member->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&text))) && text) {
          const wchar_t* value = nullptr;
          text->GetText(&value);
          host.line(L"lib " + Shown(value));
          text->Release();
        }
        member->Release();
      }
      libraries->Release();
    }
  } else if (operation == L"exclude" || operation == L"getlatest") {
    std::vector<std::wstring> names = SplitBars(host.takePath(L"FILES"));
    std::vector<const wchar_t*> pointers;
    // The pointers refer to the strings in names, so that vector must not change until the call is
    // over. "-" becomes a null pointer, whereas an empty part between two bars becomes an empty
    // text.
    for (const std::wstring& name : names) pointers.push_back(name == L"-" ? nullptr : name.c_str());
    // The two methods take the same list with their parameters the other way round: pointers and
    // count here, count and pointers below.
    result = operation == L"exclude" ? g_tool->SccExcludeLibraryList(pointers.data(), static_cast<int>(pointers.size()))
                                     : g_tool->SccGetLatestVer(static_cast<int>(pointers.size()), pointers.data());
  } else if (operation == L"refresh") {
    result = g_tool->SccRefreshTarget(static_cast<int>(wcstol(host.take(L"KIND").c_str(), nullptr, 0)));
  } else if (operation == L"statusfile") {
    result = g_tool->SetOfflineStatusFile(host.takePath(L"FILE").c_str());
  } else if (operation == L"close") {
    // The object is closed, released and forgotten, so "new" is needed before any further
    // operation except registered. The result was taken before the release.
    result = g_tool->SccClose();
    g_tool->Release();
    g_tool = nullptr;
  } else {
    fwprintf(stderr, L"kxdevhost: unknown --tscc operation %ls\n", operation.c_str());
    exit(2);
  }
  host.line(std::to_wstring(result));
}

void SrcctlLoad(GitSvnHost& host) {
  const std::wstring path = host.takePath(L"DLL");
  SyIdeContext* context = SyGetIdeContext();
  // The earlier module is freed before the next is loaded. Loading the same path again can then
  // start with fresh module data, provided nobody else holds it.
  if (g_srcctl) FreeLibrary(g_srcctl);
  g_srcctl = LoadLibraryW(path.c_str());
  // Read directly after the load, before another call can replace the error code. A module that
  // cannot be found prints 0x0000007e, a success 0x00000000.
  const DWORD error = g_srcctl ? 0 : GetLastError();
  // Set on failure as well: the context then holds null and not the handle that was just freed.
  if (context) context->sourceControlModule = g_srcctl;
  wchar_t text[16];
  swprintf(text, 16, L"0x%08x", static_cast<unsigned>(error));
  host.line(text);
}

void GitSvnOperation(GitSvnHost& host) {
  g_host = &host;
  const std::wstring operation = host.take(L"OPERATION");
  // The item operations get the first look. They leave the arguments alone when the name is not
  // theirs, so the chain below can read them.
  if (ItemOperation(host, operation)) return;
  if (operation == L"factory") {
    Factory(host);
  } else if (operation == L"get" || operation == L"set" || operation == L"proxy") {
    auto* file = static_cast<SettingsFile*>(Create(1));
    if (operation == L"get") {
      const std::wstring key = host.take(L"KEY");
      wchar_t value[261] = {};
      const long result = file->GetSetting(key.c_str(), value);
      host.line(std::to_wstring(result) + L" " + Shown(value));
    } else if (operation == L"set") {
      const std::wstring key = host.take(L"KEY");
      const std::wstring value = host.take(L"VALUE|-");
      // "-" sends an empty text, not a null pointer, to SetSetting.
      host.line(std::to_wstring(file->SetSetting(key.c_str(), value == L"-" ? L"" : value.c_str())));
    } else {
      wchar_t url[261] = {}, user[261] = {}, password[261] = {};
      // -1 shows that a number was not written by the call.
      int32_t port = -1, timeout = -1;
      const long result = file->GetProxySettings(url, 261, &port, user, 261, password, 261, &timeout);
      host.line(std::to_wstring(result) + L" " + Shown(url) + L" " + std::to_wstring(port) + L" " + Shown(user) + L" " +
                Shown(password) + L" " + std::to_wstring(timeout));
      // password is an array, so sizeof covers all of it: 261 characters of two bytes, 522 in
      // total.
      SecureZeroMemory(password, sizeof password);
    }
    file->Destroy();
  } else if (operation == L"libs") {
    const std::wstring kind = host.take(L"workspace|target");
    const std::wstring path = host.takePath(L"FILE");
    auto* compiler = static_cast<Compiler*>(Create(2));
    // Any word other than "workspace" is taken as a target file. The library lines are printed by
    // the callback during the call, ahead of the result.
    const long result = kind == L"workspace" ? compiler->EnumWorkspaceLibraries(path.c_str(), OnLibrary)
                                             : compiler->EnumTargetLibraries(path.c_str(), OnLibrary);
    host.line(std::to_wstring(result));
    compiler->Destroy();
  } else if (operation == L"sync" || operation == L"import" || operation == L"export" ||
             operation == L"export-object" || operation == L"source" || operation == L"info" ||
             operation == L"objects") {
    CompilerOperation(host, operation);
  } else if (operation == L"dialog") {
    DialogOperation(host);
  } else if (operation == L"options") {
    OptionsOperation(host);
  } else if (operation == L"string") {
    // Base 0 accepts a hexadecimal id such as 0x1F as well as a decimal one.
    const unsigned id = static_cast<unsigned>(wcstoul(host.take(L"ID").c_str(), nullptr, 0));
    auto* ui = static_cast<UserUI*>(Create(0));
    wchar_t text[512] = {};
    const long result = ui->LoadResourceString(text, 512, id);
    host.line(std::to_wstring(result) + L" " + Shown(text));
    ui->Release();
  } else {
    fwprintf(stderr, L"kxdevhost: unknown --gitsvn operation %ls\n", operation.c_str());
    exit(2);
  }
}

// Gives back what the operations kept: the items first, then the source-control object, the module
// last. Pointers are set to null as they go, so a second call finds nothing left to release.
void GitSvnClose() {
  for (IUnknown* item : g_items) item->Release();
  g_items.clear();
  g_tree = nullptr;  // the host's notification service holds the tree to the end
  if (g_tool) g_tool->Release();
  g_tool = nullptr;
  // The context forgets the module before it is unloaded, so nobody can pick up a handle that is
  // no longer valid.
  if (SyIdeContext* context = SyGetIdeContext()) context->sourceControlModule = nullptr;
  if (g_srcctl) FreeLibrary(g_srcctl);
  g_srcctl = nullptr;
}
