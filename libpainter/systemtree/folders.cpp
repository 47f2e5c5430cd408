// Folders and files: the folder and file items, the "Folders" heading and the "Files"
// heading with its folder listing. Listings go by full path: the current directory is
// neither used nor changed.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <map>
#include <vector>

#include "browser/item_url.h"
#include "gitsvn/library_view.h"
#include "painter/painter_actions.h"
#include "sourcecontrol/library_module.h"
#include "sourcecontrol/scc_services.h"
#include "file_items.h"
#include "kxcommon/kc_dialogs.h"
#include "kxdevcore/kxdevcore_images.h"
#include "kxsystem.h"
#include "system_items.h"
#include "tree_support.h"

namespace {

// {B6932FF1-0F6E-11D3-80F7-00104BA05ED8}: the generic file image; {DAE75590-...} ".jsp".
constexpr GUID kFileImage = {0xB6932FF1, 0x0F6E, 0x11D3, {0x80, 0xF7, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xD8}};
constexpr GUID kJspImage = {0xDAE75590, 0x65B4, 0x4B73, {0x9A, 0x49, 0x78, 0x39, 0x3D, 0xE9, 0x42, 0x31}};
// {21069223-B9E2-11D1-A49D-080009DCA9DB}: the closed and open folder images.
constexpr GUID kFolderImages = {0x21069223, 0xB9E2, 0x11D1, {0xA4, 0x9D, 0x08, 0x00, 0x09, 0xDC, 0xA9, 0xDB}};

// Set by CFP_FileExpansions::EnumChildren just before it lists a target, and read through
// FP_NamespaceListing. There is one value for the whole process, so it tells about the latest such
// listing.
int g_namespaceListing = 0;

// A string-table text, loaded once per id (the user-interface thread only).
const std::wstring& Text(UINT id) {
  // Callers may keep the returned reference, because entries of a std::map do not move when others
  // are added. An id without a text is remembered as empty and not loaded again.
  static std::map<UINT, std::wstring> texts;
  auto found = texts.find(id);
  if (found == texts.end()) {
    wchar_t text[256] = {};
    LoadStringW(PL_LibraryModule(), id, text, 256);
    found = texts.emplace(id, text).first;
  }
  return found->second;
}

// Whether the text is the lowercase ASCII word with letter case ignored, as _wcsicmp finds:
// ASCII letters are folded here, and a text with a character past ASCII is left to _wcsicmp
// (which takes the locale for every call).
bool SameNoCase(const wchar_t* text, const wchar_t* word) {
  // The word must already be lowercase, since only the text is folded: ".KXL" matches ".kxl". The
  // terminators are compared like other characters, so a shorter or longer text gives false and
  // neither string is read past its end.
  for (const wchar_t *at = text, *with = word;; ++at, ++with) {
    wchar_t c = *at;
    if (c >= 0x80) return !_wcsicmp(text, word);
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + (L'a' - L'A'));
    if (c != *with) return false;
    if (!c) return true;
  }
}

// "C:\src\a.txt" gives "a.txt". A path without a backslash comes back whole, and one that ends in
// a backslash gives an empty string.
std::wstring AfterLastBackslash(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring WithBackslash(std::wstring path) {
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return path;
}

// The last-write time in local time as MM/DD/YYYY HH:MM:SS. A listing passes the local
// clock's offset it took once (FileTimeToLocalFileTime applies the offset of the moment
// for every time alike).
std::optional<std::wstring> FormatTime(const FILETIME& written, const LONGLONG* offset = nullptr) {
  FILETIME local;
  SYSTEMTIME time;
  if (offset) {
    ULARGE_INTEGER at;
    at.LowPart = written.dwLowDateTime;
    at.HighPart = written.dwHighDateTime;
    // The sum is unsigned, but a negative offset still works because the arithmetic wraps around:
    // five hours west of UTC is -180,000,000,000 units of 100 ns, and adding its unsigned form
    // subtracts that much.
    at.QuadPart += static_cast<ULONGLONG>(*offset);
    local.dwLowDateTime = at.LowPart;
    local.dwHighDateTime = at.HighPart;
  } else if (!FileTimeToLocalFileTime(&written, &local)) {
    return std::nullopt;
  }
  if (!FileTimeToSystemTime(&local, &time)) return std::nullopt;
  // Each field in decimal with at least its width of digits, zeros in front.
  std::wstring text;
  // "MM/DD/YYYY HH:MM:SS" has 19 characters.
  text.reserve(19);
  auto append = [&text](unsigned value, int width) {
    // The fields are 16-bit values, at most 65535, so five digits are enough. The digits are
    // produced from the last to the first: 7 with width 2 stores one digit, gets one zero in front
    // and reads "07".
    wchar_t digits[8];
    int count = 0;
    do {
      digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
      value /= 10;
    } while (value);
    for (int i = count; i < width; ++i) text += L'0';
    while (count) text += digits[--count];
  };
  append(time.wMonth, 2);
  text += L'/';
  append(time.wDay, 2);
  text += L'/';
  append(time.wYear, 4);
  text += L' ';
  append(time.wHour, 2);
  text += L':';
  append(time.wMinute, 2);
  text += L':';
  append(time.wSecond, 2);
  return text;
}

// The local clock's offset from UTC in FILETIME units.
std::optional<LONGLONG> LocalOffset() {
  const FILETIME zero = {0x80000000u, 0x01000000u};  // any time far from either end
  FILETIME local;
  if (!FileTimeToLocalFileTime(&zero, &local)) return std::nullopt;
  ULARGE_INTEGER a, b;
  a.LowPart = zero.dwLowDateTime;
  a.HighPart = zero.dwHighDateTime;
  b.LowPart = local.dwLowDateTime;
  b.HighPart = local.dwHighDateTime;
  // West of UTC the local value is the smaller one, so the unsigned difference wraps and the cast
  // brings it back as a negative number. One hour east gives 36,000,000,000.
  return static_cast<LONGLONG>(b.QuadPart - a.QuadPart);
}

// Finds directories as well as files, so a caller that wants a file must test the attributes.
// Empty paths and those of MAX_PATH characters or more count as not found.
bool FindEntry(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA* data) {
  return !path.empty() && path.size() < MAX_PATH && GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, data);
}

// A new list; null when it cannot be made.
IKcObjectList* NewList() {
  IKcObjectList* list = nullptr;
  return SUCCEEDED(KcObjectListCreate(&list)) ? list : nullptr;
}

// Lets an enumerator drop its half-filled list and fail in one statement. It must not be used once
// the list has gone to UB_FinishList.
HRESULT Fail(IKcObjectList* list) {
  if (list) list->Release();
  return E_FAIL;
}

// The image of a file's extension from the registry's DefaultIcon ("file,index"), once per
// extension; -1 when the registry names none.
int32_t RegisteredIcon(IUnknown* host, const std::wstring& extension) {
  static std::map<std::wstring, int32_t> known;
  // The files of a folder mostly share an extension: the last one asked answers at once.
  static std::wstring last;
  static int32_t lastImage = -1;
  // Until the first lookup, last is merely empty and would equal the extension of a file that has
  // none, so the shortcut waits for the map to hold something.
  if (!known.empty() && extension == last) return lastImage;
  std::wstring key = extension;
  // ".TXT" and ".txt" share one entry. last keeps the spelling as asked, so the shortcut above can
  // compare without folding.
  for (wchar_t& c : key) c = static_cast<wchar_t>(towlower(c));
  const auto found = known.find(key);
  if (found != known.end()) {
    last = extension;
    lastImage = found->second;
    return found->second;
  }
  int32_t image = -1;
  wchar_t kind[126] = {};
  // RegQueryValueW counts in bytes, here 252 for 126 characters. It overwrites size with the
  // length read, so size is set anew before the second query.
  LONG size = sizeof kind;
  if (!extension.empty() && RegQueryValueW(HKEY_CLASSES_ROOT, extension.c_str(), kind, &size) == ERROR_SUCCESS &&
      *kind) {
    wchar_t icon[126] = {};
    size = sizeof icon;
    const std::wstring iconKey = std::wstring(kind) + L"\\DefaultIcon";
    if (RegQueryValueW(HKEY_CLASSES_ROOT, iconKey.c_str(), icon, &size) == ERROR_SUCCESS && wcschr(icon, L',')) {
      // Splits at the last comma, so a comma in the file name does no harm: "C:\a,b\x.dll,-3"
      // gives the file "C:\a,b\x.dll" and the number -3, which ExtractIconExW takes as a resource
      // id.
      std::wstring file(icon, wcsrchr(icon, L',') - icon);
      const int number = _wtoi(wcsrchr(icon, L',') + 1);
      // Takes the text between the quotes. Without a closing quote, find gives npos and the rest
      // of the text is used.
      if (!file.empty() && file.front() == L'"') file = file.substr(1, file.find(L'"', 1) - 1);
      HICON small = nullptr;
      IKX_ImageService* images = nullptr;
      if (ExtractIconExW(file.c_str(), number, nullptr, &small, 1) == 1 && small) {
        if (SUCCEEDED(reinterpret_cast<ISyServiceProvider*>(host)->QueryService(IID_IKX_ImageService,
                                                                                reinterpret_cast<void**>(&images))) &&
            images) {
          int index = -1;
          if (SUCCEEDED(images->AddIcon(small, &index))) image = index;
          images->Release();
        }
        // The icon handle from ExtractIconExW belongs to this function and is destroyed whether or
        // not the image service took the picture.
        DestroyIcon(small);
      }
    }
  }
  // A result of -1 is stored too, so an extension without a usable icon costs its registry lookup
  // once.
  known[key] = image;
  last = extension;
  lastImage = image;
  return image;
}

// The file is the open workspace's file or lies in the folder of one of its targets.
bool InWorkspace(CUB_ProviderItem* item) {
  // Used for folders as well as files. It walks the targets until one matches, and answers false
  // when no workspace is open.
  CPL_ViewLookups view(item->Host());
  ISyWorkspace* workspace = view.Workspace();
  if (!workspace) return false;
  const std::wstring path = item->Url(L"path");
  bool found = false;
  wchar_t open[MAX_PATH] = {};
  if (SyGetWorkspaceFileName(open, MAX_PATH) > 0 && !_wcsicmp(open, path.c_str())) found = true;
  ISyTargetEnum* targets = nullptr;
  if (!found && SUCCEEDED(workspace->EnumTargets(&targets)) && targets) {
    ISyTarget* target = nullptr;
    while (!found && targets->Next(1, &target, nullptr) == S_OK && target) {
      const std::wstring file = UB_TargetPath(target);
      const size_t slash = file.find_last_of(L'\\');
      // The folder keeps its closing backslash, so "C:\app\" does not match "C:\app2\x.c". Files
      // in subfolders match at any depth.
      const std::wstring folder = slash == std::wstring::npos ? L"" : file.substr(0, slash + 1);
      if (!_wcsicmp(file.c_str(), path.c_str()) ||
          (!folder.empty() && path.size() > folder.size() && !_wcsnicmp(folder.c_str(), path.c_str(), folder.size())))
        found = true;
      target->Release();
      // Cleared so that the loop does not test a released pointer. When a match is found the loop
      // ends before it asks for another target.
      target = nullptr;
    }
    targets->Release();
  }
  workspace->Release();
  return found;
}

}  // namespace

int FP_NamespaceListing() { return g_namespaceListing; }

// ---- Folders.

CFP_Folder::CFP_Folder(IUnknown* host, IKX_PropertySet* url, const FP_FoundEntry* found) : CUB_ObjectItem(host, url) {
  // The type and label are answered by the base class's property getter.
  MarkOwnTexts();
  SetKind(ItemKind::Other);
  SetHasChildrenFlag(1);
  SetTypeFromStringId(30428);
  // With a listing's entry the URL is not read here, because the entry already holds the name.
  const std::wstring path = found ? std::wstring() : Url(L"path");
  SetLabel(found ? std::wstring(found->name) : AfterLastBackslash(path));
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  // Copies the entry into the structure that FindEntry would have filled, so the code below serves
  // both ways of making a folder.
  if (found) {
    data.dwFileAttributes = found->attributes;
    data.ftLastWriteTime = found->lastWrite;
  }
  if (found || FindEntry(path, &data)) {
    SetModified(FormatTime(data.ftLastWriteTime, found ? found->offset : nullptr));
    SetAttributes(std::wstring((data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? L"Read Only" : L""));
  } else {
    // A folder that cannot be found gets an empty attribute text, and its modification time is
    // left unset.
    SetAttributes(std::wstring());
  }
  static int32_t first = -1;
  if (m_live.First() || first < 0) first = UB_EnsureImages(host, kFolderImages, {8008, 8009});
  SetImage(0, first);
  // Slot 0 takes the closed folder and slot 2 the open one, which follows it in the image list. A
  // failed lookup gives -1 in both slots.
  SetImage(2, first < 0 ? -1 : first + 1);
}

STDMETHODIMP CFP_Folder::EnumChildren(IKcEnumUnknown** children) { return FP_ListContainerChildren(this, children); }

STDMETHODIMP CFP_Folder::EnumActions(IKcEnumUnknown** actions) {
  if (!actions) return E_POINTER;
  *actions = nullptr;
  IKcObjectList* list = NewList();
  if (!list) return E_POINTER;
  const bool development = (HostMode() & 0x31) != 0;
  // The mode is tested first, so the walk through the targets is skipped outside the development
  // environment.
  const bool inWorkspace = development && InWorkspace(this);
  IUnknown* last = nullptr;
  bool ok = true;
  // Once an action fails, ok stays false and the later calls do nothing; the single test at the
  // end then drops the list.
  auto add = [&](UINT label, UINT command) { ok = ok && FP_AddAction(list, this, label, command, &last); };
  auto sep = [&] {
    // The separator is a property of the action added last, so sep must be called before the next
    // add. Outside a workspace the commands run 20111, separator, 20101, 1266, separator, 20108,
    // separator, 20025.
    if (ok && last) PL_SetActionLong(last, L"InsertSeparatorAfter", 1);
  };
  if (inWorkspace) add(30521, 20097);
  add(30615, 20111);
  sep();
  add(30536, 20101);
  add(30460, 1266);
  if (inWorkspace) {
    sep();
    add(30624, 1616);
    add(30623, 20112);
    sep();
    add(30537, 20102);
    add(30516, 20092);
  }
  sep();
  add(30579, 20108);
  sep();
  add(30464, 20025);
  if (!ok) return Fail(list);
  return UB_FinishList(list, actions);
}

CFP_FolderExpansions::CFP_FolderExpansions(IUnknown* host, IKX_PropertySet* url) : CUB_ExpansionItem(host, url) {
  SetKind(ItemKind::Other);
  SetTypeFromStringId(30428);
  SetLabel(Type());
}

// Looks in the folder on each call, unlike the "Files" heading, which answers 1 without looking.
// The answer is kept in the base class's flag.
STDMETHODIMP CFP_FolderExpansions::HasChildren(int32_t* value) {
  if (!value) return E_INVALIDARG;
  const std::wstring pattern = WithBackslash(Url(L"path")) + Text(30080);
  // A pattern over 259 characters is not looked up, and the flag then keeps the value it had.
  if (pattern.size() <= 259) SetHasChildrenFlag(KcDlgDirHasEntries(GetDesktopWindow(), pattern.c_str(), DDL_DIRECTORY));
  *value = HasChildrenFlag();
  return S_OK;
}

// ---- Files.

CFP_File::CFP_File(IUnknown* host, IKX_PropertySet* url, int32_t image, const FP_FoundEntry* entry)
    : CUB_ObjectItem(host, url) {
  // The type and label are answered by the base class's property getter.
  MarkOwnTexts();
  SetKind(ItemKind::File);
  SetTypeFromStringId(30511);
  // Without a URL bag the item keeps its kind and type and nothing more: the label, size and
  // images are left alone.
  if (!UrlBag()) return;
  // A listing's entry brings its name and find data: no second look at the file.
  const size_t length = entry ? wcslen(entry->name) : 0;
  // A name that ends in ')' is not taken from the entry, because its label is the whole path from
  // the URL. "notes.txt" is used as it stands, while "copy (2)" in C:\src is labelled "C:\src\copy
  // (2)".
  const bool named = entry && length && entry->name[length - 1] != L')';
  // Empty when the entry gives the label. That is harmless further down, where FindEntry needs the
  // path only if there is no entry.
  const std::wstring path = named ? std::wstring() : Url(L"path");
  if (named) SetLabel(entry->name);
  else SetLabel(!path.empty() && path.back() == L')' ? path : AfterLastBackslash(path));
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (entry) {
    data.dwFileAttributes = entry->attributes;
    data.ftLastWriteTime = entry->lastWrite;
    data.nFileSizeHigh = static_cast<DWORD>(entry->size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(entry->size);
  }
  // A path that turns out to be a directory counts as not found, so such an item shows empty size,
  // date and attribute texts.
  const bool found = (entry || FindEntry(path, &data)) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  // Keeps the raw time with a copy of the offset; GetPropertyAsString makes the text when it is
  // first asked for. The offset must be copied, because the entry points into the listing, which
  // ends before the item does.
  if (found && entry && entry->offset) m_written.emplace(data.ftLastWriteTime, *entry->offset);
  else
    SetModified(found ? FormatTime(data.ftLastWriteTime, entry ? entry->offset : nullptr).value_or(L"")
                      : std::wstring());
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined. 5
  // GB is 5,368,709,120 bytes: high half 1, low half 1,073,741,824.
  if (found) {
    // The 64-bit size: a file of 5 GB shows its 5 GB.
    const unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // The size text's words around its number ("%u bytes" when the text has no "%u").
    static const std::pair<std::wstring, std::wstring> words = [] {
      std::wstring format = Text(30548);
      if (format.find(L"%u") == std::wstring::npos) format = L"%u bytes";
      const size_t mark = format.find(L"%u");
      // The two characters of "%u" are skipped. "%u bytes" splits into an empty text and " bytes",
      // so 1234 reads "1234 bytes".
      return std::make_pair(format.substr(0, mark), format.substr(mark + 2));
    }();
    std::wstring text = words.first + std::to_wstring(size) + words.second;
    if (text.size() > 249) text.resize(249);
    SetSize(std::move(text));
  } else {
    SetSize(std::wstring());
  }
  SetAttributes(std::wstring(found && (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? L"Read Only" : L""));
  UpdateSourceControlState();
  // An image given by the caller is used as it is; -1 asks for a choice by extension. The
  // registry's icon comes first, then the ".jsp" image, then the generic file image.
  if (image == -1) {
    const std::wstring& label = Label();
    const size_t dot = label.find_last_of(L'.');
    // The extension keeps its dot, and only the last one counts: "a.tar.gz" gives ".gz". A label
    // without a dot gives an empty extension and ends at the generic image.
    const std::wstring extension = dot == std::wstring::npos ? L"" : label.substr(dot);
    image = RegisteredIcon(host, extension);
    static int32_t generic = -1, jsp = -1;
    // The two indexes are forgotten when m_live.First() holds, so they are asked for again instead
    // of reused.
    if (m_live.First()) generic = jsp = -1;
    if (image == -1 && SameNoCase(extension.c_str(), L".jsp")) {
      if (jsp < 0) jsp = UB_EnsureImages(host, kJspImage, {8185});
      image = jsp;
    } else if (image == -1) {
      if (generic < 0) generic = UB_EnsureImages(host, kFileImage, {8157});
      image = generic;
    }
  }
  // Slots 0 to 2 show the same picture, as a file does not open or close. Slot 3 holds the source
  // control state and is set by UpdateSourceControlState.
  SetImage(0, image);
  SetImage(1, image);
  SetImage(2, image);
}

namespace {
bool IsModificationDate(IKcString* name) {
  const wchar_t* text = nullptr;
  return name && SUCCEEDED(name->GetText(&text)) && text && !wcscmp(text, L"Modification Date");
}
}  // namespace

STDMETHODIMP CFP_File::GetPropertyAsString(IKcString* name, IKcString** value) {
  // The first request for the date turns the kept time into text and stores it in the base class,
  // which then answers this call and later ones.
  if (m_written && IsModificationDate(name)) {
    try {
      SetModified(FormatTime(m_written->first, &m_written->second).value_or(L""));
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    // Dropped only after the text is stored, so if memory runs out the time is still there for the
    // next request.
    m_written.reset();
  }
  return CUB_ObjectItem::GetPropertyAsString(name, value);
}

STDMETHODIMP CFP_File::SetPropertyAsString(IKcString* name, IKcString* value) {
  const HRESULT result = CUB_ObjectItem::SetPropertyAsString(name, value);
  // A date set from outside replaces the one still waiting. If the waiting time stayed, the next
  // read would format it over the new value.
  if (SUCCEEDED(result) && m_written && IsModificationDate(name)) m_written.reset();
  return result;
}

// Sets image slot 3 in one of three ways. With source control and a file in the workspace, the
// state comes from the file's status. With source control but a file outside the workspace, it
// stays -1. Without source control, ST_ModuleStatus gives it.
void CFP_File::UpdateSourceControlState() {
  int32_t state = -1;
  if (IKX_SourceControl* scc = PL_ItemSourceControl(this)) {
    if (InWorkspace(this)) {
      int multi = 0;
      scc->IsMultiCheckout(&multi);
      CPL_ViewLookups view(Host());
      const std::wstring path = Url(L"path");
      wchar_t version[MAX_PATH + 1] = {};
      int32_t status = -1;
      // If the status is not asked for or the call fails, the version is left alone and the image
      // follows from whatever status holds, which starts at -1. An empty version is stored as a
      // single blank.
      if ((HostMode() & 0x31) && SUCCEEDED(scc->GetStatus(path.c_str(), &status, version)))
        SetVersion(*version ? version : L" ");
      state = LP_StateImageIndex(status, multi != 0);
    }
    scc->Release();
  } else {
    state = ST_ModuleStatus(Host(), static_cast<IUB_ProviderItem*>(this));
  }
  SetImage(3, state);
}

STDMETHODIMP CFP_File::EnumChildren(IKcEnumUnknown** children) {
  if (!children) return E_POINTER;
  *children = nullptr;
  IKcObjectList* list = NewList();
  if (!list) return E_POINTER;
  IUB_ProviderItem* parents = nullptr;
  // The children are the parents heading and then a "Files" heading made from the file's own URL
  // bag. If either fails, the partial list is dropped.
  HRESULT created = GetParentExpansions(&parents);
  if (FAILED(UB_AppendItem(list, created, parents))) return Fail(list);
  void* files = nullptr;
  created = FP_CreateFileExpansions(Host(), UrlBag(), IID_IUB_ProviderItem, &files);
  if (FAILED(UB_AppendItem(list, created, static_cast<IUnknown*>(files)))) return Fail(list);
  return UB_FinishList(list, children);
}

STDMETHODIMP CFP_File::EnumActions(IKcEnumUnknown** actions) {
  if (!actions) return E_POINTER;
  *actions = nullptr;
  IKcObjectList* list = NewList();
  if (!list) return E_POINTER;
  const bool development = (HostMode() & 0x31) != 0;
  IKX_SourceControl* scc = PL_ItemSourceControl(this);
  bool busy = false, multi = false;
  long capabilities = 0;
  if (scc) {
    CKX_SccConnection* connection = nullptr;
    if (SUCCEEDED(scc->GetConnection(&connection)) && connection) {
      // While the connection is offline or refreshing the status is not asked for, and the source
      // control actions below are left out.
      busy = connection->state == KX_SCC_OFFLINE || connection->state == KX_SCC_REFRESHING;
      capabilities = kxscc::ProviderCapabilities(connection);
    }
    int flag = 0;
    scc->IsMultiCheckout(&flag);
    multi = flag != 0;
  }
  const bool inWorkspace = development && InWorkspace(this);
  // 0 stands for "no status": it remains when the file is outside the workspace, when there is no
  // source control, when the connection is busy, and when GetStatus fails.
  int32_t status = 0;
  if (inWorkspace && scc && !busy) {
    wchar_t version[MAX_PATH + 1] = {};
    if (FAILED(scc->GetStatus(Url(L"path").c_str(), &status, version))) status = 0;
  }
  IUnknown* last = nullptr;
  bool ok = true;
  auto add = [&](UINT label, UINT command) { ok = ok && FP_AddAction(list, this, label, command, &last); };
  auto ready = [&](PL_CreateReadyActionFn create) {
    IUnknown* action = nullptr;
    // For actions that bring their own label and command. Like add, it does nothing once something
    // has failed.
    ok = ok && SUCCEEDED(create(Host(), UrlBag(), IID_IUnknown, reinterpret_cast<void**>(&action))) && action &&
         SUCCEEDED(list->Append(action));
    if (action) action->Release();
    // Only compared with null and handed to PL_SetActionLong from here on. The list holds the
    // action, so the pointer outlives the Release above.
    last = ok ? action : nullptr;
  };
  auto set = [&](const wchar_t* name, int32_t value, bool when = true) {
    // Works on the action added last, so each call must directly follow the add or ready it
    // belongs to.
    if (ok && last && when) PL_SetActionLong(last, name, value);
  };
  const std::wstring path = Url(L"path").substr(0, 259);
  if (SyOpenInEditor(path.c_str(), 0)) {
    add(30459, 20103);
    set(L"InsertSeparatorAfter", 1);
  }
  // True for a file with a status other than -1 and 0 and without bit 0x40. It disables commands
  // 20101 and 20105 for such a file.
  const bool locked = scc && status != -1 && status != 0 && !(status & 0x40);
  add(30536, 20101);
  set(L"IsEnabled", 0, locked);
  add(30460, 20105);
  set(L"IsEnabled", 0, locked);
  if (inWorkspace) {
    set(L"InsertSeparatorAfter", 1);
    add(30537, 20102);
    add(30516, 20092);
  }
  if (inWorkspace && scc && !busy) {
    set(L"InsertSeparatorAfter", 1);
    // The same test as for locked, turned round: these files get command 20028 and a refresh, the
    // others the full set below.
    if (status == -1 || status == 0 || (status & 0x40)) {
      add(30547, 20028);
      ready(PL_CreateRefreshStatusAction);
    } else {
      // A status of 0x1001 enables check in and undo and disables get latest, check out and
      // remove. A status of 0x0001 does the reverse.
      const bool mine = (status & 0x1000) != 0;
      ready(PL_CreateGetLatestAction);
      set(L"IsEnabled", 0, mine);
      // Bit 0x4 stops a check out only when multiple check out is off. A status of 0x5 therefore
      // allows it when multi is true, though the remove action stays disabled.
      ready(PL_CreateCheckOutAction);
      set(L"IsEnabled", 0, mine || (status & 0x8) || (status & 0x40) || ((status & 0x4) && !multi));
      ready(PL_CreateCheckInAction);
      set(L"IsEnabled", 0, !mine);
      ready(PL_CreateUndoCheckOutAction);
      set(L"InsertSeparatorAfter", 1);
      set(L"IsEnabled", 0, !mine);
      ready(PL_CreateSccRemoveAction);
      set(L"InsertSeparatorAfter", 1);
      set(L"IsEnabled", 0, mine || (status & 0x4));
      ready(PL_CreateCompareDifferencesAction);
      ready(PL_CreateShowHistoryAction);
      // This 0x1000 is a bit of the provider's capabilities and has nothing to do with the 0x1000
      // of the file's status.
      ready(PL_CreateSccPropertiesAction);
      set(L"IsEnabled", 0, !(capabilities & 0x1000));
      ready(PL_CreateRefreshStatusAction);
    }
  }
  // The last use of source control is behind us. The separator set next lands on whichever action
  // came last, so command 20025 stands apart in each variant of the menu.
  if (scc) scc->Release();
  set(L"InsertSeparatorAfter", 1);
  add(30464, 20025);
  if (!ok) return Fail(list);
  return UB_FinishList(list, actions);
}

// ---- The "Files" heading.

CFP_FileExpansions::CFP_FileExpansions(IUnknown* host, IKX_PropertySet* url) : CUB_ExpansionItem(host, url) {
  SetKind(ItemKind::Other);
  SetTypeFromStringId(30510);
  SetLabel(Type());
  SetHasChildrenFlag(1);
}

STDMETHODIMP CFP_FileExpansions::HasChildren(int32_t* value) {
  if (!value) return E_INVALIDARG;
  // Answers without looking at the disk, so an empty folder also reports children until its
  // heading is opened.
  SetHasChildrenFlag(1);
  *value = 1;
  return S_OK;
}

STDMETHODIMP CFP_FileExpansions::EnumChildren(IKcEnumUnknown** children) {
  if (!children) return E_POINTER;
  *children = nullptr;
  try {
    const std::wstring path = Url(L"path");
    // Without a path, or with ".kxt" in the URL text in just this spelling, the heading stands for
    // a target's contents rather than a folder. That needs the development environment and fails
    // elsewhere.
    if (path.empty() || UB_UrlToText(UrlBag()).find(L".kxt") != std::wstring::npos) {
      if (!(HostMode() & 0x31)) return E_FAIL;
      // A tag of "1" asks for the namespaces, anything else for the libraries. The global is set
      // before the listing starts, so code running during it can already read it.
      g_namespaceListing = !_wcsicmp(Url(L"tag").c_str(), L"1") ? 1 : 0;
      return g_namespaceListing ? ListTargetNamespaces(children) : ListTargetLibraries(children);
    }
    return ListFolderEntries(children, UrlBag(), false);
  } catch (...) {
    return E_FAIL;
  }
}

namespace {

// What a folder listing hands on from one line to the next.
struct FolderListing {
  CFP_FileExpansions* heading;
  IKX_PropertySet* url;
  std::wstring folder;  // with its backslash
  bool includeLibraries;
  // Left empty when the local offset cannot be had; the items then convert their times themselves.
  std::optional<LONGLONG> offset;
  IKcObjectList* list;
  // Carries the reason for a stopped walk, because the callback itself can only return an int.
  HRESULT result = S_OK;
  // A folder's and a plain file's URL: the listing's URL with their path and type.
  UB_UrlFamily children{url, {L"path", L"type"}};
  // Owned by the listing and shared by the URLs of its entries, so the type texts are made once
  // for the whole folder.
  IKcString* folderType = nullptr;
  IKcString* fileType = nullptr;
  // The entry's path, made in one buffer for every entry.
  std::wstring path;
  // Runs on the early returns of ListFolderEntries too. The list, URL and heading are borrowed and
  // not released here.
  ~FolderListing() {
    if (folderType) folderType->Release();
    if (fileType) fileType->Release();
  }
};

// Called for one entry at a time. It returns 0 to go on, also for an entry it leaves out, and 1 to
// stop after putting the error into result.
int ListedEntry(const KcDirEntry* entry, void* data) {
  auto* listing = static_cast<FolderListing*>(data);
  try {
    const wchar_t* line = entry->line;
    const bool isFolder = (entry->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Leaves out "." and "..", and with them other folders whose name starts with a dot.
    if (isFolder && entry->name[0] == L'.') return 0;
    if (!isFolder && SameNoCase(line, L"vssver.scc")) return 0;
    // The search covers the whole line, so "a.kxl.txt" is left out as well. Files ending in ".kxd"
    // are not affected by includeLibraries.
    if (!isFolder && !listing->includeLibraries && (wcsstr(line, L".kxl") || wcsstr(line, L".KXL"))) return 0;
    // Folders get no extension, so a folder named "x.kxw" stays a folder and is not taken for a
    // workspace.
    const wchar_t* dot = isFolder ? nullptr : wcsrchr(entry->name, L'.');
    const wchar_t* extension = dot ? dot : L"";
    const bool workspace = dot && SameNoCase(extension, L".kxw");
    const bool target = dot && !workspace && SameNoCase(extension, L".kxt");
    const bool library =
        dot && !workspace && !target && (SameNoCase(extension, L".kxl") || SameNoCase(extension, L".kxd"));
    const bool plain = !isFolder && !workspace && !target && !library;
    IUnknown* host = listing->heading->Host();
    std::wstring& path = listing->path;
    // assign keeps the buffer's capacity, so most entries need no new allocation for their path.
    path.assign(listing->folder).append(entry->name);
    // A folder's and a plain file's URL carry their type at once.
    IKX_PropertySet* child = nullptr;
    HRESULT result;
    if (isFolder || plain) {
      IKcString* pathText = nullptr;
      // The values must be given in the order in which the family names its properties: path, then
      // type.
      result = KcStringCreate(path.c_str(), &pathText);
      if (SUCCEEDED(result))
        result = listing->children.Make({pathText, isFolder ? listing->folderType : listing->fileType}, &child);
      if (pathText) pathText->Release();
    } else {
      // The item kinds with creators of their own get the listing's URL with just the path
      // changed.
      result = UB_UrlEdit(listing->url, {{L"path", path}}, &child);
    }
    if (FAILED(result)) {
      listing->result = result;
      return 1;
    }
    // Points to the entry's name and the listing's offset, so it is good only while the item is
    // being constructed; constructors must copy what they want to keep.
    const FP_FoundEntry found{entry->name, entry->attributes, entry->lastWrite, entry->size,
                              listing->offset ? &*listing->offset : nullptr};
    void* item = nullptr;
    HRESULT created;
    if (isFolder) {
      created = FP_NewItem<CFP_Folder>(IID_IUB_ProviderItem, &item, host, child, &found);
    } else if (workspace) {
      created = FP_CallCreator("FP_CreateWorkspaceItem", host, child, 1, IID_IUB_ProviderItem, &item);
    } else if (target) {
      created = FP_CallCreator("FP_CreateTargetItem", host, child, 1, IID_IUB_ProviderItem, &item);
    } else if (library) {
      created = FP_CallCreator("PL_CreateLibraryItem", host, child, 0, IID_IUB_ProviderItem, &item);
    } else {
      created = FP_NewItem<CFP_File>(IID_IUB_ProviderItem, &item, host, child, -1, &found);
    }
    // The listing's own reference to the URL ends here, whether or not the item was created.
    child->Release();
    listing->result = UB_AppendItem(listing->list, created, static_cast<IUnknown*>(item));
    return FAILED(listing->result) ? 1 : 0;
  } catch (...) {
    // An exception must not pass through the walk that called this function, so it becomes an
    // error result.
    listing->result = E_FAIL;
    return 1;
  }
}

}  // namespace

HRESULT CFP_FileExpansions::ListFolderEntries(IKcEnumUnknown** out, IKX_PropertySet* url, bool includeLibraries) {
  if (!out) return E_POINTER;
  *out = nullptr;
  IKcObjectList* list = NewList();
  if (!list) return E_POINTER;
  const std::wstring folder = WithBackslash(UB_UrlValue(url, L"path").value_or(L""));
  const std::wstring pattern = folder + L"*.*";
  // 259 characters and the terminator fill a MAX_PATH buffer. A folder of 256 characters with its
  // backslash still passes, and one of 257 fails.
  if (pattern.size() > 259) return Fail(list);
  // One walk of the folder in a sorted list box's order; each entry's find data makes its
  // item (no second look at the file).
  FolderListing listing{this, url, folder, includeLibraries, LocalOffset(), list};
  // Both texts must exist before the walk starts, since the callback uses them unchecked. If the
  // second fails, the listing's destructor still releases the first.
  if (FAILED(KcStringCreate(Text(30428).c_str(), &listing.folderType)) ||
      FAILED(KcStringCreate(Text(30511).c_str(), &listing.fileType)))
    return Fail(list);
  // Two things can go wrong: the walk itself, and an entry that stopped it, which shows only in
  // listing.result. In both cases the items gathered so far are dropped.
  if (!KcDlgDirListEntries(pattern.c_str(), DDL_DIRECTORY, ListedEntry, &listing) || FAILED(listing.result))
    return Fail(list);
  return UB_FinishList(list, out);
}

// ---- The factories.

extern "C" {

HRESULT WINAPI FP_CreateFolderItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  // No listing entry here, so the constructor reads the path from the URL and looks the folder up
  // on disk.
  return FP_NewItem<CFP_Folder>(iid, out, host, url, nullptr);
}

HRESULT WINAPI FP_CreateFolderExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewItem<CFP_FolderExpansions>(iid, out, host, url);
}

HRESULT WINAPI FP_CreateFileItem(IUnknown* host, IKX_PropertySet* url, int32_t image, REFIID iid, void** out) {
  // An image of -1 makes the item choose by extension; another value is taken as an image index.
  // The file's data is read from disk, as there is no listing entry.
  return FP_NewItem<CFP_File>(iid, out, host, url, image, nullptr);
}

HRESULT WINAPI FP_CreateFileExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewItem<CFP_FileExpansions>(iid, out, host, url);
}

}  // extern "C"
