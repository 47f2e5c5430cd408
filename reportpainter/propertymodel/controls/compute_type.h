// The property type of a computed field: a control that shows the value of an expression
// over the report's columns. Besides the text-like rows (border, alignment, the font and
// accessibility rows, enabled and focus rectangle) it has the compute expression, checked
// before it is taken; the display format, offered as the stored formats that suit the
// expression's result type; and a "Sample" line the list shows and the type does not
// register. A new result type sets the format back to "[General]".
#pragma once

#include <stdint.h>

#include "propertymodel/controls/font_rows.h"
#include "propertymodel/gob_types.h"

class CMT_GV_TYPE_computeGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_computeGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  // Control-window mode: the variables read and write the control's report.
  CMT_GV_TYPE_computeGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  // The Expression item's command: the expression dialog over the record's expression.
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                                 int32_t multiple) override;
  // The Format item's edit: the dialog of the format's conditional expression.
  STDMETHODIMP OnPropertyEdit(IKX_Property* item) override;

  // The text the property list's owner asks for an item: for the Format item the record's
  // format expression (null without one), for any other item none. S_OK in every case.
  HRESULT GetPropertyText(IKX_Property* item, IKcString** text);

  static const GvFontRowIds kFontIds;
  // The expression's result type as the painter's check gives it.
  uint16_t resultType() const { return resultType_; }

 protected:
  ~CMT_GV_TYPE_computeGob() override;

 private:
  void Register();
  HRESULT SetExpressionText(const wchar_t* text);
  // Takes a checked expression: the record's expression, the result type and, when that
  // changed, the format "[General]"; the canvas shows the expression.
  void TakeExpression(const wchar_t* text, uint16_t type);
  // The record's format (a pool copy; null for an empty text) and the sample line.
  void StoreFormat(const wchar_t* format);
  void ShowSample();
  wchar_t** FormatField() const;
  wchar_t** ExpressionField(int32_t id) const;

  GvFontRows font_;
  uint16_t resultType_ = 0;
  IKX_Property* sample_ = nullptr;
  IKX_Property* expressionItem_ = nullptr;
};
