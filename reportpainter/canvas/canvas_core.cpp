// The canvas record behind a window, its live-handle registry, pool allocation, colours,
// the unit and screen conversions, the extent and invalidation.
#include <windows.h>

#include <limits.h>
#include <string.h>

#include <unordered_map>
#include <vector>

#include "canvas/canvas_internal.h"

namespace kxgvd {

namespace {

// The live handles of one canvas, in an open-addressed table: a canvas registers a handle
// for every gob, band, column and attribute record it makes and lets it go when the record
// goes, and a set of nodes would take a heap block and give it back for each.
class LiveSet {
 public:
  void insert(const void* handle) {
    if (count(handle)) return;
    if ((filled_ + 1) * 2 > slots_.size()) Rehash();
    size_t at = Home(handle);
    while (slots_[at] && slots_[at] != Gone()) at = (at + 1) & (slots_.size() - 1);
    if (!slots_[at]) ++filled_;
    slots_[at] = handle;
    ++size_;
  }
  void erase(const void* handle) {
    if (size_t at = Slot(handle); at != kNone) {
      slots_[at] = Gone();
      --size_;
    }
  }
  size_t count(const void* handle) const { return Slot(handle) != kNone ? 1 : 0; }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  // The mark of a place whose handle went: the search goes on past it. No record lies at
  // address 1.
  static const void* Gone() { return reinterpret_cast<const void*>(uintptr_t{1}); }
  // The top bits of the multiplied address: records lie at multiples of the heap's block
  // size, so the low bits of an address (and of its product) hardly differ from one to the
  // next and would crowd the handles into runs.
  size_t Home(const void* handle) const {
    const auto bits = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
    return (bits * 2654435761u) >> shift_;
  }
  size_t Slot(const void* handle) const {
    if (slots_.empty() || !handle || handle == Gone()) return kNone;
    for (size_t at = Home(handle);; at = (at + 1) & (slots_.size() - 1)) {
      if (slots_[at] == handle) return at;
      if (!slots_[at]) return kNone;
    }
  }
  // Room for four times the live handles (at least 64 places), the marks of gone ones left.
  void Rehash() {
    size_t capacity = 64;
    int bits = 6;
    while (capacity < (size_ + 1) * 4) {
      capacity *= 2;
      ++bits;
    }
    shift_ = 32 - bits;
    std::vector<const void*> old(capacity, nullptr);
    old.swap(slots_);
    filled_ = size_ = 0;
    for (const void* handle : old)
      if (handle && handle != Gone()) insert(handle);
  }
  std::vector<const void*> slots_;
  size_t size_ = 0;
  size_t filled_ = 0;  // places holding a handle or the mark of a gone one
  int shift_ = 26;     // 32 less the bits of the table's size
};

std::unordered_map<const KXDrawCanvas*, LiveSet>& Registry() {
  static std::unordered_map<const KXDrawCanvas*, LiveSet> registry;
  return registry;
}

// Rounding half away from zero of a / b for b > 0 with the addend given for non-negative a.
int32_t SignedRound(int64_t a, int64_t addend, int64_t b) {
  return static_cast<int32_t>((a >= 0 ? a + addend : a - addend) / b);
}

// The canvas last found, so that a caller's run of calls on one canvas asks the window
// manager once: it stands while the canvas is registered with that window.
HWND lastWindow = nullptr;
KXDrawCanvas* lastCanvas = nullptr;

// The live handles of the canvas last asked about, so that a writer's run of calls on one
// canvas finds its registry entry once (the entries stay where they are until forgotten).
const KXDrawCanvas* liveCanvas = nullptr;
LiveSet* liveHandles = nullptr;
// The handles last found live on it: a writer asks about one control, its band and its
// attributes many times in a row.
constexpr size_t kRecentLive = 4;
const void* recentLive[kRecentLive] = {};
size_t nextLive = 0;

void ForgetRecentLive() {
  for (const void*& handle : recentLive) handle = nullptr;
}

bool RecentlyLive(const void* handle) {
  for (const void* recent : recentLive)
    if (recent == handle) return true;
  return false;
}

// The handle takes the oldest place of the ring.
void RememberLive(const void* handle) {
  recentLive[nextLive] = handle;
  nextLive = (nextLive + 1) % kRecentLive;
}

LiveSet* LiveHandles(const KXDrawCanvas* canvas) {
  if (canvas == liveCanvas) return liveHandles;
  auto it = Registry().find(canvas);
  if (it == Registry().end()) return nullptr;
  liveCanvas = canvas;
  liveHandles = &it->second;
  ForgetRecentLive();
  return liveHandles;
}

}  // namespace

KXDrawCanvas* CanvasOf(HWND window) {
  if (!window) return nullptr;
  // The canvas last found is registered until ForgetCanvas, which lets it go.
  if (window == lastWindow && lastCanvas && lastCanvas->window == window) return lastCanvas;
  if (!IsWindow(window)) return nullptr;
  wchar_t name[16] = {};
  // Only a canvas window keeps a canvas record in window long 0.
  if (!GetClassNameW(window, name, 16) || lstrcmpiW(name, L"kxdraw170") != 0) return nullptr;
  auto* canvas = reinterpret_cast<KXDrawCanvas*>(GetWindowLongPtrW(window, 0));
  if (!canvas || !Registry().count(canvas) || canvas->window != window) return nullptr;
  lastWindow = window;
  lastCanvas = canvas;
  return canvas;
}

void RegisterCanvas(KXDrawCanvas* canvas) { Registry()[canvas]; }
void ForgetCanvas(KXDrawCanvas* canvas) {
  if (canvas == lastCanvas) lastWindow = nullptr, lastCanvas = nullptr;
  if (canvas == liveCanvas) liveCanvas = nullptr, liveHandles = nullptr, ForgetRecentLive();
  Registry().erase(canvas);
}

void AddLive(KXDrawCanvas* canvas, const void* handle) {
  if (auto* handles = LiveHandles(canvas)) handles->insert(handle);
}
void RemoveLive(KXDrawCanvas* canvas, const void* handle) {
  for (const void*& recent : recentLive)
    if (recent == handle) recent = nullptr;
  if (auto* handles = LiveHandles(canvas)) handles->erase(handle);
}
bool IsLive(const KXDrawCanvas* canvas, const void* handle) {
  if (!canvas || !handle) return false;
  const auto* handles = LiveHandles(canvas);
  if (!handles) return false;
  if (RecentlyLive(handle)) return true;
  if (!handles->count(handle)) return false;
  RememberLive(handle);
  return true;
}
void NoteLive(KXDrawCanvas* canvas, const void* handle) {
  if (canvas && handle && LiveHandles(canvas) && !RecentlyLive(handle)) RememberLive(handle);
}
bool IsLiveAnywhere(const void* handle) {
  if (!handle) return false;
  for (const auto& entry : Registry())
    if (entry.second.count(handle)) return true;
  return false;
}
KXDrawGob* LiveGob(KXDrawCanvas* canvas, KXDrawGob* gob) { return IsLive(canvas, gob) ? gob : nullptr; }
KXDrawBand* LiveBand(KXDrawCanvas* canvas, KXDrawBand* band) {
  if (reinterpret_cast<uintptr_t>(band) <= KXDRAW_MAX_INVALID_BAND) return nullptr;
  return IsLive(canvas, band) ? band : nullptr;
}
KXDrawAttribute* LiveAttribute(KXDrawCanvas* canvas, KXDrawAttribute* record) {
  return IsLive(canvas, record) ? record : nullptr;
}
KXDrawColumn* LiveColumn(KXDrawCanvas* canvas, KXDrawColumn* column) {
  return IsLive(canvas, column) ? column : nullptr;
}

void* Alloc(KXDrawCanvas* canvas, size_t bytes) {
  void* block = KcPoolAlloc(canvas->pool, bytes, canvas->subPool);
  if (block) memset(block, 0, bytes);
  return block;
}
wchar_t* Dup(KXDrawCanvas* canvas, const wchar_t* text) {
  return KcPoolStrDup(canvas->pool, text ? text : L"", canvas->subPool);
}
void Free(KXDrawCanvas* canvas, void* block) {
  if (block) KcPoolFree(canvas->pool, block);
}

COLORREF ColorValue(uint32_t value) {
  if (value & 0x40000000u) return GetSysColor(COLOR_WINDOW);
  if (value & 0x10000000u) return GetSysColor(COLOR_APPWORKSPACE);
  if (value & 0x20000000u) return GetSysColor(COLOR_WINDOW);
  if (value & 0x4000000u) return GetSysColor(COLOR_BTNFACE);
  if (value & 0x2000000u) return GetSysColor(COLOR_WINDOWTEXT);
  if (value & 0x8000000u) {
    const int index = static_cast<int>(value & 0xFFFF);
    return index < 128 ? GetSysColor(index) : (index == 128 ? RGB(0, 0, 255) : RGB(255, 0, 0));
  }
  return value & 0xFFFFFF;
}

int32_t LxToPx(const KXDrawCanvas* c, int32_t x) {
  const int64_t v = x, dpi = c->dpiX;
  switch (c->units) {
    case 1:
      return x;
    case 2:
      return static_cast<int32_t>((v * dpi + 499) / 1000);
    case 3:
      return static_cast<int32_t>((v * dpi + 1269) / 2540);
    default:
      return SignedRound(v * dpi * 7, 1536, 3072);
  }
}
int32_t LyToPy(const KXDrawCanvas* c, int32_t y) {
  const int64_t v = y, dpi = c->dpiY;
  switch (c->units) {
    case 1:
      return y;
    case 2:
      return static_cast<int32_t>((v * dpi + 499) / 1000);
    case 3:
      return static_cast<int32_t>((v * dpi + 1269) / 2540);
    default:
      return SignedRound(v * dpi, 192, 384);
  }
}
int32_t PxToLx(const KXDrawCanvas* c, int32_t x) {
  const int64_t v = x, dpi = c->dpiX ? c->dpiX : 96;
  switch (c->units) {
    case 1:
      return x;
    case 2:
      return static_cast<int32_t>(v * 1000 / dpi);
    case 3:
      return static_cast<int32_t>(v * 2540 / dpi);
    default:
      return SignedRound(v * 6144, 7 * dpi, 14 * dpi);
  }
}
int32_t PyToLy(const KXDrawCanvas* c, int32_t y) {
  const int64_t v = y, dpi = c->dpiY ? c->dpiY : 96;
  switch (c->units) {
    case 1:
      return y;
    case 2:
      return static_cast<int32_t>(v * 1000 / dpi);
    case 3:
      return static_cast<int32_t>(v * 2540 / dpi);
    default:
      return SignedRound(v * 768, dpi, 2 * dpi);
  }
}

namespace {
int32_t ClampScreen(int64_t v) { return v > 2147483637LL ? 2147483637 : static_cast<int32_t>(v); }
}  // namespace

int32_t ScreenX(const KXDrawCanvas* c, int32_t x) {
  const int64_t scaled = c->zoom ? static_cast<int64_t>(x) * c->zoom / 100 : x;
  return ClampScreen(static_cast<int64_t>(c->originX) - c->scrollX + scaled);
}
int32_t ScreenY(const KXDrawCanvas* c, int32_t y) {
  const int64_t scaled = c->zoom ? static_cast<int64_t>(y) * c->zoom / 100 : y;
  return ClampScreen(static_cast<int64_t>(c->originY) - c->scrollY + scaled);
}
int32_t DocumentX(const KXDrawCanvas* c, int32_t x) {
  return c->scrollX - c->originX + (c->zoom ? static_cast<int32_t>(static_cast<int64_t>(x) * 100 / c->zoom) : x);
}
int32_t DocumentY(const KXDrawCanvas* c, int32_t y) {
  return c->scrollY - c->originY + (c->zoom ? static_cast<int32_t>(static_cast<int64_t>(y) * 100 / c->zoom) : y);
}
double ZoomFactor(const KXDrawCanvas* c) {
  return (c->zoom == 0 || c->zoom == 100) ? 1.0 : static_cast<float>(c->zoom) / 100.0f;
}

namespace {
int32_t Span(int32_t a, int32_t b) {
  const int64_t d = static_cast<int64_t>(a) - b;
  const int64_t m = d < 0 ? -d : d;
  return m > INT_MAX ? INT_MAX : static_cast<int32_t>(m);
}
}  // namespace

void WidenX(KXDrawCanvas* c, int32_t x) {
  if (x > c->extentMaxX) c->extentMaxX = x;
  if (x < c->extentMinX) c->extentMinX = x;
  if (KXDrawGob* group = c->currentGroup) {
    auto* part = PartOf<KXDrawGroupPart>(group);
    if (x > part->maxX) part->maxX = x;
    if (x < part->minX) part->minX = x;
  }
  const int32_t width = Span(c->extentMaxX, c->extentMinX);
  if (width > c->documentWidth) c->documentWidth = width;
}
void WidenY(KXDrawCanvas* c, int32_t y) {
  if (y > c->extentMaxY) c->extentMaxY = y;
  if (y < c->extentMinY) c->extentMinY = y;
  if (KXDrawGob* group = c->currentGroup) {
    auto* part = PartOf<KXDrawGroupPart>(group);
    if (y > part->maxY) part->maxY = y;
    if (y < part->minY) part->minY = y;
  }
  const int32_t height = Span(c->extentMaxY, c->extentMinY);
  if (height > c->documentHeight) c->documentHeight = height;
}
void WidenRect(KXDrawCanvas* c, const RECT& r) {
  WidenX(c, r.left);
  WidenX(c, r.right);
  WidenY(c, r.top);
  WidenY(c, r.bottom);
}

int InvalidateDocument(KXDrawCanvas* c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool margin) {
  if (c->invalidationHeld) return 0;
  const int m = margin ? (c->handleWidth > c->handleHeight ? c->handleWidth : c->handleHeight) + 2 : 1;
  RECT r = {ScreenX(c, x1), ScreenY(c, y1), ScreenX(c, x2), ScreenY(c, y2)};
  r = {r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom, r.left < r.right ? r.right : r.left,
       r.top < r.bottom ? r.bottom : r.top};
  r.left -= m;
  r.top -= m;
  r.right = r.right > INT_MAX - m ? INT_MAX : r.right + m;
  r.bottom = r.bottom > INT_MAX - m ? INT_MAX : r.bottom + m;
  if (r.right < 0 || r.bottom < 0 || r.left > c->clientWidth || r.top > c->clientHeight) return 0;
  return InvalidateShown(c->window, &r, TRUE);
}

void HoldInvalidation(HWND window, bool hold) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return;
  c->invalidationHeld = hold ? 1 : 0;
  // Whatever was held back is painted together.
  if (!hold) InvalidateAll(c, true);
}

void InvalidateAll(KXDrawCanvas* c, bool erase) { InvalidateShown(c->window, nullptr, erase ? TRUE : FALSE); }

BOOL InvalidateShown(HWND window, const RECT* rect, BOOL erase) {
  return IsWindowVisible(window) ? InvalidateRect(window, rect, erase) : TRUE;
}

LRESULT Notify(KXDrawCanvas* c, int code) {
  if (!c->owner) return 0;
  return SendMessageW(c->owner, WM_COMMAND, MAKEWPARAM(c->controlId, code), reinterpret_cast<LPARAM>(c->window));
}

RECT Normalized(RECT r) {
  if (r.right < r.left) {
    const LONG t = r.left;
    r.left = r.right;
    r.right = t;
  }
  if (r.bottom < r.top) {
    const LONG t = r.top;
    r.top = r.bottom;
    r.bottom = t;
  }
  if (r.left == r.right) {
    --r.left;
    ++r.right;
  }
  if (r.top == r.bottom) {
    --r.top;
    ++r.bottom;
  }
  return r;
}

}  // namespace kxgvd

KXDRAW_API COLORREF kxDrawColorValue(uint32_t color) { return kxgvd::ColorValue(color); }
