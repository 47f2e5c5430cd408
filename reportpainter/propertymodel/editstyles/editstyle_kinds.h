// Five edit-style kinds of a column: a drop-down report (CMT_GV_TYPE_esddgvGob), a check
// box (CMT_GV_TYPE_esCheckboxGob), radio buttons (CMT_GV_TYPE_esRadioButtonGob), an ink
// edit (CMT_GV_TYPE_esInkEditGob) and an edit mask (CMT_GV_TYPE_esEditMaskGob). Each adds
// its rows after the column's; the list-only items they put into the property list stand
// for values the kind keeps itself (the drop-down report's name and columns, the check
// box's values, the mask and the spin range).
#pragma once

#include <string>

#include "propertymodel/editstyles/edit_style_gob.h"
#include "propertymodel/editstyles/editstyle_items.h"

class CMT_GV_TYPE_esddgvGob : public CMT_GV_TYPE_editStyleGob {
 public:
  CMT_GV_TYPE_esddgvGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_esddgvGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t argument, intptr_t result,
                                 int32_t multiple) override;

  // The Display Column and Data Column choices: the stored values and the element names
  // of the drop-down report the Name item names.
  void FillColumnLists();
  // Stores the name and both columns together, once both columns are chosen.
  void CommitDropDown(IKX_Property* item);

 protected:
  ~CMT_GV_TYPE_esddgvGob() override = default;

 private:
  void EnableEditingItems();
  gvprop::CGV_KeptItem allowEdit_, autoHScroll_, limit_, case_, name_, dataColumn_, displayColumn_;
};

class CMT_GV_TYPE_esCheckboxGob : public CMT_GV_TYPE_editStyleGob {
 public:
  CMT_GV_TYPE_esCheckboxGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_esCheckboxGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;

  // The Text, On, Off and Other State items from the column's code table, and back.
  void LoadCodeTable();
  void StoreCodeTable();
  // The Other State item shown while 3 States is "yes"; nothing when `flag` is nonzero.
  void ShowOtherState(int32_t flag);

 protected:
  ~CMT_GV_TYPE_esCheckboxGob() override = default;

 private:
  gvprop::CGV_KeptItem threeStates_, on_, off_, other_, text_;
};

class CMT_GV_TYPE_esRadioButtonGob : public CMT_GV_TYPE_editStyleGob {
 public:
  CMT_GV_TYPE_esRadioButtonGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_esRadioButtonGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;

 protected:
  ~CMT_GV_TYPE_esRadioButtonGob() override = default;
};

class CMT_GV_TYPE_esInkEditGob : public CMT_GV_TYPE_editStyleGob {
 public:
  CMT_GV_TYPE_esInkEditGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_esInkEditGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;

  // The Factoid item's one choice: the recognizer contexts.
  void FillFactoidMenu(IKX_Property* item);

 protected:
  ~CMT_GV_TYPE_esInkEditGob() override = default;
};

class CMT_GV_TYPE_esEditMaskGob : public CMT_GV_TYPE_editStyleGob {
 public:
  CMT_GV_TYPE_esEditMaskGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_esEditMaskGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;

  void CreateTestControl();
  void FillMaskMenu(IKX_PropertyList* list);
  void ShowSpinRange(const std::wstring& range);
  void StoreSpinRange();
  void UpdateDependentItems(IKX_Property* item);
  HWND testControl() const { return testControl_; }

 protected:
  ~CMT_GV_TYPE_esEditMaskGob() override;

 private:
  bool Yes(int32_t id);
  gvprop::CGV_KeptItem codeTable_, readOnly_, values_, calendar_, spin_, spinRange_, spinMin_, spinMax_, spinIncr_,
      mask_;
  gvprop::CGV_KeptItem calendarItems_[6];
  HWND testControl_ = nullptr;
};

extern const GvEditStyleKind kGvDropDownReportKind;
extern const GvEditStyleKind kGvCheckboxKind;
extern const GvEditStyleKind kGvRadioButtonsKind;
extern const GvEditStyleKind kGvInkEditKind;
extern const GvEditStyleKind kGvEditMaskKind;
