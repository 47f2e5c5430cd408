// Pictures: loading through the imaging component, drawing and the picture cache.
#include "kxcommon/kc_picture.h"

KCAPI KCPICTURE KcPictureLoad(const KcPictureRequest*) { return nullptr; }
KCAPI void KcPictureFree(KCPICTURE) {}
KCAPI int KcPictureSize(KCPICTURE, int* width, int* height) {
  if (width) *width = -1;
  if (height) *height = -1;
  return -1;
}
KCAPI int KcPictureFileSize(const wchar_t*, int* width, int* height) {
  if (width) *width = -1;
  if (height) *height = -1;
  return -1;
}
KCAPI int KcPictureDraw(KCPICTURE, HDC, int, int) { return 0; }
KCAPI int KcPictureDrawStretched(KCPICTURE, HDC, int, int, int, int) { return 0; }
KCAPI int KcPictureDrawTransparent(KCPICTURE, HDC, const RECT*, int, int32_t) { return 0; }
KCAPI int KcPictureIsAnimated(KCPICTURE) { return 0; }
KCAPI int KcPictureFirstFrame(KCPICTURE) { return 0; }
KCAPI int KcPictureNextFrame(KCPICTURE) { return 0; }
KCAPI int KcPictureDrawFrame(KCPICTURE, HWND, int, int) { return 0; }
KCAPI HBITMAP KcPictureBitmap(KCPICTURE) { return nullptr; }
KCAPI int KcPictureTransparentColor(KCPICTURE, COLORREF*) { return 0; }
KCAPI int KcDrawBitmapTransparent(HDC, HBITMAP, int, int, COLORREF) { return 0; }
KCAPI KCPICTURECACHE KcPictureCacheCreate(void) { return nullptr; }
KCAPI void KcPictureCacheDestroy(KCPICTURECACHE) {}
KCAPI KcPictureCacheEntry* KcPictureCacheFind(KCPICTURECACHE, const void*, int32_t) { return nullptr; }
KCAPI KcPictureCacheEntry* KcPictureCacheAdd(KCPICTURECACHE, const void*, int32_t, KCPICTURE) {
  return nullptr;
}
KCAPI int KcPictureCacheRemove(KCPICTURECACHE, const void*, int32_t) { return 0; }
KCAPI int KcPictureCacheCount(KCPICTURECACHE) { return 0; }
KCAPI KcPictureCacheEntry* KcPictureCacheAt(KCPICTURECACHE, int) { return nullptr; }
KCAPI void KcPictureFlushLoaderCache(void) {}
