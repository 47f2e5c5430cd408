// View nodes: the frame of one view in the docking tree, its title bar, and the null
// frame of a view shown without a docking service.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <new>

#include "kxcommon/kc_controls.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "ui/docking/docking_internal.h"
#include "ui/service_object.h"

namespace kxdv::docking {

namespace {

long g_nodes = 0;
// Counts the live title bars, which share the window class, the font and both image lists; the
// first bar sets them up and the last one frees them.
long g_titleBars = 0;
const wchar_t kTitleClass[] = L"CVS_TitleBar";
HFONT g_font = nullptr;
// The title bars' buttons: maximize, restore, close and each held down (1009); unpinned,
// unpinned held down, pinned, pinned held down (1010).
HIMAGELIST g_buttonImages = nullptr;
HIMAGELIST g_pinImages = nullptr;

}  // namespace

long LiveNodes() { return g_nodes; }

HFONT CreateCaptionFont() {
  HDC screen = GetDC(nullptr);
  LOGFONTW face{};
  // Eight points in pixels: at 96 dots per inch, 8 * 96 / 72 rounds to 11. The minus sign asks for
  // that character height rather than a cell height. The caller owns the font returned.
  face.lfHeight = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  face.lfCharSet = DEFAULT_CHARSET;
  wcscpy(face.lfFaceName, L"Tahoma");
  ReleaseDC(nullptr, screen);
  return CreateFontIndirectW(&face);
}

std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  // A null string, a failed read and a null text all come out as an empty string, so callers such
  // as SetTitle pass on what they were given without checking it.
  if (!text || FAILED(text->GetText(&chars)) || !chars) return L"";
  return chars;
}

bool EmptyRect(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

std::wstring WindowTitle(std::wstring title) {
  if (title.size() > 3999) title.resize(3999);
  return title;
}

HRESULT StateString(const std::wstring& text, IKcString** out) {
  if (!out) return E_INVALIDARG;
  return KcStringCreate(text.c_str(), out);
}

void* CVS_View::operator new(size_t bytes) {
  void* block = KcNew(bytes);
  // Throwing keeps the constructor from running on a null block. Blocks come from KcNew, so
  // operator delete below has to hand them back to KcDelete.
  if (!block) throw std::bad_alloc();
  return block;
}

void CVS_View::operator delete(void* block) { KcDelete(block); }

CVS_View::CVS_View(IKcServiceSite* site, CVS_Sheet* sheet) : site_(site), sheet_(sheet) {
  // The site is referenced here and released in the destructor; the sheet gets no such reference
  // from the node.
  if (site_) site_->AddRef();
  KcStringCreate(L"   ", title_.out());
  KcStringCreate(L"   ", tabLabel_.out());
  ++g_nodes;
}

CVS_View::~CVS_View() {
  --g_nodes;
  if (titleBar_) {
    // The bar is detached before its window goes, because its WM_DESTROY calls back into the node
    // for as long as node_ is set. A bar that never got a window has no such message to end it and
    // is deleted directly.
    titleBar_->Detach();
    if (titleBar_->window) DestroyWindow(titleBar_->window);
    else delete titleBar_;
    titleBar_ = nullptr;
  }
  for (CVS_View* child : children_) {
    // A child that somebody else still references outlives this node, so its parent pointer is
    // cleared before the release.
    child->parent_ = nullptr;
    child->Release();
  }
  children_.clear();
  if (view_ && ownsView_) view_->Release();
  view_ = nullptr;
  if (site_) site_->Release();
}

STDMETHODIMP CVS_View::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IVS_View)) {
    *object = static_cast<IVS_View*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CVS_View::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) CVS_View::Release() {
  // The count is kept in a local because the object, and references_ with it, may be gone after
  // the delete.
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CVS_View::Close() {
  if (!view_) return S_OK;
  // The view may refuse, and then nothing has changed. Once it agrees, the references on view and
  // node keep both alive through Destroy, during which the node may be removed and view_ cleared.
  if (FAILED(view_->QueryClose())) return E_FAIL;
  IVS_ViewWindow* view = view_;
  view->AddRef();
  AddRef();
  view->Destroy();
  view->Release();
  Release();
  return S_OK;
}

STDMETHODIMP CVS_View::IsVisible(int32_t* visible) {
  if (!visible) return E_INVALIDARG;
  *visible = 1;
  // Just the direct parent's tab selection is looked at here. ShowVisible covers deeper levels by
  // descending into visible children and no others.
  if (parent_) {
    if (CVS_Tabbed* tabs = parent_->AsTabbed())
      if (tabs->SelectedNode() != this) *visible = 0;
  }
  if (sheet_ && sheet_->MaximizedNode()) {
    CVS_View* maximized = sheet_->MaximizedNode();
    // While a node is maximized, the nodes that count as visible are that node, those inside it
    // and the containers around it.
    if (!maximized->Contains(this) && !Contains(maximized)) *visible = 0;
  }
  return S_OK;
}

STDMETHODIMP CVS_View::GetTitle(IKcString** title) {
  if (!title) return E_INVALIDARG;
  *title = title_.get();
  if (*title) (*title)->AddRef();
  return S_OK;
}

std::wstring CVS_View::Title() const { return TextOf(title_.get()); }

STDMETHODIMP CVS_View::SetTitle(IKcString* title) {
  std::wstring text = TextOf(title);
  // The text is copied into a string of the node's own, and a null title becomes an empty one.
  // This comes before the parent is told, because its handler may read the title back, as the
  // float's does.
  KcStringCreate(text.c_str(), title_.out());
  if (titleBar_ && titleBar_->window) {
    SetWindowTextW(titleBar_->window, text.c_str());
    InvalidateRect(titleBar_->window, nullptr, TRUE);
  }
  if (parent_) {
    if (HWND window = parent_->GetWindow()) {
      if (parent_->AsFloating() || parent_->AsTabbed())
        SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(WindowTitle(std::move(text)).c_str()));
    }
    parent_->OnChildTitleChanged(this);
  }
  return S_OK;
}

STDMETHODIMP CVS_View::SetPinned(int32_t pinned) {
  if ((pinned != 0) == pinned_) return S_OK;
  pinned_ = pinned != 0;
  // The pin picture changes first, then SetRect lays the view out again: below the bar when
  // pinned, creating the bar if needed, or over the whole rectangle when not. An unpinned bar is
  // then dropped, except while maximized, when the bar stays on show.
  if (!pinned_ && titleBar_) titleBar_->SetPinState(0);
  if (pinned_ && titleBar_) titleBar_->SetPinState(2);
  SetRect(rect_);
  if (!pinned_ && titleBar_ && !maximizedFlag_) {
    CVS_TitleBar* bar = titleBar_;
    // The member is cleared before the window is destroyed, so nothing called meanwhile finds a
    // bar that is half gone. ShowTitleBar makes a new one when it is wanted again.
    titleBar_ = nullptr;
    bar->Detach();
    if (bar->window) DestroyWindow(bar->window);
    else delete bar;
  }
  return S_OK;
}

void CVS_View::TogglePinned() { SetPinned(pinned_ ? 0 : 1); }

void CVS_View::ShowTitleBar() {
  if (!view_ || !(Capabilities() & VS_CAP_SLIDING_TITLE) || (Capabilities() & VS_CAP_NO_TITLE) || maximizedFlag_)
    return;
  if (pinned_) {
    if (titleBar_) titleBar_->Place(ContainerWindow(), rect_, kTitleHeight);
    return;
  }
  if (!titleBar_) {
    titleBar_ = Make<CVS_TitleBar>(this, false);
    if (!titleBar_) return;
    // Height zero creates the window without showing any of it. SlideIn needs that window for its
    // timer and does nothing without one.
    titleBar_->Place(ContainerWindow(), rect_, 0);
  }
  titleBar_->SlideIn();
}

void CVS_View::HideTitleBar() {
  if (titleBar_ && !titleBar_->pinnedState()) titleBar_->Hide();
}

STDMETHODIMP CVS_View::IsPinned(int32_t* pinned) {
  if (!pinned) return E_INVALIDARG;
  // Pinned means a pinned title bar: a view that never gets one is never pinned.
  *pinned = pinned_ && titleBar_ && titleBar_->pinnedState() && !(Capabilities() & VS_CAP_NO_TITLE) ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CVS_View::InvalidateGrip() {
  // A tabbed node uses the strip above its whole container. The strip runs from top - kBar to top,
  // outside the node's own rectangle, so the window around it is the one to repaint.
  CVS_View* node = parent_ && parent_->AsTabbed() ? parent_ : this;
  RECT strip = node->rect_;
  strip.bottom = strip.top;
  strip.top -= kBar;
  if (HWND window = node->ContainerWindow()) InvalidateRect(window, &strip, FALSE);
  return S_OK;
}

STDMETHODIMP CVS_View::Maximize(int32_t maximize) {
  if (!sheet_ || !view_) return E_FAIL;
  if (maximize) {
    if (maximizedFlag_) return S_OK;
    // At most one node is maximized: the other gets its own parent, rectangle and pin state back
    // before this one saves and changes anything.
    if (CVS_View* other = sheet_->MaximizedNode()) other->Maximize(0);
    savedParentWindow_ = ContainerWindow();
    // Has to be saved before SetRect below overwrites rect_ with the sheet's client area.
    savedRect_ = rect_;
    const bool titled = !(Capabilities() & VS_CAP_NO_TITLE);
    wasPinned_ = pinned_;
    // A maximized view shows its bar even if it was unpinned: SetRect makes room for the bar when
    // pinned_ is set, and wasPinned_ brings the old state back on restoring. The flag is set
    // before SetRect too, which then uses the sheet's window as the bar's parent.
    if (titled) pinned_ = true;
    maximizedFlag_ = true;
    view_->SetParent(sheet_->GetWindow());
    sheet_->SetMaximizedNode(this);
    SetRect(sheet_->Client());
    view_->BringToTop();
    if (titleBar_) {
      titleBar_->SetMaximizeState(0);
      // BringToTop has just put the view above its siblings, so the bar is raised over it again.
      SetWindowPos(titleBar_->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  } else {
    if (!maximizedFlag_) return S_OK;
    // Flag, pin state and the sheet's maximized node are all reset before SetRect, which chooses
    // the parent window and the room for the bar from them. ShowVisible comes last because
    // IsVisible asks the sheet for its maximized node.
    maximizedFlag_ = false;
    view_->SetParent(savedParentWindow_);
    if (titleBar_) titleBar_->SetMaximizeState(2);
    if (!wasPinned_) {
      pinned_ = false;
      if (titleBar_) titleBar_->SetPinState(0);
    }
    sheet_->SetMaximizedNode(nullptr);
    SetRect(savedRect_);
    if (!pinned_ && titleBar_) {
      CVS_TitleBar* bar = titleBar_;
      titleBar_ = nullptr;
      bar->Detach();
      DestroyWindow(bar->window);
    }
    sheet_->ShowVisible();
  }
  return S_OK;
}

STDMETHODIMP CVS_View::Remove() {
  if (removed_) return S_OK;
  // The parent drops its reference in RemoveChild, which could be the last one, so the node holds
  // itself until the end. removed_ is set before that call so that SetParentNode does not move the
  // view's window to the sheet on the way out. A second call finds removed_ set and does nothing.
  AddRef();
  removed_ = true;
  if (sheet_ && sheet_->MaximizedNode() == this) sheet_->SetMaximizedNode(nullptr);
  if (parent_) parent_->RemoveChild(this);
  if (titleBar_) {
    CVS_TitleBar* bar = titleBar_;
    titleBar_ = nullptr;
    bar->Detach();
    if (bar->window) DestroyWindow(bar->window);
    else delete bar;
  }
  if (view_ && ownsView_) {
    IVS_ViewWindow* view = view_;
    view_ = nullptr;
    view->Release();
  }
  Release();
  return S_OK;
}

STDMETHODIMP CVS_View::GetViewWindow(IVS_ViewWindow** window) {
  if (!window) return E_INVALIDARG;
  *window = nullptr;
  if (!view_) return E_FAIL;
  return view_->QueryInterface(IID_IVS_ViewWindow, reinterpret_cast<void**>(window));
}

STDMETHODIMP CVS_View::Activate() {
  if (sheet_) {
    CVS_View* maximized = sheet_->MaximizedNode();
    // Another maximized view would cover this one, so it is restored first, unless it is the
    // direct parent. The tab is selected next and focus is given last, when the view is on show.
    if (maximized && maximized != this && !(parent_ && maximized == parent_)) maximized->Maximize(0);
  }
  if (parent_)
    if (CVS_Tabbed* tabs = parent_->AsTabbed()) tabs->Select(this);
  if (view_) view_->SetFocus();
  return S_OK;
}

STDMETHODIMP CVS_View::SetTabLabel(IKcString* label) {
  KcStringCreate(TextOf(label).c_str(), tabLabel_.out());
  if (parent_) parent_->OnChildTitleChanged(this);
  return S_OK;
}

STDMETHODIMP CVS_View::GetTabLabel(IKcString** label) {
  if (!label) return E_INVALIDARG;
  *label = tabLabel_.get();
  if (*label) (*label)->AddRef();
  return S_OK;
}

HWND CVS_View::ContainerWindow() {
  // Not every container has a window, so the nearest ancestor with one counts, and the sheet if
  // there is none. rect_ is in the client coordinates of this window, as ScreenRect relies on.
  for (CVS_View* node = parent_; node; node = node->parent_)
    if (HWND window = node->GetWindow()) return window;
  return sheet_ ? sheet_->GetWindow() : nullptr;
}

void CVS_View::SetParentNode(CVS_View* parent) {
  // Set first because ContainerWindow starts its search at parent_. With a null parent the view
  // and bar windows move to the sheet, so they do not go down with the old container's window.
  parent_ = parent;
  if (removed_) return;
  HWND window = parent ? parent->GetWindow() : nullptr;
  if (!window && parent) window = ContainerWindow();
  if (!window && sheet_) window = sheet_->GetWindow();
  if (view_ && window) view_->SetParent(window);
  if (titleBar_ && titleBar_->window && window) ::SetParent(titleBar_->window, window);
}

void CVS_View::InsertChild(CVS_View* node, CVS_View* after, CVS_View* before) {
  node->AddRef();
  auto place = children_.end();
  // `after` wins over `before`, and if neither is a child the node goes last. With children A, B
  // and `after` = A the index is 0 + 1, giving A, N, B. The reference taken above is given back by
  // EraseChild.
  if (after && IndexOf(after) >= 0) place = children_.begin() + IndexOf(after) + 1;
  else if (before && IndexOf(before) >= 0) place = children_.begin() + IndexOf(before);
  children_.insert(place, node);
  node->SetParentNode(this);
}

bool CVS_View::EraseChild(CVS_View* node) {
  const int index = IndexOf(node);
  if (index < 0) return false;
  children_.erase(children_.begin() + index);
  node->SetParentNode(nullptr);
  // Released last, since this may destroy the node. The false returned for a node that is not a
  // child lets overrides skip their follow-up, as the float does.
  node->Release();
  return true;
}

int CVS_View::IndexOf(const CVS_View* node) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i] == node) return static_cast<int>(i);
  return -1;
}

void CVS_View::AddChild(CVS_View* node, CVS_View* after, CVS_View* before) { InsertChild(node, after, before); }

void CVS_View::RemoveChild(CVS_View* node) { EraseChild(node); }

void CVS_View::ReplaceChild(CVS_View* node, CVS_View* old) {
  const int index = IndexOf(old);
  if (index < 0) return;
  const RECT rect = old->GetRect();
  // The new reference is taken before the former parent gives up its own, so the node cannot die
  // in between. The former parent's RemoveChild is bypassed, so its follow-up work, such as the
  // float's posted check, does not run.
  node->AddRef();
  if (node->parent_) {
    CVS_View* formerParent = node->parent_;
    const int at = formerParent->IndexOf(node);
    if (at >= 0) {
      formerParent->children_.erase(formerParent->children_.begin() + at);
      node->Release();
    }
  }
  children_[static_cast<size_t>(index)] = node;
  // The old node is just unlinked: its windows are not moved, and the release at the end may
  // destroy it, so a caller that still needs it must hold a reference.
  old->parent_ = nullptr;
  node->SetParentNode(this);
  node->SetRect(rect);
  old->Release();
}

uint32_t CVS_View::Capabilities() {
  // The default stands when there is no view or the view leaves the value alone.
  uint32_t caps = 3;
  if (view_) view_->GetCapabilities(&caps);
  return caps;
}

// A view's id is its kind, fixed for its life: asked once.
const std::wstring& CVS_View::ViewId() {
  static const std::wstring kNone;
  if (!view_) return kNone;
  // An empty id is not kept, so the view is asked again until it gives one.
  if (viewId_.empty()) {
    StringHandle id;
    view_->GetViewId(id.out());
    if (const wchar_t* text = id.text()) viewId_ = text;
  }
  return viewId_;
}

void CVS_View::SetRect(const RECT& rect) {
  rect_ = rect;
  if (!view_) return;
  const uint32_t caps = Capabilities();
  HWND parentWindow = maximizedFlag_ && sheet_ ? sheet_->GetWindow() : ContainerWindow();
  // Without a bar to show, the view gets the whole rectangle. This covers an unpinned view, whose
  // sliding bar lies over it and takes no room.
  if ((caps & VS_CAP_NO_TITLE) || (!pinned_ && !maximizedFlag_)) {
    view_->Move(&rect);
    if (titleBar_) {
      titleBar_->SetPinState(0);
      titleBar_->Hide();
    }
    return;
  }
  RECT below = rect;
  // With a bar 16 high, a rectangle from 100 to 500 gives the view 116 to 500. One from 100 to 110
  // is clamped to 110 to 110, so the height never turns negative.
  below.top = std::min<LONG>(rect.bottom, rect.top + kTitleHeight);
  view_->Move(&below);
  if (!titleBar_) {
    titleBar_ = Make<CVS_TitleBar>(this, true);
    if (!titleBar_) return;
  }
  titleBar_->SetPinState(2);
  titleBar_->Place(parentWindow, rect, kTitleHeight);
}

void CVS_View::ShowVisible() {
  // Walks a copy of the list, because OnShow runs the view's own code, which may change children_.
  for (CVS_View* child : std::vector<CVS_View*>(children_)) {
    int32_t visible = 0;
    child->IsVisible(&visible);
    if (!visible) continue;
    child->ShowVisible();
    if (child->view_) child->view_->OnShow();
  }
}

HRESULT CVS_View::WriteState(std::wstring& state) {
  StringHandle text;
  if (!view_) return S_OK;
  // A plain node has its view build a string and appends it; the containers override this and
  // write straight into `state`. A failure here makes WriteEntry refuse the whole entry.
  const HRESULT status = view_->GetState(text.out());
  if (FAILED(status)) return status;
  if (const wchar_t* chars = text.text()) state += chars;
  return S_OK;
}

NodeKind CVS_View::Kind() {
  if (AsTabbed()) return kTabbedNode;
  if (AsFloating()) return kFloatingNode;
  if (AsTiled()) return kTiledNode;
  return kPlainNode;
}

bool CVS_View::Contains(const CVS_View* node) const {
  if (node == this) return true;
  for (const CVS_View* child : children_)
    if (child->Contains(node)) return true;
  return false;
}

bool CVS_View::FindView(IVS_ViewWindow* view) {
  // Containers are passed over by the kind check, since a container such as the float is its own
  // view_. A null view matches nothing.
  if (view && view_ == view && Kind() == kPlainNode) return true;
  for (CVS_View* child : children_)
    if (child->FindView(view)) return true;
  return false;
}

CVS_View* CVS_View::FindById(const std::wstring& id) {
  // Depth first, in child order, so the first of several views with the same id wins. Container
  // ids are never found.
  if (Kind() == kPlainNode && ViewId() == id) return this;
  for (CVS_View* child : children_)
    if (CVS_View* found = child->FindById(id)) return found;
  return nullptr;
}

void CVS_View::Leaves(std::vector<CVS_View*>& out) {
  if (Kind() == kPlainNode) {
    out.push_back(this);
    return;
  }
  if (CVS_Tabbed* tabs = AsTabbed()) {
    // A tabbed container contributes its selected node alone; the hidden tabs are left out.
    if (CVS_View* selected = tabs->SelectedNode()) out.push_back(selected);
    return;
  }
  for (CVS_View* child : children_) child->Leaves(out);
}

RECT CVS_View::ScreenRect() {
  RECT rect = rect_;
  HWND window = maximizedFlag_ && sheet_ ? sheet_->GetWindow() : ContainerWindow();
  if (window) MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void CVS_View::SetMaximizeButton(bool maximized) {
  if (titleBar_) titleBar_->SetMaximizeState(maximized ? 0 : 2);
}

// ---- The title bar.

HIMAGELIST LoadPictureList(int id, int count, int height, UINT load, bool systemGreys) {
  auto* bitmap = static_cast<HBITMAP>(LoadImageW(kxdv::Module(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, load));
  if (!bitmap) return nullptr;
  if (systemGreys) {
    const COLORREF greys[3] = {0x808080, 0xC0C0C0, 0xFFFFFF};
    const COLORREF system[3] = {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE),
                                GetSysColor(COLOR_BTNHIGHLIGHT)};
    // The greys become the current system colours before the list takes its copy of the bitmap;
    // recolouring afterwards would not reach the list.
    KcBitmapMapColors(bitmap, greys, system, 3);
  }
  HIMAGELIST images = ImageList_Create(16, height, ILC_COLOR24 | ILC_MASK, count, 0);
  // Magenta pixels become transparent. The list keeps a copy, so the bitmap is deleted below
  // whether this worked or not.
  if (images && ImageList_AddMasked(images, bitmap, RGB(255, 0, 255)) < 0) {
    ImageList_Destroy(images);
    images = nullptr;
  }
  DeleteObject(bitmap);
  return images;
}

UINT TrackViewMenu(HWND owner, int x, int y, const ViewMenuState& state) {
  HMENU menu = LoadMenuW(kxdv::Module(), MAKEINTRESOURCEW(107));
  if (!menu) return 0;
  HMENU popup = GetSubMenu(menu, 0);
  const auto enable = [popup](UINT id, bool on) {
    EnableMenuItem(popup, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  enable(40008, state.restore);
  enable(40009, state.maximize);
  enable(40010, state.floating);
  enable(40011, state.dock);
  enable(40013, state.pinned);
  CheckMenuItem(popup, 40013, MF_BYCOMMAND | (state.checked ? MF_CHECKED : MF_UNCHECKED));
  // TPM_RETURNCMD asks for the chosen id instead of a command message, so the callers send
  // WM_COMMAND themselves and take 0 as nothing chosen. The position is in screen coordinates.
  const UINT chosen = KcMenuTrackPopup(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, owner);
  DestroyMenu(menu);
  return chosen;
}

void RunViewCommand(CVS_View* node, UINT command) {
  switch (command) {
    case 40008:
      node->Maximize(0);
      break;
    case 40009:
      node->Maximize(1);
      break;
    case 40010:
      // A tab is not floated from here, the same rule the title bar's menu greys the item by.
      if (node->Sheet() && !(node->Parent() && node->Parent()->AsTabbed())) node->Sheet()->FloatNode(node);
      break;
    case 40013:
      // While maximized, pinned_ is forced on and gets overwritten on restoring, so toggling it
      // then is left out.
      if (!node->IsMaximized()) node->TogglePinned();
      break;
    case 40014:
      // Closing may drop the last reference, so callers hold one across this function, as the
      // bar's WM_COMMAND does.
      node->Close();
      break;
    default:
      break;
  }
}

// pinState_ is 0 unpinned and 2 pinned, with 1 and 3 for the same states while the button is held;
// the number is also the index of the picture in g_pinImages.
CVS_TitleBar::CVS_TitleBar(CVS_View* node, bool pinned) : node_(node), pinState_(pinned ? 2 : 0) {
  if (g_titleBars++ == 0) {
    RegisterClass(kTitleClass, CS_HREDRAW | CS_VREDRAW, kxdv::Module(), nullptr, LoadCursorW(nullptr, IDC_ARROW),
                  COLOR_ACTIVECAPTION, 0, 0);
    g_font = CreateCaptionFont();
    g_buttonImages = LoadPictureList(1009, 6, 14, LR_CREATEDIBSECTION, true);
    g_pinImages = LoadPictureList(1010, 4, 14, LR_CREATEDIBSECTION, true);
  }
}

CVS_TitleBar::~CVS_TitleBar() {
  if (node_) node_->TitleBarGone();
  if (--g_titleBars == 0) {
    UnregisterClassW(kTitleClass, kxdv::Module());
    if (g_font) DeleteObject(g_font);
    g_font = nullptr;
    if (g_buttonImages) ImageList_Destroy(g_buttonImages);
    if (g_pinImages) ImageList_Destroy(g_pinImages);
    // Cleared so that Paint never draws from freed lists and the next first bar loads them anew.
    g_buttonImages = g_pinImages = nullptr;
  }
}

void CVS_TitleBar::Place(HWND parent, const RECT& rect, int height) {
  const int width = rect.right - rect.left;
  if (!window) {
    if (FAILED(Create(kTitleClass, node_ ? node_->Title().c_str() : L"",
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, rect.left, rect.top, width, height,
                      parent, nullptr, kxdv::Module())))
      return;
  } else if (GetParent(window) != parent) {
    ::SetParent(window, parent);
  }
  // On top because the sliding bar lies over the view in the same parent; SWP_NOACTIVATE keeps
  // showing it from activating a window.
  SetWindowPos(window, HWND_TOP, rect.left, rect.top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CVS_TitleBar::Hide() {
  if (timer_ && window) KillTimer(window, static_cast<UINT_PTR>(timer_));
  timer_ = 0;
  if (window) SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

void CVS_TitleBar::SlideIn() {
  // timer_ stays set for as long as the bar slides or is open, so further calls change nothing
  // until Hide clears it. The first tick waits 75 ms, so a pointer just passing over brings up no
  // bar.
  if (!window || timer_) return;
  timer_ = 1;
  SetTimer(window, 1, 75, nullptr);
}

// A tick of the slide: a bar the pointer left goes (unless it was pinned meanwhile); else
// it grows to 5, 10 and then 16 pixels, a step every 25 ms.
void CVS_TitleBar::Step(int id) {
  KillTimer(window, static_cast<UINT_PTR>(id));
  timer_ = 0;
  if (!node_) return;
  // Pinning has already placed the bar at full height, so the slide ends here with no new timer.
  if (pinnedState()) return;
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(window, &cursor);
  RECT reach;
  GetClientRect(window, &reach);
  // Reaches up over the strip above the view. On the first tick the bar is still 0 high and its
  // client area empty, so without this it would hide at once.
  reach.top -= kBar;
  // With the capture held, a button press or the start of a drag is under way, and the bar must
  // not vanish under it.
  if (GetCapture() != window && !PtInRect(&reach, cursor)) {
    Hide();
    return;
  }
  static const int kHeights[] = {0, 5, 10, kTitleHeight};
  RECT rect = node_->GetRect();
  // The timer's id is the index: 1 gives 5 pixels, 2 gives 10, 3 the full height. Id 3 then
  // repeats, which is how an open bar notices that the pointer has left.
  RECT bar{rect.left, rect.top, rect.right, rect.top + kHeights[id]};
  SetWindowPos(window, HWND_TOP, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  timer_ = id == 1 ? 2 : 3;
  SetTimer(window, static_cast<UINT_PTR>(timer_), 25, nullptr);
}

void CVS_TitleBar::SetMaximizeState(int state) {
  maximizeState_ = state;
  if (window) InvalidateRect(window, nullptr, TRUE);
}

int CVS_TitleBar::ButtonAt(POINT point) const {
  const bool maximized = node_ && node_->IsMaximized();
  // The pin button is neither drawn nor hit while maximized. A result of 0 means the bare bar,
  // where a press may start a drag.
  if (!maximized && PtInRect(&pin_, point)) return 1;
  if (PtInRect(&maximize_, point)) return 2;
  if (PtInRect(&close_, point)) return 3;
  return 0;
}

void CVS_TitleBar::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  const bool maximized = node_ && node_->IsMaximized();
  HGDIOBJ oldFont = SelectObject(dc, g_font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  // Measured from the bottom edge, so the text slides down with the bar: at height 5 its box
  // starts at 5 - 16 = -11. The margins leave room for the pin on the left and two buttons on the
  // right.
  RECT text{client.left + (maximized ? 2 : 20), client.bottom - kTitleHeight, client.right - 38, client.bottom};
  const std::wstring title = node_ ? node_->Title() : L"";
  DrawTextW(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, oldFont);
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(window, &cursor);
  // The button's picture: `image` of the list, three further when held down under the pointer.
  auto button = [&](const RECT& box, UINT kind, int id, int image) {
    RECT r = box;
    // A held button looks pressed just while the pointer is over it, matching WM_LBUTTONUP, which
    // ignores a release elsewhere.
    const bool pushed = held_ == id && ButtonAt(cursor) == id;
    if (g_buttonImages) ImageList_Draw(g_buttonImages, image + (pushed ? 3 : 0), dc, r.left, r.top, ILD_NORMAL);
    else DrawFrameControl(dc, &r, DFC_CAPTION, kind | (pushed ? DFCS_PUSHED : 0));
  };
  if (!maximized) {
    RECT r = pin_;
    const bool pinned = pinState_ >= 2;
    if (g_pinImages) ImageList_Draw(g_pinImages, pinState_ & 3, dc, r.left, r.top, ILD_NORMAL);
    else DrawEdge(dc, &r, pinned ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  const bool restore = maximizeState_ == 0 || maximizeState_ == 1;
  button(maximize_, restore ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX, 2, restore ? 1 : 0);
  button(close_, DFCS_CAPTIONCLOSE, 3, 2);
  EndPaint(window, &paint);
}

LRESULT CVS_TitleBar::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE: {
      RECT c;
      GetClientRect(window, &c);
      // Anchored to the bottom like the title. Each box is 16 by 14, the size of the pictures; at
      // the full height of 16 it runs from 1 to 15.
      pin_ = {c.left + 2, c.bottom - 15, c.left + 18, c.bottom - 1};
      maximize_ = {c.right - 36, c.bottom - 15, c.right - 20, c.bottom - 1};
      close_ = {c.right - 18, c.bottom - 15, c.right - 2, c.bottom - 1};
      return 0;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SETCURSOR: {
      // The arrow over a button, the grip cursor elsewhere on the bar.
      POINT point;
      GetCursorPos(&point);
      ScreenToClient(window, &point);
      SetCursor(ButtonAt(point) ? LoadCursorW(nullptr, IDC_ARROW) : LoadCursorW(kxdv::Module(), MAKEINTRESOURCEW(110)));
      return 0;
    }
    case WM_TIMER:
      // The range check also keeps Step's index inside kHeights.
      if (wparam >= 1 && wparam <= 3) Step(static_cast<int>(wparam));
      return 0;
    case WM_ERASEBKGND: {
      RECT c;
      GetClientRect(window, &c);
      FillRect(reinterpret_cast<HDC>(wparam), &c, GetSysColorBrush(COLOR_ACTIVECAPTION));
      return 1;
    }
    case WM_LBUTTONDOWN: {
      const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      held_ = ButtonAt(point);
      if (held_ == 1) pinState_ = pinState_ == 2 ? 3 : 1;
      dragPending_ = held_ == 0;
      downPoint_ = point;
      // With the capture, the release arrives here even if the pointer has left the bar by then.
      SetCapture(window);
      InvalidateRect(window, nullptr, FALSE);
      if (node_ && node_->View()) node_->View()->SetFocus();
      return 0;
    }
    case WM_MOUSEMOVE: {
      const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      if (dragPending_ && node_ && DragThreshold(downPoint_, point)) {
        dragPending_ = false;
        ReleaseCapture();
        // The drag may end with this bar destroyed, so the node is kept in a local with its own
        // reference, and no member of the bar is used after the drag.
        CVS_View* node = node_;
        if (pinState_ == 0) Hide();
        node->AddRef();
        StartDockingDrag(node);
        node->Release();
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      dragPending_ = false;
      // Copied before ReleaseCapture, which sends WM_CAPTURECHANGED, whose handler clears held_.
      const int held = held_;
      held_ = 0;
      if (GetCapture() == window) ReleaseCapture();
      // The held picture goes back to the settled state before any action, so TogglePinned starts
      // from 0 or 2.
      if (pinState_ == 1) pinState_ = 0;
      if (pinState_ == 3) pinState_ = 2;
      CVS_View* node = node_;
      if (!node || !held || ButtonAt(point) != held) {
        if (window) InvalidateRect(window, nullptr, FALSE);
        return 0;
      }
      // Any of these commands may destroy this bar, so from here on only the local node is used.
      node->AddRef();
      if (held == 1) node->TogglePinned();
      else if (held == 2) node->Maximize(node->IsMaximized() ? 0 : 1);
      else if (held == 3) node->Close();
      node->Release();
      return 0;
    }
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      held_ = 0;
      break;
    case WM_RBUTTONUP: {
      CVS_View* node = node_;
      if (!node) return 0;
      ViewMenuState state;
      state.restore = node->IsMaximized();
      state.maximize = !node->IsMaximized();
      state.floating = !(node->Parent() && node->Parent()->AsTabbed());
      state.pinned = !node->IsMaximized();
      state.checked = node->Pinned();
      if (node->View()) node->View()->SetFocus();
      POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      // WM_RBUTTONUP gives client coordinates, while the menu wants screen ones.
      ClientToScreen(window, &at);
      if (const UINT chosen = TrackViewMenu(window, at.x, at.y, state)) SendMessageW(window, WM_COMMAND, chosen, 0);
      return 0;
    }
    case WM_COMMAND: {
      CVS_View* node = node_;
      if (!node) return 0;
      node->AddRef();
      RunViewCommand(node, LOWORD(wparam));
      node->Release();
      return 0;
    }
    case WM_DESTROY:
      if (node_) node_->TitleBarGone();
      // Cleared after telling the node, so the destructor does not tell it a second time.
      node_ = nullptr;
      break;
    default:
      break;
  }
  return KXWnd::WindowProc(message, wparam, lparam);
}

// ---- The containers' window part.

HRESULT ContainerQueryInterface(CVS_View* node, IVS_ViewWindow* window, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IVS_ViewWindow)) {
    *object = window;
    node->AddRef();
    return S_OK;
  }
  // The qualified name calls the base version directly. A virtual call would come back to the
  // container's own QueryInterface and recurse without end.
  return node->CVS_View::QueryInterface(iid, object);
}

STDMETHODIMP ContainerWindow::Move(const RECT* rect) {
  if (!rect) return E_INVALIDARG;
  MoveWindow(OwnWindow(), rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

STDMETHODIMP ContainerWindow::GetRect(RECT* rect) {
  if (!rect) return E_INVALIDARG;
  HWND window = OwnWindow();
  GetWindowRect(window, rect);
  // From the screen to the parent's client area, the coordinates Move takes, so a rectangle read
  // here can be passed back to it.
  MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(rect), 2);
  return S_OK;
}

STDMETHODIMP ContainerWindow::SetParent(HWND parent) {
  ::SetParent(OwnWindow(), parent);
  return S_OK;
}

STDMETHODIMP ContainerWindow::SetFocus() {
  ::SetFocus(OwnWindow());
  return S_OK;
}

STDMETHODIMP ContainerWindow::BringToTop() {
  SetWindowPos(OwnWindow(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return S_OK;
}

STDMETHODIMP ContainerWindow::Destroy() {
  if (HWND window = OwnWindow()) DestroyWindow(window);
  return S_OK;
}

}  // namespace kxdv::docking

// ---- The null frame.

namespace {

// A frame with nothing behind it: setters and actions succeed without effect, and getters answer
// visible, unpinned and empty texts. GetViewWindow is the one call that fails even with a valid
// argument, as there is no window to give.
class CVS_NullView final : public kxdv::ServiceObject<IVS_View, IID_IVS_View> {
 public:
  STDMETHODIMP Close() override { return S_OK; }
  STDMETHODIMP IsVisible(int32_t* visible) override { return Answer(visible, 1); }
  STDMETHODIMP GetTitle(IKcString** title) override { return title ? KcStringCreate(L"", title) : E_INVALIDARG; }
  STDMETHODIMP SetTitle(IKcString*) override { return S_OK; }
  STDMETHODIMP SetPinned(int32_t) override { return S_OK; }
  STDMETHODIMP IsPinned(int32_t* pinned) override { return Answer(pinned, 0); }
  STDMETHODIMP InvalidateGrip() override { return S_OK; }
  STDMETHODIMP Maximize(int32_t) override { return S_OK; }
  STDMETHODIMP Remove() override { return S_OK; }
  STDMETHODIMP GetViewWindow(IVS_ViewWindow** window) override {
    if (window) *window = nullptr;
    return E_FAIL;
  }
  STDMETHODIMP Activate() override { return S_OK; }
  STDMETHODIMP SetTabLabel(IKcString*) override { return S_OK; }
  STDMETHODIMP GetTabLabel(IKcString** label) override { return label ? KcStringCreate(L"", label) : E_INVALIDARG; }

 private:
  static HRESULT Answer(int32_t* out, int32_t value) {
    if (!out) return E_INVALIDARG;
    *out = value;
    return S_OK;
  }
};

}  // namespace

KXDVAPI HRESULT KX_CreateNullView(IVS_View** out) {
  if (!out) return E_INVALIDARG;
  *out = kxdv::MakeService<CVS_NullView>();
  return *out ? S_OK : E_OUTOFMEMORY;
}
