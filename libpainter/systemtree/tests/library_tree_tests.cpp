// kxlibrary's system tree on the library side, through its exports over kxsystem's host
// context: entry items' listing columns, the headings a library lists in each host mode,
// the entries a heading lists from a real library, the "Libraries" heading of a folder,
// library labels, the library provider, the library list, the paste text of a signature,
// the Git/SVN module's item states and the painter's menus of libraries.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxcommon/kc_url.h"
#include "kxlibrary/kxbrowser.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "kxdevcore/kxdevcore_images.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "kxsystem.h"

namespace {

HMODULE Library() {
  static HMODULE library = LoadLibraryW(L"kxlibrary.dll");
  return library;
}

template <class Fn>
Fn Export(const char* name) {
  return Library() ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(Library(), name))) : nullptr;
}

using EntryCreator = HRESULT(WINAPI*)(IUnknown*, IKX_PropertySet*, IKcString*, REFIID, void**);
using UrlCreator = HRESULT(WINAPI*)(IUnknown*, IKX_PropertySet*, REFIID, void**);
using FlagCreator = HRESULT(WINAPI*)(IUnknown*, IKX_PropertySet*, int32_t, REFIID, void**);
using ProviderCreator = HRESULT(WINAPI*)(IUnknown*, REFIID, void**);
using PasteBuilder = HRESULT(WINAPI*)(KCPOOL, const wchar_t*, wchar_t**);
using ListReader = wchar_t*(WINAPI*)(SyIdeContext*);
using ListTest = int(WINAPI*)(SyIdeContext*, const wchar_t*);

SyIdeContext* Ide() {
  static SyIdeContext* ide = [] {
    SyIdeContext* made = SyGetIdeContext();
    return made ? made : KxsHostCreate(1);
  }();
  return ide;
}
IUnknown* Host() { return Ide()->services; }

std::wstring Read(IKcString* text) {
  const wchar_t* chars = nullptr;
  std::wstring value = text && SUCCEEDED(text->GetText(&chars)) && chars ? chars : L"";
  if (text) text->Release();
  return value;
}

// A property bag (not frozen) of key/value pairs.
template <class Pairs>
IKX_PropertySet* Bag(const Pairs& pairs) {
  IKX_PropertySet* bag = nullptr;
  EXPECT_EQ(KcPropertyBagCreate(&bag), S_OK);
  for (const auto& pair : pairs) {
    IKcString* name = nullptr;
    IKcString* value = nullptr;
    KcStringCreate(pair.first, &name);
    KcStringCreate(pair.second.c_str(), &value);
    bag->SetPropertyAsString(name, value);
    value->Release();
    name->Release();
  }
  return bag;
}

// A frozen URL of key/value pairs.
IKX_PropertySet* Url(std::initializer_list<std::pair<const wchar_t*, std::wstring>> pairs) {
  IKX_PropertySet* bag = Bag(pairs);
  IKX_PropertySet* frozen = nullptr;
  EXPECT_EQ(KcPropBagFreeze(bag, &frozen), S_OK);
  bag->Release();
  return frozen;
}

// A text property ("<E_FAIL>" style marker when refused).
std::wstring Property(IUnknown* object, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  if (FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set)))) return L"<no set>";
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  KcStringCreate(key, &name);
  const HRESULT result = set->GetPropertyAsString(name, &value);
  name->Release();
  set->Release();
  if (FAILED(result)) return L"<failed>";
  return Read(value);
}

int32_t LongProperty(IUnknown* object, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  if (FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set)))) return -100;
  IKcString* name = nullptr;
  KcStringCreate(key, &name);
  int32_t value = 0;
  const HRESULT result = set->GetPropertyAsLong(name, &value);
  name->Release();
  set->Release();
  return FAILED(result) ? -1 : value;
}

std::vector<IUnknown*> Drain(IKcEnumUnknown* list) {
  std::vector<IUnknown*> items;
  if (!list) return items;
  IUnknown* item = nullptr;
  while (list->Next(1, &item, nullptr) == S_OK && item) {
    items.push_back(item);
    item = nullptr;
  }
  list->Release();
  return items;
}

void ReleaseAll(std::vector<IUnknown*>& items) {
  for (IUnknown* item : items)
    if (item) item->Release();
  items.clear();
}

std::vector<std::wstring> ChildLabels(IUnknown* item, HRESULT* result = nullptr) {
  IUB_ProviderItem* provider = nullptr;
  item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&provider));
  IKcEnumUnknown* children = nullptr;
  const HRESULT listed = provider->EnumChildren(&children);
  if (result) *result = listed;
  provider->Release();
  std::vector<IUnknown*> items = Drain(children);
  std::vector<std::wstring> labels;
  for (IUnknown* child : items) labels.push_back(Property(child, L"Label"));
  ReleaseAll(items);
  return labels;
}

IUnknown* Child(IUnknown* item, const std::wstring& label) {
  IUB_ProviderItem* provider = nullptr;
  item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&provider));
  IKcEnumUnknown* children = nullptr;
  provider->EnumChildren(&children);
  provider->Release();
  std::vector<IUnknown*> items = Drain(children);
  IUnknown* found = nullptr;
  for (IUnknown*& child : items)
    if (!found && Property(child, L"Label") == label) std::swap(found, child);
  ReleaseAll(items);
  return found;
}

int32_t HasChildren(IUnknown* item) {
  IUB_ProviderItem* provider = nullptr;
  item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&provider));
  int32_t flag = -1;
  provider->HasChildren(&flag);
  provider->Release();
  return flag;
}

// A Unicode library holding the entries (name and comment), written through kxcommon.
void MakeLibrary(const std::wstring& path, const wchar_t* comment,
                 std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries) {
  DeleteFileW(path.c_str());
  ASSERT_EQ(KcLibCreate(Ide()->pool, path.c_str(), comment), 0);
  KCLIB library = KcLibOpen(Ide()->pool, path.c_str(), KC_LIB_WRITE, 0);
  ASSERT_NE(library, nullptr);
  for (const auto& entry : entries) {
    KcLibEntryRecord record{};
    wcsncpy(record.comment, entry.second, 255);
    ASSERT_EQ(KcLibEntryOpen(library, entry.first, KC_LIB_READWRITE, &record), 0);
    KcLibEntryWrite(library, "body", 4);
    ASSERT_EQ(KcLibEntryClose(library), 0);
  }
  KcLibClose(library);
}

IUnknown* LibraryItem(const std::wstring& path, int32_t decorate = 0, const wchar_t* parentType = nullptr) {
  IKX_PropertySet* url = parentType ? Url({{L"service", L"file"}, {L"path", path}, {L"parentType", parentType}})
                                    : Url({{L"service", L"file"}, {L"path", path}});
  IUnknown* item = nullptr;
  EXPECT_EQ(
      Export<FlagCreator>("PL_CreateLibraryItem")(Host(), url, decorate, IID_IUnknown, reinterpret_cast<void**>(&item)),
      S_OK);
  url->Release();
  return item;
}

class LibraryTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Ide(), nullptr);
    ASSERT_NE(Library(), nullptr);
    KxsHostSetMode(1);
  }
  void TearDown() override { KxsHostSetMode(1); }
};

// ---- Listing columns of entry items.

struct LineCase {
  const char* name;
  const char* creator;
  const wchar_t* line;
  const wchar_t* size;
  const wchar_t* compiled;
  const wchar_t* modified;
  const wchar_t* comment;
};

TEST_F(LibraryTree, EntryLinesGiveTheirColumns) {
  const LineCase cases[] = {
      {"compiled and source", "PL_CreateLibraryWindow",
       L"ww_main.win (1234) 01/02/2027 10:11:12 compiled notesw_main.srw (567) 01/03/2027 11:12:13 source notes",
       L"1234", L"01/02/2027 10:11:12", L"01/03/2027 11:12:13", L"source notes"},
      {"compiled alone", "PL_CreateLibraryWindow", L"ww_new.win (9) 12/31/2026 23:59:58 alone", L"9",
       L"12/31/2026 23:59:58", L"12/31/2026 23:59:58", L" "},
      {"a query", "PL_CreateLibraryQuery", L"qq_all.qry (10) 01/02/2027 10:11:12 all rows", L"10",
       L"01/02/2027 10:11:12", L"01/02/2027 10:11:12", L"all rows"},
      {"a query without comment", "PL_CreateLibraryQuery", L"qq_all.qry (10) 01/02/2027 10:11:12 ", L"10",
       L"01/02/2027 10:11:12", L"01/02/2027 10:11:12", L" "},
      {"no parenthesis", "PL_CreateLibraryWindow", L"ww_x.win 01/02/2027 10:11:12", L" ", L" ", L" ", L" "},
      {"empty", "PL_CreateLibraryWindow", L"", L" ", L" ", L" ", L" "},
      {"no blank after the dot", "PL_CreateLibraryQuery", L"qq_all.qry", L" ", L" ", L" ", L" "},
      {"twelve-character size", "PL_CreateLibraryQuery", L"qq_big.qry (123456789012) 01/02/2027 10:11:12 c",
       L"12345678901", L"01/02/2027 10:11:12", L"01/02/2027 10:11:12", L"c"},
      {"cut after the size", "PL_CreateLibraryQuery", L"qq_cut.qry (5)", L"5", L" ", L" ", L" "},
      {"long words", "PL_CreateLibraryPipeLine", L"pp_p.pip (1) 0123456789ABCDEF 0123456789ABCDEF x", L"1",
       L"0123456789A 0123456789A", L"0123456789A 0123456789A", L"x"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto create = Export<EntryCreator>(c.creator);
    ASSERT_NE(create, nullptr);
    IKX_PropertySet* url = Url({{L"path", L"C:\\w\\lib.kxl"}, {L"object", L"x_entry"}});
    IKcString* line = nullptr;
    KcStringCreate(c.line, &line);
    IUnknown* item = nullptr;
    ASSERT_EQ(create(Host(), url, line, IID_IUnknown, reinterpret_cast<void**>(&item)), S_OK);
    line->Release();
    url->Release();
    EXPECT_EQ(Property(item, L"Size"), c.size);
    EXPECT_EQ(Property(item, L"CompilationDate"), c.compiled);
    EXPECT_EQ(Property(item, L"Modification Date"), c.modified);
    EXPECT_EQ(Property(item, L"Comment"), c.comment);
    EXPECT_EQ(Property(item, L"Label"), L"x_entry");
    EXPECT_EQ(Property(item, L"Paste"), L"x_entry");
    EXPECT_EQ(Property(item, L"Version"), L" ");
    item->Release();
  }
}

TEST_F(LibraryTree, EntryItemsHaveTypeServiceAndParents) {
  IKX_PropertySet* url = Url({{L"path", L"C:\\w\\lib.kxl"}, {L"object", L"w_main"}});
  IUnknown* item = nullptr;
  ASSERT_EQ(Export<EntryCreator>("PL_CreateLibraryWindow")(Host(), url, nullptr, IID_IUnknown,
                                                           reinterpret_cast<void**>(&item)),
            S_OK);
  url->Release();
  EXPECT_EQ(Property(item, L"Type"), L"Window");
  EXPECT_EQ(HasChildren(item), 1);
  IKX_LibraryPainterItem* painter = nullptr;
  ASSERT_EQ(item->QueryInterface(IID_IKX_LibraryPainterItem, reinterpret_cast<void**>(&painter)), S_OK);
  IKcString* name = nullptr;
  EXPECT_EQ(painter->GetEntryName(&name), S_OK);
  EXPECT_EQ(Read(name), L"w_main.win");
  painter->Release();
  // The only child outside a browser is the parents heading, over the library file.
  IUnknown* parents = Child(item, L"Parents");
  ASSERT_NE(parents, nullptr);
  EXPECT_EQ(Property(parents, L"Type"), L"^Parents");
  EXPECT_EQ(LongProperty(parents, L"IsDefaultParents"), 1);
  EXPECT_EQ(ChildLabels(item), (std::vector<std::wstring>{L"Parents"}));
  IKX_PropertySet* set = nullptr;
  parents->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set));
  IKcString* key = nullptr;
  KcStringCreate(L"URL", &key);
  IKcString* bag = nullptr;
  ASSERT_EQ(set->GetPropertyAsString(key, &bag), S_OK);
  IKcString* text = nullptr;
  ASSERT_EQ(KcUrlFormat(reinterpret_cast<IKX_PropertySet*>(bag), &text), S_OK);
  const std::wstring shown = Read(text);
  EXPECT_NE(shown.find(L"file://C:\\w\\lib.kxl"), std::wstring::npos) << shown;
  EXPECT_EQ(shown.find(L"object="), std::wstring::npos) << shown;
  bag->Release();
  key->Release();
  set->Release();
  parents->Release();
  item->Release();
}

// ---- Headings of a library and what they list.

struct ModeCase {
  uint32_t mode;
  std::vector<std::wstring> labels;
};

TEST_F(LibraryTree, LibraryHeadingsFollowTheHostMode) {
  const std::wstring path = kxsupport::FreshTempPath(L"lt", L"modes.kxl");
  MakeLibrary(path, L"modes", {{L"w_main.win", L""}});
  const ModeCase cases[] = {
      {0x01,
       {L"Parents", L"Applications", L"Gridvales", L"Functions", L"Menus", L"Pipelines", L"Projects", L"Proxies",
        L"Queries", L"Structures", L"User Objects", L"Windows"}},
      {0x02, {L"Parents", L"Reports", L"Queries"}},
      {0x102, {L"Parents", L"Reports", L"Pipelines", L"Queries", L"Forms"}},
      {0x08, {L"Parents", L"Gridvales", L"Queries"}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    KxsHostSetMode(c.mode);
    IUnknown* library = LibraryItem(path);
    EXPECT_EQ(ChildLabels(library), c.labels);
    if (c.mode == 0x102) {
      IUnknown* forms = Child(library, L"Forms");
      ASSERT_NE(forms, nullptr);
      EXPECT_EQ(Property(forms, L"Type"), L"Windows");  // the label changes, the type stays
      forms->Release();
    }
    library->Release();
  }
  DeleteFileW(path.c_str());
}

TEST_F(LibraryTree, HeadingsListTheirCompiledEntries) {
  const std::wstring path = kxsupport::FreshTempPath(L"lt", L"entries.kxl");
  MakeLibrary(path, L"entries",
              {{L"w_main.win", L"main window"},
               {L"w_main.srw", L"main source"},
               {L"w_new.srw", L"only source"},
               {L"s_data.srs", L""},
               {L"s_data.str", L""},
               {L"q_all.qry", L"rows"},
               {L"q_all.srq", L""},
               {L"f_one.fun", L""},
               {L"f_one.srf", L""},
               {L"p_move.pip", L""},
               {L"p_move.srp", L""}});
  IUnknown* library = LibraryItem(path);
  IUnknown* windows = Child(library, L"Windows");
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(HasChildren(windows), 1);
  EXPECT_EQ(ChildLabels(windows), (std::vector<std::wstring>{L"w_main"}));
  IUnknown* main = Child(windows, L"w_main");
  ASSERT_NE(main, nullptr);
  const std::wstring line = Property(main, L"EntryLine");
  EXPECT_EQ(line.rfind(L"ww_main.win (4) ", 0), 0u) << line;
  EXPECT_NE(line.find(L"main windowsw_main.srw (4) "), std::wstring::npos) << line;
  EXPECT_EQ(Property(main, L"Comment"), L"main source");
  EXPECT_EQ(Property(main, L"Size"), L"4");
  EXPECT_EQ(Property(main, L"Type"), L"Window");
  main->Release();
  windows->Release();

  IUnknown* structures = Child(library, L"Structures");
  EXPECT_EQ(ChildLabels(structures), (std::vector<std::wstring>{L"s_data"}));
  structures->Release();
  IUnknown* queries = Child(library, L"Queries");
  IUnknown* all = Child(queries, L"q_all");
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(Property(all, L"EntryLine").find(L"sq_all"), std::wstring::npos);  // the compiled line alone
  EXPECT_EQ(Property(all, L"Comment"), L"rows");
  all->Release();
  queries->Release();
  IUnknown* pipelines = Child(library, L"Pipelines");
  EXPECT_EQ(ChildLabels(pipelines), (std::vector<std::wstring>{L"p_move"}));
  pipelines->Release();
  IUnknown* functions = Child(library, L"Functions");
  EXPECT_EQ(ChildLabels(functions), (std::vector<std::wstring>{L"f_one"}));
  functions->Release();
  IUnknown* menus = Child(library, L"Menus");
  EXPECT_EQ(HasChildren(menus), 0);
  EXPECT_TRUE(ChildLabels(menus).empty());
  menus->Release();
  library->Release();
  DeleteFileW(path.c_str());
}

TEST_F(LibraryTree, TooLongLibraryPathsAreRefusedNotCut) {
  // The first 259 characters name a real library; the whole path names nothing.
  const std::wstring folder = kxsupport::FreshTempPath(L"lt", L"long");
  CreateDirectoryW(folder.c_str(), nullptr);
  std::wstring path = folder + L"\\";
  while (path.size() < 255) path += L"d";
  path += L".kxl";
  ASSERT_EQ(path.size(), 259u);
  MakeLibrary(path, L"short", {{L"w_main.win", L""}});
  const std::wstring longer = path + L"x";
  IUnknown* library = LibraryItem(longer);
  IUnknown* windows = Child(library, L"Windows");
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(HasChildren(windows), 0);
  HRESULT result = E_UNEXPECTED;
  EXPECT_TRUE(ChildLabels(windows, &result).empty());
  EXPECT_EQ(result, S_OK);
  windows->Release();
  library->Release();
  IUnknown* real = LibraryItem(path);
  IUnknown* realWindows = Child(real, L"Windows");
  EXPECT_EQ(ChildLabels(realWindows), (std::vector<std::wstring>{L"w_main"}));
  realWindows->Release();
  real->Release();
  DeleteFileW(path.c_str());
  RemoveDirectoryW(folder.c_str());
}

TEST_F(LibraryTree, LibrariesHeadingListsAFolderByFullPath) {
  const std::wstring folder = kxsupport::FreshTempPath(L"lt", L"folder");
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW((folder + L"\\sub.kxl").c_str(), nullptr);
  MakeLibrary(folder + L"\\b.kxl", L"second", {});
  MakeLibrary(folder + L"\\a.kxl", L"first", {});
  // A hidden library is not listed, as a folder listing leaves hidden files out.
  MakeLibrary(folder + L"\\hidden.kxl", L"hidden", {});
  SetFileAttributesW((folder + L"\\hidden.kxl").c_str(), FILE_ATTRIBUTE_HIDDEN);
  FILE* bogus = _wfopen((folder + L"\\c.kxl").c_str(), L"wb");
  fputs("not a library", bogus);
  fclose(bogus);
  wchar_t before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  for (const std::wstring& shown : {folder, folder + L"\\"}) {
    SCOPED_TRACE(std::string(shown.begin(), shown.end()));
    IKX_PropertySet* url = Url({{L"service", L"file"}, {L"path", shown}});
    IUnknown* heading = nullptr;
    ASSERT_EQ(
        Export<UrlCreator>("PL_CreateLibraryExpansions")(Host(), url, IID_IUnknown, reinterpret_cast<void**>(&heading)),
        S_OK);
    url->Release();
    EXPECT_EQ(Property(heading, L"Label"), L"Libraries");
    EXPECT_EQ(HasChildren(heading), 1);
    IUB_ProviderItem* provider = nullptr;
    heading->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&provider));
    IKcEnumUnknown* children = nullptr;
    EXPECT_EQ(provider->EnumChildren(&children), S_OK);
    provider->Release();
    std::vector<IUnknown*> items = Drain(children);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(Property(items[0], L"Label"), L"a.kxl");
    EXPECT_EQ(Property(items[0], L"Comment"), L"first");
    EXPECT_EQ(Property(items[1], L"Label"), L"b.kxl");
    EXPECT_EQ(Property(items[1], L"Comment"), L"second");
    EXPECT_EQ(Property(items[1], L"Type"), L"Library");
    ReleaseAll(items);
    heading->Release();
    wchar_t after[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(after, before);
  }
  IKX_PropertySet* empty = Url({{L"service", L"file"}, {L"path", L""}});
  IUnknown* heading = nullptr;
  ASSERT_EQ(
      Export<UrlCreator>("PL_CreateLibraryExpansions")(Host(), empty, IID_IUnknown, reinterpret_cast<void**>(&heading)),
      S_OK);
  empty->Release();
  HRESULT result = S_OK;
  ChildLabels(heading, &result);
  EXPECT_EQ(result, E_FAIL);
  heading->Release();
  DeleteFileW((folder + L"\\a.kxl").c_str());
  DeleteFileW((folder + L"\\b.kxl").c_str());
  DeleteFileW((folder + L"\\c.kxl").c_str());
  SetFileAttributesW((folder + L"\\hidden.kxl").c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW((folder + L"\\hidden.kxl").c_str());
  RemoveDirectoryW((folder + L"\\sub.kxl").c_str());
  RemoveDirectoryW(folder.c_str());
}

TEST_F(LibraryTree, LibraryLabels) {
  IUnknown* plain = LibraryItem(L"D:\\work\\app.kxl");
  EXPECT_EQ(Property(plain, L"Label"), L"app.kxl");
  EXPECT_EQ(Property(plain, L"Comment"), L" ");
  EXPECT_EQ(Property(plain, L"Type"), L"Library");
  EXPECT_EQ(HasChildren(plain), 1);
  plain->Release();
  IUnknown* decorated = LibraryItem(L"D:\\work\\app.kxl", 1);
  EXPECT_EQ(Property(decorated, L"Label"), L"app.kxl (D:\\work)");
  decorated->Release();
  IUnknown* listed = LibraryItem(L"D:\\work\\app.kxl", 0, L"Library List");
  EXPECT_EQ(Property(listed, L"Label"), L"D:\\work\\app.kxl");
  listed->Release();
  IUnknown* other = LibraryItem(L"D:\\work\\app.kxl", 0, L"Something");
  EXPECT_EQ(Property(other, L"Label"), L" ");
  other->Release();
  IUnknown* none = LibraryItem(L"");
  EXPECT_EQ(Property(none, L"Label"), L" ");
  none->Release();
}

TEST_F(LibraryTree, LibraryProviderMakesEntriesOfKxlUrls) {
  IUB_Provider* provider = nullptr;
  ASSERT_EQ(Export<ProviderCreator>("PL_CreateLibraryProvider")(Host(), IID_IUB_Provider,
                                                                reinterpret_cast<void**>(&provider)),
            S_OK);
  struct Case {
    const char* name;
    std::vector<std::pair<const wchar_t*, std::wstring>> keys;
    HRESULT result;
    const wchar_t* label;
    const wchar_t* type;
  } cases[] = {
      {"a window",
       {{L"service", L"kxl"}, {L"path", L"C:\\l.kxl"}, {L"object", L"w_a"}, {L"type", L"Window"}},
       S_OK,
       L"w_a",
       L"Window"},
      {"a proxy",
       {{L"service", L"kxl"}, {L"path", L"C:\\l.kxl"}, {L"object", L"x_a"}, {L"type", L"Proxy"}},
       S_OK,
       L"x_a",
       L"Proxy"},
      {"no entry class",
       {{L"service", L"kxl"}, {L"path", L"C:\\l.kxl"}, {L"object", L"w_a"}, {L"type", L"Form"}},
       E_UNEXPECTED,
       nullptr,
       nullptr},
      {"another service",
       {{L"service", L"file"}, {L"object", L"w_a"}, {L"type", L"Window"}},
       E_UNEXPECTED,
       nullptr,
       nullptr},
      {"no object", {{L"service", L"kxl"}, {L"type", L"Window"}}, E_UNEXPECTED, nullptr, nullptr},
      {"a category: its kind letter's caption",
       {{L"service", L"kxl"}, {L"object", L"w_a"}, {L"type", L"Window"}, {L"browse", L"e"}},
       S_OK,
       L"Events",
       L"Category"},
      {"a category of no kind: the sub-item's name",
       {{L"service", L"kxl"}, {L"object", L"w_a"}, {L"type", L"Window"}, {L"browse", L"b"}, {L"subitem", L"cb_ok"}},
       S_OK,
       L"cb_ok",
       L"Category"},
      {"a text",
       {{L"service", L"kxl"}, {L"object", L"w_a"}, {L"type", L"Window"}, {L"text", L"x"}},
       S_OK,
       L"x",
       L"TextItem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IKX_PropertySet* bag = Bag(c.keys);
    IUB_ProviderItem* item = nullptr;
    EXPECT_EQ(provider->CreateItem(bag, &item), c.result);
    bag->Release();
    if (c.label) {
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(Property(item, L"Label"), c.label);
      EXPECT_EQ(Property(item, L"Type"), c.type);
      item->Release();
    } else {
      EXPECT_EQ(item, nullptr);
    }
  }
  IUB_ProviderItem* item = nullptr;
  EXPECT_EQ(provider->CreateItem(nullptr, &item), E_INVALIDARG);
  provider->Release();
}

// ---- The painter's menu of a library (development environment, nothing owned, offline).

std::vector<std::pair<int32_t, int32_t>> Menu(IUnknown* item) {
  IUB_ProviderItem* provider = nullptr;
  item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&provider));
  IKcEnumUnknown* actions = nullptr;
  EXPECT_EQ(provider->EnumActions(&actions), S_OK);
  provider->Release();
  std::vector<IUnknown*> entries = Drain(actions);
  std::vector<std::pair<int32_t, int32_t>> menu;
  for (IUnknown* entry : entries)
    menu.emplace_back(LongProperty(entry, L"CommandId"), std::max(0, LongProperty(entry, L"InsertSeparatorAfter")));
  ReleaseAll(entries);
  return menu;
}

TEST_F(LibraryTree, LibraryMenusFollowTheHostMode) {
  const std::wstring path = kxsupport::FreshTempPath(L"lt", L"menu.kxl");
  MakeLibrary(path, L"menu", {{L"w_main.srw", L""}});
  IUnknown* library = LibraryItem(path);
  const std::vector<std::pair<int32_t, int32_t>> menu = Menu(library);
  library->Release();
  std::vector<int32_t> commands;
  for (const auto& entry : menu) commands.push_back(entry.first);
  // Search | Delete, Remove Library | Import, Import KX Extension | Optimize, Build Runtime
  // Library | Print Directory | Show | Properties.
  ASSERT_GE(commands.size(), 10u);
  EXPECT_EQ(commands[0], 20090);
  EXPECT_EQ(menu[0].second, 1);
  EXPECT_EQ(commands[2], 20116);
  EXPECT_EQ(commands[3], 1616);
  EXPECT_EQ(commands[4], 1642);
  EXPECT_EQ(commands[5], 20014);
  EXPECT_EQ(commands[6], 20015);
  EXPECT_EQ(commands[7], 20027);
  EXPECT_EQ(commands[8], 20108);
  EXPECT_EQ(commands.back(), 20022);
  DeleteFileW(path.c_str());
}

// A library appended to an executable: its headings list its compiled entries, its
// entries have no actions, and its menu has no import, optimize or build entries.
TEST_F(LibraryTree, LibrariesAppendedToExecutables) {
  const std::wstring lib = kxsupport::FreshTempPath(L"lt", L"appended.kxl");
  const std::wstring exe = kxsupport::FreshTempPath(L"lt", L"app.exe");
  MakeLibrary(lib, L"appended", {{L"w_main.win", L""}, {L"w_main.srw", L""}, {L"d_rep.gvo", L""}});
  FILE* file = _wfopen(exe.c_str(), L"wb");
  const std::string program = "MZ" + std::string(510, '\0');
  fwrite(program.data(), 1, program.size(), file);
  fclose(file);
  ASSERT_EQ(KcLibAppendToExecutable(Ide()->pool, lib.c_str(), exe.c_str()), 0);
  ASSERT_EQ(KcLibFileKind(Ide()->pool, exe.c_str()), 2);
  IUnknown* library = LibraryItem(exe);
  IUnknown* windows = Child(library, L"Windows");
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(ChildLabels(windows), (std::vector<std::wstring>{L"w_main"}));
  IUnknown* main = Child(windows, L"w_main");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(Menu(main).empty());
  main->Release();
  windows->Release();
  IUnknown* gridvales = Child(library, L"Gridvales");
  EXPECT_EQ(ChildLabels(gridvales), (std::vector<std::wstring>{L"d_rep"}));
  gridvales->Release();
  for (const auto& entry : Menu(library))
    for (int32_t command : {1616, 1642, 20014, 20015}) EXPECT_NE(entry.first, command);
  library->Release();
  DeleteFileW(lib.c_str());
  DeleteFileW(exe.c_str());
}

// With the host's run-time listing service the headings probe and the applications list
// through the run time's library calls: a structures heading then counts only ".str"
// lines, where the shared run time's probe takes any entry of either extension.
TEST_F(LibraryTree, RuntimeListingRoute) {
  const std::wstring path = kxsupport::FreshTempPath(L"lt", L"runtime.kxl");
  MakeLibrary(path, L"runtime",
              {{L"s_data.srs", L""}, {L"w_src.srw", L""}, {L"a_app.apl", L"app"}, {L"a_app.sra", L""}});
  constexpr IID kRuntimeListing = {0xF929888B, 0x0C5D, 0x11D2, {0xA4, 0xB2, 0x08, 0x00, 0x09, 0xDC, 0xA9, 0xDB}};
  for (bool runtime : {false, true}) {
    SCOPED_TRACE(runtime ? "run time" : "shared run time");
    IKcString* service = nullptr;
    KcStringCreate(L"listing", &service);
    if (runtime) {
      ASSERT_EQ(Ide()->services->RegisterService(kRuntimeListing, service), S_OK);
    }
    IUnknown* library = LibraryItem(path);
    IUnknown* structures = Child(library, L"Structures");
    ASSERT_NE(structures, nullptr);
    EXPECT_EQ(HasChildren(structures), runtime ? 0 : 1);
    structures->Release();
    IUnknown* applications = Child(library, L"Applications");
    EXPECT_EQ(HasChildren(applications), 1);
    EXPECT_EQ(ChildLabels(applications), (std::vector<std::wstring>{L"a_app"}));
    applications->Release();
    library->Release();
    if (runtime) Ide()->services->RevokeService(kRuntimeListing);
    service->Release();
  }
  DeleteFileW(path.c_str());
}

// The namespace view's applications heading reads the target's libraries through the run
// time's library calls when the host offers the run-time listing service. Those calls take
// paths in the ANSI code page: a library in a folder whose name that code page cannot hold
// is listed only by the shared run time's route.
TEST_F(LibraryTree, NamespaceApplicationsRuntimeListingRoute) {
  const std::wstring folder = kxsupport::FreshTempPath(L"lt", L"nsruntime");
  const std::wstring wide = folder + L"\\\u0416\u4E2D";
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW(wide.c_str(), nullptr);
  const std::wstring one = folder + L"\\one.kxl", two = wide + L"\\two.kxl";
  MakeLibrary(one, L"one", {{L"a_one.apl", L"first"}, {L"a_one.sra", L""}, {L"w_one.win", L""}});
  MakeLibrary(two, L"two", {{L"a_two.apl", L"second"}, {L"a_two.sra", L""}});
  const std::wstring target = folder + L"\\app.kxt";
  FILE* file = _wfopen(target.c_str(), L"wb");
  const std::wstring list =
      L"type \"KX\";\r\nappname \"app\";\r\napplib \"one.kxl\";\r\nliblist \"one.kxl;\u0416\u4E2D\\\\two.kxl;\";\r\n";
  fputs(kxsupport::Narrow(list).c_str(), file);
  fclose(file);
  ASSERT_NE(KxsHostSetTarget(target.c_str()), 0);
  constexpr IID kRuntimeListing = {0xF929888B, 0x0C5D, 0x11D2, {0xA4, 0xB2, 0x08, 0x00, 0x09, 0xDC, 0xA9, 0xDB}};
  IKX_PropertySet* url =
      Url({{L"service", L"file"}, {L"path", target}, {L"target", target}, {L"nsName", L"<No Namespace Items>"}});
  for (bool runtime : {false, true}) {
    SCOPED_TRACE(runtime ? "run time" : "shared run time");
    IKcString* service = nullptr;
    KcStringCreate(L"listing", &service);
    if (runtime) {
      ASSERT_EQ(Ide()->services->RegisterService(kRuntimeListing, service), S_OK);
    }
    IUnknown* node = nullptr;
    ASSERT_EQ(
        Export<FlagCreator>("PL_CreateNamespaceItem")(Host(), url, 1, IID_IUnknown, reinterpret_cast<void**>(&node)),
        S_OK);
    IUnknown* heading = Child(node, L"Applications");
    node->Release();
    ASSERT_NE(heading, nullptr);
    HRESULT result = E_FAIL;
    const std::vector<std::wstring> listed = ChildLabels(heading, &result);
    const std::vector<std::wstring> want =
        runtime ? std::vector<std::wstring>{L"a_one"} : std::vector<std::wstring>{L"a_one", L"a_two"};
    EXPECT_EQ(listed, want);
    EXPECT_EQ(result, S_OK);
    heading->Release();
    if (runtime) Ide()->services->RevokeService(kRuntimeListing);
    service->Release();
  }
  url->Release();
  DeleteFileW(one.c_str());
  DeleteFileW(two.c_str());
  DeleteFileW(target.c_str());
  RemoveDirectoryW(wide.c_str());
  RemoveDirectoryW(folder.c_str());
}

// ---- The paste text of a signature.

TEST_F(LibraryTree, PasteSignatures) {
  auto build = Export<PasteBuilder>("PL_BuildPasteSignature");
  ASSERT_NE(build, nullptr);
  std::wstring many = L"f (";
  std::wstring manyWant = L"f(";
  for (int i = 0; i < 40; ++i) {
    many += i ? L",a" : L"a";
    manyWant += i ? L",/*a*/" : L"/*a*/";
  }
  many += L")";
  manyWant += L")";
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"of_test (integer a, string b)", L"of_test(/*integer a*/, /*string b*/)"},
      {L"of_run ( )", L"of_run( )"},
      {L"of_none ()", L"of_none()"},
      {L"of_one(long al_x) returns long", L"of_one(/*long al_x*/) returns long"},
      // Blanks at an argument's edges stay outside its comment, the last argument's too.
      {L"Add( long a, long b ) returns long", L"Add( /*long a*/, /*long b*/ ) returns long"},
      {L"f(  a  ,  b  )", L"f(  /*a*/  ,  /*b*/  )"},
      {L"g( x (1 ) )", L"g( /*x (1 )*/ )"},
      {L"no arguments", L"noarguments"},
      {L"", L""},
      {many, manyWant},
  };
  for (const auto& c : cases) {
    wchar_t* text = nullptr;
    ASSERT_EQ(build(Ide()->pool, c.first.c_str(), &text), S_OK);
    EXPECT_EQ(std::wstring(text), c.second);
    KcPoolFree(Ide()->pool, text);
  }
  wchar_t* text = nullptr;
  EXPECT_EQ(build(Ide()->pool, nullptr, &text), E_INVALIDARG);
}

// ---- The library list of the current target.

TEST_F(LibraryTree, LibraryListOfTheCurrentTarget) {
  const std::wstring folder = kxsupport::FreshTempPath(L"lt", L"target");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring target = folder + L"\\app.kxt";
  FILE* file = _wfopen(target.c_str(), L"wb");
  fputs("type \"KX\";\r\nappname \"app\";\r\napplib \"a.kxl\";\r\nliblist \"a.kxl;A.KXL;b.kxl\";\r\n", file);
  fclose(file);
  ASSERT_NE(KxsHostSetTarget(target.c_str()), 0);
  auto read = Export<ListReader>("PL_CheckLibraryInList");
  wchar_t* list = read(Ide());
  ASSERT_NE(list, nullptr);
  const std::wstring text(list);
  KcPoolFree(Ide()->pool, list);
  EXPECT_NE(text.find(L"a.kxl"), std::wstring::npos) << text;
  auto has = Export<ListTest>("PL_IsInLibraryList");
  EXPECT_EQ(has(Ide(), (folder + L"\\B.KXL").c_str()), 1);
  EXPECT_EQ(has(Ide(), (folder + L"\\c.kxl").c_str()), 0);

  IKX_PropertySet* url = Url({{L"service", L"file"}});
  IUnknown* heading = nullptr;
  ASSERT_EQ(Export<UrlCreator>("FP_CreateLibraryListExpansions")(Host(), url, IID_IUnknown,
                                                                 reinterpret_cast<void**>(&heading)),
            S_OK);
  url->Release();
  EXPECT_EQ(HasChildren(heading), 1);
  // The first of paths equal ignoring case is kept; labels are whole paths.
  EXPECT_EQ(ChildLabels(heading), (std::vector<std::wstring>{folder + L"\\a.kxl", folder + L"\\b.kxl"}));
  heading->Release();
  DeleteFileW(target.c_str());
  RemoveDirectoryW(folder.c_str());
}

// ---- Workspace, target and their headings.

TEST_F(LibraryTree, TargetsHeadingListsTheWorkspaceModelsTargets) {
  const std::wstring folder = kxsupport::FreshTempPath(L"lt", L"targets");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring target = folder + L"\\app.kxt";
  FILE* file = _wfopen(target.c_str(), L"wb");
  fputs("type \"KX\";\r\nappname \"app\";\r\napplib \"a.kxl\";\r\nliblist \"a.kxl\";\r\n", file);
  fclose(file);
  ASSERT_NE(KxsHostSetTarget(target.c_str()), 0);
  struct Case {
    const wchar_t* path;
    HRESULT result;
    std::vector<std::wstring> labels;
  } cases[] = {{L"C:\\w\\app.kxw", S_OK, {target}}, {L"C:\\w\\app.kxt", E_FAIL, {}}};
  for (const Case& c : cases) {
    IKX_PropertySet* url = Url({{L"service", L"file"}, {L"path", c.path}});
    IUnknown* heading = nullptr;
    ASSERT_EQ(
        Export<UrlCreator>("FP_CreateTargetExpansions")(Host(), url, IID_IUnknown, reinterpret_cast<void**>(&heading)),
        S_OK);
    url->Release();
    EXPECT_EQ(Property(heading, L"Label"), L"Targets");
    EXPECT_EQ(HasChildren(heading), 1);
    HRESULT result = S_OK;
    // The model holds the targets this process loaded, in order: this one last.
    const std::vector<std::wstring> labels = ChildLabels(heading, &result);
    EXPECT_EQ(result, c.result);
    if (c.labels.empty()) EXPECT_TRUE(labels.empty());
    else EXPECT_TRUE(!labels.empty() && labels.back() == c.labels.back());
    heading->Release();
  }
  // A live target shows its whole path, a detached one its file name; both are "Targets".
  IKX_PropertySet* url = Url({{L"service", L"file"}, {L"path", target}});
  for (int32_t detached : {0, 1}) {
    IUnknown* item = nullptr;
    ASSERT_EQ(Export<FlagCreator>("FP_CreateTargetItem")(Host(), url, detached, IID_IUnknown,
                                                         reinterpret_cast<void**>(&item)),
              S_OK);
    EXPECT_EQ(Property(item, L"Label"), detached ? L"app.kxt" : target);
    EXPECT_EQ(Property(item, L"Type"), L"Targets");
    EXPECT_EQ(HasChildren(item), 1);
    // Outside a browser the children are the parents heading alone.
    EXPECT_EQ(ChildLabels(item), (std::vector<std::wstring>{L"Parents"}));
    item->Release();
  }
  url->Release();
  // "(No Workspace)": its only child is the parents heading.
  IKX_PropertySet* none = Url({{L"service", L"file"}});
  IUnknown* workspace = nullptr;
  ASSERT_EQ(Export<FlagCreator>("FP_CreateWorkspaceItem")(Host(), none, 0, IID_IUnknown,
                                                          reinterpret_cast<void**>(&workspace)),
            S_OK);
  none->Release();
  EXPECT_EQ(Property(workspace, L"Label"), L"(No Workspace)");
  EXPECT_EQ(Property(workspace, L"Type"), L"Workspaces");
  EXPECT_EQ(ChildLabels(workspace), (std::vector<std::wstring>{L"Parents"}));
  workspace->Release();
  DeleteFileW(target.c_str());
  RemoveDirectoryW(folder.c_str());
}

// A live workspace item refuses an edit of the open workspace while its file is read-only
// (0x70000052 answered 1, after the warning); a detached one does not listen.
TEST_F(LibraryTree, ReadOnlyWorkspaceRefusesEdits) {
  const std::wstring file = kxsupport::FreshTempPath(L"lt", L"locked.kxw");
  FILE* made = _wfopen(file.c_str(), L"wb");
  fputs("Save Format v3.0\r\n@begin Targets\r\n@end;\r\n", made);
  fclose(made);
  KxsHostSetWorkspaceFile(file.c_str());
  ISyNotify* notify = nullptr;
  ASSERT_EQ(Ide()->services->QueryService(IID_ISyNotify, reinterpret_cast<void**>(&notify)), S_OK);
  IKX_PropertySet* url = Url({{L"service", L"file"}, {L"path", file}});
  for (bool readOnly : {false, true}) {
    SetFileAttributesW(file.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
    for (int32_t detached : {0, 1}) {
      SCOPED_TRACE(std::to_string(readOnly) + " " + std::to_string(detached));
      IUnknown* item = nullptr;
      ASSERT_EQ(Export<FlagCreator>("FP_CreateWorkspaceItem")(Host(), url, detached, IID_IUnknown,
                                                              reinterpret_cast<void**>(&item)),
                S_OK);
      KxsHostQueueAnswer(IDOK);
      int32_t refused = 0;
      notify->Broadcast(nullptr, 0x70000052u, nullptr, &refused);
      EXPECT_EQ(refused, readOnly && !detached ? 1 : 0);
      item->Release();
    }
  }
  // Released items no longer listen.
  int32_t refused = 0;
  notify->Broadcast(nullptr, 0x70000052u, nullptr, &refused);
  EXPECT_EQ(refused, 0);
  url->Release();
  notify->Release();
  KxsHostSetWorkspaceFile(L"");
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(file.c_str());
}

// Proxies, workspaces and targets register their images with the host's image service
// once, under their keys; further items reuse them.
TEST_F(LibraryTree, ImagesRegisteredUnderTheirKeys) {
  // The development core's image service, registered with the host for the test.
  auto create = reinterpret_cast<HRESULT (*)(IKX_ImageService**)>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"kxdevcore.dll"), "KX_CreateImageService")));
  ASSERT_NE(create, nullptr);
  IKX_ImageService* images = nullptr;
  ASSERT_EQ(create(&images), S_OK);
  ASSERT_EQ(Ide()->services->RegisterService(IID_IKX_ImageService, images), S_OK);
  struct Case {
    const char* creator;
    bool entry;
  } cases[] = {{"PL_CreateLibraryProxy", true}, {"FP_CreateWorkspaceItem", false}, {"FP_CreateTargetItem", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.creator);
    int32_t first = -2;
    for (int round = 0; round < 2; ++round) {
      IKX_PropertySet* url = Url({{L"path", L"C:\\w\\app.kxt"}, {L"object", L"x_a"}});
      IUnknown* item = nullptr;
      const HRESULT made =
          c.entry ? Export<EntryCreator>(c.creator)(Host(), url, nullptr, IID_IUnknown, reinterpret_cast<void**>(&item))
                  : Export<FlagCreator>(c.creator)(Host(), url, 1, IID_IUnknown, reinterpret_cast<void**>(&item));
      ASSERT_EQ(made, S_OK);
      url->Release();
      const int32_t image = LongProperty(item, L"ImageIndex");
      EXPECT_GE(image, 0);
      if (round == 0) first = image;
      else EXPECT_EQ(image, first);
      item->Release();
    }
  }
  constexpr GUID kProxyImages = {0xB0DB8F94, 0xCA3D, 0x11D1, {0xA4, 0xA6, 0x08, 0x00, 0x09, 0xDC, 0xA9, 0xDB}};
  int index = -1;
  EXPECT_EQ(images->FindTypeImage(kProxyImages, &index), S_OK);
  EXPECT_GE(index, 0);
  Ide()->services->RevokeService(IID_IKX_ImageService);
  images->Release();
}

// ---- Item states from the Git/SVN module.

TEST_F(LibraryTree, ModuleStatesOfEntries) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring module(self);
  module = module.substr(0, module.find_last_of(L'\\'));
  module = module.substr(0, module.find_last_of(L'\\')) + L"\\srcctl\\kxsrcctl.dll";
  HMODULE srcctl = LoadLibraryW(module.c_str());
  ASSERT_NE(srcctl, nullptr) << std::string(module.begin(), module.end());
  Ide()->sourceControlModule = srcctl;
  const std::wstring log = kxsupport::FreshTempPath(L"lt", L"srcctl.log");
  SetEnvironmentVariableW(L"KX_SRCCTL_LOG", log.c_str());
  struct Case {
    const char* script;
    int32_t state;
  } cases[] = {{"valid=1;status.C:\\w\\lib.kxl=8", 8},
               {"valid=0;status.C:\\w\\lib.kxl=8", -1},
               {"valid=1;status.C:\\w\\other.kxl=8", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    SetEnvironmentVariableA("KX_SRCCTL_SCRIPT", c.script);
    IKX_PropertySet* url = Url({{L"path", L"C:\\w\\lib.kxl"}, {L"object", L"w_main"}});
    IUnknown* item = nullptr;
    ASSERT_EQ(Export<EntryCreator>("PL_CreateLibraryWindow")(Host(), url, nullptr, IID_IUnknown,
                                                             reinterpret_cast<void**>(&item)),
              S_OK);
    url->Release();
    EXPECT_EQ(LongProperty(item, L"StateImageIndex"), c.state);
    item->Release();
  }
  // The module's calls as it logged them; its tree-view handle and type calls by name.
  using SetTree = void(__stdcall*)(HWND);
  using GetType = int(__stdcall*)();
  auto setTree = reinterpret_cast<SetTree>(
      reinterpret_cast<void*>(GetProcAddress(srcctl, "?SetTreeViewHandle@@YGXPAUHWND__@@@Z")));
  auto getType = reinterpret_cast<GetType>(
      reinterpret_cast<void*>(GetProcAddress(srcctl, "?GetSourceControlType@@YG?AW4SourceControlType@@XZ")));
  ASSERT_NE(setTree, nullptr);
  ASSERT_NE(getType, nullptr);
  setTree(nullptr);
  SetEnvironmentVariableA("KX_SRCCTL_SCRIPT", "type=1");
  EXPECT_EQ(getType(), 1);
  const std::string logged = kxsupport::ReadFileBytes(log);
  EXPECT_NE(logged.find("DoesSourceControlValid \nGetStatusByItem p|C:\\w\\lib.kxl\n"), std::string::npos) << logged;
  EXPECT_NE(logged.find("SetTreeViewHandle -\nGetSourceControlType \n"), std::string::npos) << logged;
  SetEnvironmentVariableA("KX_SRCCTL_SCRIPT", nullptr);
  SetEnvironmentVariableW(L"KX_SRCCTL_LOG", nullptr);
  DeleteFileW(log.c_str());
  Ide()->sourceControlModule = nullptr;
  FreeLibrary(srcctl);
}

// ---- Fuzz: listing lines, target files and workspace files give a result, never a crash.

TEST_F(LibraryTree, FuzzedListingLines) {
  const wchar_t* pieces[] = {L"ww_a.win",   L" ",        L"(",        L")", L"12",
                             L"01/02/2027", L"10:11:12", L"sw_a.srw", L".", L"xxxxxxxxxxxxxxxxxxxxxxxx",
                             L"\t",         L"::"};
  unsigned seed = 89;
  const char* creators[] = {"PL_CreateLibraryWindow", "PL_CreateLibraryQuery", "PL_CreateLibraryFunction"};
  for (int round = 0; round < 600; ++round) {
    std::wstring line;
    const int count = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 14;
    for (int i = 0; i < count; ++i) line += pieces[((seed = seed * 1103515245u + 12345u) >> 16) % 12];
    IKX_PropertySet* url = Url({{L"path", L"C:\\w\\lib.kxl"}, {L"object", L"w_a"}});
    IKcString* text = nullptr;
    KcStringCreate(line.c_str(), &text);
    IUnknown* item = nullptr;
    ASSERT_EQ(
        Export<EntryCreator>(creators[round % 3])(Host(), url, text, IID_IUnknown, reinterpret_cast<void**>(&item)),
        S_OK);
    for (const wchar_t* key : {L"Size", L"CompilationDate", L"Modification Date", L"Comment"})
      EXPECT_LE(Property(item, key).size(), line.size() + 24);
    item->Release();
    text->Release();
    url->Release();
  }
}

TEST_F(LibraryTree, FuzzedTargetAndWorkspaceFiles) {
  const std::string pieces[] = {"liblist \"",
                                "a.kxl;",
                                ";",
                                "\"",
                                ";\r\n",
                                "applib ",
                                "\"b.kxl\";",
                                "type \"KX\";",
                                "\r\n",
                                "\n",
                                "\\\\",
                                std::string(300, 'z'),
                                std::string("\0\xff", 2),
                                "@begin Targets"};
  const std::wstring folder = kxsupport::FreshTempPath(L"lt", L"fuzz");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring target = folder + L"\\app.kxt";
  unsigned seed = 7;
  for (int round = 0; round < 60; ++round) {
    std::string text;
    const int count = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 12;
    for (int i = 0; i < count; ++i) text += pieces[((seed = seed * 1103515245u + 12345u) >> 16) % 14];
    FILE* file = _wfopen(target.c_str(), L"wb");
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
    KxsHostSetTarget(target.c_str());
    wchar_t* list = Export<ListReader>("PL_CheckLibraryInList")(Ide());
    if (list) KcPoolFree(Ide()->pool, list);
    IKX_PropertySet* url = Url({{L"service", L"file"}, {L"path", target}});
    for (const char* creator : {"FP_CreateLibraryListExpansions", "FP_CreateTargetExpansions"}) {
      IUnknown* heading = nullptr;
      ASSERT_EQ(Export<UrlCreator>(creator)(Host(), url, IID_IUnknown, reinterpret_cast<void**>(&heading)), S_OK);
      HRESULT result = S_OK;
      ChildLabels(heading, &result);
      EXPECT_TRUE(result == S_OK || result == E_FAIL) << result;
      heading->Release();
    }
    for (const char* creator : {"FP_CreateWorkspaceItem", "FP_CreateTargetItem"}) {
      IUnknown* item = nullptr;
      ASSERT_EQ(Export<FlagCreator>(creator)(Host(), url, round % 2, IID_IUnknown, reinterpret_cast<void**>(&item)),
                S_OK);
      HRESULT result = S_OK;
      ChildLabels(item, &result);
      EXPECT_TRUE(result == S_OK || result == E_FAIL) << result;
      item->Release();
    }
    url->Release();
  }
  DeleteFileW(target.c_str());
  RemoveDirectoryW(folder.c_str());
}

// The ready-made actions: their string-table labels, the command they stand for under
// both names, and, with an engine that is not connected, every source-control action off.
TEST_F(LibraryTree, ReadyActionsLabelsCommandsAndSourceControlOff) {
  struct Case {
    const char* factory;
    const wchar_t* label;
    int32_t command;
    int32_t enabled;
  };
  const Case cases[] = {
      {"PL_CreateLibraryDeleteAction", L"&Delete", 20012, 1},
      {"PL_CreateGetLatestAction", L"Get Latest Version...", 20104, 0},
      {"PL_CreateCheckOutAction", L"Check &Out...", 1624, 0},
      {"PL_CreateCheckInAction", L"Check &In...", 1622, 0},
      {"PL_CreateUndoCheckOutAction", L"Undo Check Out...", 20023, 0},
      {"PL_CreateSccRemoveAction", L"Remove from Source Control...", 20030, 0},
      {"PL_CreateCompareDifferencesAction", L"Show Di&fferences...", 1632, 0},
      {"PL_CreateShowHistoryAction", L"Show History...", 20036, 0},
      {"PL_CreateSccPropertiesAction", L"SCC Properties...", 20110, 0},
      {"PL_CreateRefreshStatusAction", L"Refresh Status", 20058, 0},
  };
  const std::wstring lib = kxsupport::FreshTempPath(L"lt", L"actions.kxl");
  MakeLibrary(lib, L"actions", {{L"w_main.win", L""}});
  IKX_PropertySet* url = Url({{L"service", L"kxl"}, {L"path", lib}, {L"object", L"w_main"}, {L"type", L"Window"}});
  IKX_SourceControl* engine = nullptr;
  const std::wstring workspace = kxsupport::FreshTempPath(L"lt", L"engine.kxw");
  std::wstring settings;
  for (bool withEngine : {false, true}) {
    if (withEngine) {
      // The open workspace's engine, made and not connected.
      FILE* made = _wfopen(workspace.c_str(), L"wb");
      fputs("Save Format v3.0\r\n@begin Targets\r\n@end;\r\n", made);
      fclose(made);
      KxsHostSetWorkspaceFile(workspace.c_str());
      wchar_t open[MAX_PATH + 1] = {};
      ASSERT_GT(SyGetWorkspaceFileName(open, MAX_PATH + 1), 0);
      std::wstring key = open;
      for (wchar_t& c : key)
        if (c == L'\\') c = L'/';
      settings = L"Workspace\\" + key + L"\\SourceControl";
      ASSERT_NE(SyRegSetValue(Ide(), settings.c_str(), L"Provider", L"No Such Provider"), 0);
      ASSERT_EQ(Export<KX_CreateSourceControlFn>("KX_CreateSourceControl")(nullptr, &engine), S_OK);
      int connected = -1;
      EXPECT_EQ(engine->IsConnected(&connected), S_OK);
      EXPECT_EQ(connected, 0);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.factory) + (withEngine ? " with an engine" : ""));
      IUnknown* action = nullptr;
      ASSERT_EQ(Export<UrlCreator>(c.factory)(Host(), url, IID_IUnknown, reinterpret_cast<void**>(&action)), S_OK);
      EXPECT_EQ(Property(action, L"Label"), c.label);
      EXPECT_EQ(LongProperty(action, L"MenuCommandID"), c.command);
      EXPECT_EQ(LongProperty(action, L"CommandId"), c.command);
      EXPECT_EQ(LongProperty(action, L"IsEnabled"), c.enabled);
      EXPECT_EQ(LongProperty(action, L"InsertSeparatorAfter"), 0);
      action->Release();
    }
  }
  if (engine) engine->Release();
  if (!settings.empty())
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(SyGetRegistryKey(Ide()->mode)) + L"\\" + settings).c_str());
  KxsHostSetWorkspaceFile(L"");
  url->Release();
  DeleteFileW(workspace.c_str());
  DeleteFileW(lib.c_str());
}

// Execute posts the command's low 16 bits to the painter window it is given; without a
// window and without a painter on the host it fails; a disabled action posts nothing.
TEST_F(LibraryTree, ActionsPostTheirCommandToThePainter) {
  HWND painter = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(painter, nullptr);
  using Creator = HRESULT(WINAPI*)(IUnknown*, IKX_PropertySet*, UINT, UINT, REFIID, void**);
  IKX_PropertySet* url = Url({{L"service", L"file"}, {L"path", L"C:\\x.txt"}});
  IUnknown* made = nullptr;
  // A command id above 65535 is posted with its low 16 bits.
  ASSERT_EQ(Export<Creator>("PL_CreateLibraryPainterAction")(Host(), url, 30468, 0x10000u + 1616u, IID_IUnknown,
                                                             reinterpret_cast<void**>(&made)),
            S_OK);
  EXPECT_EQ(Property(made, L"Label"), L"I&mport...");
  IUB_Action* action = nullptr;
  ASSERT_EQ(made->QueryInterface(IID_IUB_Action, reinterpret_cast<void**>(&action)), S_OK);
  EXPECT_EQ(action->Execute(nullptr), E_FAIL);
  EXPECT_EQ(action->Execute(painter), S_OK);
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, painter, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(message.wParam, static_cast<WPARAM>(1616));
  IKX_PropertySet* set = nullptr;
  ASSERT_EQ(made->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set)), S_OK);
  IKcString* name = nullptr;
  KcStringCreate(L"IsEnabled", &name);
  EXPECT_EQ(set->SetPropertyAsLong(name, 0), S_OK);
  name->Release();
  set->Release();
  EXPECT_EQ(action->Execute(painter), E_FAIL);
  EXPECT_FALSE(PeekMessageW(&message, painter, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  action->Release();
  made->Release();
  url->Release();
  DestroyWindow(painter);
}

// Remove Target is enabled only while the workspace file may be written.
TEST_F(LibraryTree, RemoveTargetFollowsTheWorkspaceFile) {
  const std::wstring file = kxsupport::FreshTempPath(L"lt", L"actions.kxw");
  FILE* made = _wfopen(file.c_str(), L"wb");
  fputs("Save Format v3.0\r\n@begin Targets\r\n@end;\r\n", made);
  fclose(made);
  KxsHostSetWorkspaceFile(file.c_str());
  IKX_PropertySet* url = Url({{L"service", L"file"}, {L"path", L"C:\\t.kxt"}, {L"type", L"Targets"}});
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    SetFileAttributesW(file.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
    IUnknown* action = nullptr;
    ASSERT_EQ(
        Export<UrlCreator>("PL_CreateRemoveTargetAction")(Host(), url, IID_IUnknown, reinterpret_cast<void**>(&action)),
        S_OK);
    EXPECT_EQ(Property(action, L"Label"), L"Remove &Target");
    EXPECT_EQ(LongProperty(action, L"MenuCommandID"), 20098);
    EXPECT_EQ(LongProperty(action, L"IsEnabled"), readOnly ? 0 : 1);
    action->Release();
  }
  url->Release();
  KxsHostSetWorkspaceFile(L"");
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(file.c_str());
}

}  // namespace
