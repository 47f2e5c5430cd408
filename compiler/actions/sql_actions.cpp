// Embedded SQL statements: the statement's text is rebuilt token by token with every
// input host variable replaced by a placeholder literal of its type (its span recorded),
// the transaction object is checked, and a 64-byte statement record with the text and
// the host-variable tables goes into the group's data pool; the statement's p-code names
// the record. Cursors and procedures are declared as hidden variables whose value is
// their declaration's record. With a sign-on callback, the database compiles every
// statement text at compile time through a connection of the caller's; the dynamic forms
// name their text only at run time and are not checked.
#include <windows.h>

#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "actions/cm_decl.h"
#include "actions/cm_model.h"
#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_exprstack.h"
#include "context/cm_names.h"
#include "context/cm_hooks.h"
#include "gr_actions.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_trace.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_typedefs.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

namespace {

constexpr int kMsgDatabase = 643, kMsgNotDeclared = 644, kMsgCountMismatch = 646, kMsgNoSignOn = 647,
              kMsgNoTransaction = 648, kMsgHostType = 649, kMsgNotSupported = 659, kMsgNotString = 707,
              kMsgNoStagingArea = 708, kMsgInputsNeedDynamic = 709, kMsgNoDescriptionArea = 710,
              kMsgDescriptorNeedsDynamic = 712, kMsgNoBlob = 713, kMsgOneBlobInto = 733, kMsgBlobIndicator = 734,
              kMsgReadonlyReference = 750;
constexpr uint32_t kSelectBlob = 26, kUpdateBlob = 27, kDeleteCurrent = 450, kUpdateCurrent = 455, kOpenCursor = 10,
                   kExecuteProcedure = 13, kDelete = 11, kUpdate = 12, kInsert = 15, kFetch = 14, kSelect = 16,
                   kClose = 9, kConnect = 5, kDisconnect = 8, kCommit = 6, kRollback = 7, kEnterBlock = 462,
                   kExitBlock = 463, kAsReference = 421, kExecuteDynamic = 21, kPrepare = 22, kOpenDynamic = 23,
                   kExecuteDynamicProcedure = 24, kDescribe = 25, kExecuteImmediate = 451, kExecuteWithDescriptor = 452,
                   kFetchWithDescriptor = 453, kOpenWithDescriptor = 454, kCharArrayToString = 165;
constexpr int kKindText = 0, kKindWords = 1, kKindRecord = 9, kKindInto = 10, kKindBlock = 11, kKindInputBlocks = 20;
constexpr uint32_t kNoOffset = 0xFFFF, kOffsetMark = 0x80000000u;
constexpr int kTraceSql = 60;
constexpr int32_t kRequestPositioned = 95, kRequestFetchFirst = 158, kRequestFetchPrior = 159, kRequestFetchLast = 163;

RtCodeBlock* Block(cm_context* c) { return static_cast<RtCodeBlock*>(c->current_code_block); }

bool Emit(cm_context* context, uint32_t op, uint32_t a = 0, uint32_t b = 0) {
  if (!context->generate_code) return true;
  return cm_emit_op(context, Block(context), op, a, b) != CM_NO_POSITION;
}

// The statement being compiled.
struct Sql {
  std::wstring text;
  std::wstring name;
  std::vector<uint16_t> placeholders;  // start, end per input host variable
  std::vector<uint16_t> outputs;       // one entry per INTO variable
  std::vector<uint32_t> inputBlocks;   // DECLARE: the code block of each input
  int inputCount = 0;
  int outputSlots = 0;
  uint32_t hostType = 0;
  bool usingGiven = false;
  int fetchDirection = 1;
  bool nationalPending = false;  // an N was appended: a string directly after it is national
  bool indicatorAccess = false;  // the variable before an indicator has an access other than 2
  void* separate = nullptr;      // DECLARE and SELECT: the block of the declaration's or INTO's code
  void* into = nullptr;          // SELECT: the INTO references' block
  cm_saved_expr intoEntry;
};

// One state per context, kept with the declaration state's other statements.
Sql& State(cm_context* context) {
  cm_decl_state* s = cm_decl(context);
  if (!s->sql) s->sql = std::make_shared<Sql>();
  return *std::static_pointer_cast<Sql>(s->sql);
}

// The connection that checks statements: the caller's sign-on gives it at the first
// statement of a compile, the sign-off takes it back when the compile ends.
struct SqlCheck {
  cm_context* context = nullptr;
  KcDbTransaction* transaction = nullptr;
  bool positionedOk = false;  // the database runs UPDATE/DELETE ... WHERE CURRENT OF
  SqlCheck() = default;
  SqlCheck(const SqlCheck&) = delete;
  SqlCheck& operator=(const SqlCheck&) = delete;
  ~SqlCheck() {
    if (transaction && context->routine.sign_off) context->routine.sign_off(context->build_options);
  }
};

SqlCheck* Check(cm_context* context) {
  cm_decl_state* s = cm_decl(context);
  return s && s->sql_check ? static_cast<SqlCheck*>(s->sql_check.get()) : nullptr;
}

KcDbTransaction* CheckConnection(cm_context* context) {
  SqlCheck* check = Check(context);
  return check ? check->transaction : nullptr;
}

// Signs on when a sign-on callback is given and no connection is held; 647 when it
// gives none (the statement goes on and compiles to nothing where it needs the check).
void ConnectCheck(cm_context* context) {
  if (!context->sign_on || CheckConnection(context)) return;
  auto* transaction = static_cast<KcDbTransaction*>(context->sign_on(context->build_options));
  if (!transaction) {
    _cm_compiler_error(context, kMsgNoSignOn);
    return;
  }
  auto check = std::make_shared<SqlCheck>();
  check->context = context;
  check->transaction = transaction;
  transaction->requestCode = kRequestPositioned;
  check->positionedOk = KcDbRequest(transaction) == 1 && transaction->answer.value != 0;
  cm_decl(context)->sql_check = check;
}

bool PositionedOk(cm_context* context) {
  if (!context->sign_on) return true;
  const SqlCheck* check = Check(context);
  return check && check->transaction && check->positionedOk;
}

// A fetch direction other than NEXT must be one the database serves.
bool FetchDirectionOk(cm_context* context, int direction) {
  if (direction == 1 || !context->sign_on) return true;
  ConnectCheck(context);
  KcDbTransaction* t = CheckConnection(context);
  if (!t) return false;
  t->requestCode = direction == 2 ? kRequestFetchFirst : direction == 3 ? kRequestFetchPrior : kRequestFetchLast;
  return KcDbRequest(t) == 1 && t->answer.value != 0;
}

void Reset(Sql& q) {
  q.text.clear();
  q.name.clear();
  q.placeholders.clear();
  q.outputs.clear();
  q.inputBlocks.clear();
  q.inputCount = q.outputSlots = 0;
  q.hostType = 0;
  q.usingGiven = false;
  q.fetchDirection = 1;
}

// Appends a token: a blank after it unless it begins with "*", "." or "="; "." and ".."
// join the words around them; a string right after a lone N is joined to it.
void Append(Sql& q, const std::wstring& token) {
  if (token.empty() || token[0] == L'\n' || token[0] == L'\r') {
    q.nationalPending = false;
    return;
  }
  const auto endsWithBlank = [&] { return !q.text.empty() && q.text.back() == L' '; };
  if (token == L"." || token == L"..") {
    if (endsWithBlank()) q.text.pop_back();
    q.nationalPending = false;
  } else {
    const wchar_t f = token.front(), b = token.back();
    if (q.nationalPending && token.size() >= 2 && (f == L'\'' || f == L'"') && (b == L'\'' || b == L'"')) {
      if (endsWithBlank()) q.text.pop_back();
      q.nationalPending = false;
    } else {
      q.nationalPending = token == L"N" || token == L"n";
    }
  }
  q.text += token;
  if (token[0] != L'*' && token[0] != L'.' && token[0] != L'=') q.text += L' ';
}

void AppendRawToken(cm_context* context, Sql& q) {
  if (!context->parser) return;
  wchar_t* raw = gr_get_raw_token(context->parser);
  if (!raw) return;
  std::wstring token(raw);
  gr_free_raw_token(context->parser, raw);
  // The blob statements are an UPDATE and a SELECT to the database.
  if (q.text.empty() && _wcsicmp(token.c_str(), L"updateblob") == 0) token = L"update";
  if (q.text.empty() && _wcsicmp(token.c_str(), L"selectblob") == 0) token = L"select";
  Append(q, token);
}

bool HostTypeAllowed(const cm_expr_entry& e) {
  const uint32_t t = e.type & 0xFFFF;
  if (e.is_array) return t == RT_T_CHAR;
  return t <= 7 || (t >= 9 && t <= 14) || t == 18 || t == 20 || t == 21 || t == RT_NO_ENTRY;
}

// A date, time or date-time placeholder: now, as the check database writes a literal of
// it (at most 128 characters), or "''" without one.
std::wstring DateTimePlaceholder(cm_context* context, uint32_t type) {
  KcDbTransaction* t = CheckConnection(context);
  KcDateTime now{};
  if (!t || KcDateTimeNow(&now) != 0) return L"''";
  if (type == RT_T_DATE) now.hour = KC_DT_NO_TIME;
  if (type == RT_T_TIME) now.year = KC_DT_NO_DATE;
  wchar_t literal[129] = {};
  if (KcDbDateTimeLiteral(t, &now, literal, 129) != 1 || !literal[0]) return L"''";
  return literal;
}

// The placeholder of an input host variable and its span in the text.
void AddPlaceholder(cm_context* context, Sql& q) {
  const uint32_t t = q.hostType;
  const bool number = (t >= 1 && t <= 5) || t == 7 || t == 9 || t == 10 || t == 20 || t == 21;
  const std::wstring literal = number ? L"0" : (t >= 12 && t <= 14) ? DateTimePlaceholder(context, t) : L"' '";
  size_t start = q.text.size();
  Append(q, literal);
  // The blank before a national string was taken out: the literal starts one earlier.
  if (start >= 2 && q.text[start - 1] == L'\'' && (q.text[start - 2] == L'N' || q.text[start - 2] == L'n')) --start;
  q.placeholders.push_back(static_cast<uint16_t>(start));
  q.placeholders.push_back(static_cast<uint16_t>(start + literal.size()));
  q.hostType = 0;
}

// Stores a block in the group's pool: its offset, or kNoOffset after 627.
uint32_t Store(cm_context* context, const void* data, int kind, int count, uint32_t bytes) {
  const uint32_t at = RtAddGroupData(context->session, context->current_group, data, kind, count, bytes);
  if (at == 0xFFFF) {
    _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
    return kNoOffset;
  }
  return at;
}

uint32_t StoreText(cm_context* context, const std::wstring& text) {
  return Store(context, text.c_str(), kKindText, 1, static_cast<uint32_t>(2 * text.size() + 2));
}

struct Record {
  unsigned char bytes[64] = {};
  Record() {
    for (int field = 4; field < 36; field += 4) Set32(field, kNoOffset);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const int64_t seconds = static_cast<int64_t>(ticks / 10000000ull) - 11644473600ll;
    std::memcpy(bytes + 48, &seconds, 8);
  }
  void Set16(int at, uint32_t v) {
    const auto w = static_cast<uint16_t>(v);
    std::memcpy(bytes + at, &w, 2);
  }
  void Set32(int at, uint32_t v) { std::memcpy(bytes + at, &v, 4); }
  void SetOffset(int at, uint32_t offset) { Set32(at, offset == kNoOffset ? kNoOffset : offset | kOffsetMark); }
};

// The text and the placeholder table into a record: 1, or 0 after 627.
bool StoreTextAndInputs(cm_context* context, Sql& q, Record& r) {
  std::wstring text = q.text;
  while (!text.empty() && text.back() == L' ') text.pop_back();
  const uint32_t t = StoreText(context, text);
  if (t == kNoOffset) return false;
  r.SetOffset(24, t);
  if (q.inputCount > 0) {
    const uint32_t p = Store(context, q.placeholders.data(), kKindWords, static_cast<int>(q.placeholders.size()),
                             static_cast<uint32_t>(2 * q.placeholders.size()));
    if (p == kNoOffset) return false;
    r.SetOffset(16, p);
    r.Set16(40, static_cast<uint32_t>(q.inputCount));
  }
  q.placeholders.clear();
  return true;
}

bool StoreOutputs(cm_context* context, Sql& q, Record& r) {
  if (q.outputs.empty()) return true;
  const uint32_t o = Store(context, q.outputs.data(), kKindInto, static_cast<int>(q.outputs.size()),
                           static_cast<uint32_t>(2 * q.outputs.size()));
  if (o == kNoOffset) return false;
  r.SetOffset(4, o);
  r.Set16(44, static_cast<uint32_t>(q.outputs.size()));
  q.outputs.clear();
  return true;
}

uint32_t StoreRecord(cm_context* context, const Record& r) { return Store(context, r.bytes, kKindRecord, 1, 64); }

bool EmitRecordOp(cm_context* context, uint32_t op, uint32_t record, uint32_t a, uint32_t b = 0) {
  if (!context->generate_code) return true;
  return cm_emit_op4(context, Block(context), op, record & 0xFFFF, record >> 16, a, b) != CM_NO_POSITION;
}

// The statement's transaction: `sqlca` unless USING named one; 1, or the failing result.
int CheckTransaction(cm_context* context, Sql& q) {
  if (!q.usingGiven) {
    const int pushed = cm_push_named_variable(context, L"sqlca");
    if (pushed != 1) return pushed;
    const int ended = cm_expr_end(context);
    if (ended != 1) return ended;
  }
  const cm_expr_entry* e = cm_last_expr(context);
  if (!e) return 0;
  const uint32_t t = e->type & 0xFFFF;
  RtClassGroup* g = cm_group_of_id(context, e->group);
  if (!g) g = context->current_group;
  const bool transaction = t == 0 || t == RT_NO_ENTRY ||
                           (RT_IS_CLASS_TYPE(t) && RtClassDerivesFrom(context->session, g, t, RT_SYS_TRANSACTION));
  if (e->is_array || !transaction) return _cm_compiler_error(context, kMsgNoTransaction);
  return 1;
}

// The statement text as it goes to the database: without its trailing blank.
std::wstring StatementText(const Sql& q) {
  std::wstring text = q.text;
  while (!text.empty() && text.back() == L' ') text.pop_back();
  return text;
}

// The database's check of statement `kind`: 1 to compile it, 2 when the database
// refused it (listed as its own message, the statement still compiles), 0 to compile
// nothing (a failure of the statement, or no check connection after 647).
int CheckWithDbms(cm_context* context, Sql& q, uint32_t kind) {
  if (!context->sign_on) return 1;
  if (kind == kSelectBlob) {
    if (q.outputs.size() != 1) {
      _cm_compiler_error(context, kMsgOneBlobInto);
      return 0;
    }
    if (q.outputs[0] & 1) {
      _cm_compiler_error(context, kMsgBlobIndicator);
      return 2;
    }
    return 1;
  }
  if (kind == kUpdateBlob) {
    if (q.inputCount > 0) return 1;
    _cm_compiler_error(context, kMsgNoBlob);
    return 0;
  }
  const std::wstring text = StatementText(q);
  if (cm_tracing(context)) {
    KcTraceChannel* previous = KcTraceSelect(context->trace);
    KcTracePrint(kTraceSql, L"SQL: %s\n", text.c_str());
    KcTraceSelect(previous);
  }
  KcDbTransaction* t = CheckConnection(context);
  if (!t) return 0;
  KcDbCheckStatement(t, text.c_str());
  if (t->errorCode == 0) return 1;
  // Listed where no code is made (a script compiled for its declarations): a routine's
  // statements are checked again when its code is made.
  if (!context->generate_code) _cm_compiler_error(context, kMsgDatabase, t->message);
  return 2;
}

// A code block stored for later inline use: its header's offset, kNoOffset on failure.
uint32_t StoreCodeBlock(cm_context* context, RtCodeBlock* block) {
  if (!block) return kNoOffset;
  cm_xform_pcodes(context, block, 0, 0, nullptr);
  const uint16_t header[3] = {static_cast<uint16_t>(block->length), static_cast<uint16_t>(block->line_count),
                              static_cast<uint16_t>(block->max_stack)};
  const uint32_t at = Store(context, header, kKindBlock, 1, sizeof header);
  if (at == kNoOffset) return kNoOffset;
  if (block->length &&
      Store(context, block->code, kKindWords, static_cast<int>(block->length / 2), block->length) == kNoOffset)
    return kNoOffset;
  block->length = 0;
  block->line_count = 0;
  return at;
}

// Emits a stored code block inline between the enter and exit instructions.
bool EmitStoredBlock(cm_context* context, uint32_t offset) {
  if (!context->generate_code || offset == kNoOffset) return true;
  const auto* header = static_cast<const uint16_t*>(RtGroupConstant(context->session, context->current_group, offset));
  if (!header) return true;
  RtCodeBlock code{};
  code.length = header[0];
  code.capacity = header[0];
  code.code = static_cast<unsigned char*>(
      const_cast<void*>(RtGroupConstant(context->session, context->current_group, offset + 1)));
  if (!Emit(context, kEnterBlock, 0, 0)) return false;
  if (code.length && code.code && append_pcode(context, Block(context), &code, 0) == CM_NO_POSITION) return false;
  return cm_emit_op(context, Block(context), kExitBlock, 0, 0) != CM_NO_POSITION;
}

// A declared cursor or procedure: its type (15, 16, or 0 for none) and record.
const unsigned char* FindDeclaration(cm_context* context, const std::wstring& name, uint32_t* type) {
  *type = 0;
  RtClassGroup* group = nullptr;
  const auto* variable =
      static_cast<const RtVariableRecord*>(cm_find_cursor_object(context, name.c_str(), nullptr, &group));
  if (!variable) return nullptr;
  *type = variable->type;
  return static_cast<const unsigned char*>(
      RtGroupConstant(context->session, group ? group : context->current_group, variable->constant));
}

uint32_t Field32(const unsigned char* record, int at) {
  uint32_t v = 0;
  std::memcpy(&v, record + at, 4);
  return v == kNoOffset ? kNoOffset : v & ~kOffsetMark;
}

// Pushes the hidden variable of a cursor or procedure.
int PushDeclaredVariable(cm_context* context, const std::wstring& name) {
  wchar_t* key = cm_cursor_key(context, name.c_str());
  if (!key) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  const int pushed = cm_push_named_variable(context, key);
  if (pushed != 1) return pushed;
  return cm_expr_end(context);
}

// A statement with text and inputs that runs on the transaction: INSERT, UPDATE, DELETE.
int TextStatement(cm_context* context, uint32_t op, int inputsLess = 0) {
  Sql& q = State(context);
  const int checked = CheckTransaction(context, q);
  if (checked != 1) return checked;
  if (CheckWithDbms(context, q, op) == 0) return 0;
  if (!context->generate_code) return 1;
  Record r;
  q.inputCount -= inputsLess;
  const bool stored = StoreTextAndInputs(context, q, r);
  q.inputCount += inputsLess;
  if (!stored) return 0;
  const int inputs = r.bytes[40] | (r.bytes[41] << 8);
  const uint32_t record = StoreRecord(context, r);
  if (record == kNoOffset) return 0;
  return EmitRecordOp(context, op, record, static_cast<uint32_t>(inputs)) ? 1 : 0;
}

int Simple(cm_context* context, uint32_t op) {
  const int checked = CheckTransaction(context, State(context));
  if (checked != 1) return checked;
  return Emit(context, op) ? 1 : 0;
}

// The end of a DECLARE: back to the routine's block, the declaration's block freed.
void EndDeclare(cm_context* context, Sql& q) {
  if (!q.separate) return;
  void* block = q.separate;
  q.separate = nullptr;
  if (Block(context) == block) cm_pop_code_block(context);
  cm_model_free_code(context, block);
}

// Ends the declaration on every way out of its action.
struct DeclareEnd {
  cm_context* context;
  Sql& q;
  ~DeclareEnd() { EndDeclare(context, q); }
};

int Declare(cm_context* context, uint32_t type) {
  Sql& q = State(context);
  const DeclareEnd end{context, q};
  const int checked = CheckTransaction(context, q);
  if (checked != 1) return checked;
  if (type == RT_T_PROCEDURE) {
    // A quoted procedure name is unquoted.
    size_t at = 7;
    while (at < q.text.size() && q.text[at] == L' ') ++at;
    if (at < q.text.size() && q.text[at] == L'\'') {
      q.text[at] = L' ';
      const size_t close = q.text.find(L'\'', at + 1);
      if (close != std::wstring::npos) q.text[close] = L' ';
    }
  }
  // The name is declared whatever the database says, so that its statements are not
  // refused as undeclared after the database's own message.
  CheckWithDbms(context, q, type == RT_T_CURSOR ? kOpenCursor : kExecuteProcedure);
  Record r;
  r.Set16(0, 1);
  uint32_t transaction = kNoOffset;
  if (context->generate_code) {
    transaction = StoreCodeBlock(context, static_cast<RtCodeBlock*>(q.separate));
    if (transaction == kNoOffset) return 0;
  }
  if (!StoreTextAndInputs(context, q, r)) return 0;
  r.SetOffset(28, transaction);
  if (!q.inputBlocks.empty()) {
    const uint32_t t = Store(context, q.inputBlocks.data(), kKindInputBlocks, static_cast<int>(q.inputBlocks.size()),
                             static_cast<uint32_t>(4 * q.inputBlocks.size()));
    if (t == kNoOffset) return 0;
    r.SetOffset(32, t);
  }
  const uint32_t name = StoreText(context, q.name);
  if (name == kNoOffset) return 0;
  r.SetOffset(12, name);
  const uint32_t record = StoreRecord(context, r);
  if (record == kNoOffset) return 0;
  const int declared = cm_declare_cursor_object(context, q.name.c_str(), type, record);
  return declared == 1 ? 1 : declared ? declared : _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
}

// The transaction (or staging-area) block of a declaration, inline.
bool PushSource(cm_context* context, const unsigned char* record) {
  uint32_t block = Field32(record, 28);
  if (block == kNoOffset) block = Field32(record, 20);
  return EmitStoredBlock(context, block);
}

// A cursor or procedure declared over a staging area.
bool IsDynamic(const unsigned char* declaration) { return Field32(declaration, 20) != kNoOffset; }

int OpenOrExecuteDynamic(cm_context* context, uint32_t wanted, const unsigned char* declaration);

int OpenOrExecute(cm_context* context, uint32_t wanted, uint32_t op) {
  Sql& q = State(context);
  uint32_t type = 0;
  const unsigned char* record = FindDeclaration(context, q.name, &type);
  if (!record || type != wanted) return _cm_compiler_error(context, kMsgNotDeclared, q.name.c_str());
  if (IsDynamic(record)) return OpenOrExecuteDynamic(context, wanted, record);
  const int pushed = PushDeclaredVariable(context, q.name);
  if (pushed != 1) return pushed;
  if (!PushSource(context, record)) return 0;
  const uint32_t inputs = record[40] | (record[41] << 8);
  const uint32_t table = Field32(record, 32);
  const auto* blocks =
      table == kNoOffset
          ? nullptr
          : static_cast<const uint32_t*>(RtGroupConstant(context->session, context->current_group, table));
  for (uint32_t i = 0; blocks && i < inputs; ++i)
    if (!EmitStoredBlock(context, blocks[i])) return 0;
  return Emit(context, op, inputs, 0) ? 1 : 0;
}

// Makes the current expression a reference for an INTO variable; 1, or a failing result.
int MakeReference(cm_context* context, const cm_expr_entry& e) {
  if (e.access == 3) return _cm_compiler_error(context, kMsgReadonlyReference);
  if (!HostTypeAllowed(e)) return _cm_compiler_error(context, kMsgHostType);
  if (e.last_op == 39) {
    if (!Emit(context, 284)) return 0;
    cm_model_fix_operand(context, e.push_pos, 1, 1);
    return 1;
  }
  return Emit(context, kAsReference) ? 1 : 0;
}

int AddOutput(cm_context* context, bool indicator, bool notAccess2) {
  const cm_expr_entry* e = cm_last_expr(context);
  if (e && !HostTypeAllowed(*e)) return _cm_compiler_error(context, kMsgHostType);
  Sql& q = State(context);
  q.outputSlots += indicator ? 2 : 1;
  q.outputs.push_back(static_cast<uint16_t>((indicator ? 1 : 0) | (notAccess2 ? 2 : 0)));
  return 1;
}

template <typename Body>
int Guarded(cm_context* context, Body body) {
  return cm_guarded(context, [&](cm_decl_state&) { return body(State(context)); });
}

}  // namespace

int cmdb_init_notoken(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    Reset(q);
    return 1;
  });
}

int cmdb_init(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    ConnectCheck(context);
    Reset(q);
    AppendRawToken(context, q);
    return 1;
  });
}

int cmdb_declare_init(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    ConnectCheck(context);
    Reset(q);
    AppendRawToken(context, q);
    EndDeclare(context, q);
    if (!cm_push_code_block(context)) return 0;
    q.separate = Block(context);
    return 1;
  });
}

int cmdb_select_init(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    ConnectCheck(context);
    Reset(q);
    AppendRawToken(context, q);
    if (!cm_push_code_block(context)) return 0;
    q.separate = Block(context);
    return 1;
  });
}

int cmdb_update_init(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    ConnectCheck(context);
    Reset(q);
    q.text = L"update ";
    return 1;
  });
}

int cmdb_declare_procedure_init(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    Append(q, L"execute");
    return 1;
  });
}

int cmdb_declare_name(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    q.text.clear();
    return 1;
  });
}

int cmdb_get_string_value(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    q.name = cm_take_name(context);
    for (wchar_t& c : q.name) c = static_cast<wchar_t>(std::towlower(c));
    return 1;
  });
}

int cmdb_build_syntax(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    AppendRawToken(context, q);
    return 1;
  });
}

int cmdb_build_syntax_for_otherwise(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    if (context->parser) gr_remember_error_line(context->parser, gr_line(context->parser));
    AppendRawToken(context, q);
    return 1;
  });
}

int cmdb_sep(cm_context* context) {
  if (context->parser) gr_remember_error_line(context->parser, 0);
  return 1;
}

int cmdb_using(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    q.usingGiven = true;
    return 1;
  });
}

int cmdb_input_variable_reference(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    const cm_expr_entry* e = cm_last_expr(context);
    if (!e) return 0;
    if (!HostTypeAllowed(*e)) return _cm_compiler_error(context, kMsgHostType);
    q.hostType = e->type & 0xFFFF;
    ++q.inputCount;
    AddPlaceholder(context, q);
    return 1;
  });
}

int cmdb_declare_variable_reference(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    if (context->generate_code) {
      const uint32_t block = StoreCodeBlock(context, static_cast<RtCodeBlock*>(q.separate));
      if (block == kNoOffset) return 0;
      q.inputBlocks.push_back(block);
    }
    return cmdb_input_variable_reference(context);
  });
}

int cmdb_output_var(cm_context* context) {
  return Guarded(context, [&](Sql&) {
    const cm_expr_entry* e = cm_last_expr(context);
    if (!e) return 0;
    const cm_expr_entry node = *e;
    const int made = MakeReference(context, node);
    return made == 1 ? AddOutput(context, false, node.access != 2) : made;
  });
}

int cmdb_output_var_check(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    const cm_expr_entry* e = cm_last_expr(context);
    if (!e) return 0;
    const cm_expr_entry node = *e;
    q.indicatorAccess = node.access != 2;
    return MakeReference(context, node);
  });
}

int cmdb_output_var_with_indvar(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    const cm_expr_entry* e = cm_last_expr(context);
    if (!e) return 0;
    const int made = MakeReference(context, *e);
    return made == 1 ? AddOutput(context, true, q.indicatorAccess) : made;
  });
}

int cmdb_select_column_list_vars(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    auto* separate = static_cast<RtCodeBlock*>(q.separate);
    q.separate = nullptr;
    if (separate && Block(context) == separate) cm_pop_code_block(context);
    q.into = separate;
    if (const cm_expr_entry* e = cm_last_expr(context)) {
      cm_expr_entry copy = *e;
      q.intoEntry.words.resize(sizeof copy / sizeof(uint32_t));
      std::memcpy(q.intoEntry.words.data(), &copy, sizeof copy);
    }
    return 1;
  });
}

int cmdb_select_from(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    AppendRawToken(context, q);
    auto* into = static_cast<RtCodeBlock*>(q.into);
    q.into = nullptr;
    int result = 1;
    if (into && into->length && context->generate_code) {
      RtCodeBlock* target = Block(context);
      result = append_pcode(context, target, into, 1) == CM_NO_POSITION ? _cm_compiler_error(context, 716) : 1;
    }
    cm_model_free_code(context, into);
    return result;
  });
}

int cmdb_insert(cm_context* context) {
  return Guarded(context, [&](Sql&) { return TextStatement(context, kInsert); });
}
int cmdb_update(cm_context* context) {
  return Guarded(context, [&](Sql&) { return TextStatement(context, kUpdate); });
}
int cmdb_delete(cm_context* context) {
  return Guarded(context, [&](Sql&) { return TextStatement(context, kDelete); });
}
int cmdb_start(cm_context* context) {
  return Guarded(context, [&](Sql&) { return Simple(context, kConnect); });
}
int cmdb_stop(cm_context* context) {
  return Guarded(context, [&](Sql&) { return Simple(context, kDisconnect); });
}
int cmdb_commit(cm_context* context) {
  return Guarded(context, [&](Sql&) { return Simple(context, kCommit); });
}
int cmdb_rollback(cm_context* context) {
  return Guarded(context, [&](Sql&) { return Simple(context, kRollback); });
}

namespace {

int Select(cm_context* context, uint32_t op) {
  return Guarded(context, [&](Sql& q) {
    const int checked = CheckTransaction(context, q);
    if (checked != 1) return checked;
    if (CheckWithDbms(context, q, op) == 0) return 1;
    if (!context->generate_code) return 1;
    Record first;
    first.Set16(0, 1);
    if (!StoreTextAndInputs(context, q, first)) return 0;
    const uint32_t inputs = first.bytes[40] | (first.bytes[41] << 8);
    const uint32_t text = StoreRecord(context, first);
    if (text == kNoOffset) return 0;
    Record second;
    second.SetOffset(8, text);
    second.Set16(36, 1);
    if (!StoreOutputs(context, q, second)) return 0;
    const uint32_t record = StoreRecord(context, second);
    if (record == kNoOffset) return 0;
    return EmitRecordOp(context, op, record, inputs, static_cast<uint32_t>(q.outputSlots)) ? 1 : 0;
  });
}

// The text up to the last WHERE (the blank before it dropped): a positioned statement's
// WHERE CURRENT OF goes to the run-time as the cursor. The first character is never
// looked at, and nothing before it is read.
void StripWhere(std::wstring& text) {
  for (size_t at = text.size(); at-- > 1;) {
    const wchar_t c = text[at];
    if (c != L' ' && c != L'\n' && c != L'\r') continue;
    if (at + 6 <= text.size() && _wcsnicmp(text.c_str() + at + 1, L"WHERE", 5) == 0 &&
        (at + 6 == text.size() || text[at + 6] == L' ' || text[at + 6] == L'\n' || text[at + 6] == L'\r')) {
      text.resize(at);
      return;
    }
  }
}

int Positioned(cm_context* context, uint32_t op) {
  return Guarded(context, [&](Sql& q) {
    if (!PositionedOk(context)) return _cm_compiler_error(context, kMsgNotSupported);
    StripWhere(q.text);
    uint32_t type = 0;
    const unsigned char* declaration = FindDeclaration(context, q.name, &type);
    if (!declaration || type != RT_T_CURSOR) return _cm_compiler_error(context, kMsgNotDeclared, q.name.c_str());
    const int pushed = PushDeclaredVariable(context, q.name);
    if (pushed != 1) return pushed;
    if (!PushSource(context, declaration)) return 0;
    if (CheckWithDbms(context, q, op) == 0) return 0;
    if (!context->generate_code) return 1;
    Record r;
    if (!StoreTextAndInputs(context, q, r)) return 0;
    const uint32_t inputs = r.bytes[40] | (r.bytes[41] << 8);
    const uint32_t record = StoreRecord(context, r);
    if (record == kNoOffset) return 0;
    return EmitRecordOp(context, op, record, inputs) ? 1 : 0;
  });
}

}  // namespace

int cmdb_select(cm_context* context) { return Select(context, kSelect); }
int cmdb_select_blob(cm_context* context) { return Select(context, kSelectBlob); }
int cmdb_update_blob(cm_context* context) {
  // The blob variable (the first input, the value SET) is not one of the statement's
  // parameters: its placeholder leaves the table.
  return Guarded(context, [&](Sql& q) {
    const bool blob = q.inputCount > 0 && q.placeholders.size() >= 2;
    if (blob) q.placeholders.erase(q.placeholders.begin(), q.placeholders.begin() + 2);
    return TextStatement(context, kUpdateBlob, blob ? 1 : 0);
  });
}
int cmdb_update_with_cursor(cm_context* context) { return Positioned(context, kUpdateCurrent); }
int cmdb_delete_with_cursor(cm_context* context) { return Positioned(context, kDeleteCurrent); }

int cmdb_declare_cursor(cm_context* context) {
  return Guarded(context, [&](Sql&) { return Declare(context, RT_T_CURSOR); });
}
int cmdb_declare_procedure(cm_context* context) {
  return Guarded(context, [&](Sql&) { return Declare(context, RT_T_PROCEDURE); });
}
int cmdb_open(cm_context* context) {
  return Guarded(context, [&](Sql&) { return OpenOrExecute(context, RT_T_CURSOR, kOpenCursor); });
}
int cmdb_exec_proc(cm_context* context) {
  return Guarded(context, [&](Sql&) { return OpenOrExecute(context, RT_T_PROCEDURE, kExecuteProcedure); });
}

int cmdb_fetch(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    uint32_t type = 0;
    const unsigned char* declaration = FindDeclaration(context, q.name, &type);
    if (!declaration || (type != RT_T_CURSOR && type != RT_T_PROCEDURE))
      return _cm_compiler_error(context, kMsgNotDeclared, q.name.c_str());
    const uint32_t declared = declaration[44] | (declaration[45] << 8);
    if (context->generate_code && (declaration[0] | (declaration[1] << 8)) == 0 && declared != q.outputs.size())
      return _cm_compiler_error(context, kMsgCountMismatch);
    if (!FetchDirectionOk(context, q.fetchDirection)) return _cm_compiler_error(context, kMsgNotSupported);
    PushDeclaredVariable(context, q.name);
    if (!PushSource(context, declaration)) return 0;
    if (!context->generate_code) return 1;
    Record r;
    r.Set16(36, static_cast<uint32_t>(q.fetchDirection));
    if (!StoreOutputs(context, q, r)) return 0;
    const uint32_t record = StoreRecord(context, r);
    if (record == kNoOffset) return 0;
    return cm_emit_op3(context, Block(context), kFetch, record & 0xFFFF, record >> 16,
                       static_cast<uint32_t>(q.outputSlots)) != CM_NO_POSITION
               ? 1
               : 0;
  });
}

int cmdb_fetch_first(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    q.fetchDirection = 2;
    return 1;
  });
}
int cmdb_fetch_prior(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    q.fetchDirection = 3;
    return 1;
  });
}
int cmdb_fetch_last(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    q.fetchDirection = 4;
    return 1;
  });
}

int cmdb_close(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    uint32_t type = 0;
    const unsigned char* declaration = FindDeclaration(context, q.name, &type);
    if (!declaration || (type != RT_T_CURSOR && type != RT_T_PROCEDURE))
      return _cm_compiler_error(context, kMsgNotDeclared, q.name.c_str());
    const int pushed = PushDeclaredVariable(context, q.name);
    if (pushed != 1) return pushed;
    if (!PushSource(context, declaration)) return 0;
    return Emit(context, kClose) ? 1 : 0;
  });
}

// ---- Dynamic statements: the text exists only at run time, in a staging area -----------

namespace {

// The current expression is an object of the system class `className` (an expression of
// undetermined type passes); arrays never are.
bool IsSystemObject(cm_context* context, const wchar_t* className) {
  const cm_expr_entry* e = cm_last_expr(context);
  if (!e || e->is_array) return false;
  const uint32_t t = e->type & 0xFFFF;
  if (t == 0 || t == RT_NO_ENTRY) return true;
  const uint32_t wanted = RtFindSystemType(context->session, className);
  if (wanted == RT_NO_ENTRY || wanted == 0 || !RT_IS_CLASS_TYPE(t)) return false;
  RtClassGroup* g = cm_group_of_id(context, e->group);
  if (!g) g = context->current_group;
  return RtClassDerivesFrom(context->session, g, t, wanted) != 0;
}

bool IsStagingArea(cm_context* context) { return IsSystemObject(context, L"dynamicstagingarea"); }

// A record for an OPEN or EXECUTE of a dynamic declaration: its name, and for OPEN the
// declaration's time, by which the run time matches the two.
Record DynamicRecord(const unsigned char* declaration, bool declarationTime) {
  Record r;
  std::memcpy(r.bytes + 12, declaration + 12, 4);
  if (declarationTime) std::memcpy(r.bytes + 48, declaration + 48, 8);
  return r;
}

// Stores the record with the input count and emits `op` (record, inputs) or, for the
// descriptor forms, `op` (record).
int EmitDynamic(cm_context* context, Record& r, uint32_t op, int inputs, bool withInputs) {
  if (!context->generate_code) return 1;
  if (withInputs) r.Set16(40, static_cast<uint32_t>(inputs));
  const uint32_t record = StoreRecord(context, r);
  if (record == kNoOffset) return 0;
  const uint32_t at = withInputs ? cm_emit_op3(context, Block(context), op, record & 0xFFFF, record >> 16,
                                               static_cast<uint32_t>(inputs))
                                 : cm_emit_op(context, Block(context), op, record & 0xFFFF, record >> 16);
  return at != CM_NO_POSITION ? 1 : 0;
}

// The declared cursor or procedure `q.name` of one of the wanted kinds, or null after 644.
const unsigned char* Declared(cm_context* context, Sql& q, bool cursor, bool procedure, int* result) {
  uint32_t type = 0;
  const unsigned char* declaration = FindDeclaration(context, q.name, &type);
  if (declaration && ((cursor && type == RT_T_CURSOR) || (procedure && type == RT_T_PROCEDURE))) return declaration;
  *result = _cm_compiler_error(context, kMsgNotDeclared, q.name.c_str());
  return nullptr;
}

// Pushes the declared variable and its staging area: 1, or the failing result.
int PushDynamicSources(cm_context* context, Sql& q, const unsigned char* declaration) {
  const int pushed = PushDeclaredVariable(context, q.name);
  if (pushed != 1) return pushed;
  return PushSource(context, declaration) ? 1 : 0;
}

int DeclareDynamic(cm_context* context, uint32_t type) {
  Sql& q = State(context);
  const DeclareEnd end{context, q};
  Record r;
  if (!IsStagingArea(context)) return _cm_compiler_error(context, kMsgNoStagingArea);
  uint32_t staging = kNoOffset;
  if (context->generate_code) {
    staging = StoreCodeBlock(context, static_cast<RtCodeBlock*>(q.separate));
    if (staging == kNoOffset) return 0;
  }
  // Without code the declaration is still marked dynamic, so that its statements check.
  r.Set32(20, context->generate_code ? staging | kOffsetMark : 0);
  r.Set16(0, 1);
  const uint32_t name = StoreText(context, q.name);
  if (name == kNoOffset) return 0;
  r.SetOffset(12, name);
  const uint32_t record = StoreRecord(context, r);
  if (record == kNoOffset) return 0;
  const int declared = cm_declare_cursor_object(context, q.name.c_str(), type, record);
  return declared == 1 ? 1 : declared ? declared : _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
}

// OPEN ... USING, OPEN ... USING DESCRIPTOR, EXECUTE ... USING and EXECUTE ... USING
// DESCRIPTOR of a dynamic declaration.
int DynamicUse(cm_context* context, bool cursor, bool descriptor) {
  return Guarded(context, [&](Sql& q) {
    int result = 0;
    const unsigned char* declaration = Declared(context, q, cursor, !cursor, &result);
    if (!declaration) return result;
    if (!IsDynamic(declaration))
      return _cm_compiler_error(context, descriptor ? kMsgDescriptorNeedsDynamic : kMsgInputsNeedDynamic);
    const int pushed = PushDynamicSources(context, q, declaration);
    if (pushed != 1) return pushed;
    Record r = DynamicRecord(declaration, cursor);
    if (descriptor) return EmitDynamic(context, r, cursor ? kOpenWithDescriptor : kExecuteWithDescriptor, 0, false);
    return EmitDynamic(context, r, cursor ? kOpenDynamic : kExecuteDynamicProcedure, q.inputCount, true);
  });
}

// OPEN or EXECUTE without USING of a dynamic declaration: no inputs.
int OpenOrExecuteDynamic(cm_context* context, uint32_t wanted, const unsigned char* declaration) {
  Sql& q = State(context);
  const int pushed = PushDynamicSources(context, q, declaration);
  if (pushed != 1) return pushed;
  const bool cursor = wanted == RT_T_CURSOR;
  Record r = DynamicRecord(declaration, cursor);
  return EmitDynamic(context, r, cursor ? kOpenDynamic : kExecuteDynamicProcedure, 0, true);
}

}  // namespace

int cmdb_dynamic_target(cm_context* context) {
  return Guarded(context,
                 [&](Sql&) { return IsStagingArea(context) ? 1 : _cm_compiler_error(context, kMsgNoStagingArea); });
}

int cmdb_dynamic_description(cm_context* context) {
  return Guarded(context, [&](Sql&) {
    return IsSystemObject(context, L"dynamicdescriptionarea") ? 1 : _cm_compiler_error(context, kMsgNoDescriptionArea);
  });
}

int cmdb_string_const_parm(cm_context* context) {
  return Guarded(context, [&](Sql&) {
    const int pushed = cm_expr_string(context);
    return pushed == 1 ? cm_expr_end(context) : pushed;
  });
}

int cmdb_string_variable_parm(cm_context* context) {
  return Guarded(context, [&](Sql&) {
    cm_expr_entry* e = cm_last_expr(context);
    if (!e) return 0;
    const uint32_t t = e->type & 0xFFFF;
    if (!e->is_array && (t == RT_T_STRING || t == RT_T_CHAR)) return 1;
    if (!e->is_array || t != RT_T_CHAR) return _cm_compiler_error(context, kMsgNotString);
    if (!Emit(context, kCharArrayToString, 1, 0)) return 0;
    e->type = (e->type & ~0xFFFFu) | RT_T_STRING;
    e->is_array = 0;
    return 1;
  });
}

int cmdb_dynamic_input_variable(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    const cm_expr_entry* e = cm_last_expr(context);
    if (!e) return 0;
    if (!HostTypeAllowed(*e)) return _cm_compiler_error(context, kMsgHostType);
    ++q.inputCount;
    return 1;
  });
}

int cmdb_declare_dynamic_cursor(cm_context* context) {
  return Guarded(context, [&](Sql&) { return DeclareDynamic(context, RT_T_CURSOR); });
}
int cmdb_declare_dynamic_procedure(cm_context* context) {
  return Guarded(context, [&](Sql&) { return DeclareDynamic(context, RT_T_PROCEDURE); });
}

int cmdb_prepare(cm_context* context) {
  return Guarded(context, [&](Sql&) { return Simple(context, kPrepare); });
}
int cmdb_exec_immediate(cm_context* context) {
  return Guarded(context, [&](Sql&) { return Simple(context, kExecuteImmediate); });
}
int cmdb_describe(cm_context* context) {
  return Guarded(context, [&](Sql&) { return Emit(context, kDescribe) ? 1 : 0; });
}

int cmdb_exec_with_input(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    Record r;
    return EmitDynamic(context, r, kExecuteDynamic, q.inputCount, true);
  });
}

int cmdb_open_with_input(cm_context* context) { return DynamicUse(context, true, false); }
int cmdb_open_with_descriptor(cm_context* context) { return DynamicUse(context, true, true); }
int cmdb_exec_proc_with_input(cm_context* context) { return DynamicUse(context, false, false); }
int cmdb_exec_proc_with_descriptor(cm_context* context) { return DynamicUse(context, false, true); }

int cmdb_fetch_with_desc(cm_context* context) {
  return Guarded(context, [&](Sql& q) {
    int result = 0;
    const unsigned char* declaration = Declared(context, q, true, true, &result);
    if (!declaration) return result;
    if (!FetchDirectionOk(context, q.fetchDirection)) return _cm_compiler_error(context, kMsgNotSupported);
    const int pushed = PushDynamicSources(context, q, declaration);
    if (pushed != 1) return pushed;
    Record r;
    r.Set16(36, static_cast<uint32_t>(q.fetchDirection));
    return EmitDynamic(context, r, kFetchWithDescriptor, 0, false);
  });
}

// The end of a compile hands the check connection back.
void cm_end_compile(cm_context* context) {
  if (cm_decl_state* s = cm_decl(context)) s->sql_check.reset();
}
