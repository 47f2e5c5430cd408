// The report as a picture: one enhanced metafile of the whole report, saved as
// enhanced-metafile bits or as a Windows metafile behind a placeable header.
#pragma once

#include <windows.h>

#include <stdint.h>

class GVGridvale;
struct GVInstance;

// The placeable-metafile header, as the published format lays it out.
#pragma pack(push, 2)
struct GVPlaceableHeader {
  uint32_t key;  // 0x9AC6CDD7
  int16_t handle;
  int16_t left, top, right, bottom;
  uint16_t unitsPerInch;  // 1000
  uint32_t reserved;
  uint16_t checksum;  // exclusive or of the ten 16-bit words before it
};
#pragma pack(pop)
static_assert(sizeof(GVPlaceableHeader) == 22, "the placeable header is 22 bytes");

// The header for a picture of `width` x `height` pixels, with its checksum.
GVPlaceableHeader gvPlaceableHeader(int16_t width, int16_t height);

class GVMetafileSnapshot {
 public:
  // The report of the control window drawn into a new enhanced metafile; null for a
  // window without an instance, or when the report is larger than 32767 pixels either
  // way. Width and height, when both nonzero, replace the computed size. The view
  // settings are put back afterwards.
  static HENHMETAFILE Create(HWND window, int flag, int32_t width, int32_t height);
  // The same for an instance (a window-less one too).
  static HENHMETAFILE CreateFor(GVInstance* instance, int32_t width, int32_t height);
};

// Save-as types 13 (placeable Windows metafile) and 21 (enhanced metafile): the row
// count, or -1 (the file is then not kept).
int32_t gvSaveReportPicture(GVGridvale* report, const wchar_t* fileName, int type);
