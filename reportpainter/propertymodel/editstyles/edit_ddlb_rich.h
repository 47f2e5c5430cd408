// Three edit-style kinds of a column: a plain edit box (CMT_GV_TYPE_esEditGob), a drop-down
// list box (CMT_GV_TYPE_esddlbGob) and rich text (CMT_GV_TYPE_esRichGob). The drop-down list
// box and rich text kinds are their property rows; the edit kind rewrites the column's
// display format when Password changes and keeps the Code Table items in step with Use
// Code Table.
#pragma once

#include "propertymodel/editstyles/edit_style_gob.h"

class CMT_GV_TYPE_esEditGob : public CMT_GV_TYPE_editStyleGob {
 public:
  CMT_GV_TYPE_esEditGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_esEditGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  // A typed code table turns Use Code Table on; Use Code Table shows or hides the Validate
  // and Code Table items. Nothing when `flag` is nonzero.
  void UpdateCodeTableItems(IKX_Property* item, int32_t flag);

 protected:
  ~CMT_GV_TYPE_esEditGob() override;

 private:
  void ReleaseEditItems();
  IKX_Property* useCodeTableItem_ = nullptr;
  IKX_Property* validateItem_ = nullptr;
  IKX_Property* codeTableItem_ = nullptr;
};

class CMT_GV_TYPE_esddlbGob : public CMT_GV_TYPE_editStyleGob {
 public:
  CMT_GV_TYPE_esddlbGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_esddlbGob(IKcServiceSite* services, HWND control, IKcString* name);

 protected:
  ~CMT_GV_TYPE_esddlbGob() override = default;
};

class CMT_GV_TYPE_esRichGob : public CMT_GV_TYPE_editStyleGob {
 public:
  CMT_GV_TYPE_esRichGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_esRichGob(IKcServiceSite* services, HWND control, IKcString* name);

 protected:
  ~CMT_GV_TYPE_esRichGob() override = default;
};
