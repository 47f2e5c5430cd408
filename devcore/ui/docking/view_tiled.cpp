// The tiled container: children in stacked rows or side-by-side columns, six-pixel bars
// between them, the strips with grips and lamps above the views, and the bar drags.
#include <windows.h>

#include <algorithm>

#include "ui/docking/docking_internal.h"

namespace kxdv::docking {

namespace {

long g_tiled = 0;
const wchar_t kTiledClass[] = L"CVS_Tiled";

// Each size scaled by `to` over `from`, the last one taking what is left of `room`.
std::vector<int> Scaled(const std::vector<int>& sizes, int from, int to, int room) {
  std::vector<int> out(sizes.size());
  int used = 0;
  for (size_t i = 0; i + 1 < sizes.size(); ++i) {
    out[i] = from > 0 ? static_cast<int>(static_cast<long long>(sizes[i]) * to / from) : to;
    used += out[i] + kBar;
  }
  if (!out.empty()) out.back() = std::max(0, room - (used - kBar * static_cast<int>(out.size() - 1)));
  return out;
}

}  // namespace

CVS_Tiled::CVS_Tiled(IKcServiceSite* site, CVS_Sheet* sheet, bool topStrip, bool rows)
    : CVS_View(site, sheet), rows_(rows), topStrip_(topStrip) {
  view_ = this;
  ownsView_ = false;
  autoDelete = 0;
  if (g_tiled++ == 0)
    RegisterClass(kTiledClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, kxdv::Module(), nullptr,
                  LoadCursorW(nullptr, IDC_ARROW), COLOR_WINDOW, 0, 0);
}

CVS_Tiled::~CVS_Tiled() {
  if (dragNode_) dragNode_->Release();
  if (--g_tiled == 0) UnregisterClassW(kTiledClass, kxdv::Module());
}

STDMETHODIMP CVS_Tiled::QueryInterface(REFIID iid, void** object) {
  return ContainerQueryInterface(this, static_cast<IVS_ViewWindow*>(this), iid, object);
}

HRESULT CVS_Tiled::Create(HWND parent) {
  RECT area{-2000, -2000, -1900, -1900};
  if (parent) GetClientRect(parent, &area);
  return KXWnd::Create(kTiledClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, area.left,
                       area.top, area.right - area.left, area.bottom - area.top, parent, nullptr, kxdv::Module());
}

STDMETHODIMP CVS_Tiled::GetCapabilities(uint32_t* flags) {
  if (!flags) return E_INVALIDARG;
  *flags = 0;
  return S_OK;
}

STDMETHODIMP CVS_Tiled::QueryClose() {
  for (CVS_View* child : children_)
    if (child->View() && FAILED(child->View()->QueryClose())) return E_FAIL;
  return S_OK;
}

STDMETHODIMP CVS_Tiled::SetParent(HWND parent) {
  ::SetParent(window, parent);
  topStrip_ = parent_ && parent_ == static_cast<CVS_View*>(sheet_);
  return S_OK;
}

STDMETHODIMP CVS_Tiled::GetViewId(IKcString** id) { return StateString(rows_ ? L"KXTR" : L"KXTV", id); }

int CVS_Tiled::Extent() const {
  RECT client{};
  if (window) GetClientRect(window, &client);
  if (EmptyRect(client)) client = {0, 0, 100, 100};
  const int strip = topStrip_ ? kBar : 0;
  return rows_ ? client.bottom - strip : client.right;
}

int CVS_Tiled::Room(size_t count) const { return Extent() - kBar * static_cast<int>(count) + kBar; }

void CVS_Tiled::Place() {
  RECT client{};
  if (window) GetClientRect(window, &client);
  const int strip = topStrip_ ? kBar : 0;
  int at = rows_ ? strip : 0;
  for (size_t i = 0; i < children_.size(); ++i) {
    const int size = i < sizes_.size() ? sizes_[i] : 0;
    RECT rect = rows_ ? RECT{0, at, client.right, at + size} : RECT{at, strip, at + size, client.bottom};
    children_[i]->SetRect(rect);
    at += size + kBar;
  }
  if (window) InvalidateRect(window, nullptr, TRUE);
}

void CVS_Tiled::SetSizes(std::vector<int> sizes) {
  sizes.resize(children_.size(), 0);
  for (int& size : sizes) size = std::max(0, size);
  sizes_ = std::move(sizes);
  Place();
}

void CVS_Tiled::AddChild(CVS_View* node, CVS_View* after, CVS_View* before) {
  const size_t count = children_.size();
  const int oldAverage = count ? Room(count) / static_cast<int>(count) : 0;
  const int newAverage = std::max(0, Room(count + 1) / static_cast<int>(count + 1));
  InsertChild(node, after, before);
  const int index = IndexOf(node);
  std::vector<int> old = sizes_;
  old.insert(old.begin() + index, 0);
  std::vector<int> sizes(old.size());
  int used = 0;
  for (size_t i = 0; i + 1 < sizes.size(); ++i) {
    sizes[i] = static_cast<int>(i) == index ? newAverage
               : oldAverage > 0             ? static_cast<int>(static_cast<long long>(old[i]) * newAverage / oldAverage)
                                            : newAverage;
    used += sizes[i];
  }
  sizes.back() = std::max(0, Room(sizes.size()) - used);
  sizes_ = std::move(sizes);
  Place();
}

void CVS_Tiled::RemoveChild(CVS_View* node) {
  const int index = IndexOf(node);
  if (index < 0) return;
  const size_t count = children_.size();
  sizes_.erase(sizes_.begin() + index);
  EraseChild(node);
  if (!destroyedWindow_ && !sizes_.empty()) {
    const int oldAverage = Room(count) / static_cast<int>(count);
    const int newAverage = Room(count - 1) / static_cast<int>(count - 1);
    sizes_ = Scaled(sizes_, oldAverage, newAverage, Room(count - 1));
    Place();
  }
  if (window && !destroyedWindow_) PostMessageW(window, WM_USER, 0, 0);
}

void CVS_Tiled::ReplaceChild(CVS_View* node, CVS_View* old) { CVS_View::ReplaceChild(node, old); }

void CVS_Tiled::MoveBar(size_t index, int centre) {
  if (index == 0 || index >= children_.size()) return;
  const int strip = rows_ && topStrip_ ? kBar : 0;
  // Near edges of each child along the direction.
  std::vector<int> nearEdge(children_.size()), farEdge(children_.size());
  int at = strip;
  for (size_t i = 0; i < children_.size(); ++i) {
    nearEdge[i] = at;
    farEdge[i] = at + sizes_[i];
    at = farEdge[i] + kBar;
  }
  int p = centre - 3;
  for (size_t i = index; i-- > 0;) {
    farEdge[i] = p;
    if (p < nearEdge[i]) {
      nearEdge[i] = p;
      p -= kBar;
      continue;
    }
    break;
  }
  p = centre + 3;
  for (size_t i = index; i < children_.size(); ++i) {
    nearEdge[i] = p;
    if (p > farEdge[i]) {
      farEdge[i] = p;
      p += kBar;
      continue;
    }
    break;
  }
  for (size_t i = 0; i < children_.size(); ++i) sizes_[i] = std::max(0, farEdge[i] - nearEdge[i]);
  Place();
}

RECT CVS_Tiled::BarRect(size_t index) {
  RECT client{};
  GetClientRect(window, &client);
  const int strip = topStrip_ ? kBar : 0;
  int at = rows_ ? strip : 0;
  for (size_t i = 0; i < index && i < sizes_.size(); ++i) at += sizes_[i] + kBar;
  at -= kBar;
  return rows_ ? RECT{0, at, client.right, at + kBar} : RECT{at, strip, at + kBar, client.bottom};
}

void CVS_Tiled::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  if (topStrip_) {
    RECT strip{0, 0, client.right, kBar};
    DrawEdge(dc, &strip, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  for (size_t i = 1; i < children_.size(); ++i) {
    RECT bar = BarRect(i);
    DrawEdge(dc, &bar, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  // Grips and lamps in the strips above the views.
  for (const auto& [child, strip] : Strips()) {
    const uint32_t caps = child->Capabilities();
    if (caps & VS_CAP_GRIP) {
      RECT grip{strip.left, strip.top, std::min<LONG>(strip.right, strip.left + 16), strip.bottom};
      DrawEdge(dc, &grip, EDGE_RAISED, BF_RECT);
      if (grip.right - grip.left > 4) {
        RECT inner{grip.left + 2, grip.top + 2, grip.right - 2, grip.bottom - 2};
        FillRect(dc, &inner, GetSysColorBrush(COLOR_ACTIVECAPTION));
      }
      if (grip.left > 0) {
        RECT line{grip.left - 1, grip.top, grip.left, grip.bottom};
        DrawEdge(dc, &line, BDR_RAISEDOUTER, BF_LEFT);
      }
    }
    RECT lamp1{strip.right - 12, strip.top, strip.right - 6, strip.bottom};
    RECT lamp2{strip.right - 6, strip.top, strip.right, strip.bottom};
    FillRect(dc, &lamp1, GetSysColorBrush(caps & VS_CAP_LAMP1 ? COLOR_ACTIVECAPTION : COLOR_BTNFACE));
    FillRect(dc, &lamp2, GetSysColorBrush(caps & VS_CAP_LAMP2 ? COLOR_ACTIVECAPTION : COLOR_BTNFACE));
  }
  EndPaint(window, &paint);
}

LRESULT CVS_Tiled::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE: {
      if (children_.empty()) return 0;
      int span = 0;
      for (int size : sizes_) span += size;
      const int count = static_cast<int>(children_.size());
      const int oldAverage = std::max(1, span / count);
      const int newAverage = std::max(0, Room(children_.size()) / count);
      sizes_ = Scaled(sizes_, oldAverage, newAverage, Room(children_.size()));
      Place();
      return 0;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN: {
      const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      for (const auto& [child, strip] : Strips()) {
        RECT grip{strip.left, strip.top, std::min<LONG>(strip.right, strip.left + 16), strip.bottom};
        if ((child->Capabilities() & VS_CAP_GRIP) && PtInRect(&grip, point)) {
          POINT start = point;
          ClientToScreen(window, &start);
          child->HideTitleBar();
          BeginDrag(child, &start);
          return 0;
        }
      }
      for (size_t i = 1; i < children_.size(); ++i) {
        RECT bar = BarRect(i);
        if (PtInRect(&bar, point)) {
          barDrag_ = static_cast<int>(i) + 1;
          SetCapture(window);
          return 0;
        }
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (dragNode_) {
        POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        ClientToScreen(window, &point);
        DragMove(point);
      }
      return 0;
    case WM_LBUTTONUP:
      if (dragNode_) {
        POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        ClientToScreen(window, &point);
        DragDrop(point);
        return 0;
      }
      if (barDrag_) {
        const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        const size_t index = static_cast<size_t>(barDrag_ - 1);
        barDrag_ = 0;
        ReleaseCapture();
        RECT client;
        GetClientRect(window, &client);
        const int low = topStrip_ && rows_ ? 9 : 3;
        const int high = (rows_ ? client.bottom : client.right) - 3;
        MoveBar(index, std::clamp<int>(rows_ ? point.y : point.x, low, std::max(low, high)));
      }
      return 0;
    case WM_SETCURSOR: {
      POINT point;
      GetCursorPos(&point);
      ScreenToClient(window, &point);
      const auto strips = Strips();
      for (const auto& [child, strip] : strips) {
        RECT grip{strip.left, strip.top, std::min<LONG>(strip.right, strip.left + 16), strip.bottom};
        if ((child->Capabilities() & VS_CAP_GRIP) && PtInRect(&grip, point)) {
          SetCursor(LoadCursorW(kxdv::Module(), MAKEINTRESOURCEW(110)));
          return TRUE;
        }
      }
      for (size_t i = 1; i < children_.size(); ++i) {
        RECT bar = BarRect(i);
        if (PtInRect(&bar, point)) {
          SetCursor(LoadCursorW(kxdv::Module(), MAKEINTRESOURCEW(rows_ ? 1014 : 1015)));
          // Over a bar between rows the title bar of the view below slides in.
          if (rows_) {
            std::vector<CVS_View*> below;
            if (CVS_Tiled* tiled = children_[i]->AsTiled()) tiled->TopViews(below);
            else below.push_back(children_[i]);
            for (CVS_View* view : below) view->ShowTitleBar();
          }
          return TRUE;
        }
      }
      for (const auto& [child, strip] : strips) {
        if (!PtInRect(&strip, point)) continue;
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        child->ShowTitleBar();
        return TRUE;
      }
      break;
    }
    case WM_RBUTTONDOWN:
    case WM_CANCELMODE:
      if (dragNode_) DragEnd();
      if (barDrag_) {
        barDrag_ = 0;
        ReleaseCapture();
      }
      break;
    case WM_USER: {
      if (destroyedWindow_) return 0;
      if (children_.empty()) {
        Close();
        return 0;
      }
      if (children_.size() == 1 && parent_) {
        CVS_View* child = children_.front();
        if (topStrip_ && child->AsTiled()) {
          child->AsTiled()->topStrip_ = true;
          topStrip_ = false;
        }
        if (!topStrip_) {
          AddRef();
          parent_->ReplaceChild(child, this);
          DestroyWindow(window);
          Release();
        }
      }
      return 0;
    }
    case WM_DESTROY:
      destroyedWindow_ = true;
      break;
    case WM_NCDESTROY:
      return RemoveAtFinalMessage(message, wparam, lparam);
    default:
      break;
  }
  return KXWnd::WindowProc(message, wparam, lparam);
}

}  // namespace kxdv::docking
