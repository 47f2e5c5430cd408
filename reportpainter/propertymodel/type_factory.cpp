// The property type factory: the type of a canvas object by its record's kind code. Every
// kind is a positioned object with its kind's background flag and colour-toolbar kind;
// the class name tells the kinds apart.
#include <new>

#include "layout/editable_session.h"
#include "propertymodel/controls/button_type.h"
#include "propertymodel/controls/compute_type.h"
#include "propertymodel/controls/groupbox_type.h"
#include "propertymodel/controls/text_type.h"
#include "propertymodel/gob_types.h"

namespace {

struct KindClass {
  int kind;
  const wchar_t* name;
  int32_t background;
  int32_t toolbar;
};

const KindClass kKinds[] = {{GV_KIND_TEXT, L"CMT_GV_TYPE_textGob", 1, 2},
                            {GV_KIND_RECTANGLE, L"CMT_GV_TYPE_rectGob", 1, 1},
                            {GV_KIND_LINE, L"CMT_GV_TYPE_lineGob", 0, 0},
                            {GV_KIND_PICTURE, L"CMT_GV_TYPE_bitmapGob", 0, 0},
                            {GV_KIND_COMPUTE, L"CMT_GV_TYPE_computeGob", 1, 3},
                            {GV_KIND_OVAL, L"CMT_GV_TYPE_ovalGob", 1, 1},
                            {GV_KIND_ROUNDRECT, L"CMT_GV_TYPE_roundRectGob", 1, 1},
                            {GV_KIND_TABLEBLOB, L"CMT_GV_TYPE_tableBlobGob", 0, 0},
                            {GV_KIND_GRAPH, L"CMT_GV_TYPE_graphGob", 0, 0},
                            {GV_KIND_REPORT, L"CMT_GV_TYPE_reportGob", 0, 0},
                            {GV_KIND_OLE, L"CMT_GV_TYPE_oleGob", 0, 0},
                            {GV_KIND_BUTTON, L"CMT_GV_TYPE_buttonGob", 1, 5},
                            {GV_KIND_GROUPBOX, L"CMT_GV_TYPE_groupBoxGob", 1, 2},
                            {GV_KIND_INKPICTURE, L"CMT_GV_TYPE_InkPictureGob", 0, 0},
                            {GV_KIND_WPF, L"CMT_GV_TYPE_wpfGob", 0, 0}};

// A column's class by the first edit-style bit set, in the order the writers test them.
const struct {
  uint32_t bit;
  const wchar_t* name;
} kColumnClasses[] = {{0x01, L"CMT_GV_TYPE_esEditGob"},        {0x80, L"CMT_GV_TYPE_esRichGob"},
                      {0x40, L"CMT_GV_TYPE_esInkEditGob"},     {0x02, L"CMT_GV_TYPE_esddlbGob"},
                      {0x04, L"CMT_GV_TYPE_esCheckboxGob"},    {0x10, L"CMT_GV_TYPE_esddgvGob"},
                      {0x08, L"CMT_GV_TYPE_esRadioButtonGob"}, {0x20, L"CMT_GV_TYPE_esEditMaskGob"}};

// Registers the factory with the editable session when the module loads.
const int kRegistered = (pgvSetPropertyTypeFactory(&pgvCreatePropertyType), 1);

}  // namespace

const wchar_t* pgvPropertyTypeClass(const GvControlRecord* record) {
  if (!record) return nullptr;
  if (record->kind == GV_KIND_COLUMN) {
    for (const auto& entry : kColumnClasses)
      if (record->editStyle & entry.bit) return entry.name;
    return L"CMT_GV_TYPE_esEditGob";
  }
  for (const KindClass& entry : kKinds)
    if (entry.kind == record->kind) return entry.name;
  return nullptr;
}

HRESULT pgvCreatePropertyType(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob,
                              IMT_TypeQuery** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  (void)kRegistered;
  if (!record) return E_INVALIDARG;
  int32_t background = -1, toolbar = 0;
  if (record->kind == GV_KIND_COLUMN) {
    background = 1;
    toolbar = 3;
  }
  for (const KindClass& entry : kKinds)
    if (entry.kind == record->kind) {
      background = entry.background;
      toolbar = entry.toolbar;
    }
  if (background < 0) return E_INVALIDARG;
  CMT_GV_TYPE_positionGob* made = nullptr;
  // The text-bearing control kinds.
  if (record->kind == GV_KIND_TEXT) made = new (std::nothrow) CMT_GV_TYPE_textGob(context, record, gob);
  else if (record->kind == GV_KIND_COMPUTE) made = new (std::nothrow) CMT_GV_TYPE_computeGob(context, record, gob);
  else if (record->kind == GV_KIND_BUTTON) made = new (std::nothrow) CMT_GV_TYPE_buttonGob(context, record, gob);
  else if (record->kind == GV_KIND_GROUPBOX) made = new (std::nothrow) CMT_GV_TYPE_groupBoxGob(context, record, gob);
  else made = new (std::nothrow) CMT_GV_TYPE_positionGob(context, record, gob, background, toolbar);
  if (!made) return E_OUTOFMEMORY;
  made->AddRef();
  *type = made;
  return S_OK;
}
