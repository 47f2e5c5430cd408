// CMT_GV_TYPE_wpfGob: the property type of a managed control (kind 24), a positioned
// object with its XAML text, content and items property names, key clause, enabled flag
// and accessibility rows, and the Table and Column rows of the large-object column it is
// bound to, whose choices come from the connected database.
#pragma once

#include "propertymodel/gob_types.h"
#include "propertymodel/objects/choice_lists.h"

class CMT_GV_TYPE_wpfGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_wpfGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

  void FillTableChoices();
  void FillColumnChoices();

 protected:
  ~CMT_GV_TYPE_wpfGob() override;

 private:
  void ReleaseItems();
  wchar_t** Field(const wchar_t* name) const;
  const wchar_t* FieldText(const wchar_t* name) const;

  IKX_Property* tableItem_ = nullptr;
  IKX_Property* columnItem_ = nullptr;
  GvTableChoices tables_;
};
