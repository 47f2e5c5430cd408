// The sheet: the root of a painter's docking tree and its view service. It works in the
// painter's frame window, which hands it selected messages; its children are one docked
// arrangement filling the frame's client area and any number of floating windows.
#include <windows.h>

#include <algorithm>

#include "kxsystem.h"
#include "ui/docking/docking_internal.h"

namespace kxdv::docking {

// The sheet is both a node and the view that node shows, so view_ points back at this object, and
// ownsView_ is false because no separate view stands behind it. The publisher is optional: without
// a site, publisher_ is never filled and Publish does nothing.
CVS_Sheet::CVS_Sheet(IKcServiceSite* site, HWND frame) : CVS_View(site, this), frame_(frame) {
  view_ = this;
  ownsView_ = false;
  if (site_) site_->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, publisher_.out());
}

CVS_Sheet::~CVS_Sheet() {
  closing_ = true;
  // Walks a copy because destroying a view may change children_. The IsWindow test skips views
  // whose windows have already gone, for instance together with the frame.
  for (CVS_View* child : std::vector<CVS_View*>(children_))
    if (child->View() && child->GetWindow() && IsWindow(child->GetWindow())) child->View()->Destroy();
}

STDMETHODIMP CVS_Sheet::QueryInterface(REFIID iid, void** object) {
  return ContainerQueryInterface(this, static_cast<IVS_ViewWindow*>(this), iid, object);
}

STDMETHODIMP CVS_Sheet::GetCapabilities(uint32_t* flags) {
  if (!flags) return E_INVALIDARG;
  *flags = 3;
  return S_OK;
}

STDMETHODIMP CVS_Sheet::GetRect(RECT* rect) {
  if (!rect) return E_INVALIDARG;
  GetWindowRect(frame_, rect);
  // Two points are mapped, the rectangle's corners, from screen to parent coordinates. Without a
  // parent the result stays in screen coordinates.
  if (HWND parent = ::GetParent(frame_)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(rect), 2);
  return S_OK;
}

STDMETHODIMP CVS_Sheet::GetViewId(IKcString** id) { return StateString(L"", id); }

RECT CVS_Sheet::Client() const {
  RECT client{};
  GetClientRect(frame_, &client);
  return client;
}

// The docked arrangement is known only by its place: it must be the first child. If the list is
// empty or starts with a floating window, nothing counts as docked, so code that adds a docked
// root has to put it in front of the floats.
CVS_View* CVS_Sheet::Docked() const {
  return !children_.empty() && !children_.front()->AsFloating() ? children_.front() : nullptr;
}

void CVS_Sheet::AddChild(CVS_View* node, CVS_View* after, CVS_View* before) {
  InsertChild(node, after, before);
  // A docked node is stretched over the whole client area, while a floating window keeps its own
  // rectangle.
  if (!node->AsFloating()) node->SetRect(Client());
}

void CVS_Sheet::ShowVisible() {
  // Iterates a copy so that callbacks may alter the child list. Hidden children are skipped; for
  // the others the node is shown before its view gets OnShow.
  for (CVS_View* child : std::vector<CVS_View*>(children_)) {
    int32_t visible = 0;
    child->IsVisible(&visible);
    if (!visible) continue;
    child->ShowVisible();
    if (child->View()) child->View()->OnShow();
  }
}

// Turns a layout id into a node: three kinds of built-in container, or a plain node whose view
// comes from the factory for any other id. On success the caller holds one reference and must
// release it after inserting the node; on failure *out stays null.
HRESULT CVS_Sheet::CreateNode(HWND parent, const std::wstring& id, CVS_View** out) {
  *out = nullptr;
  if (id == L"KXTB") {
    CVS_Tabbed* node = Make<CVS_Tabbed>(site_, this);
    if (!node) return E_OUTOFMEMORY;
    if (FAILED(node->Create(parent))) {
      node->Release();
      return E_FAIL;
    }
    *out = node;
    return S_OK;
  }
  if (id == L"KXTR" || id == L"KXTV") {
    // Both tiled ids share one class; the last argument is true for KXTR, the variant that Place
    // requests for top and bottom docking.
    CVS_Tiled* node = Make<CVS_Tiled>(site_, this, false, id == L"KXTR");
    if (!node) return E_OUTOFMEMORY;
    if (FAILED(node->Create(parent))) {
      node->Release();
      return E_FAIL;
    }
    *out = node;
    return S_OK;
  }
  if (id == L"KXF") {
    CVS_Float* node = Make<CVS_Float>(site_, this);
    if (!node) return E_OUTOFMEMORY;
    // The frame is used here whatever parent was passed. The window starts with an empty
    // rectangle, so LoadLayout and FloatNodeAt move it to its real place afterwards.
    if (FAILED(node->Create(frame_, RECT{0, 0, 0, 0}))) {
      node->Release();
      return E_FAIL;
    }
    *out = node;
    return S_OK;
  }
  CVS_View* node = Make<CVS_View>(site_, this);
  if (!node) return E_OUTOFMEMORY;
  StringHandle text(id);
  IVS_ViewWindow* view = nullptr;
  // The node is made first because the factory receives it along with the parent window. A call
  // that fails yet returns a view, or succeeds without one, counts as failure, and whatever was
  // obtained is released.
  if (!factory_ || FAILED(factory_->CreateView(node, parent, text.get(), &view)) || !view) {
    if (view) view->Release();
    node->Release();
    return E_FAIL;
  }
  node->AdoptView(view);
  *out = node;
  return S_OK;
}

void CVS_Sheet::Redraw(bool on) {
  SendMessageW(frame_, WM_SETREDRAW, on ? TRUE : FALSE, 0);
  // Nothing was painted while redraw was off, so the frame and all its children are invalidated
  // and erased once it is on again.
  if (on) RedrawWindow(frame_, nullptr, nullptr, RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}

// Puts a new node at a side of the sheet or in a window of its own. For a side, the docked root is
// reused if it is tiled in the needed direction. Otherwise a new tiled root takes over: docking at
// the top of a root whose Rows() is false creates a KXTR, moves the old root inside it and inserts
// the node before that.
void CVS_Sheet::Place(CVS_View* node, int position) {
  if (position == VS_FLOAT) {
    CVS_View* window = nullptr;
    if (FAILED(CreateNode(frame_, L"KXF", &window))) return;
    AddChild(window, nullptr, nullptr);
    window->AddChild(node, nullptr, nullptr);
    window->Release();
    return;
  }
  const bool rows = position == VS_DOCK_TOP || position == VS_DOCK_BOTTOM;
  CVS_View* docked = Docked();
  CVS_Tiled* target = docked && docked->AsTiled() && docked->AsTiled()->Rows() == rows ? docked->AsTiled() : nullptr;
  if (!target) {
    CVS_View* made = nullptr;
    if (FAILED(CreateNode(frame_, rows ? L"KXTR" : L"KXTV", &made))) return;
    if (docked) {
      // This reference keeps the old root alive between its replacement in the sheet and its
      // insertion into the new container.
      docked->AddRef();
      ReplaceChild(made, docked);
      made->AddChild(docked, nullptr, nullptr);
      // Floating windows remember the container they came from. If that was a root that is not
      // tiled, they are pointed at the new tiled root, so DockNode later returns their content
      // beside the old root. A tiled root stays a valid target and is left alone.
      for (CVS_View* child : children_)
        if (CVS_Float* window = child->AsFloating())
          if (window->container == docked && !docked->AsTiled()) window->container = made;
      docked->Release();
    } else {
      // Inserted before the first child, since Docked() would not find it behind a floating
      // window.
      AddChild(made, nullptr, children_.empty() ? nullptr : children_.front());
    }
    target = made->AsTiled();
    made->Release();
  }
  // Left and top go before the first existing child; right and bottom pass no neighbour at all.
  const bool first = position == VS_DOCK_LEFT || position == VS_DOCK_TOP;
  target->AddChild(node, nullptr, first && !target->Children().empty() ? target->Children().front() : nullptr);
}

STDMETHODIMP CVS_Sheet::OpenView(IKcString* id, int32_t position, IVS_View** out) {
  if (out) *out = nullptr;
  // The range test relies on the four dock constants being contiguous, with left lowest and bottom
  // highest.
  if (position != VS_FLOAT && (position < VS_DOCK_LEFT || position > VS_DOCK_BOTTOM)) return E_FAIL;
  Redraw(false);
  CVS_View* maximized = maximized_;
  // The maximized view is restored so the new node is placed in the normal arrangement, then
  // maximized again. The extra reference keeps the pointer usable until the Removed() check, even
  // if the view leaves the tree meanwhile.
  if (maximized) {
    maximized->AddRef();
    maximized->Maximize(0);
  }
  CVS_View* node = nullptr;
  const HRESULT status = CreateNode(frame_, TextOf(id), &node);
  if (SUCCEEDED(status)) {
    Place(node, position);
    if (node->View()) node->View()->SetFocus();
  }
  if (maximized) {
    if (!maximized->Removed()) maximized->Maximize(1);
    maximized->Release();
  }
  Redraw(true);
  if (FAILED(status)) return status;
  // The creation reference passes to the caller if a pointer was asked for; otherwise it is
  // dropped here and the tree alone keeps the node.
  if (out) *out = node;
  else node->Release();
  return S_OK;
}

void CVS_Sheet::ClearArrangement() {
  if (maximized_) maximized_->Maximize(0);
  for (CVS_View* child : std::vector<CVS_View*>(children_)) {
    // Close can take the node out of the tree, so a reference is held until the call has returned.
    child->AddRef();
    child->Close();
    child->Release();
  }
}

STDMETHODIMP CVS_Sheet::LoadLayout(IKcString* layout) {
  const std::wstring text = TextOf(layout);
  // The text is checked before anything is closed, so a malformed or empty layout returns E_FAIL
  // and leaves the current arrangement on screen.
  if (text.find(L'{') == std::wstring::npos || text.find(L'}') == std::wstring::npos ||
      !CheckLayout(text, LayoutOwner::kSheet))
    return E_FAIL;
  std::vector<LayoutEntry> entries;
  ReadLayout(text, LayoutOwner::kSheet, entries);
  Redraw(false);
  ClearArrangement();
  HRESULT status = S_OK;
  for (const LayoutEntry& entry : entries) {
    CVS_View* node = nullptr;
    status = CreateNode(frame_, entry.id, &node);
    // An entry that cannot be created is skipped, and the remaining entries still load.
    if (FAILED(status)) continue;
    if (CVS_Float* window = node->AsFloating()) {
      // Stored rectangles hold edges, while MoveWindow wants a size: 100, 50, 500, 350 becomes 400
      // by 300 at (100, 50). With any other number of values the window is not moved here.
      if (entry.rectCount == 4)
        MoveWindow(window->window, entry.rect[0], entry.rect[1], entry.rect[2] - entry.rect[0],
                   entry.rect[3] - entry.rect[1], TRUE);
    }
    AddChild(node, nullptr, nullptr);
    node->SetPinned(entry.pinned ? 1 : 0);
    StringHandle part(entry.part);
    // State is restored once the node is in the tree, and before it is shown, so the view first
    // appears with its saved content.
    status = node->View() ? node->View()->SetState(part.get()) : S_OK;
    node->ShowVisible();
    if (node->View()) node->View()->OnShow();
    node->Release();
  }
  Redraw(true);
  return status;
}

STDMETHODIMP CVS_Sheet::SaveLayout(IKcString** layout) { return GetState(layout); }

STDMETHODIMP CVS_Sheet::SetViewFactory(IVS_ViewFactory* factory) {
  // The new factory is referenced before the old one is released, so passing the current factory
  // again cannot destroy it. Null clears the factory, after which CreateNode succeeds only for the
  // built-in container ids.
  if (factory) factory->AddRef();
  factory_.reset();
  *factory_.typed() = factory;
  return S_OK;
}

STDMETHODIMP CVS_Sheet::GetMaximizedView(IVS_View** view) {
  if (!view) return E_INVALIDARG;
  *view = maximized_;
  return S_OK;
}

STDMETHODIMP CVS_Sheet::SetHost(IUnknown* host) {
  host_ = host;
  return S_OK;
}

STDMETHODIMP CVS_Sheet::ContainsView(IVS_ViewWindow* view, int32_t* contained) {
  if (!contained) return E_INVALIDARG;
  *contained = FindView(view) ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CVS_Sheet::SetLayoutStorage(IKcString* key, IKcString* defaultLayout) {
  KcStringCreate(TextOf(key).c_str(), key_.out());
  KcStringCreate(TextOf(defaultLayout).c_str(), default_.out());
  return S_OK;
}

STDMETHODIMP CVS_Sheet::CreateLayoutPage(IKcString* defaultLayout, IKcString* key, PROPSHEETPAGEW* page,
                                         IUnknown** layoutPage) {
  return MakeLayoutPage(site_, this, TextOf(defaultLayout), TextOf(key), page, layoutPage);
}

void CVS_Sheet::Publish(uint32_t code, int32_t* answer) {
  int32_t ignored = 0;
  // The publisher gets a valid answer pointer even when the caller wants no reply. Without a
  // publisher the caller's variable is untouched, so ApplyStored sees its initial 0 and goes
  // ahead.
  if (publisher_) publisher_->PublishEx(nullptr, code, nullptr, answer ? answer : &ignored);
}

// Fills layouts_ and the menu in step: the entry in slot n has command VS_CMD_FIRST_LAYOUT + n,
// which ApplyStored relies on. Slot 0 is the default layout, and stored ones start at slot 1.
void CVS_Sheet::BuildLayoutsMenu(HMENU menu) {
  layouts_.clear();
  layouts_.push_back(TextOf(default_.get()));
  AppendMenuW(menu, MF_STRING, VS_CMD_FIRST_LAYOUT, kxdv::String(50092).c_str());
  const std::wstring key = TextOf(key_.get());
  std::vector<wchar_t> names(2048 * 8, L'\0');
  SyIdeContext* context = SyGetIdeContext();
  if (!key.empty() &&
      SyRegGetString(context, key.c_str(), nullptr, L"", names.data(), static_cast<int>(names.size())) > 0) {
    // The names lie back to back, each ending in a null, and an empty name ends the list. The
    // limit of 40 includes the default, so at most 39 stored layouts appear.
    for (const wchar_t* name = names.data(); *name && layouts_.size() < 40; name += wcslen(name) + 1) {
      std::vector<wchar_t> value(2048, L'\0');
      SyRegGetString(context, key.c_str(), name, L"", value.data(), static_cast<int>(value.size()));
      // The command is computed before the push_back below, while size() still equals the slot
      // this layout will get.
      AppendMenuW(menu, MF_STRING, VS_CMD_FIRST_LAYOUT + layouts_.size(), name);
      layouts_.push_back(value.data());
    }
  }
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, VS_CMD_MANAGE_LAYOUTS, kxdv::String(50091).c_str());
}

void CVS_Sheet::ApplyStored(size_t slot) {
  // layouts_ is empty until the menu has been built once, so a command arriving earlier is
  // ignored.
  if (slot >= layouts_.size()) return;
  int32_t answer = 0;
  Publish(KXN_LAYOUT_CHANGING, &answer);
  // Any nonzero answer from a subscriber blocks the change; the current layout stays and the veto
  // is announced.
  if (answer) {
    Publish(KXN_LAYOUT_VETOED, nullptr);
    return;
  }
  StringHandle layout(layouts_[slot]);
  LoadLayout(layout.get());
  Publish(KXN_LAYOUT_APPLIED, nullptr);
}

void CVS_Sheet::StepFocus(int delta) {
  std::vector<CVS_View*> leaves;
  Leaves(leaves);
  if (leaves.empty()) return;
  HWND focus = GetFocus();
  RECT focused{};
  if (focus) GetWindowRect(focus, &focused);
  int current = -1;
  for (size_t i = 0; i < leaves.size() && focus; ++i) {
    const RECT rect = leaves[i]->ScreenRect();
    const POINT corner{focused.left, focused.top};
    // The current leaf is the one containing the top left corner of the focused window, which may
    // be a control deep inside the view. If several match, the last wins.
    if (PtInRect(&rect, corner)) current = static_cast<int>(i);
  }
  const int count = static_cast<int>(leaves.size());
  // Adding count before the second remainder keeps the index positive when stepping back: with 3
  // leaves, current 0 and delta -1, -1 becomes 2, the last leaf. With no current leaf, either
  // direction starts at the first.
  const int next = current < 0 ? 0 : ((current + delta) % count + count) % count;
  leaves[static_cast<size_t>(next)]->Activate();
}

// The return value tells whether a command was recognised, and *result carries the message's
// answer, which is 0 except when a close is refused.
STDMETHODIMP CVS_Sheet::HandleMessage(UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
  LRESULT ignored = 0;
  if (!result) result = &ignored;
  *result = 0;
  switch (message) {
    case WM_SIZE:
      if (CVS_View* docked = Docked()) {
        CVS_View* maximized = maximized_;
        if (maximized) {
          // Resizing must lay out the normal arrangement, so a maximized view is restored first
          // and maximized again in the new client area.
          maximized->AddRef();
          maximized->Maximize(0);
        }
        docked->SetRect(Client());
        if (maximized) {
          maximized->Maximize(1);
          maximized->Release();
        }
      }
      return S_OK;
    case WM_DESTROY:
      closing_ = true;
      return S_OK;
    case WM_CLOSE:
      if (host_) {
        for (CVS_View* child : children_)
          if (child->View() && FAILED(child->View()->QueryClose())) {
            *result = 1;
            break;
          }
      }
      return S_OK;
    case WM_NCDESTROY:
      for (CVS_View* child : std::vector<CVS_View*>(children_))
        if (child->AsFloating()) child->Close();
      return S_OK;
    case WM_INITMENU: {
      HMENU menu = reinterpret_cast<HMENU>(wparam);
      // GetMenuState gives -1 if the menu lacks the layouts item, so other menus are left alone.
      // Otherwise the submenu is rebuilt on every opening and reflects what is stored at that
      // moment.
      if (GetMenuState(menu, VS_CMD_LAYOUTS, MF_BYCOMMAND) == static_cast<UINT>(-1)) return S_OK;
      HMENU layouts = CreatePopupMenu();
      BuildLayoutsMenu(layouts);
      MENUITEMINFOW item{};
      item.cbSize = sizeof(item);
      item.fMask = MIIM_SUBMENU;
      GetMenuItemInfoW(menu, VS_CMD_LAYOUTS, FALSE, &item);
      HMENU old = item.hSubMenu;
      item.hSubMenu = layouts;
      SetMenuItemInfoW(menu, VS_CMD_LAYOUTS, FALSE, &item);
      // The previous submenu is destroyed only after the item points to the new one; otherwise a
      // popup would be left over at each opening.
      if (old) DestroyMenu(old);
      return S_OK;
    }
    case WM_COMMAND: {
      const UINT command = LOWORD(wparam);
      if (command == VS_CMD_NEXT_VIEW || command == VS_CMD_PREVIOUS_VIEW) {
        StepFocus(command == VS_CMD_NEXT_VIEW ? 1 : -1);
        return S_OK;
      }
      if (command == VS_CMD_NEXT_TAB || command == VS_CMD_PREVIOUS_TAB) {
        std::vector<CVS_View*> leaves;
        Leaves(leaves);
        HWND focus = GetFocus();
        for (CVS_View* leaf : leaves) {
          CVS_Tabbed* tabs = leaf->Parent() ? leaf->Parent()->AsTabbed() : nullptr;
          if (tabs && focus && (focus == tabs->window || IsChild(tabs->window, focus))) {
            tabs->Step(command == VS_CMD_NEXT_TAB ? 1 : -1);
            // Leaves in the same tab container share it as parent, so stopping here keeps one
            // command from stepping it several times.
            break;
          }
        }
        return S_OK;
      }
      if (command >= VS_CMD_FIRST_LAYOUT && command <= VS_CMD_LAST_LAYOUT) {
        ApplyStored(command - VS_CMD_FIRST_LAYOUT);
        return S_OK;
      }
      if (command == VS_CMD_MANAGE_LAYOUTS) {
        RunLayoutDialog(site_, this, TextOf(default_.get()), TextOf(key_.get()));
        return S_OK;
      }
      // Equals S_FALSE, a success code: callers must compare with S_OK to notice a command that
      // was not handled here.
      return 1;
    }
    case VS_WM_SHOW_FLOATS:
      ShowFloating(true);
      return S_OK;
    case VS_WM_HIDE_FLOATS:
      ShowFloating(false);
      return S_OK;
    default:
      return S_OK;
  }
}

void CVS_Sheet::ShowFloating(bool show) {
  for (CVS_View* child : children_)
    if (CVS_Float* window = child->AsFloating()) window->Show(show);
}

// Picks the side to which a node would return. Taller than wide means left or right, anything else
// top or bottom, and the nearer frame edge wins. In a frame spanning 0 to 1000, a tall node from
// 700 to 900 has gaps of 700 and 100, so it goes right; ties go right or bottom.
int CVS_Sheet::GetDockSide(const RECT& rect) const {
  RECT frame;
  GetWindowRect(frame_, &frame);
  if (rect.bottom - rect.top > rect.right - rect.left)
    return rect.left - frame.left < frame.right - rect.right ? VS_DOCK_LEFT : VS_DOCK_RIGHT;
  return rect.top - frame.top < frame.bottom - rect.bottom ? VS_DOCK_TOP : VS_DOCK_BOTTOM;
}

RECT CVS_Sheet::ShrinkFloatRect(RECT rect) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  // Too small to shrink: the rectangle grows instead, by half a caption height at left and right
  // and a full one at top and bottom.
  if (width * 95 / 100 < caption || height * 95 / 100 < caption) {
    InflateRect(&rect, caption / 2, caption);
    return rect;
  }
  // Shrinks to 95 percent around the centre in integer arithmetic: 400 by 300 becomes 380 by 285,
  // offset by 10 and 7.
  const int dx = (width - width * 95 / 100) / 2, dy = (height - height * 95 / 100) / 2;
  return RECT{rect.left + dx, rect.top + dy, rect.left + dx + width * 95 / 100, rect.top + dy + height * 95 / 100};
}

void CVS_Sheet::FloatNode(CVS_View* node) {
  if (!node || !node->Parent() || node->Parent()->AsFloating()) return;
  // Restored first so that ScreenRect measures the node's place in the arrangement, not its
  // maximized size.
  if (maximized_) maximized_->Maximize(0);
  FloatNodeAt(node, ShrinkFloatRect(node->ScreenRect()));
}

void CVS_Sheet::FloatNodeAt(CVS_View* node, const RECT& rect) {
  if (!node || !node->Parent() || node->Parent()->AsFloating()) return;
  // Side, container and neighbours must be read before RemoveChild, since afterwards the node has
  // no position to read. DockNode uses them to put it back.
  const int side = GetDockSide(node->ScreenRect());
  CVS_View* container = node->Parent();
  const int index = container->IndexOf(node);
  const auto& siblings = container->Children();
  CVS_View* previous = index > 0 ? siblings[static_cast<size_t>(index) - 1] : nullptr;
  CVS_View* next =
      static_cast<size_t>(index) + 1 < siblings.size() ? siblings[static_cast<size_t>(index) + 1] : nullptr;
  CVS_View* made = nullptr;
  if (FAILED(CreateNode(frame_, L"KXF", &made))) return;
  CVS_Float* window = made->AsFloating();
  window->side = side;
  window->fromKind = container->Kind();
  window->container = container;
  window->previousSibling = previous;
  window->nextSibling = next;
  window->fromRows = container->AsTiled() && container->AsTiled()->Rows();
  MoveWindow(window->window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  // Held across the move, because removal from the old container may drop the last other
  // reference.
  node->AddRef();
  container->RemoveChild(node);
  AddChild(made, nullptr, nullptr);
  made->AddChild(node, nullptr, nullptr);
  if (node->View()) node->View()->SetFocus();
  node->Release();
  made->Release();
}

void CVS_Sheet::DockNode(CVS_View* node) {
  CVS_Float* window = node && node->Parent() ? node->Parent()->AsFloating() : nullptr;
  if (!window) return;
  CVS_View* container = window->container;
  // The old container is used only if it is still part of this tree; otherwise the node goes to
  // the side recorded when it was floated.
  const bool present = container && container != window && Contains(container) && !container->Removed();
  node->AddRef();
  window->RemoveChild(node);
  if (present) {
    // A remembered neighbour counts only while it still sits in that container; one that has moved
    // elsewhere is passed as null.
    auto child = [&](CVS_View* sibling) { return sibling && sibling->Parent() == container ? sibling : nullptr; };
    container->AddChild(node, child(window->previousSibling), child(window->nextSibling));
    // Brings the returned node to the front of its tab group before it takes the focus.
    if (CVS_Tabbed* tabs = container->AsTabbed()) tabs->Select(node);
  } else {
    Place(node, window->side);
  }
  if (node->View()) node->View()->SetFocus();
  node->Release();
}

}  // namespace kxdv::docking

KXDVAPI HRESULT KX_CreateViewService(IKcServiceSite* site, HWND frame, IVS_ViewService** out) {
  if (!out) return E_INVALIDARG;
  auto* sheet = kxdv::docking::Make<kxdv::docking::CVS_Sheet>(site, frame);
  *out = sheet ? static_cast<IVS_ViewService*>(sheet) : nullptr;
  return sheet ? S_OK : E_OUTOFMEMORY;
}
