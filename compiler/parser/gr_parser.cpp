// Parser creation, the table reader and the LR parse loop.
#include "parser/gr_parser.h"

#include <string.h>

#include "parser/gr_internal.h"
#include "parser/gr_trace.h"

namespace {

// Section lengths that must agree with the production count or each other; checked
// so that a damaged resource leaves the parser without tables instead of letting the
// engine index outside them.
bool tables_consistent(const gr_tables* t, const int32_t* lengths) {
  const int32_t nprod = t->header[0];
  const int32_t yylast = t->header[1];
  // The lengths are in bytes and the entries are 16 bits wide, so each count is half the length.
  const int32_t nstates = lengths[GR_SEC_YYPACT] / 2;
  const int32_t nnt = lengths[GR_SEC_YYPGO] / 2;
  const int32_t ntok = lengths[GR_SEC_TOKLIST] / 2;
  if (nprod <= 0 || yylast <= 0 || nstates <= 0 || nnt <= 0) return false;
  for (int s = 0; s < GR_SEC_TOKTEXT; ++s)
    if (lengths[s] % 2 != 0) return false;
  // Arrays read with the same index must have the same length: funmap, yyr1 and yyr2 go by
  // production, yychk and yydef by state. Exceptions are pairs of 16-bit values, hence the
  // multiple of 4.
  if (lengths[GR_SEC_FUNMAP] != 2 * nprod || lengths[GR_SEC_YYR1] != 2 * nprod || lengths[GR_SEC_YYR2] != 2 * nprod ||
      lengths[GR_SEC_YYACT] != 2 * yylast || lengths[GR_SEC_YYCHK] != 2 * nstates ||
      lengths[GR_SEC_YYDEF] != 2 * nstates || lengths[GR_SEC_YYEXCA] % 4 != 0)
    return false;
  // Each yyact entry is a state that the parse loop uses to index yychk, yypact and yydef without
  // a further test.
  for (int i = 0; i < yylast; ++i)
    if (t->yyact[i] < 0 || t->yyact[i] >= nstates) return false;
  // Besides being the base of a goto lookup, yypgo is used directly as an index into yyact for the
  // default goto, so it must lie inside that table.
  for (int i = 0; i < nnt; ++i)
    if (t->yypgo[i] < 0 || t->yypgo[i] >= yylast) return false;
  // Only negative lengths are refused here. Whether a right side is too long depends on the stack,
  // so the parse loop tests that at each reduction.
  for (int i = 0; i < nprod; ++i)
    if (t->yyr1[i] < 0 || t->yyr1[i] >= nnt || t->yyr2[i] < 0) return false;
  // A value of -2 sends the parse loop to the exception list; 0 means a syntax error and anything
  // else is the production to reduce by.
  for (int i = 0; i < nstates; ++i)
    if (t->yydef[i] != -2 && (t->yydef[i] < 0 || t->yydef[i] >= nprod)) return false;
  const int32_t nexca = lengths[GR_SEC_YYEXCA] / 2;
  // The index runs over the second value of each pair. After a mark of -1 it is a state, which
  // index_exceptions checks itself; in other pairs it is a production, 0 for an error or -1 for
  // acceptance.
  for (int i = 1; i < nexca; i += 2)
    if (t->yyexca[i - 1] != -1 && (t->yyexca[i] < -1 || t->yyexca[i] >= nprod)) return false;
  const int32_t textlen = lengths[GR_SEC_TOKTEXT];
  // With a zero as the last byte, a name that starts at any offset inside the text is sure to end
  // inside it too.
  if (ntok > 0 && (textlen == 0 || t->toktext[textlen - 1] != '\0')) return false;
  for (int i = 0; i < ntok; ++i)
    if (t->toklist[i] >= textlen) return false;
  return true;
}

// Also called for tables that are only partly read: the record was zeroed at the start, so
// sections never reached are null and gr_free skips them.
void free_tables(cm_parser* parser, gr_tables* t) {
  if (t == nullptr) return;
  gr_free(parser, t->header);
  gr_free(parser, t->funmap);
  gr_free(parser, t->yyexca);
  gr_free(parser, t->yyact);
  gr_free(parser, t->yypact);
  gr_free(parser, t->yypgo);
  gr_free(parser, t->yyr1);
  gr_free(parser, t->yyr2);
  gr_free(parser, t->yychk);
  gr_free(parser, t->yydef);
  gr_free(parser, t->toklist);
  gr_free(parser, t->toktext);
  gr_free(parser, t->exca_start);
  gr_free(parser, t);
}

// Copies one section: `length` bytes at `pos`, within `size`.
void* read_section(cm_parser* parser, const uint8_t* bytes, uint32_t size, uint32_t* pos, int32_t length) {
  // Compared with the bytes left rather than by adding to the position, which could wrap. With a
  // size of 100 and a position of 90, a length of 20 exceeds the remaining 10 and is refused. The
  // position never passes the size, because only accepted lengths are added.
  if (length < 0 || static_cast<uint32_t>(length) > size - *pos) return nullptr;
  // A zero-length section still gets a block, so that every table pointer is valid.
  void* block = gr_alloc(parser, length > 0 ? static_cast<size_t>(length) : 2, parser->table_subpool);
  if (block == nullptr) return nullptr;
  memset(block, 0, length > 0 ? static_cast<size_t>(length) : 2);
  memcpy(block, bytes + *pos, static_cast<size_t>(length));
  *pos += static_cast<uint32_t>(length);
  return block;
}

// Reads the tables without a test, so callers check that they exist.
int32_t section_length(const cm_parser* parser, int section) { return parser->tables->header[3 + 2 * section]; }

// The start of each state's exception list; the first mark of a state counts, as a
// scan from the front finds it.
bool index_exceptions(cm_parser* parser, gr_tables* t, const int32_t* lengths) {
  const int32_t nstates = lengths[GR_SEC_YYPACT] / 2;
  const int32_t pairs = lengths[GR_SEC_YYEXCA] / 4;
  t->exca_start =
      static_cast<int32_t*>(gr_alloc(parser, static_cast<size_t>(nstates) * sizeof(int32_t), parser->table_subpool));
  if (t->exca_start == nullptr) return false;
  // -1 stands for a state without a list; the parse loop then treats its -2 default as a syntax
  // error.
  for (int32_t s = 0; s < nstates; ++s) t->exca_start[s] = -1;
  // The stored index is that of the pair after the mark. If pair 4 is the mark of state 9,
  // exca_start[9] becomes 5. A mark in the very last pair gives an index equal to the pair count,
  // which is why the parse loop also tests the upper bound.
  for (int32_t p = 0; p < pairs; ++p) {
    const int state = t->yyexca[2 * p + 1];
    if (t->yyexca[2 * p] == -1 && state >= 0 && state < nstates && t->exca_start[state] < 0)
      t->exca_start[state] = p + 1;
  }
  return true;
}

}  // namespace

// Gives either complete, checked tables or null. Everything is copied into the table sub-pool, so
// the resource is not needed afterwards.
gr_tables* gr_read_ptree(cm_parser* parser, const void* resource, uint32_t size) {
  if (parser == nullptr || resource == nullptr || size < GR_HEADER_BYTES) return nullptr;
  const uint8_t* bytes = static_cast<const uint8_t*>(resource);
  auto* t = static_cast<gr_tables*>(gr_alloc(parser, sizeof(gr_tables), parser->table_subpool));
  if (t == nullptr) return nullptr;
  // Zeroed at once so that free_tables can run after a failure at any later step.
  memset(t, 0, sizeof(*t));
  bool ok = false;
  t->header = static_cast<int32_t*>(gr_alloc(parser, GR_HEADER_BYTES, parser->table_subpool));
  if (t->header != nullptr) {
    memcpy(t->header, bytes, GR_HEADER_BYTES);
    // The sections follow the header one after the other; only their lengths count.
    int32_t lengths[GR_SECTION_COUNT];
    // Reading stops at the first bad section; those after it stay null here, and the pointers set
    // from them below are null as well.
    void* sections[GR_SECTION_COUNT] = {};
    uint32_t pos = GR_HEADER_BYTES;
    ok = true;
    for (int s = 0; s < GR_SECTION_COUNT && ok; ++s) {
      lengths[s] = t->header[3 + 2 * s];
      sections[s] = read_section(parser, bytes, size, &pos, lengths[s]);
      ok = sections[s] != nullptr;
    }
    t->funmap = static_cast<uint16_t*>(sections[GR_SEC_FUNMAP]);
    t->yyexca = static_cast<int16_t*>(sections[GR_SEC_YYEXCA]);
    t->yyact = static_cast<int16_t*>(sections[GR_SEC_YYACT]);
    t->yypact = static_cast<int16_t*>(sections[GR_SEC_YYPACT]);
    t->yypgo = static_cast<int16_t*>(sections[GR_SEC_YYPGO]);
    t->yyr1 = static_cast<int16_t*>(sections[GR_SEC_YYR1]);
    t->yyr2 = static_cast<int16_t*>(sections[GR_SEC_YYR2]);
    t->yychk = static_cast<int16_t*>(sections[GR_SEC_YYCHK]);
    t->yydef = static_cast<int16_t*>(sections[GR_SEC_YYDEF]);
    t->toklist = static_cast<uint16_t*>(sections[GR_SEC_TOKLIST]);
    t->toktext = static_cast<char*>(sections[GR_SEC_TOKTEXT]);
    if (ok) {
      // The copy's offsets record where the sections really are.
      uint32_t at = GR_HEADER_BYTES;
      for (int s = 0; s < GR_SECTION_COUNT; ++s) {
        t->header[2 + 2 * s] = static_cast<int32_t>(at);
        at += static_cast<uint32_t>(lengths[s]);
      }
      // The order matters: the index takes its sizes from the state and exception lengths, so it
      // is built only once those have passed the check.
      ok = tables_consistent(t, lengths) && index_exceptions(parser, t, lengths);
    }
  }
  if (!ok) {
    GR_TRACE(parser, GR_TRACE_FAILURE, L"Failure reading parsetree.\n");
    free_tables(parser, t);
    return nullptr;
  }
  return t;
}

// A parser is returned even when its tables are missing or damaged: then tables is null, the
// counts are 0 and gr_parse_basic returns GR_UNDETERMINED. Null means that the record itself could
// not be allocated. The value queues are not made here but by the first gr_reset.
cm_parser* gr_init_parser(const void* resource, uint32_t size, KcTraceChannel* trace, KCPOOL pool) {
  auto* parser = static_cast<cm_parser*>(KcPoolAlloc(pool, sizeof(cm_parser), nullptr));
  if (parser == nullptr) return nullptr;
  // The zeroes are real starting values: no pushed text, a raw token buffer of capacity 0 and no
  // halt.
  memset(parser, 0, sizeof(*parser));
  // The channel and the pool must be set before the calls below, since tracing uses the one and
  // gr_new_subpool the other.
  parser->trace = trace;
  parser->pool = pool;
  gr_trace_enter(parser, GR_TRACE_PARSER, L"gr_init_parser");
  GR_TRACE(parser, GR_TRACE_MEMORY, L"Parser temp subpool:\n");
  parser->temp_subpool = gr_new_subpool(parser);
  GR_TRACE(parser, GR_TRACE_MEMORY, L"Parser perm subpool:\n");
  parser->perm_subpool = gr_new_subpool(parser);
  GR_TRACE(parser, GR_TRACE_MEMORY, L"Parser ptree subpool:\n");
  parser->table_subpool = gr_new_subpool(parser);
  KcSubPoolSetName(pool, parser->temp_subpool, L"<PRS Temp subpool>");
  KcSubPoolSetName(pool, parser->perm_subpool, L"<PRS Perm subpool>");
  KcSubPoolSetName(pool, parser->table_subpool, L"<PRS Ptree subpool>");
  parser->raw_growth = 32;
  parser->line = 1;
  parser->token_line = 1;
  // Makes the token line follow the first line advance, the same state that gr_line_mark_on sets.
  parser->token_line_follows = 1;
  if (resource != nullptr && parser->temp_subpool != nullptr && parser->perm_subpool != nullptr &&
      parser->table_subpool != nullptr)
    parser->tables = gr_read_ptree(parser, resource, size);
  GR_TRACE(parser, GR_TRACE_PARSER, L"Parse tree struct pointer = %08lx\n",
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parser->tables)));
  gr_trace_leave(parser, GR_TRACE_PARSER, L"gr_init_parser");
  return parser;
}

// Blocks are not freed one by one: the tables, buffers and queues live in the three sub-pools and
// go with them. The record comes straight from the pool and is freed last, because each step
// before it still reads it.
void gr_free_parser(cm_parser* parser) {
  if (parser == nullptr) return;
  gr_free_subpool(parser, parser->temp_subpool);
  gr_free_subpool(parser, parser->perm_subpool);
  gr_free_subpool(parser, parser->table_subpool);
  KcPoolFree(parser->pool, parser);
}

namespace {

// The lookahead of the parse whose action is running. It lives in the parse loop, not in
// the parser record, whose layout is fixed; a parse run inside an action restores it.
struct ActionLookahead {
  const cm_parser* parser;
  // Points at a local variable of gr_parse_basic, so it may be used only while that parse is
  // inside an action.
  int* token;
  bool tracing;  // the parse's trace switch
};
// A null parser means that no action is running.
ActionLookahead g_action_lookahead = {nullptr, nullptr, false};

}  // namespace

// The result -1 has two meanings: no action of this parser is running, or the parse reduced
// without having read a token yet.
int gr_lookahead(const cm_parser* parser) {
  if (parser == nullptr || g_action_lookahead.parser != parser) return -1;
  return *g_action_lookahead.token;
}

// Lets an action replace the token the parse looks at next. Storing a negative value discards it,
// so the parse reads a new one when it needs it. Outside an action of this parser the call does
// nothing.
void gr_set_lookahead(cm_parser* parser, int token) {
  if (parser != nullptr && g_action_lookahead.parser == parser) *g_action_lookahead.token = token;
}

// Inside an action this repeats the switch that its parse read at the start. Outside one it gives
// 1, so cm_dispatch_action called directly leaves the decision to KcTraceWanted.
int gr_action_tracing(void) { return g_action_lookahead.parser == nullptr || g_action_lookahead.tracing ? 1 : 0; }

int gr_production_count(const cm_parser* parser) {
  return parser != nullptr && parser->tables != nullptr ? parser->tables->header[0] : 0;
}

int gr_table_size(const cm_parser* parser) {
  return parser != nullptr && parser->tables != nullptr ? parser->tables->header[1] : 0;
}

// The number of states is not stored in the header; it follows from the length of yypact, which
// has one 16-bit entry per state.
int gr_state_count(const cm_parser* parser) {
  return parser != nullptr && parser->tables != nullptr ? section_length(parser, GR_SEC_YYPACT) / 2 : 0;
}

int gr_nonterminal_count(const cm_parser* parser) {
  return parser != nullptr && parser->tables != nullptr ? section_length(parser, GR_SEC_YYPGO) / 2 : 0;
}

int gr_token_count(const cm_parser* parser) {
  return parser != nullptr && parser->tables != nullptr ? section_length(parser, GR_SEC_TOKLIST) / 2 : 0;
}

// Counts 16-bit entries and not pairs: 12 bytes give 6 entries, which are 3 pairs.
int gr_exception_count(const cm_parser* parser) {
  return parser != nullptr && parser->tables != nullptr ? section_length(parser, GR_SEC_YYEXCA) / 2 : 0;
}

void gr_set_char_source(cm_parser* parser, gr_char_source_fn source) {
  if (parser != nullptr) parser->char_source = source;
}

// Prepares the parser for another text. Pushed text, the raw token buffer, the character source
// and halt are left as they are.
void gr_reset(cm_parser* parser) {
  if (parser == nullptr) return;
  parser->line = 1;
  parser->token_line = 1;
  parser->error_line = 0;
  parser->token_line_follows = 1;
  parser->end_of_input = 0;
  parser->line_advance_pending = 0;
  // The first call creates the queues; later calls return the used cells to the free list, so
  // repeated parses need not allocate them again.
  if (parser->value_queue != nullptr && parser->free_cells != nullptr) gr_recycle_values(parser);
  else gr_create_value_lists(parser);
}

namespace {

// The state stack of one parse: 16-bit states in the temporary sub-pool, grown in
// steps of 150 entries.
class StateStack {
 public:
  explicit StateStack(cm_parser* parser) : parser_(parser) {}
  // Frees the states on every way out of the parse; if nothing was pushed, the pointer is null and
  // gr_free ignores it.
  ~StateStack() { gr_free(parser_, states_); }
  StateStack(const StateStack&) = delete;
  StateStack& operator=(const StateStack&) = delete;

  // On failure the stack is unchanged and its old block is still owned, so the destructor works as
  // usual.
  bool push(int state) {
    if (count_ == capacity_) {
      const int capacity = capacity_ + kStep;
      void* grown = states_ == nullptr
                        ? gr_alloc(parser_, capacity * sizeof(int16_t), parser_->temp_subpool)
                        : gr_realloc(parser_, states_, capacity * sizeof(int16_t), parser_->temp_subpool);
      if (grown == nullptr) return false;
      states_ = static_cast<int16_t*>(grown);
      capacity_ = capacity;
    }
    // The narrowing loses nothing, since states are either 0 or come from the 16-bit yyact table.
    states_[count_++] = static_cast<int16_t>(state);
    return true;
  }
  // Needs at least one state on the stack. The parse loop ensures this by refusing reductions that
  // would empty the stack and by testing the count during recovery.
  int top() const { return states_[count_ - 1]; }
  int count() const { return count_; }
  void pop(int n) { count_ -= n; }

 private:
  static constexpr int kStep = 150;
  cm_parser* parser_;
  int16_t* states_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
};

}  // namespace

// Runs a table-driven LR parse in the manner of yacc. Tokens are fetched only when a state needs
// one. An action returns 1 to go on, any other result starts error recovery, and setting the
// parser's halt ends the parse. Both the action and the error callback may be null; without tables
// or a token source the result is GR_UNDETERMINED.
int gr_parse_basic(cm_parser* parser, void* owner, gr_token_fn tokens, gr_action_fn actions, gr_error_fn error) {
  if (parser == nullptr || parser->tables == nullptr || tokens == nullptr) return GR_UNDETERMINED;
  const gr_tables* t = parser->tables;
  const int yylast = t->header[1];
  // The owner's channel stays selected for the parse, so that the actions' lines
  // go to it too.
  KcTraceChannel* previous_channel = parser->trace != nullptr ? KcTraceSelect(parser->trace) : nullptr;
  // The switches are read once a parse, so that a step's trace lines cost a test of
  // this flag each: tracing switched on during a parse shows from the next one.
  const bool tracing = gr_trace_on(parser);
  if (tracing) gr_trace_on_channel(parser, [&] { KcTraceEnter(GR_TRACE_PARSER, L"gr_parse_basic"); });

  StateStack stack(parser);
  int state = 0;
  int lookahead = -1;  // none
  // 0 is normal parsing and 3 means that an error has just been handled. While it is above 0,
  // further syntax errors are not passed to the error callback.
  int error_flag = 0;
  bool shifted = false;  // some input was taken: an end inside it is an error
  int status = GR_SUCCESS;
  int n = 0;

  auto read_token = [&]() {
    int token = tokens();
    // A negative lookahead means "none read" in the loop below, so a negative token must not get
    // through; it is taken as 0, the end of the input.
    if (token < 0) {
      GR_TRACE_IF(tracing, parser, GR_TRACE_FAILURE, L"Negative token from lexer = %d\n", token);
      token = 0;
    }
    GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"Read token %d (%hs)\n", token, gr_token_name(parser, token));
    return token;
  };
  // Index of a shift of `token` from `base`, or -1.
  auto shift_index = [&](int base, int token) -> int {
    // Added in 64 bits, because the token comes from outside and the sum could overflow an int.
    // With base 40 and token 260 the index is 300, and the shift holds only if yychk of the state
    // in yyact[300] is 260: entries of different states share the table.
    const long long m = static_cast<long long>(base) + token;
    if (m >= 0 && m < yylast && t->yychk[t->yyact[m]] == token) return static_cast<int>(m);
    return -1;
  };

  // Push enters a new state, ShiftTest decides what to do in it, and Recover looks for an error
  // rule. The steps are plain ifs and not a switch, so a break directly inside one leaves the
  // whole loop and ends the parse.
  enum class Step { Push, ShiftTest, Recover, Finish };
  Step step = Step::Push;
  while (step != Step::Finish) {
    if (step == Step::Push) {
      if (!stack.push(state)) {
        GR_TRACE_IF(tracing, parser, GR_TRACE_FAILURE, L"No memory for the parse stack\n");
        status = GR_STACK_OVERFLOW;
        break;
      }
      GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"state = %d\n", state);
      GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"Stack pointer (yyps) at %d = %d\n", stack.count() - 1, state);
      step = Step::ShiftTest;
    }

    if (step == Step::ShiftTest) {
      n = t->yypact[state];
      GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"yyn = yypact[yystate(%d)] = %d\n", state, n);
      // A value of -1000 or less marks a state that shifts nothing. Its default action then runs
      // without a token being read, so an action can still act before the scanner moves on.
      if (n > -1000) {
        if (lookahead < 0) lookahead = read_token();
        const int m = shift_index(n, lookahead);
        GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"yyn += yychar(%d) = %d\n", lookahead, n + lookahead);
        if (m >= 0) {
          GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"yyn = yyact[yyn] = %d\n", t->yyact[m]);
          GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"shift = %d\n", t->yyact[m]);
          lookahead = -1;
          shifted = true;
          state = t->yyact[m];
          // Three shifts after an error bring the flag from 3 back to 0, after which a new error
          // is reported again.
          if (error_flag > 0) {
            --error_flag;
            GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"Decr. error flag on shift = %d\n", error_flag);
          }
          step = Step::Push;
          continue;
        }
      }

      // Default action, or the state's exception list.
      n = t->yydef[state];
      GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"yyn = yydef[yystate(%d)] = %d\n", state, n);
      if (n == -2) {
        if (lookahead < 0) lookahead = read_token();
        GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"Look for exceptions\n");
        const int pairs = section_length(parser, GR_SEC_YYEXCA) / 4;
        const int16_t* x = t->yyexca;
        n = 0;  // a state without its list is an error
        // Begins at the pair after the state's mark. A pair whose token is negative fits
        // everything and so ends the list; it also keeps the search from running into the next
        // state's pairs.
        for (int p = t->exca_start[state]; p >= 0 && p < pairs; ++p) {
          GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"Searching token %d\n", x[2 * p]);
          if (x[2 * p] < 0 || x[2 * p] == lookahead) {
            n = x[2 * p + 1];
            break;
          }
        }
        // Only a -1 in the exception list gets here: the input is accepted. The result is then
        // success even if the parse recovered from errors on the way.
        if (n < 0) {
          status = GR_SUCCESS;
          GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"Exiting parser: GR_SUCCESS\n");
          break;
        }
      }

      if (n == 0) {
        // Syntax error.
        if (error_flag == 0) {
          // A state can reach an error by default without having read a token, but the choices
          // below depend on whether the input has ended.
          if (lookahead < 0) lookahead = read_token();
          const int m = shift_index(t->yypact[state], GR_OTHERWISE_TOKEN);
          if (m >= 0) {
            if (lookahead != 0) {
              // The offending token is consumed by the "otherwise" transition.
              GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"'otherwise' token found\n");
              state = t->yyact[m];
              // The values queued for the discarded token must go with it, or a later action would
              // pick them up as its own.
              gr_recycle_values(parser);
              lookahead = -1;
              step = Step::Push;
              continue;
            }
            if (parser->error_line != 0) {
              parser->line = parser->error_line;
              parser->token_line = parser->error_line;
            }
            status = GR_ERROR_ALREADY_REPORTED;
            GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"Exiting parser: GR_ERROR_ALREADY_REPORTED\n");
            break;
          }
          GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"Error case 0: Error detected\n");
          if (lookahead == 0) {
            // Input that ends inside a construct is a syntax error, never an
            // acceptance (an empty text stays one); the caller lists it at the end,
            // also after errors the parse recovered from.
            if (status == GR_SUCCESS && shifted) status = GR_ERROR_ALREADY_REPORTED;
            break;
          }
          // Called before any state is popped, while the lookahead is still the token that caused
          // the error.
          if (error != nullptr) error(owner);
          status = GR_ERROR_ALREADY_REPORTED;
          step = Step::Recover;
        } else if (error_flag == 3) {
          GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"Error case 3: Recovery discards char %d\n", lookahead);
          // Nothing has been shifted since the last recovery, so tokens are dropped one by one
          // until one fits. Token 0 cannot be dropped, because there is nothing after it, so the
          // parse gives up.
          if (lookahead == 0) {
            status = GR_UNRECOVERABLE;
            GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"Exiting parser: GR_ERROR_ALREADY_REPORTED\n");
            break;
          }
          gr_recycle_values(parser);
          lookahead = -1;
          step = Step::ShiftTest;
          continue;
        } else {
          // With the flag at 1 or 2 some tokens have been shifted since the last error. Recovery
          // starts again, but no new error is reported.
          GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"Error case %d: Incompletely recovered error\n", error_flag);
          step = Step::Recover;
        }
      } else {
        // Reduce by production n.
        if (error_flag > 0) error_flag = 0;
        const int length = t->yyr2[n];
        // One state must remain below the right side, since the goto starts from it. With 3 states
        // on the stack a length of 2 is allowed and a length of 3 is not.
        if (length >= stack.count()) {
          GR_TRACE_IF(tracing, parser, GR_TRACE_FAILURE, L"Reduction below the stack bottom\n");
          status = GR_UNDETERMINED;
          break;
        }
        stack.pop(length);
        GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"Stack pointer (yyps) reduced by yyr2[yyn] (%d) to %d\n", length,
                    stack.count() - 1);
        const int lhs = t->yyr1[n];
        GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"yyn = yyr1[yyn] (reduction at rule) = %d\n", lhs);
        // Finds the state to enter after the reduction. With yypgo 20 and state 7 on top, the
        // entry is yyact[28]. It counts only if yychk of that state is the negated left side;
        // otherwise, or when the index lies past the table, the default goto at yyact[20] is used.
        const int j = t->yypgo[lhs] + stack.top() + 1;
        GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"yyj = yypgo[yyn] + *yyps + 1 (%d + %d + 1) = %d\n",
                    t->yypgo[lhs], stack.top(), j);
        GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"if (yyj(%d) >= yylast(%d) )\n", j, yylast);
        if (j >= yylast) {
          state = t->yyact[t->yypgo[lhs]];
          GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"yystate = yyact[yypgo[yyn](%d)] = %d\n", t->yypgo[lhs],
                      state);
        } else {
          state = t->yyact[j];
          GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"yystate = yyact[yyj] = %d\n", state);
          GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"if (yychk[yystate](%d) != -yyn(%d) )\n", t->yychk[state],
                      -lhs);
          if (t->yychk[state] != -lhs) {
            state = t->yyact[t->yypgo[lhs]];
            GR_TRACE_IF(tracing, parser, GR_TRACE_TABLES, L"Recalc yystate = yyact[yypgo[yyn](%d)] = %d\n",
                        t->yypgo[lhs], state);
          }
        }
        GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"reduction to parse rule %d, new state %d\n", n, state);
        const unsigned action = t->funmap[n];
        // Productions without an action only change the state.
        if (action == GR_NO_ACTION || actions == nullptr) {
          step = Step::Push;
          continue;
        }
        GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"   Calling semantic function %d\n", action);
        // An action may run a parse of its own, which fills this record for its own actions.
        // Saving and restoring it gives the outer action its lookahead back.
        const ActionLookahead outer = g_action_lookahead;
        g_action_lookahead = {parser, &lookahead, tracing};
        const int result = actions(owner, static_cast<int>(action));
        g_action_lookahead = outer;
        // Tested before the result, so a halt ends the parse even if the action returned 1, and no
        // recovery is tried.
        if (parser->halt) {
          GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"Halting parser\n");
          status = GR_HALTED;
          break;
        }
        if (result == 1) {
          step = Step::Push;
          continue;
        }
        // This status lasts only if nothing replaces it: recovery sets GR_UNRECOVERABLE when no
        // error rule is found, and an accepted input sets GR_SUCCESS.
        status = GR_HALTED;
        step = Step::Recover;
      }
    }

    if (step == Step::Recover) {
      // Pop to a state that shifts the error token.
      error_flag = 3;
      // Assumes failure; finding an error rule below changes it to Push. If the stack runs empty,
      // it stays and the parse ends.
      step = Step::Finish;
      while (stack.count() > 0) {
        const int s = stack.top();
        const int m = shift_index(t->yypact[s], GR_ERROR_TOKEN);
        if (m >= 0) {
          // The error token is shifted here without touching the flag or the lookahead. The
          // offending token is therefore tried again in the new state, and dropped there if it
          // still does not fit.
          state = t->yyact[m];
          GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"'error' token found\n");
          step = Step::Push;
          break;
        }
        stack.pop(1);
        GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"error recovery pops state %d, uncovers %d\n", s,
                    stack.count() > 0 ? stack.top() : -1);
      }
      if (step == Step::Finish) {
        GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"No error rule ... abort\n");
        status = GR_UNRECOVERABLE;
        GR_TRACE_IF(tracing, parser, GR_TRACE_PARSER, L"Exiting parser: GR_ERROR_ALREADY_REPORTED\n");
      }
    }
  }
  if (tracing) gr_trace_on_channel(parser, [&] { KcTraceLeave(GR_TRACE_PARSER, L"gr_parse_basic"); });
  // The loop is left by break and never by return, so the caller's trace channel is put back
  // however the parse ends.
  if (parser->trace != nullptr) KcTraceSelect(previous_channel);
  return status;
}
