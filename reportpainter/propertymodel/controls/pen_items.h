// The Pen.Width and Pen.Style items a kind with a pen keeps from the property list: a pen
// width only makes sense for a solid pen, so the width item is hidden for any other style
// and the report's pen width is reset to 0 when the style changes away from solid.
#pragma once

#include <stdint.h>

#include "kxdevcore/kxdevcore_props.h"
#include "propertymodel/property_type.h"

class GvPenItems {
 public:
  GvPenItems() = default;
  GvPenItems(const GvPenItems&) = delete;
  GvPenItems& operator=(const GvPenItems&) = delete;
  ~GvPenItems() { Release(); }

  // Releases the items held, finds and keeps the list's "Pen.Width" and "Pen.Style" and
  // hides the width for a pen style other than 0.
  void Attach(IKX_PropertyList* list, int penStyle);
  // Whether the item is the kept Pen.Style item.
  bool IsStyleItem(IKX_Property* item) const;
  // After the style item's value was applied: for a style other than 0 sends
  // "NAME.pen.width='0'" to the report and hides the width item, for style 0 shows it.
  void StyleApplied(CMT_GV_TYPE* type, int penStyle);
  void Release();

 private:
  IKX_Property* width_ = nullptr;
  IKX_Property* style_ = nullptr;
};

// The parts of a pen a value sets.
enum class GvPenPart { kColour, kStyle, kWidth };
// Sets one part of the gob's pen from a value text: a style other than solid makes the
// width 1 pixel, a width above 1 makes the pen solid, a transparent colour gives style 5
// (no visible line); the width is read and written in pixels.
void pgvSetPenPart(GvPainterContext* painter, KXDrawGob* gob, GvPenPart part, IKcString* value);

// The value text of a list item (never null; empty when it has none), as a new string the
// caller releases, or null.
IKcString* pgvItemValue(IKX_Property* item);
// The list's item of that name with a reference, or null.
IKX_Property* pgvFindItem(IKX_PropertyList* list, const wchar_t* name);
