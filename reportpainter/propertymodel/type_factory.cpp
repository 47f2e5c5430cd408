// The property type factory: the type of a canvas object by its record's kind code, made
// by the constructor of the kind's entry. A kind whose own class is still the positioned
// one is made as a positioned object with its kind's background flag and colour-toolbar
// kind; the class name tells the kinds apart.
#include "propertymodel/type_factory.h"

#include <new>

#include "layout/editable_session.h"
#include "propertymodel/controls/button_type.h"
#include "propertymodel/controls/compute_type.h"
#include "propertymodel/controls/groupbox_type.h"
#include "propertymodel/controls/line_type.h"
#include "propertymodel/controls/picture_type.h"
#include "propertymodel/controls/report_type.h"
#include "propertymodel/controls/shape_types.h"
#include "propertymodel/controls/text_type.h"
#include "propertymodel/editstyles/edit_ddlb_rich.h"
#include "propertymodel/editstyles/editstyle_kinds.h"
#include "propertymodel/gob_types.h"
#include "propertymodel/graph/graph_type.h"
#include "propertymodel/objects/blob_type.h"
#include "propertymodel/objects/ink_picture_type.h"
#include "propertymodel/objects/ole_type.h"
#include "propertymodel/wpf_type.h"

namespace {

// A positioned object with the background flag and colour-toolbar kind of its kind.
template <int32_t Background, int32_t Toolbar>
CMT_GV_TYPE* Positioned(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob) {
  return new (std::nothrow) CMT_GV_TYPE_positionGob(context, record, gob, Background, Toolbar);
}

// The object kinds, one line each.
const GvKindEntry kKinds[] = {
    {GV_KIND_TEXT, L"CMT_GV_TYPE_textGob", &pgvConstructType<CMT_GV_TYPE_textGob>},
    {GV_KIND_RECTANGLE, L"CMT_GV_TYPE_rectGob", &pgvConstructType<CMT_GV_TYPE_rectGob>},
    {GV_KIND_LINE, L"CMT_GV_TYPE_lineGob", &pgvConstructType<CMT_GV_TYPE_lineGob>},
    {GV_KIND_PICTURE, L"CMT_GV_TYPE_bitmapGob", &pgvConstructType<CMT_GV_TYPE_bitmapGob>},
    {GV_KIND_COMPUTE, L"CMT_GV_TYPE_computeGob", &pgvConstructType<CMT_GV_TYPE_computeGob>},
    {GV_KIND_OVAL, L"CMT_GV_TYPE_ovalGob", &pgvConstructType<CMT_GV_TYPE_ovalGob>},
    {GV_KIND_ROUNDRECT, L"CMT_GV_TYPE_roundRectGob", &pgvConstructType<CMT_GV_TYPE_roundRectGob>},
    {GV_KIND_REPORT, L"CMT_GV_TYPE_reportGob", &pgvConstructType<CMT_GV_TYPE_reportGob>},
    {GV_KIND_BUTTON, L"CMT_GV_TYPE_buttonGob", &pgvConstructType<CMT_GV_TYPE_buttonGob>},
    {GV_KIND_GROUPBOX, L"CMT_GV_TYPE_groupBoxGob", &pgvConstructType<CMT_GV_TYPE_groupBoxGob>},
    {GV_KIND_WPF, L"CMT_GV_TYPE_wpfGob", &pgvConstructType<CMT_GV_TYPE_wpfGob>},
    {GV_KIND_GRAPH, L"CMT_GV_TYPE_graphGob", &pgvConstructType<CMT_GV_TYPE_graphGob>},
    {GV_KIND_TABLEBLOB, L"CMT_GV_TYPE_tableBlobGob", &pgvConstructType<CMT_GV_TYPE_tableBlobGob>},
    {GV_KIND_OLE, L"CMT_GV_TYPE_oleGob", &pgvConstructType<CMT_GV_TYPE_oleGob>},
    {GV_KIND_INKPICTURE, L"CMT_GV_TYPE_InkPictureGob", &pgvConstructType<CMT_GV_TYPE_InkPictureGob>},
};

// A column's class by the first edit-style bit set, in the order the writers test them
// (a word holding two kind bits is shown as the kind it is written as).
const GvColumnClassEntry kColumnClasses[] = {
    {0x01, L"CMT_GV_TYPE_esEditGob", &pgvConstructType<CMT_GV_TYPE_esEditGob>},
    {0x80, L"CMT_GV_TYPE_esRichGob", &pgvConstructType<CMT_GV_TYPE_esRichGob>},
    {0x40, L"CMT_GV_TYPE_esInkEditGob", &pgvConstructType<CMT_GV_TYPE_esInkEditGob>},
    {0x02, L"CMT_GV_TYPE_esddlbGob", &pgvConstructType<CMT_GV_TYPE_esddlbGob>},
    {0x04, L"CMT_GV_TYPE_esCheckboxGob", &pgvConstructType<CMT_GV_TYPE_esCheckboxGob>},
    {0x10, L"CMT_GV_TYPE_esddgvGob", &pgvConstructType<CMT_GV_TYPE_esddgvGob>},
    {0x08, L"CMT_GV_TYPE_esRadioButtonGob", &pgvConstructType<CMT_GV_TYPE_esRadioButtonGob>},
    {0x20, L"CMT_GV_TYPE_esEditMaskGob", &pgvConstructType<CMT_GV_TYPE_esEditMaskGob>},
};
// A column without a kind bit is an edit column.
const GvColumnClassEntry& kEditColumn = kColumnClasses[0];

// Registers the factory with the editable session when the module loads.
const int kRegistered = (pgvSetPropertyTypeFactory(&pgvCreatePropertyType), 1);

}  // namespace

const GvKindEntry* pgvFindKindEntry(int kind) {
  for (const GvKindEntry& entry : kKinds)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

const GvColumnClassEntry* pgvFindColumnEntry(uint32_t editStyle) {
  for (const GvColumnClassEntry& entry : kColumnClasses)
    if (editStyle & entry.bit) return &entry;
  return &kEditColumn;
}

const wchar_t* pgvPropertyTypeClass(const GvControlRecord* record) {
  if (!record) return nullptr;
  if (record->kind == GV_KIND_COLUMN) return pgvFindColumnEntry(record->editStyle)->className;
  const GvKindEntry* entry = pgvFindKindEntry(record->kind);
  return entry ? entry->className : nullptr;
}

HRESULT pgvCreatePropertyType(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob,
                              IMT_TypeQuery** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  (void)kRegistered;
  if (!record) return E_INVALIDARG;
  GvTypeConstructor make = nullptr;
  if (record->kind == GV_KIND_COLUMN) {
    make = pgvFindColumnEntry(record->editStyle)->make;
  } else if (const GvKindEntry* entry = pgvFindKindEntry(record->kind)) {
    make = entry->make;
  }
  if (!make) return E_INVALIDARG;
  CMT_GV_TYPE* made = make(context, record, gob);
  if (!made) return E_OUTOFMEMORY;
  made->AddRef();
  *type = made;
  return S_OK;
}
