// The property type of a nested report: the report it shows (a rich-text report is
// refused), its border, sizing and page switches, the accessibility rows, and the
// arguments passed to it, shown as a grid item of "|"-separated name, type and expression
// fields, each expression checked, with a "Clear Arguments" command.
#pragma once

#include <string>

#include "propertymodel/gob_types.h"

struct GvNestedReport;

class CMT_GV_TYPE_reportGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_reportGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                                 int32_t multiple) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

  // The arguments text of the record: per declared argument its name, its type's name and
  // its expression, every field followed by "|" but the last ("a|Number|x + 1|b|String|'s'").
  // Expressions whose count is not the declared count are dropped first.
  std::wstring ArgumentsText();
  // Reads the expressions of an arguments text into the record, each checked; an empty one
  // (or one the text lacks) becomes " " with message 3239. E_FAIL for an expression that
  // does not check (the record then has none).
  HRESULT ParseArguments(const wchar_t* text);

 protected:
  ~CMT_GV_TYPE_reportGob() override;

 private:
  void Register();
  GvNestedReport* Nested(bool make);
  wchar_t** ExpressionField(int32_t id) const;
  void ReleaseItems();
  // Adds the grid and "Clear Arguments" items to the list and shows the arguments text.
  void AddArgumentItems(IKX_PropertyList* list);
  // Shows the record's arguments text in the grid item and takes it as the accepted one.
  void ShowArguments();
  HRESULT ChooseReport(IKcString* value);

  IKX_PropertyList* list_ = nullptr;  // not referenced
  IKX_Property* criteria_ = nullptr;
  IKX_Property* redo_ = nullptr;
  IKX_Property* clear_ = nullptr;
  IKX_Property* arguments_ = nullptr;
  IKcString* accepted_ = nullptr;
};
