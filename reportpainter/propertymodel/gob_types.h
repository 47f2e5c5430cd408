// The property types of canvas objects: CMT_GV_TYPE_gob (name, tag, visibility, pointer,
// hide-when-snaked and the HTML link properties, the end of every kind's chain) and
// CMT_GV_TYPE_positionGob (position and size in the painter's units, sliding, layer,
// moving and resizing, tooltip and background).
#pragma once

#include "propertymodel/property_type.h"

class CMT_GV_TYPE_gob : public CMT_GV_TYPE {
 public:
  CMT_GV_TYPE_gob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  // Control-window mode: the variables read and write the control's report.
  CMT_GV_TYPE_gob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList*, int32_t) override { return S_OK; }
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList*, IKX_Property*, int32_t) override { return S_OK; }
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList*, IKX_Property*, intptr_t, intptr_t, int32_t) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return S_OK; }

 protected:
  ~CMT_GV_TYPE_gob() override;
  // The kind's field of an HTML attribute ("html.link" ...), or null for kinds without it.
  wchar_t** HtmlValue(const wchar_t* name) const;
  wchar_t** HtmlExpression(const wchar_t* name) const;
  void* reserved_ = nullptr;
  IUnknown* options_ = nullptr;
  IKX_Property* keptItem_ = nullptr;

 private:
  void AddCommonProperties();
};

class CMT_GV_TYPE_positionGob : public CMT_GV_TYPE_gob {
 public:
  CMT_GV_TYPE_positionGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob, int32_t background,
                          int32_t toolbarKind);
  CMT_GV_TYPE_positionGob(IKcServiceSite* services, HWND control, IKcString* name, int32_t background,
                          int32_t toolbarKind);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;

  // Moves and sizes a canvas object with the coordinate call of its kind.
  void SetObjectCoords(KXDrawGob* object, int32_t left, int32_t top, int32_t right, int32_t bottom);
  int32_t backgroundFlag() const { return background_; }

  // Display formats (display_formats.cpp). The format class (80-84) of a column type code
  // (painter mode) or of the control's described column type (control-window mode, 0 for
  // a type outside the list).
  int32_t FormatClassOfType(int32_t typeCode);
  // Fills the kept Format item's choices with the stored display formats of the class.
  void BuildFormatEditMenu(const wchar_t* currentFormat, int32_t typeCode);
  // The class's sample formatted with `format` as a pool text of the painter (freed with
  // KcPoolFree); null in control-window mode.
  wchar_t* FormatSample(const wchar_t* format, int32_t typeCode);
  int32_t toolbarKind() const { return toolbarKind_; }

 protected:
  ~CMT_GV_TYPE_positionGob() override = default;

 private:
  void AddPositionProperties();
  wchar_t** ExpressionSlot(int32_t id) const;
  int32_t background_;
  int32_t toolbarKind_;
};

// The property type of a canvas object by its record's kind code: S_OK with one reference,
// E_INVALIDARG for a kind without one, E_OUTOFMEMORY with a null out value.
HRESULT pgvCreatePropertyType(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob, IMT_TypeQuery** type);
// The class name the factory gives a record ("CMT_GV_TYPE_textGob" ...), or null.
const wchar_t* pgvPropertyTypeClass(const GvControlRecord* record);
