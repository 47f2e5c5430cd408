// kxlibrary's providers and items through their exports over kxsystem's host context: the
// provider manager and the file provider (their interfaces, the provider made once per
// host, refused URLs), the item base's properties as a heading and an object item answer
// them, and the parents heading of a path.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_string.h"
#include "kxcommon/kc_url.h"
#include "kxlibrary/kxbrowser.h"
#include "kxsystem.h"

#include <gtest/gtest.h>

namespace {

// Each function type has its own static handle, and the library stays loaded to the end of the
// run. Null stands for a missing library or a missing name.
template <class Fn>
Fn Export(const char* name) {
  static HMODULE library = LoadLibraryW(L"kxlibrary.dll");
  return library ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

// The caller owns the returned set. A text that does not parse is reported here, with the text
// itself in the message.
IKX_PropertySet* Url(const wchar_t* text) {
  IKX_PropertySet* url = nullptr;
  EXPECT_EQ(KcUrlParse(text, &url), S_OK) << text;
  return url;
}

// A text property: the text, or "<E_FAIL>" style failures as "<0x...>".
std::wstring Property(IUnknown* object, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  if (FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set)))) return L"<no set>";
  IKcString* name = nullptr;
  KcStringCreate(key, &name);
  IKcString* value = nullptr;
  const HRESULT result = set->GetPropertyAsString(name, &value);
  std::wstring text;
  const wchar_t* chars = nullptr;
  // Both branches leave plain text, so a test can compare a value or a failure in the same way.
  if (SUCCEEDED(result) && value && SUCCEEDED(value->GetText(&chars)) && chars) text = chars;
  else text = L"<" + std::to_wstring(static_cast<unsigned>(result)) + L">";
  if (value) value->Release();
  name->Release();
  set->Release();
  return text;
}

// The "URL" property comes back through a string pointer, but the object behind it is queried for
// a property set, and that set is then formatted as text. Any step that fails leaves the result
// empty.
std::wstring UrlText(IUnknown* item) {
  IKX_PropertySet* set = nullptr;
  item->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set));
  IKcString* name = nullptr;
  KcStringCreate(L"URL", &name);
  IKcString* url = nullptr;
  std::wstring shown;
  if (SUCCEEDED(set->GetPropertyAsString(name, &url)) && url) {
    IKX_PropertySet* bag = nullptr;
    IKcString* text = nullptr;
    const wchar_t* chars = nullptr;
    // The conditions run from left to right and each needs the one before it, so text is not
    // touched unless the formatting succeeded.
    if (SUCCEEDED(
            reinterpret_cast<IUnknown*>(url)->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&bag))) &&
        SUCCEEDED(KcUrlFormat(bag, &text)) && SUCCEEDED(text->GetText(&chars)))
      shown = chars;
    if (text) text->Release();
    if (bag) bag->Release();
    url->Release();
  }
  name->Release();
  set->Release();
  return shown;
}

// The code is written in decimal: E_FAIL is 0x80004005, so this text is "<2147500037>".
const std::wstring kFail = L"<" + std::to_wstring(static_cast<unsigned>(E_FAIL)) + L">";

class Providers : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = SyGetIdeContext();
    if (!context_) context_ = KxsHostCreate(0);
    ASSERT_NE(context_, nullptr);
    services_ = context_->services;
    // Checked once for every test, because Manager calls the export without looking at the
    // pointer.
    ASSERT_NE(Export<PL_CreateProviderManagerFn>("PL_CreateProviderManager"), nullptr);
  }
  // Every call makes a new manager, which also registers itself with the host. The caller releases
  // the reference it gets.
  IUB_ProviderManager* Manager() {
    IUB_ProviderManager* manager = nullptr;
    EXPECT_EQ(Export<PL_CreateProviderManagerFn>("PL_CreateProviderManager")(services_, IID_IUB_ProviderManager,
                                                                             reinterpret_cast<void**>(&manager)),
              S_OK);
    return manager;
  }
  // The provider manager and the URL are released before returning, so an item must be able to
  // live without either of them. Tests of refused URLs pass the failure they want.
  IUB_ProviderItem* Item(const wchar_t* text, HRESULT want = S_OK) {
    IUB_ProviderManager* manager = Manager();
    IKX_PropertySet* url = Url(text);
    IUB_ProviderItem* item = nullptr;
    EXPECT_EQ(manager->CreateItem(url, &item), want) << text;
    url->Release();
    manager->Release();
    return item;
  }
  SyIdeContext* context_ = nullptr;
  ISyServiceProvider* services_ = nullptr;
};

TEST_F(Providers, ManagerAndFileProviderInterfaces) {
  IUB_ProviderManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  IUnknown* unknown = nullptr;
  EXPECT_EQ(manager->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  unknown->Release();
  void* none = nullptr;
  EXPECT_EQ(manager->ReservedOperation(nullptr), E_NOTIMPL);
  // The manager finds providers but is not one itself, so the provider interface must be refused.
  EXPECT_EQ(manager->QueryInterface(IID_IUB_Provider, &none), E_NOINTERFACE);
  IUB_ProviderItem* item = nullptr;
  EXPECT_EQ(manager->CreateItem(nullptr, &item), E_INVALIDARG);
  // The manager is the host's service {C025C048-...}.
  IUnknown* registered = nullptr;
  EXPECT_EQ(services_->QueryService(IID_IUB_ProviderManager, reinterpret_cast<void**>(&registered)), S_OK);
  // The addresses are compared, which proves that the host answers with this very manager and not
  // merely with one of the same kind.
  EXPECT_EQ(registered, static_cast<IUnknown*>(manager));
  registered->Release();
  manager->Release();

  IUB_Provider* provider = nullptr;
  // The provider is made directly here, without the manager, so that its own answers can be
  // checked.
  ASSERT_EQ(Export<PL_CreateFileProviderFn>("PL_CreateFileProvider")(services_, IID_IUB_Provider,
                                                                     reinterpret_cast<void**>(&provider)),
            S_OK);
  // IUnknown is refused on purpose in this check: the provider answers its own interface alone.
  EXPECT_EQ(provider->QueryInterface(IID_IUnknown, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(provider->ReservedOperation(nullptr), E_NOTIMPL);
  EXPECT_EQ(provider->CreateItem(nullptr, &item), E_INVALIDARG);
  // A URL of another service normally never gets this far, since the manager picks the provider by
  // service. Handed over directly, it must be turned down with E_UNEXPECTED.
  IKX_PropertySet* other = Url(L"kxl://D:\\a.kxl?object=w.win");
  EXPECT_EQ(provider->CreateItem(other, &item), E_UNEXPECTED);
  other->Release();
  provider->Release();
}

TEST_F(Providers, ProviderMadeOncePerHost) {
  IUB_ProviderItem* first = Item(L"file://?type=Computer");
  IUnknown* provider = nullptr;
  ASSERT_EQ(services_->QueryService(IID_UB_FileProviderService, reinterpret_cast<void**>(&provider)), S_OK);
  IUB_ProviderItem* second = Item(L"file://");
  IUnknown* again = nullptr;
  ASSERT_EQ(services_->QueryService(IID_UB_FileProviderService, reinterpret_cast<void**>(&again)), S_OK);
  // Item used a new manager for each URL, yet the provider is the same object. It belongs to the
  // host and outlives the managers that asked for it.
  EXPECT_EQ(provider, again);
  EXPECT_EQ(Property(first, L"Type"), L"Computer");
  EXPECT_EQ(Property(second, L"Label"), Property(first, L"Label"));
  again->Release();
  provider->Release();
  first->Release();
  second->Release();
  // An unknown service creates nothing; a URL without one has nothing to look up.
  EXPECT_EQ(Item(L"nope://x", HRESULT_FROM_WIN32(ERROR_NOT_FOUND)), nullptr);
  // Here nothing comes before "://", so the manager stops with E_FAIL before it asks the host's
  // table for an id.
  EXPECT_EQ(Item(L"://D:\\x", E_FAIL), nullptr);
}

TEST_F(Providers, ItemBaseProperties) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  std::wstring path = folder;
  // GetTempPathW ends its answer with a backslash. It is cut off so that the path compares equal
  // to the one in the item's URL.
  if (path.back() == L'\\') path.pop_back();
  IUB_ProviderItem* item = Item((L"file://" + path).c_str());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Property(item, L"Type"), L"Folders");
  EXPECT_EQ(Property(item, L"Paste"), Property(item, L"Label"));
  // The version of a folder is a single space and not an empty text or a failure.
  EXPECT_EQ(Property(item, L"Version"), L" ");
  EXPECT_EQ(Property(item, L"Size"), kFail);
  EXPECT_EQ(Property(item, L"PluginURL"), kFail);
  EXPECT_EQ(Property(item, L"Nothing"), kFail);
  EXPECT_EQ(UrlText(item), L"file://" + path + L"?type=Folders");
  EXPECT_EQ(item->HasChildren(nullptr), E_INVALIDARG);
  // The flag starts at -1, a value the method does not answer with here, so a call that left it
  // alone would be noticed.
  int32_t flag = -1;
  EXPECT_EQ(item->HasChildren(&flag), S_OK);
  EXPECT_EQ(flag, 1);
  // The idle part is no interface an item answers, neither by an unknown id nor by the
  // idle-request id the tree's nodes answer.
  void* none = reinterpret_cast<void*>(1);
  const IID idle = {0x00000000, 0x1111, 0x2222, {0, 0, 0, 0, 0, 0, 0, 1}};
  EXPECT_EQ(item->QueryInterface(idle, &none), E_NOINTERFACE);
  const IID request = {0x00E541B2, 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
  none = reinterpret_cast<void*>(1);
  EXPECT_EQ(item->QueryInterface(request, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // The parents heading: "object" and "type" gone, the path cut to its folder.
  IUB_ProviderItem* parents = nullptr;
  ASSERT_EQ(item->GetParentExpansions(&parents), S_OK);
  // For "C:\Users\Temp" the folder above is "C:\Users". For "C:\Temp" the cut leaves "C:", which
  // needs its backslash back to name the root of the drive; the next check adds it.
  const std::wstring above = path.substr(0, path.find_last_of(L'\\'));
  EXPECT_EQ(UrlText(parents), L"file://" + (above.back() == L':' ? above + L"\\" : above) + L"?type=^Parents");
  EXPECT_EQ(Property(parents, L"IsDefaultParents"), L"1");
  // The property belongs to the parents heading; the ordinary folder it came from must not have
  // it.
  EXPECT_EQ(Property(item, L"IsDefaultParents"), kFail);
  parents->Release();
  item->Release();
  // A drive's parent is the computer: no "path".
  IUB_ProviderItem* drive = Item(L"file://C:\\");
  ASSERT_EQ(drive->GetParentExpansions(&parents), S_OK);
  EXPECT_EQ(UrlText(parents), L"file://?type=^Parents");
  parents->Release();
  drive->Release();
}

// The URL UB_UrlEdit makes of `url` with "path" and then "type" set anew, in text form.
std::wstring EditedUrl(IKX_PropertySet* url, const std::wstring& path, const std::wstring& type) {
  IKX_PropertySet* edited = nullptr;
  EXPECT_EQ(KcPropBagEdit(url, &edited), S_OK);
  if (!edited) return L"";
  for (const auto& [key, value] : {std::pair<const wchar_t*, std::wstring>{L"path", path}, {L"type", type}}) {
    IKcString* name = nullptr;
    IKcString* text = nullptr;
    KcStringCreate(key, &name);
    KcStringCreate(value.c_str(), &text);
    // The old value is deleted before the new one is set, so that nothing of the earlier property
    // stays beside it.
    edited->DeleteProperty(name);
    EXPECT_EQ(edited->SetPropertyAsString(name, text), S_OK);
    text->Release();
    name->Release();
  }
  IKcString* text = nullptr;
  const wchar_t* chars = nullptr;
  std::wstring shown;
  if (SUCCEEDED(KcUrlFormat(edited, &text)) && SUCCEEDED(text->GetText(&chars)) && chars) shown = chars;
  if (text) text->Release();
  edited->Release();
  return shown;
}

TEST_F(Providers, AFolderListingGivesEachEntryTheHeadingsUrlWithItsPathAndType) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The folder has a fixed name, so leftovers of an interrupted run are met again. The files are
  // rewritten by CREATE_ALWAYS, and a folder that already exists does no harm.
  const std::wstring folder = std::wstring(temp) + L"kxlib_listing_urls";
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW((folder + L"\\Sub").c_str(), nullptr);
  // Files of 0, 5 and 1,234 bytes.
  const std::pair<const wchar_t*, DWORD> written[] = {{L"a.txt", 0}, {L"B.DAT", 5}, {L"noext", 1234}};
  for (const auto& [name, size] : written) {
    HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string bytes(size, 'x');
    DWORD done = 0;
    // Nothing is written for size 0; creating the file is enough to get an empty one.
    if (size) WriteFile(file, bytes.data(), size, &done, nullptr);
    CloseHandle(file);
  }
  // Keys of the folder's URL that its entries keep, and a "type" they replace whatever its
  // letter case.
  for (const std::wstring& query : {std::wstring(L"?zeta=1&Type=Odd&alpha=2"), std::wstring(L"?tag=3&TYPE=z")}) {
    SCOPED_TRACE(std::string(query.begin(), query.end()));
    IUB_ProviderItem* root = Item((L"file://" + folder + query).c_str());
    ASSERT_NE(root, nullptr);
    IKcEnumUnknown* headings = nullptr;
    // The children of a folder item are headings, not files. The entries are one level further
    // down, under the heading whose URL has "type=Files".
    ASSERT_EQ(root->EnumChildren(&headings), S_OK);
    std::vector<std::wstring> seen;
    IUnknown* heading = nullptr;
    ULONG got = 0;
    // Each Next hands over a reference that the loop must release. The inner loop reuses got,
    // which is harmless because this condition sets it again before reading it.
    while (headings->Next(1, &heading, &got) == S_OK && got) {
      IUB_ProviderItem* files = nullptr;
      heading->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&files));
      IKcEnumUnknown* entries = nullptr;
      if (files && UrlText(heading).find(L"type=Files") != std::wstring::npos &&
          SUCCEEDED(files->EnumChildren(&entries)) && entries) {
        // The heading's own URL is needed as a property set, as the base from which each entry's
        // expected URL is made.
        IKX_PropertySet* set = nullptr;
        heading->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set));
        IKcString* key = nullptr;
        KcStringCreate(L"URL", &key);
        IKcString* value = nullptr;
        IKX_PropertySet* url = nullptr;
        ASSERT_EQ(set->GetPropertyAsString(key, &value), S_OK);
        reinterpret_cast<IUnknown*>(value)->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&url));
        IUnknown* entry = nullptr;
        while (entries->Next(1, &entry, &got) == S_OK && got) {
          const std::wstring label = Property(entry, L"Label");
          seen.push_back(label);
          // The expected URL is built from the heading's, with just path and type replaced. Other
          // keys such as zeta, alpha and tag must therefore come through to each entry.
          EXPECT_EQ(UrlText(entry), EditedUrl(url, folder + L"\\" + label, Property(entry, L"Type")))
              << std::string(label.begin(), label.end());
          // A file's size and last write in local time, as the system formats them.
          WIN32_FILE_ATTRIBUTE_DATA data = {};
          // The expected size and date are read from the file system again, not taken from the
          // listing.
          ASSERT_TRUE(GetFileAttributesExW((folder + L"\\" + label).c_str(), GetFileExInfoStandard, &data));
          FILETIME local;
          SYSTEMTIME time;
          ASSERT_TRUE(FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &time));
          wchar_t modified[32];
          // The month comes first and all parts but the year have two digits, as in "02/03/2001
          // 04:05:06".
          swprintf(modified, 32, L"%02u/%02u/%04u %02u:%02u:%02u", time.wMonth, time.wDay, time.wYear, time.wHour,
                   time.wMinute, time.wSecond);
          EXPECT_EQ(Property(entry, L"Modification Date"), modified);
          if (label != L"Sub") {
            // The size has no thousands separator: the file of 1,234 bytes must read "1234 bytes".
            EXPECT_EQ(Property(entry, L"Size"), std::to_wstring(data.nFileSizeLow) + L" bytes");
          }
          entry->Release();
        }
        entries->Release();
        url->Release();
        value->Release();
        key->Release();
        set->Release();
      }
      if (files) files->Release();
      heading->Release();
    }
    headings->Release();
    root->Release();
    // The folder comes before the files, and B.DAT stands between a.txt and noext although its
    // name is in capitals. Exact equality also rules out entries listed twice or left out.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Sub", L"a.txt", L"B.DAT", L"noext"}));
  }
  for (const auto& [name, size] : written) DeleteFileW((folder + L"\\" + name).c_str());
  RemoveDirectoryW((folder + L"\\Sub").c_str());
  RemoveDirectoryW(folder.c_str());
}

// Hands each entry of the folder's "Files" heading to the visitor (borrowed for the call)
// until the visitor answers false.
template <typename Visit>
void VisitListedEntries(IUB_ProviderItem* root, Visit visit) {
  // The caller's visitor sees entries of the "Files" heading alone; other headings are passed
  // over. If the headings cannot be listed, the visitor is simply not called.
  IKcEnumUnknown* headings = nullptr;
  if (FAILED(root->EnumChildren(&headings)) || !headings) return;
  IUnknown* heading = nullptr;
  ULONG got = 0;
  bool more = true;
  while (more && headings->Next(1, &heading, &got) == S_OK && got) {
    IUB_ProviderItem* files = nullptr;
    heading->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&files));
    IKcEnumUnknown* entries = nullptr;
    if (files && UrlText(heading).find(L"type=Files") != std::wstring::npos &&
        SUCCEEDED(files->EnumChildren(&entries)) && entries) {
      IUnknown* entry = nullptr;
      while (more && entries->Next(1, &entry, &got) == S_OK && got) {
        // The entry is released right after the visit, so a visitor that wants to keep it must
        // take its own reference. Answering false ends the inner loop and, through the same flag,
        // the outer one.
        more = visit(entry);
        entry->Release();
      }
      entries->Release();
    }
    if (files) files->Release();
    heading->Release();
  }
  headings->Release();
}

// The "Files" heading's entries of a folder by label, each with its "Type".
std::vector<std::pair<std::wstring, std::wstring>> ListedTypes(IUB_ProviderItem* root) {
  std::vector<std::pair<std::wstring, std::wstring>> listed;
  // Label and type are copied as text, so the result stays valid after the root and its entries
  // are released.
  VisitListedEntries(root, [&](IUnknown* entry) {
    listed.emplace_back(Property(entry, L"Label"), Property(entry, L"Type"));
    return true;
  });
  return listed;
}

TEST_F(Providers, AFolderListingTellsItsEntriesKindsWhateverTheLetterCaseOfTheirNames) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"kxlib_listing_kinds";
  CreateDirectoryW(folder.c_str(), nullptr);
  // Pairs of names whose entries must be of one kind: the lowercase name and another letter
  // case of it. "vssver.scc" is never listed.
  const std::pair<const wchar_t*, const wchar_t*> pairs[] = {{L"a.kxw", L"B.KXW"}, {L"c.kxt", L"D.KxT"},
                                                             {L"e.kxd", L"F.KXD"}, {L"g.txt", L"H.TXT"},
                                                             {L"i.jsp", L"J.JSP"}, {L"m.kxwx", L"N.KXWX"}};
  // The capitals are deliberate: the name has to be recognised and left out even when it is not
  // written in lower case.
  std::vector<std::wstring> names = {L"VssVer.SCC"};
  for (const auto& [lower, other] : pairs) {
    names.push_back(lower);
    names.push_back(other);
  }
  // A name past ASCII (U+212A, the Kelvin sign, before "XT") is of a kind as the C run
  // time's _wcsicmp tells.
  const std::wstring kelvin = L"L.\u212AXT";
  // Added after the pairs, because whether it matches a known kind is not fixed and is worked out
  // further down.
  names.push_back(kelvin);
  for (const std::wstring& name : names) {
    HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  IUB_ProviderItem* root = Item((L"file://" + folder).c_str());
  ASSERT_NE(root, nullptr);
  const auto listed = ListedTypes(root);
  root->Release();
  // Labels are compared exactly, so an entry must also keep the letter case its file was created
  // with. A name that is absent gives "<not listed>", which is no real type.
  auto typeOf = [&](const std::wstring& name) -> std::wstring {
    for (const auto& [label, type] : listed)
      if (label == name) return type;
    return L"<not listed>";
  };
  EXPECT_EQ(typeOf(L"VssVer.SCC"), L"<not listed>");
  const std::wstring file = typeOf(L"g.txt");
  // The plain text file sets the type against which the kinds below are compared.
  EXPECT_EQ(file, L"File");
  for (const auto& [lower, other] : pairs) {
    SCOPED_TRACE(std::string(lower, lower + wcslen(lower)));
    const std::wstring type = typeOf(lower);
    EXPECT_NE(type, L"<not listed>");
    EXPECT_EQ(typeOf(other), type);
    // A workspace, a target and a library are items of their own kind.
    const std::wstring extension = std::wstring(lower).substr(std::wstring(lower).find(L'.'));
    // The extension has to match as a whole: ".kxwx" begins with ".kxw" but is not in this list,
    // so m.kxwx and N.KXWX must stay plain files.
    const bool own = extension == L".kxw" || extension == L".kxt" || extension == L".kxd";
    EXPECT_EQ(type != file, own);
  }
  // Whether the Kelvin sign equals "k" is up to the C run time, so the test asks _wcsicmp and
  // expects the listing to agree with it, whichever way it answers.
  EXPECT_EQ(typeOf(kelvin) == typeOf(L"c.kxt"), !_wcsicmp(L".\u212AXT", L".kxt"));
  EXPECT_NE(typeOf(kelvin), L"<not listed>");
  for (const std::wstring& name : names) DeleteFileW((folder + L"\\" + name).c_str());
  RemoveDirectoryW(folder.c_str());
}

// The first entry of the folder's "Files" heading, with a reference.
IUnknown* FirstListedEntry(IUB_ProviderItem* root) {
  // Stays null when the folder has no entries, which the caller has to check.
  IUnknown* first = nullptr;
  VisitListedEntries(root, [&](IUnknown* entry) {
    first = entry;
    // The visitor only borrows the entry, so a reference is taken here before the visit ends; the
    // caller releases it.
    first->AddRef();
    return false;
  });
  return first;
}

TEST_F(Providers, AListedFilesDateIsTheSameOnEveryReadAndASetDateWins) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"kxlib_listing_dates";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring path = folder + L"\\dated.txt";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // 2001-02-03 04:05:06 UTC.
  SYSTEMTIME when = {2001, 2, 6, 3, 4, 5, 6, 0};
  FILETIME written;
  // The third number in the structure, 6, is the day of the week, which this conversion ignores;
  // the date comes from the year, month and day.
  ASSERT_TRUE(SystemTimeToFileTime(&when, &written));
  // Only the last write time is set; the two null arguments leave the creation and access times as
  // they are.
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  CloseHandle(file);
  FILETIME local;
  SYSTEMTIME shown;
  // The listing shows local time, so the expected text depends on the machine: one hour ahead of
  // UTC it is "02/03/2001 05:05:06".
  ASSERT_TRUE(FileTimeToLocalFileTime(&written, &local) && FileTimeToSystemTime(&local, &shown));
  wchar_t expected[32];
  swprintf(expected, 32, L"%02u/%02u/%04u %02u:%02u:%02u", shown.wMonth, shown.wDay, shown.wYear, shown.wHour,
           shown.wMinute, shown.wSecond);
  IUB_ProviderItem* root = Item((L"file://" + folder).c_str());
  ASSERT_NE(root, nullptr);
  // The entry is fetched anew in each pass. The first pass reads the file's date, the second sets
  // another before any read of it.
  for (const bool set : {false, true}) {
    SCOPED_TRACE(set ? "set before the first read" : "read twice");
    IUnknown* entry = FirstListedEntry(root);
    ASSERT_NE(entry, nullptr);
    // Reading the label does not ask for the date, so the second pass still sets the date before
    // its first read.
    EXPECT_EQ(Property(entry, L"Label"), L"dated.txt");
    if (set) {
      IKX_PropertySet* properties = nullptr;
      ASSERT_EQ(entry->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&properties)), S_OK);
      IKcString* name = nullptr;
      IKcString* value = nullptr;
      KcStringCreate(L"Modification Date", &name);
      KcStringCreate(L"12/31/1999 23:59:59", &value);
      EXPECT_EQ(properties->SetPropertyAsString(name, value), S_OK);
      value->Release();
      name->Release();
      properties->Release();
      // The file on disk still has its old time, so this text can only come from the value that
      // was set.
      EXPECT_EQ(Property(entry, L"Modification Date"), L"12/31/1999 23:59:59");
    } else {
      EXPECT_EQ(Property(entry, L"Modification Date"), expected);
      // The second read must repeat the first one exactly, whether the date is worked out each
      // time or kept after the first read.
      EXPECT_EQ(Property(entry, L"Modification Date"), expected);
    }
    entry->Release();
  }
  root->Release();
  DeleteFileW(path.c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
