// The rows that every text-bearing control kind (text, computed field, button, group box,
// nested report, column) shares under ids of its own: the font rows (face, height, weight,
// the three style bytes, colour, transparency, character set, pitch, family and, for some
// kinds, the read-only escapement) over a font description read from the canvas object, and
// the accessibility rows (name, description, role) kept in the control's record.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_string.h"
#include "layout/control_record.h"
#include "layout/painter_context.h"

class CMT_GV_TYPE;

// A kind's ids of the font rows; 0 for a row the kind does not have (only the escapement
// may be missing).
struct GvFontRowIds {
  int32_t face, height, weight, italic, underline, strikeOut, color, transparency, charSet, pitch, family;
  int32_t escapement;
};

// The text a font escapement row always shows: only its expression can be set.
inline constexpr const wchar_t kGvEscapementHint[] = L"Use Expression Button";

class GvFontRows {
 public:
  // `toolbarKind`: the painter's colour-toolbar entry a colour write updates (0 to 5).
  GvFontRows(const GvFontRowIds& ids, int32_t toolbarKind) : ids_(ids), toolbarKind_(toolbarKind) {}

  // Registers the rows on the type in this order: face, height, weight, italic, underline,
  // strike-out, colour, transparency, character set, pitch, family, then the escapement when
  // the kind has one; each with its font descriptor.
  void Register(CMT_GV_TYPE* type) const;
  // Reads the description from the canvas object's font; without a canvas or a font the
  // description stays as it was.
  void Refresh(HWND canvas, KXDrawGob* gob);
  // Whether the id is one of the rows.
  bool Has(int32_t id) const;

  // The value text of a row (the description must be refreshed first): height and weight
  // signed, the style bytes as decimal, the enumerations by their converters, the colour and
  // transparency from the canvas object, the escapement as kGvEscapementHint. False (and
  // nothing written) for an id that is no row.
  bool Get(int32_t id, HWND canvas, KXDrawGob* gob, IKcString** value, HRESULT* result) const;
  // Writes a row: a font row stores its converted value into the description (a face cut
  // after 31 characters) and gives the canvas object the font rebuilt from the whole
  // description, shown in the painter's font tools; the colour goes to the canvas object and
  // the colour tools (keeping the remembered background colour); the transparency to the
  // canvas object; the escapement answers E_ACCESSDENIED. False for an id that is no row.
  bool Set(int32_t id, GvPainterContext* context, KXDrawGob* gob, IKcString* value, HRESULT* result);
  // The conditional expression of a row: height, weight, the style bytes, colour,
  // transparency and escapement have a field in the record (read by ExprTextOrDenied,
  // written by ReplacePoolText); face, character set, pitch and family answer E_ACCESSDENIED.
  // False for an id that is no row.
  bool GetExpression(int32_t id, GvControlRecord* record, IKcString** expression, HRESULT* result) const;
  bool SetExpression(int32_t id, GvPainterContext* context, GvControlRecord* record, IKcString* expression,
                     HRESULT* result) const;
  // The record's expression field of a row, or null for rows without one.
  wchar_t** ExpressionField(int32_t id, GvControlRecord* record) const;

  const KXDrawFontInfo& description() const { return description_; }
  const GvFontRowIds& ids() const { return ids_; }

 private:
  void Rebuild(GvPainterContext* context, KXDrawGob* gob);

  GvFontRowIds ids_;
  int32_t toolbarKind_;
  KXDrawFontInfo description_{};
};

// The accessibility rows of every control kind: 266 AccessibleName, 267
// AccessibleDescription, 268 AccessibleRole.
namespace gvaccess {

// Registers the three rows in that order with their descriptors.
void Register(CMT_GV_TYPE* type);
// Whether the id is one of the three rows.
bool Has(int32_t id);
// The name and description texts and the role number kept in the record. False for other
// ids.
bool Get(int32_t id, const GvControlRecord* record, IKcString** value, HRESULT* result);
// Name and description: a pool copy of the text replaces the old one (an empty text stays an
// empty text, not none); role: the number. False for other ids.
bool Set(int32_t id, GvPainterContext* context, GvControlRecord* record, IKcString* value, HRESULT* result);
// The record's expression field of the name (266) and description (267), else null.
wchar_t** ExpressionField(int32_t id, GvControlRecord* record);

}  // namespace gvaccess
