// Operations every gob kind shares: the common attributes while compiling and
// writing, placing a new record in its band, record sizes, default formats.
#pragma once

#include <stdint.h>

#include "gobs/gob_keywords.h"
#include "core/gob_record.h"
#include "expr/syntax_context.h"
#include "expr/syntax_writer.h"

struct GVBandRecord;
struct GVInstance;

// 1 for the grid styles (grid, crosstab, tree grid).
int gvIsGridStyle(const GVInstance* instance);
// The grid width mode (0 to 3) of a column or computed field; 0 for other kinds.
int gvGobGridBits(const GVGobRecord* record);
// Sets or clears each of the two bits from `mode` on a column or computed field;
// other kinds are left as they are. Returns the record.
GVGobRecord* gvSetGobGridBits(GVGobRecord* record, int mode);

// "allabove" -> *allAbove 1, "directlyabove" -> *directlyAbove 1, "no", "false",
// "off", "0" -> both 0; 0, or 1 for another word or none (nothing changed then).
int gvSyntaxTakeSlideUp(GVCompileContext* context, int* allAbove, int* directlyAbove);

// Links a complete record into its band: appended, or in a label report before
// the first record placed by the label code; counts a named record and enters it
// in the instance's name table when there is one. 0, or 1 (error text set) for a
// null band or record.
int gvGobAddToBand(GVCompileContext* context, GVBandRecord* band, GVGobRecord* record, int32_t rightEdge);

// The display format a column or computed field of `columnType` gets when none is
// given ("[time]" for 5, "[shortdate] [time]" for 3, "[general]" otherwise), shared
// through the constant table; null without an expression context.
GVExprNode* gvDefaultDisplayFormat(GVCompileContext* context, int columnType);
// Sets the column-type byte of a display-format value.
void gvSetFormatType(GVExprNode* format, int columnType);
int gvFormatType(const GVExprNode* format);

// 1 for null or a text of blanks (code 32) only.
int gvIsBlankText(const wchar_t* text);

// The constant of an integer value (report units), 0 for null or another kind.
int32_t gvAttrConstant(const GVExprNode* value);

// Writes "name=..", visible, pointer, tag, the flag words and the band word.
void gvGobWriteCommonAttributes(GVWriteContext* context, const GVGobRecord* record);
// Writes the closing attributes of the nested report and graph kinds: the accessible
// description and name, the role when not 0, "focusrectangle=yes" for flag 0x2, the tab
// sequence when above 0 and not 32766, and "enabled".
void gvGobWriteClosingAttributes(GVWriteContext* context, const GVGobRecord* record, const GVExprNode* description,
                                 const GVExprNode* name, int32_t role, int16_t tabSequence, const GVExprNode* enabled);
// Writes html.link, html.linkArgs and html.linkTarget of a link block.
void gvGobWriteHtmlLink(GVWriteContext* context, const GVHtmlLink* link);

// --- the compile loop shared by the kinds --------------------------------------------

// What the common keywords of a section set while it is read.
struct GVGobCommonValues {
  wchar_t* name = nullptr;
  GVExprNode* visible = nullptr;
  GVExprNode* tag = nullptr;
  GVExprNode* pointer = nullptr;
  GVBandRecord* band = nullptr;
  uint16_t flags = 0;
  GVExprNode* tooltip[GV_TIP_SLOT_COUNT] = {};
};

// The value readers of a section: each reads "=" first where the section loop
// has not, stores into its target and records the first failure.
class GVGobReader {
 public:
  explicit GVGobReader(GVCompileContext* context) : context_(context) {}

  GVCompileContext* Context() const { return context_; }
  GVInstance* Instance() const { return context_->instance; }
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }

  // The next keyword of the section with its "=" taken: the table's own upper-case
  // name (ACCENT answered as BORDER), or null at the end of the list (no word
  // follows) and after a failure (an unknown word or a missing "=").
  // `word`, when given, is the section's word already taken (and dropped here).
  const wchar_t* NextKeyword(const GVGobKeywordTable& table, KcLexToken* word = nullptr);
  // The common keywords (NAME, VISIBLE, TAG, POINTER, BAND, SLIDELEFT, SLIDEUP,
  // MOVEABLE, RESIZEABLE, HIDESNAKED, RIGHTTOLEFT, SIZETODISPLAY): true when `keyword`
  // was one.
  bool Common(const wchar_t* keyword, GVGobCommonValues* common);

  // A quoted value of `kind` (integers with their axis), shared when constant.
  void Value(GVExprNode** slot, uint16_t kind, uint16_t axis = GV_AXIS_NONE);
  // A value that is not shared with equal constants.
  void PrivateValue(GVExprNode** slot, uint16_t kind);
  void Integer(int32_t* target);
  // An integer that must lie in [low, high], the range of the field it is stored
  // in; another value is the compile's syntax error, never a wrapped value.
  void Integer(int32_t* target, int32_t low, int32_t high);
  // The same for a signed 16-bit field.
  void Integer16(int32_t* target) { Integer(target, -32768, 32767); }
  void Boolean(int* target);
  // A boolean that sets or clears `bit` of `*flags`.
  void BooleanFlag(uint16_t* flags, uint16_t bit);
  // An integer that sets `bit` when nonzero (and clears it at zero).
  void IntegerFlag(uint16_t* flags, uint16_t bit);
  void Name(wchar_t** target);
  void Band(GVBandRecord** target);
  void String(wchar_t** target);
  void SlideUp(uint16_t* flags);
  // The mouse pointer; also records that the report has mouse-sensitive objects.
  void Pointer(GVExprNode** slot);
  // MOVEABLE and RESIZEABLE: the flag, and the instance's mouse-sensitive mark.
  void InteractiveFlag(uint16_t* flags, uint16_t bit);

  // The attribute objects' takers, in the kind's order; 1 taken, 0 failed, -1 none.
  // `keywords` is the table a taker reads its first word with (null: not known), so
  // that the word is looked at once rather than taken and given back by each taker.
  // A word that no taker can take is handed to `unclaimed` (when given) rather than
  // given back, for the section's own keywords.
  struct Offer {
    int (*take)(GVCompileContext*, void*);
    void* block;
    const GVGobKeywordTable* keywords;
  };
  int OfferAttributeObjects(const Offer* offers, int count, KcLexToken** unclaimed = nullptr);

  // Reads the section's list to its end or first failure: the attribute objects go
  // to their takers, every other keyword (its "=" taken) to `take`.
  template <class Take>
  void ReadSection(const Offer* offers, int count, const GVGobKeywordTable& table, Take&& take) {
    while (!failed_) {
      KcLexToken* word = nullptr;
      const int offered = OfferAttributeObjects(offers, count, &word);
      if (offered > 0) continue;
      if (offered == 0) break;
      const wchar_t* keyword = NextKeyword(table, word);
      if (!keyword) break;
      take(keyword);
    }
  }

 private:
  GVCompileContext* context_;
  bool failed_ = false;
};

// Adapters with the common shape of the attribute-object takers.
int gvTakeBackgroundOffer(GVCompileContext* context, void* block);
int gvTakeTooltipOffer(GVCompileContext* context, void* block);
int gvTakeEffectsOffer(GVCompileContext* context, void* block);
int gvTakeFontOffer(GVCompileContext* context, void* block);
int gvTakePenOffer(GVCompileContext* context, void* block);
int gvTakeBrushOffer(GVCompileContext* context, void* block);

// A zeroed record of the kind's size with the common head filled from `common`.
GVGobRecord* gvNewGobRecord(GVCompileContext* context, uint16_t kind, const GVGobCommonValues& common);
// The link block for html.link / html.linktarget / html.linkargs (null when neither
// link nor arguments were given; a target alone is dropped).
GVHtmlLink* gvMakeHtmlLink(GVGobReader& reader, GVExprNode* link, GVExprNode* target, wchar_t* arguments);

// The record size of a kind in memory; 1254 (the largest) for unknown kinds.
uint32_t gvGobRecordSize(int kind);
// The tab sequence of kinds that keep one, 32766 for the others; the write does
// nothing for the others.
int16_t gvGobTabSequence(const GVGobRecord* record);
void gvGobSetTabSequence(GVGobRecord* record, int16_t value);
