// The tabbed container: views stacked in one place with a strip of tabs along the
// bottom; the selected tab's view lies on top. A group left with one view dissolves into
// it; an empty one closes.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cwctype>

#include "ui/docking/docking_internal.h"

namespace kxdv::docking {

namespace {

long g_tabbed = 0;
const wchar_t kTabbedClass[] = L"CVS_Tabbed";
HFONT g_tabFont = nullptr;
// The scroll buttons: left arrow, left held down, right arrow, right held down (1011).
HIMAGELIST g_arrowImages = nullptr;

bool Blank(const std::wstring& text) {
  return text.size() <= 1 || std::all_of(text.begin(), text.end(), [](wchar_t c) { return iswspace(c); });
}

}  // namespace

CVS_Tabbed::CVS_Tabbed(IKcServiceSite* site, CVS_Sheet* sheet) : CVS_View(site, sheet) {
  view_ = this;
  ownsView_ = false;
  autoDelete = 0;
  if (g_tabbed++ == 0) {
    RegisterClass(kTabbedClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, kxdv::Module(), nullptr,
                  LoadCursorW(nullptr, IDC_ARROW), COLOR_BTNSHADOW, 0, 0);
    g_tabFont = CreateCaptionFont();
    g_arrowImages = LoadPictureList(1011, 4, 14, LR_CREATEDIBSECTION, true);
  }
}

CVS_Tabbed::~CVS_Tabbed() {
  if (--g_tabbed == 0) {
    UnregisterClassW(kTabbedClass, kxdv::Module());
    if (g_tabFont) DeleteObject(g_tabFont);
    g_tabFont = nullptr;
    if (g_arrowImages) ImageList_Destroy(g_arrowImages);
    g_arrowImages = nullptr;
  }
}

STDMETHODIMP CVS_Tabbed::QueryInterface(REFIID iid, void** object) {
  if (object && IsEqualIID(iid, IID_IKX_DropTarget)) {
    *object = static_cast<IKX_DropTarget*>(this);
    CVS_View::AddRef();
    return S_OK;
  }
  return ContainerQueryInterface(this, static_cast<IVS_ViewWindow*>(this), iid, object);
}

HRESULT CVS_Tabbed::Create(HWND parent) {
  RECT area{-2000, -2000, -1900, -1900};
  if (parent) GetClientRect(parent, &area);
  const HRESULT status =
      KXWnd::Create(kTabbedClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, area.left,
                    area.top, area.right - area.left, area.bottom - area.top, parent, nullptr, kxdv::Module());
  if (SUCCEEDED(status) && window && site_ &&
      SUCCEEDED(site_->QueryService(IID_IKX_DragDrop, IID_IKX_DragDrop, dragDrop_.out())) && dragDrop_)
    dragDrop_->RegisterTarget(window, static_cast<IKX_DropTarget*>(this));
  return status;
}

STDMETHODIMP CVS_Tabbed::Destroy() {
  if (dragDrop_ && window) dragDrop_->RevokeTarget(window);
  dragDrop_.reset();
  return ContainerWindow::Destroy();
}

void CVS_Tabbed::Hover(POINT screen, uint32_t* effect) {
  if (effect) *effect = 0;
  if (!window) return;
  const int tab = TabAt(screen);
  if (tab < 0 || tab == selected_) {
    if (hoverTab_ >= 0) KillTimer(window, 3);
    hoverTab_ = -1;
    return;
  }
  if (tab == hoverTab_) return;
  hoverTab_ = tab;
  SetTimer(window, 3, 100, nullptr);
}

STDMETHODIMP CVS_Tabbed::DragEnter(uint32_t, void*, uint32_t, int32_t x, int32_t y, uint32_t, uint32_t* effect) {
  Hover(POINT{x, y}, effect);
  return S_OK;
}

STDMETHODIMP CVS_Tabbed::DragOver(uint32_t, void*, uint32_t, int32_t x, int32_t y, uint32_t, uint32_t* effect) {
  Hover(POINT{x, y}, effect);
  return S_OK;
}

STDMETHODIMP CVS_Tabbed::DragLeave(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t* effect) {
  if (effect) *effect = 0;
  if (hoverTab_ >= 0 && window) KillTimer(window, 3);
  hoverTab_ = -1;
  return S_OK;
}

STDMETHODIMP CVS_Tabbed::Drop(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t* effect) {
  return DragLeave(0, nullptr, 0, 0, 0, 0, effect);
}

CVS_View* CVS_Tabbed::SelectedNode() const {
  if (children_.empty()) return nullptr;
  return children_[static_cast<size_t>(std::clamp<int>(selected_, 0, static_cast<int>(children_.size()) - 1))];
}

STDMETHODIMP CVS_Tabbed::GetCapabilities(uint32_t* flags) {
  if (!flags) return E_INVALIDARG;
  CVS_View* selected = SelectedNode();
  *flags = selected ? selected->Capabilities() : 3;
  return S_OK;
}

STDMETHODIMP CVS_Tabbed::QueryClose() {
  for (CVS_View* child : children_)
    if (child->View() && FAILED(child->View()->QueryClose())) return E_FAIL;
  return S_OK;
}

STDMETHODIMP CVS_Tabbed::SetFocus() {
  if (CVS_View* selected = SelectedNode())
    if (selected->View()) return selected->View()->SetFocus();
  return S_OK;
}

STDMETHODIMP CVS_Tabbed::GetViewId(IKcString** id) { return StateString(L"KXTB", id); }

std::wstring CVS_Tabbed::Label(CVS_View* node) const {
  StringHandle label;
  node->GetTabLabel(label.out());
  const std::wstring text = TextOf(label.get());
  return Blank(text) ? node->Title() : text;
}

void CVS_Tabbed::PlaceChildren() {
  RECT client{};
  if (window) GetClientRect(window, &client);
  client.bottom = std::max<LONG>(client.top, client.bottom - kTabStrip);
  for (CVS_View* child : children_) child->SetRect(client);
  if (CVS_View* selected = SelectedNode())
    if (selected->View()) selected->View()->BringToTop();
  if (window) InvalidateRect(window, nullptr, TRUE);
}

void CVS_Tabbed::AddChild(CVS_View* node, CVS_View* after, CVS_View* before) {
  node->SetPinned(0);
  InsertChild(node, after, before);
  RECT client{};
  if (window) GetClientRect(window, &client);
  client.bottom = std::max<LONG>(client.top, client.bottom - kTabStrip);
  node->SetRect(client);
  if (CVS_View* selected = SelectedNode()) {
    if (selected->View()) selected->View()->BringToTop();
    StringHandle title;
    selected->GetTitle(title.out());
    CVS_View::SetTitle(title.get());
  }
  if (window) InvalidateRect(window, nullptr, TRUE);
}

void CVS_Tabbed::RemoveChild(CVS_View* node) {
  const int index = IndexOf(node);
  if (index < 0) return;
  EraseChild(node);
  if (index < selected_) --selected_;
  selected_ = std::clamp<int>(selected_, 0, std::max(0, static_cast<int>(children_.size()) - 1));
  if (CVS_View* selected = SelectedNode())
    if (selected->View() && !destroyedWindow_) selected->View()->BringToTop();
  if (window && !destroyedWindow_) {
    InvalidateRect(window, nullptr, TRUE);
    PostMessageW(window, WM_USER, 0, 0);
  }
}

void CVS_Tabbed::SelectIndex(int index) {
  if (destroyedWindow_ || (sheet_ && sheet_->Closing()) || children_.empty()) return;
  selected_ = std::clamp<int>(index, 0, static_cast<int>(children_.size()) - 1);
  CVS_View* node = SelectedNode();
  if (node->View()) {
    node->View()->BringToTop();
    node->View()->SetFocus();
  }
  StringHandle title;
  node->GetTitle(title.out());
  CVS_View::SetTitle(title.get());
  node->ShowVisible();
  if (node->View()) node->View()->OnShow();
  if (window) InvalidateRect(window, nullptr, TRUE);
}

void CVS_Tabbed::Select(CVS_View* node) {
  const int index = IndexOf(node);
  if (index < 0) return;
  SelectIndex(index);
  if (window) RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
}

void CVS_Tabbed::Step(int delta) {
  if (children_.empty()) return;
  const int count = static_cast<int>(children_.size());
  SelectIndex(((selected_ + delta) % count + count) % count);
}

void CVS_Tabbed::OnChildTitleChanged(CVS_View* node) {
  if (node == SelectedNode()) {
    StringHandle title;
    node->GetTitle(title.out());
    CVS_View::SetTitle(title.get());
  }
  if (window) InvalidateRect(window, nullptr, TRUE);
}

std::vector<RECT> CVS_Tabbed::TabRects() {
  std::vector<RECT> tabs;
  RECT client{};
  if (window) GetClientRect(window, &client);
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, g_tabFont);
  int x = 8;
  for (CVS_View* child : children_) {
    const std::wstring label = Label(child);
    SIZE extent{};
    GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &extent);
    tabs.push_back(RECT{x, client.bottom - kTabStrip, x + extent.cx, client.bottom});
    x += extent.cx + 8;
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  maxOffset_ = x > client.right ? x - client.right + 32 : 0;
  offset_ = std::clamp(offset_, 0, maxOffset_);
  return tabs;
}

void CVS_Tabbed::Scroll(int delta) {
  offset_ = std::clamp(offset_ + delta, 0, maxOffset_);
  InvalidateRect(window, nullptr, TRUE);
}

void CVS_Tabbed::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  const std::vector<RECT> tabs = TabRects();
  const bool scrolling = maxOffset_ > 0;
  const int stripLeft = scrolling ? 16 : 0;
  RECT strip{0, client.bottom - kTabStrip, client.right, client.bottom};
  FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNSHADOW));
  HGDIOBJ oldFont = SelectObject(dc, g_tabFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  auto drawTab = [&](size_t i, bool selected) {
    const int shift = stripLeft - offset_;
    const RECT& t = tabs[i];
    POINT outline[4] = {{t.left - 8 + shift, t.top},
                        {t.left + shift, t.bottom - 1},
                        {t.right + shift, t.bottom - 1},
                        {t.right + 8 + shift, t.top}};
    HBRUSH brush = GetSysColorBrush(selected ? COLOR_WINDOW : COLOR_BTNFACE);
    HPEN pen = selected ? CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOW)) : nullptr;
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;
    Polygon(dc, outline, 4);
    if (pen) {
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
    SelectObject(dc, oldBrush);
    RECT text{t.left + shift, t.top, t.right + shift, t.bottom};
    const std::wstring label = Label(children_[i]);
    DrawTextW(dc, label.c_str(), -1, &text, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (selected) {
      MoveToEx(dc, stripLeft, t.top, nullptr);
      LineTo(dc, outline[0].x, outline[0].y);
      LineTo(dc, outline[1].x, outline[1].y);
      LineTo(dc, outline[2].x, outline[2].y);
      LineTo(dc, outline[3].x, outline[3].y);
      LineTo(dc, scrolling ? client.right - 16 : client.right, t.top);
    }
  };
  for (size_t i = 0; i < tabs.size(); ++i)
    if (static_cast<int>(i) != selected_) drawTab(i, false);
  if (!tabs.empty())
    drawTab(static_cast<size_t>(std::clamp<int>(selected_, 0, static_cast<int>(tabs.size()) - 1)), true);
  SelectObject(dc, oldFont);
  if (scrolling) {
    RECT left{0, client.bottom - 16, 16, client.bottom - 2};
    RECT right{client.right - 16, client.bottom - 16, client.right, client.bottom - 2};
    if (g_arrowImages) {
      ImageList_Draw(g_arrowImages, scrollHeld_ == 1 ? 1 : 0, dc, left.left, left.top, ILD_NORMAL);
      ImageList_Draw(g_arrowImages, scrollHeld_ == 2 ? 3 : 2, dc, right.left, right.top, ILD_NORMAL);
    } else {
      DrawFrameControl(dc, &left, DFC_SCROLL, DFCS_SCROLLLEFT | (scrollHeld_ == 1 ? DFCS_PUSHED : 0));
      DrawFrameControl(dc, &right, DFC_SCROLL, DFCS_SCROLLRIGHT | (scrollHeld_ == 2 ? DFCS_PUSHED : 0));
    }
  }
  EndPaint(window, &paint);
}

LRESULT CVS_Tabbed::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      PlaceChildren();
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      const std::vector<RECT> tabs = TabRects();
      RECT client;
      GetClientRect(window, &client);
      if (maxOffset_ > 0 && point.y >= client.bottom - 16) {
        if (point.x < 16 || point.x >= client.right - 16) {
          scrollHeld_ = point.x < 16 ? 1 : 2;
          SetCapture(window);
          SetTimer(window, 1, 375, nullptr);
          InvalidateRect(window, nullptr, FALSE);
          return 0;
        }
      }
      const int shift = (maxOffset_ > 0 ? 16 : 0) - offset_;
      for (size_t i = 0; i < tabs.size(); ++i) {
        RECT tab = tabs[i];
        OffsetRect(&tab, shift, 0);
        if (PtInRect(&tab, point)) {
          if (static_cast<int>(i) != selected_) SelectIndex(static_cast<int>(i));
          else if (CVS_View* node = SelectedNode(); node && node->View()) node->View()->SetFocus();
          tabHeld_ = true;
          downPoint_ = point;
          SetCapture(window);
          return 0;
        }
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (tabHeld_) {
        const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        if (DragThreshold(downPoint_, point)) {
          tabHeld_ = false;
          ReleaseCapture();
          POINT start = downPoint_;
          ClientToScreen(window, &start);
          CVS_View* docked = sheet_ ? sheet_->Docked() : nullptr;
          if (CVS_Tiled* root = docked ? docked->AsTiled() : nullptr) root->BeginDrag(SelectedNode(), &start);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (tabHeld_) {
        tabHeld_ = false;
        ReleaseCapture();
      }
      if (scrollHeld_) {
        Scroll(scrollHeld_ == 1 ? -16 : 16);
        scrollHeld_ = 0;
        KillTimer(window, 1);
        KillTimer(window, 2);
        ReleaseCapture();
      }
      return 0;
    case WM_TIMER:
      if (wparam == 3) {
        // The hovered tab is selected when the pointer is still over it.
        KillTimer(window, 3);
        POINT cursor;
        GetCursorPos(&cursor);
        if (hoverTab_ >= 0 && TabAt(cursor) == hoverTab_ && hoverTab_ != selected_) {
          AddRef();
          SelectIndex(hoverTab_);
          Release();
        }
        hoverTab_ = -1;
        return 0;
      }
      if ((wparam == 1 || wparam == 2) && scrollHeld_) {
        KillTimer(window, wparam);
        Scroll(scrollHeld_ == 1 ? -16 : 16);
        SetTimer(window, 2, 75, nullptr);
      }
      return 0;
    case WM_CANCELMODE:
    case WM_RBUTTONDOWN:
      if (tabHeld_) {
        tabHeld_ = false;
        ReleaseCapture();
      }
      if (scrollHeld_) {
        scrollHeld_ = 0;
        KillTimer(window, 1);
        KillTimer(window, 2);
        ReleaseCapture();
      }
      break;
    case WM_RBUTTONUP: {
      POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      ClientToScreen(window, &at);
      const int tab = TabAt(at);
      if (tab < 0) return 0;
      if (tab != selected_) SelectIndex(tab);
      ViewMenuState state;
      state.restore = IsMaximized();
      state.maximize = !IsMaximized();
      state.pinned = false;
      if (const UINT chosen = TrackViewMenu(window, at.x, at.y, state)) SendMessageW(window, WM_COMMAND, chosen, 0);
      return 0;
    }
    case WM_COMMAND: {
      const UINT command = LOWORD(wparam);
      AddRef();
      if (command == 40008 || command == 40009) RunViewCommand(this, command);
      else if (command == 40010 && SelectedNode() && sheet_) sheet_->FloatNode(SelectedNode());
      else if (command == 40014 && SelectedNode()) SelectedNode()->Close();
      Release();
      return 0;
    }
    case WM_USER:
      if (destroyedWindow_) return 0;
      if (children_.empty()) {
        Close();
      } else if (children_.size() == 1 && parent_) {
        AddRef();
        parent_->ReplaceChild(children_.front(), this);
        DestroyWindow(window);
        Release();
      }
      return 0;
    case WM_DESTROY:
      destroyedWindow_ = true;
      KillTimer(window, 1);
      KillTimer(window, 2);
      KillTimer(window, 3);
      if (dragDrop_) dragDrop_->RevokeTarget(window);
      dragDrop_.reset();
      break;
    case WM_NCDESTROY:
      return RemoveAtFinalMessage(message, wparam, lparam);
    default:
      break;
  }
  return KXWnd::WindowProc(message, wparam, lparam);
}

}  // namespace kxdv::docking
