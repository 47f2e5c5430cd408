// Shared plot-symbol bitmaps and their drawing.
#include "graph/symbol_bitmap.h"

#include <string.h>
#include <wchar.h>

namespace {

void GV_THISCALL emptyHook(QFCPPMEM*) {}

// The end is tested only on equal units, so true means both texts ended together; a prefix or a
// difference in case gives false.
bool sameName(const wchar_t* a, const wchar_t* b) {
  for (; *a == *b; ++a, ++b)
    if (!*a) return true;
  return false;
}

// Some loaders keep the resource's colours despite LR_MONOCHROME: a copy into a 1-bit
// bitmap turns white into 1-bits and everything darker into 0-bits.
HBITMAP loadMonochrome(HMODULE module, const wchar_t* name) {
  // Width and height 0 without LR_DEFAULTSIZE load the bitmap in the resource's own size.
  auto* loaded = static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_MONOCHROME));
  BITMAP info{};
  // This also passes a failed load on as null, and a bitmap that is already 1 bit deep without a
  // copy.
  if (!loaded || !GetObjectW(loaded, sizeof(info), &info) || info.bmPlanes * info.bmBitsPixel == 1) return loaded;
  HBITMAP mono = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  if (mono && from && to) {
    HGDIOBJ oldFrom = SelectObject(from, loaded), oldTo = SelectObject(to, mono);
    // A colour-to-mono BitBlt writes a 1-bit where the source pixel equals the source context's
    // background colour, so white must be set here before the copy.
    SetBkColor(from, RGB(255, 255, 255));
    BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap that is still selected, so both contexts get their old objects
    // back before the clean-up below.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  } else if (mono) {
    DeleteObject(mono);
    mono = nullptr;
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  DeleteObject(loaded);
  return mono;
}

}  // namespace

// --- the loaded bitmap -------------------------------------------------------------------

const QFCPPBITMAPINST::Vtbl QFCPPBITMAPINST::kVtbl = {{emptyHook, QFCPPBITMAPINST::DeletingDestructor}};

QFCPPBITMAPINST::QFCPPBITMAPINST(QFCPPLISTENTRY** head) noexcept
    : QFCPPLISTENTRY(head, false), bitmap(nullptr), description(), name(nullptr) {
  vtbl = &kVtbl.base;
}

QFCPPBITMAPINST* QFCPPBITMAPINST::FindOrLoad(HMODULE module, QFCPPLISTENTRY** head, const wchar_t* name,
                                             const QFCPPMEM* owner) {
  if (!head || !name || !owner) return nullptr;
  for (QFCPPLISTENTRY* entry = *head; entry; entry = entry->next) {
    // The cast is unchecked: a list passed here may hold QFCPPBITMAPINST entries only.
    auto* loaded = static_cast<QFCPPBITMAPINST*>(entry);
    if (loaded->name && sameName(loaded->name, name)) {
      ++loaded->refCount;
      return loaded;
    }
  }
  auto* made = new (owner) QFCPPBITMAPINST(head);
  if (!made) return nullptr;
  made->bitmap = loadMonochrome(module, name);
  if (made->bitmap) GetObjectW(made->bitmap, sizeof(made->description), &made->description);
  made->name = static_cast<wchar_t*>(made->Alloc((wcslen(name) + 1) * sizeof(wchar_t)));
  if (!made->bitmap || !made->name) {
    // Delete ends in DeletingDestructor, which skips whichever of bitmap and name is still null,
    // so a half-made entry can go this way too.
    made->Delete();
    return nullptr;
  }
  wcscpy(made->name, name);
  return made;
}

// The caller must drop its pointer afterwards, as the entry may be gone.
void QFCPPBITMAPINST::Release() {
  if (--refCount <= 0) Delete();
}

void* GV_THISCALL QFCPPBITMAPINST::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  auto* loaded = static_cast<QFCPPBITMAPINST*>(self);
  // The handle and the name go before Destroy, because Free is called on the entry itself.
  if (loaded->bitmap) DeleteObject(loaded->bitmap);
  loaded->bitmap = nullptr;
  if (loaded->name) loaded->Free(loaded->name);
  loaded->name = nullptr;
  return Destroy(self, flags);
}

// --- the holder --------------------------------------------------------------------------

const QFCPPBITMAP::Vtbl QFCPPBITMAP::kVtbl = {{emptyHook, QFCPPBITMAP::DeletingDestructor}};

QFCPPBITMAP::QFCPPBITMAP(HMODULE module, QFCPPLISTENTRY** head, const wchar_t* name) noexcept : instance(nullptr) {
  vtbl = &kVtbl.base;
  // A failed load leaves instance null; the holder stays usable and DrawSymbol then draws nothing.
  instance = QFCPPBITMAPINST::FindOrLoad(module, head, name, this);
}

int QFCPPBITMAP::ChangeBitmap(HMODULE module, QFCPPLISTENTRY** head, const wchar_t* name) {
  // The new reference is taken before the old one is dropped. Changing to the name already held
  // moves its count from 1 to 2 and back to 1, so the bitmap is not destroyed and reloaded.
  QFCPPBITMAPINST* found = QFCPPBITMAPINST::FindOrLoad(module, head, name, this);
  if (!found) return -1;
  if (instance) instance->Release();
  instance = found;
  return 0;
}

void* GV_THISCALL QFCPPBITMAP::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  auto* holder = static_cast<QFCPPBITMAP*>(self);
  if (holder->instance) holder->instance->Release();
  holder->instance = nullptr;
  return QFCPPMEM::Destroy(self, flags);
}

int QFCPPBITMAP::DrawSymbol(HDC reference, HDC target, int x, int y, int width, int height, int32_t colour) const {
  if (!instance || !instance->bitmap || !target) return 0;
  const BITMAP& bits = instance->description;
  HDC memory = CreateCompatibleDC(reference);
  if (!memory) return 0;
  // A bitmap can be selected into one context at a time, and this one is shared, so it must be
  // deselected again before returning.
  HGDIOBJ previous = SelectObject(memory, instance->bitmap);
  const COLORREF ink =
      colour == -1 ? GetTextColor(reference ? reference : target) : static_cast<COLORREF>(colour & 0xFFFFFF);
  // The halves are integer divisions: x 100 with width 9 starts at 96 and covers 96 to 104.
  const int left = static_cast<int16_t>(x - width / 2), top = static_cast<int16_t>(y - height / 2);
  const COLORREF oldText = GetTextColor(target), oldBack = GetBkColor(target);
  // When a 1-bit source is stretched onto a colour target, GDI paints its 0-bits in the target's
  // text colour and its 1-bits in the background colour; the two colours therefore steer each
  // pass.
  auto stretch = [&](COLORREF text, COLORREF back, DWORD rop) {
    SetTextColor(target, text);
    SetBkColor(target, back);
    StretchBlt(target, left, top, width, height, memory, 0, 0, bits.bmWidth, bits.bmHeight, rop);
  };
  HDC device = reference ? reference : target;
  const bool monoBitmap = bits.bmPlanes * bits.bmBitsPixel == 1;
  const bool monoDevice = GetDeviceCaps(device, PLANES) * GetDeviceCaps(device, BITSPIXEL) == 1;
  if (monoBitmap && monoDevice) {
    // One pass is enough here: ANDing with white keeps the target around the symbol, and black ink
    // clears the pixels under it.
    stretch(ink, RGB(255, 255, 255), SRCAND);
  } else if (monoBitmap) {
    // Black where the symbol is, then the colour ORed into that hole.
    stretch(RGB(0, 0, 0), RGB(255, 255, 255), SRCAND);
    // For a target pixel C0C0C0 and ink 0000FF, a 0-bit gives 000000 and then 0000FF, while a
    // 1-bit gives C0C0C0 in both passes.
    stretch(ink, RGB(0, 0, 0), SRCPAINT);
  } else {
    // A deeper bitmap is copied opaquely in its own colours; ink plays no part.
    stretch(RGB(0, 0, 0), RGB(255, 255, 255), SRCCOPY);
  }
  SetTextColor(target, oldText);
  SetBkColor(target, oldBack);
  SelectObject(memory, previous);
  DeleteDC(memory);
  return 0;
}
