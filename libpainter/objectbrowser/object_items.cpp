// The object browser's items in the system tree and the library painter's tree: below a
// library entry the "Browse Categories" heading lists the categories its type has
// (Properties, Events, Functions, Structures, Controls); a category lists the class's
// members or its nested classes, which open in turn. Every item keeps its URL, from which
// the library provider makes it again ("browse": a category item, "text": a text item).
// The class comes from the run time of the host's IDE context. The system tree's creators
// (CBR_CreateTextItem, CBR_CreateCategoryItem, CBR_CreateCategoryExpansion) reach these
// makers through the table the system tree keeps, filled when the library loads.
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "browser/item_url.h"
#include "browser/provider_item.h"
#include "kxdevcore/kxdevcore_migrate.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "kxdevcore/kxdevcore_images.h"
#include "objectbrowser/browser_items.h"
#include "objectbrowser/browser_pictures.h"
#include "objectbrowser/browser_window.h"
#include "painter/painter_actions.h"
#include "objectbrowser/two_pane_tree.h"
#include "systemtree/file_items.h"
#include "systemtree/library_utilities.h"
#include "systemtree/tree_support.h"

namespace {

constexpr uint32_t kNoClass = RT_CLASS_NOT_FOUND;
constexpr uint16_t kSystemGroup = 0xFFFE;
// The category icons (closed, open), and the picture strips of the text items (8169) and
// of the nested classes' category items (4565).
constexpr GUID kCategoryImages = {0x7d0b6a51, 0x3f2e, 0x4c8a, {0x9b, 0x61, 0x2e, 0x4f, 0x80, 0x13, 0xa7, 0xc5}};
constexpr GUID kTextPictures = {0x7d0b6a52, 0x3f2e, 0x4c8a, {0x9b, 0x61, 0x2e, 0x4f, 0x80, 0x13, 0xa7, 0xc5}};
constexpr GUID kClassPictures = {0x7d0b6a53, 0x3f2e, 0x4c8a, {0x9b, 0x61, 0x2e, 0x4f, 0x80, 0x13, 0xa7, 0xc5}};

// The first image of a picture strip in the host's image service: found under its key, or
// the strip drawn, added with its mask colour and registered; -1 without the service.
int32_t StripImages(IUnknown* host, REFGUID key, UINT strip, COLORREF mask) {
  IKX_ImageService* images = nullptr;
  if (!host ||
      FAILED(reinterpret_cast<ISyServiceProvider*>(host)->QueryService(IID_IKX_ImageService,
                                                                       reinterpret_cast<void**>(&images))) ||
      !images)
    return -1;
  int index = -1;
  if (FAILED(images->FindTypeImage(key, &index))) {
    index = -1;
    int count = 0;
    if (HBITMAP bitmap = BR_MakePictureStrip(strip, &count)) {
      if (FAILED(images->AddMaskedBitmap(bitmap, nullptr, nullptr, mask, &index)) ||
          FAILED(images->SetTypeImage(key, index)))
        index = -1;
      DeleteObject(bitmap);
    }
  }
  images->Release();
  return index;
}

// A text item's picture in strip 8169 by its kind letter; an event or function with a
// script of its own three before.
int TextPicture(wchar_t kind, bool ownScript) {
  int picture = 2;
  switch (kind) {
    case L'f':
      picture = 3;
      break;
    case L'e':
      picture = 4;
      break;
    case L'p':
      picture = 5;
      break;
    case L'i':
      picture = 6;
      break;
    case L'v':
      picture = 7;
      break;
    case L'g':
      picture = 8;
      break;
    case L'x':
      picture = 9;
      break;
    default:
      break;
  }
  return ownScript && (kind == L'e' || kind == L'f') ? picture - 3 : picture;
}

// A Gridvale object's picture in strip 4565 by its type text.
int GridvalePicture(const std::wstring& type) {
  static const struct {
    const wchar_t* type;
    int picture;
  } kPictures[] = {{L"column", 37},    {L"compute", 38}, {L"text", 10},           {L"bitmap", 9},
                   {L"ellipse", 23},   {L"graph", 15},   {L"line", 18},           {L"ole", 34},
                   {L"rectangle", 25}, {L"report", 39},  {L"roundrectangle", 27}, {L"button", 12}};
  for (const auto& row : kPictures)
    if (type == row.type) return row.picture;
  return 1;
}

bool HasClass(uint32_t handle) { return !RT_CLASS_HANDLE_NOT_FOUND(handle); }

std::wstring Text(UINT id) {
  wchar_t text[256];
  return BR_LoadText(id, text, 256);
}

// The system type code of an entry's "type" text (letter case ignored); 0 for another.
uint32_t TypeCode(const std::wstring& type) {
  static const struct {
    const wchar_t* type;
    uint32_t code;
  } kTypes[] = {{L"window", 16522},   {L"user object", 16517}, {L"menu", 16564},  {L"application", 16518},
                {L"function", 16509}, {L"structure", 16510},   {L"proxy", 16602}, {L"gridvale", 16527}};
  for (const auto& row : kTypes)
    if (_wcsicmp(row.type, type.c_str()) == 0) return row.code;
  return 0;
}

// The categories of a library entry: by its "browse" letter, else by its type.
std::wstring CategoriesOf(IKX_PropertySet* url) {
  if (std::optional<std::wstring> browse = UB_UrlValue(url, L"browse")) {
    if (*browse == L"b") return L"pe";
    if (*browse == L"d" || *browse == L"w") return L"p";
    return L"";
  }
  const std::wstring type = UB_PropertyText(url, L"type");
  static const struct {
    UINT id;
    const wchar_t* letters;
  } kRows[] = {{30433, L"pefs"},  {30445, L"pc"},    {30441, L"fs"},    {30455, L"pef"}, {30443, L"p"},
               {30437, L"pefsc"}, {30439, L"pefsc"}, {30435, L"pefsc"}, {30601, L"pe"}};
  for (const auto& row : kRows)
    if (_wcsicmp(Text(row.id).c_str(), type.c_str()) == 0) return row.letters;
  return L"";
}

UINT CaptionOfKind(wchar_t kind) {
  switch (kind) {
    case L'p':
      return 30371;
    case L'e':
      return 30372;
    case L'f':
      return 30373;
    case L's':
      return 30379;
    case L'c':
      return 30601;
    case L'g':
      return 30376;
    case L'i':
      return 30377;
    case L'v':
      return 30378;
    case L'x':
      return 30374;
    default:
      return 0;
  }
}

// Appends a made item to the list; a failure to make one ends the listing.
HRESULT Append(IKcObjectList* list, HRESULT made, void* item) {
  return UB_AppendItem(list, made, static_cast<IUnknown*>(item));
}

// The messages "Error: Failed to get ..." sent, the last one kept: the same one is not sent
// twice in a row.
std::wstring g_lastMissing;

HRESULT MakeCategoryItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT MakeCategoryExpansion(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT MakeTextItem(IUnknown* host, IKX_PropertySet* url, wchar_t kind, REFIID iid, void** out);

// ---- Headings.

// A member (its text under the heading's label) with one text item below it.
class CBR_PropertiesExpansion final : public CUB_ExpansionItem {
 public:
  CBR_PropertiesExpansion(IUnknown* host, IKX_PropertySet* url, std::wstring text)
      : CUB_ExpansionItem(host, url), m_text(std::move(text)) {
    const std::optional<std::wstring> browse = UB_UrlValue(url, L"browse");
    m_kind = browse && !browse->empty() ? (*browse)[0] : L' ';
    MarkHeading();
    // The member's own text labels it: a heading per member under one caption would read
    // "Properties" on every row.
    SetLabel(m_text);
    SetTypeText(Text(30371));
    SetHasChildrenFlag(1);
  }
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    return FP_FillList(children, [&](IKcObjectList* list) {
      IKX_PropertySet* url = nullptr;
      HRESULT made = UB_UrlEdit(UrlBag(), {{L"browse", std::nullopt}, {L"text", m_text}}, &url);
      if (FAILED(made)) return made;
      void* item = nullptr;
      made = MakeTextItem(Host(), url, m_kind, IID_IUB_ProviderItem, &item);
      url->Release();
      return Append(list, made, item);
    });
  }

 private:
  std::wstring m_text;
  wchar_t m_kind;
  UB_LiveCount m_live{L"CBR_PropertiesExpansion"};
};

// A control or structure of a class (kind b or d), a control within a control (b), or a
// Gridvale object (w): one category item on its own URL.
class CBR_NestedItem final : public CUB_ExpansionItem {
 public:
  CBR_NestedItem(IUnknown* host, IKX_PropertySet* url, const wchar_t* type)
      : CUB_ExpansionItem(host, url),
        m_live(type == std::wstring(L"ControlSubItem") ? L"CBR_ControlSubItem" : L"CBR_ControlItem") {
    MarkHeading();
    SetLabel(UB_PropertyText(url, L"subitem"));
    SetTypeText(type);
    SetHasChildrenFlag(1);
  }
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    return FP_FillList(children, [&](IKcObjectList* list) {
      void* item = nullptr;
      const HRESULT made = MakeCategoryItem(Host(), UrlBag(), IID_IUB_ProviderItem, &item);
      return Append(list, made, item);
    });
  }
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    try {
      if (UB_Text(name) == L"Paste") return KcStringCreate(Label().c_str(), value);
    } catch (...) {
      return E_FAIL;
    }
    return CUB_ExpansionItem::GetPropertyAsString(name, value);
  }

 private:
  UB_LiveCount m_live;
};

// The "Browse Categories" heading: one category item per letter.
class CBR_CategoryExpansion final : public CUB_ExpansionItem {
 public:
  CBR_CategoryExpansion(IUnknown* host, IKX_PropertySet* url, std::wstring letters)
      : CUB_ExpansionItem(host, url), m_letters(std::move(letters)) {
    MarkHeading();
    SetLabel(Text(30609));
    SetTypeText(Text(30609));
    SetHasChildrenFlag(m_letters.empty() ? 0 : 1);
  }
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    return FP_FillList(children, [&](IKcObjectList* list) {
      for (wchar_t letter : m_letters) {
        IKX_PropertySet* url = nullptr;
        HRESULT made = UB_UrlEdit(UrlBag(), {{L"browse", std::wstring(1, letter)}}, &url);
        if (FAILED(made)) return made;
        void* item = nullptr;
        made = MakeCategoryItem(Host(), url, IID_IUB_ProviderItem, &item);
        url->Release();
        if (FAILED(made = Append(list, made, item))) return made;
      }
      return S_OK;
    });
  }

 private:
  std::wstring m_letters;
  UB_LiveCount m_live{L"CBR_CategoryExpansion"};
};

// ---- Text items.

// The paste text of a member by its kind letter and label.
std::wstring PasteOf(wchar_t kind, const std::wstring& label, IKX_PropertySet* url, SyIdeContext* context) {
  switch (kind) {
    case L'p':
    case L'i':
    case L'v':
    case L'g': {
      const size_t blank = label.find_last_of(L' ');
      return blank == std::wstring::npos ? label : label.substr(blank + 1);
    }
    case L'e':
    case L'f':
    case L'x': {
      // The blanks before the returns clause belong to it.
      std::wstring cut = label.substr(0, label.find(L" returns"));
      while (!cut.empty() && cut.back() == L' ') cut.pop_back();
      wchar_t* built = nullptr;
      if (context && SUCCEEDED(PL_BuildPasteSignature(context->pool, cut.c_str(), &built)) && built) {
        cut = built;
        KcPoolFree(context->pool, built);
      }
      return cut;
    }
    case L'd': {
      std::wstring name = label.substr(0, label.find_last_of(L'('));
      if (!name.empty() && name.back() == L' ') name.pop_back();
      return L"/* " + UB_PropertyText(url, L"subitem") + L" */." + name;
    }
    default:
      return label;
  }
}

class CBR_TextItem final : public CUB_ObjectItem {
 public:
  CBR_TextItem(IUnknown* host, IKX_PropertySet* url, wchar_t kind) : CUB_ObjectItem(host, url), m_kind(kind) {
    SetLabel(UB_PropertyText(url, L"text"));
    SetTypeText(L"TextItem");
    const int32_t first = StripImages(host, kTextPictures, 8169, RGB(0xFF, 0x00, 0xFF));
    if (first >= 0) {
      const int32_t image = first + TextPicture(kind, UB_PropertyText(url, L"ScriptType") == L"1");
      SetImage(0, image);
      SetImage(1, image);
      SetImage(2, image);
    }
  }
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (children) *children = nullptr;
    return children ? E_FAIL : E_POINTER;
  }
  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override {
    if (!actions) return E_POINTER;
    *actions = nullptr;
    if (m_kind != L'e' && m_kind != L'f' && m_kind != L'x') return E_FAIL;
    return FP_FillList(actions, [&](IKcObjectList* list) {
      if (m_kind != L'x' && !FP_AddAction(list, this, 30459, 1630, nullptr)) return E_FAIL;
      return FP_AddAction(list, this, 30464, kBrCmdProperties, nullptr) ? S_OK : E_FAIL;
    });
  }
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    try {
      if (UB_Text(name) == L"Paste")
        return KcStringCreate(PasteOf(m_kind, Label(), UrlBag(), Context()).c_str(), value);
    } catch (...) {
      return E_FAIL;
    }
    return CUB_ObjectItem::GetPropertyAsString(name, value);
  }

 private:
  wchar_t m_kind;
  UB_LiveCount m_live{L"CBR_TextItem"};
};

// ---- Category items.

// Whether a script's source has a body: text left after its first line (up to the first
// ";" or line feed) and its last line (from the line break before its last word); an empty
// declaration block counts as none.
bool HasBody(const std::wstring& source) {
  const size_t first = source.find_first_of(L";\n");
  if (first == std::wstring::npos) return false;
  std::wstring rest = source.substr(first + 1);
  const size_t end = rest.find_last_not_of(L" \t\r\n");
  if (end == std::wstring::npos) return false;
  const size_t word = rest.find_last_of(L" \t\r\n", end);
  const size_t brk = word == std::wstring::npos ? std::wstring::npos : rest.find_last_of(L'\n', word);
  rest = brk == std::wstring::npos ? std::wstring() : rest.substr(0, brk + 1);
  if (rest == L"type variables\r\nend variables\r\n" || rest == L"type variables\nend variables\n") return false;
  return rest.find_first_not_of(L" \t\r\n") != std::wstring::npos;
}

// A script of a class with the class that declares it (its index is that class's).
struct Script {
  uint32_t owner;
  uint32_t index;
};

class CBR_CategoryItem final : public CUB_ObjectItem {
 public:
  CBR_CategoryItem(IUnknown* host, IKX_PropertySet* url) : CUB_ObjectItem(host, url) {
    const std::optional<std::wstring> browse = UB_UrlValue(url, L"browse");
    m_kind = browse && !browse->empty() ? (*browse)[0] : L' ';
    const uint32_t code = TypeCode(UB_PropertyText(url, L"type"));
    m_code = code ? code : 16522;
    const UINT caption = CaptionOfKind(m_kind);
    SetLabel(caption ? Text(caption) : UB_PropertyText(url, L"subitem"));
    SetTypeText(L"Category");
    SetHasChildrenFlag(m_kind == L'g' || m_kind == L'i' || m_kind == L'v' || m_kind == L'x' || m_kind == L' ' ? 0 : 1);
    if (m_kind == L'b' || m_kind == L'd' || m_kind == L'w') {
      // A nested class's picture: by the entry's type code, a Gridvale object's by its type.
      const int32_t first = StripImages(host, kClassPictures, 4565, RGB(0xC0, 0xC0, 0xC0));
      const uint32_t shown = m_code == 16549 ? 16527 : m_code;
      int picture = shown == 16518 || shown == 16522 || shown == 16509 ? 1 : BR_ImageOfSystemType(shown);
      if (m_kind == L'w') picture = GridvalePicture(UB_PropertyText(url, L"gvtype"));
      if (first >= 0) {
        SetImage(0, first + picture);
        SetImage(1, first + picture);
        SetImage(2, first + picture);
      }
    } else if (const int32_t image = UB_EnsureImages(host, kCategoryImages, {8008, 8009}); image >= 0) {
      SetImage(0, image);
      SetImage(1, image);
      SetImage(2, image + 1);
    }
  }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      if (!m_context) m_context = Context();
      if (!m_context || !m_context->session) return E_FAIL;
      return FP_FillList(children, [&](IKcObjectList* list) { return Fill(list); });
    } catch (...) {
      return E_FAIL;
    }
  }
  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override {
    if (!actions) return E_POINTER;
    *actions = nullptr;
    if (m_kind != L'd') return E_FAIL;
    return FP_FillList(
        actions, [&](IKcObjectList* list) { return FP_AddAction(list, this, 30459, 1630, nullptr) ? S_OK : E_FAIL; });
  }

 private:
  RtSession* Session() const { return m_context->session; }
  bool Gridvale() const { return m_code == 16527; }

  // The entry's class: looked up once in its library; a missing one is reported to the
  // output window (the same message not twice in a row).
  uint32_t EntryClass() {
    if (m_entryLooked) return m_entry;
    m_entryLooked = true;
    std::wstring object = Url(L"object"), path = Url(L"path");
    if (object.size() > 249) object.resize(249);
    if (path.size() > 249) path.resize(249);
    // The entry name without its extension names the class.
    const size_t dot = object.find_last_of(L'.');
    const std::wstring name = dot == std::wstring::npos ? object : object.substr(0, dot);
    m_entry = RtFindClassOfKind(Session(), path.c_str(), name.c_str(), m_code);
    if (!HasClass(m_entry)) {
      wchar_t message[700];
      swprintf(message, 700, L"Error: Failed to get %ls from the file [%ls].", object.c_str(), path.c_str());
      if (g_lastMissing != message) {
        g_lastMissing = message;
        OutputToMsgSvc(m_context, message);
      }
    }
    return m_entry;
  }

  // The nested class the URL names ("classid" and "classhnd"), else the entry's class.
  uint32_t NestedClass() {
    const std::wstring id = Url(L"classid"), handle = Url(L"classhnd");
    if (!id.empty() && !handle.empty()) {
      const size_t comma = handle.find_last_of(L',');
      const uint32_t group = static_cast<uint32_t>(
          wcstoul(handle.substr(0, comma == std::wstring::npos ? handle.size() : comma).c_str(), nullptr, 10));
      const uint32_t made = (static_cast<uint32_t>(wcstoul(id.c_str(), nullptr, 10)) << 16) | (group & 0xFFFF);
      if (HasClass(made)) return made;
      const std::wstring subitem = Url(L"subitem");
      if (!subitem.empty()) return RtFindClassHandle(Session(), nullptr, subitem.c_str());
      return kNoClass;
    }
    return EntryClass();
  }

  HRESULT AddMember(IKcObjectList* list, const std::wstring& text,
                    std::initializer_list<std::pair<const wchar_t*, std::optional<std::wstring>>> changes) {
    IKX_PropertySet* url = nullptr;
    HRESULT made = UB_UrlEdit(UrlBag(), changes, &url);
    if (FAILED(made)) return made;
    void* item = nullptr;
    made = FP_NewUrlItem<CBR_PropertiesExpansion>(IID_IUB_ProviderItem, &item, Host(), url, text);
    url->Release();
    return Append(list, made, item);
  }

  HRESULT AddNested(IKcObjectList* list, const wchar_t* type, wchar_t kind, const std::wstring& name, uint32_t child,
                    uint32_t within) {
    IKX_PropertySet* url = nullptr;
    wchar_t classId[16], classHandle[32];
    swprintf(classId, 16, L"%u", child >> 16);
    swprintf(classHandle, 32, L"%u,%u", within & 0xFFFF, within >> 16);
    HRESULT made = UB_UrlEdit(
        UrlBag(),
        {{L"browse", std::wstring(1, kind)}, {L"subitem", name}, {L"classid", classId}, {L"classhnd", classHandle}},
        &url);
    if (FAILED(made)) return made;
    void* item = nullptr;
    made = FP_NewUrlItem<CBR_NestedItem>(IID_IUB_ProviderItem, &item, Host(), url, type);
    url->Release();
    return Append(list, made, item);
  }

  // Properties: the passes over variable kinds the entry type has.
  HRESULT ListVariables(IKcObjectList* list) {
    const uint32_t handle = NestedClass();
    if (!HasClass(handle)) return E_FAIL;
    std::wstring passes = L"p";
    if (m_code == 16522 || m_code == 16517 || m_code == 16564) passes = L"piv";
    else if (m_code == 16518) passes = L"pivg";
    else if (m_code == 16602) passes = L"pi";
    if (!Url(L"classid").empty()) passes = L"p";
    for (wchar_t pass : passes) {
      const std::wstring letter(1, pass);
      if (pass == L'p' || pass == L'i') {
        uint32_t count = 0;
        RtVariableDescriptor* found = RtListClassVariables(Session(), handle, &count);
        HRESULT result = S_OK;
        for (uint32_t k = 0; found && k < count && SUCCEEDED(result); ++k) {
          const RtVariableDescriptor& d = found[k];
          const wchar_t* name = d.name ? d.name : L"";
          const uint16_t group = static_cast<uint16_t>(d.declaring & 0xFFFF);
          RtClassGroup* declaring =
              group == kSystemGroup ? RtSystemGroup(Session()) : RtGetClassGroup(Session(), group);
          const wchar_t* typeName = RtTypeNameInGroup(Session(), declaring, d.type);
          if (!typeName) typeName = L"";
          if (name[0] == 1 || typeName[0] == 1) continue;
          // Properties are what built-in classes declare, instance variables the rest.
          const bool builtIn = group == kSystemGroup;
          if ((pass == L'p') != builtIn) continue;
          if (pass == L'p' && (d.flags & RT_VARDESC_NOT_PROPERTY)) continue;
          if (_wcsicmp(name, typeName) == 0 && !IsControl(handle, name)) continue;
          std::wstring text = std::wstring(typeName) + L" " + name;
          if (d.array_flags & RT_VARDESC_ARRAY) text += L"[]";
          result = AddMember(list, text, {{L"browse", letter}});
        }
        if (found) RtSessionFree(Session(), found);
        if (FAILED(result)) return result;
      } else {
        int count = 0;
        const bool shared = pass == L'v';
        RtDebugVariable* found = RtListVariablesOfScope(Session(), handle, shared ? 1 : 0, shared ? 0 : 1, &count);
        HRESULT result = S_OK;
        for (int k = 0; found && k < count && SUCCEEDED(result); ++k) {
          const RtDebugVariable& v = found[k];
          const wchar_t* name = v.name ? v.name : L"";
          const wchar_t* typeName = HasClass(v.classHandle) ? RtClassNameOf(Session(), v.classHandle) : nullptr;
          if (!typeName)
            typeName = RtTypeNameInGroup(Session(), RtGetClassGroup(Session(), handle & 0xFFFF), v.declaredType);
          if (!typeName) typeName = L"";
          if (name[0] == 1 || typeName[0] == 1) continue;
          result = AddMember(list, std::wstring(typeName) + L" " + name, {{L"browse", letter}});
        }
        if (found) RtSessionFree(Session(), found);
        if (FAILED(result)) return result;
      }
    }
    return S_OK;
  }

  bool IsControl(uint32_t handle, const wchar_t* name) {
    uint32_t count = 0;
    RtClassEntryRef* refs = RtListChildObjects(Session(), handle, 16508, 2, &count);
    bool found = false;
    for (uint32_t k = 0; refs && k < count && !found; ++k) found = _wcsicmp(refs[k].name, name) == 0;
    if (refs) RtSessionFree(Session(), refs);
    return found;
  }

  // Events or functions: the class's own scripts, then its ancestors' under names no nearer
  // class declares; the private ones of ancestors and the hidden "__" routines of built-in
  // classes left out.
  std::vector<Script> Scripts(uint32_t handle, bool events) {
    std::vector<Script> scripts;
    std::vector<std::wstring> names;
    uint32_t at = handle;
    for (int depth = 0; HasClass(at) && depth < 64; ++depth) {
      RtScriptList* found = events ? RtListClassEvents(Session(), at, 0) : RtListClassScripts(Session(), at, 1, 0);
      std::vector<std::wstring> own;
      for (uint32_t k = 0; found && k < found->count; ++k) {
        RtScriptPrototype* prototype = RtGetScriptPrototype(Session(), at, found->scripts[k]);
        const std::wstring name = prototype && prototype->name ? prototype->name : L"";
        const int access = prototype ? prototype->access : 0;
        if (prototype) RtSessionFree(Session(), prototype);
        bool known = false;
        for (const std::wstring& seen : names) known = known || _wcsicmp(seen.c_str(), name.c_str()) == 0;
        if (at != handle && (known || access == 1)) continue;
        if (name.compare(0, 2, L"__") == 0 && (at & 0xFFFF) == kSystemGroup) continue;
        own.push_back(name);
        scripts.push_back(Script{at, found->scripts[k]});
      }
      if (found) RtSessionFree(Session(), found);
      names.insert(names.end(), own.begin(), own.end());
      at = RtNextClass(Session(), at);
    }
    return scripts;
  }

  bool OwnBody(const Script& s) {
    const uint16_t group = static_cast<uint16_t>(s.owner & 0xFFFF);
    if (group == kSystemGroup) return false;
    RtClassGroup* owner = RtGetClassGroup(Session(), group);
    RtClassEntry* entry = owner ? RtGroupEntry(Session(), owner, RT_HANDLE_CLASS(s.owner)) : nullptr;
    RtTextSlot* slot = entry ? RtScriptSourceSlot(Session(), entry, s.index) : nullptr;
    return slot && slot->text && HasBody(slot->text);
  }

  HRESULT ListScripts(IKcObjectList* list, bool events) {
    const uint32_t handle = NestedClass();
    if (!HasClass(handle)) return E_FAIL;
    std::vector<Script> scripts = Scripts(handle, events);
    // A function object's function is its last own script.
    if (!events && m_code == 16509) {
      std::vector<Script> last;
      for (const Script& s : scripts)
        if (s.owner == handle) last.assign(1, s);
      scripts = last;
    }
    const bool externals = !events && (m_code == 16522 || m_code == 16517 || m_code == 16518 || m_code == 16564);
    for (int pass = 0; pass < (externals ? 2 : 1); ++pass)
      for (const Script& s : scripts) {
        RtScriptPrototype* prototype = RtGetScriptPrototype(Session(), s.owner, s.index);
        if (!prototype) continue;
        const bool external = prototype->is_external != 0;
        std::wstring text = BR_FormatPrototype(prototype);
        RtSessionFree(Session(), prototype);
        if (!events && external != (pass == 1)) continue;
        if (events && BR_IsCreateOrDestroy(text.c_str())) continue;
        if (!events && text.find(L"returns") == std::wstring::npos) text += L" returns (none)";
        RtRoutineInfo info{};
        const uint16_t group = static_cast<uint16_t>(s.owner & 0xFFFF);
        RtClassGroup* owner = group == kSystemGroup ? RtSystemGroup(Session()) : RtGetClassGroup(Session(), group);
        if (owner && RtReflectRoutine(Session(), owner, RT_HANDLE_CLASS(s.owner), s.index, &info) &&
            info.throws_count && info.throws_list) {
          text += L" throws ";
          for (uint32_t t = 0; t < info.throws_count; ++t) {
            const wchar_t* thrown = RtTypeNameInGroup(Session(), owner, info.throws_list[t]);
            text += std::wstring(t ? L", " : L"") + (thrown ? thrown : L"");
          }
        }
        // A script of the class's own with a body is marked.
        std::optional<std::wstring> own;
        if (s.owner == handle && OwnBody(s)) own = L"1";
        const wchar_t* kind = pass == 1 ? L"x" : events ? L"e" : L"f";
        const HRESULT result =
            AddMember(list, text, {{L"browse", kind}, {L"vtableid", std::to_wstring(s.index)}, {L"ScriptType", own}});
        if (FAILED(result)) return result;
      }
    return S_OK;
  }

  HRESULT ListStructures(IKcObjectList* list) {
    const uint32_t handle = EntryClass();
    if (!HasClass(handle)) return E_FAIL;
    uint32_t count = 0;
    RtClassEntryRef* refs = RtListClassEntries(Session(), RtGetClassGroup(Session(), handle & 0xFFFF), 16510, &count);
    HRESULT result = S_OK;
    for (uint32_t k = 0; refs && k < count && SUCCEEDED(result); ++k)
      result = AddNested(list, L"ControlItem", L'd', refs[k].name, refs[k].handle, refs[k].handle);
    if (refs) RtSessionFree(Session(), refs);
    return result;
  }

  // The child objects of a class (a window's controls, a control's own).
  HRESULT ListControls(IKcObjectList* list, uint32_t handle, const wchar_t* type, uint32_t filterCode) {
    if (!HasClass(handle)) return E_FAIL;
    uint32_t count = 0;
    RtClassEntryRef* refs = RtListChildObjects(Session(), handle, 16508, 2, &count);
    HRESULT result = S_OK;
    for (uint32_t k = 0; refs && k < count && SUCCEEDED(result); ++k)
      if (BR_IsShownProperty(filterCode, refs[k].name))
        result = AddNested(list, type, L'b', refs[k].name, refs[k].handle, handle);
    if (refs) RtSessionFree(Session(), refs);
    return result;
  }

  HRESULT Fill(IKcObjectList* list) {
    switch (m_kind) {
      case L'p':
        // A Gridvale's attributes come from the report engine, which this tree does not run.
        return Gridvale() ? S_OK : ListVariables(list);
      case L'e':
        return ListScripts(list, true);
      case L'f':
        return ListScripts(list, false);
      case L's':
        return ListStructures(list);
      case L'c': {
        if (Gridvale()) return S_OK;
        uint32_t handle = EntryClass();
        if (!HasClass(handle)) {
          // An entry not found in its library: by its name alone.
          const std::wstring object = Url(L"object");
          handle = RtFindClassHandle(Session(), nullptr, object.substr(0, object.find_last_of(L'.')).c_str());
        }
        return ListControls(list, handle, L"ControlItem", m_code);
      }
      case L'b': {
        void* heading = nullptr;
        HRESULT result = MakeCategoryExpansion(Host(), UrlBag(), IID_IUB_ProviderItem, &heading);
        result = Append(list, result, heading);
        if (FAILED(result) || Gridvale()) return result;
        const uint32_t handle = NestedClass();
        // Nested controls are filtered by their own class id (the other listings by the
        // entry's type code).
        return ListControls(list, handle, L"ControlSubItem", handle >> 16);
      }
      case L'd': {
        const uint32_t handle = NestedClass();
        if (!HasClass(handle)) return E_FAIL;
        uint32_t count = 0;
        RtVariableDescriptor* found = RtListClassVariables(Session(), handle, &count);
        HRESULT result = S_OK;
        for (uint32_t k = 0; found && k < count && SUCCEEDED(result); ++k) {
          const RtVariableDescriptor& d = found[k];
          const uint16_t group = static_cast<uint16_t>(d.declaring & 0xFFFF);
          RtClassGroup* declaring =
              group == kSystemGroup ? RtSystemGroup(Session()) : RtGetClassGroup(Session(), group);
          const wchar_t* typeName = RtTypeNameInGroup(Session(), declaring, d.type);
          result = AddMember(list, std::wstring(d.name ? d.name : L"") + L" (" + (typeName ? typeName : L"") + L")",
                             {{L"browse", L"d"}});
        }
        if (found) RtSessionFree(Session(), found);
        return result;
      }
      case L'w': {
        void* heading = nullptr;
        const HRESULT made = MakeCategoryExpansion(Host(), UrlBag(), IID_IUB_ProviderItem, &heading);
        return Append(list, made, heading);
      }
      default:
        return E_FAIL;
    }
  }

  wchar_t m_kind;
  uint32_t m_code;
  SyIdeContext* m_context = nullptr;
  bool m_entryLooked = false;
  uint32_t m_entry = kNoClass;
  UB_LiveCount m_live{L"CBR_CategoryItem"};
};

HRESULT MakeCategoryItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewUrlItem<CBR_CategoryItem>(iid, out, host, url);
}

HRESULT MakeCategoryExpansion(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!url) return E_INVALIDARG;
  std::wstring letters;
  try {
    letters = CategoriesOf(url);
  } catch (...) {
    return E_FAIL;
  }
  return FP_NewUrlItem<CBR_CategoryExpansion>(iid, out, host, url, letters);
}

HRESULT MakeTextItem(IUnknown* host, IKX_PropertySet* url, wchar_t kind, REFIID iid, void** out) {
  return FP_NewUrlItem<CBR_TextItem>(iid, out, host, url, kind);
}

HRESULT WINAPI CreateTextItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return MakeTextItem(host, url, L' ', iid, out);
}
HRESULT WINAPI CreateCategoryItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return MakeCategoryItem(host, url, iid, out);
}
HRESULT WINAPI CreateCategoryExpansion(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return MakeCategoryExpansion(host, url, iid, out);
}

const ST_BrowseItemMakers kMakers = {&CreateTextItem, &CreateCategoryItem, &CreateCategoryExpansion};

struct MakerInstaller {
  MakerInstaller() { ST_SetBrowseItemMakers(&kMakers); }
} g_installer;

}  // namespace
