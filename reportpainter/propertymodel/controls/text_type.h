// The property type of a text control (a static label): its text, border and alignment,
// the font rows, the auto-sized height, the accessibility rows and the enabled and
// focus-rectangle switches. Values go to the canvas object and the text's record at once;
// conditional expressions live in the record.
#pragma once

#include "propertymodel/controls/font_rows.h"
#include "propertymodel/gob_types.h"

class CMT_GV_TYPE_textGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_textGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  // Control-window mode: the variables read and write the control's report; no canvas font.
  CMT_GV_TYPE_textGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

  // The text kind's font row ids.
  static const GvFontRowIds kFontIds;

 protected:
  ~CMT_GV_TYPE_textGob() override = default;

 private:
  void Register();
  wchar_t** ExpressionField(int32_t id) const;
  GvFontRows font_;
};

// The painter's alignment command of an alignment code (0 left, 1 right, 2 centre, 3
// justify; any other code shows as left).
int32_t pgvAlignmentCommand(int32_t alignment);
// In the grid (1) and crosstab (4) presentation styles the list's X item is disabled, in
// the crosstab style its Width item too.
void pgvDisableGridPlacement(GvPainterContext* context, IKX_PropertyList* list);
