// Colours of the graph's drawables and the GDI brushes and pens made from them.
//
// A colour word holds RGB (0x00BBGGRR) in its low 24 bits; flags in the high byte name
// a system colour instead, resolved on every use so that a changed colour scheme shows
// at the next paint. 0x20000000 is transparent: it is never resolved and never reaches
// GDI (transparent fills select the hollow brush and pens the null pen). Only the low
// 24 bits are handed to GDI.
//
// Brushes and pens are shared per drawing tree through reference-counted instances in
// the tree's lists, so a hundred bars of one colour hold one brush.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "graph/list_entry.h"
#include "layout/colours.h"

// Graph colour words add the desktop colour (bit 31) to the report's colour flags.
enum : uint32_t {
  QFCPP_COLOUR_DESKTOP = 0x80000000u,
  QFCPP_COLOUR_RGB = 0x00FFFFFFu,
};

// The two instance lists of a drawing tree.
struct QFCPPGDICACHE {
  QFCPPLISTENTRY* pens;
  QFCPPLISTENTRY* brushes;
};

// A brush (style: 0 solid, 1-6 hatch style-1) or pen (style word: low byte pen style,
// bits 8-23 the width) of one 24-bit colour; the GDI object lives as long as the instance.
class QFCPPGDIINST : public QFCPPLISTENTRY {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };
  // Drops one reference; the last one deletes the GDI object and the instance.
  void Release();

  uint32_t colour;
  uint32_t style;
  HGDIOBJ handle;

 protected:
  QFCPPGDIINST(QFCPPLISTENTRY** head, uint32_t colour, uint32_t style) noexcept;
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

class QFCPPBRUSHINST : public QFCPPGDIINST {
 public:
  QFCPPBRUSHINST(QFCPPLISTENTRY** head, uint32_t colour, uint32_t pattern) noexcept;
  static const Vtbl kVtbl;
};

class QFCPPPENINST : public QFCPPGDIINST {
 public:
  QFCPPPENINST(QFCPPLISTENTRY** head, uint32_t colour, uint32_t style) noexcept;
  static const Vtbl kVtbl;
};

// The instance of the tree for (24-bit colour, style) with one more reference, or a
// new one at the head of the list; null when it cannot be made.
QFCPPBRUSHINST* qfcppBrushInstance(QFCPPGDICACHE* cache, const QFCPPMEM* owner, uint32_t colour, uint32_t pattern);
QFCPPPENINST* qfcppPenInstance(QFCPPGDICACHE* cache, const QFCPPMEM* owner, uint32_t colour, uint32_t style);
// Destroys every instance left in the tree's lists (the tree's end).
void qfcppFreeGdiCache(QFCPPGDICACHE* cache);

// The colour word with a system-colour flag replaced by that colour (the flag byte
// kept, so resolving twice gives the same word, and the colour follows the scheme);
// an index word (0x08000000) becomes the plain colour of its index; others unchanged.
uint32_t qfcppResolveColour(uint32_t colour);
// Default series colours by index (mod 14); black for a negative index.
uint32_t qfcppPaletteColour(int32_t index);
// Planes x bits at most 2 and at most 2 colours.
bool qfcppIsMonochrome(HDC dc);

class QFCPPCOLORCONTEXT : public QFCPPMEM {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };

  QFCPPCOLORCONTEXT(QFCPPGDICACHE* cache, uint32_t colour, uint32_t pattern) noexcept;
  QFCPPCOLORCONTEXT(const QFCPPCOLORCONTEXT&) = delete;
  QFCPPCOLORCONTEXT& operator=(const QFCPPCOLORCONTEXT&) = delete;

  uint32_t Colour();
  // 1 when nothing changed; else stored, the cached instances dropped, 0.
  int SetColour(uint32_t colour);
  int SetPattern(uint32_t pattern);
  // GDI brush or pen for this colour (null when it cannot be made). Transparent gives
  // the stock hollow brush and null pen, which are never deleted.
  HBRUSH Brush(int monochrome);
  HPEN Pen(uint32_t style, int monochrome);
  void Refresh();
  void DropCache();

  static const Vtbl kVtbl;

  uint32_t colour;
  uint32_t pattern;
  QFCPPBRUSHINST* brush;
  QFCPPBRUSHINST* monoBrush;
  QFCPPREFTABLE pens;
  QFCPPREFTABLE monoPens;
  QFCPPGDICACHE* cache;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

enum : int32_t { QFCPP_FOREGROUND = 0, QFCPP_BACKGROUND = 1, QFCPP_SHADE = 2 };

class QFCPPDRAWCONTEXT : public QFCPPMEM {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };

  QFCPPDRAWCONTEXT(QFCPPGDICACHE* cache, uint32_t foreground, uint32_t background, uint32_t shade, uint32_t pattern)
  noexcept;
  // The other's resolved colours and pattern, on this tree (or the other's).
  QFCPPDRAWCONTEXT(const QFCPPDRAWCONTEXT& other, QFCPPGDICACHE* cache) noexcept;
  QFCPPDRAWCONTEXT& operator=(const QFCPPDRAWCONTEXT&) = delete;

  // Null for a `which` outside 0-2, or when a context could not be made.
  QFCPPCOLORCONTEXT* Context(int32_t which) const;
  int SetPattern(uint32_t pattern);
  int SetColour(int32_t which, uint32_t colour);
  uint32_t Colour(int32_t which) const;
  HBRUSH Brush(int32_t which, int monochrome) const;
  HPEN Pen(int32_t which, uint32_t style, int monochrome) const;
  // Takes the other's three colours and pattern.
  void CopyColours(const QFCPPDRAWCONTEXT& other);

  static const Vtbl kVtbl;

  QFCPPCOLORCONTEXT* foreground;
  QFCPPCOLORCONTEXT* background;
  QFCPPCOLORCONTEXT* shade;
  uint32_t pattern;
  QFCPPGDICACHE* cache;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

// What a select saved, for the restore.
struct QFCPPGDISAVE {
  HGDIOBJ pen;
  HGDIOBJ brush;
  COLORREF backColour;
  int backMode;
};

// Fill of a primitive: the brush of `which` (hatches drawn over the other colour) and
// a width-0 pen in the background colour for the outline; 0, -1 for another `which`.
int qfcppSelectFill(const QFCPPDRAWCONTEXT* context, HDC attribute, HDC output, QFCPPGDISAVE* save, int32_t which);
// A line in the pen of `which` for the style word, on a transparent background.
int qfcppSelectLine(const QFCPPDRAWCONTEXT* context, HDC attribute, HDC output, QFCPPGDISAVE* save, int32_t which,
                    uint32_t style);
void qfcppRestoreFillAndLine(HDC output, QFCPPGDISAVE* save);
void qfcppRestoreLine(HDC output, QFCPPGDISAVE* save);
void qfcppRestoreFill(HDC output, QFCPPGDISAVE* save);
// The rectangle in the foreground brush, framed in the background brush with `frame`.
int qfcppFillRect(const QFCPPDRAWCONTEXT* context, HDC dc, int x, int y, int width, int height, int frame);
// (0, 0, width, height) in the background brush, framed in the foreground brush with `frame`.
int qfcppFillClient(const QFCPPDRAWCONTEXT* context, HDC dc, int width, int height, int frame);
