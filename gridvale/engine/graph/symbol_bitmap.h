// Monochrome plot-symbol bitmaps, loaded once per resource name and list and shared
// by reference count: QFCPPBITMAPINST is the loaded bitmap, QFCPPBITMAP a holder.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "graph/list_entry.h"

class QFCPPBITMAPINST : public QFCPPLISTENTRY {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };

  // The entry of the list named `name` (code unit by code unit) with one more
  // reference, or a new one linked at the front and loaded monochrome from the
  // module; null (nothing linked) when the module has no such bitmap or memory runs out.
  static QFCPPBITMAPINST* FindOrLoad(HMODULE module, QFCPPLISTENTRY** head, const wchar_t* name, const QFCPPMEM* owner);
  // Drops one reference; the last one destroys the entry.
  void Release();

  static const Vtbl kVtbl;

  HBITMAP bitmap;
  BITMAP description;
  wchar_t* name;

 private:
  explicit QFCPPBITMAPINST(QFCPPLISTENTRY** head) noexcept;
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

class QFCPPBITMAP : public QFCPPMEM {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };

  QFCPPBITMAP(HMODULE module, QFCPPLISTENTRY** head, const wchar_t* name) noexcept;
  QFCPPBITMAP(const QFCPPBITMAP&) = delete;
  QFCPPBITMAP& operator=(const QFCPPBITMAP&) = delete;

  // -1 (the old bitmap kept) when the new one cannot be had; else 0.
  int ChangeBitmap(HMODULE module, QFCPPLISTENTRY** head, const wchar_t* name);
  // Stretches the symbol into width x height centred on (x, y) of `target`: the
  // symbol's 0-bits in `colour` (low 24 bits; -1 for the reference context's text
  // colour), its 1-bits leaving the target as it was. Always 0.
  int DrawSymbol(HDC reference, HDC target, int x, int y, int width, int height, int32_t colour) const;

  static const Vtbl kVtbl;

  QFCPPBITMAPINST* instance;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

// The layouts are fixed; g++ lays out these single-inheritance records as C does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(QFCPPBITMAPINST, bitmap) == sizeof(QFCPPLISTENTRY) &&
                  offsetof(QFCPPBITMAPINST, description) == sizeof(QFCPPLISTENTRY) + 4 &&
                  offsetof(QFCPPBITMAPINST, name) == sizeof(QFCPPLISTENTRY) + 4 + sizeof(BITMAP),
              "QFCPPBITMAPINST: bitmap, description, name after the list entry");
static_assert(sizeof(BITMAP) == 24 && sizeof(QFCPPBITMAPINST) == sizeof(QFCPPLISTENTRY) + 32,
              "QFCPPBITMAPINST holds the handle, the GDI record and the name");
static_assert(offsetof(QFCPPBITMAP, instance) == sizeof(QFCPPMEM) && sizeof(QFCPPBITMAP) == sizeof(QFCPPMEM) + 4,
              "QFCPPBITMAP holds one instance");
#pragma GCC diagnostic pop
