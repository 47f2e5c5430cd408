// The gobs that hold an embedded document: the OLE object (kind 12, `ole(`), the
// table blob (kind 8, `tableblob(`) and the ink picture (kind 15, `inkpic(`). Their
// records, keyword tables, compile, describe, modify and written syntax; hosting
// and drawing the documents is the OLE container's.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/gob_record.h"
#include "expr/describe_context.h"
#include "expr/modify_context.h"
#include "expr/syntax_context.h"
#include "gobs/gob_keywords.h"
#include "gobs/gob_objects.h"

struct GVInstance;
struct GVGobView;

// The stored data block of an OLE object: a 32-bit length, then the bytes.
struct GVOleDataBlock {
  uint32_t length;
  uint8_t bytes[1];
};

// OLE object record (kind 12, 216 bytes; the image part has the same layout with
// references in place of pointers and no per-row objects).
struct GVOleGobRecord {
  GVGobRecord head;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  GVExprNode* border;
  GVExprNode* groupBy;         // expression list or null
  GVExprNode* target;          // expression list or null
  GVOleDataBlock* objectData;  // loaded from the report's binary stream, or null
  GVOleGobRecord* self;        // this record
  GVInstance* instance;        // the owning instance
  int32_t activation;          // default 1
  int32_t displayType;         // default 1
  int32_t contentsAllowed;     // default 2
  int32_t linkUpdateOptions;   // default 0
  int32_t binaryIndex;         // 1-based block of the binary stream, 0 none
  int32_t firstAggregate;      // the aggregates of the target list
  int32_t aggregateEnd;
  int32_t objectCount;  // per-row OLE object entries
  void** objects;
  int16_t range;        // which rows feed the object
  uint16_t oleFlags;    // GV_OLE_*
  wchar_t* clientName;  // pool text or null
  wchar_t** linkTexts;  // three texts of a linked object, or null
  int16_t oleKind;      // "type" of the section
  int16_t tabSequence;
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
  GVExprNode* enabled;  // null = enabled
  uint32_t reserved[5];
};

enum : uint16_t {
  GV_OLE_DRAG_TARGET = 0x8000,
  GV_OLE_HAS_BINARY_INDEX = 0x4000,
  GV_OLE_RELEASE_PENDING = 0x1000,
  GV_OLE_CLOSING = 0x0100,
};

// Table blob record (kind 8, 174 bytes; the image part has the same layout).
#pragma pack(push, 2)
struct GVTableBlobGobRecord {
  GVGobRecord head;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  wchar_t* table;      // pool text
  wchar_t* keyClause;  // pool text
  GVExprNode* templateName;
  GVExprNode* oleClass;
  GVExprNode* clientName;
  GVExprNode* border;
  int16_t id;  // 1-based blob column
  int16_t reserved;
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
  int32_t fileType;  // GV_BLOB_FILE_*
  int16_t tabSequence;
  GVExprNode* enabled;     // null = enabled
  uint32_t richEditFlags;  // GV_BLOB_RICHEDIT_*
  uint32_t drawMode;       // bits 0-3
  uint32_t reserved2[3];
};
#pragma pack(pop)

enum : int32_t { GV_BLOB_FILE_OLE = 0, GV_BLOB_FILE_RTF = 1, GV_BLOB_FILE_IMG = 2, GV_BLOB_FILE_XPS = 3 };
enum : uint32_t {
  GV_BLOB_RICHEDIT_DISPLAYONLY = 0x1,
  GV_BLOB_RICHEDIT_VSCROLLBAR = 0x2,
  GV_BLOB_RICHEDIT_AUTOSELECT = 0x4,
};

// Ink picture record (kind 15, 240 bytes; the image part has the same layout). The
// head's pointer stays null: the kind keeps its pointer in its own part.
#pragma pack(push, 2)
struct GVInkPicGobRecord {
  GVGobRecord head;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  wchar_t* table;
  wchar_t* keyClause;
  GVExprNode* backImage;
  GVExprNode* border;
  int16_t id;
  int16_t rowInDetail;  // 0-based
  int32_t autoErase;
  int32_t backColor;
  int16_t collectionMode;
  int16_t editMode;
  int32_t dynamicRendering;
  int32_t enabled;
  int32_t eraserWidth;
  int32_t highContrastInk;
  int32_t inkEnabled;
  int32_t marginX;
  int32_t marginY;
  GVExprNode* pointer;
  int16_t eraserMode;
  int16_t pictureSizeMode;
  int32_t antialiased;
  int32_t ignorePressure;
  int32_t inkColor;
  int32_t inkHeight;
  int32_t inkWidth;
  int16_t penTip;
  int16_t transparency;
  uint32_t reserved1[2];
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
  uint32_t reserved2[6];
};
#pragma pack(pop)

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(GVOleGobRecord, groupBy) == 108 && offsetof(GVOleGobRecord, range) == 164 &&
                  offsetof(GVOleGobRecord, enabled) == 192 && sizeof(GVOleGobRecord) == 216,
              "OLE record layout");
static_assert(offsetof(GVTableBlobGobRecord, id) == 128 && offsetof(GVTableBlobGobRecord, tabSequence) == 148 &&
                  offsetof(GVTableBlobGobRecord, enabled) == 150 && sizeof(GVTableBlobGobRecord) == 174,
              "table blob record layout");
static_assert(offsetof(GVInkPicGobRecord, id) == 120 && offsetof(GVInkPicGobRecord, pointer) == 164 &&
                  offsetof(GVInkPicGobRecord, penTip) == 192 && offsetof(GVInkPicGobRecord, accessibleName) == 204 &&
                  sizeof(GVInkPicGobRecord) == 240,
              "ink picture record layout");
#endif

extern const GVGobKeywordTable gvOleKeywords;
extern const GVGobKeywordTable gvTableBlobKeywords;
extern const GVGobKeywordTable gvInkPicKeywords;

// The sections: 0 with the record placed in its band, or 1 and no record.
int gvCompileOleGob(GVCompileContext* context, GVGobRecord** out);
int gvCompileTableBlobGob(GVCompileContext* context, GVGobRecord** out);
int gvCompileInkPicGob(GVCompileContext* context, GVGobRecord** out);

// Describe (0 answered, 1 not) and modify (0 done, 1 refused) of each kind.
int gvDescribeOleGob(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute);
int gvModifyOleGob(GVModifyContext* context, GVGobRecord* record, const wchar_t* attribute);
int gvDescribeTableBlobGob(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute);
int gvModifyTableBlobGob(GVModifyContext* context, GVGobRecord* record, const wchar_t* attribute);
int gvDescribeInkPicGob(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute);
int gvModifyInkPicGob(GVModifyContext* context, GVGobRecord* record, const wchar_t* attribute);

// The slots of the three kinds' records for the shared modify and value walks; the
// view is left as it is for another kind.
void gvEmbeddedGobView(GVGobRecord* record, GVGobView* view);
void gvOleGobView(GVGobRecord* record, GVGobView* view);
void gvTableBlobGobView(GVGobRecord* record, GVGobView* view);
void gvInkPicGobView(GVGobRecord* record, GVGobView* view);

// What the three kinds answer alike from their view (type word, name, band, slides,
// visible, pointer, tag, coordinates, border, the interactive flags, the accessible
// texts, enabled): NotMine for another keyword.
GVAnswer gvDescribeEmbeddedCommon(GVDescribeContext* context, const GVGobView& view, const wchar_t* keyword,
                                  const wchar_t* typeWord);
// Appends the text escaped as the written syntax escapes it; 0.
int gvDescribeEscapedText(GVDescribeContext* context, const wchar_t* text);

// The start of the three kinds' modify: the tooltip's attributes (*result set, null
// returned), else the kind's own keyword from `table` (null and *result 1 for none).
const wchar_t* gvEmbeddedModifyKeyword(GVModifyContext* context, GVGobRecord* record, const wchar_t* attribute,
                                       const GVGobKeywordTable& table, int* result);
// A string token's text as a new pool copy of the instance into `*slot` (the old one
// freed): 0, or 1 for another token.
int gvModifyPoolText(GVModifyContext* context, wchar_t** slot);

// Tells the row data where the cells of table-blob and ink-picture columns live (their
// tables and key clauses), so that retrieval reads them and updates write them.
void gvInstallBlobTargets();
// The blob column `id` of the instance's table (type blob), or null; installs the above.
struct GVColumnEntry;
GVColumnEntry* gvBlobColumnEntry(GVInstance* instance, int32_t id);

// The 1-based blob column a table blob (kind 8) or an ink picture (kind 15) shows; 0 for
// another kind or a null record.
int32_t gvBlobGobColumn(const GVGobRecord* record);

// "ole", "rtf", "img", "xps" in any case -> 0 to 3; -1 for another text.
int32_t gvTableBlobFileType(const wchar_t* word);
// The written word of a file type ("ole", "rtf", "img", "xps"), null for another value.
const wchar_t* gvTableBlobFileTypeWord(int32_t type);
