// The docking view service's nodes: the node base CVS_View with its title bar, the
// tiled, tabbed and floating containers and the sheet at the root, and the reader and
// writer of layout strings they share.
//
// A node's parent holds one reference to it in its children list; a container's window
// holds one more from its creation to its final message. Every node knows its sheet
// (no reference). User-interface thread only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <stdint.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kxdevcore/kxdevcore_dragdrop.h"
#include "kxdevcore/kxdevcore_views.h"
#include "module/dv_module.h"
#include "ui/kxwnd.h"

namespace kxdv::docking {

class CVS_Tiled;
class CVS_Tabbed;
class CVS_Float;
class CVS_Sheet;
class CVS_TitleBar;

// Node kinds as the service tells them apart.
enum NodeKind { kTabbedNode = 0, kFloatingNode = 1, kPlainNode = 2, kTiledNode = 3 };

inline constexpr int kTitleHeight = 16;
inline constexpr int kBar = 6;
inline constexpr int kTabStrip = 16;

// The font of title bars and tabs: Tahoma of 8 points.
HFONT CreateCaptionFont();

// The text of a string object ("" for none).
std::wstring TextOf(IKcString* text);
bool EmptyRect(const RECT& rect);

class CVS_View : public IVS_View {
 public:
  CVS_View(IKcServiceSite* site, CVS_Sheet* sheet);
  CVS_View(const CVS_View&) = delete;
  CVS_View& operator=(const CVS_View&) = delete;

  static void* operator new(size_t bytes);
  static void operator delete(void* block);

  // IUnknown: IUnknown and IVS_View.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IVS_View
  STDMETHODIMP Close() override;
  STDMETHODIMP IsVisible(int32_t* visible) override;
  STDMETHODIMP GetTitle(IKcString** title) override;
  STDMETHODIMP SetTitle(IKcString* title) override;
  STDMETHODIMP SetPinned(int32_t pinned) override;
  STDMETHODIMP IsPinned(int32_t* pinned) override;
  STDMETHODIMP InvalidateGrip() override;
  STDMETHODIMP Maximize(int32_t maximize) override;
  STDMETHODIMP Remove() override;
  STDMETHODIMP GetViewWindow(IVS_ViewWindow** window) override;
  STDMETHODIMP Activate() override;
  STDMETHODIMP SetTabLabel(IKcString* label) override;
  STDMETHODIMP GetTabLabel(IKcString** label) override;

  // The tree operations.
  virtual void SetParentNode(CVS_View* parent);
  virtual void AddChild(CVS_View* node, CVS_View* after, CVS_View* before);
  virtual void RemoveChild(CVS_View* node);
  virtual void ReplaceChild(CVS_View* node, CVS_View* old);
  virtual void SetRect(const RECT& rect);
  virtual RECT GetRect() const { return rect_; }
  virtual CVS_Tiled* AsTiled() { return nullptr; }
  virtual CVS_Tabbed* AsTabbed() { return nullptr; }
  virtual CVS_Float* AsFloating() { return nullptr; }
  virtual void ShowVisible();
  virtual HWND GetWindow() { return nullptr; }
  virtual void OnChildTitleChanged(CVS_View*) {}
  // Appends the node's own part of a layout string (its view's state).
  virtual HRESULT WriteState(std::wstring& state);

  NodeKind Kind();
  int IndexOf(const CVS_View* node) const;
  CVS_View* Parent() const { return parent_; }
  const std::vector<CVS_View*>& Children() const { return children_; }
  CVS_Sheet* Sheet() const { return sheet_; }
  IVS_ViewWindow* View() const { return view_; }
  // Takes the view the factory made (the node holds that reference).
  void AdoptView(IVS_ViewWindow* view) {
    view_ = view;
    viewId_.clear();
  }
  uint32_t Capabilities();
  const std::wstring& ViewId();
  std::wstring Title() const;
  bool Pinned() const { return pinned_; }
  bool IsMaximized() const { return maximizedFlag_; }
  bool Removed() const { return removed_; }
  // The window a child's windows live in: the nearest container window upward.
  HWND ContainerWindow();
  // True when `node` is this node or below it.
  bool Contains(const CVS_View* node) const;
  bool FindView(IVS_ViewWindow* view);
  CVS_View* FindById(const std::wstring& id);
  // The plain nodes in tree order, a tab group counting as one place (its selected tab).
  void Leaves(std::vector<CVS_View*>& out);
  // The node's rectangle on the screen.
  RECT ScreenRect();
  void TitleBarGone() { titleBar_ = nullptr; }
  // The pointer came to the node's top edge: an unpinned title bar slides in (views with
  // VS_CAP_SLIDING_TITLE only); a pinned one is shown in full.
  void ShowTitleBar();
  // Hides an unpinned title bar and stops its slide.
  void HideTitleBar();
  void TogglePinned();
  // The maximize button's glyph.
  void SetMaximizeButton(bool maximized);

 protected:
  virtual ~CVS_View();
  // The plain list operations of the base, without what the containers add.
  void InsertChild(CVS_View* node, CVS_View* after, CVS_View* before);
  bool EraseChild(CVS_View* node);

  CVS_TitleBar* titleBar_ = nullptr;
  IVS_ViewWindow* view_ = nullptr;  // containers: themselves, without a reference
  std::wstring viewId_;             // the view's id once asked
  bool ownsView_ = true;
  IKcServiceSite* site_ = nullptr;
  CVS_Sheet* sheet_ = nullptr;
  CVS_View* parent_ = nullptr;
  std::vector<CVS_View*> children_;
  HWND savedParentWindow_ = nullptr;
  LONG references_ = 1;
  bool pinned_ = false;
  bool maximizedFlag_ = false;
  bool removed_ = false;
  RECT rect_{};
  RECT savedRect_{};
  StringHandle title_;
  StringHandle tabLabel_;
  bool wasPinned_ = false;

  friend class CVS_TitleBar;
  friend class CVS_Sheet;
};

// The containers' window interface, forwarded to the node's count; the window part of
// each container implements the rest.
class ContainerWindow : public IVS_ViewWindow {
 public:
  STDMETHODIMP OnShow() override { return S_OK; }
  STDMETHODIMP Move(const RECT* rect) override;
  STDMETHODIMP GetRect(RECT* rect) override;
  STDMETHODIMP SetParent(HWND parent) override;
  STDMETHODIMP SetFocus() override;
  STDMETHODIMP BringToTop() override;
  STDMETHODIMP Destroy() override;

 protected:
  virtual HWND OwnWindow() = 0;
};

// A container: node, window wrapper and window interface in one object.
#define VS_CONTAINER_UNKNOWN                                                 \
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;           \
  STDMETHODIMP_(ULONG) AddRef() override { return CVS_View::AddRef(); }      \
  STDMETHODIMP_(ULONG) Release() override { return CVS_View::Release(); }    \
  using CVS_View::operator new;                                              \
  using CVS_View::operator delete;                                           \
  HWND OwnWindow() override { return window; }                               \
  HWND GetWindow() override { return window; }                               \
  int OnAttach() override {                                                  \
    CVS_View::AddRef();                                                      \
    return 0;                                                                \
  }                                                                          \
  int OnFinalMessage() override {                                            \
    CVS_View::Release();                                                     \
    return 0;                                                                \
  }                                                                          \
  /* WM_NCDESTROY: the node leaves the tree with its window. */              \
  LRESULT RemoveAtFinalMessage(UINT message, WPARAM wparam, LPARAM lparam) { \
    CVS_View::AddRef();                                                      \
    Remove();                                                                \
    const LRESULT result = KXWnd::WindowProc(message, wparam, lparam);       \
    CVS_View::Release();                                                     \
    return result;                                                           \
  }

HRESULT ContainerQueryInterface(CVS_View* node, IVS_ViewWindow* window, REFIID iid, void** object);

class CVS_Tiled final : public CVS_View, public KXWnd, public ContainerWindow {
 public:
  CVS_Tiled(IKcServiceSite* site, CVS_Sheet* sheet, bool topStrip, bool rows);
  VS_CONTAINER_UNKNOWN
  HRESULT Create(HWND parent);

  STDMETHODIMP GetCapabilities(uint32_t* flags) override;
  STDMETHODIMP QueryClose() override;
  STDMETHODIMP SetParent(HWND parent) override;
  STDMETHODIMP GetViewId(IKcString** id) override;
  STDMETHODIMP GetState(IKcString** state) override;
  STDMETHODIMP SetState(IKcString* state) override;

  void AddChild(CVS_View* node, CVS_View* after, CVS_View* before) override;
  void RemoveChild(CVS_View* node) override;
  void ReplaceChild(CVS_View* node, CVS_View* old) override;
  CVS_Tiled* AsTiled() override { return this; }
  HRESULT WriteState(std::wstring& state) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  bool Rows() const { return rows_; }
  bool TopStrip() const { return topStrip_; }
  // The sizes along the direction, one per child.
  const std::vector<int>& Sizes() const { return sizes_; }
  // The room the views share: the extent less the bars.
  int Room(size_t count) const;
  // Sets the sizes and places the children.
  void SetSizes(std::vector<int> sizes);
  // Drags the bar before child `index` so that its centre lands at `centre` (client).
  void MoveBar(size_t index, int centre);
  // The client rectangle of the bar before child `index` (index >= 1).
  RECT BarRect(size_t index);
  // Starts a docking drag of `node` at a screen point, by default the current message
  // position (the root runs it).
  void BeginDrag(CVS_View* node, const POINT* start = nullptr);
  // The views whose six-pixel strips lie along this container's top edge.
  void TopViews(std::vector<CVS_View*>& out);
  // The views with their strips (client of this window) that this container paints.
  std::vector<std::pair<CVS_View*, RECT>> Strips();

 private:
  ~CVS_Tiled() override;
  int Extent() const;
  void Place();
  void Paint();
  bool rows_;
  bool topStrip_;
  bool destroyedWindow_ = false;
  int barDrag_ = 0;  // the child after the bar being dragged, plus one
  // The docking drag this container runs as the root.
  CVS_View* dragNode_ = nullptr;
  POINT dragStart_{};
  RECT feedback_{};
  void DragMove(POINT screen);
  void DragDrop(POINT screen);
  void DragEnd();
  void DrawFeedback(const RECT& rect);
  std::vector<int> sizes_;
};

class CVS_Tabbed final : public CVS_View, public KXWnd, public ContainerWindow, public IKX_DropTarget {
 public:
  CVS_Tabbed(IKcServiceSite* site, CVS_Sheet* sheet);
  VS_CONTAINER_UNKNOWN
  // Registers the window with the painter's drag-and-drop service.
  HRESULT Create(HWND parent);
  STDMETHODIMP Destroy() override;

  // IKX_DropTarget: no drop is taken (effect 0); a drag that hovers over a tab for 100 ms
  // selects it.
  STDMETHODIMP DragEnter(uint32_t, void*, uint32_t, int32_t x, int32_t y, uint32_t, uint32_t* effect) override;
  STDMETHODIMP DragOver(uint32_t, void*, uint32_t, int32_t x, int32_t y, uint32_t, uint32_t* effect) override;
  STDMETHODIMP DragLeave(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t* effect) override;
  STDMETHODIMP Drop(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t* effect) override;

  STDMETHODIMP GetCapabilities(uint32_t* flags) override;
  STDMETHODIMP QueryClose() override;
  STDMETHODIMP SetFocus() override;
  STDMETHODIMP GetViewId(IKcString** id) override;
  STDMETHODIMP GetState(IKcString** state) override;
  STDMETHODIMP SetState(IKcString* state) override;

  void AddChild(CVS_View* node, CVS_View* after, CVS_View* before) override;
  void RemoveChild(CVS_View* node) override;
  CVS_Tabbed* AsTabbed() override { return this; }
  void OnChildTitleChanged(CVS_View* node) override;
  HRESULT WriteState(std::wstring& state) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  void Select(CVS_View* node);
  void SelectIndex(int index);
  int Selected() const { return selected_; }
  // Moves a tab to another index, selected.
  void MoveTab(CVS_View* node, int index);
  // The tab strip's rectangle on the screen, and the tab under a screen point (-1).
  RECT StripRect();
  int TabAt(POINT screen);
  CVS_View* SelectedNode() const;
  // The next (+1) or previous (-1) tab, wrapping.
  void Step(int delta);
  // The label a tab shows.
  std::wstring Label(CVS_View* node) const;
  // The tab strip's rectangles (client), in tab order, before scrolling.
  std::vector<RECT> TabRects();

 private:
  ~CVS_Tabbed() override;
  void PlaceChildren();
  void Paint();
  void Scroll(int delta);
  int selected_ = 0;
  int offset_ = 0;
  int maxOffset_ = 0;
  int scrollHeld_ = 0;    // 1 left, 2 right
  bool tabHeld_ = false;  // a tab pressed, a docking drag pending
  POINT downPoint_{};
  bool destroyedWindow_ = false;
  // The tab a drag hovers over (timer 3 runs), or -1.
  int hoverTab_ = -1;
  void Hover(POINT screen, uint32_t* effect);
  Ref<IKX_DragDrop> dragDrop_;
};

class CVS_Float final : public CVS_View, public KXWnd, public ContainerWindow {
 public:
  CVS_Float(IKcServiceSite* site, CVS_Sheet* sheet);
  VS_CONTAINER_UNKNOWN
  HRESULT Create(HWND owner, const RECT& rect);

  STDMETHODIMP GetCapabilities(uint32_t* flags) override;
  STDMETHODIMP QueryClose() override { return S_OK; }
  STDMETHODIMP GetRect(RECT* rect) override;
  // The window stays a top-level window owned by the frame.
  STDMETHODIMP SetParent(HWND) override { return S_OK; }
  STDMETHODIMP GetViewId(IKcString** id) override;
  STDMETHODIMP GetState(IKcString** state) override;
  STDMETHODIMP SetState(IKcString* state) override;

  void AddChild(CVS_View* node, CVS_View* after, CVS_View* before) override;
  void RemoveChild(CVS_View* node) override;
  // Placed by its own window's moves, never by a parent's layout.
  void SetRect(const RECT&) override {}
  CVS_Float* AsFloating() override { return this; }
  void OnChildTitleChanged(CVS_View* node) override;
  HRESULT WriteState(std::wstring& state) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  CVS_View* GetChild() const { return children_.empty() ? nullptr : children_.front(); }
  void Show(bool show) { ShowWindow(window, show ? SW_SHOWNA : SW_HIDE); }

  // Where the view was docked.
  int side = VS_DOCK_RIGHT;
  NodeKind fromKind = kTiledNode;
  CVS_View* container = nullptr;
  CVS_View* nextSibling = nullptr;
  CVS_View* previousSibling = nullptr;
  bool fromRows = false;

 private:
  ~CVS_Float() override;
};

class CVS_TitleBar final : public KXWnd {
 public:
  CVS_TitleBar(CVS_View* node, bool pinned);
  ~CVS_TitleBar() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Shows the bar at the top of `rect` (in `parent`'s client), `height` pixels high.
  void Place(HWND parent, const RECT& rect, int height);
  // Hidden (height 0), its slide stopped.
  void Hide();
  // Starts sliding in from height 0 unless a slide runs.
  void SlideIn();
  void Detach() { node_ = nullptr; }
  bool pinnedState() const { return pinState_ == 2 || pinState_ == 3; }
  void SetPinState(int state) { pinState_ = state; }
  void SetMaximizeState(int state);

 private:
  void Paint();
  int ButtonAt(POINT point) const;
  CVS_View* node_;
  int pinState_;
  int maximizeState_ = 2;
  int held_ = 0;
  int timer_ = 0;  // the slide's step: 1 to 3, 0 when none runs
  void Step(int id);
  bool dragPending_ = false;
  POINT downPoint_{};
  RECT pin_{}, maximize_{}, close_{};
};

// The commands of a view's menu: 40008 Restore, 40009 Maximize, 40010 Float, 40013
// Pinned, 40014 Close.
void RunViewCommand(CVS_View* node, UINT command);

// Menu 107's states: which commands are enabled, and whether "Pinned" is checked.
struct ViewMenuState {
  bool restore = true, maximize = true, floating = true, pinned = true, dock = false;
  bool checked = false;
};

// An image list of `count` pictures 16 pixels wide and `height` high from this module's
// bitmap `id` (LoadImage flags `load`) with magenta as its mask colour; with `systemGreys`
// its greys 0x808080, 0xC0C0C0 and 0xFFFFFF are drawn in the button shadow, face and
// highlight colours. Null when the bitmap does not load.
HIMAGELIST LoadPictureList(int id, int count, int height, UINT load, bool systemGreys);

// Shows menu 107 at the screen point for `owner` and answers the command chosen (0 none).
UINT TrackViewMenu(HWND owner, int x, int y, const ViewMenuState& state);

// Layout strings.
enum class LayoutOwner { kSheet, kTiled, kTabbed, kFloat };
inline constexpr size_t kLayoutLimit = 2047;

struct LayoutEntry {
  std::wstring id;
  bool pinned = false;
  std::wstring part;
  bool hasNumber = false;
  long long number = 0;
  int rectCount = 0;
  long rect[4] = {0, 0, 0, 0};
};

// Reads the entries of one part. False when the text ends early (an empty id, a missing
// closing brace, a limit passed); what was read before stays in `entries`.
bool ReadLayout(const std::wstring& text, LayoutOwner owner, std::vector<LayoutEntry>& entries);
// Checks the whole text, the parts of nested containers included.
bool CheckLayout(const std::wstring& text, LayoutOwner owner);
// Appends a child's entry: "ID{P PART}" (false past the limits).
bool WriteEntry(std::wstring& out, CVS_View* child, LayoutOwner owner);
// The percentage of `size` in `room`, rounded half up, never below 0.
int Percentage(int size, int room);
HRESULT StateString(const std::wstring& text, IKcString** out);
// A view's title as the text of its tab group's or floating window's window: at most
// 3999 characters of it.
std::wstring WindowTitle(std::wstring title);

class CVS_Sheet final : public CVS_View, public ContainerWindow, public IVS_ViewService {
 public:
  CVS_Sheet(IKcServiceSite* site, HWND frame);

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return CVS_View::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return CVS_View::Release(); }

  // IVS_ViewWindow
  STDMETHODIMP GetCapabilities(uint32_t* flags) override;
  STDMETHODIMP QueryClose() override { return S_OK; }
  STDMETHODIMP Destroy() override { return S_OK; }
  STDMETHODIMP Move(const RECT*) override { return E_UNEXPECTED; }
  STDMETHODIMP GetRect(RECT* rect) override;
  STDMETHODIMP GetViewId(IKcString** id) override;
  STDMETHODIMP GetState(IKcString** state) override;
  STDMETHODIMP SetState(IKcString*) override { return E_FAIL; }
  // IVS_ViewService
  STDMETHODIMP SetViewFactory(IVS_ViewFactory* factory) override;
  STDMETHODIMP GetMaximizedView(IVS_View** view) override;
  STDMETHODIMP OpenView(IKcString* id, int32_t position, IVS_View** view) override;
  STDMETHODIMP LoadLayout(IKcString* layout) override;
  STDMETHODIMP SaveLayout(IKcString** layout) override;
  STDMETHODIMP HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  STDMETHODIMP CreateLayoutPage(IKcString* defaultLayout, IKcString* key, PROPSHEETPAGEW* page,
                                IUnknown** layoutPage) override;
  STDMETHODIMP SetHost(IUnknown* host) override;
  STDMETHODIMP ContainsView(IVS_ViewWindow* view, int32_t* contained) override;
  STDMETHODIMP SetLayoutStorage(IKcString* key, IKcString* defaultLayout) override;
  STDMETHODIMP SetLayoutsChanged() override { return S_OK; }

  HWND GetWindow() override { return frame_; }
  void AddChild(CVS_View* node, CVS_View* after, CVS_View* before) override;
  void ShowVisible() override;
  HRESULT WriteState(std::wstring& state) override;

  // Makes the node of an id under `parent` (the sheet's node factory).
  HRESULT CreateNode(HWND parent, const std::wstring& id, CVS_View** node);
  CVS_View* MaximizedNode() const { return maximized_; }
  void SetMaximizedNode(CVS_View* node) { maximized_ = node; }
  bool Closing() const { return closing_; }
  void FloatNode(CVS_View* node);
  // Floats the node in a window at the screen rectangle.
  void FloatNodeAt(CVS_View* node, const RECT& rect);
  // The rectangle a floated node's window takes (95%, or enlarged past the caption).
  static RECT ShrinkFloatRect(RECT rect);
  void DockNode(CVS_View* node);
  void ShowFloating(bool show);
  // The frame's client rectangle.
  RECT Client() const;
  // The docked arrangement's root: the first child unless it floats.
  CVS_View* Docked() const;
  IKcServiceSite* Site() const { return site_; }

 protected:
  HWND OwnWindow() override { return frame_; }

 private:
  ~CVS_Sheet() override;
  // Puts a node at a side of the docked arrangement.
  void Place(CVS_View* node, int position);
  void ClearArrangement();
  void Publish(uint32_t code, int32_t* answer);
  void BuildLayoutsMenu(HMENU menu);
  void ApplyStored(size_t slot);
  void StepFocus(int delta);
  int GetDockSide(const RECT& rect) const;
  void Redraw(bool on);

  HWND frame_;
  IUnknown* host_ = nullptr;
  bool closing_ = false;
  Ref<IVS_ViewFactory> factory_;
  StringHandle key_;
  StringHandle default_;
  std::vector<std::wstring> layouts_;
  Ref<IKX_Publisher> publisher_;
  CVS_View* maximized_ = nullptr;
};

// The layout page of a painter's named layouts: filled in for an options sheet, or run
// modally.
HRESULT MakeLayoutPage(IKcServiceSite* site, IVS_ViewService* service, const std::wstring& defaultLayout,
                       const std::wstring& key, PROPSHEETPAGEW* page, IUnknown** out);
HRESULT RunLayoutDialog(IKcServiceSite* site, IVS_ViewService* service, const std::wstring& defaultLayout,
                        const std::wstring& key);

// The count of live nodes of the module.
long LiveNodes();

// A press moved far enough to start a docking drag: more than 4 pixels across or at
// least 5 up or down.
inline bool DragThreshold(POINT from, POINT to) { return abs(to.x - from.x) > 4 || abs(to.y - from.y) >= 5; }

// Starts the docking drag of a node in the docked arrangement's root, which must be a
// tiled container.
void StartDockingDrag(CVS_View* node);

// A new node or window wrapper, or null when memory runs out.
template <class T, class... Args>
T* Make(Args&&... args) {
  try {
    return new T(static_cast<Args&&>(args)...);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace kxdv::docking
