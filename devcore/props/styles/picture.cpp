// The Picture row: an owner-drawn drop-down list of the run time's stock pictures with
// an edit field over its selection field and the "..." button of the file dialog. The
// sorted lists are kept in the host's object cache, one per combination of kinds.
#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_picture.h"
#include "kxcommon/kc_text.h"
#include "kxruntime/rt_stock.h"
#include "props/row_styles.h"

namespace kxdv::props {

namespace {

enum Kind { kBitmaps = 1, kCursors = 2, kIcons = 4, kRle = 8, kWmf = 16, kEmf = 32 };
const UINT kEditId = 100;

// The cache keys of the sorted lists: {2D4CD0F8-5375-11D4-81C5-00C04F7947B4} and on.
GUID KeyFor(int kinds) {
  static const unsigned char kLast[8] = {0, 0xF8, 0xFA, 0xFC, 0xF9, 0xFB, 0xFD, 0xFE};
  const int combination = kinds & (kBitmaps | kCursors | kIcons);
  if (!combination) return GUID{};
  return GUID{0x2D4CD000u | kLast[combination], 0x5375, 0x11D4, {0x81, 0xC5, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB4}};
}

// The entry numbers of a sorted list, as the cache keeps them.
class CIndexArray final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }
  std::vector<int> numbers;

 private:
  LONG references_ = 1;
};

ISyObjectCache* CacheOf(IKX_PropertyListWindow* list) {
  ISyServiceProvider* host = nullptr;
  if (list) list->GetHost(&host);
  if (!host) host = SyGetWorkspace();
  ISyObjectCache* cache = nullptr;
  if (host) {
    host->QueryService(IID_ISyObjectCache, reinterpret_cast<void**>(&cache));
    host->Release();
  }
  return cache;
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& start) {
  if (start.size() > text.size()) return false;
  for (size_t i = 0; i < start.size(); ++i)
    if (std::towlower(text[i]) != std::towlower(start[i])) return false;
  return true;
}

}  // namespace

CKX_PictureProperty::CKX_PictureProperty(int filterIndex) : editWnd_(this), filterIndex_(filterIndex) {
  if (ISyServiceProvider* workspace = SyGetWorkspace()) {
    workspace->QueryService(IID_IKX_SysImageService, reinterpret_cast<void**>(&system_));
    workspace->QueryService(IID_IKX_ImageService, reinterpret_cast<void**>(&images_));
    workspace->Release();
  }
  // The entries numbered as one sequence: stock bitmaps, cursors, icons, then the
  // second bitmaps and icons.
  struct List {
    const RtStockPicture* (*get)(int32_t*);
    int kind;
  };
  const List lists[] = {{RtStockBitmapList, 'b'},
                        {RtStockCursorList, 'c'},
                        {RtStockIconList, 'i'},
                        {RtStockBitmapList2, 'B'},
                        {RtStockIconList2, 'I'}};
  for (const List& list : lists) {
    int32_t count = 0;
    const RtStockPicture* pictures = list.get(&count);
    for (int32_t i = 0; pictures && i < count; ++i)
      entries_.push_back({pictures[i].name ? pictures[i].name : L"", pictures[i].number, list.kind});
    if ((list.kind == 'B' || list.kind == 'I') && pictures && count > 0) secondLists_ = 1;
  }
}

CKX_PictureProperty::~CKX_PictureProperty() {
  if (edit_ && IsWindow(edit_)) editWnd_.Detach();
  if (system_) system_->Release();
  if (images_) images_->Release();
}

std::wstring CKX_PictureProperty::EntryName(int number) const {
  return number >= 0 && static_cast<size_t>(number) < entries_.size() ? entries_[static_cast<size_t>(number)].name
                                                                      : std::wstring();
}

STDMETHODIMP CKX_PictureProperty::ApplyDescription(IKcPropBag* bag) {
  const wchar_t* ui = BagText(bag, L"ui");
  if (!ui || !*ui) return E_INVALIDARG;
  for (wchar_t c : Lower(ui)) {
    const int flag = c == L'b'   ? kBitmaps
                     : c == L'c' ? kCursors
                     : c == L'i' ? kIcons
                     : c == L'r' ? kRle
                     : c == L'w' ? kWmf
                     : c == L'e' ? kEmf
                                 : 0;
    if (!flag || (kinds_ & flag)) return E_INVALIDARG;
    kinds_ |= flag;
  }
  if (FAILED(ReadBool(bag, L"visiblelist", &visibleList_)) || FAILED(ReadBool(bag, L"grid", &grid_)) ||
      FAILED(ReadBool(bag, L"getsize", &getSize_)))
    return E_INVALIDARG;
  return S_OK;
}

void CKX_PictureProperty::FillList() {
  const GUID key = KeyFor(kinds_);
  ISyObjectCache* cache = CacheOf(list_);
  CIndexArray* sorted = nullptr;
  IUnknown* kept = nullptr;
  if (cache && cache->Lookup(key, &kept) == S_OK && kept) {
    // Only this row's arrays are stored under these keys.
    sorted = static_cast<CIndexArray*>(kept);
  } else {
    try {
      sorted = new CIndexArray;
      auto add = [&](int kind) {
        for (size_t i = 0; i < entries_.size(); ++i)
          if (entries_[i].kind == kind) sorted->numbers.push_back(static_cast<int>(i));
      };
      auto byName = [this](int a, int b) {
        return _wcsicmp(entries_[static_cast<size_t>(a)].name.c_str(), entries_[static_cast<size_t>(b)].name.c_str()) <
               0;
      };
      if (kinds_ & kBitmaps) add('b');
      if (kinds_ & kCursors) add('c');
      if (kinds_ & kIcons) add('i');
      std::stable_sort(sorted->numbers.begin(), sorted->numbers.end(), byName);
      if (secondLists_) {
        std::vector<int> second;
        std::swap(second, sorted->numbers);
        if (kinds_ & kBitmaps) add('B');
        if (kinds_ & kIcons) add('I');
        std::stable_sort(sorted->numbers.begin(), sorted->numbers.end(), byName);
        second.insert(second.end(), sorted->numbers.begin(), sorted->numbers.end());
        sorted->numbers.swap(second);
      }
    } catch (...) {
      if (sorted) sorted->Release();
      sorted = nullptr;
    }
    if (sorted && cache) cache->Store(key, sorted);
  }
  if (cache) cache->Release();
  if (!sorted) return;
  for (int number : sorted->numbers) SendMessageW(editor_, CB_ADDSTRING, 0, static_cast<LPARAM>(number));
  sorted->Release();
}

void CKX_PictureProperty::BuildFilter() {
  patterns_.clear();
  filter_.clear();
  if ((kinds_ & (kBitmaps | kCursors | kIcons)) == (kBitmaps | kCursors | kIcons)) {
    filter_ = String(50065);
    patterns_ = String(50127);
  }
  const struct {
    int flag;
    UINT filter, patterns;
  } kinds[] = {{kBitmaps, 50066, 50124}, {kCursors, 50067, 50125}, {kIcons, 50068, 50126},
               {kRle, 50104, 50130},     {kWmf, 50103, 50128},     {kEmf, 50116, 50129}};
  for (const auto& kind : kinds) {
    if (!(kinds_ & kind.flag)) continue;
    if (!filter_.empty()) {
      filter_ += L'|';
      patterns_ += L';';
    }
    filter_ += String(kind.filter);
    patterns_ += String(kind.patterns);
  }
  if (patterns_.find(L';') != std::wstring::npos)
    filter_ = String(50123) + L" (" + patterns_ + L")|" + patterns_ + L"|" + filter_ + L"|";
  else filter_ += L'|';
}

// The combo box's width beside the button. A row too narrow for the button's own width
// and a combo box that keeps the least edit field narrows the button, down to its dots.
int CKX_PictureProperty::ComboWidth() {
  const int gap = grid_ ? 0 : 4;
  const int least = GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE) + leastEdit_;
  buttonWidth_ = buttonRoom_;
  if (width_ - gap - buttonWidth_ < least) buttonWidth_ = std::max(dotsWidth_ + 4, width_ - gap - least);
  return std::max(1, width_ - buttonWidth_ - gap);
}

// The edit field over the selection field, right of the image. In a narrow combo box the
// image gives way first, so that the field keeps room for a few characters.
void CKX_PictureProperty::PlaceEditField() {
  COMBOBOXINFO info{sizeof(info)};
  if (!GetComboBoxInfo(editor_, &info)) return;
  const int item = static_cast<int>(info.rcItem.right - info.rcItem.left);
  const int image = std::clamp(item - leastEdit_, 0, 20);
  editHeight_ = info.rcItem.bottom - info.rcItem.top - 2;
  PlaceWindow(edit_, info.rcItem.left + image, info.rcItem.top + 2, std::max(0, item - image), editHeight_);
}

STDMETHODIMP CKX_PictureProperty::CreateEditor() {
  height_ = 3 * textHeight_ / 2;
  const std::wstring dots = String(50071);
  TEXTMETRICW metrics{};
  const SIZE size = TextExtent(font_, dots, &metrics);
  dotsWidth_ = size.cx;
  buttonRoom_ = size.cx + 2 * metrics.tmAveCharWidth;
  leastEdit_ = 4 * metrics.tmAveCharWidth;
  const int comboWidth = ComboWidth();
  button_ = CreateWindowExW(0, L"button", dots.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, x_ + width_ - buttonWidth_,
                            EditorY(), buttonWidth_, height_, parent_, nullptr, Module(), nullptr);
  if (!button_) return E_FAIL;
  SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_TABSTOP |
                CBS_OWNERDRAWFIXED | CBS_DROPDOWNLIST;
  DWORD exStyle = 0;
  AdjustEditStyle(&style, &exStyle);
  if (secondLists_) style &= ~static_cast<DWORD>(CBS_SORT);
  editor_ = CreateWindowExW(exStyle, L"combobox", L"", style, x_, EditorY(), comboWidth, 425, parent_, nullptr,
                            Module(), nullptr);
  if (!editor_) return E_FAIL;
  edit_ = CreateWindowExW(0, L"edit", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, editor_,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), Module(), nullptr);
  if (!edit_) return E_FAIL;
  editWnd_.Attach(edit_);
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SendMessageW(edit_, EM_LIMITTEXT, 259, 0);
  if (list_) list_->RegisterWindow(this, edit_);
  if (!getSize_) {
    FillList();
    BuildFilter();
  }
  const int lineHeight = metrics.tmHeight + metrics.tmInternalLeading;
  SendMessageW(editor_, CB_SETITEMHEIGHT, 0, std::max(lineHeight, 17));
  SendMessageW(editor_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(lineHeight, 16));
  PlaceEditField();
  RECT combo{};
  GetWindowRect(editor_, &combo);
  height_ = combo.bottom - combo.top;
  MoveWindow(button_, x_ + width_ - buttonWidth_, EditorY(), buttonWidth_, height_, FALSE);
  return S_OK;
}

STDMETHODIMP CKX_PictureProperty::SetEnabled(int enable) {
  if (edit_) EnableWindow(edit_, enable ? TRUE : FALSE);
  return CKX_BrowseAndEditProperty::SetEnabled(enable);
}

STDMETHODIMP CKX_PictureProperty::Move(int x, int y, int width, int height, int labelsOnTop) {
  labelsOnTop_ = labelsOnTop ? 1 : 0;
  if (labelRow_ && list_) list_->MoveLabel(labelRow_, x, y);
  x_ = x;
  y_ = y;
  width_ = width;
  (void)height;
  const int comboWidth = ComboWidth();
  if (editor_) PlaceWindow(editor_, x_, EditorY(), comboWidth, 425, true);
  if (edit_) PlaceEditField();
  if (button_) PlaceWindow(button_, x_ + width_ - buttonWidth_, EditorY(), buttonWidth_, height_);
  return S_OK;
}

STDMETHODIMP CKX_PictureProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  if (!edit_) return NewString(PendingText(), value);
  return NewString(WindowText(edit_), value);
}

STDMETHODIMP CKX_PictureProperty::SetValueAsString(IKcString* value) {
  if (!value) return E_INVALIDARG;
  if (!edit_) return SetPendingValue(value);
  const std::wstring text = Text(value);
  SetWindowTextW(edit_, text.c_str());
  int selected = -1;
  if (!text.empty() && text.back() == L'!') {
    const int count = static_cast<int>(SendMessageW(editor_, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && selected < 0; ++i)
      if (EntryName(static_cast<int>(SendMessageW(editor_, CB_GETITEMDATA, static_cast<WPARAM>(i), 0))) == text)
        selected = i;
  }
  SendMessageW(editor_, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  if (selected < 0) {
    customImage_ = -1;
    if (system_ && !text.empty()) {
      StringHandle name(text);
      int index = -1;
      HRESULT hr = E_FAIL;
      if (kinds_ & kBitmaps) hr = system_->GetBitmapIndex(name.get(), &index);
      if (FAILED(hr) || index < 0) {
        index = -1;
        hr = system_->GetIconIndex(name.get(), &index);
      }
      if (FAILED(hr) || index < 0) {
        index = -1;
        hr = system_->GetCursorIndex(name.get(), &index);
      }
      customImage_ = SUCCEEDED(hr) ? index : -1;
    }
    custom_ = 1;
  } else {
    custom_ = 0;
  }
  RedrawWindow(editor_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return S_OK;
}

void CKX_PictureProperty::TakeTyped() {
  // Names are kept to 259 characters.
  wchar_t text[260] = {};
  GetWindowTextW(edit_, text, 260);
  StringHandle value(text);
  SetValueAsString(value.get());
  SendMessageW(edit_, EM_SETMODIFY, FALSE, 0);
  ReportChanged();
}

STDMETHODIMP CKX_PictureProperty::Commit() {
  if (!edit_ || !SendMessageW(edit_, EM_GETMODIFY, 0, 0)) return 1;
  TakeTyped();
  return S_OK;
}

HRESULT CKX_PictureProperty::Browse() {
  HWND focus = GetFocus();
  wchar_t folder[256] = {};
  const DWORD kept = GetCurrentDirectoryW(256, folder);
  KcFileDialogRequest request{};
  request.owner = editor_;
  const std::wstring title = String(50069);
  request.title = title.c_str();
  request.defaultExtension = L"";
  request.filter = filter_.c_str();
  request.filterIndex = filterIndex_;
  wchar_t answer[260] = {};
  if (KcFileDialog(&request, answer, 260)) {
    KcStrTrim(answer, KC_TRIM_LEADING | KC_TRIM_TRAILING);
    StringHandle value(answer);
    SetValueAsString(value.get());
    if (edit_) ::SetFocus(edit_);
    ReportChanged();
  } else if (focus) {
    ::SetFocus(focus);
  }
  if (kept > 0 && kept < 256) SetCurrentDirectoryW(folder);
  return S_OK;
}

void CKX_PictureProperty::SelectionChanged(bool report) {
  const LRESULT selected = SendMessageW(editor_, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return;
  const std::wstring name = EntryName(static_cast<int>(SendMessageW(editor_, CB_GETITEMDATA, selected, 0)));
  const LRESULT modified = SendMessageW(edit_, EM_GETMODIFY, 0, 0);
  SetWindowTextW(edit_, name.c_str());
  SendMessageW(edit_, EM_SETSEL, 0, -1);
  custom_ = 0;
  if (report) {
    ::SetFocus(edit_);
    ReportChanged();
  } else {
    SendMessageW(edit_, EM_SETMODIFY, modified, 0);
  }
}

void CKX_PictureProperty::TypeAhead(bool select) {
  const std::wstring typed = WindowText(edit_);
  const int count = static_cast<int>(SendMessageW(editor_, CB_GETCOUNT, 0, 0));
  int found = -1;
  for (int i = 0; i < count && found < 0 && !typed.empty(); ++i)
    if (StartsWithNoCase(EntryName(static_cast<int>(SendMessageW(editor_, CB_GETITEMDATA, static_cast<WPARAM>(i), 0))),
                         typed))
      found = i;
  SendMessageW(editor_, CB_SETTOPINDEX, static_cast<WPARAM>(found < 0 ? 0 : found), 0);
  if (!select) return;
  if (found < 0) {
    SendMessageW(editor_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  SendMessageW(editor_, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  SelectionChanged(false);
}

void CKX_PictureProperty::DrawItem(const DRAWITEMSTRUCT* item) {
  const bool field = (item->itemState & ODS_COMBOBOXEDIT) != 0;
  if (item->itemID == static_cast<UINT>(-1) && !(field && custom_)) return;
  HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const bool disabled = !IsWindowEnabled(editor_);
  COLORREF back = GetSysColor(COLOR_WINDOW), fore = GetSysColor(COLOR_WINDOWTEXT);
  if (selected && !field) {
    back = GetSysColor(COLOR_HIGHLIGHT);
    fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else if (disabled) {
    back = GetSysColor(COLOR_BTNFACE);
    fore = GetSysColor(COLOR_GRAYTEXT);
  }
  const COLORREF oldBack = SetBkColor(dc, back), oldFore = SetTextColor(dc, fore);
  RECT box = item->rcItem;
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
  box.left += 2;
  const int imageTop = box.top + (box.bottom - box.top - 17) / 2;
  if (!(field && custom_)) {
    const int number = static_cast<int>(item->itemID == static_cast<UINT>(-1) ? -1 : item->itemData);
    const std::wstring name = EntryName(number);
    RECT text = box;
    text.left += 19;
    DrawTextW(dc, name.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    int index = -1;
    if (system_ && !name.empty()) {
      StringHandle key(name);
      const int kind = entries_[static_cast<size_t>(number)].kind;
      if (kind == 'c') system_->GetCursorIndex(key.get(), &index);
      else if (kind == 'i' || kind == 'I') system_->GetIconIndex(key.get(), &index);
      else system_->GetBitmapIndex(key.get(), &index);
    }
    HIMAGELIST small = nullptr;
    if (index >= 0 && images_ && SUCCEEDED(images_->GetSmallImageList(&small)) && small)
      ImageList_Draw(small, index, dc, box.left, imageTop, ILD_TRANSPARENT);
  } else if (customImage_ >= 0) {
    HIMAGELIST small = nullptr;
    if (images_ && SUCCEEDED(images_->GetSmallImageList(&small)) && small)
      ImageList_Draw(small, customImage_, dc, box.left, imageTop, ILD_TRANSPARENT);
  } else {
    const std::wstring name = WindowText(edit_);
    if (!name.empty()) {
      KcPictureRequest request{};
      request.dc = dc;
      request.name = name.c_str();
      request.width = 16;
      request.height = 16;
      if (KCPICTURE picture = KcPictureLoad(&request)) {
        KcPictureDraw(picture, dc, box.left, imageTop);
        KcPictureFree(picture);
      }
    }
  }
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldFore);
}

STDMETHODIMP CKX_PictureProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                 LRESULT* result) {
  if (window == editor_ && result) {
    *result = 0;
    if (message == WM_DRAWITEM) {
      DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      *result = TRUE;
      return S_OK;
    }
    if (message == WM_COMMAND) {
      switch (HIWORD(wparam)) {
        case CBN_SELCHANGE:
          SelectionChanged(true);
          return S_OK;
        case CBN_KILLFOCUS: {
          HWND focus = GetFocus();
          if (focus != editor_ && focus != edit_ && SendMessageW(edit_, EM_GETMODIFY, 0, 0)) {
            SendMessageW(edit_, EM_SETMODIFY, FALSE, 0);
            ReportChanged();
          }
          return S_OK;
        }
        case CBN_DROPDOWN:
          TypeAhead(true);
          return S_OK;
        default:
          return S_OK;
      }
    }
    if (message == WM_MEASUREITEM) return 1;
    return 1;
  }
  if (window == edit_ && result) {
    *result = 0;
    return 1;
  }
  return CKX_BrowseAndEditProperty::OnChildMessage(window, message, wparam, lparam, result);
}

LRESULT CKX_PictureProperty::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_LBUTTONDOWN:
      if (edit_ && GetFocus() != edit_) ::SetFocus(edit_);
      if (message == WM_SETFOCUS) return 0;
      break;
    case WM_KEYDOWN:
      if (wparam == VK_F2) {
        Browse();
        return 0;
      }
      break;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lparam) == edit_) {
        if (HIWORD(wparam) == EN_KILLFOCUS && GetFocus() != editor_) {
          if (!visibleList_) SendMessageW(editor_, CB_SHOWDROPDOWN, FALSE, 0);
          if (Commit() == S_OK) return 0;
        } else if (HIWORD(wparam) == EN_CHANGE) {
          TypeAhead(false);
        }
      }
      break;
    case WM_CTLCOLOREDIT:
      if (grid_ && parent_) return SendMessageW(parent_, message, wparam, lparam);
      break;
    default:
      break;
  }
  return KXWnd::WindowProc(message, wparam, lparam);
}

LRESULT CKX_PictureEditWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The shift key is asked for only by the keys that need it (each question is a round trip).
  const auto shift = [] { return GetKeyState(VK_SHIFT) < 0; };
  switch (message) {
    case WM_SETFOCUS: {
      const LRESULT answer = KXWnd::WindowProc(message, wparam, lparam);
      SendMessageW(window, EM_SETSEL, 0, -1);
      if (row_->CallBack()) row_->CallBack()->OnPropertyFocus(row_);
      return answer;
    }
    case WM_GETDLGCODE:
      return KXWnd::WindowProc(message, wparam, lparam) | (row_->Grid() ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN:
      if (row_->Grid() && (wparam == VK_TAB || wparam == VK_RETURN || (wparam == VK_SPACE && shift()))) {
        if (wparam == VK_RETURN && SendMessageW(window, EM_GETMODIFY, 0, 0)) row_->TakeTyped();
        PostMessageW(row_->ListWindow(), message, wparam, lparam);
        return 0;
      }
      if (wparam == VK_RETURN) {
        if (SendMessageW(window, EM_GETMODIFY, 0, 0)) row_->TakeTyped();
        return 0;
      }
      if (wparam == VK_ESCAPE || wparam == VK_PRIOR || wparam == VK_NEXT || wparam == VK_UP || wparam == VK_DOWN ||
          wparam == VK_F2 || wparam == VK_F4) {
        SendMessageW(row_->Combo(), message, wparam, lparam);
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wparam == VK_RETURN) {
        if (SendMessageW(window, EM_GETMODIFY, 0, 0)) row_->TakeTyped();
        return 0;
      }
      break;
    case WM_CHAR:
      if (row_->Grid() && (wparam == L'\t' || wparam == L'\r' || (wparam == L' ' && shift()))) return 0;
      if (wparam == L'\r') return 0;
      break;
    default:
      break;
  }
  return KXWnd::WindowProc(message, wparam, lparam);
}

}  // namespace kxdv::props
