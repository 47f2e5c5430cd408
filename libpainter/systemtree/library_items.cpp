// The system tree's library side: the library provider, library items, the per-type entry
// headings and entry items, the "Libraries" and "Parents" headings.
#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <cwchar>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include "browser/item_url.h"
#include "browser/provider.h"
#include "file_items.h"
#include "gitsvn/library_view.h"
#include "gitsvn/srcctl_module.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_url.h"
#include "kxcommon/kc_webforms.h"
#include "kxdevcore/kxdevcore_images.h"
#include "sourcecontrol/library_module.h"
#include "system_items.h"
#include "tree_support.h"
#include "workspace_items.h"

namespace {

// The LP_ constants index this table, so the row order must agree with them and with g_entryImage,
// kEntryClasses and kHeadingClasses, which use the same index. The third letter of the source
// extension has a second use: it is the letter that starts a listed line of that kind, so "srw"
// means lines beginning with "w". The proxy row's -1 is not looked up, because proxies take their
// image from ProxyImage.
constexpr LP_EntryType kTypes[LP_TYPE_COUNT] = {
    {30433, 30432, L"sra", L"apl", 4500}, {30445, 30444, L"srd", L"gvo", 4502}, {30441, 30440, L"srf", L"fun", 4506},
    {30435, 30434, L"srm", L"men", 4504}, {30449, 30448, L"srp", L"pip", 4508}, {30453, 30452, L"srj", L"jjj", 1076},
    {30455, 30454, L"srx", L"xxy", -1},   {30447, 30446, L"srq", L"qry", 4509}, {30443, 30442, L"srs", L"str", 4505},
    {30439, 30438, L"sru", L"udo", 4501}, {30437, 30436, L"srw", L"win", 4503}};

constexpr UINT kListBoxId = 10059;

// {F929888B-0C5D-11D2-A4B2-080009DCA9DB}: the run-time listing service.
constexpr GUID kRuntimeListing = {0xF929888B, 0x0C5D, 0x11D2, {0xA4, 0xB2, 0x08, 0x00, 0x09, 0xDC, 0xA9, 0xDB}};

// {B0DB8F94-CA3D-11D1-A4A6-080009DCA9DB}: the images of proxy entries.
constexpr GUID kProxyImages = {0xB0DB8F94, 0xCA3D, 0x11D1, {0xA4, 0xA6, 0x08, 0x00, 0x09, 0xDC, 0xA9, 0xDB}};

// The mode is a set of bits, and these tests are not exclusive: 0x3 is both Development (0x1) and
// Reporting (0x2). With mode 0 the first three tests are false and FormsOffered is true.
bool Development(uint32_t mode) { return (mode & 0x31) != 0; }
bool Reporting(uint32_t mode) { return (mode & 0x06) != 0; }
bool Designer(uint32_t mode) { return (mode & 0x08) != 0; }
// Designer overrules the rest. Mode 0x2 is refused as Reporting without 0x100, 0x102 is accepted,
// and 0x10A is refused again because of its 0x08 bit.
bool FormsOffered(uint32_t mode) { return (!Reporting(mode) || (mode & 0x100)) && !Designer(mode); }

// Whether a library lists the heading of the row in the host mode.
bool HeadingShown(int row, uint32_t mode) {
  switch (row) {
    case LP_GRIDVALE:
    case LP_QUERY:
      return true;
    case LP_PIPELINE:
    case LP_WINDOW:
      return FormsOffered(mode);
    default:
      return Development(mode);
  }
}

// Two rows change their caption with the mode; the others use the table's heading. This is the
// visible label alone: the heading item still takes its type text from the table.
UINT HeadingLabel(int row, uint32_t mode) {
  if (row == LP_GRIDVALE) return Development(mode) || Designer(mode) ? 30444 : 30480;
  if (row == LP_WINDOW) return Development(mode) ? 30436 : 30450;
  return kTypes[row].heading;
}

// Reporting is tested before the table is used, so a mode with both Development and Reporting bits
// gets the reporting images for these two rows, although HeadingLabel gives it the development
// captions.
int ItemImage(int row, uint32_t mode) {
  if (Reporting(mode) && row == LP_WINDOW) return 1030;
  if (Reporting(mode) && row == LP_GRIDVALE) return 1034;
  return kTypes[row].image;
}

// A run-time bitmap's index in the host's image list, or -1.
int ResourceImage(IUnknown* host, int number) {
  // A negative number means that there is no bitmap, and the image service is not asked.
  if (number < 0) return -1;
  // The host pointer is cast and not queried, so callers must pass an object whose pointer is
  // valid as ISyServiceProvider.
  IKX_SysImageService* images = nullptr;
  if (!host || FAILED(reinterpret_cast<ISyServiceProvider*>(host)->QueryService(IID_IKX_SysImageService,
                                                                                reinterpret_cast<void**>(&images))))
    images = nullptr;
  int index = -1;
  if (images) {
    if (FAILED(images->GetImageIndex(number, &index))) index = -1;
    images->Release();
  }
  return index;
}

// The proxies' image: the one registered under their key, or this library's bitmap 8023
// (16 x 16, magenta transparent) added and registered; -1 without the image service.
int ProxyImage(IUnknown* host) {
  IKX_ImageService* images = nullptr;
  if (!host ||
      FAILED(reinterpret_cast<ISyServiceProvider*>(host)->QueryService(IID_IKX_ImageService,
                                                                       reinterpret_cast<void**>(&images))) ||
      !images)
    return -1;
  int index = -1;
  // Looking under the key first means that the bitmap is loaded and added just when nothing is
  // registered yet. If adding or registering fails, the result is -1, the same value as without
  // the service.
  if (FAILED(images->FindTypeImage(kProxyImages, &index))) {
    index = -1;
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageW(PL_LibraryModule(), MAKEINTRESOURCEW(8023), IMAGE_BITMAP, 16, 16, 0));
    if (bitmap) {
      if (FAILED(images->AddMaskedBitmap(bitmap, nullptr, nullptr, RGB(0xFF, 0x00, 0xFF), &index)) ||
          FAILED(images->SetTypeImage(kProxyImages, index)))
        index = -1;
      DeleteObject(bitmap);
    }
  }
  images->Release();
  return index;
}

// The cached images of each entry class and of library items.
int g_entryImage[LP_TYPE_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// Slot 0 holds a library's image 0 and slot 1 its image 2. Both are filled when the live count of
// CUB_Library reports its first item, and later items reuse them.
int g_libraryImages[2] = {-1, -1};

// The hidden sorted list box a listing fills, in a message-only window of this process
// (so that no other program's box of the same id is found).
class HiddenListBox {
 public:
  // If the parent cannot be made, no box is tried and m_box stays null. Count then answers 0, so
  // loops over the lines simply do nothing; code that fills the box must test Box() first.
  HiddenListBox() {
    m_parent = CreateWindowExW(0, L"static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, PL_LibraryModule(), nullptr);
    if (m_parent)
      m_box = CreateWindowExW(0, L"listbox", L"", WS_CHILD | LBS_SORT | LBS_HASSTRINGS, 0, 0, 0, 0, m_parent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListBoxId)), PL_LibraryModule(), nullptr);
  }
  // Destroying the parent destroys the child list box with it. Windows lets just the creating
  // thread destroy a window, so the object must end on the thread that made it.
  ~HiddenListBox() {
    if (m_parent) DestroyWindow(m_parent);
  }
  HWND Parent() const { return m_parent; }
  HWND Box() const { return m_box; }
  int Count() const { return m_box ? static_cast<int>(SendMessageW(m_box, LB_GETCOUNT, 0, 0)) : 0; }
  // The line at the index; false when it cannot be read.
  bool Line(int index, std::wstring& text) const {
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra character in
    // the buffer; the text is then cut to the length really read. The box must exist here, which
    // callers get from looping up to Count.
    const LRESULT length = SendMessageW(m_box, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return false;
    text.assign(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT read = SendMessageW(m_box, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    if (read == LB_ERR) return false;
    text.resize(static_cast<size_t>(read));
    return true;
  }

 private:
  HWND m_parent = nullptr;
  HWND m_box = nullptr;
};

}  // namespace

// False means that the path is empty or too long, or that the library did not open. True with no
// lines can mean that nothing matched, but also that the list box could not be created. The lines
// come in the box's order, not in the order of the patterns.
bool LP_ListLibraryLines(IUnknown* host, const std::wstring& path, const std::vector<std::wstring>& patterns,
                         std::vector<std::wstring>& lines) {
  lines.clear();
  if (path.empty() || path.size() > KC_LIB_MAX_NAME) return false;
  auto* context = static_cast<SyIdeContext*>(ST_Service(host, IID_ISyIdeContext));
  if (!context) context = SyGetIdeContext();
  KCLIB library = KcLibOpen(context ? context->pool : nullptr, path.c_str(), 1, 0);
  if (!library) return false;
  HiddenListBox box;
  if (box.Box()) {
    KcEntryListContext listing{nullptr, nullptr, box.Box()};
    for (const std::wstring& pattern : patterns)
      KcLibEnumEntriesMatching(library, pattern.c_str(), KcLibEntryListBoxCallback, &listing);
  }
  // The library can be closed before the lines are read, since by then they are held by the list
  // box.
  KcLibClose(library);
  const int count = box.Count();
  std::wstring line;
  for (int index = 0; index < count; ++index)
    if (box.Line(index, line)) lines.push_back(line);
  return true;
}

// The service is asked for just to learn whether it is there. Its reference is given back at once,
// and afterwards the pointer is compared with null but not used.
bool LP_RuntimeListingOffered(const CUB_ProviderItem& item) {
  auto* service = static_cast<IUnknown*>(item.Service(kRuntimeListing));
  if (service) service->Release();
  return service != nullptr;
}

// This is the counterpart of LP_ListLibraryLines that goes through the run time's calls. The
// module belongs to the caller: it must stay loaded during the call and is not freed here.
bool LP_ListRuntimeLibraryLines(const CUB_ProviderItem& reader, HMODULE runtime, const std::wstring& path,
                                const std::vector<std::wstring>& patterns, std::vector<std::wstring>& lines) {
  lines.clear();
  if (!runtime || path.empty()) return false;
  IKcString* text = nullptr;
  if (FAILED(KcStringCreate(path.c_str(), &text)) || !text) return false;
  void* library = nullptr;
  // The opening takes the path's reference.
  if (FAILED(reader.RuntimeOpenLibrary(text, &library, runtime)) || !library) return false;
  HiddenListBox box;
  if (box.Box()) {
    KcEntryListContext context{nullptr, nullptr, box.Box()};
    for (const std::wstring& pattern : patterns)
      reader.RuntimeListEntries(library, pattern.c_str(), nullptr, &context, runtime);
  }
  reader.RuntimeCloseLibrary(library, runtime);
  const int count = box.Count();
  std::wstring line;
  for (int index = 0; index < count; ++index)
    if (box.Line(index, line)) lines.push_back(line);
  return true;
}

// An index out of range yields row 0 and not an error. A caller that got its row from one of the
// two lookups below must therefore test for -1 first, or a failed lookup would read as row 0.
const LP_EntryType& LP_Type(int row) { return kTypes[row < 0 || row >= LP_TYPE_COUNT ? 0 : row]; }

// The comparison is exact, letters' case included, and runs against the string resource of each
// row's type. A caption in other wording gives -1.
int LP_TypeRowOfCaption(const std::wstring& caption) {
  for (int row = 0; row < LP_TYPE_COUNT; ++row)
    if (caption == ST_Text(kTypes[row].type)) return row;
  return -1;
}

// The last dot decides, and case is ignored. Both "w_main.win" and "w_main.srw" give the window
// row; a name without a dot, or one that ends in a dot, gives -1.
int LP_TypeRowOfEntry(const std::wstring& entry) {
  const size_t dot = entry.find_last_of(L'.');
  if (dot == std::wstring::npos) return -1;
  const std::wstring extension = entry.substr(dot + 1);
  for (int row = 0; row < LP_TYPE_COUNT; ++row)
    if (!_wcsicmp(extension.c_str(), kTypes[row].source) || !_wcsicmp(extension.c_str(), kTypes[row].compiled))
      return row;
  return -1;
}

namespace {

constexpr size_t kWord = 11;  // the longest size, date or time a line gives

// The word at `at` (up to a blank or the end), at most kWord characters; `at` moves past it.
std::wstring Word(const std::wstring& line, size_t& at) {
  // Without a further blank, find gives npos and the word runs to the end of the line. A word
  // longer than kWord is cut, yet the position still moves past the whole of it. The position must
  // not lie beyond the line's end, because substr throws there.
  const size_t end = std::min(line.find(L' ', at), line.size());
  std::wstring word = line.substr(at, std::min(end - at, kWord));
  at = end;
  return word;
}

}  // namespace

// For "wm.win (120) 1/2/03 10:20 (80) 1/3/03 11:00 hi" with two records, the size is "120",
// compiled is "1/2/03 10:20", modified is "1/3/03 11:00" and the comment is "hi". The columns are
// filled while reading, so a failure part way leaves those already found in place.
HRESULT LP_ParseEntryLine(const std::wstring& line, bool oneRecord, LP_EntryColumns& columns) {
  if (line.empty()) return E_FAIL;
  // The search for the blank starts at the dot because blanks may come before it; ListEntries
  // allows for that in function lines.
  const size_t dot = line.find(L'.');
  if (dot == std::wstring::npos) return E_FAIL;
  const size_t blank = line.find(L' ', dot);
  if (blank == std::wstring::npos) return E_FAIL;
  // The size: from the first "(" after the name up to the next ")".
  const size_t open = line.find(L'(', blank);
  if (open == std::wstring::npos) return E_FAIL;
  const size_t close = line.find(L')', open);
  if (close == std::wstring::npos) return E_FAIL;
  columns.size = line.substr(open + 1, std::min(close - open - 1, kWord));
  // The date and the time after the next blank.
  size_t at = line.find(L' ', close);
  if (at == std::wstring::npos) return E_FAIL;
  ++at;
  const std::wstring date = Word(line, at);
  // The position steps over one blank, and just when something is left. That keeps it within the
  // line for the next Word call.
  if (at < line.size()) ++at;
  const size_t timeAt = at;
  const std::wstring time = Word(line, at);
  columns.compiled = date + L" " + time;
  // The modification date starts as the compile date. A one-record line keeps it, and so does a
  // two-record line whose second part is missing, since that fails after this assignment.
  columns.modified = columns.compiled;
  if (!oneRecord) {
    // The source record: its "(" size ")", then its date and time.
    const size_t second = line.find(L'(', timeAt);
    // An entry without a source record ends here. Its size and compile date are set and its
    // comment stays empty.
    if (second == std::wstring::npos) return E_FAIL;
    const size_t secondClose = line.find(L')', second);
    if (secondClose == std::wstring::npos) return E_FAIL;
    at = secondClose + 1;
    if (at < line.size()) ++at;
    if (at > line.size()) at = line.size();
    const std::wstring date2 = Word(line, at);
    if (at < line.size()) ++at;
    const std::wstring time2 = Word(line, at);
    columns.modified = date2 + L" " + time2;
  }
  // The comment: what follows the blank after the last time read.
  if (at < line.size() && line[at] == L' ' && at + 1 < line.size()) columns.comment = line.substr(at + 1);
  return S_OK;
}

// The order of the tests is the precedence: missing or deleted first, then the user's own
// check-out, then that of others, then plain control. Examples: 0x1001 gives 1, 0x5001 gives 8,
// and 0x1005 gives 11 with multiple check-out but 1 without.
int LP_StateImageIndex(int32_t status, bool multi) {
  constexpr int32_t controlled = 0x1, other = 0x4, exclusive = 0x8, outOfDate = 0x20, deleted = 0x40, mine = 0x1000,
                    own = 0x4000;
  if (status == -1 || status == 0 || (status & deleted)) return 3;
  if (status & mine) {
    if (multi && (status & other)) return 11;
    return (status & own) ? 8 : 1;
  }
  if (status & other) {
    // An exclusive check-out by another user is shown as in single mode even when multiple
    // check-out is on: with multi set, 0x5 gives 12 but 0xD gives 2. In both branches out of date
    // outranks the 0x4000 bit.
    if (!multi || (status & exclusive)) {
      if (status & outOfDate) return 7;
      return (status & own) ? 9 : 2;
    }
    if (status & outOfDate) return 13;
    return (status & own) ? 14 : 12;
  }
  if (status & controlled) {
    if (status & outOfDate) return 5;
    return (status & own) ? 10 : 4;
  }
  // No tested bit was set, for example with a status of 0x8 alone, so there is no state image.
  return -1;
}

namespace {

// These names go to UB_LiveCount, one name per row, so that each kind of entry is counted apart
// and fetches its own image.
const wchar_t* const kEntryClasses[LP_TYPE_COUNT] = {
    L"CUB_LibraryApplication", L"CUB_LibraryGridvale",   L"CUB_LibraryFunction", L"CUB_LibraryMenu",
    L"CUB_LibraryPipeLine",    L"CUB_LibraryProject",    L"CUB_LibraryProxy",    L"CUB_LibraryQuery",
    L"CUB_LibraryStructure",   L"CUB_LibraryUserObject", L"CUB_LibraryWindow"};
const wchar_t* const kHeadingClasses[LP_TYPE_COUNT] = {L"CUB_LibraryApplicationExpansions",
                                                       L"CUB_GridvaleExpansions",
                                                       L"CUB_FunctionExpansions",
                                                       L"CUB_MenuExpansions",
                                                       L"CUB_PipeLineExpansions",
                                                       L"CUB_ProjectExpansions",
                                                       L"CUB_ProxyExpansions",
                                                       L"CUB_QueryExpansions",
                                                       L"CUB_StructureExpansions",
                                                       L"CUB_LibraryUserObjectExpansions",
                                                       L"CUB_WindowExpansions"};

// ---- Entry items.

// What the state images of a library's entries share: the source-control engine, whether
// a target lists the library and the multiple check-out setting; a heading finds them once
// for its whole listing.
struct EntryStateFacts {
  IKX_SourceControl* scc = nullptr;  // one reference
  bool owned = false;
  bool multi = false;
  EntryStateFacts() = default;
  // Copying is forbidden because two copies would both release the one reference in scc.
  EntryStateFacts(const EntryStateFacts&) = delete;
  EntryStateFacts& operator=(const EntryStateFacts&) = delete;
  ~EntryStateFacts() {
    if (scc) scc->Release();
  }
  // Meant to be called once per object, because a second call would overwrite the reference in scc
  // without releasing it. Without an engine, owned and multi stay false; the multiple check-out
  // setting is asked for just when a target lists the library.
  void Read(CUB_ProviderItem* item) {
    scc = PL_ItemSourceControl(item);
    if (!scc) return;
    owned = CPL_ViewLookups(item->Host()).FindOwningTarget(item->Url(L"path")) != 0;
    int multiple = 0;
    if (owned) scc->IsMultiCheckout(&multiple);
    multi = multiple != 0;
  }
};

// The facts of the listing under way, or null (an item made on its own reads its own).
const EntryStateFacts* g_listingFacts = nullptr;

// One entry of a library. The listed line it is given is parsed once, in the constructor, and the
// text properties are answered from the parsed columns afterwards.
class CUB_LibraryObjectItem : public CUB_ObjectItem {
 public:
  CUB_LibraryObjectItem(IUnknown* host, IKX_PropertySet* url, const std::wstring& line, int row)
      : CUB_ObjectItem(host, url), m_row(row), m_line(line), m_live(kEntryClasses[row]) {
    // The flag is set without a probe because EnumChildren puts a parents heading first for any
    // entry.
    SetHasChildrenFlag(1);
    if (Url(L"type") == ST_Text(kTypes[row].type)) SetTypeText(ST_Text(kTypes[row].type));
    else SetTypeFromStringId(kTypes[row].type);
    // The same three rows get no source line appended in ListEntries, so their lines hold a single
    // record. The two lists must stay in step, or the parser would look for a second record that
    // was not added.
    const bool oneRecord = row == LP_QUERY || row == LP_PIPELINE || row == LP_PROJECT;
    // The result is ignored on purpose of display: an item whose line is empty or incomplete is
    // still made, with the missing columns blank.
    LP_ParseEntryLine(m_line, oneRecord, m_columns);
    UpdateSourceControlState();
    // An "object" with an entry extension still names that entry; its label is the name.
    std::wstring label = Url(L"object");
    // "w_main.win" is labelled "w_main". A name whose last part is not a known extension keeps its
    // dots.
    if (LP_TypeRowOfEntry(label) >= 0) label.resize(label.find_last_of(L'.'));
    SetLabel(label);
    // The image is looked up again when the live count reports a first item of this kind; the
    // later ones take the cached index.
    if (m_live.First()) {
      if (row == LP_PROXY) {
        g_entryImage[row] = ProxyImage(host);
      } else {
        g_entryImage[row] = ResourceImage(host, ItemImage(row, HostMode()));
      }
    }
    SetImage(0, g_entryImage[row]);
    SetImage(2, g_entryImage[row]);
  }

  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (!name) return E_INVALIDARG;
    try {
      const std::wstring key = UB_Text(name);
      // Four property names map straight to a parsed column and "EntryLine" gives the unparsed
      // line. Other names fall through to the base class.
      const std::wstring* field = key == L"Comment"             ? &m_columns.comment
                                  : key == L"Size"              ? &m_columns.size
                                  : key == L"Modification Date" ? &m_columns.modified
                                  : key == L"CompilationDate"   ? &m_columns.compiled
                                                                : nullptr;
      if (field) return KcStringCreate(field->c_str(), value);
      if (key == L"EntryLine") return KcStringCreate(m_line.c_str(), value);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return CUB_ObjectItem::GetPropertyAsString(name, value);
  }

  // The entry's compiled name ("w_main.win" for the window w_main).
  STDMETHODIMP GetEntryName(IKcString** name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    try {
      const std::wstring object = Url(L"object");
      if (object.empty()) return E_FAIL;
      // An object that already carries an entry extension is left to the base class, since adding
      // the row's compiled extension would give it two.
      if (LP_TypeRowOfEntry(object) >= 0) return CUB_ObjectItem::GetEntryName(name);
      return KcStringCreate((object + L"." + kTypes[m_row].compiled).c_str(), name);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  // The parents heading resolves to the library file.
  STDMETHODIMP GetParentExpansions(IUB_ProviderItem** heading) override {
    if (!heading) return E_POINTER;
    *heading = nullptr;
    try {
      // The edited URL turns the entry's address into that of its library file: the service
      // becomes "file" and the object and type are removed, while the path stays. The bag is
      // released here whether or not the heading was made.
      IKX_PropertySet* bag = nullptr;
      HRESULT result = UB_UrlEdit(
          UrlBag(), {{L"service", std::wstring(L"file")}, {L"object", std::nullopt}, {L"type", std::nullopt}}, &bag);
      if (FAILED(result)) return result;
      result = ST_CreateParents(Host(), bag, IID_IUB_ProviderItem, reinterpret_cast<void**>(heading));
      bag->Release();
      return result;
    } catch (...) {
      return E_FAIL;
    }
  }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      IKcObjectList* list = nullptr;
      if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
      IUB_ProviderItem* parents = nullptr;
      const HRESULT made = GetParentExpansions(&parents);
      // UB_AppendItem is given the creation's result together with the item, so one test covers
      // both a heading that was not made and one that could not be added.
      if (FAILED(UB_AppendItem(list, made, parents))) {
        list->Release();
        return E_FAIL;
      }
      // The second child, the browse categories, needs a Development mode as well as the agreement
      // of ST_BrowseCategories. If it fails, the whole list is dropped and not returned half
      // filled.
      if (Development(HostMode()) && ST_BrowseCategories(this)) {
        IUnknown* heading = nullptr;
        const HRESULT made =
            CBR_CreateCategoryExpansion(Host(), UrlBag(), IID_IUB_ProviderItem, reinterpret_cast<void**>(&heading));
        if (FAILED(UB_AppendItem(list, made, heading))) {
          list->Release();
          return E_FAIL;
        }
      }
      return UB_FinishList(list, children);
    } catch (...) {
      return E_FAIL;
    }
  }

  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override {
    return ST_PainterMenuActions(static_cast<IUB_ProviderItem*>(this), actions);
  }

 private:
  // The state image from the source-control engine when a target lists the library, else
  // from the Git/SVN module.
  void UpdateSourceControlState() {
    // Declared outside the branch because facts may point to it until the state is found. It stays
    // empty during a listing, when the heading's shared facts are used.
    EntryStateFacts own;
    const EntryStateFacts* facts = g_listingFacts;
    if (!facts) {
      own.Read(this);
      facts = &own;
    }
    int state = -1;
    if (facts->scc) {
      // With an engine but no target listing the library, the state stays -1 and the entry shows
      // no state image. The Git/SVN module is asked just when there is no engine at all.
      if (facts->owned)
        state = LP_StateImageIndex(CPL_ViewLookups(Host()).ResolveTarget(facts->scc, this), facts->multi);
    } else {
      state = ST_ModuleStatus(Host(), static_cast<IUB_ProviderItem*>(this));
    }
    SetImage(3, state);
  }

  int m_row;
  std::wstring m_line;
  LP_EntryColumns m_columns;
  UB_LiveCount m_live;
};

// ---- Entry headings.

class CUB_LibraryExpansionItem : public CUB_ExpansionItem {
 public:
  CUB_LibraryExpansionItem(IUnknown* host, IKX_PropertySet* url, int row)
      : CUB_ExpansionItem(host, url), m_row(row), m_live(kHeadingClasses[row]) {
    MarkHeading();
    SetTypeFromStringId(kTypes[row].heading);
    SetLabel(ST_Text(HeadingLabel(row, HostMode())));
  }

  // The has-children flag from a probe of the library; a library that cannot be opened
  // keeps the earlier answer. On the run time's route a line of the heading's kind letter
  // counts (structures: only ".str" lines, pipelines: only ".pip" lines); on the shared
  // run time's any entry of either extension.
  STDMETHODIMP HasChildren(int32_t* value) override {
    if (!value) return E_INVALIDARG;
    if (RuntimeRoute()) {
      std::vector<std::wstring> lines;
      // The pattern matches every entry and the lines are filtered here by letter. A failure skips
      // the update, which is how the earlier answer survives.
      if (SUCCEEDED(RuntimeLines({L"^.*$"}, lines))) {
        const wchar_t kind = kTypes[m_row].source[2];
        // The first letter alone does not settle these two kinds. Source lines also start with
        // "s", so a structure must have "t" as the second letter after the dot: "sw_main.srw" has
        // "r" there and is passed over.
        const wchar_t key = m_row == LP_STRUCTURE ? L't' : m_row == LP_PIPELINE ? L'i' : L' ';
        int32_t found = 0;
        for (const std::wstring& line : lines) {
          const size_t dot = line.find(L'.');
          if (!line.empty() && line[0] == kind &&
              (key == L' ' || (dot != std::wstring::npos && dot + 2 < line.size() && line[dot + 2] == key))) {
            found = 1;
            break;
          }
        }
        SetHasChildrenFlag(found);
      }
      *value = HasChildrenFlag();
      return S_OK;
    }
    KCLIB library = nullptr;
    if (SUCCEEDED(OpenLibrary(&library)) && library) {
      int found = 0;
      // For a window the patterns are ".*srw$" and ".*win$". The compiled one is tried just when
      // no source entry was found, and an error in either probe counts as nothing found.
      const std::wstring source = std::wstring(L".*") + kTypes[m_row].source + L"$";
      const std::wstring compiled = std::wstring(L".*") + kTypes[m_row].compiled + L"$";
      if (KcLibHasEntryMatching(library, source.c_str(), &found) < 0) found = 0;
      if (!found && KcLibHasEntryMatching(library, compiled.c_str(), &found) < 0) found = 0;
      KcLibClose(library);
      SetHasChildrenFlag(found ? 1 : 0);
    }
    *value = HasChildrenFlag();
    return S_OK;
  }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      IKcObjectList* list = nullptr;
      if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
      // An error from ListEntries drops the list, so the caller gets either the whole listing or
      // none.
      const HRESULT listed = ListEntries(list);
      if (FAILED(listed)) {
        list->Release();
        return listed;
      }
      return UB_FinishList(list, children);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  // The library of the URL's "path", opened for reading by its full path; a path of more
  // than KC_LIB_MAX_NAME characters is refused rather than cut (a cut one names another
  // file).
  HRESULT OpenLibrary(KCLIB* library) {
    *library = nullptr;
    // On success the caller owns the open library and must close it with KcLibClose.
    const std::wstring path = Url(L"path");
    if (path.empty() || path.size() > KC_LIB_MAX_NAME) return E_FAIL;
    SyIdeContext* context = Context();
    *library = KcLibOpen(context ? context->pool : nullptr, path.c_str(), 1, 0);
    return *library ? S_OK : E_FAIL;
  }

  // The host's run-time listing service selects the run time's library calls (for the
  // applications' listing and every heading's probe).
  bool RuntimeRoute() const {
    auto* service = static_cast<IUnknown*>(Service(kRuntimeListing));
    if (service) service->Release();
    return service != nullptr;
  }

  // The sorted lines of the patterns' entries through the run time (kxruntime, loaded by its
  // name and freed again): E_FAIL when the run time or the library does not open.
  HRESULT RuntimeLines(std::initializer_list<const wchar_t*> patterns, std::vector<std::wstring>& lines) {
    // Once the module is loaded, the steps below record failures in result and do not return
    // early, so that FreeLibrary is reached.
    HMODULE runtime = LoadLibraryW(L"kxruntime.dll");
    if (!runtime) return E_FAIL;
    IKcString* path = nullptr;
    void* library = nullptr;
    HRESULT result = KcStringCreate(Url(L"path").c_str(), &path);
    // The opening takes over the reference of the path string, which is why it is not released
    // here.
    if (SUCCEEDED(result)) result = RuntimeOpenLibrary(path, &library, runtime);
    if (SUCCEEDED(result) && !library) result = E_FAIL;
    if (SUCCEEDED(result)) {
      HiddenListBox box;
      KcEntryListContext context{nullptr, nullptr, box.Box()};
      if (box.Box())
        for (const wchar_t* pattern : patterns) RuntimeListEntries(library, pattern, nullptr, &context, runtime);
      // The library is closed while the run time is still loaded, because the closing call lies in
      // that module. The lines can be read afterwards since the box holds them.
      RuntimeCloseLibrary(library, runtime);
      ReadLines(box, lines);
    }
    FreeLibrary(runtime);
    return result;
  }

  static void ReadLines(const HiddenListBox& box, std::vector<std::wstring>& lines) {
    const int count = box.Count();
    // LB_GETCOUNT can answer -1 on an error, and converted to size_t that would ask for a huge
    // reserve.
    lines.reserve(static_cast<size_t>(count > 0 ? count : 0));
    std::wstring line;
    for (int index = 0; index < count; ++index)
      if (box.Line(index, line)) lines.push_back(line);
  }

  // Builds the heading's items in three steps: the lines of both extensions are collected in one
  // sorted box, the source lines are indexed by name, and then each line of the heading's own kind
  // becomes an item, joined with its source line where there is one.
  HRESULT ListEntries(IKcObjectList* list) {
    const std::wstring compiled = std::wstring(L".*") + kTypes[m_row].compiled + L"$";
    const std::wstring source = std::wstring(L".*") + kTypes[m_row].source + L"$";
    // The box's lines in its sorted order.
    std::vector<std::wstring> lines;
    if (m_row == LP_APPLICATION && RuntimeRoute()) {
      // A library that cannot be read shows as a heading without children and not as an error. The
      // same holds for the other route below.
      if (FAILED(RuntimeLines({compiled.c_str(), source.c_str()}, lines))) return S_OK;  // an empty heading
    } else {
      KCLIB library = nullptr;
      if (FAILED(OpenLibrary(&library)) || !library) return S_OK;  // an empty heading
      HiddenListBox box;
      if (box.Box()) {
        KcEntryListContext context{nullptr, nullptr, box.Box()};
        // Compiled and source entries go into the same box, because the loop below needs both to
        // build a two-record line.
        KcLibEnumEntriesMatching(library, compiled.c_str(), KcLibEntryListBoxCallback, &context);
        KcLibEnumEntriesMatching(library, source.c_str(), KcLibEntryListBoxCallback, &context);
      }
      KcLibClose(library);
      ReadLines(box, lines);
    }
    // The first source line of each key ("s", the name, ".", the source extension; letters'
    // case ignored, as the box compares).
    const wchar_t kind = kTypes[m_row].source[2];
    // Pipelines, queries and projects are parsed as one record, so no source line is searched for
    // them.
    const bool lookUpSource = m_row != LP_PIPELINE && m_row != LP_QUERY && m_row != LP_PROJECT;
    const std::wstring sourceSuffix = std::wstring(L".") + kTypes[m_row].source;
    // The values point into lines, so that vector must not change while the map is in use. Because
    // emplace keeps an existing key, the first of several equal source lines wins.
    std::unordered_map<std::wstring, const std::wstring*> sources;
    if (lookUpSource)
      for (const std::wstring& text : lines) {
        const size_t dot = text.find(L'.');
        if (text.empty() || text[0] != L's' || dot == std::wstring::npos) continue;
        if (_wcsnicmp(text.c_str() + dot, sourceSuffix.c_str(), sourceSuffix.size()) != 0) continue;
        // For "sw_main.srw" followed by its details, the dot is at 7 and the key is "sw_main.srw".
        // The compiled line "ww_main.win" gives the name "w_main", from which the loop below
        // builds the same key.
        sources.emplace(Lower(text.substr(0, dot + sourceSuffix.size())), &text);
      }
    // While the web-forms switch is off, projects of the .NET web-form generator are left out.
    const bool hideWebForms = m_row == LP_PROJECT && !KcWebFormsEnabled();
    EntryStateFacts facts;
    facts.Read(this);
    // The items made in the loop read these facts in their constructor, so the engine, the owning
    // target and the check-out setting are looked up once and not again for each entry.
    g_listingFacts = &facts;
    const std::wstring type = ST_Text(kTypes[m_row].type);
    HRESULT result = S_OK;
    for (const std::wstring& text : lines) {
      // The kind letter also drops the source lines, which start with "s", for each kind but
      // structures; those need the further test below.
      if (text.empty() || text[0] != kind) continue;
      const size_t dot = text.find(L'.');
      if (dot == std::wstring::npos) continue;
      // Both a compiled structure and a source line start with "s". The second letter after the
      // dot tells them apart: "t" in ".str", "r" in ".srs". Pipelines are checked in the same way
      // for the "i" of ".pip".
      if (m_row == LP_STRUCTURE && (dot + 2 >= text.size() || text[dot + 2] != L't')) continue;
      if (m_row == LP_PIPELINE && (dot + 2 >= text.size() || text[dot + 2] != L'i')) continue;
      size_t end = dot;
      // A function's name ends at a blank if one comes before the dot: in "fcalc x.fun" the blank
      // is at 5 and the dot at 7, so the name is "calc". If there is no blank, find gives npos and
      // the dot is used.
      if (m_row == LP_FUNCTION) end = std::min(end, text.find(L' '));
      // The kind letter at index 0 is left out. The end is at least 1, because that letter is
      // neither a dot nor a blank, so end - 1 cannot wrap around.
      const std::wstring name = text.substr(1, end - 1);
      if (m_row == LP_PROJECT && hideWebForms && IsWebFormProject(name)) continue;
      std::wstring entryLine = text;
      if (lookUpSource) {
        const auto found = sources.find(Lower(L"s" + name + sourceSuffix));
        // The source line goes behind the compiled one, where LP_ParseEntryLine looks for the
        // second size, date and comment. Without a match the line stays a single record.
        if (found != sources.end()) entryLine += *found->second;
      }
      IKX_PropertySet* bag = nullptr;
      IUnknown* item = nullptr;
      HRESULT created =
          UB_UrlEdit(UrlBag(), {{L"service", std::wstring(L"kxl")}, {L"object", name}, {L"type", type}}, &bag);
      if (SUCCEEDED(created)) {
        created = FP_NewItem<CUB_LibraryObjectItem>(IID_IUB_ProviderItem, reinterpret_cast<void**>(&item), Host(), bag,
                                                    entryLine, m_row);
        bag->Release();
      }
      // The first entry that cannot be made or added ends the listing with an error, and
      // EnumChildren then discards the entries already added.
      if (FAILED(UB_AppendItem(list, created, item))) {
        result = E_FAIL;
        break;
      }
    }
    g_listingFacts = nullptr;
    return result;
  }

  static std::wstring Lower(std::wstring text) {
    // CharLowerBuffW converts in place and takes an explicit length. The source map's keys and the
    // lookups both pass through here, so the match ignores case.
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
  }

  // Whether the project entry of the heading's library belongs to the .NET web-form
  // generator {B2862E0E-86F1-493E-85A0-173B0DE22A37} (kxproject's GetProjectGeneratorID,
  // loaded from this library's folder).
  bool IsWebFormProject(const std::wstring& name) const {
    static const GUID kWebForms = {0xB2862E0E, 0x86F1, 0x493E, {0x85, 0xA0, 0x17, 0x3B, 0x0D, 0xE2, 0x2A, 0x37}};
    using GeneratorId = HRESULT (*)(void*, const wchar_t*, const wchar_t*, GUID*);
    // The function is looked up on the first call and kept for the process. A failed lookup is
    // kept too: read then stays null, and no project is taken for a web-form one.
    static GeneratorId read = [] {
      wchar_t self[MAX_PATH] = {};
      const DWORD length = GetModuleFileNameW(PL_LibraryModule(), self, MAX_PATH);
      std::wstring path(self, length < MAX_PATH ? length : 0);
      path = path.substr(0, path.find_last_of(L'\\') + 1) + L"kxproject.dll";
      // A kxproject.dll already loaded in the process is used as it is; just when there is none is
      // it loaded from the folder.
      HMODULE module = GetModuleHandleW(L"kxproject.dll");
      if (!module && path.size() < MAX_PATH) module = LoadLibraryW(path.c_str());  // kept for the process
      return module ? reinterpret_cast<GeneratorId>(
                          reinterpret_cast<void*>(GetProcAddress(module, "GetProjectGeneratorID")))
                    : nullptr;
    }();
    GUID id{};
    // Just a result of exactly 0 together with the matching generator counts, so a project whose
    // generator cannot be read stays in the listing.
    return read && read(nullptr, Url(L"path").c_str(), name.c_str(), &id) == 0 && IsEqualGUID(id, kWebForms);
  }

  int m_row;
  UB_LiveCount m_live;
};

// Nothing is caught here. CUB_Library::EnumChildren and the exported heading creators both call
// this inside their own try block.
HRESULT CreateHeading(int row, IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewUrlItem<CUB_LibraryExpansionItem>(iid, out, host, url, row);
}

// ---- Library items.

class CUB_Library : public CUB_ObjectItem {
 public:
  CUB_Library(IUnknown* host, IKX_PropertySet* url, std::wstring comment, bool decorate)
      : CUB_ObjectItem(host, url), m_comment(std::move(comment)) {
    SetTypeFromStringId(30431);
    SetHasChildrenFlag(1);
    const std::wstring path = Url(L"path");
    // A library without a path stops here, with its type and children flag set but no label,
    // images or live count.
    if (path.empty()) return;
    const std::wstring parentType = Url(L"parentType");
    std::wstring label = L" ";
    // The label depends on where the library hangs. Without a parent type "C:\app\main.kxl" shows
    // as "main.kxl"; under the two captions tested below it shows the full path; under any other
    // it is a single blank.
    if (parentType.empty()) {
      const size_t slash = path.find_last_of(L'\\');
      label = slash == std::wstring::npos ? path : path.substr(slash + 1);
    } else if (parentType == ST_Text(30491) || parentType == ST_Text(30699)) {
      label = path;
    }
    // The decoration adds the folder, as in "main.kxl (C:\app)". The result is limited to MAX_PATH
    // - 1 characters, so a long one loses its end, the closing bracket included.
    if (decorate) {
      const size_t slash = path.find_last_of(L'\\');
      label += L" (" + path.substr(0, slash == std::wstring::npos ? 0 : slash) + L")";
      if (label.size() > MAX_PATH - 1) label.resize(MAX_PATH - 1);
    }
    SetLabel(label);
    m_live.emplace(L"CUB_Library");
    if (m_live->First()) {
      g_libraryImages[0] = ResourceImage(host, 4011);
      // When the first image is missing, the second is not asked for, and both stay -1.
      g_libraryImages[1] = g_libraryImages[0] == -1 ? -1 : ResourceImage(host, 4060);
    }
    SetImage(0, g_libraryImages[0]);
    SetImage(2, g_libraryImages[1]);
  }

  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    // The comment is what the creator passed in; the library is not opened to answer this. Other
    // names, and a null name, go to the base class.
    if (name && UB_Text(name) == L"Comment") return KcStringCreate(m_comment.c_str(), value);
    return CUB_ObjectItem::GetPropertyAsString(name, value);
  }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      IKcObjectList* list = nullptr;
      if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
      IUB_ProviderItem* parents = nullptr;
      const HRESULT madeParents = GetParentExpansions(&parents);
      // The kept flag carries the first failure through the loop: no more headings are made after
      // it, and the list is released at one place below.
      bool kept = SUCCEEDED(UB_AppendItem(list, madeParents, parents));
      const uint32_t mode = HostMode();
      for (int row = 0; kept && row < LP_TYPE_COUNT; ++row) {
        // The headings follow the order of the table, leaving out those the host mode does not
        // list. A heading appears even when its library has no entries of that kind, as nothing is
        // probed here.
        if (!HeadingShown(row, mode)) continue;
        IUnknown* heading = nullptr;
        const HRESULT made =
            CreateHeading(row, Host(), UrlBag(), IID_IUB_ProviderItem, reinterpret_cast<void**>(&heading));
        kept = SUCCEEDED(UB_AppendItem(list, made, heading));
      }
      if (!kept) {
        list->Release();
        return E_FAIL;
      }
      return UB_FinishList(list, children);
    } catch (...) {
      return E_FAIL;
    }
  }

  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override {
    return ST_PainterMenuActions(static_cast<IUB_ProviderItem*>(this), actions);
  }

 private:
  std::wstring m_comment;
  std::optional<UB_LiveCount> m_live;  // a library without a path does not count
};

// ---- "Libraries": the library files of a folder.

class CUB_LibraryExpansions : public CUB_ExpansionItem {
 public:
  CUB_LibraryExpansions(IUnknown* host, IKX_PropertySet* url) : CUB_ExpansionItem(host, url) {
    MarkHeading();
    SetTypeFromStringId(30430);
    SetLabel(ST_Text(30430));
  }

  STDMETHODIMP HasChildren(int32_t* value) override {
    if (!value) return E_INVALIDARG;
    const std::wstring pattern = FilePattern();
    // This tests file names alone, while EnumChildren also checks the files. The flag can
    // therefore be 1 for a folder that then lists nothing. An empty pattern leaves the earlier
    // flag as it is.
    if (!pattern.empty()) SetHasChildrenFlag(KcDlgDirHasEntries(nullptr, pattern.c_str(), DDL_DIRECTORY) ? 1 : 0);
    *value = HasChildrenFlag();
    return S_OK;
  }

  // Lists by full path: the current directory is neither used nor changed.
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      std::wstring folder = Url(L"path");
      const std::wstring pattern = FilePattern();
      // FilePattern is empty also for a folder whose pattern would be too long, so such a folder
      // ends in an error here and not in an empty list.
      if (folder.empty() || pattern.empty()) return E_FAIL;
      if (folder.back() != L'\\') folder += L'\\';
      // The library files alone (sub-folders would only be skipped: no walk for them), in a
      // sorted list box's order, read without a list box.
      std::vector<std::wstring> lines;
      // The lambda captures nothing, so that it can serve as a plain callback; the vector reaches
      // it through the data pointer.
      const auto take = [](const KcDirEntry* entry, void* data) {
        static_cast<std::vector<std::wstring>*>(data)->emplace_back(entry->line);
        return 0;
      };
      if (!KcDlgDirListEntries(pattern.c_str(), 0, take, &lines)) return E_FAIL;
      IKcObjectList* list = nullptr;
      if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
      SyIdeContext* context = Context();
      KCPOOL pool = context ? context->pool : nullptr;
      for (const std::wstring& line : lines) {
        // In the format of Windows' directory listings a line in square brackets is a folder or a
        // drive, not a file.
        if (line.empty() || line[0] == L'[') continue;
        const std::wstring path = folder + line;
        std::wstring comment;
        // A path that is too long is not opened at all; the check below then decides whether it is
        // listed.
        KCLIB library = path.size() <= KC_LIB_MAX_NAME ? KcLibOpen(pool, path.c_str(), 1, 0) : nullptr;
        if (library) {
          KcLibInfo info{};
          // The comment is copied into a string of its own before the library is closed, so
          // nothing of info is needed afterwards.
          if (KcLibGetInfo(library, &info) >= 0 && info.comment) comment = info.comment;
          KcLibClose(library);
        } else if (KcLibCheckFile(pool, path.c_str()) != 1) {
          continue;
        }
        IKX_PropertySet* bag = nullptr;
        const HRESULT made = UB_UrlEdit(UrlBag(), {{L"path", path}, {L"type", std::nullopt}}, &bag);
        // ST_AppendLibrary releases the bag, so it must not be released here as well.
        if (FAILED(ST_AppendLibrary(list, Host(), made, bag, comment))) {
          list->Release();
          return E_FAIL;
        }
      }
      return UB_FinishList(list, children);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  // The folder's "*.kxl" file pattern; "" when it would be longer than MAX_PATH - 1.
  std::wstring FilePattern() const {
    std::wstring pattern = Url(L"path");
    if (pattern.empty()) return pattern;
    if (pattern.back() != L'\\') pattern += L'\\';
    pattern += ST_Text(30080);
    // An empty result is the sign for a pattern that is too long, and both callers test for it.
    // The pattern is not cut, since a cut one would look for something else.
    return pattern.size() <= MAX_PATH - 1 ? pattern : std::wstring();
  }
  UB_LiveCount m_live{L"CUB_LibraryExpansions"};
};

// ---- "Parents": the item of the heading's URL through the provider manager.

class CUB_ParentExpansions : public CUB_ExpansionItem {
 public:
  CUB_ParentExpansions(IUnknown* host, IKX_PropertySet* url) : CUB_ExpansionItem(host, url) {
    MarkHeading();
    SetTypeFromStringId(30463);
    std::wstring label = Type();
    // The "^" marks are taken out of the label alone; the type text keeps them.
    label.erase(std::remove(label.begin(), label.end(), L'^'), label.end());
    SetLabel(label);
  }

  // With a "service" in the URL, the provider manager's item of it; otherwise, or when the
  // manager makes none, the item of the heading's "path" by the file's extension.
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    // Without a service there is nothing to ask the provider manager for, and the base class lists
    // the item from the path.
    if (Url(L"service").empty()) return CUB_ExpansionItem::EnumChildren(children);
    try {
      IKcObjectList* list = nullptr;
      if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
      IUB_ProviderItem* item = nullptr;
      const HRESULT made = UB_CreateItemFromUrl(Host(), UrlBag(), &item);
      if (FAILED(UB_AppendItem(list, made, item))) {
        list->Release();
        // The half-made list is released first, because the base class produces a list of its own.
        return CUB_ExpansionItem::EnumChildren(children);
      }
      return UB_FinishList(list, children);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  UB_LiveCount m_live{L"CUB_ParentExpansions"};
};

// ---- The library provider ("kxl").

class CLP_LibraryProvider final : public CUB_Provider {
 public:
  // The provider registers itself with the host as the library provider service as soon as it is
  // made. Without a host it still works, but is not registered.
  explicit CLP_LibraryProvider(IUnknown* host) : CUB_Provider(host) {
    if (host) UB_RegisterService(host, IID_UB_LibraryProviderService, static_cast<IUB_Provider*>(this));
  }
  STDMETHODIMP CreateItem(IKX_PropertySet* url, IUB_ProviderItem** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    if (!url) return E_INVALIDARG;
    try {
      IKX_PropertySet* editable = nullptr;
      if (FAILED(KcPropBagEdit(url, &editable)) || !editable) return E_FAIL;
      // The editable bag is not used. Getting one is the test that the URL can be edited, and its
      // reference is given back at once.
      editable->Release();
      // A URL must name this service and carry both an object and a type; otherwise the answer is
      // E_UNEXPECTED.
      if (ST_BagText(url, L"service") != L"kxl" || ST_BagText(url, L"object").empty() ||
          ST_BagText(url, L"type").empty())
        return E_UNEXPECTED;
      // "browse" and "text" are tested before the type is looked up, so the type of such a URL
      // need not be one of the entry captions. If both are present, "browse" wins.
      if (UB_UrlValue(url, L"browse"))
        return CBR_CreateCategoryItem(Host(), url, IID_IUB_ProviderItem, reinterpret_cast<void**>(item));
      if (UB_UrlValue(url, L"text"))
        return CBR_CreateTextItem(Host(), url, IID_IUB_ProviderItem, reinterpret_cast<void**>(item));
      const int row = LP_TypeRowOfCaption(ST_BagText(url, L"type"));
      if (row < 0) return E_UNEXPECTED;
      // No listed line is passed, so the item is made from its URL alone.
      return LP_CreateEntryItem(row, Host(), url, nullptr, IID_IUB_ProviderItem, reinterpret_cast<void**>(item));
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  UB_LiveCount m_live{L"CLP_LibraryProvider"};
};

}  // namespace

// The way to an entry item for the provider, the item maker and the exported creators. The row is
// checked here because the item's constructor uses it as an index without a test.
HRESULT LP_CreateEntryItem(int row, IUnknown* host, IKX_PropertySet* url, IKcString* line, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!url || row < 0 || row >= LP_TYPE_COUNT) return E_INVALIDARG;
  try {
    IKX_PropertySet* bag = nullptr;
    // The service is set to "kxl" in an edited bag, so the item gets the library service even when
    // the given URL names another one or none.
    HRESULT result = UB_UrlEdit(url, {{L"service", std::wstring(L"kxl")}}, &bag);
    if (FAILED(result)) return result;
    result = FP_NewItem<CUB_LibraryObjectItem>(iid, out, host, bag, UB_Text(line), row);
    bag->Release();
    return result;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT ST_CreateParents(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewUrlItem<CUB_ParentExpansions>(iid, out, host, url);
}

HRESULT ST_CreateLibrary(IUnknown* host, IKX_PropertySet* url, const std::wstring& comment, int32_t decorate,
                         REFIID iid, void** out) {
  return FP_NewUrlItem<CUB_Library>(iid, out, host, url, comment, decorate != 0);
}

// When made is a success, this function takes over the caller's reference to url and releases it.
// When it is a failure, url is not touched and the failure goes on to UB_AppendItem.
HRESULT ST_AppendLibrary(IKcObjectList* list, IUnknown* host, HRESULT made, IKX_PropertySet* url,
                         const std::wstring& comment) {
  IUnknown* item = nullptr;
  if (SUCCEEDED(made)) {
    made = ST_CreateLibrary(host, url, comment, 0, IID_IUB_ProviderItem, reinterpret_cast<void**>(&item));
    url->Release();
  }
  return UB_AppendItem(list, made, item);
}

namespace {

// The creators of the landed kinds make the system tree's classes.
HRESULT MakeLandedItem(ItemKind kind, IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out) {
  try {
    switch (kind) {
      case ItemKind::Workspace:
        return ST_CreateWorkspace(host, url, flags, iid, out);
      case ItemKind::Target:
        return ST_CreateTarget(host, url, -1, flags, iid, out);
      case ItemKind::Library:
        return ST_CreateLibrary(host, url, L" ", flags, iid, out);
      case ItemKind::Object: {
        // The object's extension is tried first and the type caption second. "w_main.win" is thus
        // a window whatever its type says, while plain "w_main" needs a type that names a row.
        int row = LP_TypeRowOfEntry(ST_BagText(url, L"object"));
        if (row < 0) row = LP_TypeRowOfCaption(ST_BagText(url, L"type"));
        if (row < 0) return E_INVALIDARG;
        return LP_CreateEntryItem(row, host, url, nullptr, iid, out);
      }
      case ItemKind::Heading:
        return ST_CreateParents(host, url, iid, out);
      default:
        return E_INVALIDARG;
    }
  } catch (...) {
    return E_FAIL;
  }
}

// The constructor of this one global object installs the maker when the module's globals are
// initialised, so no call elsewhere in this code is needed.
struct MakerInstaller {
  MakerInstaller() { UB_SetItemMaker(&MakeLandedItem); }
} g_makerInstaller;

}  // namespace

extern "C" {

// The new provider registers itself with the host in its constructor, so this call has an effect
// beyond the object it returns.
HRESULT WINAPI PL_CreateLibraryProvider(IUnknown* host, REFIID iid, void** out) {
  return FP_NewItem<CLP_LibraryProvider>(iid, out, host);
}

HRESULT WINAPI PL_CreateLibraryItemWithComment(IUnknown* host, IKX_PropertySet* url, IKcString* comment,
                                               int32_t decorate, REFIID iid, void** out) {
  try {
    // Converting the comment can throw on a lack of memory, so it is done inside the try block and
    // no exception leaves the exported function.
    return ST_CreateLibrary(host, url, UB_Text(comment), decorate, iid, out);
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT WINAPI PL_CreateLibraryExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewUrlItem<CUB_LibraryExpansions>(iid, out, host, url);
}

// Each use defines one exported creator bound to a fixed row, so name and row must be paired
// correctly. There is no try block because LP_CreateEntryItem catches its own exceptions; the
// heading creators below need one, as CreateHeading does not.
#define KX_ENTRY_CREATOR(NAME, ROW)                                                                    \
  HRESULT WINAPI NAME(IUnknown* host, IKX_PropertySet* url, IKcString* line, REFIID iid, void** out) { \
    return LP_CreateEntryItem(ROW, host, url, line, iid, out);                                         \
  }
KX_ENTRY_CREATOR(PL_CreateLibraryApplication, LP_APPLICATION)
KX_ENTRY_CREATOR(PL_CreateLibraryGridvale, LP_GRIDVALE)
KX_ENTRY_CREATOR(PL_CreateLibraryFunction, LP_FUNCTION)
KX_ENTRY_CREATOR(PL_CreateLibraryMenu, LP_MENU)
KX_ENTRY_CREATOR(PL_CreateLibraryPipeLine, LP_PIPELINE)
KX_ENTRY_CREATOR(PL_CreateLibraryProject, LP_PROJECT)
KX_ENTRY_CREATOR(PL_CreateLibraryProxy, LP_PROXY)
KX_ENTRY_CREATOR(PL_CreateLibraryQuery, LP_QUERY)
KX_ENTRY_CREATOR(PL_CreateLibraryStructure, LP_STRUCTURE)
KX_ENTRY_CREATOR(PL_CreateLibraryUserObject, LP_USEROBJECT)
KX_ENTRY_CREATOR(PL_CreateLibraryWindow, LP_WINDOW)
#undef KX_ENTRY_CREATOR

#define KX_HEADING_CREATOR(NAME, ROW)                                                 \
  HRESULT WINAPI NAME(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) { \
    try {                                                                             \
      return CreateHeading(ROW, host, url, iid, out);                                 \
    } catch (...) {                                                                   \
      return E_FAIL;                                                                  \
    }                                                                                 \
  }
KX_HEADING_CREATOR(PL_CreateLibraryApplicationExpansions, LP_APPLICATION)
KX_HEADING_CREATOR(PL_CreateGridvaleExpansions, LP_GRIDVALE)
KX_HEADING_CREATOR(PL_CreateFunctionExpansions, LP_FUNCTION)
KX_HEADING_CREATOR(PL_CreateMenuExpansions, LP_MENU)
KX_HEADING_CREATOR(PL_CreatePipeLineExpansions, LP_PIPELINE)
KX_HEADING_CREATOR(PL_CreateProjectExpansions, LP_PROJECT)
KX_HEADING_CREATOR(PL_CreateProxyExpansions, LP_PROXY)
KX_HEADING_CREATOR(PL_CreateQueryExpansions, LP_QUERY)
KX_HEADING_CREATOR(PL_CreateStructureExpansions, LP_STRUCTURE)
KX_HEADING_CREATOR(PL_CreateLibraryUserObjectExpansions, LP_USEROBJECT)
KX_HEADING_CREATOR(PL_CreateWindowExpansions, LP_WINDOW)
#undef KX_HEADING_CREATOR

}  // extern "C"
