// The property type of an ink picture (object kind 22): the table, the columns of the ink
// data and of the picture, the key clause, the row of a multi-row detail band it belongs
// to, the ink collection options (InkPic.*) and the ink's drawing attributes (Ink.*). The
// values live in the object record only.
#pragma once

#include "propertymodel/gob_types.h"
#include "propertymodel/objects/choice_lists.h"

class CMT_GV_TYPE_InkPictureGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_InkPictureGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

  void FillTableChoices();
  // The current table's columns offered both as ink column and as picture column.
  void FillColumnChoices();
  void FillRowChoices();

 protected:
  ~CMT_GV_TYPE_InkPictureGob() override;

 private:
  void Register();
  void ReleaseItems();
  wchar_t** Field(const wchar_t* name) const;
  const wchar_t* FieldText(const wchar_t* name) const;

  IKX_Property* blobColumnItem_ = nullptr;
  IKX_Property* blobTableItem_ = nullptr;
  IKX_Property* imageItem_ = nullptr;
  IKX_Property* rowItem_ = nullptr;
  GvTableChoices tables_;
};
