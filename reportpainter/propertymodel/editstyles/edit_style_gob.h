// The edit-style kinds of a column: the property type of a column is always one of them,
// chosen by the kind bit of the column's edit-style word. CMT_GV_TYPE_editStyleGob is their
// common part: a kind describes its own properties as a table of rows (name, id,
// descriptor, how the value is kept), and the common part registers the rows after the
// column's, reads and writes their values, refuses their expressions and passes every other
// id to the column kind (CMT_GV_TYPE_columnGob).
//
// A kind derives from CMT_GV_TYPE_editStyleGob, gives its GvEditStyleKind to the
// constructor and overrides GetPropertyValue / SetPropertyValue (calling the common part
// for the rows it does not handle itself), AttachPropertyList and OnPropertyChanged (calling
// the column's first) only where it has rules of its own. Its destructor releases the list
// items it keeps; the column's destructor releases the column's.
#pragma once

#include <stdint.h>

#include "propertymodel/columns/column_gob.h"

// How a row's value is kept.
enum GvStyleEncoding {
  GV_STYLE_FLAG,         // bits `mask` of the edit-style word: "yes" / "no"
  GV_STYLE_CASE,         // upper bit `mask`, lower bit `lower`: "0" any, "1" upper, "2" lower
  GV_STYLE_NUMBER,       // a 16-bit number in the record field `field`
  GV_STYLE_FOCUS,        // the focus-rectangle word: "yes" / "no" (a column without one: "yes")
  GV_STYLE_TEXT,         // a text in the record field `field` (null kept for an empty text)
  GV_STYLE_TEXT_KEEP,    // a text in the record field `field`, an empty text kept as such
  GV_STYLE_CODE_TABLE,   // the code table text of the column's table entry
  GV_STYLE_STORED_NAME,  // the stored style's name: read only (a set is refused)
  GV_STYLE_DENIED        // refused for get and set
};

typedef struct GvStyleRow {
  const wchar_t* name;  // the shared property name; null for an id served but not registered
  int32_t id;
  UINT descriptor;
  GvStyleEncoding encoding;
  uint32_t mask;
  uint32_t lower;
  const wchar_t* field;
} GvStyleRow;

// An id range [first, last] whose expressions the kind refuses.
typedef struct GvIdRange {
  int32_t first, last;
} GvIdRange;

typedef struct GvEditStyleKind {
  const wchar_t* className;  // "CMT_GV_TYPE_esEditGob" ...
  const wchar_t* helpTopic;
  int32_t systemTypeId;
  const GvStyleRow* rows;
  int rowCount;
  const GvIdRange* denied;  // expression ranges refused
  int deniedCount;
  int32_t markModified;  // every set marks the painter modified first
  int32_t rebuildOnSet;  // a set of an own id rebuilds the canvas control
} GvEditStyleKind;

class CMT_GV_TYPE_editStyleGob : public CMT_GV_TYPE_columnGob {
 public:
  CMT_GV_TYPE_editStyleGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob,
                           const GvEditStyleKind* kind);
  CMT_GV_TYPE_editStyleGob(IKcServiceSite* services, HWND control, IKcString* name, const GvEditStyleKind* kind);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;

  const GvEditStyleKind* kind() const { return kind_; }
  // The row of an own id, or null.
  const GvStyleRow* Row(int32_t id) const;

 protected:
  ~CMT_GV_TYPE_editStyleGob() override = default;
  // The value of a row / a set of a row (the row's encoding).
  HRESULT GetRowValue(const GvStyleRow& row, IKcString** value);
  HRESULT SetRowValue(const GvStyleRow& row, IKcString* value);
  bool ExpressionRefused(int32_t id) const;

 private:
  void AddEditStyleProperties();
  const GvEditStyleKind* kind_;
};

// The kinds of this folder, by their kind bit (GV_EDIT_EDIT for a word without one).
extern const GvEditStyleKind kGvEditKind;
extern const GvEditStyleKind kGvDropDownListKind;
extern const GvEditStyleKind kGvRichTextKind;
