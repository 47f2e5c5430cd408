// The property type of a column control: its own properties (accelerator, alignment,
// border, protect, display format, font, colours, accessibility), the edit-style items it
// adds to the property list, and the operations its edit-style kinds share. A column is
// always shown through one of the edit-style kinds (propertymodel/editstyles), which derive
// from CMT_GV_TYPE_columnGob, register their properties after the column's and pass every
// id they do not serve to it.
#pragma once

#include <stdint.h>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_db.h"
#include "layout/data_definition.h"
#include "propertymodel/controls/font_rows.h"
#include "propertymodel/gob_types.h"

// Option bits of the edit-style word the column itself reads.
#define GV_EDITSTYLE_USE_FORMAT 0x4000000u
// The column flags byte (the record's flag byte).
#define GV_COLUMN_REQUIRED 0x80
#define GV_COLUMN_OVERRIDE_EDIT 0x40
#define GV_COLUMN_RIGHT_TO_LEFT 0x10

// The kind bit of an edit-style word: the first of 0x01, 0x80, 0x40, 0x02, 0x04, 0x10, 0x08,
// 0x20 that is set (the order the source writers test them), 0x01 (edit) for none.
uint32_t pgvColumnKindBit(uint32_t editStyle);

// Stores an edit style's settings in a column control's record (and its code table in the
// column's entry, when given), as the property list applies a chosen style; the painter is
// marked modified.
void pgvStoreColumnEditStyle(GvPainterContext* painter, GvControlRecord* record, GvColumnEntry* entry,
                             const KcDbEditStyleBlock* block);
// Makes a column control's group anew in its place from its record (its font, background
// and text colour kept): the new group, or null.
KXDrawGob* pgvRecreateColumnControl(GvPainterContext* painter, KXDrawGob* group, GvControlRecord* record,
                                    int32_t positioning);

class CMT_GV_TYPE_columnGob : public CMT_GV_TYPE_positionGob {
 public:
  // Painter form: reads the column's font from the canvas and registers the column's rows.
  CMT_GV_TYPE_columnGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  // Control-window form: the rows without the presentation-style and edit-style conditions.
  CMT_GV_TYPE_columnGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                                 int32_t multiple) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return S_OK; }

  // "yes" when word AND mask is nonzero, else "no".
  static HRESULT MaskToYesNo(uint32_t word, uint32_t mask, IKcString** out);
  // Exactly "yes" sets the mask bits, any other text clears them; S_OK. Marks nothing.
  static HRESULT ParseYesToMask(uint32_t* word, uint32_t mask, IKcString* text);
  static HRESULT ParseYesToMask16(uint16_t* word, uint16_t mask, IKcString* text);
  // The style type code of the word as decimal text: its kind bit (pgvColumnKindBit).
  static HRESULT EditStyleCode(uint32_t word, IKcString** out);
  static uint32_t EditStyleCodeOf(uint32_t word);
  // Rebuilds the column's canvas control in place (`positioning` the request's last flag):
  // the new group, or null.
  KXDrawGob* RecreateControl(int32_t positioning = 0);
  // Message 3203: the Edit.Name or EditStyle item's choice applied to the column.
  void OnEditStyleChosen(IKX_Property* item);
  // Copies the request's block into the column's object record and its table entry.
  void ApplyEditStyle(const KcDbEditStyleRequest* request);
  // Offers the stored edit styles that fit the column as the Edit.Name choices.
  HRESULT LoadEditStyleNames(int32_t selected);
  // Adds the stored styles of the transaction's cache to the Edit.Name choices: with
  // `match`, an edit mask only when its data type digit is the column type's class.
  void FillEditStyleNames(KcDbTransaction* transaction, int32_t match, int32_t typeCode, int32_t selected);
  // The edit-mask class of a column data type code: 1 numbers, 2 date, 3 time, 4 datetime,
  // 0 any other.
  static int32_t MaskClassOfType(int32_t typeCode);

  // The column's field slots (record kind fields) and table entry; null without them.
  wchar_t** Field(const wchar_t* name) const;
  wchar_t** FieldExpression(const wchar_t* name) const;
  GvColumnEntry* ColumnEntry() const;
  // The column's data type code (the table entry's), 1 without one.
  int ColumnDataType() const;
  const KXDrawFontInfo& font() const { return fontRows_.description(); }

 protected:
  ~CMT_GV_TYPE_columnGob() override;
  void SetHelpTopic(const wchar_t* topic);
  // Releases the four list items the column keeps (the Format item is the common kind's
  // kept item).
  void ReleaseItems();

 private:
  void AddColumnProperties();
  // Reads the column's font from the last member of its group.
  void ReadFont();
  // The SampleFormat item shows the format's sample for the column's data type.
  void ShowSample(const wchar_t* format, int32_t type);
  KXDrawGob* Shown() const;

  GvFontRows fontRows_;
  IKX_Property* editNameItem_ = nullptr;
  IKX_Property* editStyleItem_ = nullptr;
  IKX_Property* sampleFormatItem_ = nullptr;
};

// Registers the column's deferred edit-style step with the editable session.
void pgvRegisterColumnSteps();
