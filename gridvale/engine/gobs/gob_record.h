// Gob records: the plain record of one graphic object in a band's list. The
// syntax compiler, the object-image reader and the painting code work on these
// records directly; the gob objects sit on top of them. The layout is stored in
// the binary object image (the kind-specific part starts at offset 88), so the
// field order and widths below never change.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct GVExprNode;    // attribute values are typed value nodes of the expression engine
struct GVBandRecord;  // the band that holds the gob

// Gob kinds (the record's kind field).
enum GVGobKind : uint16_t {
  GV_GOB_BITMAP = 0,
  GV_GOB_COLUMN = 1,
  GV_GOB_COMPUTE = 2,
  GV_GOB_ELLIPSE = 3,
  GV_GOB_LINE = 4,
  GV_GOB_RECTANGLE = 5,
  GV_GOB_ROUNDRECTANGLE = 6,
  GV_GOB_TEXT = 7,
  GV_GOB_TABLEBLOB = 8,
  GV_GOB_GRAPH = 9,
  GV_GOB_CROSSTAB = 10,
  GV_GOB_REPORT = 11,
  GV_GOB_OLE = 12,
  GV_GOB_BUTTON = 13,
  GV_GOB_GROUPBOX = 14,
  GV_GOB_INKPIC = 15
};

// Common head of every gob record (88 bytes); the kind-specific part follows.
struct GVGobRecord {
  GVGobRecord* next;              // next record of the band
  GVGobRecord* previous;          // previous record of the band
  wchar_t* name;                  // pool text or null
  GVExprNode* visible;            // "visible" attribute value, null = visible
  GVBandRecord* band;             // band that holds the gob
  GVExprNode* tag;                // "tag" attribute value or null
  GVExprNode* pointer;            // "pointer" (mouse pointer) attribute value or null
  uint32_t transient;             // never persisted
  uint16_t kind;                  // GVGobKind
  uint16_t flags;                 // common flag bits
  GVExprNode* tooltip[13];        // the tooltip block, owned by the gob's tooltip object
};

// Common flag bits.
enum : uint16_t {
  GV_GOB_FLAG_RIGHTTOLEFT = 0x0010,
  GV_GOB_FLAG_HIDESNAKED = 0x0040,
  GV_GOB_FLAG_SLIDEUP_DIRECTLY = 0x0080,
  GV_GOB_FLAG_SLIDEUP_ALL = 0x0100,
  GV_GOB_FLAG_SLIDELEFT = 0x0200,
  GV_GOB_FLAG_SIZETODISPLAY = 0x0400,
  GV_GOB_FLAG_HEIGHT_AUTOSIZE = 0x0800,
  GV_GOB_FLAG_LABEL_PLACED = 0x1000,
  GV_GOB_FLAG_MOVEABLE = 0x2000,
  GV_GOB_FLAG_RESIZEABLE = 0x4000
};

struct GVFontRecord;

// Column gob record (kind 1), the fields up to its ink settings. The record is
// allocated at its full size (316 bytes); the rest belongs to the column gob.
struct GVColumnGobRecord {
  GVGobRecord head;
  GVFontRecord* font;
  uint8_t background[88];         // background settings block
  GVExprNode* color;
  uint32_t effects[2];            // effects settings block
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  GVExprNode* alignment;
  GVExprNode* border;
  GVExprNode* format;
  GVExprNode* protect;
  int32_t rowInDetail;            // zero-based row of the detail band
  int16_t columnNumber;           // 1-based table column
  int16_t tabSequence;            // 32766 = not in the tab order
  uint32_t editStyle;             // edit-style word
  void* htmlLink;                 // named-expression list record or null
  GVExprNode* valueIsHtml;
  GVExprNode* appendedHtml;
  wchar_t* editName;
  void* editSettings;             // settings block of the current edit style or null
  int16_t limit;
  int16_t editIndex;              // entry in the instance's edit-control table
  int16_t imeMode;
  uint16_t accelerator;
  uint16_t columnFlags;
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
  void* inkSettings;
};

// Computed field record (kind 2, 268 bytes).
struct GVComputeGobRecord {
  GVGobRecord head;
  GVFontRecord* font;
  uint8_t background[88];
  GVExprNode* color;
  uint32_t effects[2];
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  GVExprNode* format;
  GVExprNode* expression;         // the field's value (typed value node of any type)
  GVExprNode* alignment;
  GVExprNode* border;
  void* htmlLink;                 // 24-byte HTML link block or null
  GVExprNode* valueIsHtml;
  GVExprNode* appendedHtml;
  uint32_t reserved1;
  uint16_t id;                    // 1001 and up, in compile order
  uint16_t crosstabRepeat;
  uint16_t lineRemove;
  uint16_t reserved2;
  uint16_t multiLine;
  int16_t tabSequence;
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
  GVExprNode* enabled;            // null = enabled
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(GVGobRecord) == 88, "the gob head is 88 bytes");
static_assert(offsetof(GVColumnGobRecord, rowInDetail) == 224, "column layout");
static_assert(offsetof(GVColumnGobRecord, columnNumber) == 228, "column layout");
static_assert(offsetof(GVComputeGobRecord, expression) == 212, "compute layout");
static_assert(offsetof(GVComputeGobRecord, id) == 240, "compute layout");
static_assert(offsetof(GVComputeGobRecord, tabSequence) == 250, "compute layout");
static_assert(sizeof(GVComputeGobRecord) == 268, "compute record size");
#endif
