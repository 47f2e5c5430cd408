// The table's blocks in the binary object image.
//
// Table record: 132 bytes of table fields, then a 60-byte record per column slot
// (slot 0 is the row header). Lists are blocks of a 16-bit count, 16 bits zero and
// their entries; texts are text blocks; expressions expression references.
#include "rowdata/table_image.h"

#include <new>
#include <vector>

#include "expr/agg.h"
#include "expr/expr_image.h"
#include "rowdata/computed_columns.h"
#include "rowstore/row_buffers.h"
#include "rowstore/value_types.h"

namespace {

using W = GVImageWriter;
using R = GVImageReader;
using V = GVImageView;
using B = GVImageBlock;

// Saves a table's row data as linked blocks of the object image and builds it again from them. On
// the way out, each structure becomes a block found by its address, and its parents store the
// block's reference, with 0 for an absent part; a block that already exists is referenced again
// and not refilled. On the way in, a reader checks kind and length, allocates, fills the fields,
// and hands the object over through Done only if nothing failed. Writers and readers come in pairs
// that must agree on every offset. gvImageWriteTable and gvImageReadTable drive the rest, and rows
// are read after the columns, whose types decide how values are decoded.
constexpr uint32_t kTableHead = 132;
// Slot 2 starts at 132 + 60 * 2 = 252, so its name reference, 12 bytes into the record, lies at
// 264.
constexpr uint32_t kColumnBytes = 60;
// The slot count is kept in a signed 16-bit field, so this is the largest it can hold.
constexpr int kMaxSlots = 32767;

// --- argument lists (retrieval arguments and bind variables) ---------------------------------

uint32_t writeArguments(W* w, const GVRetrieveArgList* list) {
  // Reference 0 stands for no list. An empty list still gets a block, so the two stay apart.
  if (!list) return 0;
  // Three arguments take 4 + 12 * 3 = 40 bytes. The second entry has its name at 16, its second
  // text at 20, its type at 24 and its list flag at 26.
  B b = w->AddBlock(list, GVImageKind::ArgList, 4 + 12u * list->count);
  // This address was stored before, so its block is already laid out and is shared.
  if (b.existing) return b.ref;
  w->Put16(b, 0, list->count);
  for (unsigned i = 0; i < list->count; ++i) {
    const GVRetrieveArg& arg = list->entries[i];
    w->Put32(b, 4 + 12 * i, w->AddString(arg.name));
    w->Put32(b, 8 + 12 * i, w->AddString(arg.secondText));
    w->Put16(b, 12 + 12 * i, arg.type);
    w->Put16(b, 14 + 12 * i, arg.listFlag);
  }
  return b.ref;
}

// The bind variables keep their argument index in the type field; their values
// belong to the retrieval that fills them.
uint32_t writeBindVariables(W* w, const GVBindVariableList* list) {
  if (!list) return 0;
  B b = w->AddBlock(list, GVImageKind::ArgList, 4 + 12u * list->count);
  if (b.existing) return b.ref;
  w->Put16(b, 0, list->count);
  for (unsigned i = 0; i < list->count; ++i) {
    w->Put32(b, 4 + 12 * i, w->AddString(list->entries[i].name));
    // The signed index goes out as 16 bits and comes back through I16, so -1 survives the trip.
    // Bytes 8 and 14 of the layout, the second text and list flag of a retrieval argument, are not
    // written for bind variables.
    w->Put16(b, 12 + 12 * i, static_cast<uint16_t>(list->entries[i].argumentIndex));
  }
  return b.ref;
}

// Starts an argument list block; the count, or -1 (refused or absent).
int beginList(R* r, uint32_t ref, GVImageKind kind, uint32_t entryBytes, uint32_t head, GVImageView& view) {
  // Only the fixed head is asked for here, which is enough to read the count; the entries are
  // checked against the real length below.
  if (r->Lookup(ref, kind, head, false, nullptr) != R::Look::Fresh) return -1;
  view = r->ViewOf(ref);
  const uint32_t count = view.U16(0);
  // The count has 16 bits, so the product cannot overflow 32 bits. With a 4-byte head and 12-byte
  // entries, a count of 3 needs 40 bytes, and a block of 39 is refused.
  if (view.Length() < head + entryBytes * count) {
    r->Fail(L"A list of the object image is shorter than its count.");
    return -1;
  }
  return static_cast<int>(count);
}

// Gives null both for an absent list and for a failed read. Callers tell the two apart through the
// reader's Failed().
GVRetrieveArgList* readArguments(R* r, uint32_t ref) {
  V v;
  const int count = beginList(r, ref, GVImageKind::ArgList, 12, 4, v);
  if (count < 0) return nullptr;
  GVImageBuild build(*r, ref);
  // Room for one entry is taken even when the count is 0, so an empty list loads as an object with
  // count 0 and not as null.
  auto* list = static_cast<GVRetrieveArgList*>(
      r->Alloc(offsetof(GVRetrieveArgList, entries) + sizeof(GVRetrieveArg) * (count ? count : 1)));
  if (!list) return nullptr;
  list->count = static_cast<uint16_t>(count);
  // The loop stops at the first failure, so the list may be half filled here; the test after it
  // keeps such a list from being handed on.
  for (int i = 0; i < count && !r->Failed(); ++i) {
    GVRetrieveArg& arg = list->entries[i];
    arg.name = r->ReadText(v.Ref(4 + 12 * i));
    arg.secondText = r->ReadText(v.Ref(8 + 12 * i));
    arg.type = v.U16(12 + 12 * i);
    arg.listFlag = v.U16(14 + 12 * i);
  }
  if (r->Failed()) return nullptr;
  build.Done(list);
  return list;
}

GVBindVariableList* readBindVariables(R* r, uint32_t ref) {
  V v;
  const int count = beginList(r, ref, GVImageKind::ArgList, 12, 4, v);
  if (count < 0) return nullptr;
  GVImageBuild build(*r, ref);
  auto* list = static_cast<GVBindVariableList*>(
      r->Alloc(offsetof(GVBindVariableList, entries) + sizeof(GVBindVariable) * (count ? count : 1)));
  // The count is set before the entries; a failure while reading them makes the whole list null.
  if (!list) return nullptr;
  list->count = static_cast<uint16_t>(count);
  for (int i = 0; i < count && !r->Failed(); ++i) {
    list->entries[i].name = r->ReadText(v.Ref(4 + 12 * i));
    list->entries[i].argumentIndex = v.I16(12 + 12 * i);
  }
  if (r->Failed()) return nullptr;
  build.Done(list);
  return list;
}

// --- key columns ---------------------------------------------------------------------------

uint32_t writeKeyColumns(W* w, const GVKeyColumnList* list) {
  if (!list) return 0;
  // This list has a 2-byte head, the count alone, and its entries follow at once: three key
  // columns take 8 bytes, with entries at 2, 4 and 6.
  B b = w->AddBlock(list, GVImageKind::ShortArray, 2 + 2u * list->count);
  if (b.existing) return b.ref;
  w->Put16(b, 0, list->count);
  for (unsigned i = 0; i < list->count; ++i) w->Put16(b, 2 + 2 * i, list->columns[i]);
  return b.ref;
}

// columns is the highest valid column number, that is the slot count less one for the row header.
GVKeyColumnList* readKeyColumns(R* r, uint32_t ref, int columns) {
  V v;
  const int count = beginList(r, ref, GVImageKind::ShortArray, 2, 2, v);
  if (count < 0) return nullptr;
  GVImageBuild build(*r, ref);
  auto* list = static_cast<GVKeyColumnList*>(
      r->Alloc(offsetof(GVKeyColumnList, columns) + sizeof(uint16_t) * (count ? count : 1)));
  if (!list) return nullptr;
  list->count = static_cast<uint16_t>(count);
  for (int i = 0; i < count; ++i) {
    list->columns[i] = v.U16(2 + 2 * i);
    // Columns count from 1. In a table of 5 slots the numbers 1 to 4 pass, while 0 and 5 fail the
    // whole load.
    if (list->columns[i] < 1 || list->columns[i] > columns) {
      r->Fail(L"A key column of the object image is no column of its table.");
      return nullptr;
    }
  }
  build.Done(list);
  return list;
}

// --- web services and update methods ---------------------------------------------------------

uint32_t writeWebService(W* w, const GVWebServiceDesc* s) {
  if (!s) return 0;
  B b = w->AddBlock(s, GVImageKind::WebService, 40);
  if (b.existing) return b.ref;
  const wchar_t* texts[] = {s->assembly, s->nameSpace, s->className, s->method, s->methodDefinition};
  // The five texts fill offsets 0 to 16 in array order. Offset 20 is not written, and the next
  // text goes to 24.
  for (int i = 0; i < 5; ++i) w->Put32(b, 4 * i, w->AddString(texts[i]));
  w->Put32(b, 24, w->AddString(s->structureName));
  w->Put32(b, 28, w->AddString(s->inputParms));
  w->Put32(b, 32, w->AddString(s->wsdl));
  w->Put32(b, 36, static_cast<uint32_t>(s->resultSetParm));
  return b.ref;
}

GVWebServiceDesc* readWebService(R* r, uint32_t ref) {
  if (r->Lookup(ref, GVImageKind::WebService, 40, false, nullptr) != R::Look::Fresh) return nullptr;
  GVImageBuild build(*r, ref);
  const V v = build.View();
  auto* s = static_cast<GVWebServiceDesc*>(r->Alloc(sizeof(GVWebServiceDesc)));
  if (!s) return nullptr;
  // These are the addresses of the fields, in the same order as the writer's array. Changing one
  // order without the other would put texts in the wrong fields.
  wchar_t** texts[] = {&s->assembly, &s->nameSpace, &s->className, &s->method, &s->methodDefinition};
  for (int i = 0; i < 5; ++i) *texts[i] = r->ReadText(v.Ref(4 * i));
  s->structureName = r->ReadText(v.Ref(24));
  s->inputParms = r->ReadText(v.Ref(28));
  s->wsdl = r->ReadText(v.Ref(32));
  s->resultSetParm = v.I32(36);
  if (r->Failed()) return nullptr;
  build.Done(s);
  return s;
}

// Each entry takes 20 bytes: source, direction, column and version in the first 6, two unwritten
// bytes, then three references. The second entry starts at 24 and has its expression reference at
// 40.
uint32_t writeMethodArguments(W* w, const GVMethodArgumentList* list) {
  if (!list) return 0;
  B b = w->AddBlock(list, GVImageKind::MethodArgs, 4 + 20u * list->count);
  if (b.existing) return b.ref;
  w->Put16(b, 0, list->count);
  for (unsigned i = 0; i < list->count; ++i) {
    const GVMethodArgument& a = list->entries[i];
    const uint32_t at = 4 + 20 * i;
    w->Put8(b, at, a.source);
    w->Put8(b, at + 1, a.direction);
    w->Put16(b, at + 2, a.column);
    w->Put16(b, at + 4, a.version);
    w->Put32(b, at + 8, w->AddString(a.columnName));
    w->Put32(b, at + 12, w->AddString(a.argumentName));
    w->Put32(b, at + 16, gvObjectImageWriteExpr(w, a.expression));
  }
  return b.ref;
}

// Columns are taken as stored here, without a range check against the table.
GVMethodArgumentList* readMethodArguments(R* r, uint32_t ref) {
  V v;
  const int count = beginList(r, ref, GVImageKind::MethodArgs, 20, 4, v);
  if (count < 0) return nullptr;
  GVImageBuild build(*r, ref);
  auto* list = static_cast<GVMethodArgumentList*>(
      r->Alloc(offsetof(GVMethodArgumentList, entries) + sizeof(GVMethodArgument) * (count ? count : 1)));
  if (!list) return nullptr;
  list->count = static_cast<uint16_t>(count);
  for (int i = 0; i < count && !r->Failed(); ++i) {
    GVMethodArgument& a = list->entries[i];
    const uint32_t at = 4 + 20 * static_cast<uint32_t>(i);
    a.source = v.U8(at);
    a.direction = v.U8(at + 1);
    a.column = v.U16(at + 2);
    a.version = v.U16(at + 4);
    a.columnName = r->ReadText(v.Ref(at + 8));
    a.argumentName = r->ReadText(v.Ref(at + 12));
    // The expression is read through its own reference, and a failure inside it ends the loop at
    // the next test.
    a.expression = gvObjectImageReadExpr(r, v.Ref(at + 16));
  }
  if (r->Failed()) return nullptr;
  build.Done(list);
  return list;
}

// The record holds the kind at 0, the target at 4 and the arguments at 8. What the target refers
// to depends on the kind: a text for a procedure, a web service block for a web service.
uint32_t writeMethod(W* w, const GVUpdateMethod* m) {
  if (!m) return 0;
  B b = w->AddBlock(m, GVImageKind::UpdateMethod, 12);
  if (b.existing) return b.ref;
  w->Put16(b, 0, m->kind);
  // For other kinds nothing is written at offset 4. The reader refuses a target there, so a new
  // kind that has one needs a branch on both sides.
  if (m->kind == GV_METHOD_PROCEDURE) w->Put32(b, 4, w->AddString(m->ProcedureName()));
  else if (m->kind == GV_METHOD_WEBSERVICE) w->Put32(b, 4, writeWebService(w, m->WebService()));
  w->Put32(b, 8, writeMethodArguments(w, m->arguments));
  return b.ref;
}

GVUpdateMethod* readMethod(R* r, uint32_t ref) {
  if (r->Lookup(ref, GVImageKind::UpdateMethod, 12, false, nullptr) != R::Look::Fresh) return nullptr;
  GVImageBuild build(*r, ref);
  const V v = build.View();
  auto* m = static_cast<GVUpdateMethod*>(r->Alloc(sizeof(GVUpdateMethod)));
  if (!m) return nullptr;
  // The kind has to be known first, because it decides whether the target reference is read as a
  // text or as a web service.
  m->kind = v.U16(0);
  if (m->kind == GV_METHOD_PROCEDURE) m->target = r->ReadText(v.Ref(4));
  else if (m->kind == GV_METHOD_WEBSERVICE) m->target = readWebService(r, v.Ref(4));
  else if (v.Ref(4)) r->Fail(L"An update method of the object image has a target its kind does not take.");
  m->arguments = readMethodArguments(r, v.Ref(8));
  if (r->Failed()) return nullptr;
  build.Done(m);
  return m;
}

// The three references are stored in the order delete, insert, update. Methods that are absent
// give 0, and the block is written even if all three are.
uint32_t writeMethods(W* w, const GVUpdateMethods* m) {
  if (!m) return 0;
  B b = w->AddBlock(m, GVImageKind::UpdateMethods, 12);
  if (b.existing) return b.ref;
  w->Put32(b, 0, writeMethod(w, m->deleteMethod));
  w->Put32(b, 4, writeMethod(w, m->insertMethod));
  w->Put32(b, 8, writeMethod(w, m->updateMethod));
  return b.ref;
}

GVUpdateMethods* readMethods(R* r, uint32_t ref) {
  if (r->Lookup(ref, GVImageKind::UpdateMethods, 12, false, nullptr) != R::Look::Fresh) return nullptr;
  GVImageBuild build(*r, ref);
  const V v = build.View();
  auto* m = static_cast<GVUpdateMethods*>(r->Alloc(sizeof(GVUpdateMethods)));
  if (!m) return nullptr;
  m->deleteMethod = readMethod(r, v.Ref(0));
  m->insertMethod = readMethod(r, v.Ref(4));
  m->updateMethod = readMethod(r, v.Ref(8));
  // A null method is normal at this point; only the reader's failure state says whether one of the
  // three went wrong.
  if (r->Failed()) return nullptr;
  build.Done(m);
  return m;
}

// --- text lists, the filter and the aggregate lists --------------------------------------------

uint32_t writeTextList(W* w, const GVTextList* list) {
  if (!list) return 0;
  B b = w->AddBlock(list, GVImageKind::TextList, 4 + 4u * list->count);
  if (b.existing) return b.ref;
  w->Put16(b, 0, list->count);
  for (unsigned i = 0; i < list->count; ++i) w->Put32(b, 4 + 4 * i, w->AddString(list->texts[i]));
  return b.ref;
}

// Entries may be null, as a text list can have gaps; its count still covers them.
GVTextList* readTextList(R* r, uint32_t ref) {
  V v;
  const int count = beginList(r, ref, GVImageKind::TextList, 4, 4, v);
  if (count < 0) return nullptr;
  GVImageBuild build(*r, ref);
  auto* list = static_cast<GVTextList*>(r->Alloc(offsetof(GVTextList, texts) + sizeof(wchar_t*) * (count ? count : 1)));
  if (!list) return nullptr;
  list->count = static_cast<uint16_t>(count);
  for (int i = 0; i < count && !r->Failed(); ++i) list->texts[i] = r->ReadText(v.Ref(4 + 4 * i));
  if (r->Failed()) return nullptr;
  build.Done(list);
  return list;
}

// A filter buffer without an expression is stored as absent. The block is found by the address of
// the buffer but holds only the reference of the expression.
uint32_t writeFilter(W* w, const GVFilterBuffer* filter) {
  if (!filter || !filter->filterExpression) return 0;
  B b = w->AddBlock(filter, GVImageKind::Filter, 4);
  if (!b.existing) w->Put32(b, 0, gvObjectImageWriteExpr(w, filter->filterExpression));
  return b.ref;
}

// Returns the bare expression and no buffer, since gvImageReadTable makes the filter buffer later
// and attaches the expression then.
GVExprNode* readFilter(R* r, uint32_t ref) {
  if (r->Lookup(ref, GVImageKind::Filter, 4, false, nullptr) != R::Look::Fresh) return nullptr;
  GVImageBuild build(*r, ref);
  GVExprNode* expression = gvObjectImageReadExpr(r, build.View().Ref(0));
  if (r->Failed()) return nullptr;
  build.Done(expression);
  return expression;
}

// A negative count is treated like a missing list, because it would turn into a huge size in the
// unsigned arithmetic below.
uint32_t writeAggregates(W* w, const GVAggregateList* list) {
  if (!list || list->count < 0) return 0;
  B b = w->AddBlock(list, GVImageKind::AggList, 4 + 4u * static_cast<uint32_t>(list->count));
  if (b.existing) return b.ref;
  w->Put16(b, 0, static_cast<uint16_t>(list->count));
  // This list uses the second half of its head for the cumulative mark.
  w->Put16(b, 2, static_cast<uint16_t>(list->hasCumulative));
  for (int i = 0; i < list->count; ++i) w->Put32(b, 4 + 4 * i, gvObjectImageWriteExpr(w, list->entries[i]));
  return b.ref;
}

GVAggregateList* readAggregates(R* r, uint32_t ref) {
  V v;
  const int count = beginList(r, ref, GVImageKind::AggList, 4, 4, v);
  if (count < 0) return nullptr;
  // The image holds the count unsigned, but the list keeps it as a signed 16-bit number: 40000
  // would become -25536.
  if (count > 32767) {
    r->Fail(L"An aggregate list of the object image is too long.");
    return nullptr;
  }
  GVImageBuild build(*r, ref);
  auto* list = static_cast<GVAggregateList*>(
      r->Alloc(offsetof(GVAggregateList, entries) + sizeof(GVExprNode*) * (count ? count : 1)));
  if (!list) return nullptr;
  list->count = static_cast<int16_t>(count);
  list->hasCumulative = v.I16(2);
  for (int i = 0; i < count && !r->Failed(); ++i) {
    // An absent node is accepted. A present one must be an aggregate, because the list is meant to
    // hold no other kind of node.
    list->entries[i] = gvObjectImageReadNode(r, v.Ref(4 + 4 * i));
    if (list->entries[i] && !gvExprIsAggregateNodeCode(list->entries[i]->code))
      r->Fail(L"An aggregate list of the object image holds another node than an aggregate.");
  }
  if (r->Failed()) return nullptr;
  build.Done(list);
  return list;
}

// Only the size of the result array is stored: results are computed again.
uint32_t writeResults(W* w, const GVAggregateResults* results) {
  if (!results || results->count < 0) return 0;
  // Four bytes per result are reserved though only the count is filled in: 10 results take 44
  // bytes. beginList checks for that length on loading, so a shorter block would be refused.
  B b = w->AddBlock(results, GVImageKind::AggResults, 4 + 4u * static_cast<uint32_t>(results->count));
  if (!b.existing) w->Put16(b, 0, static_cast<uint16_t>(results->count));
  return b.ref;
}

// Restores an array of the stored size. The result entries are left as Alloc gives them and take
// nothing from the image.
GVAggregateResults* readResults(R* r, uint32_t ref) {
  V v;
  const int count = beginList(r, ref, GVImageKind::AggResults, 4, 4, v);
  if (count < 0) return nullptr;
  if (count > 32767) {
    r->Fail(L"An aggregate result array of the object image is too long.");
    return nullptr;
  }
  GVImageBuild build(*r, ref);
  auto* results = static_cast<GVAggregateResults*>(
      r->Alloc(offsetof(GVAggregateResults, entries) + sizeof(void*) * (count ? count : 1)));
  if (!results) return nullptr;
  results->count = static_cast<int16_t>(count);
  build.Done(results);
  return results;
}

// --- stored rows -------------------------------------------------------------------------------

bool storesValue(const GVColumnEntry& column) { return !column.IsComputed() && column.type != GV_COL_BLOB; }

// Strings become text blocks, other values a block of the size for their type. A null value, or a
// type without a block size, gives 0, which loads as null.
uint32_t writeValue(W* w, uint8_t type, const void* value) {
  if (!value) return 0;
  if (gvIsStringType(type)) return w->AddString(static_cast<const wchar_t*>(value));
  const uint32_t bytes = gvValueBlockBytes(type);
  if (!bytes) return 0;
  // The block is found by the address of the value, so the address must not be reused for another
  // value during the save. writeBufferRows keeps copies for that reason.
  B b = w->AddBlock(value, GVImageKind::Value, bytes);
  if (b.existing) return b.ref;
  switch (type) {
    case GV_COL_NUMBER:
      w->PutDouble(b, 0, *static_cast<const double*>(value));
      break;
    case GV_COL_DECIMAL:
      w->PutDecimal(b, 0, *static_cast<const KcDecimal*>(value));
      break;
    case GV_COL_REAL:
      w->PutFloat(b, 0, *static_cast<const float*>(value));
      break;
    case GV_COL_LONG:
    case GV_COL_ULONG:
      w->Put32(b, 0, *static_cast<const uint32_t*>(value));
      break;
    // The types not named above are written as date and time, all in one form.
    default:
      w->PutDateTime(b, 0, *static_cast<const KcDateTime*>(value));
      break;
  }
  return b.ref;
}

// Mirrors writeValue: 0 is a null value. A reference under a type that has no block size cannot
// come from the writer, so it fails the load.
void* readValue(R* r, uint8_t type, uint32_t ref) {
  if (!ref) return nullptr;
  if (gvIsStringType(type)) return r->ReadText(ref);
  const uint32_t bytes = gvValueBlockBytes(type);
  if (!bytes) {
    r->Fail(L"A stored row of the object image holds a value its column does not take.");
    return nullptr;
  }
  if (r->Lookup(ref, GVImageKind::Value, bytes, false, nullptr) != R::Look::Fresh) return nullptr;
  GVImageBuild build(*r, ref);
  const V v = build.View();
  // The size in memory and in the image are two things: date and time types are allocated as a
  // full KcDateTime, whatever length their block has.
  void* value =
      r->Alloc(type == GV_COL_DATETIME || type == GV_COL_DATE || type == GV_COL_TIME ? sizeof(KcDateTime) : bytes);
  if (!value) return nullptr;
  switch (type) {
    case GV_COL_NUMBER:
      *static_cast<double*>(value) = v.Double(0);
      break;
    case GV_COL_DECIMAL:
      *static_cast<KcDecimal*>(value) = v.Decimal(0);
      break;
    case GV_COL_REAL:
      *static_cast<float*>(value) = v.Float(0);
      break;
    case GV_COL_LONG:
    case GV_COL_ULONG:
      *static_cast<uint32_t*>(value) = v.U32(0);
      break;
    default:
      *static_cast<KcDateTime*>(value) = v.DateTime(0);
      break;
  }
  build.Done(value);
  return value;
}

// A stored-rows block over `count` row records; `valueOf(r, c, record)` gives the
// value of column c to store.
template <typename ValueOf>
uint32_t writeRowList(W* w, const GVTableData* data, void** const* rows, uint32_t count, ValueOf&& valueOf) {
  // slotsPerRow includes slot 0, so a row of three columns has 4 slots and a block of 16 bytes,
  // with its values at 4, 8 and 12.
  const uint32_t slots = static_cast<uint32_t>(data->slotsPerRow);
  B list = w->AddBlock(rows, GVImageKind::SavedRows, 4 * count);
  if (list.existing) return list.ref;
  for (uint32_t r = 0; r < count; ++r) {
    void** record = rows[r];
    // A missing record keeps its place in the list with reference 0, so that the rows after it do
    // not move up.
    if (!record) continue;
    B row = w->AddBlock(record, GVImageKind::RowBlock, 4 * slots);
    // The reference is stored before the test for an existing block, so a record that occurs twice
    // is still referenced from both rows.
    w->Put32(list, 4 * r, row.ref);
    if (row.existing) continue;
    // Slot 0 is the row header and has no value. Columns that store none are passed over and keep
    // no reference either.
    for (uint32_t c = 1; c < slots; ++c) {
      const GVColumnEntry& column = data->columns[c];
      if (storesValue(column)) w->Put32(row, 4 * c, writeValue(w, column.type, valueOf(r, c, record)));
    }
  }
  return list.ref;
}

// The values are taken straight from the retained arrays, which stay in place during the save and
// need no copies.
uint32_t writeSavedRows(W* w, const GVTableData* data) {
  if (!data->savedRows || data->savedRowCount <= 0) return 0;
  return writeRowList(w, data, data->savedRows, static_cast<uint32_t>(data->savedRowCount),
                      [](uint32_t, uint32_t c, void** values) -> const void* { return values[c]; });
}

// Once the retained rows have moved into the primary buffer (the first describe,
// modify or row operation), the rows the report holds, shown and filtered out,
// are what the image keeps, in the same stored-rows block, so that a save never
// drops them. Values the row file hands out only for a moment are kept by the
// writer for the whole save.
int32_t bufferRowCount(const GVDataBuffer* buffer) { return buffer && buffer->rows ? buffer->rowCount : 0; }

// Gives 0 while retained rows exist, since those are then what is saved. The same number chooses
// the row writer in gvImageWriteTable.
int32_t heldRowCount(const GVTableData* data) {
  return data->savedRows ? 0 : bufferRowCount(data->primary) + bufferRowCount(data->filter);
}

// Puts the shown rows first and the filtered ones after them, in one list. The split is not
// stored, so after a load they are one run of rows.
uint32_t writeBufferRows(W* w, const GVTableData* data) {
  const int32_t shown = bufferRowCount(data->primary);
  const int32_t count = heldRowCount(data);
  std::vector<void**> records;
  if (shown > 0) records.assign(data->primary->rows, data->primary->rows + shown);
  if (count > shown) records.insert(records.end(), data->filter->rows, data->filter->rows + (count - shown));
  auto valueOf = [&](uint32_t r, uint32_t c, void**) -> const void* {
    // Turns the list position back into a buffer and a row. With 3 shown and 2 filtered rows,
    // position 2 is row 2 of the primary buffer and position 3 is row 0 of the filter.
    const bool filtered = static_cast<int32_t>(r) >= shown;
    const GVDataBuffer* buffer = filtered ? data->filter : data->primary;
    const int32_t row = filtered ? static_cast<int32_t>(r) - shown : static_cast<int32_t>(r);
    const int column = static_cast<int>(c);
    void* value = buffer->GetItem(row, column);
    // With storage kind 0 the pointer is used as it is and is not released; the other kinds go
    // through the copy below.
    if (!value || buffer->storageKind == 0) return value;
    const uint8_t type = data->columns[c].type;
    // The length of a string includes its terminator, as the kept copy is later read as a
    // terminated text.
    const size_t bytes = gvIsStringType(type) ? (wcslen(static_cast<const wchar_t*>(value)) + 1) * sizeof(wchar_t)
                                              : gvValueBlockBytes(type);
    // The copy must be made before ReleaseItem, because the value may not be used after it.
    const void* kept = w->Keep(value, bytes);
    buffer->ReleaseItem(row, column, value);
    return kept;
  };
  // The list of records is made for this save: the writer keeps it, so that its
  // address stays its own.
  const auto* list = static_cast<void** const*>(w->Keep(records.data(), records.size() * sizeof(void**)));
  return writeRowList(w, data, list, static_cast<uint32_t>(count), valueOf);
}

// Needs savedRowCount, slotsPerRow and the column types in data, so it runs after the columns are
// read. True means that the rows are in place or that there are none.
bool readSavedRows(R* r, uint32_t ref, GVTableData* data) {
  // No stored rows is a valid state, unless something failed earlier.
  if (!ref) return !r->Failed();
  // The count comes from the table record, as the row block has none of its own; the lookup then
  // asks for 4 bytes per row.
  const uint32_t rows = data->savedRowCount > 0 ? static_cast<uint32_t>(data->savedRowCount) : 0;
  if (r->Lookup(ref, GVImageKind::SavedRows, 4 * rows, false, nullptr) != R::Look::Fresh) return false;
  if (rows == 0) return r->Fail(L"The stored rows of the object image have no count.");
  GVImageBuild build(*r, ref);
  const V v = build.View();
  const uint32_t slots = static_cast<uint32_t>(data->slotsPerRow);
  auto** array = static_cast<void***>(r->Alloc(sizeof(void**) * rows));
  if (!array) return false;
  for (uint32_t n = 0; n < rows && !r->Failed(); ++n) {
    const uint32_t rowRef = v.Ref(4 * n);
    // A row without a reference is skipped, and its array element stays as Alloc gave it.
    if (!rowRef) continue;
    if (r->Lookup(rowRef, GVImageKind::RowBlock, 4 * slots, false, nullptr) != R::Look::Fresh) break;
    GVImageBuild rowBuild(*r, rowRef);
    const V row = rowBuild.View();
    auto** values = static_cast<void**>(r->Alloc(sizeof(void*) * slots));
    if (!values) break;
    for (uint32_t c = 1; c < slots && !r->Failed(); ++c) {
      const GVColumnEntry& column = data->columns[c];
      // Computed and blob columns keep no values: their slots carry no meaning.
      if (storesValue(column)) values[c] = readValue(r, column.type, row.Ref(4 * c));
    }
    if (r->Failed()) break;
    // A row is finished and put in the array only when all its values were read.
    rowBuild.Done(values);
    array[n] = values;
  }
  if (r->Failed()) return false;
  build.Done(array);
  // The array is attached last, so a failed load leaves data->savedRows untouched.
  data->savedRows = array;
  return true;
}

// --- column records ----------------------------------------------------------------------------

void writeColumn(W* w, const B& b, uint32_t at, const GVColumnEntry& c) {
  // The dependency lists are made again when the report is bound.
  w->Put32(b, at + 8, w->Find(c.boundControl, GVImageKind::Gob));
  // The offsets are relative to the column's record. The first 8 bytes of the record are not
  // written here.
  w->Put32(b, at + 12, w->AddString(c.name));
  w->Put32(b, at + 16, w->AddString(c.dbName));
  w->Put32(b, at + 20, w->AddString(c.dbAlias));
  // A compute that was never compiled (type 0) still holds its text.
  w->Put32(b, at + 24,
           c.type == GV_COL_PENDING ? w->AddString(static_cast<const wchar_t*>(c.compute))
                                    : gvObjectImageWriteExpr(w, static_cast<const GVExprNode*>(c.compute)));
  w->Put32(b, at + 28, w->AddString(c.initial));
  w->Put32(b, at + 32, w->AddString(c.valuesText));
  w->Put32(b, at + 36, gvObjectImageWriteExpr(w, c.validation));
  w->Put32(b, at + 40, gvObjectImageWriteExpr(w, c.validationMessage));
  w->Put32(b, at + 44, static_cast<uint32_t>(c.number));
  w->Put32(b, at + 48, static_cast<uint32_t>(c.size));
  // Signed fields are cast for writing and read back as signed, so negative values are kept.
  w->Put16(b, at + 52, static_cast<uint16_t>(c.crosstabSource));
  w->Put8(b, at + 54, c.type);
  w->Put8(b, at + 55, c.decimals);
  w->Put16(b, at + 56, c.flags);
}

// Must stay in step with writeColumn, offset for offset. Failures are not reported from here; they
// show in the reader's state, which the caller's loop tests.
void readColumn(R* r, const V& v, uint32_t at, GVColumnEntry& c) {
  // The type is read first although it is stored near the end, because it decides how the compute
  // reference is read further down.
  c.type = v.U8(at + 54);
  // The control is asked for as a finished record and is not read from here, so it has to be
  // loaded before the table.
  c.boundControl = static_cast<GVGobRecord*>(r->Finished(v.Ref(at + 8), GVImageKind::Gob));
  c.name = r->ReadText(v.Ref(at + 12));
  c.dbName = r->ReadText(v.Ref(at + 16));
  c.dbAlias = r->ReadText(v.Ref(at + 20));
  // A pending compute is plain text and any other compute is an expression. Reading one as the
  // other would leave the wrong kind of object behind this pointer.
  if (c.type == GV_COL_PENDING) c.compute = r->ReadText(v.Ref(at + 24));
  else c.compute = gvObjectImageReadExpr(r, v.Ref(at + 24));
  c.initial = r->ReadText(v.Ref(at + 28));
  c.valuesText = r->ReadText(v.Ref(at + 32));
  c.validation = gvObjectImageReadExpr(r, v.Ref(at + 36));
  c.validationMessage = gvObjectImageReadExpr(r, v.Ref(at + 40));
  c.number = v.I32(at + 44);
  c.size = v.I32(at + 48);
  c.crosstabSource = v.I16(at + 52);
  c.decimals = v.U8(at + 55);
  c.flags = v.U16(at + 56);
}

// Deleting null does nothing, so this also works when only some of the buffers were made. The
// pointers are cleared so that data does not keep dead ones.
void deleteBuffers(GVTableData* data) {
  delete data->primary;
  delete data->deleted;
  delete data->filter;
  data->primary = nullptr;
  data->deleted = nullptr;
  data->filter = nullptr;
}

}  // namespace

// Returns 0 when there is nothing to write, which includes a table without even its header slot.
uint32_t gvImageWriteTable(GVImageWriter* writer, const GVTableData* data) {
  if (!writer || !data || data->slotsPerRow < 1) return 0;
  const uint32_t slots = static_cast<uint32_t>(data->slotsPerRow);
  // The block covers the head and all column records: four columns make 5 slots and 132 + 60 * 5 =
  // 432 bytes.
  B b = writer->AddBlock(data, GVImageKind::Table, kTableHead + kColumnBytes * slots);
  if (b.existing) return b.ref;
  W* w = writer;
  w->Put16(b, 24, data->storageKind);
  w->Put32(b, 40, static_cast<uint32_t>(data->nestedFetchCount));
  const int32_t heldRows = heldRowCount(data);
  // The count must match the row writer chosen at the end, since the reader sizes the row list by
  // it. Retained rows count as they are; otherwise the rows in the buffers do.
  w->Put32(b, 72, static_cast<uint32_t>(data->savedRows ? data->savedRowCount : heldRows));
  w->Put16(b, 84, static_cast<uint16_t>(data->ownViewIndex));
  w->Put16(b, 86, static_cast<uint16_t>(data->tabColumnGobCount));
  w->Put16(b, 88, static_cast<uint16_t>(data->slotsPerRow));
  w->Put16(b, 90, static_cast<uint16_t>(data->computedCount));
  w->Put16(b, 92, static_cast<uint16_t>(data->blobCount));
  w->Put16(b, 94, static_cast<uint16_t>(data->updateWhere));
  w->Put32(b, 96, data->flags);
  w->Put8(b, 128, data->sourceKind);

  w->Put32(b, 0, gvObjectImageWriteSortKeyList(w, data->sortCriteria));
  w->Put32(b, 4, writeBindVariables(w, data->bindVariables));
  w->Put32(b, 8, writeArguments(w, data->retrieveArgs));
  w->Put32(b, 12, writeKeyColumns(w, data->keyColumns));
  // The update table is stored as it is: a table that updates through methods alone
  // has none, and loads without one.
  w->Put32(b, 16, w->AddString(data->updateTable));
  w->Put32(b, 20, writeMethods(w, data->updateMethods));
  // The statement is written for these two sources only, and the reader makes the same test. The
  // source kind in byte 128 therefore decides what offset 44 means.
  if (data->sourceKind == GV_SOURCE_SELECT || data->sourceKind == GV_SOURCE_PROCEDURE)
    w->Put32(b, 44, w->AddString(data->sqlText));
  w->Put32(b, 48, w->AddString(data->language));
  w->Put32(b, 52, writeAggregates(w, static_cast<const GVAggregateList*>(data->aggregateExpressions)));
  w->Put32(b, 56, writeResults(w, static_cast<const GVAggregateResults*>(data->aggregateResults)));
  w->Put32(b, 60, w->AddString(data->sortSequence));
  w->Put32(b, 64, w->AddString(data->oleClientClass));
  w->Put32(b, 68, w->AddString(data->oleClientName));
  w->Put32(b, 80, writeTextList(w, data->crosstabData));
  w->Put32(b, 100, writeFilter(w, data->filter));
  if (data->sourceKind == GV_SOURCE_WEBSERVICE) w->Put32(b, 104, writeWebService(w, data->webService));
  // The loop starts at slot 0, so the row header has a record too.
  for (uint32_t c = 0; c < slots; ++c) writeColumn(w, b, kTableHead + kColumnBytes * c, data->columns[c]);
  // Rows held in the buffers are counted only when there are no retained ones, so one of the two
  // writers is chosen and never both.
  w->Put32(b, 76, heldRows > 0 ? writeBufferRows(w, data) : writeSavedRows(w, data));
  return b.ref;
}

// Returns the finished table, or null if any part fails. A damaged part fails the whole table, so
// callers do not get one with pieces missing.
GVTableData* gvImageReadTable(GVImageReader* reader, uint32_t ref) {
  if (!reader || reader->Lookup(ref, GVImageKind::Table, kTableHead, false, nullptr) != R::Look::Fresh) return nullptr;
  R* r = reader;
  GVImageBuild build(*r, ref);
  const V v = build.View();
  // Only the head has been checked so far, which is enough to read the slot count; the length is
  // tested again once that count is known.
  const int slots = v.I16(88);
  if (slots < 1 || slots > kMaxSlots) {
    r->Fail(L"The table of the object image has no valid column count.");
    return nullptr;
  }
  if (v.Length() < kTableHead + kColumnBytes * static_cast<uint32_t>(slots)) {
    r->Fail(L"The table of the object image is shorter than its columns.");
    return nullptr;
  }
  // gvTableDataBytes is given the number of columns without the row header, hence one less than
  // the slots.
  auto* data = static_cast<GVTableData*>(r->Alloc(gvTableDataBytes(slots - 1)));
  if (!data) return nullptr;
  data->instance = r->instance;
  data->slotsPerRow = static_cast<int16_t>(slots);
  data->allocatedSlots = static_cast<uint16_t>(slots);
  // These positions belong to a running report and are not in the image. They start as one view
  // per row, with -1 for no current column and no shown rows.
  data->viewsPerRow = 1;
  data->currentColumnGob = -1;
  data->firstShownRow = -1;
  data->lastShownRow = -1;
  data->storageKind = v.U16(24);
  data->nestedFetchCount = v.I32(40);
  data->savedRowCount = v.I32(72);
  data->ownViewIndex = v.I16(84);
  data->tabColumnGobCount = v.I16(86);
  data->computedCount = v.I16(90);
  // Computed columns need the row compute to be installed, so a table that has them sees to it on
  // loading.
  if (data->computedCount > 0) gvInstallRowCompute();
  data->blobCount = v.I16(92);
  data->updateWhere = v.I16(94);
  data->flags = v.U32(96);
  data->sourceKind = v.U8(128);
  // Checked before the rows are read, because the count later sets the size of their array.
  if (data->savedRowCount < 0) {
    r->Fail(L"The table of the object image has a negative row count.");
    return nullptr;
  }

  data->sortCriteria = gvObjectImageReadSortKeyList(r, v.Ref(0));
  data->bindVariables = readBindVariables(r, v.Ref(4));
  data->retrieveArgs = readArguments(r, v.Ref(8));
  // The highest key column is one below the slot count, as slot 0 is the header.
  data->keyColumns = readKeyColumns(r, v.Ref(12), slots - 1);
  data->updateTable = r->ReadText(v.Ref(16));
  data->updateMethods = readMethods(r, v.Ref(20));
  if (data->sourceKind == GV_SOURCE_SELECT || data->sourceKind == GV_SOURCE_PROCEDURE)
    data->sqlText = r->ReadText(v.Ref(44));
  data->language = r->ReadText(v.Ref(48));
  data->aggregateExpressions = readAggregates(r, v.Ref(52));
  data->aggregateResults = readResults(r, v.Ref(56));
  data->sortSequence = r->ReadText(v.Ref(60));
  data->oleClientClass = r->ReadText(v.Ref(64));
  data->oleClientName = r->ReadText(v.Ref(68));
  data->crosstabData = readTextList(r, v.Ref(80));
  // The expression waits in a local variable, because the filter buffer that will hold it does not
  // exist yet.
  GVExprNode* filterExpression = readFilter(r, v.Ref(100));
  if (data->sourceKind == GV_SOURCE_WEBSERVICE) data->webService = readWebService(r, v.Ref(104));
  for (int c = 0; c < slots && !r->Failed(); ++c)
    readColumn(r, v, kTableHead + kColumnBytes * static_cast<uint32_t>(c), data->columns[c]);
  // The number of removed columns is not stored but counted from the column flags, leaving out the
  // header slot.
  for (int c = 1; c < slots; ++c)
    if (data->columns[c].flags & GV_COLF_REMOVED) ++data->removedCount;
  // This has to follow the column loop: the type of each column says which values exist and how to
  // read them.
  if (!readSavedRows(r, v.Ref(76), data)) return nullptr;
  // A stored count without rows is cleared, so that no later code looks for rows that are not
  // there.
  if (!data->savedRows) data->savedRowCount = 0;
  if (r->Failed()) return nullptr;

  // The buffers start empty; the stored rows become rows when the data side is made.
  data->primary = new (std::nothrow) GVDataBuffer(r->instance, data);
  // The buffers are made with new and not through the reader's Alloc, so a failure has to delete
  // them explicitly. They come after the last check of the image, which leaves running out of
  // memory as the only failure from here on.
  data->deleted = new (std::nothrow) GVDeleteBuffer(r->instance, data);
  data->filter = new (std::nothrow) GVFilterBuffer(r->instance, data);
  // All three buffers are needed; if one is missing, the others are given up as well.
  if (!data->primary || !data->deleted || !data->filter) {
    deleteBuffers(data);
    r->Fail(L"Out of memory.");
    return nullptr;
  }
  // The three buffers take over the table's storage kind, which also decides whether their values
  // must be released after use.
  data->primary->storageKind = data->storageKind;
  data->deleted->storageKind = data->storageKind;
  data->filter->storageKind = data->storageKind;
  // Assigned even when null, which means a table without a filter.
  data->filter->filterExpression = filterExpression;
  build.Done(data);
  return data;
}
