// The three-dimensional page viewport of a control: with the report's viewport3d(...)
// quality above 0, the rows are cut into pages as the detail area of a page of the
// settings' size holds them (however large the window is), each page is painted off screen
// and handed to the renderer's viewport, which shows them turned, scaled and lit in one
// scene. A click turns the stack to the page under the pointer. Without a renderer, or
// when a renderer call fails, the report is painted flat.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"
#include "kxchart3d/kxchart3d.h"

struct GVInstance;
struct GVViewportRecord;
class GVGridvale;
class GVGridvaleCtrl;

// Messages of the viewport: 1372 makes the viewport object and sets its content-off
// flag (slots are filled without report content); 2062 from the host drops the picture
// (wParam 1: the pages too, as a change of the settings asks); 2060 goes to the parent
// with the picture's device context (wParam) and the control window (lParam) so that it
// may draw its background first.
enum : UINT {
  GV_MSG_VIEWPORT_CONTENT_OFF = GV_MSG_ALTERNATE_VIEW,
  GV_MSG_VIEWPORT_BACKGROUND = 2060,
  GV_MSG_VIEWPORT_REFRESH = 2062,
};

// At most this many page slots.
constexpr int32_t GV_VIEWPORT_MAX_SLOTS = 256;

// True when the instance's viewport settings ask for the viewport (quality above 0).
bool gvViewportActive(const GVInstance* instance);

class GVViewport3DView {
 public:
  GVViewport3DView(GVGridvale* report, GVGridvaleCtrl* control);
  ~GVViewport3DView();
  GVViewport3DView(const GVViewport3DView&) = delete;
  GVViewport3DView& operator=(const GVViewport3DView&) = delete;

  // Binds the renderer and makes the viewport; nothing without a renderer.
  void EnsureViewport();
  void DestroyViewport();
  void DropPicture();
  // Paints the page slots and hands them to the viewport.
  void LoadPages();
  void TurnBack(int32_t count);
  void TurnForward(int32_t count);
  void TrackPointer(int x, int y);
  void TurnToClicked(int x, int y);
  // Renders the scene (when no picture is cached) and copies it to dc: false when there
  // is no viewport to paint, so that the caller paints the report flat.
  bool Paint(HDC dc);
  // The scroll position of the page before or after the page at `position`.
  int32_t PreviousPageStart(int32_t position);
  int32_t NextPageStart(int32_t position);

  void SetContentOff() { contentOff_ = 1; }
  int32_t PageUnderPointer() const { return pageUnderPointer_; }
  // The current page (1-based).
  int32_t CurrentPage() const;

 private:
  struct Settings;
  Settings Read() const;
  // Paints the page starting at `position` into the page picture, content unless off.
  void PaintPage(const Settings& settings, int32_t position, bool content);
  bool MakePagePicture(const Settings& settings);
  void DropPagePicture();
  // The height of the rows one page shows (pixels, at least 1): the page size the settings
  // give less the header and footer bands.
  int32_t PageStep() const;
  // The report's rows (and its summary) end before `position`.
  bool PastEnd(int32_t position) const;
  void Failed();

  GVGridvale* report_;
  GVGridvaleCtrl* control_;
  KXD3DVIEWPORT viewport_ = nullptr;
  HBITMAP picture_ = nullptr;
  HDC pictureDc_ = nullptr;
  HGDIOBJ pictureOld_ = nullptr;
  int32_t pictureWidth_ = 0, pictureHeight_ = 0;
  int32_t pageUnderPointer_ = 0;
  int32_t contentOff_ = 0;
  int32_t firstLoaded_ = 0, lastLoaded_ = 0;
  int32_t pastEnd_ = 0;
  int32_t slots_ = 0;
  bool failed_ = false;
  // The page picture while pages are painted.
  HDC pageDc_ = nullptr;
  HBITMAP pageBitmap_ = nullptr;
  HGDIOBJ pageOld_ = nullptr;
};
