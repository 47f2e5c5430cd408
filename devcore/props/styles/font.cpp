// The Font rows: the parts of one font shown as rows that share a font set, found by the
// set's name. The face, size and sample rows have editors of their own; the other parts
// host a Boolean, Color, Number, SingleChoice, Enum or StaticText row.
#include <windows.h>

#include <cwchar>
#include <map>
#include <memory>

#include "kxdevcore/kxdevcore_undo.h"
#include "props/row_styles.h"

namespace kxdv::props {

namespace {

constexpr int kParts = 14;
// These are positions in kPartNames and slots in CFontPropertySet::rows, so the two orders must
// agree. Slots 3, 4 and 5 (italic, underline, strikeout) have no constant; BuildLogFont reaches
// them as 3 + i, and Initialize by the range from kWeight up to kTextColor.
constexpr int kFace = 0, kSize = 1, kWeight = 2, kTextColor = 6, kBackColor = 7, kEscapement = 8, kCharSet = 9,
              kFamily = 10, kPitch = 11, kSample = 12, kMessage = 13;
const wchar_t* const kPartNames[kParts] = {L"facename",   L"textsize",  L"weight",     L"italic",     L"underline",
                                           L"strikeout",  L"textcolor", L"backcolor",  L"escapement", L"fontcharset",
                                           L"fontfamily", L"fontpitch", L"fontsample", L"fontmessage"};
constexpr wchar_t kSampleText[] = L"AaBbYyZz123";
// Posted by the face row to its own editor window and handled in WindowProc, so that the two extra
// rows are added after the current call chain has returned.
constexpr UINT kAddSampleAndMessage = WM_USER + 110;
// Suggestions for the drop-down of the size row, in points. The row also takes a typed size that
// is not in this table.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

struct CharSetName {
  BYTE code;
  const wchar_t* name;
};
constexpr CharSetName kCharSets[] = {{ANSI_CHARSET, L"Western"},
                                     {DEFAULT_CHARSET, L"Default"},
                                     {SYMBOL_CHARSET, L"Symbol"},
                                     {SHIFTJIS_CHARSET, L"Japanese"},
                                     {HANGEUL_CHARSET, L"Hangul"},
                                     {GB2312_CHARSET, L"Chinese Simplified"},
                                     {CHINESEBIG5_CHARSET, L"Chinese Traditional"},
                                     {OEM_CHARSET, L"OEM/DOS"},
                                     {JOHAB_CHARSET, L"Johab"},
                                     {HEBREW_CHARSET, L"Hebrew"},
                                     {ARABIC_CHARSET, L"Arabic"},
                                     {GREEK_CHARSET, L"Greek"},
                                     {TURKISH_CHARSET, L"Turkish"},
                                     {VIETNAMESE_CHARSET, L"Vietnamese"},
                                     {THAI_CHARSET, L"Thai"},
                                     {EASTEUROPE_CHARSET, L"Central European"},
                                     {RUSSIAN_CHARSET, L"Cyrillic"},
                                     {MAC_CHARSET, L"Mac"},
                                     {BALTIC_CHARSET, L"Baltic"}};

// Gives null for a code outside the table. FaceChanged leaves such a character set out of the
// list, since it has no name to show.
const wchar_t* CharSetText(BYTE code) {
  for (const CharSetName& entry : kCharSets)
    if (entry.code == code) return entry.name;
  return nullptr;
}

// One installed face: its type ('t' TrueType, 'p' printer resident, 's' screen), its
// pitch-and-family byte and the character sets it offers.
struct Face {
  // Chooses which of three message texts FaceChanged puts into the message row.
  wchar_t type = 's';
  BYTE pitchAndFamily = 0;
  std::vector<BYTE> charSets;
};

// Runs once for each combination of face and character set that GDI reports, so one face can
// arrive several times. The map entry is made on the first call and gathers further character sets
// on later ones. Returning 1 keeps the enumeration going.
int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM data) {
  auto* faces = reinterpret_cast<std::map<std::wstring, Face>*>(data);
  // Names that begin with @ are the variants for vertical writing and are left out of the list.
  if (font->lfFaceName[0] == L'@') return 1;
  Face& face = (*faces)[font->lfFaceName];
  // TrueType is tested first, so a face that carries both flags counts as 't'.
  face.type = (fontType & TRUETYPE_FONTTYPE) ? L't' : (fontType & DEVICE_FONTTYPE) ? L'p' : L's';
  face.pitchAndFamily = font->lfPitchAndFamily;
  for (BYTE known : face.charSets)
    if (known == font->lfCharSet) return 1;
  face.charSets.push_back(font->lfCharSet);
  return 1;
}

std::wstring ItemText(HWND combo, int index) {
  const auto length = static_cast<int>(SendMessageW(combo, CB_GETLBTEXTLEN, index, 0));
  if (length <= 0) return L"";
  // CB_GETLBTEXTLEN does not count the terminator that CB_GETLBTEXT writes, hence the extra
  // character. The resize afterwards cuts the string back to the text itself.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

// The index of the item equal to the text, case included; -1 for none.
int FindExact(HWND combo, const std::wstring& text) {
  // CB_FINDSTRINGEXACT ignores case, so the items are compared here one by one.
  const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (ItemText(combo, i) == text) return i;
  return -1;
}

}  // namespace

// The state one font set shares: each part's row, the installed faces and the flags.
struct CFontPropertySet {
  // Plain pointers without a reference: a row enters its slot in ApplyDescription and clears it in
  // its destructor. A slot stays null while the set has no row for that part, so it is tested
  // before use.
  CKX_FontProperty* rows[kParts] = {};
  std::map<std::wstring, Face> faces;
  int loaded = 0;
  int printer = 0, screen = 1, showTransparent = 0, readOnly = 0;
  IKX_PropertyCallBack* owner = nullptr;

  // Works from the selected item of the face combo, not from a stored name. The result is null
  // while there is no face row, no window yet or no selection, which is the state right after the
  // face row is created. The pointer refers into faces.
  const Face* CurrentFace() const {
    HWND combo = rows[kFace] ? rows[kFace]->Editor() : nullptr;
    if (!combo) return nullptr;
    const auto selected = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    if (selected < 0) return nullptr;
    const auto found = faces.find(ItemText(combo, selected));
    return found == faces.end() ? nullptr : &found->second;
  }

  void LoadFaces() {
    // The enumeration runs once per set; the flag is raised first and the map is then kept for the
    // life of the set.
    if (loaded) return;
    loaded = 1;
    HDC screenDc = GetDC(nullptr);
    LOGFONTW wanted{};
    // DEFAULT_CHARSET together with an empty face name asks GDI for all faces in all character
    // sets.
    wanted.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(screenDc, &wanted, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, screenDc);
  }

  // Reads a hosted part as a number and gives 0 when the row is absent or hosts nothing, so
  // BuildLogFont also works with an incomplete set.
  long Number(int part) const {
    long number = 0;
    if (rows[part] && rows[part]->Hosted()) rows[part]->Hosted()->GetValueAsLong(&number);
    return number;
  }

  // Collects the current state of the rows into one description for the sample. Parts without a
  // row keep the zero or default value. lfHeight still holds points here, negated: a size of 12
  // gives -12, and RebuildSample turns it into pixels.
  LOGFONTW BuildLogFont() const {
    LOGFONTW font{};
    if (rows[kSize] && rows[kSize]->Editor())
      font.lfHeight = -wcstol(WindowText(rows[kSize]->Editor()).substr(0, 9).c_str(), nullptr, 10);
    font.lfEscapement = Number(kEscapement);
    int bold = 0, flags[3] = {};
    if (rows[kWeight] && rows[kWeight]->Hosted()) rows[kWeight]->Hosted()->GetValueAsBool(&bold);
    for (int i = 0; i < 3; ++i)
      if (rows[3 + i] && rows[3 + i]->Hosted()) rows[3 + i]->Hosted()->GetValueAsBool(&flags[i]);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = static_cast<BYTE>(flags[0] ? 1 : 0);
    font.lfUnderline = static_cast<BYTE>(flags[1] ? 1 : 0);
    font.lfStrikeOut = static_cast<BYTE>(flags[2] ? 1 : 0);
    if (const Face* face = CurrentFace()) {
      font.lfCharSet = face->charSets.empty() ? DEFAULT_CHARSET : face->charSets[0];
      font.lfPitchAndFamily = face->pitchAndFamily;
    }
    if (rows[kFace] && rows[kFace]->Editor()) {
      const std::wstring face = WindowText(rows[kFace]->Editor());
      // wcsncpy writes no terminator when the name fills the count, so the last element is set by
      // hand. Names are cut at 31 characters.
      wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
      font.lfFaceName[LF_FACESIZE - 1] = L'\0';
    }
    return font;
  }

  // Brings the sizes, message, character sets, family and pitch in step with the face.
  HRESULT FaceChanged(int notify) {
    // Fails without a selected face and then leaves the other rows untouched. With notify set, the
    // owner hears of the dependent rows that follow the face; the calls made while rows are
    // created or values are loaded pass 0, because the user has changed nothing there.
    const Face* face = CurrentFace();
    if (!face) return E_FAIL;
    if (HWND sizes = rows[kSize] ? rows[kSize]->Editor() : nullptr) {
      // CB_RESETCONTENT also empties the edit field, so the typed size is saved first and put back
      // after the list is refilled.
      const std::wstring typed = WindowText(sizes);
      SendMessageW(sizes, CB_RESETCONTENT, 0, 0);
      for (int size : kSizes)
        SendMessageW(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(size).c_str()));
      SetWindowTextW(sizes, typed.c_str());
    }
    if (rows[kMessage] && rows[kMessage]->Hosted()) {
      const UINT id = face->type == L't' ? 50062 : face->type == L'p' ? 50064 : 50063;
      IKcString* message = nullptr;
      if (SUCCEEDED(NewString(String(id), &message))) {
        rows[kMessage]->Hosted()->SetValueAsString(message);
        message->Release();
      }
    }
    CKX_FontProperty* charSetRow = rows[kCharSet];
    if (charSetRow && charSetRow->Hosted() && charSetRow->HostedControl()) {
      HWND window = nullptr;
      charSetRow->HostedControl()->GetLastWindow(&window);
      auto* choice = static_cast<CKX_SingleChoiceProperty*>(charSetRow->HostedControl());
      IKcString* before = nullptr;
      // The chosen character set survives a change of face if the new face offers it too;
      // otherwise the first one with a known name takes its place. With "Greek" chosen, a face
      // offering Western and Greek keeps Greek, while one offering Western and Turkish moves to
      // Western.
      const std::wstring remembered = SUCCEEDED(choice->GetValueAsString(&before)) ? Text(before) : L"";
      if (before) before->Release();
      choice->ClearItems();
      std::wstring first, keep;
      for (BYTE code : face->charSets) {
        const wchar_t* name = CharSetText(code);
        if (!name) continue;
        choice->AddItem(name, 0);
        if (first.empty()) first = name;
        if (remembered == name) keep = name;
      }
      IKcString* chosen = nullptr;
      // If the face has no character set from the table, both strings are empty and the row is set
      // to an empty text.
      if (SUCCEEDED(NewString(keep.empty() ? first : keep, &chosen))) {
        choice->SetValueAsString(chosen);
        chosen->Release();
      }
      if (notify) charSetRow->TellOwner(charSetRow);
    }
    // The high four bits of the byte hold the family and the low two the pitch. For 0x22 that
    // gives family 2 and pitch 2.
    const long parts[2][2] = {{kFamily, face->pitchAndFamily >> 4}, {kPitch, face->pitchAndFamily & 3}};
    for (const auto& part : parts) {
      CKX_FontProperty* row = rows[part[0]];
      if (!row || !row->Hosted()) continue;
      // -1 matches neither a family (0 to 15) nor a pitch (0 to 3), so a read that fails and
      // leaves it untouched still leads to the value being set. A row that already has the right
      // value is skipped and causes no notice.
      long now = -1;
      row->Hosted()->GetValueAsLong(&now);
      if (now == part[1]) continue;
      row->Hosted()->SetValueAsLong(part[1]);
      if (notify) row->TellOwner(row);
    }
    return S_OK;
  }

  // Called after a part has changed. Fails when the set has no sample row, which callers ignore
  // because the sample is optional.
  HRESULT RefreshSample() {
    if (!rows[kSample]) return E_FAIL;
    rows[kSample]->RebuildSample();
    return S_OK;
  }

  // Tells the destructor of a row whether it was the last one, in which case the set itself goes.
  bool Empty() const {
    for (CKX_FontProperty* row : rows)
      if (row) return false;
    return true;
  }
};

namespace {

// The sets by name, shared by every list of the process.
std::map<std::wstring, std::unique_ptr<CFontPropertySet>>& Sets() {
  static std::map<std::wstring, std::unique_ptr<CFontPropertySet>> sets;
  return sets;
}

}  // namespace

// The row as the list and callback of the row it hosts: the real list sees the font row
// in the hosted row's place.
class CKX_FontProperty::ListPart final : public IKX_PropertyListWindow, public IKX_PropertyCallBack {
 public:
  // The hosted row is given this object as its list. Calls that name a row are passed on with row_
  // in its place, since the real list and owner know nothing of the hosted one.
  explicit ListPart(CKX_FontProperty* row) : row_(row) {}
  // Other interfaces are answered by the real list, so a hosted row can still reach what its list
  // offers. No reference is taken for the two answered here, as AddRef does not count.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_PropertyListWindow))
      *object = static_cast<IKX_PropertyListWindow*>(this);
    else if (IsEqualIID(iid, IID_IKX_PropertyCallBack)) *object = static_cast<IKX_PropertyCallBack*>(this);
    else if (row_->list_) return row_->list_->QueryInterface(iid, object);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // The part lives exactly as long as its row.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  // Releasing does not delete: the destructor of the row does, after it has let go of the hosted
  // row.
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  STDMETHODIMP GetHost(ISyServiceProvider** host) override { return row_->list_->GetHost(host); }
  STDMETHODIMP GetFont(HFONT* font) override { return row_->list_->GetFont(font); }
  STDMETHODIMP CreateLabel(IKcString* text, HWND parent, HWND after, int x, int y, int* height,
                           IKX_PropertyControl** out) override {
    return row_->list_->CreateLabel(text, parent, after, x, y, height, out);
  }
  STDMETHODIMP MoveLabel(IKX_PropertyControl* label, int x, int y) override {
    return row_->list_->MoveLabel(label, x, y);
  }
  STDMETHODIMP OnPropertyResized(IKX_PropertyControl*) override { return row_->list_->OnPropertyResized(row_); }
  STDMETHODIMP OnPropertyVisibilityChanged(IKX_PropertyControl*, int shown) override {
    return row_->list_->OnPropertyVisibilityChanged(row_, shown);
  }
  STDMETHODIMP OnPropertyEnabled(IKX_PropertyControl*, int enabled) override {
    return row_->list_->OnPropertyEnabled(row_, enabled);
  }
  STDMETHODIMP RegisterWindow(IKX_PropertyControl* row, HWND window) override {
    if (!row) return E_INVALIDARG;
    return row_->list_->RegisterWindow(row_, window);
  }
  STDMETHODIMP CreateDeferredProperty(IKX_PropertyControl*) override { return E_NOTIMPL; }

  // The path of an edit in a hosted row: the sample is redrawn from the new state first, then the
  // owner is told, with the font row as the one that changed.
  STDMETHODIMP OnPropertyChanged(IKX_Property*) override {
    if (row_->set_) row_->set_->RefreshSample();
    row_->TellOwner(row_);
    return S_OK;
  }
  STDMETHODIMP OnPropertyCommand(IKX_Property*, int, KX_PropertyCommand*) override { return E_NOTIMPL; }
  STDMETHODIMP OnPropertyFocus(IKX_Property*) override {
    return row_->callback_ ? row_->callback_->OnPropertyFocus(row_) : S_OK;
  }
  STDMETHODIMP EditExpression(IKX_Property*) override { return E_NOTIMPL; }
  STDMETHODIMP GetExpression(IKX_Property*, IUnknown** expression) override {
    if (expression) *expression = nullptr;
    return E_NOTIMPL;
  }

 private:
  CKX_FontProperty* row_;
};

// The size combo's edit field: Enter in a modified field commits the size.
class CFontPropertySizeEdit final : public KXWnd {
 public:
  // The row owns this object and deletes it in its destructor, so it must not delete itself along
  // with its window.
  explicit CFontPropertySizeEdit(CKX_FontProperty* row) : row_(row) { autoDelete = 0; }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // The modified flag keeps a plain Enter, with nothing typed, from reporting a change. The key
    // still goes on to the base class.
    if (message == WM_KEYUP && wparam == VK_RETURN && SendMessageW(window, EM_GETMODIFY, 0, 0)) row_->Commit();
    return KXWnd::WindowProc(message, wparam, lparam);
  }

 private:
  CKX_FontProperty* row_;
};

CKX_FontProperty::CKX_FontProperty() = default;

// The order matters. The edit hook comes off before its object is deleted, and the hosted row is
// released before listPart_, which it was given as its list. The slot is cleared before Empty is
// asked, so the last row to leave also removes the set from the map.
CKX_FontProperty::~CKX_FontProperty() {
  if (sizeEdit_) {
    sizeEdit_->Detach();
    delete sizeEdit_;
  }
  if (hostedControl_) hostedControl_->Release();
  if (hosted_) hosted_->Release();
  hostedControl_ = nullptr;
  hosted_ = nullptr;
  delete listPart_;
  if (set_ && part_ >= 0 && set_->rows[part_] == this) set_->rows[part_] = nullptr;
  if (set_ && set_->Empty()) {
    auto found = Sets().find(setName_);
    if (found != Sets().end() && found->second.get() == set_) Sets().erase(found);
  }
  if (sampleFont_) DeleteObject(sampleFont_);
  if (bag_) bag_->Release();
}

// Does nothing without a callback, so callers need no test of their own.
void CKX_FontProperty::TellOwner(IKX_Property* row) {
  if (callback_) callback_->OnPropertyChanged(row);
}

// Joins the row to the set named by "fontset", making the set if it is the first row. All checks
// come before the first change, so a rejected description neither leaves an empty set in the map
// nor alters the flags of an existing one.
STDMETHODIMP CKX_FontProperty::ApplyDescription(IKcPropBag* bag) {
  const wchar_t* setName = BagText(bag, L"fontset");
  const wchar_t* partName = BagText(bag, L"fontproperty");
  if (!setName || !partName) return E_INVALIDARG;
  int part = -1;
  for (int i = 0; i < kParts; ++i)
    if (EqualsNoCase(partName, kPartNames[i])) part = i;
  if (part < 0) return E_INVALIDARG;
  auto& sets = Sets();
  auto found = sets.find(setName);
  CFontPropertySet* set = found == sets.end() ? nullptr : found->second.get();
  // One set holds one row per part. As sets are found by name across the process, a second list
  // using the same set name and part is refused here as well.
  if (set && set->rows[part]) return E_INVALIDARG;
  // The flags start from what the set already has, or from 0, 1, 0, 0 for a new set, and are
  // written back below. They belong to the set, so a later row can change them for its siblings.
  int printer = set ? set->printer : 0, screen = set ? set->screen : 1;
  int transparent = set ? set->showTransparent : 0, readOnly = set ? set->readOnly : 0;
  if (FAILED(ReadBool(bag, L"printer", &printer)) || FAILED(ReadBool(bag, L"screen", &screen)) ||
      FAILED(ReadBool(bag, L"showtransparent", &transparent)) || FAILED(ReadBool(bag, L"readonly", &readOnly)))
    return E_INVALIDARG;
  if (!set) {
    auto made = std::make_unique<CFontPropertySet>();
    made->owner = callback_;
    set = made.get();
    sets[setName] = std::move(made);
  }
  set->printer = printer;
  set->screen = screen;
  set->showTransparent = transparent;
  set->readOnly = readOnly;
  set->rows[part] = this;
  set_ = set;
  part_ = part;
  setName_ = setName;
  // The face row keeps its group and order because AddSampleAndMessage builds the descriptions of
  // two further rows from them.
  if (part == kFace) {
    const wchar_t* group = BagText(bag, L"group");
    group_ = group ? group : L"";
    order_ = ReadDecimal(BagText(bag, L"order"));
  }
  bag_ = bag;
  bag_->AddRef();
  return S_OK;
}

// Rows with their own editor are finished after the base call. For the others a row of the fitting
// type is made here and initialized with the same bag, but with listPart_ as its list, so that
// what it reports comes through this row.
STDMETHODIMP CKX_FontProperty::Initialize(IKcString* name, int labelsOnTop, IKcPropBag* bag,
                                          IKX_PropertyListWindow* list, IKX_Property** out) {
  HRESULT hr = CKX_Property::Initialize(name, labelsOnTop, bag, list, out);
  if (FAILED(hr) || Own()) return hr;
  CKX_Property* made = nullptr;
  try {
    if (part_ >= kWeight && part_ < kTextColor) made = new CKX_BooleanProperty();
    else if (part_ == kTextColor || part_ == kBackColor) made = new CKX_ColorProperty();
    else if (part_ == kEscapement) made = new CKX_NumberProperty();
    else if (part_ == kCharSet) made = new CKX_SingleChoiceProperty();
    else if (part_ == kFamily || part_ == kPitch) made = new CKX_EnumProperty();
    else made = new CKX_StaticTextProperty();
    listPart_ = new ListPart(this);
  } catch (...) {
    // Reached with a hosted row in hand when making the list part failed; hostedControl_ does not
    // hold it yet, so it has to be released here.
    if (made) static_cast<IKX_Property*>(made)->Release();
    (*out)->Release();
    *out = nullptr;
    return E_OUTOFMEMORY;
  }
  // The bag must be completed before the hosted row's Initialize receives it. Escapement is
  // counted in tenths of a degree, so 3600 is a full turn.
  if (part_ == kEscapement) bag->SetValue(L"max", L"3600");
  if (part_ >= kCharSet && part_ <= kPitch) bag->SetValue(L"systemtype", kPartNames[part_]);
  // Takes over the reference that came with new. hosted_ is a second interface pointer to the same
  // row, and the destructor releases both.
  hostedControl_ = static_cast<IKX_PropertyControl*>(made);
  IKcString* empty = nullptr;
  hr = NewString(L"", &empty);
  if (SUCCEEDED(hr)) hr = hostedControl_->Initialize(empty, labelsOnTop, bag, listPart_, &hosted_);
  if (empty) empty->Release();
  if (FAILED(hr)) {
    (*out)->Release();
    *out = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

// Initialize and CreateWindows in one step. If the windows fail, the row is released and the
// caller gets null, so there is no half-made row to clean up.
STDMETHODIMP CKX_FontProperty::Create(HWND parent, HWND after, int x, int y, int* width, int* height, IKcString* name,
                                      int labelsOnTop, IKcPropBag* bag, IKX_PropertyListWindow* list,
                                      IKX_Property** out) {
  if (!list || !out || !width || !height) return E_INVALIDARG;
  IKX_Property* row = nullptr;
  HRESULT hr = Initialize(name, labelsOnTop, bag, list, &row);
  *out = nullptr;
  if (FAILED(hr)) return hr;
  hr = CreateWindows(parent, after, x, y, width, height, list);
  if (FAILED(hr)) {
    row->Release();
    return hr;
  }
  *out = row;
  return S_OK;
}

// Makes the windows through the base class or through the hosted row, then brings the new row in
// step with its set.
STDMETHODIMP CKX_FontProperty::CreateWindows(HWND parent, HWND after, int x, int y, int* width, int* height,
                                             IKX_PropertyListWindow* list) {
  if (!list || !width || !height) return E_INVALIDARG;
  HRESULT hr = S_OK;
  if (Own()) {
    hr = CKX_Property::CreateWindows(parent, after, x, y, width, height, list);
  } else {
    // The hosted row makes the windows, but position, parent and size are noted here too, as this
    // row stands for it in the list.
    x_ = x;
    y_ = y;
    parent_ = parent;
    if (FAILED(hostedControl_->CreateWindows(parent, after, x, y, width, height, listPart_))) return E_FAIL;
    width_ = *width;
    height_ = *height;
    // Family and pitch follow from the chosen face in FaceChanged, so the user cannot edit them.
    if (part_ == kFamily || part_ == kPitch) hosted_->SetEnabled(0);
    if (part_ == kCharSet) {
      static_cast<CKX_SingleChoiceProperty*>(hostedControl_)->ClearItems();
      // Until a face is selected the list offers every name in the table; FaceChanged then narrows
      // it to those of the face.
      for (const CharSetName& entry : kCharSets)
        static_cast<CKX_SingleChoiceProperty*>(hostedControl_)->AddItem(entry.name, 0);
    }
  }
  if (FAILED(hr)) return hr;
  if (set_->readOnly) SetEnabled(0);
  // Fills the new row from the face already chosen, whatever the order in which the rows were
  // made. The result is ignored because having no face yet is normal here. The sample is left out:
  // FaceChanged does not touch it.
  if (part_ != kSample) set_->FaceChanged(0);
  return S_OK;
}

// Looks in the host of the list and falls back on the workspace. May return null; otherwise the
// caller has to release the result.
IKX_UndoManager* CKX_FontProperty::UndoManager() const {
  ISyServiceProvider* host = nullptr;
  if (list_) list_->GetHost(&host);
  if (!host) host = SyGetWorkspace();
  IKX_UndoManager* undo = nullptr;
  if (host) {
    host->QueryService(IID_IKX_UndoManager, reinterpret_cast<void**>(&undo));
    host->Release();
  }
  return undo;
}

// "%s" fields filled in order.
static std::wstring FillFields(const std::wstring& text, const std::vector<std::wstring>& fills) {
  // A field beyond the end of fills becomes empty, and a % without an s after it is copied as it
  // stands. "a=%s b=%s" with the single fill "x" gives "a=x b=".
  std::wstring out;
  size_t used = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L's') {
      out += used < fills.size() ? fills[used++] : L"";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Adds two rows through the list's own AddProperty, with descriptions filled from string
// resources. A set named "Title" whose face row has order 20 gets "Title.Sample" at 35 and
// "Title.Message" at 36. Does nothing if the list does not offer IID_IKX_PropertyList.
void CKX_FontProperty::AddSampleAndMessage() {
  IKX_PropertyList* list = nullptr;
  if (!list_ || FAILED(list_->QueryInterface(IID_IKX_PropertyList, reinterpret_cast<void**>(&list))) || !list) return;
  const struct {
    const wchar_t* suffix;
    UINT id;
    long order;
  } rows[] = {{L".Sample", 60296, order_ + 15}, {L".Message", 60297, order_ + 16}};
  for (const auto& row : rows) {
    StringHandle name(setName_ + row.suffix);
    StringHandle description(FillFields(String(row.id), {setName_, std::to_wstring(row.order), group_}));
    IKX_Property* added = nullptr;
    if (SUCCEEDED(list->AddProperty(name.get(), description.get(), &added)) && added) added->Release();
  }
  list->Release();
  // The message row has just been made, so its text is brought in line with the face, if one is
  // selected.
  if (set_) set_->FaceChanged(0);
}

LRESULT CKX_FontProperty::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kAddSampleAndMessage && part_ == kFace) {
    AddSampleAndMessage();
    return 0;
  }
  return CKX_Property::WindowProc(message, wparam, lparam);
}

// Makes the window for the three parts with an editor of their own: a list of installed faces, a
// size combo that also accepts typing, and an owner-drawn static for the sample.
STDMETHODIMP CKX_FontProperty::CreateEditor() {
  DWORD exStyle = 0;
  DWORD style = WS_CHILD | WS_VISIBLE;
  const wchar_t* windowClass = L"combobox";
  // The height given to a combo box includes its dropped list. The height of the closed control is
  // therefore read back from the window below and stored in height_.
  int windowHeight = 20 * textHeight_;
  if (part_ == kFace) style |= WS_VSCROLL | WS_TABSTOP | CBS_HASSTRINGS | CBS_SORT | CBS_DROPDOWNLIST;
  else if (part_ == kSize) style |= WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN;
  else {
    style |= SS_OWNERDRAW;
    windowClass = L"static";
    windowHeight = 2 * textHeight_;
  }
  if (part_ != kSample) AdjustEditStyle(&style, &exStyle);
  editor_ = CreateWindowExW(exStyle, windowClass, part_ == kSample ? kSampleText : L"", style, x_, EditorY(), width_,
                            windowHeight, parent_, nullptr, Module(), nullptr);
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  RECT box{};
  GetWindowRect(editor_, &box);
  height_ = box.bottom - box.top;
  if (part_ == kFace) {
    set_->LoadFaces();
    for (const auto& face : set_->faces)
      SendMessageW(editor_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.first.c_str()));
    // Starts without a selection, so CurrentFace gives null until a value is set or the user picks
    // a face.
    SendMessageW(editor_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The sample and message rows follow once the face row is in the list.
    PostMessageW(editor_, kAddSampleAndMessage, 0, 0);
  }
  if (part_ == kSize) {
    // The combo box makes its edit field as a child window; Enter goes to that child and not to
    // the combo, so the child is the one to hook.
    if (HWND edit = FindWindowExW(editor_, nullptr, L"edit", nullptr)) {
      try {
        sizeEdit_ = new CFontPropertySizeEdit(this);
      } catch (...) {
        return E_OUTOFMEMORY;
      }
      sizeEdit_->Attach(edit);
    }
  }
  if (part_ == kSample) RebuildSample();
  return S_OK;
}

// Makes the sample font from the present state of the set and fits the row to it. Returns quietly
// for other parts or before the window exists, so RefreshSample may call it at any time.
void CKX_FontProperty::RebuildSample() {
  if (part_ != kSample || !editor_) return;
  LOGFONTW font = set_->BuildLogFont();
  HDC dc = GetDC(editor_);
  // Converts points to pixels for this display: 12 points at 96 dots per inch are 16 pixels,
  // stored as -16. The minus sign asks GDI for character height instead of cell height.
  font.lfHeight = -MulDiv(font.lfHeight < 0 ? -font.lfHeight : font.lfHeight, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(editor_, dc);
  HFONT made = CreateFontIndirectW(&font);
  // The former font stays in use if the new one cannot be made.
  if (!made) return;
  if (sampleFont_) DeleteObject(sampleFont_);
  sampleFont_ = made;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(sampleFont_), FALSE);
  const TEXTMETRICW metrics = FontMetrics(sampleFont_);
  // The row is at least two text lines high and grows with the font. With a text height of 16, a
  // font 20 high gives 32 and one 40 high gives 40. The list is told only when the height differs,
  // since it then has to move other rows.
  const int wanted = metrics.tmHeight > 2 * textHeight_ ? static_cast<int>(metrics.tmHeight) : 2 * textHeight_;
  if (wanted != height_) {
    height_ = wanted;
    MoveWindow(editor_, x_, EditorY(), width_, height_, TRUE);
    if (list_) list_->OnPropertyResized(this);
  }
  RedrawWindow(editor_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Asks the parent for the background brush, as an ordinary static control would, and falls back on
// the window color. The font selected before is put back at the end, so that the sample font is
// not left in the DC and can be deleted later.
void CKX_FontProperty::DrawSample(const DRAWITEMSTRUCT* item) {
  HBRUSH brush = reinterpret_cast<HBRUSH>(
      SendMessageW(parent_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(item->hDC), reinterpret_cast<LPARAM>(editor_)));
  FillRect(item->hDC, &item->rcItem, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
  SetTextColor(item->hDC, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(item->hDC, GetSysColor(COLOR_WINDOW));
  SetBkMode(item->hDC, OPAQUE);
  HGDIOBJ old = SelectObject(item->hDC, sampleFont_ ? sampleFont_ : font_);
  RECT box = item->rcItem;
  DrawTextW(item->hDC, kSampleText, -1, &box, DT_SINGLELINE | DT_VCENTER);
  SelectObject(item->hDC, old);
}

// Sets a value from outside: the sample is refreshed, but the owner is not told. The text goes to
// the hosted row, waits as a pending value while there is no window, or goes into the combo.
STDMETHODIMP CKX_FontProperty::SetValueAsString(IKcString* value) {
  if (!value) return E_INVALIDARG;
  if (!Own()) {
    HRESULT hr;
    if (part_ == kWeight) {
      const std::wstring text = Text(value);
      if (text.empty()) hr = hosted_->SetValueAsString(value);
      else hr = hosted_->SetValueAsBool(wcstol(text.c_str(), nullptr, 10) == 700 ? 1 : 0);
    } else {
      hr = hosted_->SetValueAsString(value);
    }
    set_->RefreshSample();
    return hr;
  }
  if (!editor_) return SetPendingValue(value);
  if (part_ == kSample) {
    RebuildSample();
    return S_OK;
  }
  std::wstring text = Text(value).substr(0, 255);
  if (part_ == kSize) {
    // The size is held outside as a negative height and shown without the sign: "-12" appears as
    // "12", and GetValueAsString puts the sign back.
    if (!text.empty() && text[0] == L'-') text.erase(0, 1);
    SetWindowTextW(editor_, text.c_str());
    set_->RefreshSample();
    return S_OK;
  }
  // A name that is not in the list is shortened at its last blank until it matches: "Arial Bold
  // Italic" tries "Arial Bold" and then "Arial". When no blank is left the call fails and the
  // selection stays as it was.
  int index = FindExact(editor_, text);
  while (index < 0) {
    const size_t blank = text.rfind(L' ');
    if (blank == std::wstring::npos || blank == 0) return E_FAIL;
    text.resize(blank);
    index = FindExact(editor_, text);
  }
  SendMessageW(editor_, CB_SETCURSEL, index, 0);
  set_->FaceChanged(0);
  set_->RefreshSample();
  return S_OK;
}

// The counterpart of SetValueAsString: weight comes back as "700" or "400", size with its minus
// sign, the sample as an empty text. Before the window exists the pending text is returned.
STDMETHODIMP CKX_FontProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  *value = nullptr;
  if (!Own()) {
    if (part_ != kWeight) return hosted_->GetValueAsString(value);
    int bold = 0;
    hosted_->GetValueAsBool(&bold);
    return NewString(bold ? L"700" : L"400", value);
  }
  if (!editor_) return NewString(PendingText(), value);
  if (part_ == kSample) return NewString(L"", value);
  std::wstring text = WindowText(editor_);
  if (part_ == kSize) {
    text = text.substr(0, 9);
    // An empty size stays empty, and one that starts with 0 gets no sign, so "0" does not become
    // "-0".
    if (!text.empty() && text[0] != L'0') text.insert(0, 1, L'-');
  }
  return NewString(text, value);
}

// Reports a typed size. Both Enter and the loss of focus lead here; a return of 1 means there was
// nothing new to report.
STDMETHODIMP CKX_FontProperty::Commit() {
  if (part_ != kSize) return S_OK;
  HWND edit = editor_ ? FindWindowExW(editor_, nullptr, L"edit", nullptr) : nullptr;
  if (!edit || !SendMessageW(edit, EM_GETMODIFY, 0, 0)) return 1;
  // Cleared before the owner is told, so that the loss of focus after Enter, or a call made from
  // within the notice, does not report the same size twice.
  SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
  set_->RefreshSample();
  TellOwner(this);
  return S_OK;
}

// Messages for a hosted row go straight to it. For the others, 1 means the message was not used
// here.
STDMETHODIMP CKX_FontProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                              LRESULT* result) {
  if (!Own()) return hostedControl_->OnChildMessage(window, message, wparam, lparam, result);
  if (window != editor_ || !result) return E_INVALIDARG;
  *result = 0;
  if (message == WM_DRAWITEM && part_ == kSample) {
    DrawSample(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
    *result = 1;
    return S_OK;
  }
  if (message != WM_COMMAND) return 1;
  const UINT code = HIWORD(wparam);
  if (part_ == kFace && code == CBN_SELCHANGE) {
    // Every change a new face brings files under one undo unit.
    IKX_UndoManager* undo = UndoManager();
    if (undo) {
      StringHandle description(String(50072));
      undo->BeginComposite(description.get());
    }
    if (SUCCEEDED(set_->FaceChanged(1))) {
      set_->RefreshSample();
      TellOwner(this);
    }
    if (undo) {
      undo->EndComposite();
      undo->Release();
    }
    return S_OK;
  }
  if (part_ == kSize && code == CBN_SELCHANGE) {
    const auto selected = static_cast<int>(SendMessageW(editor_, CB_GETCURSEL, 0, 0));
    // At CBN_SELCHANGE the edit field still shows the old text. The new size is written there
    // first, since RefreshSample reads the size from the window text.
    if (selected >= 0) SetWindowTextW(editor_, ItemText(editor_, selected).c_str());
    set_->RefreshSample();
    TellOwner(this);
    return S_OK;
  }
  if (part_ == kSize && (code == CBN_KILLFOCUS || code == 4)) {
    Commit();
    return S_OK;
  }
  return 1;
}

// The expansion ends in a return, so it has to be the last thing in a method. Hosting rows pass
// the call on and give E_FAIL when the hosted row is missing; the others use the base class.
#define KX_FONT_FORWARD(call, own)                     \
  if (!Own()) return hosted_ ? hosted_->call : E_FAIL; \
  return own;

STDMETHODIMP CKX_FontProperty::SetVisible(int show){
    KX_FONT_FORWARD(SetVisible(show),
                    CKX_Property::SetVisible(show))} STDMETHODIMP CKX_FontProperty::GetVisible(int* shown){
    KX_FONT_FORWARD(GetVisible(shown),
                    CKX_Property::GetVisible(shown))} STDMETHODIMP CKX_FontProperty::SetEnabled(int enable){
    KX_FONT_FORWARD(SetEnabled(enable),
                    CKX_Property::SetEnabled(enable))} STDMETHODIMP CKX_FontProperty::GetEnabled(int* enabled){
    KX_FONT_FORWARD(GetEnabled(enabled), CKX_Property::GetEnabled(enabled))} STDMETHODIMP CKX_FontProperty::SetFocus(){
    KX_FONT_FORWARD(SetFocus(), CKX_Property::SetFocus())} STDMETHODIMP CKX_FontProperty::SetValueAsLong(long value){
    KX_FONT_FORWARD(SetValueAsLong(value),
                    CKX_Property::SetValueAsLong(value))} STDMETHODIMP CKX_FontProperty::GetValueAsLong(long* value){
    KX_FONT_FORWARD(GetValueAsLong(value),
                    CKX_Property::GetValueAsLong(value))} STDMETHODIMP CKX_FontProperty::SetValueAsBool(int value){
    KX_FONT_FORWARD(SetValueAsBool(value),
                    CKX_Property::SetValueAsBool(value))} STDMETHODIMP CKX_FontProperty::GetValueAsBool(int* value){
    KX_FONT_FORWARD(GetValueAsBool(value), CKX_Property::GetValueAsBool(value))}
#undef KX_FONT_FORWARD

// The two combo rows go through MoveDropDown, which is given no height. The sample is a plain
// window and takes the height like an ordinary row.
STDMETHODIMP CKX_FontProperty::Move(int x, int y, int width, int height, int labelsOnTop) {
  if (!Own()) return hostedControl_->Move(x, y, width, height, labelsOnTop);
  if (part_ == kSample) return CKX_Property::Move(x, y, width, height, labelsOnTop);
  return MoveDropDown(x, y, width, labelsOnTop);
}

// For a hosting row, the size, last window and label come from the hosted row, because its windows
// are the ones on screen.
STDMETHODIMP CKX_FontProperty::GetSize(int* width, int* height, int withLabel) {
  if (!Own()) return hostedControl_->GetSize(width, height, withLabel);
  return CKX_Property::GetSize(width, height, withLabel);
}

STDMETHODIMP CKX_FontProperty::GetLastWindow(HWND* window) {
  if (!Own()) return hostedControl_->GetLastWindow(window);
  return CKX_Property::GetLastWindow(window);
}

STDMETHODIMP CKX_FontProperty::GetLabel(IKX_Property** label) {
  if (!Own()) return hostedControl_->GetLabel(label);
  return CKX_Property::GetLabel(label);
}

}  // namespace kxdv::props
