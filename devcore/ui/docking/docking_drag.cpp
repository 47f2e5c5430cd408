// The docking drag that the root tiled container runs: a view dragged by its grip, its
// title bar or its tab is shown as a moving outline and, when released, is inserted
// between views, split against a view, made a tab of a view, reordered in its tab group,
// wrapped around the arrangement or floated. Also the strips above the views, with
// their grips and lamps, and where they lie.
#include <windows.h>

#include <algorithm>

#include "ui/docking/docking_internal.h"

namespace kxdv::docking {

namespace {

enum Zone { kNoZone, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kLeft, kRight, kTop, kBottom, kCentre };

Zone ZoneOf(POINT point, RECT rect) {
  InflateRect(&rect, 3, 3);
  if (!PtInRect(&rect, point)) return kNoZone;
  const int b = std::min<int>((rect.right - rect.left) / 3, 32), c = std::min<int>((rect.bottom - rect.top) / 3, 32);
  const bool left = point.x < rect.left + b, right = point.x >= rect.right - b;
  const bool top = point.y < rect.top + c, bottom = point.y >= rect.bottom - c;
  if (left && top) return kTopLeft;
  if (right && top) return kTopRight;
  if (left && bottom) return kBottomLeft;
  if (right && bottom) return kBottomRight;
  if (left) return kLeft;
  if (right) return kRight;
  if (top) return kTop;
  if (bottom) return kBottom;
  return kCentre;
}

enum TargetKind { kNone, kInsert, kSplit, kTab, kReorder, kWrap, kFloatAt, kMoveFloat };

struct Target {
  TargetKind kind = kNone;
  CVS_View* container = nullptr;  // insert: the tiled container; reorder: the tab group
  CVS_View* child = nullptr;      // the child beside which, or with which
  bool before = false;            // before (left, above) the child, or at the first place
  int index = 0;                  // reorder: the new tab index
  RECT feedback{};
  int thickness = 6;
};

bool Shifted() { return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0; }

RECT Offset(RECT rect, int dx, int dy) {
  OffsetRect(&rect, dx, dy);
  return rect;
}

// The strip of a zone doubled across the boundary with the neighbour.
RECT InsertFeedback(const RECT& rect, bool rows, bool before) {
  const int b = std::min<int>((rect.right - rect.left) / 3, 32), c = std::min<int>((rect.bottom - rect.top) / 3, 32);
  if (rows)
    return before ? RECT{rect.left, rect.top - c, rect.right, rect.top + c}
                  : RECT{rect.left, rect.bottom - c, rect.right, rect.bottom + c};
  return before ? RECT{rect.left - b, rect.top, rect.left + b, rect.bottom}
                : RECT{rect.right - b, rect.top, rect.right + b, rect.bottom};
}

bool Search(CVS_Tiled* container, POINT point, Target& target) {
  for (CVS_View* child : container->Children()) {
    const RECT rect = child->ScreenRect();
    const Zone zone = ZoneOf(point, rect);
    if (zone == kNoZone) continue;
    if (CVS_Tiled* tiled = child->AsTiled())
      if (Search(tiled, point, target)) return true;
    const bool rows = container->Rows();
    const bool sideways = zone == kLeft || zone == kRight;
    const bool upDown = zone == kTop || zone == kBottom;
    if ((rows && sideways) || (!rows && upDown)) {
      target.kind = kSplit;
      target.container = container;
      target.child = child;
      target.before = zone == kLeft || zone == kTop;
      const int w = rect.right - rect.left, h = rect.bottom - rect.top;
      target.feedback = zone == kLeft    ? RECT{rect.left, rect.top, rect.left + w / 2, rect.bottom}
                        : zone == kRight ? RECT{rect.right - w / 2, rect.top, rect.right, rect.bottom}
                        : zone == kTop   ? RECT{rect.left, rect.top, rect.right, rect.top + h / 2}
                                         : RECT{rect.left, rect.bottom - h / 2, rect.right, rect.bottom};
      return true;
    }
    if (sideways || upDown) {
      target.kind = kInsert;
      target.container = container;
      target.child = child;
      target.before = zone == kLeft || zone == kTop;
      target.feedback = InsertFeedback(rect, rows, target.before);
      return true;
    }
    if (zone == kCentre) {
      target.kind = kTab;
      target.child = child;
      target.feedback = rect;
      return true;
    }
    return false;  // a corner means nothing in this child
  }
  return false;
}

}  // namespace

void CVS_Tiled::TopViews(std::vector<CVS_View*>& out) {
  for (CVS_View* child : children_) {
    if (CVS_Tiled* tiled = child->AsTiled()) tiled->TopViews(out);
    else out.push_back(child);
    if (rows_) break;
  }
}

std::vector<std::pair<CVS_View*, RECT>> CVS_Tiled::Strips() {
  std::vector<std::pair<CVS_View*, RECT>> strips;
  for (size_t i = 0; i < children_.size(); ++i) {
    if (rows_ ? (i == 0 && !topStrip_) : !topStrip_) continue;
    std::vector<CVS_View*> views;
    if (CVS_Tiled* tiled = children_[i]->AsTiled()) tiled->TopViews(views);
    else views.push_back(children_[i]);
    for (CVS_View* view : views) {
      RECT rect = view->ScreenRect();
      MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
      strips.emplace_back(view, RECT{rect.left, rect.top - kBar, rect.right, rect.top});
    }
  }
  return strips;
}

void CVS_Tiled::DrawFeedback(const RECT& rect) {
  if (EmptyRect(rect) || !window) return;
  HDC dc = GetDCEx(window, nullptr, DCX_PARENTCLIP | DCX_CACHE);
  RECT local = rect;
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&local), 2);
  static const WORD checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, checker);
  HBRUSH brush = CreatePatternBrush(pattern);
  HRGN outer = CreateRectRgnIndirect(&local);
  RECT inner = local;
  InflateRect(&inner, -6, -6);
  HRGN hole = CreateRectRgnIndirect(&inner);
  CombineRgn(outer, outer, hole, RGN_XOR);
  const int mode = SetROP2(dc, R2_XORPEN);
  HGDIOBJ old = SelectObject(dc, brush);
  PaintRgn(dc, outer);
  SelectObject(dc, old);
  SetROP2(dc, mode);
  DeleteObject(hole);
  DeleteObject(outer);
  DeleteObject(brush);
  DeleteObject(pattern);
  ReleaseDC(window, dc);
}

void StartDockingDrag(CVS_View* node) {
  CVS_View* docked = node && node->Sheet() ? node->Sheet()->Docked() : nullptr;
  if (CVS_Tiled* root = docked ? docked->AsTiled() : nullptr) root->BeginDrag(node);
}

void CVS_Tiled::BeginDrag(CVS_View* node, const POINT* start) {
  CVS_View* docked = sheet_ ? sheet_->Docked() : nullptr;
  CVS_Tiled* root = docked ? docked->AsTiled() : nullptr;
  if (!root || !node) return;
  if (root != this) {
    root->BeginDrag(node, start);
    return;
  }
  const DWORD position = GetMessagePos();
  dragStart_ = start ? *start : POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  node->AddRef();
  if (dragNode_) dragNode_->Release();
  dragNode_ = node;
  SetCapture(window);
  sheet_->ShowFloating(false);
  if (dragNode_->Parent() && dragNode_->Parent()->AsFloating()) dragNode_->Parent()->AsFloating()->Show(true);
  UpdateWindow(window);
  feedback_ = node->ScreenRect();
  DrawFeedback(feedback_);
}

namespace {

Target Evaluate(CVS_Tiled* root, CVS_View* node, POINT point, POINT start) {
  Target target;
  RECT area = root->ScreenRect();
  if (root->TopStrip()) area.top += kBar;
  const Zone zone = ZoneOf(point, area);
  if (zone == kNoZone) return target;
  CVS_Float* floating = node->Parent() ? node->Parent()->AsFloating() : nullptr;
  if (Shifted() && !node->AsTabbed() && !floating) {
    target.kind = kFloatAt;
    target.feedback = Offset(CVS_Sheet::ShrinkFloatRect(node->ScreenRect()), point.x - start.x, point.y - start.y);
    return target;
  }
  if (floating && !Shifted()) {
    target.kind = kMoveFloat;
    RECT rect;
    GetWindowRect(floating->window, &rect);
    target.feedback = Offset(rect, point.x - start.x, point.y - start.y);
    return target;
  }
  if (CVS_Tabbed* tabs = node->Parent() ? node->Parent()->AsTabbed() : nullptr) {
    const RECT strip = tabs->StripRect();
    if (PtInRect(&strip, point) && tabs->SelectedNode() == node) {
      const int index = tabs->TabAt(point);
      if (index >= 0) {
        target.kind = kReorder;
        target.container = tabs;
        target.index = index;
        target.feedback = strip;
        target.thickness = 3;
        return target;
      }
    }
  }
  if (Search(root, point, target)) return target;
  const bool rows = root->Rows();
  const auto& children = root->Children();
  if (children.empty()) return target;
  const bool nearStart = rows ? zone == kTop || zone == kTopLeft || zone == kTopRight
                              : zone == kLeft || zone == kTopLeft || zone == kBottomLeft;
  const bool nearEnd = rows ? zone == kBottom || zone == kBottomLeft || zone == kBottomRight
                            : zone == kRight || zone == kTopRight || zone == kBottomRight;
  if (nearStart || nearEnd) {
    target.kind = kInsert;
    target.container = root;
    target.child = nearStart ? children.front() : children.back();
    target.before = nearStart;
    target.feedback = InsertFeedback(area, rows, nearStart);
    return target;
  }
  if (zone == kLeft || zone == kRight || zone == kTop || zone == kBottom) {
    target.kind = kWrap;
    target.before = zone == kLeft || zone == kTop;
    target.feedback = InsertFeedback(area, !rows, target.before);
  }
  return target;
}

}  // namespace

void CVS_Tiled::DragMove(POINT point) {
  const Target target = Evaluate(this, dragNode_, point, dragStart_);
  RECT rect = target.feedback;
  if ((target.kind == kNone || target.child == dragNode_) && dragNode_->Parent() && dragNode_->Parent()->AsTiled())
    rect = dragNode_->ScreenRect();
  if (EqualRect(&rect, &feedback_)) return;
  DrawFeedback(feedback_);
  feedback_ = rect;
  DrawFeedback(feedback_);
}

void CVS_Tiled::DragEnd() {
  DrawFeedback(feedback_);
  feedback_ = RECT{};
  if (GetCapture() == window) ReleaseCapture();
  if (sheet_) sheet_->ShowFloating(true);
  if (dragNode_) dragNode_->Release();
  dragNode_ = nullptr;
}

void CVS_Tiled::DragDrop(POINT point) {
  CVS_View* node = dragNode_;
  if (!node) return;
  node->AddRef();
  AddRef();
  const Target target = Evaluate(this, node, point, dragStart_);
  DragEnd();
  if (target.kind == kNone || target.child == node) {
    Release();
    node->Release();
    return;
  }
  CVS_Float* floating = node->Parent() ? node->Parent()->AsFloating() : nullptr;
  if (floating && target.kind != kMoveFloat) MoveWindow(floating->window, 0, 0, 0, 0, FALSE);
  auto takeOut = [&](CVS_View* moved) {
    if (moved->Parent()) moved->Parent()->RemoveChild(moved);
  };
  CVS_Sheet* sheet = sheet_;
  switch (target.kind) {
    case kInsert:
      takeOut(node);
      target.container->AddChild(node, target.before ? nullptr : target.child, target.before ? target.child : nullptr);
      break;
    case kSplit: {
      CVS_Tiled* tiled = target.container->AsTiled();
      takeOut(node);
      CVS_View* made = nullptr;
      if (FAILED(sheet->CreateNode(tiled->window, tiled->Rows() ? L"KXTV" : L"KXTR", &made))) break;
      CVS_View* child = target.child;
      child->AddRef();
      tiled->ReplaceChild(made, child);
      made->AddChild(child, nullptr, nullptr);
      made->AddChild(node, target.before ? nullptr : child, target.before ? child : nullptr);
      child->Release();
      made->Release();
      break;
    }
    case kTab: {
      CVS_View* child = target.child;
      CVS_Tabbed* tabs = child->AsTabbed();
      if (!tabs) {
        CVS_View* parent = child->Parent();
        CVS_View* made = nullptr;
        if (!parent || FAILED(sheet->CreateNode(parent->GetWindow() ? parent->GetWindow() : child->ContainerWindow(),
                                                L"KXTB", &made)))
          break;
        child->AddRef();
        child->SetPinned(0);
        parent->ReplaceChild(made, child);
        made->AddChild(child, nullptr, nullptr);
        child->Release();
        tabs = made->AsTabbed();
        made->Release();
      }
      if (CVS_Tabbed* group = node->AsTabbed()) {
        CVS_View* last = nullptr;
        for (CVS_View* tab : std::vector<CVS_View*>(group->Children())) {
          tab->AddRef();
          group->RemoveChild(tab);
          tabs->AddChild(tab, nullptr, nullptr);
          last = tab;
          tab->Release();
        }
        if (last) tabs->Select(last);
      } else {
        node->SetPinned(0);
        takeOut(node);
        tabs->AddChild(node, nullptr, nullptr);
        tabs->Select(node);
      }
      break;
    }
    case kReorder:
      target.container->AsTabbed()->MoveTab(node, target.index);
      break;
    case kWrap: {
      CVS_View* root = sheet->Docked();
      if (!root) break;
      takeOut(node);
      CVS_View* made = nullptr;
      const bool rows = root->AsTiled() && root->AsTiled()->Rows();
      if (FAILED(sheet->CreateNode(sheet->GetWindow(), rows ? L"KXTV" : L"KXTR", &made))) break;
      root->AddRef();
      sheet->ReplaceChild(made, root);
      made->AddChild(root, nullptr, nullptr);
      made->AddChild(node, nullptr, target.before ? root : nullptr);
      root->Release();
      made->Release();
      break;
    }
    case kFloatAt:
      sheet->FloatNodeAt(node, target.feedback);
      break;
    case kMoveFloat:
      if (floating)
        MoveWindow(floating->window, target.feedback.left, target.feedback.top,
                   target.feedback.right - target.feedback.left, target.feedback.bottom - target.feedback.top, TRUE);
      break;
    default:
      break;
  }
  if (node->View() && !node->Removed()) node->View()->SetFocus();
  sheet->ShowFloating(true);
  Release();
  node->Release();
}

// ---- What the docking drag asks of a tab group.

RECT CVS_Tabbed::StripRect() {
  RECT client{};
  GetClientRect(window, &client);
  RECT strip{0, client.bottom - kTabStrip, client.right, client.bottom};
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&strip), 2);
  return strip;
}

int CVS_Tabbed::TabAt(POINT screen) {
  POINT point = screen;
  ScreenToClient(window, &point);
  const std::vector<RECT> tabs = TabRects();
  const int shift = (maxOffset_ > 0 ? 16 : 0) - offset_;
  for (size_t i = 0; i < tabs.size(); ++i) {
    RECT tab = tabs[i];
    OffsetRect(&tab, shift, 0);
    if (PtInRect(&tab, point)) return static_cast<int>(i);
  }
  return -1;
}

void CVS_Tabbed::MoveTab(CVS_View* node, int index) {
  const int at = IndexOf(node);
  if (at < 0 || index < 0 || index >= static_cast<int>(children_.size())) return;
  children_.erase(children_.begin() + at);
  children_.insert(children_.begin() + index, node);
  selected_ = index;
  InvalidateRect(window, nullptr, TRUE);
}

}  // namespace kxdv::docking
