// kxdevcore: the IDE's shared image lists. The image service keeps a 16 x 16 and a 32 x 32
// image list in step (one index names the same picture in both) and a table of indexes
// by GUID; the system image service turns picture names ("Name!" for a stock picture,
// otherwise a file) and run-time image numbers into indexes of those lists, loading each
// picture once. The system image service finds the image service and the IDE context in
// the workspace's service provider, so the image service is registered there first.
//
// User-interface thread only. No exception leaves an interface.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"

#ifdef __cplusplus
// {C025C04A-9402-11D1-9847-0060B01AC697}, {64077670-A7C2-11D1-BB2A-000086095DDA}
inline constexpr IID IID_IKX_ImageService = {
    0xC025C04A, 0x9402, 0x11D1, {0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97}};
inline constexpr IID IID_IKX_SysImageService = {
    0x64077670, 0xA7C2, 0x11D1, {0xBB, 0x2A, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
#endif

// The index a caller passes to GetBitmapIndex to have PNG files accepted at 16 x 16.
#define KX_IMAGE_ACCEPT_PNG (-42)

#undef INTERFACE
#define INTERFACE IKX_ImageService
DECLARE_INTERFACE_(IKX_ImageService, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(AddIcon)(THIS_ HICON icon, int* index) PURE;
  STDMETHOD(AddBitmapWithMask)
  (THIS_ HBITMAP strip, HBITMAP mask, HBITMAP large, HBITMAP largeMask, HBITMAP highColorLarge,
   HBITMAP highColorLargeMask, int* index) PURE;
  // E_HANDLE without a strip or for one whose width is no multiple of its height.
  STDMETHOD(AddMaskedBitmap)
  (THIS_ HBITMAP strip, HBITMAP large, HBITMAP highColorLarge, COLORREF mask, int* index) PURE;
  STDMETHOD(GetSmallImageList)(THIS_ HIMAGELIST * list) PURE;
  STDMETHOD(GetLargeImageList)(THIS_ HIMAGELIST * list) PURE;
  STDMETHOD(GetImageList)(THIS_ HIMAGELIST * list) PURE;
  // E_FAIL with 0 for a GUID never set.
  STDMETHOD(FindTypeImage)(THIS_ REFGUID type, int* index) PURE;
  STDMETHOD(SetTypeImage)(THIS_ REFGUID type, int index) PURE;
  STDMETHOD(AddIconPair)(THIS_ HICON large, HICON small, int* index) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_SysImageService
DECLARE_INTERFACE_(IKX_SysImageService, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetImageIndex)(THIS_ int number, int* index) PURE;
  STDMETHOD(EnumStockBitmapNames)(THIS_ IKcEnumUnknown * *names) PURE;
  STDMETHOD(EnumStockIconNames)(THIS_ IKcEnumUnknown * *names) PURE;
  STDMETHOD(EnumStockCursorNames)(THIS_ IKcEnumUnknown * *names) PURE;
  STDMETHOD(EnumAllStockNames)(THIS_ IKcEnumUnknown * *names) PURE;
  // `index` is -1 on entry unless the caller set KX_IMAGE_ACCEPT_PNG.
  STDMETHOD(GetBitmapIndex)(THIS_ IKcString * name, int* index) PURE;
  STDMETHOD(GetIconIndex)(THIS_ IKcString * name, int* index) PURE;
  STDMETHOD(GetCursorIndex)(THIS_ IKcString * name, int* index) PURE;
  STDMETHOD(GetPictureIndex)(THIS_ IKcString * name, int* index) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_ImageService, 0xC025C04A, 0x9402, 0x11D1, 0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97)
__CRT_UUID_DECL(IKX_SysImageService, 0x64077670, 0xA7C2, 0x11D1, 0xBB, 0x2A, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA)
#endif

// Ordinals 418 and 422.
KXDVAPI HRESULT KX_CreateImageService(IKX_ImageService** out);
KXDVAPI HRESULT KX_CreateSysImageService(IKX_SysImageService** out);
