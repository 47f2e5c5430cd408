// The property type of an OLE object control (object kind 19): the container options
// (activation, contents allowed, display type, link update, size to display), the client
// name, the group-by and target data edited in the OLE data dialog, and the rows the
// object is fed from (current row, page, all rows or a group level).
#pragma once

#include "propertymodel/gob_types.h"

class CMT_GV_TYPE_oleGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_oleGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList*, IKX_Property*, int32_t) override { return S_OK; }
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                                 int32_t multiple) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

 protected:
  ~CMT_GV_TYPE_oleGob() override;

 private:
  void Register();
  wchar_t** Field(const wchar_t* name) const;
  int32_t Number(const wchar_t* name) const;
  void StoreNumber(const wchar_t* name, int32_t value);

  IKX_Property* rangeItem_ = nullptr;
  IKX_Property* groupByItem_ = nullptr;
  IKX_Property* targetItem_ = nullptr;
};
