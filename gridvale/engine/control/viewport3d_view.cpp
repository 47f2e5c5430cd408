// The three-dimensional page viewport: the pages of the detail area painted off screen and
// shown through the renderer's viewport.
#include "control/viewport3d_view.h"

#include <algorithm>
#include <new>

#include "control/control_object.h"
#include "core/direct3d_binding.h"
#include "core/instance.h"
#include "core/units.h"
#include "core/viewport_record.h"
#include "expr/attr_eval.h"
#include "layout/paint_entry.h"
#include "model/gridvale.h"
#include "model/geometry.h"
#include "model/layout_state.h"
#include "model/settings/viewport3d.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The expressions of the record, in its order.
enum {
  // Each value is the subscript valueOf uses in record->values, so inserting or moving one here
  // shifts the settings behind it.
  kTotalVisible,
  kFocalPosition,
  kReflection,
  kRotationX,
  kRotationY,
  kRotationZ,
  kScalingWidth,
  kScalingHeight,
  kTranslationX,
  kTranslationY,
  kTranslationZ,
  kTransparency,
};

GVViewportRecord* recordOf(const GVInstance* instance) {
  return instance ? static_cast<GVViewportRecord*>(instance->viewportSettings) : nullptr;
}

double valueOf(GVInstance* instance, const GVViewportRecord* record, int which, double absent) {
  GVExprNode* node = record ? record->values[which] : nullptr;
  return node ? gvEvalAttrDouble(instance, node) : absent;
}

int32_t wholeOf(GVInstance* instance, const GVViewportRecord* record, int which, int32_t absent) {
  const double v = valueOf(instance, record, which, absent);
  // Written as a negated range test so that NaN, which fails both comparisons, also gives the
  // absent value. 3e9 gives it too, as converting it to int32_t would be undefined; 2.9 becomes 2.
  if (!(v >= -2147483647.0 && v <= 2147483647.0)) return absent;
  return static_cast<int32_t>(v);
}

// The height of the rows one page shows: the page less the header and footer bands, as
// the detail area is the window less them. 0 without a page height.
int32_t pageRowsHeight(const GVInstance* instance, const GVViewportRecord* record) {
  // For example, a 600-pixel page with a 40-pixel header and a 20-pixel footer leaves 540. Bands
  // that fill the whole page give 0, which sends PageStep to the window's own detail area.
  if (!record) return 0;
  int32_t height = gvUnitsToPixelsY(instance, record->pagesHeight);
  if (height <= 0) return 0;
  for (const GVBandRecord* band = instance->headerBands; band; band = band->next)
    height -= gvUnitsToPixelsY(instance, band->height);
  if (instance->footerBand) height -= gvUnitsToPixelsY(instance, instance->footerBand->height);
  return height > 0 ? height : 0;
}

// Where the report's rows end: the bottom of the last row plus the summary band.
int32_t rowsEnd(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  const int32_t rows = data && data->primary ? data->primary->rowCount : 0;
  // Three rows of 20 pixels put the last one at 40 and the end at 60; a 30-pixel summary moves it
  // to 90. Without rows only the summary counts.
  int32_t end = rows > 0 ? gvRowYOffset(data, rows - 1) + gvRowHeight(data, rows - 1) : 0;
  if (instance->summaryBand) end += gvUnitsToPixelsY(instance, instance->summaryBand->height);
  return end;
}

SIZE clientOf(HWND window) {
  RECT client = {};
  if (window) GetClientRect(window, &client);
  return SIZE{client.right, client.bottom};
}

}  // namespace

// RouteViewport handles painting and mouse messages only while this holds, so a record with
// quality 0 leaves the control flat.
bool gvViewportActive(const GVInstance* instance) {
  const GVViewportRecord* record = recordOf(instance);
  return record && record->quality > 0;
}

// The settings evaluated once for one load or turn, in pixels. The defaults describe a report
// without a viewport: 0 slots stop LoadPages and a width of 0 stops MakePagePicture. The focal
// slot counts from 1.
struct GVViewport3DView::Settings {
  GVInstance* instance = nullptr;
  int32_t slots = 0;
  int32_t focal = 1;
  int32_t width = 0, height = 0;
  int32_t step = 0;
};

GVViewport3DView::GVViewport3DView(GVGridvale* report, GVGridvaleCtrl* control) : report_(report), control_(control) {}

GVViewport3DView::~GVViewport3DView() {
  DestroyViewport();
  DropPicture();
  DropPagePicture();
}

// Evaluates expressions on each call, so callers read once and pass the result along. The slot
// count is held to 0 through GV_VIEWPORT_MAX_SLOTS, but the focal slot is taken as given and may
// lie outside the slots.
GVViewport3DView::Settings GVViewport3DView::Read() const {
  Settings s;
  s.instance = control_ ? control_->Instance() : nullptr;
  const GVViewportRecord* record = recordOf(s.instance);
  if (!record) return s;
  s.slots = std::clamp(wholeOf(s.instance, record, kTotalVisible, 1), 0, GV_VIEWPORT_MAX_SLOTS);
  s.focal = wholeOf(s.instance, record, kFocalPosition, 1);
  s.width = gvUnitsToPixelsX(s.instance, record->pagesWidth);
  s.height = gvUnitsToPixelsY(s.instance, record->pagesHeight);
  s.step = PageStep();
  return s;
}

// The instance counts the focal page from 0, the arithmetic here from 1.
int32_t GVViewport3DView::CurrentPage() const {
  const GVInstance* instance = control_ ? control_->Instance() : nullptr;
  return instance ? instance->viewportFocalPage + 1 : 1;
}

void GVViewport3DView::EnsureViewport() {
  if (viewport_ || failed_) return;
  gvBindDirect3D();
  const GVD3DAPI& api = gvDirect3DApi();
  // A missing binding or session does not set failed_, so a later paint tries again; only a
  // refused viewport gives up for good.
  if (!gvDirect3DBound() || !gvDirect3DSession()) return;
  viewport_ = api.CreateViewportI(gvDirect3DSession());
  if (!viewport_) {
    Failed();
    return;
  }
}

void GVViewport3DView::DestroyViewport() {
  if (!viewport_) return;
  if (gvDirect3DApi().DestroyI) gvDirect3DApi().DestroyI(viewport_);
  viewport_ = nullptr;
}

void GVViewport3DView::DropPicture() {
  if (pictureDc_) {
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first. pictureOld_ is still null when Paint gives up before selecting the picture.
    if (pictureOld_) SelectObject(pictureDc_, pictureOld_);
    DeleteDC(pictureDc_);
  }
  if (picture_) DeleteObject(picture_);
  pictureDc_ = nullptr;
  picture_ = nullptr;
  pictureOld_ = nullptr;
}

void GVViewport3DView::Failed() {
  // A renderer that fails once is left alone: the report is painted flat from now on.
  DestroyViewport();
  DropPicture();
  failed_ = true;
}

bool GVViewport3DView::MakePagePicture(const Settings& s) {
  // An existing picture is reused without comparing sizes. LoadPages and the turns therefore drop
  // it when they finish, so that the next call follows changed page settings.
  if (pageDc_) return true;
  if (s.width <= 0 || s.height <= 0) return false;
  HDC screen = GetDC(nullptr);
  pageDc_ = CreateCompatibleDC(screen);
  // Made from the screen's context, because a new memory context holds a monochrome bitmap and one
  // compatible with it would be monochrome too.
  pageBitmap_ = pageDc_ ? CreateCompatibleBitmap(screen, s.width, s.height) : nullptr;
  ReleaseDC(nullptr, screen);
  if (!pageBitmap_) {
    if (pageDc_) DeleteDC(pageDc_);
    pageDc_ = nullptr;
    return false;
  }
  pageOld_ = SelectObject(pageDc_, pageBitmap_);
  return true;
}

void GVViewport3DView::DropPagePicture() {
  if (pageDc_) {
    SelectObject(pageDc_, pageOld_);
    DeleteDC(pageDc_);
  }
  if (pageBitmap_) DeleteObject(pageBitmap_);
  pageDc_ = nullptr;
  pageBitmap_ = nullptr;
  pageOld_ = nullptr;
}

// Never less than 1, so that adding a step to a position always moves forward.
int32_t GVViewport3DView::PageStep() const {
  const GVInstance* in = control_ ? control_->Instance() : nullptr;
  if (!in) return 1;
  // The pages are cut at the page size the settings give, whatever the window's size.
  if (const int32_t page = pageRowsHeight(in, recordOf(in)); page > 0) return page;
  const int32_t area = in->visibleHeight > 0 ? in->visibleHeight : gvDetailAreaHeight(in);
  return area > 0 ? area : 1;
}

bool GVViewport3DView::PastEnd(int32_t position) const {
  // The first page is shown even when the report has nothing to show on it.
  if (position < 0) return true;
  // With the rows ending at 90, position 89 still has something to show and 90 does not. Position
  // 0 is never past the end.
  return position > 0 && position >= rowsEnd(control_->Instance());
}

// With 30-pixel rows and a step of 100, the page at 0 would end inside the row from 90 to 120, so
// the next page starts at 90. A row taller than the page starts at or before the position, and the
// plain step then cuts through it.
int32_t GVViewport3DView::NextPageStart(int32_t position) {
  GVInstance* in = control_->Instance();
  const int32_t step = PageStep();
  // The next page starts at the first row that does not fit whole into this one; a last
  // row that ends inside this page leaves none for the next.
  const int32_t end = position + step;
  const int32_t row = gvRowAtPosition(in, end);
  const int32_t y = gvRowPosition(in, row, nullptr);
  return y > position && y <= end && y + gvRowHeight(in->rowData, row) > end ? y : end;
}

// The counterpart of NextPageStart. With 30-pixel rows, a step of 100 and position 180, the page
// may reach back to 80; the row at 60 starts too early, so the next one, at 90, begins the page.
// Where no row start fits, the plain step is used.
int32_t GVViewport3DView::PreviousPageStart(int32_t position) {
  GVInstance* in = control_->Instance();
  const int32_t step = PageStep();
  if (position <= 0) return 0;
  // The first row whose distance to the position fits into one page.
  const int32_t from = position - step > 0 ? position - step : 0;
  int32_t row = gvRowAtPosition(in, from);
  int32_t y = gvRowPosition(in, row, nullptr);
  if (y >= 0 && y < from) y = gvRowPosition(in, row + 1, nullptr);
  return y >= 0 && y < position ? y : from;
}

// Moves the instance's scroll position and top row to the page and leaves them there, so every
// caller saves them first and restores them afterwards. Without content the page gets its
// background only.
void GVViewport3DView::PaintPage(const Settings& s, int32_t position, bool content) {
  GVInstance* in = s.instance;
  in->verticalPosition = position;
  in->topRow = gvRowAtPosition(in, position);
  gvComputeVisibleRows(in, 0);
  const RECT page = {0, 0, s.width, s.height};
  // The same context serves page after page, so a clip left by the previous one must not cut this
  // one.
  SelectClipRgn(pageDc_, nullptr);
  gvSetTextMapMode(pageDc_);
  GVGridvaleCtrl::PaintBackground(in, pageDc_, &page, 1);
  if (!content || !report_) return;
  HRGN region = CreateRectRgn(0, 0, s.width, s.height * 5);
  PAINTSTRUCT request = {};
  request.hdc = pageDc_;
  request.rcPaint = page;
  GVPaintContext context;
  context.dc = pageDc_;
  context.request = &request;
  context.updateRect = page;
  context.updateRegion = region;
  gvPaintReport(report_, &context);
  if (region) DeleteObject(region);
}

// Fills all slots of the viewport from the current page. The report is borrowed for it: position,
// top row and display size are set for the pages and put back before the method ends, whether or
// not a renderer call failed.
void GVViewport3DView::LoadPages() {
  const Settings s = Read();
  if (s.slots < 1 || !s.instance) return;
  EnsureViewport();
  if (!viewport_) return;
  const GVD3DAPI& api = gvDirect3DApi();
  if (FAILED(api.SetNumberOfPagesI(viewport_, s.slots))) return Failed();
  const int32_t slots = api.GetNumberOfPagesI(viewport_);
  // The renderer may grant a different number of slots than asked for. Its count is used if it
  // lies in range, otherwise the requested one.
  slots_ = slots > 0 && slots <= GV_VIEWPORT_MAX_SLOTS ? slots : s.slots;
  if (!MakePagePicture(s)) return;
  GVInstance* in = s.instance;
  const int32_t savedPosition = in->verticalPosition, savedTop = in->topRow;
  const GVLayoutState* state = gvLayoutStateIfAny(in);
  const int32_t displayWidth = state ? state->displayWidth : 0, displayHeight = state ? state->displayHeight : 0;
  report_->SetDisplaySize(s.width, s.height);

  const int32_t page = CurrentPage();
  // Position of slot 1. With page 3 in focal slot 2 and a step of 540 it is 540, the start of page
  // 2. With page 1 in focal slot 3 it would be negative, so two slots stay empty and slot 3 starts
  // at 0.
  int32_t empty = 0, position = (page - s.focal) * s.step;
  if (page - s.focal < 0) {
    empty = s.focal - page;
    position = 0;
  }
  firstLoaded_ = lastLoaded_ = position;
  pastEnd_ = 0;
  bool ok = true;
  for (int32_t slot = 1; slot <= slots_ && ok; ++slot) {
    // With the content off, no slot is disabled and each one gets a bare background. Otherwise the
    // position stands still once it is past the end, so all later slots are disabled too.
    if (!contentOff_ && (slot <= empty || PastEnd(position))) {
      ok = SUCCEEDED(api.DisablePageI(viewport_, slot));
      // Counts only the slots behind the report's end, not the empty ones in front; the turns rely
      // on this number.
      if (slot > empty) ++pastEnd_;
      continue;
    }
    PaintPage(s, position, !contentOff_);
    ok = SUCCEEDED(api.SetPageI(viewport_, slot, pageDc_, s.width, s.height));
    lastLoaded_ = position;
    position = NextPageStart(position);
  }

  in->verticalPosition = savedPosition;
  in->topRow = savedTop;
  // Must follow the restored position, because PaintPage left the visible rows computed for the
  // last page it painted.
  gvComputeVisibleRows(in, 0);
  report_->SetDisplaySize(displayWidth, displayHeight);
  DropPagePicture();
  if (!ok) Failed();
}

// Pushes one page at a time onto the back of the stack, so the pages already loaded need no
// repainting. It needs a viewport that LoadPages has filled, since it continues from lastLoaded_
// and pastEnd_.
void GVViewport3DView::TurnForward(int32_t count) {
  const Settings s = Read();
  if (!viewport_ || count <= 0 || !MakePagePicture(s)) return;
  const GVD3DAPI& api = gvDirect3DApi();
  GVInstance* in = s.instance;
  const int32_t savedPosition = in->verticalPosition, savedTop = in->topRow;
  const GVLayoutState* state = gvLayoutStateIfAny(in);
  const int32_t displayWidth = state ? state->displayWidth : 0, displayHeight = state ? state->displayHeight : 0;
  report_->SetDisplaySize(s.width, s.height);
  bool ok = true;
  for (int32_t k = 0; k < count && ok; ++k) {
    const int32_t next = NextPageStart(lastLoaded_);
    // Once a slot at the back lies past the end, no further page can follow it.
    const bool later = pastEnd_ == 0 && !PastEnd(next);
    // The stack moves by one slot even when no page is left, so a bare page is pushed and its
    // slot, the last, is disabled below.
    PaintPage(s, later ? next : 0, later && !contentOff_);
    ok = SUCCEEDED(api.PagePushBackI(viewport_, pageDc_));
    if (later) {
      lastLoaded_ = next;
    } else {
      ok = ok && SUCCEEDED(api.DisablePageI(viewport_, slots_));
      ++pastEnd_;
    }
    firstLoaded_ = NextPageStart(firstLoaded_);
  }
  in->viewportFocalPage += count;
  in->verticalPosition = savedPosition;
  in->topRow = savedTop;
  gvComputeVisibleRows(in, 0);
  report_->SetDisplaySize(displayWidth, displayHeight);
  DropPagePicture();
  // The cached scene shows the old arrangement. Dropping it makes the next paint render again,
  // with the viewport and its pages kept.
  DropPicture();
  if (!ok) Failed();
}

// The mirror of TurnForward: pages enter at slot 1, and those before the first page become bare,
// disabled slots.
void GVViewport3DView::TurnBack(int32_t count) {
  const Settings s = Read();
  if (!viewport_ || count <= 0 || !MakePagePicture(s)) return;
  const GVD3DAPI& api = gvDirect3DApi();
  GVInstance* in = s.instance;
  const int32_t savedPosition = in->verticalPosition, savedTop = in->topRow;
  const GVLayoutState* state = gvLayoutStateIfAny(in);
  const int32_t displayWidth = state ? state->displayWidth : 0, displayHeight = state ? state->displayHeight : 0;
  report_->SetDisplaySize(s.width, s.height);
  bool ok = true;
  // The slots in front of page 1 stay empty: the current page counts them.
  int32_t page = CurrentPage() - s.focal + 1;
  for (int32_t k = 0; k < count && ok; ++k, --page) {
    const bool earlier = page > 1 && firstLoaded_ > 0;
    const int32_t previous = earlier ? PreviousPageStart(firstLoaded_) : 0;
    PaintPage(s, previous, earlier && !contentOff_);
    ok = SUCCEEDED(api.PagePushFrontI(viewport_, pageDc_));
    if (earlier) firstLoaded_ = previous;
    else ok = ok && SUCCEEDED(api.DisablePageI(viewport_, 1));
    // Each push at the front drops the last slot. If that slot was past the end, one fewer remains
    // there; otherwise the last loaded page is now the one before.
    if (pastEnd_ > 0) --pastEnd_;
    else lastLoaded_ = PreviousPageStart(lastLoaded_);
  }
  // Held at 0: going back two from the second page, index 1, ends on the first.
  in->viewportFocalPage = in->viewportFocalPage - count > 0 ? in->viewportFocalPage - count : 0;
  in->verticalPosition = savedPosition;
  in->topRow = savedTop;
  gvComputeVisibleRows(in, 0);
  report_->SetDisplaySize(displayWidth, displayHeight);
  DropPagePicture();
  DropPicture();
  if (!ok) Failed();
}

void GVViewport3DView::TrackPointer(int x, int y) {
  if (!viewport_) return;
  const int32_t page = gvDirect3DApi().PageUnderMouseI(viewport_, x, y);
  // Rendering again on each mouse move would be wasted work; only a change of page can alter what
  // the per-page expressions see.
  if (page == pageUnderPointer_) return;
  pageUnderPointer_ = page;
  DropPicture();
  InvalidateRect(control_->Window(), nullptr, FALSE);
}

void GVViewport3DView::TurnToClicked(int x, int y) {
  if (!viewport_) return;
  const int32_t clicked = gvDirect3DApi().PageUnderMouseI(viewport_, x, y);
  const int32_t focal = Read().focal;
  // 0 or less means no page was hit, and the focal page is already in place. With focal slot 2, a
  // click on slot 4 turns forward by 2 and one on slot 1 turns back by 1.
  if (clicked <= 0 || clicked == focal) return;
  if (clicked < focal) TurnBack(focal - clicked);
  else TurnForward(clicked - focal);
  InvalidateRect(control_->Window(), nullptr, FALSE);
}

// The rendered scene is kept in picture_, so most paints are a plain copy and only a dropped
// picture leads to rendering. False tells the caller to paint the report flat.
bool GVViewport3DView::Paint(HDC dc) {
  if (failed_ || !dc) return false;
  HWND window = control_->Window();
  const SIZE client = clientOf(window);
  if (client.cx <= 0 || client.cy <= 0) return false;
  const GVD3DAPI& api = gvDirect3DApi();
  if (!picture_) {
    if (!viewport_) {
      EnsureViewport();
      LoadPages();
    }
    // Tested again because LoadPages may have ended in Failed, which destroys the viewport.
    if (!viewport_) return false;
    HDC screen = GetDC(nullptr);
    pictureDc_ = CreateCompatibleDC(screen);
    picture_ = pictureDc_ ? CreateCompatibleBitmap(screen, client.cx, client.cy) : nullptr;
    ReleaseDC(nullptr, screen);
    if (!picture_) {
      DropPicture();
      return false;
    }
    pictureOld_ = SelectObject(pictureDc_, picture_);
    pictureWidth_ = client.cx;
    pictureHeight_ = client.cy;
    HGDIOBJ brush = SelectObject(pictureDc_, GetStockObject(WHITE_BRUSH));
    PatBlt(pictureDc_, 0, 0, client.cx, client.cy, PATCOPY);
    SelectObject(pictureDc_, brush);
    // The white fill stands unless the parent draws its own background into the context. The
    // message is sent, not posted, so the drawing is finished before SetBackgroundI takes the
    // picture.
    if (HWND parent = GetParent(window))
      SendMessageW(parent, GV_MSG_VIEWPORT_BACKGROUND, reinterpret_cast<WPARAM>(pictureDc_),
                   reinterpret_cast<LPARAM>(window));
    bool ok = SUCCEEDED(api.SetBackgroundI(viewport_, pictureDc_, client.cx, client.cy));
    GVInstance* in = control_->Instance();
    const GVViewportRecord* record = recordOf(in);
    // The per-page settings may ask for the page under the pointer and the page they set up.
    in->viewportPointerPage = pageUnderPointer_;
    for (int32_t slot = 1; slot <= slots_ && ok && record; ++slot) {
      // Set before the expressions are evaluated, as they may differ from slot to slot; it goes
      // back to 0 after the loop.
      in->viewportSetupPage = slot;
      // Scaling is in percent: 50 reaches the renderer as 0.5, and a missing setting as 1.
      const double sw = valueOf(in, record, kScalingWidth, 100), sh = valueOf(in, record, kScalingHeight, 100);
      const double tx = gvUnitsToPixelsX(in, wholeOf(in, record, kTranslationX, 0));
      const double ty = gvUnitsToPixelsY(in, wholeOf(in, record, kTranslationY, 0));
      // Depth is converted with the horizontal scale.
      const double tz = gvUnitsToPixelsX(in, wholeOf(in, record, kTranslationZ, 0));
      // The first call that fails ends the chain and the loop, and the view then falls back to
      // flat painting for good.
      ok = SUCCEEDED(api.ResetPageTransformI(viewport_, slot)) &&
           SUCCEEDED(api.ApplyScalingI(viewport_, slot, sw / 100, sh / 100, 1)) &&
           SUCCEEDED(api.ApplyRotationI(viewport_, slot, valueOf(in, record, kRotationX, 0),
                                        valueOf(in, record, kRotationY, 0), valueOf(in, record, kRotationZ, 0))) &&
           SUCCEEDED(api.ApplyTranslationI(viewport_, slot, tx, ty, tz)) &&
           SUCCEEDED(api.SetPageTransparencyI(viewport_, slot, wholeOf(in, record, kTransparency, 0))) &&
           SUCCEEDED(api.SetPageReflectionI(viewport_, slot, wholeOf(in, record, kReflection, 0)));
    }
    in->viewportSetupPage = 0;
    // The record is tested before its camera fields are read. The scene is rendered into the same
    // context that supplied the background, so RenderI has to come last.
    ok =
        ok && record &&
        SUCCEEDED(api.SetCameraI(viewport_, record->cameraDistance, record->cameraRotation, record->cameraElevation)) &&
        SUCCEEDED(api.SetOrthogonalI(viewport_, record->orthogonal)) && SUCCEEDED(api.RenderI(viewport_, pictureDc_));
    if (!ok) {
      Failed();
      return false;
    }
  }
  // Copies the size the picture was made with; RouteViewport drops the picture on WM_SIZE so that
  // it follows the window.
  return BitBlt(dc, 0, 0, pictureWidth_, pictureHeight_, pictureDc_, 0, 0, SRCCOPY) != FALSE;
}

// Slot 29: the scene's picture is dropped, so the next paint renders it again.
void GVGridvaleCtrl::RefreshAltView() {
  if (viewport3d_) viewport3d_->DropPicture();
}

// Slot 30: the pages are dropped with the viewport, so the next paint loads them again.
void GVGridvaleCtrl::ResetAltView() {
  // Both steps are needed: Paint looks at the picture first, and with one still cached it would
  // not make a new viewport.
  if (viewport3d_) viewport3d_->DestroyViewport();
  RefreshAltView();
}

// --- the control window's routing ---------------------------------------------------------

GVViewport3DView* GVGridvaleCtrl::Viewport3D(bool make) {
  // Stays null when memory runs out, so callers test the result even when they ask for the view to
  // be made.
  if (!viewport3d_ && make) viewport3d_ = new (std::nothrow) GVViewport3DView(report_, this);
  return viewport3d_;
}

// True means the message is fully handled with an answer of 0; false leaves it to the caller.
bool GVGridvaleCtrl::RouteViewport(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  *answer = 0;
  // Comes before the active test, so the request is remembered even while the viewport is switched
  // off.
  if (message == GV_MSG_VIEWPORT_CONTENT_OFF) {
    if (GVViewport3DView* view = Viewport3D(true)) view->SetContentOff();
    return true;
  }
  GVInstance* in = instance_;
  if (!gvViewportActive(in)) return false;
  const GVViewportRecord* record = recordOf(in);
  // Signed, because a captured mouse can lie left of or above the client area: 0xFFFF means -1.
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  // The mouse message that turns the stack: 1-6 as the setting numbers them.
  static const UINT kClickMessages[] = {WM_LBUTTONDOWN, WM_LBUTTONUP,     WM_RBUTTONDOWN,
                                        WM_RBUTTONUP,   WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK};
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      GVViewport3DView* view = Viewport3D(true);
      // Without a renderer the report is painted flat into the same context.
      if (dc && !(view && view->Paint(dc))) Paint(dc, &paint.rcPaint);
      EndPaint(window_, &paint);
      return true;
    }
    case WM_PRINTCLIENT: {
      GVViewport3DView* view = Viewport3D(true);
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (view && view->Paint(dc)) return true;
      return false;
    }
    case WM_SIZE:
      // The page pictures and the scene belong to the old size. The next paint makes the viewport
      // and loads its pages again.
      if (viewport3d_) {
        viewport3d_->DestroyViewport();
        viewport3d_->DropPicture();
      }
      OnSize(LOWORD(lParam), HIWORD(lParam), static_cast<UINT>(wParam));
      InvalidateRect(window_, nullptr, FALSE);
      return true;
    case GV_MSG_VIEWPORT_REFRESH:
      if (wParam == 1) ResetAltView();
      else RefreshAltView();
      InvalidateRect(window_, nullptr, FALSE);
      return true;
    case WM_MOUSEMOVE:
      // The move counts as handled even when the setting does not ask for tracking.
      if (viewport3d_ && record->refreshOnMouseover > 0) viewport3d_->TrackPointer(x, y);
      return true;
    default:
      break;
  }
  for (int k = 0; k < 6; ++k) {
    if (message != kClickMessages[k]) continue;
    // The setting counts from 1, so 3 picks WM_RBUTTONDOWN, at index 2. The other five messages
    // are swallowed without turning the stack.
    if (viewport3d_ && record->currentPageOnClick == k + 1) viewport3d_->TurnToClicked(x, y);
    return true;
  }
  return false;
}
