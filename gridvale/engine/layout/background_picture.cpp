// The report background's picture, loaded on its first paint or print.
#include <windows.h>

#include "core/instance.h"
#include "kxcommon/kc_picture.h"
#include "layout/paint_entry.h"

// Safe to repeat on each paint: once a picture is loaded, or when no file is named, it returns at
// once. If KcPictureLoad gives null, nothing is remembered and the next call tries again.
void gvLoadBackgroundPicture(GVInstanceBackground* background, KCPOOL pool, KCSUBPOOL subPool, HDC dc,
                             wchar_t** libraryList) {
  if (!background || background->loadedPicture || !background->pictureFile || !background->pictureFile[0]) return;
  KcPictureRequest request = {};
  request.pool = pool;
  request.subPool = subPool;
  request.dc = dc;
  request.name = background->pictureFile;
  request.libraryList = libraryList;
  request.loader = L"imgman2";
  request.flags = 0x20000000u;
  background->loadedPicture = KcPictureLoad(&request);
}
