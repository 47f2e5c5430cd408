// The list pop-up kxgvlbnet170: its entries, painting, scrolling, the searches and the
// mouse tracking that chooses an entry.
#include "control/list_child.h"

#include <string.h>
#include <wchar.h>

#include <algorithm>

#include "control/child_ctrl_internal.h"
#include "control/control_create.h"
#include "control/control_object.h"
#include "kxcommon/kc_fontlink.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_sort.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

namespace {

constexpr UINT_PTR kTrackTimer = 2;
constexpr UINT kTrackTicks = 100;             // ms between the steps while the button is held
constexpr int kGrowBy = 20;                   // entry slots added at a time
constexpr uint32_t kQuerySort = 0x40000000u;  // modeFlags: query sort is on

#pragma pack(push, 2)
struct GVListBoxCtrlState {
  GVInstance* instance;
  KCPOOL pool;
  KCSUBPOOL subPool;
  HWND window;
  HFONT font;
  uint16_t timerId;
  int32_t pageRows;
  int32_t topIndex;
  int32_t width, height;
  int32_t lineHeight;
  int32_t selection;
  int32_t allFit;
  int32_t hasScrollBar;
  int32_t sorted;
  int32_t staysOpen;
  int32_t tracking;
  int32_t trackBusy;
  int32_t rightToLeft;
  int32_t count;
  int32_t capacity;
  wchar_t** entries;
};
#pragma pack(pop)

const wchar_t* entryText(const wchar_t* text) { return text ? text : L""; }

}  // namespace

int gvTextPrefixTest(const wchar_t* prefix, const wchar_t* text) {
  prefix = entryText(prefix);
  text = entryText(text);
  for (; *prefix; ++prefix, ++text)
    if (gvFoldChar(*prefix) != gvFoldChar(*text)) return *prefix;
  return 0;
}

int gvChildNotifyId(GVInstance* instance, HWND owner) {
  const GVTableData* data = instance->rowData;
  if ((instance->stateFlags & GV_STATE_QUERY_MODE) && (instance->modeFlags & kQuerySort) && data &&
      data->currentRow == 0)
    return GV_SORT_FIELD_ID;
  const auto property = reinterpret_cast<uintptr_t>(GetPropW(owner, MAKEINTATOM(gvModule().notifyAtom)));
  return static_cast<int>(LOWORD(property)) + 10;
}

class GVListBoxCtrl final : public GVCtrl {
 public:
  LRESULT Attach(HWND window, const CREATESTRUCTW* creation) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  int Count() const { return state_ ? state_->count : -1; }
  int Selection() const { return state_ ? state_->selection : -1; }

 private:
  // The entries shown: first index and how many (whole entries only).
  bool Shown(int index) const {
    return index >= state_->topIndex && index < state_->topIndex + state_->pageRows && index < state_->count;
  }
  int MeasureLineHeight();
  void UpdatePage();
  int Add(const wchar_t* text);
  void Reset();
  int Select(int index);
  int ShowEntry(int index);
  void Scroll(int action, int thumb);
  void ScrollTo(int top) { SendMessageW(window_, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, top), 0); }
  void BringIntoView(int index);
  int NextByChar(wchar_t c) const;
  int FindPrefix(int start, const wchar_t* text);
  int TypeAhead(const wchar_t* text) const;
  int FindExact(int start, const wchar_t* text) const;
  int CopySelected(wchar_t* buffer, WPARAM capacity) const;
  bool Begins(int index, const wchar_t* text) const {
    return gvTextPrefixTest(text, entryText(state_->entries[index])) == 0;
  }
  void Paint();
  void EraseBackground(HDC dc);
  void DrawEntry(HDC dc, int index, const RECT& rect);
  void RepaintEntry(int index);
  void TrackStep(int y);
  void EndTracking();
  void Destroy();

  GVListBoxCtrlState* state_ = nullptr;
};

LRESULT GVListBoxCtrl::Attach(HWND window, const CREATESTRUCTW* creation) {
  if (!(state_ = AttachState<GVListBoxCtrlState>(window, creation))) return -1;
  state_->selection = -1;
  const LONG style = creation->style;
  state_->sorted = (style & GV_LIST_STYLE_SORTED) ? 1 : 0;
  state_->staysOpen = (style & GV_LIST_STYLE_STAYS_OPEN) ? 1 : 0;
  state_->rightToLeft = (style & GV_LIST_STYLE_RIGHT_TO_LEFT) ? 1 : 0;
  state_->hasScrollBar = (style & WS_VSCROLL) ? 1 : 0;
  if (MeasureLineHeight()) UpdatePage();
  return 0;
}

int GVListBoxCtrl::MeasureLineHeight() {
  HDC dc = GetDC(window_);
  if (!dc) return 0;
  HGDIOBJ old = state_->font ? SelectObject(dc, state_->font) : nullptr;
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  if (old) SelectObject(dc, old);
  ReleaseDC(window_, dc);
  const int32_t height = metrics.tmHeight + metrics.tmExternalLeading + 1;
  if (height == state_->lineHeight) return 0;
  state_->lineHeight = height;
  return 1;
}

void GVListBoxCtrl::UpdatePage() {
  GVListBoxCtrlState* s = state_;
  s->pageRows = s->lineHeight ? s->height / s->lineHeight : 0;
  s->allFit = s->pageRows >= s->count ? 1 : 0;
  if (!s->allFit && s->hasScrollBar) {
    SetScrollRange(window_, SB_VERT, 0, s->count - s->pageRows, FALSE);
    s->topIndex = std::min(s->topIndex, s->count - s->pageRows);
    SetScrollPos(window_, SB_VERT, s->topIndex, TRUE);
  } else {
    s->topIndex = 0;
    SetScrollRange(window_, SB_VERT, 0, 0, TRUE);
  }
}

int GVListBoxCtrl::Add(const wchar_t* text) {
  GVListBoxCtrlState* s = state_;
  if (s->count >= s->capacity) {
    const int32_t capacity = s->capacity + kGrowBy;
    void* grown = s->entries ? KcPoolRealloc(s->pool, s->entries, capacity * sizeof(wchar_t*), s->subPool)
                             : KcPoolAlloc(s->pool, capacity * sizeof(wchar_t*), s->subPool);
    if (!grown) return -1;
    s->entries = static_cast<wchar_t**>(grown);
    s->capacity = capacity;
  }
  wchar_t* copy = nullptr;
  if (text && !(copy = KcPoolStrDup(s->pool, text, s->subPool))) return -1;
  s->entries[s->count++] = copy;
  UpdatePage();
  return s->count - 1;
}

void GVListBoxCtrl::Reset() {
  GVListBoxCtrlState* s = state_;
  for (int i = 0; i < s->count; ++i)
    if (s->entries[i]) KcPoolFree(s->pool, s->entries[i]);
  if (s->entries) KcPoolFree(s->pool, s->entries);
  s->entries = nullptr;
  s->count = s->capacity = 0;
  s->selection = -1;
  UpdatePage();
}

void GVListBoxCtrl::BringIntoView(int index) {
  if (index < state_->topIndex) ScrollTo(index);
  else ScrollTo(index - state_->pageRows + 1);
}

int GVListBoxCtrl::Select(int index) {
  GVListBoxCtrlState* s = state_;
  if (index == s->selection) return 0;
  if (index >= s->count) return -1;
  const int old = s->selection;
  s->selection = index;
  if (old >= 0 && Shown(old)) RepaintEntry(old);
  if (index < 0) SendMessageW(window_, WM_VSCROLL, SB_TOP, 0);
  else if (Shown(index)) RepaintEntry(index);
  else BringIntoView(index);
  return 0;
}

int GVListBoxCtrl::ShowEntry(int index) {
  GVListBoxCtrlState* s = state_;
  if (index >= s->count) return -1;
  if (index < 0) {
    const int old = s->selection;
    s->selection = -1;
    if (old >= 0 && Shown(old)) RepaintEntry(old);
    SendMessageW(window_, WM_VSCROLL, SB_TOP, 0);
  } else if (!Shown(index)) {
    BringIntoView(index);
  }
  return 0;
}

void GVListBoxCtrl::Scroll(int action, int thumb) {
  GVListBoxCtrlState* s = state_;
  if (s->allFit || s->pageRows == 0) return;
  int top = s->topIndex;
  switch (action) {
    case SB_LINEUP:
      top = s->topIndex - 1;
      break;
    case SB_LINEDOWN:
      top = s->topIndex + 1;
      break;
    case SB_PAGEUP:
      top = s->topIndex - s->pageRows;
      break;
    case SB_PAGEDOWN:
      top = s->topIndex + s->pageRows;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      top = thumb;
      break;
    case SB_TOP:
      top = 0;
      break;
    case SB_BOTTOM:
      top = s->count - s->pageRows;
      break;
    default:
      break;
  }
  if (top < 0 || s->pageRows >= s->count) top = 0;
  else top = std::min(top, s->count - s->pageRows);
  if (top == s->topIndex) return;
  const int old = s->topIndex;
  s->topIndex = top;
  SetScrollPos(window_, SB_VERT, top, TRUE);
  UpdateWindow(window_);
  const RECT area = {0, 0, s->width, s->pageRows * s->lineHeight};
  ScrollWindow(window_, 0, (old - top) * s->lineHeight, &area, &area);
  UpdateWindow(window_);
}

int GVListBoxCtrl::NextByChar(wchar_t c) const {
  const GVListBoxCtrlState* s = state_;
  const wchar_t folded = gvFoldChar(c);
  auto matches = [&](int i) { return gvFoldChar(entryText(s->entries[i])[0]) == folded; };
  for (int i = std::max(s->selection + 1, 0); i < s->count; ++i)
    if (matches(i)) return i;
  for (int i = 0; i <= s->selection && i < s->count; ++i)
    if (matches(i)) return i;
  return -1;
}

int GVListBoxCtrl::FindExact(int start, const wchar_t* text) const {
  const GVListBoxCtrlState* s = state_;
  if (!text || !*text) return -1;
  for (int i = std::max(start, 0); i < s->count; ++i)
    if (lstrcmpW(entryText(s->entries[i]), text) == 0) return i;
  return -1;
}

int GVListBoxCtrl::FindPrefix(int start, const wchar_t* text) {
  GVListBoxCtrlState* s = state_;
  if (!text || !*text) return -1;
  int found = -1;
  for (int i = std::max(start, 0); i < s->count && found < 0; ++i)
    if (Begins(i, text)) found = i;
  const int selection = found >= 0 && lstrcmpW(entryText(s->entries[found]), text) == 0 ? found : -1;
  const int old = s->selection;
  s->selection = selection;
  if (selection != old && IsWindowVisible(window_)) {
    if (old >= 0 && Shown(old)) RepaintEntry(old);
    if (selection >= 0 && Shown(selection)) RepaintEntry(selection);
  }
  return found;
}

int GVListBoxCtrl::TypeAhead(const wchar_t* text) const {
  const GVListBoxCtrlState* s = state_;
  if (!text || !*text) return -1;
  for (int i = std::max(s->selection + 1, 0); i < s->count; ++i)
    if (Begins(i, text)) return i;
  if (wcslen(text) != 1) return -1;
  for (int i = 0; i < s->selection && i < s->count; ++i)
    if (Begins(i, text)) return i;
  return -1;
}

int GVListBoxCtrl::CopySelected(wchar_t* buffer, WPARAM capacity) const {
  const GVListBoxCtrlState* s = state_;
  // The caller's capacity bounds the copy, and the message's own limit stays.
  if (!buffer || capacity == 0) return -1;
  buffer[0] = L'\0';
  if (s->selection < 0 || s->selection >= s->count) return -1;
  const wchar_t* text = entryText(s->entries[s->selection]);
  const size_t room = std::min<size_t>(capacity - 1, GV_LIST_TEXT_CHARS);
  const size_t length = std::min(wcslen(text), room);
  wmemcpy(buffer, text, length);
  buffer[length] = L'\0';
  return static_cast<int>(length);
}

void GVListBoxCtrl::DrawEntry(HDC dc, int index, const RECT& rect) {
  const GVListBoxCtrlState* s = state_;
  HGDIOBJ oldFont = s->font ? SelectObject(dc, s->font) : nullptr;
  const bool selected = index == s->selection;
  const RECT fill = {0, rect.top, s->width, rect.bottom};
  HBRUSH brush = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  HGDIOBJ oldBrush = brush ? SelectObject(dc, brush) : nullptr;
  PatBlt(dc, fill.left, fill.top, fill.right - fill.left, fill.bottom - fill.top, PATCOPY);
  if (oldBrush) SelectObject(dc, oldBrush);
  if (brush) DeleteObject(brush);
  const COLORREF oldColor = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkMode(dc, TRANSPARENT);
  UINT flags = DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER;
  if (s->rightToLeft) flags |= DT_RTLREADING | DT_RIGHT;
  RECT textRect = rect;
  if (KcDrawLinkedText(dc, entryText(s->entries[index]), -1, &textRect, flags) < 0)
    DrawTextW(dc, entryText(s->entries[index]), -1, &textRect, flags);
  SetTextColor(dc, oldColor);
  if (oldFont) SelectObject(dc, oldFont);
}

void GVListBoxCtrl::RepaintEntry(int index) {
  if (!Shown(index)) return;
  HDC dc = GetDC(window_);
  if (!dc) return;
  const int k = index - state_->topIndex;
  const RECT rect = {0, k * state_->lineHeight, state_->width, (k + 1) * state_->lineHeight};
  DrawEntry(dc, index, rect);
  ReleaseDC(window_, dc);
}

void GVListBoxCtrl::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  if (!dc) return;
  const GVListBoxCtrlState* s = state_;
  const int last = std::min(s->topIndex + s->pageRows, s->count);
  for (int i = s->topIndex; i < last; ++i) {
    const int k = i - s->topIndex;
    const RECT rect = {1, k * s->lineHeight, s->width, (k + 1) * s->lineHeight};
    RECT meet;
    if (IntersectRect(&meet, &rect, &paint.rcPaint)) DrawEntry(dc, i, rect);
  }
  EndPaint(window_, &paint);
}

void GVListBoxCtrl::EraseBackground(HDC dc) {
  RECT client;
  GetClientRect(window_, &client);
  HWND control = instance_->window;
  auto brush = control
                   ? reinterpret_cast<HBRUSH>(SendMessageW(control, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(window_)))
                   : nullptr;
  if (!InstanceAlive()) return;
  if (brush) {
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, 0, 0, client.right, client.bottom, PATCOPY);
    if (old) SelectObject(dc, old);
  } else {
    GVGridvaleCtrl::PaintBackground(instance_, dc, &client, 1);
  }
}

void GVListBoxCtrl::TrackStep(int y) {
  GVListBoxCtrlState* s = state_;
  if (s->count == 0 || s->lineHeight <= 0) return;
  s->trackBusy = 1;
  const int last = std::min(s->topIndex + s->pageRows, s->count) - 1;
  int target = -1, action = -1;
  if (y >= 0 && y < (last - s->topIndex + 1) * s->lineHeight) {
    const int index = s->topIndex + y / s->lineHeight;
    if (index != s->selection) {
      const int old = s->selection;
      s->selection = index;
      RepaintEntry(index);
      if (old >= 0) RepaintEntry(old);
    }
  } else if (y < 0) {
    if (s->tracking) {
      target = std::max(s->topIndex - 1, 0);
      action = SB_LINEUP;
    }
  } else {
    target = s->topIndex + s->pageRows < s->count ? s->topIndex + s->pageRows : s->count - 1;
    action = SB_LINEDOWN;
  }
  if (action >= 0 && target != s->selection) {
    const int old = s->selection;
    s->selection = target;
    if (old >= 0) RepaintEntry(old);
    if (Shown(target)) RepaintEntry(target);
    else SendMessageW(window_, WM_VSCROLL, action, 0);
  }
  // The scroll may have let other messages in; the window may be gone with this object.
  if (gvChildObject(window_) == this && InstanceAlive()) s->trackBusy = 0;
}

void GVListBoxCtrl::EndTracking() {
  GVListBoxCtrlState* s = state_;
  if (s->timerId) KillTimer(window_, s->timerId);
  s->timerId = 0;
  if (!s->tracking) return;
  s->tracking = 0;
  ReleaseCapture();
  if (!s->staysOpen) ShowWindow(window_, SW_HIDE);
  HWND control = instance_->window;
  if (!control) return;
  const int id = gvChildNotifyId(instance_, window_);
  // The last thing: the control may destroy this window while it handles the choice.
  SendMessageW(control, WM_COMMAND, MAKEWPARAM(id, GV_CHILD_CHOSEN), reinterpret_cast<LPARAM>(window_));
}

void GVListBoxCtrl::Destroy() {
  KillTimer(window_, kTrackTimer);  // known without the state, which may be gone
  if (state_ && InstanceAlive()) {
    for (int i = 0; i < state_->count; ++i)
      if (state_->entries[i]) KcPoolFree(state_->pool, state_->entries[i]);
    if (state_->entries) KcPoolFree(state_->pool, state_->entries);
    KcPoolFree(state_->pool, state_);
  }
  state_ = nullptr;
  RemovePropW(window_, MAKEINTATOM(gvModule().notifyAtom));
  Detach();
}

LRESULT GVListBoxCtrl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    Destroy();
    return 0;
  }
  // Without its state (the instance went first) the window is a plain one.
  if (!state_ || !InstanceAlive()) return DefWindowProcW(window_, message, wParam, lParam);
  GVListBoxCtrlState* s = state_;
  switch (message) {
    case WM_SIZE:
      s->width = LOWORD(lParam);
      s->height = HIWORD(lParam);
      UpdatePage();
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      EraseBackground(reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ACTIVATE:
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(window_, nullptr, TRUE);
      if (MeasureLineHeight()) UpdatePage();
      return 0;
    case WM_TIMER:
      if (wParam && wParam == s->timerId && !s->trackBusy) {
        POINT point;
        GetCursorPos(&point);
        ScreenToClient(window_, &point);
        TrackStep(point.y);
      }
      return 0;
    case WM_VSCROLL:
      Scroll(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking && !s->trackBusy) TrackStep(static_cast<int16_t>(HIWORD(lParam)));
      return 0;
    case WM_LBUTTONDOWN:
      TrackStep(static_cast<int16_t>(HIWORD(lParam)));
      if (gvChildObject(window_) != this || !InstanceAlive()) return 0;
      s->tracking = 1;
      SetCapture(window_);
      s->timerId = static_cast<uint16_t>(SetTimer(window_, kTrackTimer, kTrackTicks, nullptr));
      return 0;
    case WM_LBUTTONUP:
      EndTracking();
      return 0;
    case WM_MOUSEWHEEL:
      return gvMouseWheel(instance_->report, window_, lParam, wParam, s->pageRows, 1);
    case GV_LIST_ADD:
      return Add(reinterpret_cast<const wchar_t*>(lParam));
    case GV_LIST_FIND_EXACT:
      return FindExact(static_cast<int>(wParam), reinterpret_cast<const wchar_t*>(lParam));
    case GV_LIST_COUNT:
      return s->count;
    case GV_LIST_SELECTION:
      return s->selection;
    case GV_LIST_SELECTED_TEXT:
      return CopySelected(reinterpret_cast<wchar_t*>(lParam), wParam);
    case GV_LIST_RESET:
      Reset();
      return 0;
    case GV_LIST_SELECT:
      return Select(static_cast<int>(wParam));
    case GV_LIST_SORT:
      if (s->sorted && s->count >= 2)
        KcSortArray(
            reinterpret_cast<void**>(s->entries), static_cast<uint32_t>(s->count), [](const void* a, const void* b) {
              return lstrcmpW(entryText(static_cast<const wchar_t*>(a)), entryText(static_cast<const wchar_t*>(b)));
            });
      return 0;
    case GV_LIST_NEXT_BY_CHAR:
      return NextByChar(static_cast<wchar_t>(wParam));
    case GV_LIST_FIND_PREFIX:
      return FindPrefix(static_cast<int>(wParam), reinterpret_cast<const wchar_t*>(lParam));
    case GV_LIST_SHOW_ENTRY:
      return ShowEntry(static_cast<int>(wParam));
    case GV_LIST_TYPE_AHEAD:
      return TypeAhead(reinterpret_cast<const wchar_t*>(lParam));
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

namespace {

GVListBoxCtrl* listOf(HWND list) {
  wchar_t name[32] = {};
  if (!list || !GetClassNameW(list, name, 32) || lstrcmpW(name, GV_WINDOW_CLASS_LISTBOX) != 0) return nullptr;
  auto* object = static_cast<GVListBoxCtrl*>(gvChildObject(list));
  return object && object->InstanceAlive() ? object : nullptr;
}

}  // namespace

int gvIsListChild(HWND window) { return listOf(window) ? 1 : 0; }

int gvListCount(HWND list) {
  GVListBoxCtrl* object = listOf(list);
  return object ? object->Count() : -1;
}

int gvListSelection(HWND list) {
  GVListBoxCtrl* object = listOf(list);
  return object ? object->Selection() : -1;
}

LRESULT CALLBACK gvListBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return gvChildWindowProc<GVListBoxCtrl>(window, message, wParam, lParam);
}
