// The property type of a database blob (object kind 13): the table, column and key clause
// of the row that holds the blob, the file type (0 OLE, 1 RTF, 2 image, 3 XPS), for OLE
// blobs the report's client class and name, the file template and the client name
// expression, and for RTF blobs the rich-edit switches. Which properties it registers
// depends on the file type; a change of file type is carried out through message 3334.
#pragma once

#include "propertymodel/gob_types.h"
#include "propertymodel/objects/choice_lists.h"

class CMT_GV_TYPE_tableBlobGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_tableBlobGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

  // The choice lists of the list items.
  void FillOleServerChoices();
  void FillTableChoices();
  void FillColumnChoices();

  // The file type of a record: 0 OLE (no file type), 1 RTF, 2 image, 3 XPS.
  static int32_t FileTypeOf(const GvControlRecord* record);

 protected:
  ~CMT_GV_TYPE_tableBlobGob() override;

 private:
  void Register();
  void ReleaseItems();
  wchar_t** Field(const wchar_t* name) const;
  const wchar_t* FieldText(const wchar_t* name) const;
  HRESULT SetClientName(IKcString* value);

  IKX_Property* blobColumnItem_ = nullptr;
  IKX_Property* blobTableItem_ = nullptr;
  IKX_Property* oleClassItem_ = nullptr;
  IKX_Property* fileTypeItem_ = nullptr;
  GvTableChoices tables_;
};

// Registers the handler of message 3334 (a blob's file type changed: the property list is
// refreshed) with the editable session's deferred steps, once.
void pgvRegisterBlobSteps();
