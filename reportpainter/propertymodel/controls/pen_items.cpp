// The pen items of the kinds with a pen.
#include "propertymodel/controls/pen_items.h"

#include <string>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_string.h"
#include "layout/painter_context.h"
#include "propertymodel/value_text.h"

// Keeps the pen's width and style items in step with the pen, and writes single pen parts to the
// canvas. Attach takes references to the two list items, StyleApplied changes the width item's
// visibility after a style change, and Release gives the references back. The text helper turns a
// missing item or value into an empty string that the caller must release.
IKcString* pgvItemValue(IKX_Property* item) {
  IKcString* value = nullptr;
  if (item) item->GetValueAsString(&value);
  if (!value) KcStringCreate(L"", &value);
  return value;
}

IKX_Property* pgvFindItem(IKX_PropertyList* list, const wchar_t* name) {
  if (!list || !name) return nullptr;
  IKcString* text = nullptr;
  if (FAILED(KcStringCreate(name, &text)) || !text) return nullptr;
  IKX_Property* item = nullptr;
  // On failure the pointer is reset, so a leftover output is never returned as a reference.
  if (FAILED(list->FindProperty(text, &item))) item = nullptr;
  text->Release();
  return item;
}

void GvPenItems::Release() {
  if (width_) width_->Release();
  if (style_) style_->Release();
  // Clearing both pointers lets Attach and the destructor call this repeatedly without releasing
  // an item twice.
  width_ = style_ = nullptr;
}

void GvPenItems::Attach(IKX_PropertyList* list, int penStyle) {
  Release();
  width_ = pgvFindItem(list, L"Pen.Width");
  style_ = pgvFindItem(list, L"Pen.Style");
  if (width_ && penStyle != 0) width_->SetVisible(0);
}

// The null test matters: before Attach style_ is null too, and a null item would otherwise match.
bool GvPenItems::IsStyleItem(IKX_Property* item) const { return item && item == style_; }

void GvPenItems::StyleApplied(CMT_GV_TYPE* type, int penStyle) {
  if (penStyle != 0) {
    if (type && type->context()) {
      // The name is cut to 240 characters; with the 14 of the suffix the text has at most 254,
      // below 256.
      const std::wstring text = std::wstring(type->TypeNameText()).substr(0, 256 - 16) + L".pen.width='0'";
      pgvSendModifyText(type->context(), text.c_str(), 0);
    }
    if (width_) width_->SetVisible(0);
  } else if (width_) {
    width_->SetVisible(1);
  }
}

void pgvSetPenPart(GvPainterContext* painter, KXDrawGob* gob, GvPenPart part, IKcString* value) {
  constexpr uint32_t kTransparent = 0x20000000;
  HWND canvas = painter ? painter->canvas : nullptr;
  if (!canvas || !gob) return;
  KXDrawPenInfo pen{};
  // The current pen is the starting point, so the parts not being set carry over.
  kxDrawGetPen(canvas, kxDrawGetGobPen(canvas, gob), &pen);
  uint32_t colour = pen.color;
  int32_t style = pen.style;
  int32_t width = kxDrawGetLXtoPX(canvas, pen.width);
  if (part == GvPenPart::kColour) {
    colour = static_cast<uint32_t>(gvprop::ParseLong(painter, value));
  } else if (part == GvPenPart::kStyle) {
    style = gvprop::ParseUShort(painter, value);
    if (style != 0) width = 1;
  } else {
    width = gvprop::ParseUShort(painter, value);
    // Width 3 on a pen of style 2 gives style 0, while width 0 or 1 leaves style 2 alone.
    if (width > 1) style = 0;
  }
  // This comes last so that a transparent colour overrides whichever style was chosen above.
  if (colour & kTransparent) style = 5;
  kxDrawSetGobPen(canvas, gob, kxDrawPen(canvas, style, kxDrawGetPXtoLX(canvas, width), colour));
}
