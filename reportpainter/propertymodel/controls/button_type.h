// The property type of a button: its caption, action, picture file or the action's default
// picture, caption alignments, the font and accessibility rows, and the suppress-event,
// enabled and original-size switches. The picture file item is hidden while the default
// picture is chosen; a button kept at its picture's size loses that setting when its width,
// height or caption is changed by hand.
#pragma once

#include "propertymodel/controls/font_rows.h"
#include "propertymodel/gob_types.h"

class CMT_GV_TYPE_buttonGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_buttonGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

  static const GvFontRowIds kFontIds;

 protected:
  ~CMT_GV_TYPE_buttonGob() override;

 private:
  HRESULT SetOwnValue(int32_t id, IKcString* value);
  wchar_t** ExpressionField(int32_t id) const;
  GvFontRows font_;
  IKX_Property* filename_ = nullptr;
  IKX_Property* defaultPicture_ = nullptr;
};
