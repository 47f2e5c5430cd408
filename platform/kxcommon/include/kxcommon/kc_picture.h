// kxcommon: pictures. Loads BMP, PNG, GIF (with its frames), JPEG and ICO files
// through the Windows imaging component into 32-bit premultiplied bitmaps, finds a
// name also as an entry of the libraries of a request's library list, keeps decoded
// files in a small per-name cache, and draws them with their transparency.
//
// A picture handle belongs to the thread that loaded it; every handle that
// KcPictureLoad returns is freed with KcPictureFree. No call throws or crashes on a
// damaged or hostile file: the load fails and answers null.
#pragma once

#include <windows.h>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"

typedef struct KcPicture* KCPICTURE;

// The picture request (60 bytes on the 32-bit target): zero every field you do not set.
typedef struct KcPictureRequest {
  KCPOOL pool;  // the caller's pool (not used for the picture's own memory)
  KCSUBPOOL subPool;
  HDC dc;                             // the device the picture is drawn on; null = the screen
  const wchar_t* name;                // the file or library entry name; with `isBlob`, a KcPictureBlob*
  const wchar_t* const* libraryList;  // null-terminated library paths searched for `name`
                                      // after the file system, or null
  const wchar_t* loader;              // the loader's name ("imgman2"): kept, not interpreted
  uint32_t flags;                     // KC_PICTURE_* below
  COLORREF transparentColor;          // with KC_PICTURE_TRANSPARENT_COLOR: pixels of this colour
                                      // become fully transparent
  void* context;                      // the caller's context record: kept, not interpreted
  int32_t width;                      // the target size in pixels: KcPictureDrawStretched's size
  int32_t height;                     //   when it is given none; 0 = the picture's own
  int32_t page;                       // 1-based frame of a multi-frame file to show; 0 = the first
  int32_t rotation;                   // degrees clockwise; multiples of 90 are applied, others ignored
  uint32_t extra;                     // kept, not interpreted
  uint32_t isBlob;                    // 1: `name` points at a KcPictureBlob holding the file's bytes
} KcPictureRequest;

// Picture bytes handed in place of a name.
typedef struct KcPictureBlob {
  uint32_t size;
  const void* bytes;
} KcPictureBlob;

// Request flags. The others that callers pass (0x2000000, 0x4000000, 0x20000000) ask for
// the behaviour every load has and are accepted.
#define KC_PICTURE_TRANSPARENT_COLOR 0x80000000u

// Loads the picture of a request; null when the name is empty or not found, or the data
// are not a picture the loader reads.
KCAPI KCPICTURE KcPictureLoad(const KcPictureRequest* request);
// Frees a picture (null is ignored).
KCAPI void KcPictureFree(KCPICTURE picture);
// The picture's own size in pixels (after rotation); 0 when given, -1 for a null handle.
KCAPI int KcPictureSize(KCPICTURE picture, int* width, int* height);
// The width and height of a picture file (first frame); 0, or -1 when unreadable (then
// both are set to -1).
KCAPI int KcPictureFileSize(const wchar_t* path, int* width, int* height);

// Draws the current frame at its own size with its top-left corner at (x, y), blended
// over what the device holds where the picture is transparent. 1 when drawn, else 0.
KCAPI int KcPictureDraw(KCPICTURE picture, HDC dc, int x, int y);
// Draws the current frame stretched to width x height at (x, y); a width or height of 0
// takes the request's target size, else the picture's own. 1 when drawn, else 0.
KCAPI int KcPictureDrawStretched(KCPICTURE picture, HDC dc, int x, int y, int width, int height);
// Draws the current frame into the rectangle at its own size, at `transparency` percent
// (0 opaque .. 100 invisible), with `transparentColor` (-1 none) left out. 1 when drawn.
KCAPI int KcPictureDrawTransparent(KCPICTURE picture, HDC dc, const RECT* rect, int transparency,
                                   int32_t transparentColor);

// Frames of animated files (GIF).
// 1 when the picture has more than one frame.
KCAPI int KcPictureIsAnimated(KCPICTURE picture);
// Back to the first frame; 1 when the picture is animated.
KCAPI int KcPictureFirstFrame(KCPICTURE picture);
// Moves to the next frame (after the last: the first again) and answers the delay in
// milliseconds the new frame is shown (at least 20); 0 when there is no next frame.
KCAPI int KcPictureNextFrame(KCPICTURE picture);
// Draws the current frame on the window's client area at (x, y). 1 when drawn.
KCAPI int KcPictureDrawFrame(KCPICTURE picture, HWND window, int x, int y);

// The picture's current frame as a new 32-bit top-down DIB section (premultiplied
// alpha), owned by the caller; null for a null handle.
KCAPI HBITMAP KcPictureBitmap(KCPICTURE picture);
// 1 and the colour when the request named a transparent colour, else 0.
KCAPI int KcPictureTransparentColor(KCPICTURE picture, COLORREF* color);

// Draws a bitmap at its own size with every pixel of `transparentColor` left out.
// 1 when drawn, 0 for a null or unusable bitmap.
KCAPI int KcDrawBitmapTransparent(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparentColor);

// The picture cache: pictures kept between paints, keyed by (owner, key) (an object and
// a row, or -1). Each entry keeps the picture, the delay of its current frame and a
// restart mark. The cache owns its pictures and frees them with the entry.
typedef struct KcPictureCache* KCPICTURECACHE;
typedef struct KcPictureCacheEntry {
  const void* owner;
  int32_t key;
  KCPICTURE picture;
  int32_t delay;    // milliseconds the current frame stays
  int32_t restart;  // nonzero: rewind before the next frame is shown
  int32_t x, y;     // where the frame was drawn last (window client coordinates)
} KcPictureCacheEntry;

KCAPI KCPICTURECACHE KcPictureCacheCreate(void);
// Frees the cache with every picture it holds (null is ignored).
KCAPI void KcPictureCacheDestroy(KCPICTURECACHE cache);
// The entry of (owner, key), or null.
KCAPI KcPictureCacheEntry* KcPictureCacheFind(KCPICTURECACHE cache, const void* owner, int32_t key);
// The entry of (owner, key), made for `picture` when absent (the cache then owns the
// picture); an existing entry is answered unchanged and `picture` is not taken. Null
// when out of memory (the picture stays the caller's).
KCAPI KcPictureCacheEntry* KcPictureCacheAdd(KCPICTURECACHE cache, const void* owner, int32_t key, KCPICTURE picture);
// Removes the entries of an owner (every key when `key` is -2) and frees their pictures;
// the number removed.
KCAPI int KcPictureCacheRemove(KCPICTURECACHE cache, const void* owner, int32_t key);
// The number of entries; KcPictureCacheAt walks them (null past the end).
KCAPI int KcPictureCacheCount(KCPICTURECACHE cache);
KCAPI KcPictureCacheEntry* KcPictureCacheAt(KCPICTURECACHE cache, int index);

// Drops every decoded file the loader keeps by name (pictures already loaded stay
// valid). For tests and for callers that know files changed on disk.
KCAPI void KcPictureFlushLoaderCache(void);

#ifdef __cplusplus
static_assert(sizeof(void*) != 4 || sizeof(KcPictureRequest) == 60,
              "the picture request is 60 bytes on the 32-bit target");
#endif
