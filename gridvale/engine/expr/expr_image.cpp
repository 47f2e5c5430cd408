// Expression nodes and their list records in the binary object image.
//
// A node's block holds its code and flags at 0 and 2, then its fields by family:
// child nodes and texts as references. The reader allocates the node by its code
// (typed values always in their largest form, so that later stores into them are
// safe), restores the fields and leaves the flags clear.
#include "expr/expr_image.h"

#include <float.h>
#include <stddef.h>
#include <string.h>

#include "expr/expr_internal.h"
#include "kxcommon/kc_lex.h"
#include "expr/syntax_context.h"

using gvexpr::Family;

namespace {

// The family and operand count of every code, looked up once: a load asks for them
// several times per node.
struct CodeTable {
  // The last code is itself a valid index, so both arrays hold one slot more than its number. Code
  // 0 has a slot too.
  Family family[GV_EXPR_LAST_CODE + 1];
  int8_t operands[GV_EXPR_LAST_CODE + 1];
  CodeTable() {
    // The loop runs up to and including the last code, so no slot stays unset. The counter has 16
    // bits like a node's code and needs the last code to stay below 65535, or the condition would
    // hold forever.
    for (uint16_t code = 0; code <= GV_EXPR_LAST_CODE; ++code) {
      family[code] = gvexpr::familyOf(code);
      operands[code] = static_cast<int8_t>(gvExprOperandCount(code));
    }
  }
};

// The table is a local static, so it is built on the first call, and the language guards that
// construction when several threads arrive together. Later calls hand out the same object.
const CodeTable& codeTable() {
  static const CodeTable table;
  return table;
}

// Codes above the last one count as no family.
Family familyOf(uint16_t code) { return code <= GV_EXPR_LAST_CODE ? codeTable().family[code] : Family::None; }
// A code above the last one gives -1, which must not reach the size arithmetic in minimumBytes or
// memoryBytes. Both deal with such codes before they ask for a count.
int operandCount(uint16_t code) { return code <= GV_EXPR_LAST_CODE ? codeTable().operands[code] : -1; }

// Codes above the last known code are kept with their code alone.
constexpr uint32_t kUnknownNodeBytes = 44;

// These codes of the Short family store one 16-bit field, so their block may end at 6 instead of
// 8. minimumBytes, writeFields and readFields all ask here; if one of them judged a code
// differently, the field at 6 would be lost or looked for past the end of the block.
bool isShortSingle(uint16_t code) { return code == 148 || (code >= 239 && code <= 242) || code == 331; }

// Bytes of the image block of a node as this writer lays it out.
uint32_t imageBytes(const GVExprNode* node) {
  // This case also keeps unknown codes away from gvExprNodeSize. Of the 44 bytes the writer fills
  // just the first four, because familyOf gives None and writeFields then adds nothing.
  if (node->code > GV_EXPR_LAST_CODE) return kUnknownNodeBytes;
  return static_cast<uint32_t>(gvExprNodeSize(node));
}

// The shortest block that holds the fixed fields of a code (counted entries are
// checked once the count is read).
uint32_t minimumBytes(uint16_t code) {
  // Four bytes are the code and the flags, the part that all nodes have in common.
  if (code > GV_EXPR_LAST_CODE) return 4;
  switch (familyOf(code)) {
    case Family::None:
      return 4;
    // The fields read back end at 10, so 14 asks for four bytes more than readFields uses.
    // writeFields leaves those bytes unset as well.
    case Family::Column:
      return 14;
    case Family::NumberLiteral:
      return 12;
    case Family::StringLiteral:
      return 8;
    // A date-time takes 12 bytes in the image, so one that starts at 4 ends at 16. A decimal takes
    // 16 bytes and ends at 20.
    case Family::DateTimeLiteral:
      return 16;
    case Family::DecimalLiteral:
      return 20;
    // Each operand is a 4-byte reference after the code and flags: two operands need 4 + 4 * 2 =
    // 12 bytes, and none leaves 4.
    case Family::Operator:
      return 4 + 4 * static_cast<uint32_t>(operandCount(code));
    case Family::ValueList:
      return 8;
    case Family::Case:
      return 16;
    case Family::Aggregate:
      return 14;
    // The range ends at 14 and the next reference starts at 16, so bytes 14 and 15 are a gap. The
    // references at 16 and 20 bring the block to 24.
    case Family::Ranked:
      return 24;
    case Family::Short:
      return isShortSingle(code) ? 6 : 8;
    case Family::Crosstab3:
      return 14;
    case Family::Named:
      return 10;
    case Family::External:
      return 12;
    case Family::List:
      return 12;
    // Typed values begin with a text reference at 4 and, except for 247, a tree reference at 8.
    // What follows from 12 on depends on the code, so the length does too: two date-times give 12
    // + 2 * 12 = 36, two decimals 12 + 2 * 16 = 44.
    case Family::Value:
      switch (code) {
        case 34:
          return 18;
        case 35:
          return 28;
        case 36:
          return 26;
        // One byte more than the common text layout, which ends at 24: the extra byte of 38 sits
        // at 24 itself.
        case 38:
          return 25;
        // Bytes 24 to 27 belong to the block, but neither writeValue nor readValue touches them.
        case 43:
          return 28;
        case 39:
        case 40:
        case 41:
          return 36;
        case 42:
          return 16;
        case 299:
          return 44;
        case 247:
          return 8;
        default:
          return 24;  // 37, 350, 357, 359
      }
  }
  return 4;
}

// --- writing ---------------------------------------------------------------------------

void writeValue(GVImageWriter* w, const GVImageBlock& b, const GVExprValue* v) {
  // The offsets here are repeated in readValue, and the lengths in minimumBytes. A changed field
  // has to be changed in all three places.
  const uint16_t code = v->head.code;
  w->Put32(b, 4, w->AddString(v->text));
  // The shortest block of 247 ends at 8, so the tree reference, which would start there, must not
  // be written. readValue returns at the same point.
  if (code == 247) return;
  w->Put32(b, 8, gvObjectImageWriteExpr(w, v->tree));
  switch (code) {
    case 34:
      w->Put16(b, 12, v->evaluate);
      w->Put16(b, 14, v->shared);
      w->Put16(b, 16, v->value.boolean);
      break;
    case 35:
      // The two doubles fill 12 to 27, where other codes keep evaluate and shared. Those two are
      // therefore not stored for 35, and the same holds for the date-time and decimal codes.
      w->PutDouble(b, 12, v->value.number.cached);
      w->PutDouble(b, 20, v->value.number.constant);
      break;
    case 36:
      // The stored evaluate is not read back for 36; readValue sets it to 1. The two bytes still
      // count, because they keep shared at 14.
      w->Put16(b, 12, v->evaluate);
      w->Put16(b, 14, v->shared);
      // The cast keeps the bit pattern, so -1 is stored as 0xFFFFFFFF and the signed read in
      // readValue gives -1 again.
      w->Put32(b, 16, static_cast<uint32_t>(v->value.integer.cached));
      w->Put32(b, 20, static_cast<uint32_t>(v->value.integer.constant));
      w->Put16(b, 24, v->value.integer.unitAxis);
      break;
    case 39:
    case 40:
    case 41:
      w->PutDateTime(b, 12, v->value.datetime.cached);
      w->PutDateTime(b, 24, v->value.datetime.constant);
      break;
    case 42:
      break;  // its third field has no counterpart in memory and stays zero
    case 299:
      w->PutDecimal(b, 12, v->value.decimal.cached);
      w->PutDecimal(b, 28, v->value.decimal.constant);
      break;
    default:  // 37, 38, 43, 350, 357, 359
      w->Put16(b, 12, v->evaluate);
      w->Put16(b, 14, v->shared);
      // Both texts are stored as string references. For 38 the low byte of extra follows them, so
      // 0x1FE would come back as 0xFE.
      w->Put32(b, 16, w->AddString(v->value.text.cached));
      w->Put32(b, 20, w->AddString(v->value.text.constant));
      // 38 keeps its column type byte; 43's cursor handle belongs to the run time.
      if (code == 38) w->Put8(b, 24, static_cast<uint8_t>(v->value.text.extra & 0xFF));
      break;
  }
}

// The block of the node exists before its children are written. Each child is written by a nested
// call, and the reference that call returns goes into the parent's slot. A missing child gives
// reference 0, which the reader turns back into a null pointer.
void writeFields(GVImageWriter* w, const GVImageBlock& b, const GVExprNode* node) {
  const uint16_t code = node->code;
  // A code above the last one has no family and takes the first case, so nothing beyond code and
  // flags is written for it.
  switch (familyOf(code)) {
    case Family::None:
      break;
    case Family::Column: {
      auto* n = reinterpret_cast<const GVExprColumnRef*>(node);
      w->Put16(b, 4, n->column);
      w->Put16(b, 6, n->original);
      // The row offset is signed: -1 is stored as 0xFFFF, and readFields takes it with a signed
      // read so that it is -1 again.
      w->Put16(b, 8, static_cast<uint16_t>(n->rowOffset));
      // The column object is a run-time link, made again when the report is bound.
      break;
    }
    case Family::NumberLiteral:
      w->PutDouble(b, 4, reinterpret_cast<const GVExprNumberLiteral*>(node)->value);
      break;
    case Family::StringLiteral:
      // The literal stores a reference to its token record, not the text itself. Literals that
      // hold the same token therefore refer to one record.
      w->Put32(b, 4, gvObjectImageWriteTokenRecord(w, reinterpret_cast<const GVExprStringLiteral*>(node)->token));
      break;
    case Family::DateTimeLiteral:
      w->PutDateTime(b, 4, reinterpret_cast<const GVExprDateTimeLiteral*>(node)->value);
      break;
    case Family::DecimalLiteral:
      w->PutDecimal(b, 4, reinterpret_cast<const GVExprDecimalLiteral*>(node)->value);
      break;
    case Family::Operator: {
      auto* n = reinterpret_cast<const GVExprOperator*>(node);
      const int count = operandCount(code);
      // The number of operands is not stored. The reader gets it from the code through the same
      // table, so giving a code another operand count changes how existing blocks are understood.
      for (int i = 0; i < count; ++i) w->Put32(b, 4 + 4 * i, gvObjectImageWriteExpr(w, n->operands[i]));
      break;
    }
    case Family::ValueList: {
      auto* n = reinterpret_cast<const GVExprValueList*>(node);
      w->Put16(b, 4, n->count);
      w->Put16(b, 6, n->elementClass);
      for (unsigned i = 0; i < n->count; ++i) w->Put32(b, 8 + 4 * i, gvObjectImageWriteExpr(w, n->elements[i]));
      break;
    }
    case Family::Case: {
      auto* n = reinterpret_cast<const GVExprCase*>(node);
      w->Put32(b, 4, gvObjectImageWriteExpr(w, n->tested));
      w->Put32(b, 8, gvObjectImageWriteExpr(w, n->otherwise));
      w->Put16(b, 12, n->count);
      w->Put16(b, 14, n->testedClass);
      // A pair takes 8 bytes from 16 on: for i = 1 the condition lies at 24 and the result at 28.
      // countedBytes uses the same step.
      for (unsigned i = 0; i < n->count; ++i) {
        w->Put32(b, 16 + 8 * i, gvObjectImageWriteExpr(w, n->pairs[i].when));
        w->Put32(b, 20 + 8 * i, gvObjectImageWriteExpr(w, n->pairs[i].then));
      }
      break;
    }
    case Family::Aggregate: {
      auto* n = reinterpret_cast<const GVExprAggregate*>(node);
      w->Put32(b, 4, gvObjectImageWriteExpr(w, n->argument));
      w->Put32(b, 8, gvObjectImageWriteDistinctList(w, n->distinct));
      w->Put16(b, 12, static_cast<uint16_t>(n->range));
      break;
    }
    case Family::Ranked: {
      auto* n = reinterpret_cast<const GVExprRanked*>(node);
      w->Put32(b, 4, gvObjectImageWriteExpr(w, n->argument));
      w->Put32(b, 8, gvObjectImageWriteDistinctList(w, n->distinct));
      w->Put16(b, 12, static_cast<uint16_t>(n->range));
      // This reference starts at 16, not directly behind the range that ends at 14.
      w->Put32(b, 16, gvObjectImageWriteExpr(w, n->ranking));
      w->Put32(b, 20, gvObjectImageWriteExpr(w, n->count));
      break;
    }
    case Family::Short: {
      auto* n = reinterpret_cast<const GVExprCrosstabValue*>(node);
      w->Put16(b, 4, n->valueNumber);
      if (!isShortSingle(code)) w->Put16(b, 6, n->reserved);
      break;
    }
    case Family::Crosstab3: {
      auto* n = reinterpret_cast<const GVExprCrosstabValue3*>(node);
      w->Put16(b, 4, n->valueNumber);
      w->Put16(b, 6, n->second);
      w->Put32(b, 8, w->AddString(n->valueName));
      w->Put16(b, 12, n->reserved);
      break;
    }
    case Family::Named: {
      auto* n = reinterpret_cast<const GVExprNamedRef*>(node);
      w->Put32(b, 4, w->AddString(n->name));
      w->Put16(b, 8, n->reserved);
      break;
    }
    case Family::External: {
      auto* n = reinterpret_cast<const GVExprExternalCall*>(node);
      w->Put32(b, 4, w->AddString(n->name));
      w->Put16(b, 8, n->count);
      w->Put16(b, 10, n->reserved);
      for (unsigned i = 0; i < n->count; ++i) w->Put32(b, 12 + 4 * i, gvObjectImageWriteExpr(w, n->arguments[i]));
      break;
    }
    case Family::List: {
      auto* n = reinterpret_cast<const GVExprList*>(node);
      w->Put32(b, 4, w->AddString(n->text));
      w->Put16(b, 8, n->count);
      // The reader takes these entries through gvObjectImageReadExpr, which refuses nodes that are
      // no attribute values. Nothing is checked here, so a list holding another node would be
      // written and then fail to load.
      for (unsigned i = 0; i < n->count; ++i) w->Put32(b, 12 + 4 * i, gvObjectImageWriteExpr(w, n->values[i]));
      break;
    }
    case Family::Value:
      writeValue(w, b, reinterpret_cast<const GVExprValue*>(node));
      break;
  }
}

// --- reading ---------------------------------------------------------------------------

// Bytes of the in-memory node of a code with `count` entries.
size_t memoryBytes(uint16_t code, uint32_t count) {
  // The size in memory cannot be taken from the block, because 4-byte references become pointers.
  // A value list of three entries needs 8 + 12 = 20 bytes in the image, but three pointers behind
  // its fixed part in memory. An unknown code gets the bare node header.
  if (code > GV_EXPR_LAST_CODE) return sizeof(GVExprNode);
  switch (familyOf(code)) {
    case Family::None:
      return sizeof(GVExprNode);
    case Family::Column:
      return sizeof(GVExprColumnRef);
    case Family::NumberLiteral:
      return sizeof(GVExprNumberLiteral);
    case Family::StringLiteral:
      return sizeof(GVExprStringLiteral);
    case Family::DateTimeLiteral:
      return sizeof(GVExprDateTimeLiteral);
    case Family::DecimalLiteral:
      return sizeof(GVExprDecimalLiteral);
    case Family::Operator:
      return sizeof(GVExprNode) + sizeof(GVExprNode*) * static_cast<size_t>(operandCount(code));
    case Family::ValueList:
      // The entries start at their own offset in the struct, so a count of 0 leaves just the fixed
      // part and no entry may then be touched.
      return offsetof(GVExprValueList, elements) + sizeof(GVExprNode*) * count;
    case Family::Case:
      return offsetof(GVExprCase, pairs) + sizeof(GVExprWhenPair) * count;
    case Family::Aggregate:
      return sizeof(GVExprAggregate);
    case Family::Ranked:
      return sizeof(GVExprRanked);
    case Family::Short:
      return sizeof(GVExprCrosstabValue);
    case Family::Crosstab3:
      return sizeof(GVExprCrosstabValue3);
    case Family::Named:
      return sizeof(GVExprNamedRef);
    case Family::External:
      return offsetof(GVExprExternalCall, arguments) + sizeof(GVExprNode*) * count;
    case Family::List:
      return offsetof(GVExprList, values) + sizeof(GVExprNode*) * count;
    case Family::Value:
      return sizeof(GVExprValue);
  }
  return sizeof(GVExprNode);
}

// The entry count of counted families and the bytes the block needs for them.
bool countedBytes(uint16_t code, const GVImageView& view, uint32_t& count, uint32_t& needed) {
  // Families without entries keep the count 0 and need just their minimum.
  count = 0;
  needed = minimumBytes(code);
  // Of an unknown code nothing but the code is restored, so its block length is not compared with
  // anything here.
  if (code > GV_EXPR_LAST_CODE) return true;
  switch (familyOf(code)) {
    case Family::ValueList:
      count = view.U16(4);
      needed = 8 + 4 * count;
      break;
    case Family::Case:
      count = view.U16(12);
      // A count has 16 bits, so the largest result is 16 + 8 * 65535 = 524296, far from
      // overflowing 32 bits. The other counted families stay below that.
      needed = 16 + 8 * count;
      break;
    case Family::External:
      count = view.U16(8);
      needed = 12 + 4 * count;
      break;
    case Family::List:
      count = view.U16(8);
      needed = 12 + 4 * count;
      break;
    default:
      break;
  }
  // A longer block is accepted and its remaining bytes are ignored. Too short a block makes
  // gvObjectImageReadNode fail before it allocates anything.
  return view.Length() >= needed;
}

// The code must already be set in the node, since it selects the layout. Null results are not
// tested one by one: a null tree may simply be reference 0, so the reader's failure state decides
// at the end.
bool readValue(GVImageReader* r, const GVImageView& v, GVExprValue* value) {
  const uint16_t code = value->head.code;
  value->text = r->ReadText(v.Ref(4));
  // The block may end at 8 here, so the tree reference must not be read.
  if (code == 247) return !r->Failed();
  value->tree = gvObjectImageReadNode(r, v.Ref(8));
  switch (code) {
    case 34:
      // This is the one code whose evaluate comes from the image. The others set it to 1, apart
      // from 42 and 247, which leave it as allocated.
      value->evaluate = v.U16(12);
      value->shared = v.U16(14);
      value->value.boolean = v.U16(16);
      break;
    case 35:
      value->value.number.cached = v.Double(12);
      value->value.number.constant = v.Double(20);
      value->evaluate = 1;
      break;
    case 36:
      value->shared = v.U16(14);
      value->value.integer.cached = v.I32(16);
      value->value.integer.constant = v.I32(20);
      value->value.integer.unitAxis = v.U16(24);
      value->evaluate = 1;
      break;
    case 39:
    case 40:
    case 41:
      value->value.datetime.cached = v.DateTime(12);
      value->value.datetime.constant = v.DateTime(24);
      value->evaluate = 1;
      break;
    case 42:
      break;
    case 299:
      value->value.decimal.cached = v.Decimal(12);
      value->value.decimal.constant = v.Decimal(28);
      value->evaluate = 1;
      break;
    default:  // 37, 38, 43, 350, 357, 359
      // The stored evaluate at 12 is skipped on purpose of the assignment below, which gives 1
      // whatever the image holds.
      value->shared = v.U16(14);
      value->value.text.cached = r->ReadText(v.Ref(16));
      value->value.text.constant = r->ReadText(v.Ref(20));
      // For 43 and the remaining text codes extra keeps the value it was allocated with.
      if (code == 38) value->value.text.extra = v.U8(24);
      value->evaluate = 1;
      break;
  }
  return !r->Failed();
}

// Mirrors writeFields offset by offset. The caller has set the node's code and has checked with
// countedBytes that the block holds `count` entries, so the loops below do not test the length
// again.
bool readFields(GVImageReader* r, const GVImageView& v, GVExprNode* node, uint32_t count) {
  const uint16_t code = node->code;
  if (code > GV_EXPR_LAST_CODE) return true;
  switch (familyOf(code)) {
    case Family::None:
      break;
    case Family::Column: {
      auto* n = reinterpret_cast<GVExprColumnRef*>(node);
      n->column = v.U16(4);
      n->original = v.U16(6);
      n->rowOffset = v.I16(8);
      break;
    }
    case Family::NumberLiteral:
      reinterpret_cast<GVExprNumberLiteral*>(node)->value = v.Double(4);
      break;
    case Family::StringLiteral:
      reinterpret_cast<GVExprStringLiteral*>(node)->token = gvObjectImageReadTokenRecord(r, v.Ref(4));
      break;
    case Family::DateTimeLiteral:
      reinterpret_cast<GVExprDateTimeLiteral*>(node)->value = v.DateTime(4);
      break;
    case Family::DecimalLiteral:
      reinterpret_cast<GVExprDecimalLiteral*>(node)->value = v.Decimal(4);
      break;
    case Family::Operator: {
      auto* n = reinterpret_cast<GVExprOperator*>(node);
      const int operands = operandCount(code);
      // The loop ends at the first failure, so a damaged image is not followed further. A null
      // operand without a failure is a stored reference 0 and does not stop it.
      for (int i = 0; i < operands && !r->Failed(); ++i) n->operands[i] = gvObjectImageReadNode(r, v.Ref(4 + 4 * i));
      break;
    }
    case Family::ValueList: {
      auto* n = reinterpret_cast<GVExprValueList*>(node);
      // The cast loses nothing, because the count was read from a 16-bit field.
      n->count = static_cast<uint16_t>(count);
      n->elementClass = v.U16(6);
      for (uint32_t i = 0; i < count && !r->Failed(); ++i) n->elements[i] = gvObjectImageReadNode(r, v.Ref(8 + 4 * i));
      break;
    }
    case Family::Case: {
      auto* n = reinterpret_cast<GVExprCase*>(node);
      n->tested = gvObjectImageReadNode(r, v.Ref(4));
      n->otherwise = gvObjectImageReadNode(r, v.Ref(8));
      n->count = static_cast<uint16_t>(count);
      n->testedClass = v.U16(14);
      for (uint32_t i = 0; i < count && !r->Failed(); ++i) {
        // Both references of a pair are read before the failure test runs again, so a pair may be
        // left half filled. The node is then dropped as a whole, since this function returns
        // false.
        n->pairs[i].when = gvObjectImageReadNode(r, v.Ref(16 + 8 * i));
        n->pairs[i].then = gvObjectImageReadNode(r, v.Ref(20 + 8 * i));
      }
      break;
    }
    case Family::Aggregate: {
      auto* n = reinterpret_cast<GVExprAggregate*>(node);
      n->argument = gvObjectImageReadNode(r, v.Ref(4));
      // Unlike a typed value, a distinct list already built is not handed out again:
      // gvObjectImageReadDistinctList gives null for anything but a fresh block.
      n->distinct = gvObjectImageReadDistinctList(r, v.Ref(8));
      n->range = v.I16(12);
      break;
    }
    case Family::Ranked: {
      auto* n = reinterpret_cast<GVExprRanked*>(node);
      n->argument = gvObjectImageReadNode(r, v.Ref(4));
      n->distinct = gvObjectImageReadDistinctList(r, v.Ref(8));
      n->range = v.I16(12);
      n->ranking = gvObjectImageReadNode(r, v.Ref(16));
      n->count = gvObjectImageReadNode(r, v.Ref(20));
      break;
    }
    case Family::Short: {
      auto* n = reinterpret_cast<GVExprCrosstabValue*>(node);
      n->valueNumber = v.U16(4);
      if (!isShortSingle(code)) n->reserved = v.U16(6);
      break;
    }
    case Family::Crosstab3: {
      auto* n = reinterpret_cast<GVExprCrosstabValue3*>(node);
      n->valueNumber = v.U16(4);
      n->second = v.U16(6);
      n->valueName = r->ReadText(v.Ref(8));
      n->reserved = v.U16(12);
      break;
    }
    case Family::Named: {
      auto* n = reinterpret_cast<GVExprNamedRef*>(node);
      n->name = r->ReadText(v.Ref(4));
      n->reserved = v.U16(8);
      break;
    }
    case Family::External: {
      auto* n = reinterpret_cast<GVExprExternalCall*>(node);
      n->name = r->ReadText(v.Ref(4));
      n->count = static_cast<uint16_t>(count);
      n->reserved = v.U16(10);
      for (uint32_t i = 0; i < count && !r->Failed(); ++i)
        n->arguments[i] = gvObjectImageReadNode(r, v.Ref(12 + 4 * i));
      break;
    }
    case Family::List: {
      auto* n = reinterpret_cast<GVExprList*>(node);
      n->text = r->ReadText(v.Ref(4));
      n->count = static_cast<uint16_t>(count);
      // Entries here must be attribute values, so they go through the checking reader, while the
      // operands and arguments above accept any node.
      for (uint32_t i = 0; i < count && !r->Failed(); ++i) n->values[i] = gvObjectImageReadExpr(r, v.Ref(12 + 4 * i));
      break;
    }
    case Family::Value:
      return readValue(r, v, reinterpret_cast<GVExprValue*>(node));
  }
  return !r->Failed();
}

}  // namespace

// --- nodes ---------------------------------------------------------------------------------

uint32_t gvObjectImageWriteExpr(GVImageWriter* writer, const GVExprNode* node) {
  // Reference 0 stands for no node throughout the image, so callers can store the result without
  // testing for null.
  if (!writer || !node) return 0;
  const uint32_t bytes = imageBytes(node);
  // Typed values are the attribute values the compile shares; they are found again by
  // their address. Every other node has one parent.
  const bool shared = node->code <= GV_EXPR_LAST_CODE && familyOf(node->code) == Family::Value;
  GVImageBlock block = shared ? writer->AddBlock(node, GVImageKind::Expr, bytes) : writer->NewBlock(bytes);
  // A value met before returns its first reference, and its fields are not written twice. Two
  // attributes that point to one value thus share one block, and the load gives them one node
  // again.
  if (block.existing) return block.ref;
  writer->Put16(block, 0, node->code);
  writer->Put16(block, 2, node->flags);
  writeFields(writer, block, node);
  return block.ref;
}

// Reference 0 gives null without a failure, while a refused block gives null and marks the reader
// as failed. Callers tell the two apart by asking the reader.
GVExprNode* gvObjectImageReadNode(GVImageReader* reader, uint32_t ref) {
  if (!reader || !ref) return nullptr;
  void* done = nullptr;
  switch (reader->Lookup(ref, GVImageKind::Expr, 4, true, &done)) {
    case GVImageReader::Look::Null:
      return nullptr;
    case GVImageReader::Look::Done: {
      auto* node = static_cast<GVExprNode*>(done);
      // Only attribute values are shared; any other node has a single parent.
      if (!node || node->code > GV_EXPR_LAST_CODE || familyOf(node->code) != Family::Value) {
        reader->Fail(L"An expression node of the object image has two parents.");
        return nullptr;
      }
      // Set on the second reference, whatever the image says. Codes such as 35 or 299 store no
      // shared field, so for them this is where it becomes 1.
      reinterpret_cast<GVExprValue*>(node)->shared = 1;
      return node;
    }
    case GVImageReader::Look::Fresh:
      break;
  }
  GVImageBuild build(*reader, ref);
  const GVImageView view = build.View();
  const uint16_t code = view.U16(0);
  uint32_t count = 0, needed = 0;
  // The length is checked before the allocation: a value list that claims 1000 entries needs 8 +
  // 4000 = 4008 bytes in its block, or the load fails here.
  if (!countedBytes(code, view, count, needed)) {
    reader->Fail(L"An expression node of the object image is shorter than its kind.");
    return nullptr;
  }
  auto* node = static_cast<GVExprNode*>(reader->Alloc(memoryBytes(code, count)));
  if (!node) return nullptr;
  node->code = code;  // the flags start clear
  // readFields selects by the node's code, so the code has to be set first. If a field fails, Done
  // is not reached and the incomplete node is not registered as finished.
  if (!readFields(reader, view, node, count)) return nullptr;
  build.Done(node);
  return node;
}

// GV_EXPR_LIST counts as an attribute value but is not of the Value family. It passes the check in
// gvObjectImageReadExpr, yet it is not shared: a second reference to it fails in
// gvObjectImageReadNode.
int gvExprIsAttributeValueCode(uint16_t code) {
  return code == GV_EXPR_LIST || (code <= GV_EXPR_LAST_CODE && familyOf(code) == Family::Value) ? 1 : 0;
}

// The test for the last code comes first, so an unknown code from an image gives 0.
int gvExprIsAggregateNodeCode(uint16_t code) {
  if (code > GV_EXPR_LAST_CODE) return 0;
  const Family family = familyOf(code);
  return family == Family::Aggregate || family == Family::Ranked ? 1 : 0;
}

GVExprNode* gvObjectImageReadExpr(GVImageReader* reader, uint32_t ref) {
  if (!ref) return nullptr;
  GVExprNode* node = gvObjectImageReadNode(reader, ref);
  // The kind is known only once the node has been read, so the check follows the read. A null node
  // skips it, be it from a failure or from a null reader, and the reader is not touched then.
  if (node && !gvExprIsAttributeValueCode(node->code)) {
    reader->Fail(L"An attribute of the object image holds no attribute value.");
    return nullptr;
  }
  return node;
}

// --- string constants ------------------------------------------------------------------------

uint32_t gvObjectImageWriteTokenRecord(GVImageWriter* writer, const KcLexToken* token) {
  if (!writer || !token) return 0;
  // The terminator is stored with the text: "abc" gives 4 units and a block of 4 + 4 * 2 = 12
  // bytes.
  const uint32_t units = static_cast<uint32_t>(wcslen(token->text)) + 1;
  GVImageBlock block = writer->AddBlock(token, GVImageKind::Token, 4 + units * 2);
  if (block.existing) return block.ref;
  // The count is stored but not used by the reader, which counts its own holders.
  writer->Put32(block, 0, static_cast<uint32_t>(token->refCount));
  for (uint32_t i = 0; i < units; ++i) writer->Put16(block, 4 + 2 * i, static_cast<uint16_t>(token->text[i]));
  return block.ref;
}

KcLexToken* gvObjectImageReadTokenRecord(GVImageReader* reader, uint32_t ref) {
  if (!reader) return nullptr;
  void* done = nullptr;
  switch (reader->Lookup(ref, GVImageKind::Token, 4, true, &done)) {
    case GVImageReader::Look::Null:
      return nullptr;
    case GVImageReader::Look::Done: {
      // The count is that of the holders made by this load, whatever was stored.
      auto* token = static_cast<KcLexToken*>(done);
      if (token) KcLexAddRef(token);
      return token;
    }
    case GVImageReader::Look::Fresh:
      break;
  }
  GVImageBuild build(*reader, ref);
  const GVImageView view = build.View();
  // The length of the text is not stored; it follows from the block. A block of 12 bytes gives (12
  // - 4) / 2 = 4 units, terminator included, and one of 4 bytes gives none.
  const uint32_t units = (view.Length() - 4) / 2;
  // One unit more than the block holds, so that there is room for a terminator even when the block
  // has no text.
  auto* token = static_cast<KcLexToken*>(reader->Alloc(offsetof(KcLexToken, text) + (units + 1) * sizeof(wchar_t)));
  if (!token) return nullptr;
  // The literal being read is the first holder, and later references add one each. Three literals
  // with one record end at 3.
  token->refCount = 1;
  for (uint32_t i = 0; i < units; ++i) token->text[i] = static_cast<wchar_t>(view.U16(4 + 2 * i));
  // The last unit is overwritten with a terminator, so the text ends inside its memory even if the
  // image stored something else there. With no units the empty text is written at 0.
  token->text[units ? units - 1 : 0] = 0;
  build.Done(token);
  return token;
}

// --- named expressions -----------------------------------------------------------------------

uint32_t gvObjectImageWriteNamedExpressions(GVImageWriter* writer, const GVNamedExprList* list) {
  if (!writer || !list) return 0;
  // The fixed part ends at 14 and the entries start at 16, each with a name reference and a value
  // reference. Two entries give 16 + 8 * 2 = 32 bytes.
  GVImageBlock block = writer->AddBlock(list, GVImageKind::NamedExprs, 16 + 8u * list->count);
  if (block.existing) return block.ref;
  writer->Put32(block, 0, gvObjectImageWriteExpr(writer, list->first));
  writer->Put32(block, 4, gvObjectImageWriteExpr(writer, list->second));
  writer->Put32(block, 8, writer->AddString(list->text));
  writer->Put16(block, 12, list->count);
  for (unsigned i = 0; i < list->count; ++i) {
    writer->Put32(block, 16 + 8 * i, writer->AddString(list->entries[i].name));
    writer->Put32(block, 20 + 8 * i, gvObjectImageWriteExpr(writer, list->entries[i].value));
  }
  return block.ref;
}

GVNamedExprList* gvObjectImageReadNamedExpressions(GVImageReader* reader, uint32_t ref) {
  if (!reader || reader->Lookup(ref, GVImageKind::NamedExprs, 16, false, nullptr) != GVImageReader::Look::Fresh)
    return nullptr;
  GVImageBuild build(*reader, ref);
  const GVImageView view = build.View();
  const uint32_t count = view.U16(12);
  if (view.Length() < 16 + 8 * count) {
    reader->Fail(L"A named-expression list of the object image is shorter than its count.");
    return nullptr;
  }
  // Room for one entry more, as the lists the compile makes have.
  auto* list = static_cast<GVNamedExprList*>(
      reader->Alloc(offsetof(GVNamedExprList, entries) + sizeof(GVNamedExpr) * (count + 1)));
  if (!list) return nullptr;
  // Both leading expressions and the entry values must be attribute values; another node makes the
  // whole list fail.
  list->first = gvObjectImageReadExpr(reader, view.Ref(0));
  list->second = gvObjectImageReadExpr(reader, view.Ref(4));
  list->text = reader->ReadText(view.Ref(8));
  list->count = static_cast<uint16_t>(count);
  for (uint32_t i = 0; i < count && !reader->Failed(); ++i) {
    list->entries[i].name = reader->ReadText(view.Ref(16 + 8 * i));
    list->entries[i].value = gvObjectImageReadExpr(reader, view.Ref(20 + 8 * i));
  }
  // This one test also covers the two expressions and the text read before the loop. It has to
  // come before Done, so that a partly read list is not registered.
  if (reader->Failed()) return nullptr;
  build.Done(list);
  return list;
}

// --- arrays and lists --------------------------------------------------------------------------

uint32_t gvObjectImageWriteExprArray(GVImageWriter* writer, const GVExprArray* array) {
  if (!writer || !array) return 0;
  // The count takes two bytes, but the entries start at 4, which keeps the references on 4-byte
  // steps.
  GVImageBlock block = writer->AddBlock(array, GVImageKind::ExprArray, 4 + 4u * array->count);
  if (block.existing) return block.ref;
  writer->Put16(block, 0, array->count);
  for (unsigned i = 0; i < array->count; ++i)
    writer->Put32(block, 4 + 4 * i, gvObjectImageWriteExpr(writer, array->entries[i]));
  return block.ref;
}

namespace {

// Both array kinds have the same block layout and length check. With `withNodes` false the entries
// are not read and stay as Alloc delivered them, so the array has its count and no expressions.
GVExprArray* readArray(GVImageReader* reader, uint32_t ref, GVImageKind kind, bool withNodes) {
  if (!reader || reader->Lookup(ref, kind, 4, false, nullptr) != GVImageReader::Look::Fresh) return nullptr;
  GVImageBuild build(*reader, ref);
  const GVImageView view = build.View();
  const uint32_t count = view.U16(0);
  if (view.Length() < 4 + 4 * count) {
    reader->Fail(L"An array of the object image is shorter than its count.");
    return nullptr;
  }
  // An empty array still gets room for one entry.
  auto* array = static_cast<GVExprArray*>(
      reader->Alloc(offsetof(GVExprArray, entries) + sizeof(GVExprNode*) * (count ? count : 1)));
  if (!array) return nullptr;
  array->count = static_cast<uint16_t>(count);
  for (uint32_t i = 0; withNodes && i < count && !reader->Failed(); ++i)
    array->entries[i] = gvObjectImageReadNode(reader, view.Ref(4 + 4 * i));
  if (reader->Failed()) return nullptr;
  build.Done(array);
  return array;
}

}  // namespace

GVExprArray* gvObjectImageReadExprArray(GVImageReader* reader, uint32_t ref) {
  return readArray(reader, ref, GVImageKind::ExprArray, true);
}

uint32_t gvObjectImageWriteNullArray(GVImageWriter* writer, const GVExprArray* array) {
  if (!writer || !array) return 0;
  // The block has its full length although just the count is filled: 3 entries take 4 + 4 * 3 = 16
  // bytes. readArray asks for that length for this kind too, so a shorter block would be refused.
  GVImageBlock block = writer->AddBlock(array, GVImageKind::NullArray, 4 + 4u * array->count);
  if (!block.existing) writer->Put16(block, 0, array->count);
  return block.ref;
}

GVExprArray* gvObjectImageReadNullArray(GVImageReader* reader, uint32_t ref) {
  return readArray(reader, ref, GVImageKind::NullArray, false);
}

uint32_t gvObjectImageWriteSortKeyList(GVImageWriter* writer, const GVExprSortKeyList* list) {
  if (!writer || !list) return 0;
  GVImageBlock block = writer->AddBlock(list, GVImageKind::SortKeys, 4 + 8u * list->count);
  if (block.existing) return block.ref;
  writer->Put16(block, 0, list->count);
  for (unsigned i = 0; i < list->count; ++i) {
    writer->Put32(block, 4 + 8 * i, gvObjectImageWriteExpr(writer, list->keys[i].value));
    // An entry takes 8 bytes, a reference and one byte for the order; the last three bytes are
    // left unset. The second key therefore starts at 12 and its order lies at 16.
    writer->Put8(block, 8 + 8 * i, list->keys[i].order);
  }
  return block.ref;
}

GVExprSortKeyList* gvObjectImageReadSortKeyList(GVImageReader* reader, uint32_t ref) {
  if (!reader || reader->Lookup(ref, GVImageKind::SortKeys, 4, false, nullptr) != GVImageReader::Look::Fresh)
    return nullptr;
  GVImageBuild build(*reader, ref);
  const GVImageView view = build.View();
  const uint32_t count = view.U16(0);
  if (view.Length() < 4 + 8 * count) {
    reader->Fail(L"A sort key list of the object image is shorter than its count.");
    return nullptr;
  }
  auto* list = static_cast<GVExprSortKeyList*>(
      reader->Alloc(offsetof(GVExprSortKeyList, keys) + sizeof(GVExprSortKey) * (count ? count : 1)));
  if (!list) return nullptr;
  list->count = static_cast<uint16_t>(count);
  for (uint32_t i = 0; i < count && !reader->Failed(); ++i) {
    // A sort key must be an attribute value, unlike the entries of a distinct list.
    list->keys[i].value = gvObjectImageReadExpr(reader, view.Ref(4 + 8 * i));
    list->keys[i].order = view.U8(8 + 8 * i);
  }
  if (reader->Failed()) return nullptr;
  build.Done(list);
  return list;
}

uint32_t gvObjectImageWriteDistinctList(GVImageWriter* writer, const GVExprDistinctList* list) {
  if (!writer || !list) return 0;
  GVImageBlock block = writer->AddBlock(list, GVImageKind::Distinct, 4 + 8u * list->count);
  if (block.existing) return block.ref;
  writer->Put16(block, 0, list->count);
  for (unsigned i = 0; i < list->count; ++i) {
    // The expression goes first in its 8 bytes and the 16-bit type class follows at the fifth,
    // leaving two bytes unset.
    writer->Put32(block, 4 + 8 * i, gvObjectImageWriteExpr(writer, list->entries[i].expression));
    writer->Put16(block, 8 + 8 * i, list->entries[i].typeClass);
  }
  return block.ref;
}

GVExprDistinctList* gvObjectImageReadDistinctList(GVImageReader* reader, uint32_t ref) {
  if (!reader || reader->Lookup(ref, GVImageKind::Distinct, 4, false, nullptr) != GVImageReader::Look::Fresh)
    return nullptr;
  GVImageBuild build(*reader, ref);
  const GVImageView view = build.View();
  const uint32_t count = view.U16(0);
  if (view.Length() < 4 + 8 * count) {
    reader->Fail(L"A distinct list of the object image is shorter than its count.");
    return nullptr;
  }
  auto* list = static_cast<GVExprDistinctList*>(
      reader->Alloc(offsetof(GVExprDistinctList, entries) + sizeof(GVExprDistinctEntry) * (count ? count : 1)));
  if (!list) return nullptr;
  list->count = static_cast<uint16_t>(count);
  for (uint32_t i = 0; i < count && !reader->Failed(); ++i) {
    // Any kind of node is accepted here. One that is not a typed value may still have no second
    // parent anywhere in the image, or the load fails.
    list->entries[i].expression = gvObjectImageReadNode(reader, view.Ref(4 + 8 * i));
    list->entries[i].typeClass = view.U16(8 + 8 * i);
  }
  if (reader->Failed()) return nullptr;
  build.Done(list);
  return list;
}
