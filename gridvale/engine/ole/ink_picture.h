// Ink picture hosting: an ink picture column's OLE control holds two ink picture
// controls, a live one activated in place over the current cell for the pen, and an
// off-screen one that paints every other cell into a bitmap the cell keeps. Both are
// driven through kxcommon's ink picture wrapper (CKXInkPicture): picture and ink loading,
// the properties the column's settings give, and saving.
//
// A process whose system has no ink picture class makes no ink control: the first failed
// creation makes ink pictures unavailable for the rest of the process, after which
// activation and drawing do nothing.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_ink.h"
#include "ole/ink_events.h"

class KXOLECONTROL;

// {04A1E553-FE36-4FDE-865E-344194E69424}: the ink picture control.
constexpr CLSID CLSID_KXInkPicture = {0x04A1E553, 0xFE36, 0x4FDE, {0x86, 0x5E, 0x34, 0x41, 0x94, 0xE6, 0x94, 0x24}};

enum : int32_t {
  KX_INK_KIND_LOAD_ONLY = 98,  // load the cell's content into the off-screen control only
  KX_INK_ACTIVATED_IN_PLACE = 2,
  // The largest ink block a cell keeps in memory; a larger one lives in a temporary file.
  KX_INK_MEMORY_LIMIT = 10240,
};

// The wrapper of one ink picture control is kxcommon's CKXInkPicture (kc_ink.h): picture
// and ink loading, the properties the column's settings give (by member name through its
// Put), and saving. The hosting calls every wrapper member under the call guard.
//
// Makes the wrappers of a control: kxcommon's over the control's automation unless a
// host (the tests) gives another maker; the hosting deletes what it returns.
using KXInkPictureMaker = CKXInkPicture* (*)();
CKXInkPicture* kxNewInkPictureWrapper();
void kxSetInkPictureMaker(KXInkPictureMaker maker);

// The live wrapper's ink as the event sink's ink source.
class KXInkWrapperSource final : public IKXInkSource {
 public:
  CKXInkPicture* wrapper = nullptr;
  void* SaveInk(int32_t persistenceFormat, int32_t compression) override;
};

// The ink state of a control beyond the event sink's (ink_events.h).
struct KXOLEINKHOST {
  CKXInkPicture* liveWrapper = nullptr;
  CKXInkPicture* offscreenWrapper = nullptr;
  KXInkWrapperSource liveSource;
  IOleObject* offscreen = nullptr;
  KXInkPicEventSink* sink = nullptr;
  int32_t extentSet = 0;
  int32_t positionStored = 0;
  int32_t extentPending = 0;
};

// An ink activation request (2-byte packing): the cell, a verb request, the cell's
// picture file and its ink block.
#pragma pack(push, 2)
struct KXOLEINKACTIVATION {
  int32_t row;     // from 0
  int32_t column;  // from 1
  int32_t kind;    // the verb request's kinds, and KX_INK_KIND_LOAD_ONLY
  int16_t verb;
  HWND parent;
  RECT rect;  // pixels of the parent; a rectangle with a width becomes the ink rectangle
  MSG* message;
  const wchar_t* picture;
  const void* ink;
};
#pragma pack(pop)

// An ink draw request: the cell, where to draw it, its picture and ink, and the cell's
// own picture cache (width, height, bitmap), which drawing reads and keeps up to date.
struct KXOLEINKDRAW {
  int32_t row;
  int32_t column;
  HDC dc;
  RECT rect;
  int32_t reserved[2];
  const wchar_t* picture;
  const void* ink;
  int32_t cachedWidth;
  int32_t cachedHeight;
  HBITMAP cachedBitmap;
};

// An ink property: its code (ink_manager's GV_INK_PROP_*) and the value.
struct KXOLEINKPROPERTY {
  int32_t code;
  const int32_t* value;
};

// Whether ink pictures are unavailable in this process.
bool kxInkPicturesUnavailable();

// Puts the two ink picture controls of a class into the control: 0,
// KX_OLE_CONTROL_NOT_CREATED (the class cannot be had: ink pictures become unavailable)
// or KX_OLE_CONTROL_NO_OBJECT.
int32_t kxInkCreate(KXOLECONTROL* control, const CLSID& clsid);
// Activates the live control for a cell, or loads a cell into the off-screen one (kind
// 98): 0, KX_INK_ACTIVATED_IN_PLACE, KX_OLE_BAD_VERB_KIND, or the deactivation's code
// for kind 8. Nothing while the control is disabled or its sink is busy.
int32_t kxInkActivate(KXOLECONTROL* control, const KXOLEINKACTIVATION* request);
// Draws a cell that is not the active one: 0.
int32_t kxInkDraw(KXOLECONTROL* control, KXOLEINKDRAW* request);
// Sets a property on the wrappers (23 and 35 on both, the others on the live one; codes
// without a property change nothing): 0.
int32_t kxInkSetProperty(KXOLECONTROL* control, const KXOLEINKPROPERTY* property);
// The ink (from the off-screen wrapper) or the picture (from the live one) as a file:
// the wrapper's answer, 0 without a control or wrapper.
int32_t kxInkSaveInkFile(KXOLECONTROL* control, const wchar_t* path, int32_t format, int32_t compression);
int32_t kxInkSavePictureFile(KXOLECONTROL* control, const wchar_t* path, int16_t value, int32_t format);
// Posts a mouse message of the ink control to the container window: the button messages
// with wparam 0 and the point moved by the ink rectangle's corner, any other message
// with x and y as its wparam and lparam.
void kxInkForwardMouse(KXOLECONTROL* control, UINT message, int32_t x, int32_t y);
// A new ink rectangle: offered to the site, and when it changed (or `force`) stored and
// the object's extent set to it: 0 or the extent's failure.
int32_t kxInkSetRect(KXOLECONTROL* control, const RECT& rect, int32_t force);
// Releases the ink controls, wrappers and sink (with the control's object).
void kxInkRelease(KXOLECONTROL* control);

// A cell's ink as the cell keeps it: a block of at most KX_INK_MEMORY_LIMIT bytes in
// memory, a larger one in a temporary file of its own.
struct KXINKCELLDATA {
  void* block = nullptr;  // CoTaskMemAlloc'd, the cell's
  wchar_t file[MAX_PATH] = {};
};
// Keeps `block` (a 32-bit count and the bytes; taken over, freed when it goes to a
// file): 1, or 0 when the file could not be written (nothing is kept then).
int32_t kxInkCellKeep(KXINKCELLDATA* cell, void* block);
// The ink as a block: the one in memory, else read back from the file (which then stays
// in memory and the file goes); null for none.
const void* kxInkCellBlock(KXINKCELLDATA* cell);
// Frees the block and deletes the file.
void kxInkCellClear(KXINKCELLDATA* cell);
