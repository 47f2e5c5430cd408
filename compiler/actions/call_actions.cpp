// Calls of functions and events: the call keywords, the routine name, one code block per
// argument, and the closing actions that resolve the routine, join the argument blocks
// into the call's block (converting, copying or referencing each value as its parameter
// asks), emit the call and the releases after it, and push the call's result.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "actions/cm_decl.h"
#include "actions/cm_intrinsics.h"
#include "actions/cm_model.h"
#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_exprstack.h"
#include "context/cm_names.h"
#include "gr_actions.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"

namespace {

constexpr int kTraceActions = 13;
// Call flags.
constexpr uint32_t kPost = 0x01, kDynamic = 0x02, kEvent = 0x04, kTriggerWritten = 0x10, kStaticWritten = 0x20,
                   kFunctionWritten = 0x40, kWritten = 0x70;
// kOpCall does a second job: Finish and its counterparts record it as the last operation, and
// cm_lvalue_pcode accepts a statement only when it finds it there.
constexpr uint32_t kOpCall = 41, kOpPushThis = 33, kOpPushParent = 34, kOpPushPrimary = 35, kOpNthParent = 466,
                   kOpFunctionClass = 444, kOpRelease = 315, kOpNoArguments = 295, kOpDiscard = 20,
                   kOpReleaseReadonly = 316, kOpReleaseReference = 438, kOpAsReference = 421, kOpAsLvalue = 284;
constexpr int kMsgNoValue = 625, kMsgInvalidStatement = 702, kMsgQualifierNotAncestor = 703, kMsgBadKeyword = 735,
              kMsgDuplicateKeyword = 736, kMsgDynamicTwice = 737, kMsgPostLast = 738, kMsgStaticOverDynamic = 739,
              kMsgKeywordPair = 740, kMsgPostValue = 741, kMsgQualifiedDynamic = 742, kMsgGlobalDynamic = 777,
              kMsgGlobalQualified = 778, kMsgPostIntrinsic = 743, kMsgExternalTriggered = 787;

RtSession* Session(cm_context* c) { return c->session; }
RtClassGroup* Group(cm_context* c) { return c->current_group; }
// Read afresh at each use, since pushing and popping code blocks changes which block is current. A
// block fetched before a push or pop is not the one that later code goes into.
RtCodeBlock* Block(cm_context* c) { return static_cast<RtCodeBlock*>(c->current_code_block); }
// The current class as a type reference: its index bits with the group tag added, the form that
// RtResolveClassRef and RtIsSameOrAncestor are given here.
uint32_t OwnType(cm_context* c) { return RT_TYPE_GROUP | (c->current_class_id & RT_TYPE_INDEX_MASK); }

// Appends to whichever block is current at the moment of the call, so callers must have popped the
// argument blocks before they emit anything that belongs to the call.
bool Emit(cm_context* context, uint32_t op, uint32_t a = 0, uint32_t b = 0) {
  return cm_emit_op(context, Block(context), op, a, b) != CM_NO_POSITION;
}

// Keeps an entry as raw words, so that the open calls can hold it. The entry must be plain data
// with a size that is a multiple of four bytes, because the word count is rounded down while the
// copy takes the full size.
cm_saved_expr Save(const cm_expr_entry& e) {
  cm_saved_expr saved;
  saved.words.resize(sizeof(cm_expr_entry) / sizeof(uint32_t));
  std::memcpy(saved.words.data(), &e, sizeof e);
  return saved;
}

// The reverse of Save. Words of any other length than one entry give an all-zero entry instead of
// a partial copy.
cm_expr_entry Load(const cm_saved_expr& saved) {
  cm_expr_entry e{};
  if (saved.words.size() * sizeof(uint32_t) == sizeof e) std::memcpy(&e, saved.words.data(), sizeof e);
  return e;
}

struct Traced {
  const wchar_t* name;
  // The name is kept only if tracing is on at this moment. The destructor tests the name and not
  // the tracing state, so each enter gets its leave even if tracing is switched in between.
  Traced(cm_context* context, const wchar_t* n) : name(cm_tracing(context) ? n : nullptr) {
    if (name) KcTraceEnter(kTraceActions, name);
  }
  ~Traced() {
    if (name) KcTraceLeave(kTraceActions, name);
  }
};

// A call keyword: the start marker before a call's first keyword, its bit and its text.
int Keyword(cm_context* context, uint32_t bit, const wchar_t* text) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The marker goes in only while no written bit is set, so the first keyword opens the run and
    // later ones join it: Post Event leaves marker, Post, Event. CheckKeywords pops back to that
    // marker.
    if (!(s.call_flags & kWritten)) s.call_names.push_back({L"", L"", true});
    // The bit says only that one word of a pair was written. Which word it was is read later from
    // the text.
    s.call_flags |= bit;
    s.call_names.push_back({text, L"", false});
    return 1;
  });
}

// The routine name of a call, with its pending qualifier.
int RoutineName(cm_context* context, const std::wstring& name) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // A call without keywords gets its marker here, so CheckKeywords finds one below a bare
    // routine name too.
    if (!(s.call_flags & kWritten)) s.call_names.push_back({L"", L"", true});
    cm_call_name entry{name, L"", false};
    // The qualifier moves into this entry and the pending state is cleared, otherwise the next
    // routine name would carry it as well.
    if (s.has_qualifier) {
      entry.qualifier = s.qualifier;
      s.qualifier.clear();
      s.has_qualifier = false;
    }
    s.call_names.push_back(std::move(entry));
    return 1;
  });
}

// Pops the routine name and the call's keywords, setting the call flags by them: 1, or
// the result of the last message.
int CheckKeywords(cm_context* context, cm_decl_state& s, cm_call_name& routine) {
  if (s.call_names.empty()) return _cm_compiler_error(context, CM_MSG_UNDETERMINED);
  // The routine name is written last and so lies on top, with its keywords under it and the marker
  // at the bottom.
  routine = std::move(s.call_names.back());
  s.call_names.pop_back();
  // The written bits have served to place the marker. They are cleared to be used again below,
  // where they show which pairs this loop has already met.
  s.call_flags &= ~kWritten;
  int result = 1;
  // The keywords in the order they were written.
  std::vector<std::wstring> words;
  while (!s.call_names.empty() && !s.call_names.back().marker) {
    // Popping yields the last word first, so each one is inserted at the front. The order matters
    // because the messages depend on which word came earlier.
    words.insert(words.begin(), std::move(s.call_names.back().text));
    s.call_names.pop_back();
  }
  if (!s.call_names.empty()) s.call_names.pop_back();
  // Post and dynamic as they stood before this call's own words. Finish leaves both set while
  // another call is open, so they can be inherited here, and a call without keywords keeps them
  // unchanged.
  const bool chainPost = (s.call_flags & kPost) != 0, chainDynamic = (s.call_flags & kDynamic) != 0;
  for (const std::wstring& w : words) {
    const auto is = [&](const wchar_t* k) { return _wcsicmp(w.c_str(), k) == 0; };
    if (is(L"Trigger") || is(L"Post")) {
      const bool post = is(L"Post");
      // One bit covers both words of the pair and kPost tells which came first. Post Post finds
      // equal values and reports a duplicate; Trigger Post finds kPost clear while post is true
      // and reports the pair. The loop goes on after a message, so a later one replaces the
      // result.
      if (s.call_flags & kTriggerWritten) {
        const bool same = ((s.call_flags & kPost) != 0) == post;
        result = same ? _cm_compiler_error(context, kMsgDuplicateKeyword, post ? L"POST" : L"TRIGGER")
                      : _cm_compiler_error(context, kMsgKeywordPair, L"TRIGGER", L"POST");
      } else if (chainPost) {
        result = _cm_compiler_error(context, kMsgPostLast);
      } else {
        // kPost is cleared before it is set by the word, so the flag ends up as this call's own
        // choice.
        s.call_flags = (s.call_flags | kTriggerWritten) & ~kPost;
        if (post) s.call_flags |= kPost;
      }
    } else if (is(L"Event") || is(L"Function")) {
      const bool event = is(L"Event");
      // Works like the pair above but has no inherited case, because kEvent is cleared at the end
      // of every call while kPost and kDynamic may stay.
      if (s.call_flags & kFunctionWritten) {
        const bool same = ((s.call_flags & kEvent) != 0) == event;
        result = same ? _cm_compiler_error(context, kMsgDuplicateKeyword, event ? L"EVENT" : L"FUNCTION")
                      : _cm_compiler_error(context, kMsgKeywordPair, L"FUNCTION", L"EVENT");
      } else {
        s.call_flags = (s.call_flags | kFunctionWritten) & ~kEvent;
        if (event) s.call_flags |= kEvent;
      }
    } else if (is(L"Static") || is(L"Dynamic")) {
      const bool dynamic = is(L"Dynamic");
      if (s.call_flags & kStaticWritten) {
        const bool same = ((s.call_flags & kDynamic) != 0) == dynamic;
        result = same ? _cm_compiler_error(context, kMsgDuplicateKeyword, dynamic ? L"DYNAMIC" : L"STATIC")
                      : _cm_compiler_error(context, kMsgKeywordPair, L"STATIC", L"DYNAMIC");
      } else if (chainDynamic) {
        result = _cm_compiler_error(context, dynamic ? kMsgDynamicTwice : kMsgStaticOverDynamic);
      } else {
        s.call_flags = (s.call_flags | kStaticWritten) & ~kDynamic;
        if (dynamic) s.call_flags |= kDynamic;
      }
    } else {
      result = _cm_compiler_error(context, kMsgBadKeyword, w.c_str());
    }
  }
  // Leaves no written bit behind, so the next keyword or name starts a new run with its own
  // marker.
  s.call_flags &= ~kWritten;
  return result;
}

// The argument blocks of the call, first argument first; the call's enclosing block is
// current afterwards.
std::vector<RtCodeBlock*> TakeArgumentBlocks(cm_context* context, size_t count) {
  // There is one more open block than there are arguments, since the call's start opens one and
  // each argument opens the next. With two arguments three blocks are open: the top one is freed,
  // then blocks[1] and blocks[0] are filled. The caller owns the returned blocks and must free
  // them on every path.
  std::vector<RtCodeBlock*> blocks(count, nullptr);
  RtFreeCodeSubBlock(Session(context), Block(context));  // the block opened for one more argument
  cm_pop_code_block(context);
  // Counts down because the last argument's block is on top. The test comes before the decrement
  // takes effect, so a count of zero skips the loop without wrapping the unsigned index.
  for (size_t i = count; i-- > 0;) {
    blocks[i] = Block(context);
    cm_pop_code_block(context);
  }
  return blocks;
}

void FreeBlocks(cm_context* context, std::vector<RtCodeBlock*>& blocks) {
  for (RtCodeBlock* b : blocks) RtFreeCodeSubBlock(Session(context), b);
  // Emptying the list makes a second call harmless. cm_eventcall depends on this: EmitEventCall
  // frees the blocks and the closing step is then handed the same list.
  blocks.clear();
}

// What a resolved routine asks of its arguments.
struct Parameter {
  // The defaults describe an argument with no declared parameter, as in a dynamic call or beyond
  // the end of the parameter list: any type, by value, and therefore no conversion.
  uint32_t type = RT_T_ANY;
  bool array = false;
  int pass = 0;  // 0 value, 1 reference, 3 read-only
};

struct Resolved {
  // RT_NO_INDEX is the sign that nothing was resolved. Test this field and not kind, which holds 4
  // from the start.
  uint32_t routine = RT_NO_INDEX;
  // Where the routine was found: 0 system function, 2 global function, 3 class of the first
  // argument, 4 current class or the object of a dot call, 5 ancestor in the current group, 6
  // ancestor in another group. EmitCall chooses the object push and the call operation by it.
  int kind = 4;
  RtClassGroup* group = nullptr;
  uint32_t classId = RT_NO_ENTRY;
  uint32_t resultType = RT_T_ANY;
  uint32_t resultGroup = RT_NO_GROUP;
  bool external = false;  // an external event: it can only be posted
  std::vector<Parameter> parameters;
  // The highest status among the failed lookups, set back to 0 by a match. ReportLookup picks the
  // message from it.
  int status = 0;
};

void Describe(cm_context* context, Resolved& r) {
  // Needs group, classId and routine to be set already. If the routine can't be reflected, the
  // result stays any and the parameter list stays empty.
  RtRoutineInfo info{};
  if (!RtReflectRoutine(Session(context), r.group, r.classId, r.routine, &info)) return;
  r.resultType = info.return_type;
  r.resultGroup = RtGroupId(r.group);
  r.external = info.external_event != 0;
  for (uint32_t a = RtReflectFirstArgument(Session(context), r.group, r.classId, r.routine); a != RT_NO_INDEX;
       a = RtReflectNextArgument(Session(context), r.group, r.classId, r.routine, a)) {
    RtArgumentInfo arg{};
    if (!RtReflectArgument(Session(context), r.group, r.classId, r.routine, a, &arg)) break;
    // Parameters are appended, never cleared, so this must run only once on a Resolved. That holds
    // because the searches stop at their first match.
    r.parameters.push_back({arg.type, arg.bounds != nullptr, arg.pass_mode});
  }
}

bool Match(cm_context* context, Resolved& r, RtClassGroup* group, uint32_t classId, const wchar_t* name, bool ancestors,
           const std::vector<RtCallArg>& args, size_t skip) {
  // Group and class are passed as copies by address, since the lookup may move them to the class
  // that really has the routine. The copies go into the result only on success.
  RtClassGroup* g = group;
  uint32_t c = classId & RT_TYPE_INDEX_MASK;
  int status = 1;
  // A template's call is made from the class that declares the indirect field.
  RtClassGroup* callerGroup = Group(context);
  uint32_t caller = context->current_class_id;
  if (const cm_decl_state* s = cm_decl(context); s && s->template_call) {
    if (RtClassGroup* declaring = RtGetClassGroup(Session(context), s->template_group)) {
      callerGroup = declaring;
      caller = s->template_class;
    }
  }
  // The first `skip` arguments are left out of the match: Resolve passes 1 when the first argument
  // acts as the object. The list must hold at least that many entries.
  const uint32_t found = RtDeclareScript(Session(context), &g, &c, name, ancestors ? 1 : 0, args.data() + skip,
                                         static_cast<uint32_t>(args.size() - skip), callerGroup, caller, &status);
  // Keeps the largest status over several attempts. If the class lookup ends with 3 and the system
  // lookup with 1, 3 remains and message 657 is given.
  if (status > r.status) r.status = status;
  if (found == RT_NO_INDEX) return false;
  r.routine = found;
  r.group = g;
  r.classId = c;
  r.status = 0;
  Describe(context, r);
  return true;
}

// Turns the status of a failed lookup into a message and returns that message's result.
int ReportLookup(cm_context* context, const wchar_t* name, int status) {
  switch (status) {
    case 2:
      return _cm_compiler_error(context, 689, name);
    case 3:
      return _cm_compiler_error(context, 657, name);
    case 4:
      return _cm_compiler_error(context, 714, name);
    case 5:
      return _cm_compiler_error(context, 687);
    case 7:
      return _cm_compiler_error(context, 721, name);
    case 10:
      return _cm_compiler_error(context, 749, name);
    // These two give no message. After Resolve, CloseCall turns this 1 into 0, as cm_expr_dotcall
    // does, so that a failed call pushes no value.
    case 0:
    case 6:
      return 1;
    default:
      return _cm_compiler_error(context, 656, name);
  }
}

// The distance from the current class to an ancestor class; -1 when the chain ends first.
int AncestorSteps(cm_context* context, RtClassGroup* group, uint32_t classId) {
  // Starts at the current class with step 0, so its parent is 1 and its grandparent 2. That number
  // becomes the operand of kOpNthParent.
  RtClassGroup* g = Group(context);
  uint32_t type = OwnType(context);
  // The limit of 16383 steps ends the walk even if the ancestor chain loops back on itself.
  for (int steps = 0; steps < 0x3FFF; ++steps) {
    RtClassGroup* rg = g;
    uint32_t resolved = type;
    if (RtResolveClassRef(Session(context), &rg, &resolved) != 1) return -1;
    // Both group and index must agree, because the same index can occur in different groups.
    if (rg == group && (resolved & RT_TYPE_INDEX_MASK) == (classId & RT_TYPE_INDEX_MASK)) return steps;
    type = RtClassAncestor(Session(context), rg, resolved & RT_TYPE_INDEX_MASK);
    // The ancestor reference came from the class in this group, so it has to be resolved from
    // there on the next step.
    g = rg;
    if (type == RT_NO_ENTRY) return -1;
  }
  return -1;
}

// Resolves a plain or global call by the search order of the scopes.
void Resolve(cm_context* context, Resolved& r, const wchar_t* name, bool global, const std::vector<RtCallArg>& args) {
  uint32_t groupId = RT_NO_GROUP, classId = RT_NO_ENTRY;
  // The order is global function, current class with its ancestors, class of the first argument,
  // system function, and the first match wins. A global function whose parameters don't fit is no
  // match, so the search goes on.
  if (RtFindGlobalFunction(Session(context), name, &groupId, &classId)) {
    if (Match(context, r, RtGetClassGroup(Session(context), groupId), classId, name, false, args, 0)) {
      r.kind = 2;
      return;
    }
  }
  // A call marked global stops here, with r.routine still RT_NO_INDEX if nothing matched.
  if (global) return;
  if (Match(context, r, Group(context), context->current_class_id, name, true, args, 0)) {
    // The lookup may have ended in an ancestor, and what EmitCall pushes depends on how far away
    // it is: this object, the parent, or an ancestor found by counting steps.
    if (r.group == Group(context) && r.classId == (context->current_class_id & RT_TYPE_INDEX_MASK)) r.kind = 4;
    else r.kind = r.group == Group(context) ? 5 : 6;
    return;
  }
  // Tries f(obj, 5) as obj.f(5): the first argument must be a single value of a class type, and
  // with skip 1 only the 5 is matched against the parameters. A status of 6 rules this attempt
  // out.
  if (r.status != 6 && !args.empty() && !(args[0].flags & RT_CALL_ARG_ARRAY) && RT_IS_CLASS_TYPE(args[0].type)) {
    RtClassGroup* g = RtGetClassGroup(Session(context), args[0].group_id);
    // Without a group for the argument, its type is resolved from the current group.
    if (!g) g = Group(context);
    uint32_t type = args[0].type;
    if (RtResolveClassRef(Session(context), &g, &type) == 1 && Match(context, r, g, type, name, true, args, 1)) {
      r.kind = 3;
      return;
    }
  }
  RtClassGroup* system = RtSystemGroup(Session(context));
  if (Match(context, r, system, RT_SYS_FUNCTIONS, name, false, args, 0)) r.kind = 0;
}

// Pools the call reference of a dot call: its index, CM_NO_POSITION after a message.
uint32_t CallReference(cm_context* context, uint32_t routine, uint32_t classId, const std::wstring& name) {
  // With code generation off nothing is pooled, and 0 stands in as an index that is not a failure.
  if (!context->generate_code) return 0;
  int status = 1;
  // The size is in bytes, two per character plus the terminator: Open takes 2 * 4 + 2 = 10.
  const uint32_t nameIndex = cm_pool_constant(context, Group(context), name.c_str(), 0, 1,
                                              static_cast<uint32_t>(2 * name.size() + 2), &status);
  if (status != 1) return CM_NO_POSITION;
  // Eight bytes: the routine in 0 to 1, the class in 2 to 3, the pool index of the name in 4 to 7.
  // Routine and class are cut to 16 bits, so the "none" values are stored cut as well.
  unsigned char record[8] = {};
  const auto r16 = static_cast<uint16_t>(routine), c16 = static_cast<uint16_t>(classId);
  std::memcpy(record, &r16, 2);
  std::memcpy(record + 2, &c16, 2);
  std::memcpy(record + 4, &nameIndex, 4);
  const uint32_t index = cm_pool_constant(context, Group(context), record, 13, 1, sizeof record, &status);
  return status == 1 ? index : CM_NO_POSITION;
}

// The call operation depends on the result type: double, longlong, decimal and any have their own,
// and all other types share 44.
uint32_t DotCallOp(uint32_t type) {
  switch (type) {
    case RT_T_DOUBLE:
      return 333;
    case RT_T_LONGLONG:
      return 539;
    case RT_T_DECIMAL:
      return 334;
    case RT_T_ANY:
      return 369;
    default:
      return 44;
  }
}

// The same choice for functions called through a class pushed by kOpFunctionClass. A type given
// its own operation in DotCallOp has one here too.
uint32_t ClassCallOp(uint32_t type) {
  switch (type) {
    case RT_T_DOUBLE:
      return 447;
    case RT_T_LONGLONG:
      return 540;
    case RT_T_DECIMAL:
      return 446;
    case RT_T_ANY:
      return 448;
    default:
      return 445;
  }
}

// Wider than its name: blobs, dates and times count as well as strings. NeedsRelease uses it to
// find temporary values that must be released after a read-only pass.
bool IsTextLike(uint32_t t) {
  return t == RT_T_STRING || t == RT_T_BLOB || t == RT_T_DATE || t == RT_T_TIME || t == RT_T_DATETIME;
}

// Asked only for arguments passed read-only. An any value that is not an array is released even
// when it is a variable. A text-like value is released only as a temporary, that is, neither an
// lvalue nor a read-only entry with a push.
bool NeedsRelease(const cm_expr_entry& e) {
  const uint32_t t = e.type & 0xFFFF;
  if (e.is_array && e.last_op == 46) return true;
  if (t == RT_T_ANY && !e.is_array) return true;
  return !e.is_lvalue && !(e.is_readonly && e.has_push) && IsTextLike(t);
}

// The copy a value passed by value needs after its own code.
uint32_t ByValueCopy(const cm_expr_entry& e) {
  // Returns the operation to emit, or 0 when none is needed. Arrays get none. Values that still
  // live elsewhere get the model's copy for their type, and of the computed values only double,
  // decimal and longlong need one.
  const uint32_t t = e.type & 0xFFFF;
  if (e.is_array) return 0;
  if (e.is_lvalue || (e.is_readonly && e.has_push)) return cm_model_copy_op(t, e.is_lvalue != 0);
  switch (t) {
    case RT_T_DOUBLE:
      return 318;
    case RT_T_DECIMAL:
      return 364;
    case RT_T_LONGLONG:
      return 541;
    default:
      return 0;
  }
}

// Appends the argument blocks to the call's block, each followed by what its parameter
// asks: 1, or 0 after a message.
int JoinArguments(cm_context* context, std::vector<RtCodeBlock*>& blocks, std::vector<cm_expr_entry>& nodes,
                  const std::vector<Parameter>& parameters, bool dynamic) {
  for (size_t i = 0; i < blocks.size(); ++i) {
    cm_expr_entry& node = nodes[i];
    Parameter p;
    // Arguments beyond the declared parameters keep the defaults of Parameter.
    if (i < parameters.size()) p = parameters[i];
    // A dynamic call knows no parameters at compile time, so every variable is passed by
    // reference. EmitReleases repeats this rule, and the two must agree or the releases won't fit
    // what was passed.
    if (dynamic && node.is_lvalue) p.pass = 1;
    if (cm_append_code_block(context, Block(context), blocks[i], &node, 1) != 1) return 0;
    const cm_expr_entry* moved = cm_expr_pop(context);
    if (!moved) return 0;
    // The entry popped after the append replaces the old node. The reference case below patches at
    // its push_pos, and EmitReleases later judges the updated nodes.
    node = *moved;
    if (p.pass == 1) {
      // A reference parameter may be written by the routine, so the argument must be assignable.
      // The check's result goes back to the caller as it is.
      const int assignable = cm_check_property_write(context, &node);
      if (assignable != 1) return assignable;
      // A push of kind 39 is patched in place at push_pos as well as followed by an operation.
      // Other reference arguments need only the operation after them.
      if (node.last_op == 39) {
        if (!Emit(context, kOpAsLvalue)) return 0;
        cm_model_fix_operand(context, node.push_pos, 1, 1);
      } else if (!Emit(context, kOpAsReference)) {
        return 0;
      }
      continue;
    }
    cm_expr_info info;
    info.type = static_cast<uint16_t>(node.type);
    info.group = static_cast<uint16_t>(node.group);
    info.array = node.is_array != 0;
    info.lvalue = node.is_lvalue != 0;
    info.bounds = node.bounds;
    // An emitted conversion leaves a new value, so no copy follows it. Array and any parameters
    // skip this step and go on to the copy choice.
    if (!p.array && p.type != RT_T_ANY && cm_model_emit_conversion(context, static_cast<uint16_t>(p.type), info)) {
      node.type = p.type;
      // NeedsRelease reads this flag: an argument converted to a string for a read-only parameter
      // no longer counts as a variable and can get its release as a temporary.
      node.is_lvalue = 0;
      continue;
    }
    uint32_t copy = 0;
    if (p.pass == 3) {
      const uint32_t t = node.type & 0xFFFF;
      // A read-only parameter can use a variable as it stands. Only computed double, longlong and
      // decimal values get an operation here.
      if (!node.is_lvalue && !node.is_readonly)
        copy = t == RT_T_DOUBLE ? 317 : t == RT_T_LONGLONG ? 545 : t == RT_T_DECIMAL ? 363 : 0;
    } else {
      copy = ByValueCopy(node);
    }
    if (copy && !Emit(context, copy, 1, 0)) return 0;
  }
  return 1;
}

// The releases after the call, then the release of the arguments' stack slots.
bool EmitReleases(cm_context* context, const std::vector<cm_expr_entry>& nodes,
                  const std::vector<Parameter>& parameters, bool dynamic, uint32_t slots) {
  // Must run after JoinArguments, which has updated the nodes to the types and flags that the
  // values have on the stack.
  const uint32_t n = static_cast<uint32_t>(nodes.size());
  for (uint32_t i = 0; i < n; ++i) {
    Parameter p;
    if (i < parameters.size()) p = parameters[i];
    const cm_expr_entry& node = nodes[i];
    if (dynamic && node.is_lvalue) p.pass = 1;
    // The operand is the argument's depth counted from the top: with three arguments the first has
    // 3 and the last 1.
    if (p.pass == 3 && NeedsRelease(node) && !Emit(context, kOpReleaseReadonly, n - i, 0)) return false;
    if (p.pass == 1 && node.access != 2 && !Emit(context, kOpReleaseReference, n - i, 0)) return false;
  }
  // The slots go last, because the releases above still address the arguments by their place on
  // the stack. A call with no slots at all gets its own operation.
  return slots ? Emit(context, kOpRelease, slots, 0) : Emit(context, kOpNoArguments, 0, 0);
}

// Reduces the entries to what the routine lookup compares, keeping their order. Type and group are
// cut to their low 16 bits.
std::vector<RtCallArg> CallArgs(const std::vector<cm_expr_entry>& nodes) {
  std::vector<RtCallArg> args;
  for (const cm_expr_entry& e : nodes)
    args.push_back({e.type & 0xFFFF, e.group & 0xFFFF,
                    (e.is_array ? RT_CALL_ARG_ARRAY : 0u) | (e.is_lvalue ? RT_CALL_ARG_LVALUE : 0u)});
  return args;
}

// The open call's argument entries, and the call taken off the stack of open calls.
std::vector<cm_expr_entry> TakeCall(cm_decl_state& s) {
  std::vector<cm_expr_entry> nodes;
  if (s.calls.empty()) return nodes;
  for (const cm_saved_expr& saved : s.calls.back()) nodes.push_back(Load(saved));
  s.calls.pop_back();
  return nodes;
}

// True inside an expression that wants a value, or when the result becomes an argument of another
// open call.
bool ValueNeeded(cm_context* context, const cm_decl_state& s) { return context->rvalue_flag || !s.calls.empty(); }

// The node of a call's value.
cm_expr_entry CallResult(uint32_t type, uint32_t group) {
  // Fields not set here stay zero, so the result is neither an lvalue nor a pushed read-only
  // value. A returned string passed on as a read-only argument is therefore released as a
  // temporary.
  cm_expr_entry entry{};
  entry.type = type;
  entry.group = group;
  entry.last_op = kOpCall;
  entry.var_class = RT_NO_ENTRY;
  entry.var_index = RT_NO_INDEX;
  entry.readable = 1;
  entry.fetch_op = CM_OP_NONE;
  entry.var_group = RT_NO_GROUP;
  return entry;
}

// The end of every call: the result pushed, the last operation a call, the flags of
// this call cleared.
int Finish(cm_context* context, cm_decl_state& s, int result, uint32_t type, uint32_t group) {
  s.call_flags &= ~(kWritten | kEvent);
  // Post and dynamic stay in force until the outermost call is closed, which is what CheckKeywords
  // may find as inherited.
  if (s.calls.empty()) s.call_flags &= ~(kPost | kDynamic);
  cm_set_last_lvalue_op(context, kOpCall);
  // A failed call pushes nothing, yet its flags are already cleared and the last operation is set.
  if (result != 1) return result;
  const cm_expr_entry entry = CallResult(type, group);
  return cm_expr_push_entry(context, &entry);
}

// The call itself once the routine is known: object push, arguments, call, releases.
int EmitCall(cm_context* context, cm_decl_state& s, const Resolved& r, const cm_call_name& name,
             std::vector<RtCodeBlock*>& blocks, std::vector<cm_expr_entry>& nodes, bool objectOnStack,
             uint32_t referenceClass) {
  const bool dynamic = (s.call_flags & kDynamic) != 0;
  // The flag operand is 1 for post, 2 for dynamic and 4 for event, added together: Post Event
  // gives 5, Dynamic Event gives 6.
  const uint32_t flags = ((s.call_flags & kPost) ? 1 : 0) | (dynamic ? 2 : 0) | ((s.call_flags & kEvent) ? 4 : 0);
  // Checked before anything is emitted, so a refused call leaves no partial code in the block.
  if (r.external && (s.call_flags & kEvent) && !(s.call_flags & kPost)) {
    FreeBlocks(context, blocks);
    return _cm_compiler_error(context, kMsgExternalTriggered, name.text.c_str());
  }
  bool ok = true;
  // The object must be pushed before the arguments, as it lies under them on the stack. Kinds 0
  // and 2 have no object, and for kind 3 the first argument is the object.
  if (!objectOnStack) {
    switch (r.kind) {
      case 4:
        ok = Emit(context, kOpPushThis);
        break;
      case 5:
        ok = Emit(context, kOpPushParent);
        break;
      case 6: {
        const int steps = AncestorSteps(context, r.group, r.classId);
        // If the chain from the current class ends before it reaches the found class, the primary
        // object is pushed instead of a counted ancestor.
        ok = steps < 0 ? Emit(context, kOpPushPrimary) : Emit(context, kOpNthParent, static_cast<uint32_t>(steps), 0);
        break;
      }
      default:
        break;
    }
  }
  if (!ok) return 0;
  // Joining comes before the blocks are freed because it appends their code to the call's block.
  // After that they are no longer needed, whatever the result.
  const int joined = JoinArguments(context, blocks, nodes, r.parameters, dynamic && r.routine == RT_NO_INDEX);
  FreeBlocks(context, blocks);
  if (joined != 1) return joined;
  const uint32_t argc = static_cast<uint32_t>(nodes.size());
  const bool dotCall = objectOnStack || r.kind >= 3;
  if (dotCall) {
    const uint32_t reference = CallReference(context, r.routine, referenceClass, name.text);
    if (reference == CM_NO_POSITION) return 0;
    // The pool index is split into two 16-bit operands. For kind 3 the object is not counted as an
    // argument: f(obj, 5) has two nodes but goes out with a count of 1.
    if (cm_emit_op5(context, Block(context), DotCallOp(r.resultType), reference & 0xFFFF, reference >> 16,
                    r.kind == 3 ? argc - 1 : argc, flags, 0) == CM_NO_POSITION)
      return 0;
  } else {
    // Here the class is named after the arguments, directly before the call operation, unlike the
    // object of a dot call.
    if (!Emit(context, kOpFunctionClass, r.kind == 0 ? RT_SYS_FUNCTIONS : (r.classId | RT_TYPE_GROUP), 0)) return 0;
    if (cm_emit_op3(context, Block(context), ClassCallOp(r.resultType), r.routine, argc, flags) == CM_NO_POSITION)
      return 0;
  }
  return EmitReleases(context, nodes, r.parameters, dynamic && r.routine == RT_NO_INDEX,
                      argc + (dotCall && r.kind != 3 ? 1 : 0))
             ? 1
             : 0;
}

// A plain or global call.
int CloseCall(cm_context* context, bool global) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_call_name name;
    // The frame and its blocks are taken before any check, so that every early return leaves the
    // stacks balanced. Each of those returns must free the blocks and clear the flags.
    std::vector<cm_expr_entry> nodes = TakeCall(s);
    std::vector<RtCodeBlock*> blocks = TakeArgumentBlocks(context, nodes.size());
    int result = CheckKeywords(context, s, name);
    if (result != 1) {
      FreeBlocks(context, blocks);
      return Finish(context, s, result, RT_T_ANY, RT_NO_GROUP);
    }
    const bool dynamic = (s.call_flags & kDynamic) != 0;
    Resolved r;
    uint32_t referenceClass = RT_NO_ENTRY;
    // A dynamic call is not looked up at all. It goes out by name with kind 4, which pushes the
    // current object, and so it can be neither global nor qualified.
    if (dynamic) {
      if (global || !name.qualifier.empty()) {
        FreeBlocks(context, blocks);
        return Finish(context, s, _cm_compiler_error(context, global ? kMsgGlobalDynamic : kMsgQualifiedDynamic),
                      RT_T_ANY, RT_NO_GROUP);
      }
      r.kind = 4;
    } else if (!name.qualifier.empty()) {
      if (global) {
        FreeBlocks(context, blocks);
        return Finish(context, s, _cm_compiler_error(context, kMsgGlobalQualified), RT_T_ANY, RT_NO_GROUP);
      }
      int status = 1;
      const uint32_t type = cm_find_type(context, name.qualifier.c_str(), 2, &status);
      RtClassGroup* g = Group(context);
      uint32_t resolved = type;
      // A qualifier that names a class must be the current class or one of its ancestors. Any
      // other qualifier is treated as part of the name in the last branch.
      if (status == 1 && RT_IS_CLASS_TYPE(type) && RtResolveClassRef(Session(context), &g, &resolved) == 1) {
        if (!RtIsSameOrAncestor(Session(context), g, resolved, Group(context), OwnType(context))) {
          FreeBlocks(context, blocks);
          return Finish(context, s, _cm_compiler_error(context, kMsgQualifierNotAncestor, name.qualifier.c_str()),
                        RT_T_ANY, RT_NO_GROUP);
        }
        // Only the named class itself is searched, without its ancestors.
        if (!Match(context, r, g, resolved, name.text.c_str(), false, CallArgs(nodes), 0)) {
          FreeBlocks(context, blocks);
          return Finish(context, s, ReportLookup(context, name.text.c_str(), r.status), RT_T_ANY, RT_NO_GROUP);
        }
        // The current object is pushed, and the class that was written goes into the call
        // reference through referenceClass.
        r.kind = 4;
        referenceClass = type;
      } else {
        // Rejoined as one name, so a::b is looked up whole. The qualifier stays set, which keeps
        // such a name out of the intrinsic test below.
        name.text = name.qualifier + L"::" + name.text;
        Resolve(context, r, name.text.c_str(), global, CallArgs(nodes));
      }
    } else {
      Resolve(context, r, name.text.c_str(), global, CallArgs(nodes));
    }
    // A system function the run time declares as an intrinsic compiles inline.
    if (!dynamic && r.kind == 0 && r.routine != RT_NO_INDEX && name.qualifier.empty()) {
      const int intrinsic = cm_intrinsic_index(name.text.c_str());
      if (intrinsic >= 0) {
        result = (s.call_flags & kPost) ? _cm_compiler_error(context, kMsgPostIntrinsic)
                                        : cm_compile_intrinsic(context, intrinsic, blocks, nodes);
        FreeBlocks(context, blocks);
        // Clears the flags as Finish does, but pushes no entry for the result, so Finish must not
        // be called on this path.
        s.call_flags &= ~(kWritten | kEvent);
        if (s.calls.empty()) s.call_flags &= ~(kPost | kDynamic);
        cm_set_last_lvalue_op(context, kOpCall);
        return result;
      }
    }
    if (!dynamic && r.routine == RT_NO_INDEX) {
      FreeBlocks(context, blocks);
      const int reported = ReportLookup(context, name.text.c_str(), r.status);
      // A lookup that failed without a message still has to fail the call, so 1 becomes 0 here.
      return Finish(context, s, reported == 1 ? 0 : reported, RT_T_ANY, RT_NO_GROUP);
    }
    // A posted call delivers no value to its caller, so it can't stand in an expression or as an
    // argument.
    if (ValueNeeded(context, s) && (s.call_flags & kPost)) {
      FreeBlocks(context, blocks);
      return Finish(context, s, _cm_compiler_error(context, kMsgPostValue), RT_T_ANY, RT_NO_GROUP);
    }
    if (!dynamic && r.resultType == RT_T_NONE && ValueNeeded(context, s)) {
      FreeBlocks(context, blocks);
      return Finish(context, s, _cm_compiler_error(context, kMsgNoValue), RT_T_ANY, RT_NO_GROUP);
    }
    result = EmitCall(context, s, r, name, blocks, nodes, false, referenceClass);
    // A dynamic call's result type can't be known here, so the value is typed any.
    return Finish(context, s, result, dynamic ? RT_T_ANY : r.resultType, dynamic ? RT_NO_GROUP : r.resultGroup);
  });
}

}  // namespace

// Function and Event share one written bit, as do Static with Dynamic and Trigger with Post. That
// is how CheckKeywords notices two words of the same pair.
int cm_call_is_function(cm_context* context) { return Keyword(context, kFunctionWritten, L"Function"); }
int cm_call_is_event(cm_context* context) { return Keyword(context, kFunctionWritten, L"Event"); }
int cm_call_is_static(cm_context* context) { return Keyword(context, kStaticWritten, L"Static"); }
int cm_call_is_dynamic(cm_context* context) { return Keyword(context, kStaticWritten, L"Dynamic"); }
int cm_call_is_triggered(cm_context* context) { return Keyword(context, kTriggerWritten, L"Trigger"); }
int cm_call_is_posted(cm_context* context) { return Keyword(context, kTriggerWritten, L"Post"); }

int cm_dot_routname(cm_context* context) { return RoutineName(context, cm_take_name(context)); }
int cm_push_call_name(cm_context* context, const std::wstring& name) { return RoutineName(context, name); }
// These words are pushed as ordinary routine names, so they take a pending qualifier and go
// through the same keyword check and lookup as any other name.
int cm_stack_expr_close(cm_context* context) { return RoutineName(context, L"Close"); }
int cm_stack_expr_open(cm_context* context) { return RoutineName(context, L"Open"); }
int cm_stack_expr_update(cm_context* context) { return RoutineName(context, L"Update"); }
int cm_stack_expr_describe(cm_context* context) { return RoutineName(context, L"Describe"); }
int cm_stack_expr_create(cm_context* context) { return RoutineName(context, L"Create"); }

int cm_begin_funccall(cm_context* context) {
  // A pending indirect field is the object of this call: it is read first.
  if (context->lvalue_count > 0) {
    const int read = cm_read_indirect(context);
    if (read != 1) return read;
  }
  return cm_guarded(context, [&](cm_decl_state& s) {
    // Opens the block for the first argument. The call is recorded only after that succeeds, so a
    // failed push leaves no call without its block.
    if (!cm_push_code_block(context)) return 0;
    s.calls.emplace_back();
    return 1;
  });
}

namespace {

int AddArgument(cm_context* context, bool byRef, const wchar_t* traceName) {
  const Traced traced(context, traceName);
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The argument is the expression compiled last, whose code is in the current block. Without an
    // expression or an open call there is nothing to record.
    const cm_expr_entry* last = cm_last_expr(context);
    if (!last || s.calls.empty()) return _cm_compiler_error(context, CM_MSG_UNDETERMINED);
    cm_expr_entry node = *last;
    node.by_ref = byRef ? 1 : 0;
    s.calls.back().push_back(Save(node));
    // Opens the block for a possible next argument. After the last argument this one stays unused
    // and TakeArgumentBlocks frees it.
    return cm_push_code_block(context) ? 1 : 0;
  });
}

}  // namespace

int cm_add_exprfuncarg(cm_context* context) { return AddArgument(context, false, L"cm_add_exprfuncarg"); }
int cm_add_exprfuncarg_ref(cm_context* context) { return AddArgument(context, true, L"cm_add_exprfuncarg_ref"); }

int cm_expr_funccall(cm_context* context) { return CloseCall(context, false); }
int cm_global_funcall(cm_context* context) { return CloseCall(context, true); }

int cm_expr_dotcall(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_call_name name;
    std::vector<cm_expr_entry> nodes = TakeCall(s);
    std::vector<RtCodeBlock*> blocks = TakeArgumentBlocks(context, nodes.size());
    // The object was compiled before the arguments and its code is already in the enclosing block,
    // so only its entry is taken here.
    const cm_expr_entry* popped = cm_expr_pop(context);
    if (!popped) {
      FreeBlocks(context, blocks);
      return 0;
    }
    const cm_expr_entry object = *popped;
    int result = CheckKeywords(context, s, name);
    const uint32_t type = object.type & 0xFFFF;
    if (result == 1 && object.is_array) result = _cm_compiler_error(context, 673);
    if (result == 1 && type == RT_NO_ENTRY) result = _cm_compiler_error(context, 623);
    if (result != 1) {
      FreeBlocks(context, blocks);
      return Finish(context, s, result, RT_T_ANY, RT_NO_GROUP);
    }
    // An object without a type gives a result without a type, with no message and no call emitted.
    // A further dot call on that result ends here again.
    if (type == RT_T_NONE) {
      FreeBlocks(context, blocks);
      return Finish(context, s, 1, RT_T_NONE, RT_NO_GROUP);
    }
    const bool dynamic = (s.call_flags & kDynamic) != 0;
    Resolved r;
    r.kind = 4;
    // An any object's class is known only when the call runs: the call is made by name.
    const bool byName = dynamic || type == RT_T_ANY;
    if (!byName) {
      // Enumerated types are excluded separately, since passing the class type test alone doesn't
      // make a type something to call on.
      if (!RT_IS_CLASS_TYPE(type) || RtIsEnumeratedType(Session(context), Group(context), type)) {
        FreeBlocks(context, blocks);
        const std::wstring typeName =
            type == RT_T_ANY ? L"any" : cm_type_display_name(context, static_cast<uint16_t>(type));
        return Finish(context, s, _cm_compiler_error(context, 668, typeName.c_str()), RT_T_ANY, RT_NO_GROUP);
      }
      RtClassGroup* g = cm_group_of_id(context, object.group);
      if (!g) g = Group(context);
      uint32_t resolved = type;
      if (RtResolveClassRef(Session(context), &g, &resolved) != 1 ||
          !Match(context, r, g, resolved, name.text.c_str(), true, CallArgs(nodes), 0)) {
        // A function the class does not have goes to its call template, when it has one.
        if (!(s.call_flags & (kPost | kEvent))) {
          const int through = cm_indirect_dot_call(context, &object, name.text.c_str(), blocks, nodes);
          // A negative result means there was no call template and the ordinary lookup message
          // follows. Otherwise it is the result of the finished call, and no entry is pushed here.
          if (through >= 0) {
            FreeBlocks(context, blocks);
            s.call_flags &= ~(kWritten | kEvent);
            if (s.calls.empty()) s.call_flags &= ~(kPost | kDynamic);
            cm_set_last_lvalue_op(context, kOpCall);
            return through;
          }
        }
        FreeBlocks(context, blocks);
        const int reported = ReportLookup(context, name.text.c_str(), r.status);
        return Finish(context, s, reported == 1 ? 0 : reported, RT_T_ANY, RT_NO_GROUP);
      }
      if (r.resultType == RT_T_NONE && ValueNeeded(context, s)) {
        FreeBlocks(context, blocks);
        return Finish(context, s, _cm_compiler_error(context, kMsgNoValue), RT_T_ANY, RT_NO_GROUP);
      }
    }
    if (ValueNeeded(context, s) && (s.call_flags & kPost)) {
      FreeBlocks(context, blocks);
      return Finish(context, s, _cm_compiler_error(context, kMsgPostValue), RT_T_ANY, RT_NO_GROUP);
    }
    // The object is already on the stack, so EmitCall pushes none and counts it among the released
    // slots. No class was written, hence RT_NO_ENTRY in the reference.
    result = EmitCall(context, s, r, name, blocks, nodes, true, RT_NO_ENTRY);
    return Finish(context, s, result, byName ? RT_T_ANY : r.resultType, byName ? RT_NO_GROUP : r.resultGroup);
  });
}

int cm_lvalue_pcode(cm_context* context) {
  int result = 1;
  // Ends an expression used as a statement. It must have ended in a call, whose value is then
  // dropped from the stack.
  if (cm_get_last_lvalue_op(context) == kOpCall) {
    if (!Emit(context, kOpDiscard)) result = 0;
  } else {
    result = _cm_compiler_error(context, kMsgInvalidStatement);
  }
  // Reset on both paths, so the next statement can't be accepted on account of this one's call.
  cm_reset_last_lvalue_op(context);
  return result;
}

// Ancestor event calls, CALL CLASS::EVENT: the arguments come from the declarations, the
// current event's own when it calls its ancestor's version, else the named event's
// parameters as variables of their names.
namespace {

// Shares call_flags with the bits at the top and must stay clear of them: 0x08 is the gap between
// kEvent and kTriggerWritten.
constexpr uint32_t kDeclaredArguments = 0x08;
constexpr uint32_t kOpEventCall = 19;
constexpr int kMsgSyntax = 636, kMsgIllegalType = 606, kMsgEventQualifierNotAncestor = 730;
const wchar_t kAncestorReturnValue[] = L"ancestorreturnvalue";

int BeginEventCall(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (!cm_push_code_block(context)) return 0;
    s.calls.emplace_back();
    // Tells cm_eventcall to supply the arguments itself. Without this flag it uses the ones
    // already recorded for the open call.
    s.call_flags |= kDeclaredArguments;
    return 1;
  });
}

// The names of a routine's parameters, in order.
std::vector<std::wstring> ParameterNames(cm_context* context, RtClassGroup* group, uint32_t classId, uint32_t routine) {
  std::vector<std::wstring> names;
  if (routine == RT_NO_INDEX) return names;
  for (uint32_t a = RtReflectFirstArgument(Session(context), group, classId, routine); a != RT_NO_INDEX;
       a = RtReflectNextArgument(Session(context), group, classId, routine, a)) {
    RtArgumentInfo arg{};
    // Stops at the first parameter that can't be read or has no name, so the list may be shorter
    // than the parameters.
    if (!RtReflectArgument(Session(context), group, classId, routine, a, &arg) || !arg.name) break;
    names.emplace_back(arg.name);
  }
  return names;
}

// Pushes and records one argument per name: 1, or 636 after a failed push.
int SupplyDeclaredArguments(cm_context* context, const std::vector<std::wstring>& names) {
  for (const std::wstring& name : names) {
    // Each name is compiled into the current block and then recorded by AddArgument. The blocks
    // end up as they would for written arguments, one per argument and one spare, as
    // TakeArgumentBlocks expects.
    if (cm_push_named_variable(context, name.c_str()) != 1 || cm_expr_end(context) != 1)
      return _cm_compiler_error(context, kMsgSyntax);
    const int added = AddArgument(context, false, L"cm_add_exprfuncarg");
    if (added != 1) return added;
  }
  return 1;
}

// The event of that name in the class or its ancestors; RT_NO_INDEX when there is none.
Resolved FindEvent(cm_context* context, RtClassGroup* group, uint32_t classId, const wchar_t* name) {
  Resolved r;
  uint32_t groupId = RtGroupId(group), c = classId & RT_TYPE_INDEX_MASK;
  const uint32_t found = RtFindScriptByName(Session(context), &groupId, &c, name);
  RtClassGroup* g = RtGetClassGroup(Session(context), groupId);
  RtRoutineInfo info{};
  // A routine of that name which is not an event counts as not found. The empty result has
  // RT_NO_INDEX and no group.
  if (found == RT_NO_INDEX || !g || !RtReflectRoutine(Session(context), g, c, found, &info) || !info.event) return r;
  r.routine = found;
  r.group = g;
  r.classId = c;
  Describe(context, r);
  return r;
}

// An event of the class or one of its ancestors by that name is declared external: its
// descendants' scripts of it are external events too.
bool ExternalEvent(cm_context* context, RtClassGroup* group, uint32_t classId, const wchar_t* name) {
  RtClassGroup* g = group;
  uint32_t c = classId & RT_TYPE_INDEX_MASK;
  for (int steps = 0; g && steps < 0x3FFF; ++steps) {
    const Resolved r = FindEvent(context, g, c, name);
    if (r.routine == RT_NO_INDEX) return false;
    if (r.external) return true;
    // Goes on from the class where the event was found, not from where the search began, since the
    // lookup has already passed the classes between them.
    const uint32_t parent = RtClassAncestor(Session(context), r.group, r.classId);
    if (parent == RT_NO_ENTRY) return false;
    g = r.group;
    c = parent;
    if (RtResolveClassRef(Session(context), &g, &c) != 1) return false;
    c &= RT_TYPE_INDEX_MASK;
  }
  return false;
}

// The call's block joined, the event called, its arguments released.
int EmitEventCall(cm_context* context, const Resolved& r, uint32_t qualifierClass, const std::wstring& name,
                  std::vector<RtCodeBlock*>& blocks, std::vector<cm_expr_entry>& nodes) {
  // The parameter list is empty when the event was not found, and the arguments are then passed by
  // value without conversion.
  const int joined = JoinArguments(context, blocks, nodes, r.parameters, false);
  FreeBlocks(context, blocks);
  if (joined != 1) return joined;
  if (!context->generate_code) return 1;
  int status = 1;
  const uint32_t nameIndex = cm_pool_constant(context, Group(context), name.c_str(), 0, 1,
                                              static_cast<uint32_t>(2 * name.size() + 2), &status);
  if (status != 1) return 0;
  const uint32_t argc = static_cast<uint32_t>(nodes.size());
  // An event not found goes out with RT_NO_INDEX as its routine, beside its name and the class
  // that was written. The name's pool index is split into 16-bit halves.
  if (cm_emit_op5(context, Block(context), kOpEventCall, r.routine, argc, qualifierClass, nameIndex & 0xFFFF,
                  nameIndex >> 16) == CM_NO_POSITION)
    return 0;
  // The same releases and depths as in EmitReleases. The final release counts the arguments alone,
  // as no object was pushed for this call.
  for (uint32_t i = 0; i < argc; ++i) {
    Parameter p;
    if (i < r.parameters.size()) p = r.parameters[i];
    if (p.pass == 3 && NeedsRelease(nodes[i]) && !Emit(context, kOpReleaseReadonly, argc - i, 0)) return 0;
    if (p.pass == 1 && nodes[i].access != 2 && !Emit(context, kOpReleaseReference, argc - i, 0)) return 0;
  }
  return Emit(context, kOpRelease, argc, 0) ? 1 : 0;
}

// The local "ancestorreturnvalue" of the routine, declared on first use: its id, or
// CM_NO_ID after a message in `result`.
uint16_t AncestorReturnVariable(cm_context* context, uint32_t type, int* result) {
  uint32_t foundType = 0, groupId = RT_NO_GROUP;
  int kind = -1, status = 1;
  RtVarInfo info{};
  const uint32_t id = cm_find_variable(context, kAncestorReturnValue, &foundType, &kind, &info, &groupId, &status);
  // Only a local counts. A variable of that name of another kind is passed over and a new local is
  // declared.
  if (id != RT_NO_INDEX && status == 1 && kind == CM_VAR_LOCAL) return static_cast<uint16_t>(id);
  return cm_declare_named_variable(context, kAncestorReturnValue, static_cast<uint16_t>(type),
                                   cm_model_element_flags(context, static_cast<uint16_t>(type)), result);
}

// Stores the call's value, compiled into a block of its own, in "ancestorreturnvalue".
int StoreAncestorValue(cm_context* context, const Resolved& r) {
  // Takes the block that cm_eventcall opened around the call. The enclosing block becomes the
  // target, so the variable can be compiled before the value.
  void* code = cm_model_take_code_block(context);
  int result = 1;
  const uint16_t id = AncestorReturnVariable(context, r.resultType, &result);
  if (result == 1 && id == CM_NO_ID) result = 0;
  if (result == 1) {
    const cm_expr_entry value = CallResult(r.resultType, r.resultGroup);
    cm_model_push_variable(context, id, static_cast<uint16_t>(r.resultType), static_cast<uint16_t>(r.resultGroup));
    cm_expr_end(context);
    result = cm_assign_lvalue(context);
    // The assignment needs its target first and the value second, so the call's code is appended
    // only after the variable has been pushed and marked as the target.
    if (result == 1) result = cm_model_append_code(context, code, Save(value)) ? 1 : 0;
    if (result == 1) {
      cm_expr_end(context);
      result = cm_assign(context);
    }
  }
  // Reached on success and failure alike, as the block taken at the top belongs to this function.
  cm_model_free_code(context, code);
  return result;
}

}  // namespace

int cm_begin_eventcall(cm_context* context) { return BeginEventCall(context); }

int cm_begin_nested_reswrd_eventcall(cm_context* context) {
  // The qualified name has to be on the name stack before the call is opened. If that fails, no
  // block and no call are left behind.
  const int pushed = cm_push_qualified_routine_name(context, cm_take_name(context), false);
  return pushed == 1 ? BeginEventCall(context) : pushed;
}

int cm_eventcall(cm_context* context) {
  const Traced traced(context, L"cm_eventcall");
  return cm_guarded(context, [&](cm_decl_state& s) {
    std::wstring qualifier;
    const std::wstring name = cm_pop_routine_name(context, &qualifier);
    const bool declared = (s.call_flags & kDeclaredArguments) != 0;
    // Leaves the statement with the call's frame closed and its flags cleared.
    const auto finish = [&](int result, std::vector<RtCodeBlock*>* taken) {
      // Null means the frame is still open, so it is taken and freed here. Once cm_eventcall has
      // taken the blocks itself it must pass them, or an enclosing call's frame would be closed
      // instead.
      if (taken) {
        FreeBlocks(context, *taken);
      } else {
        std::vector<cm_expr_entry> open = TakeCall(s);
        std::vector<RtCodeBlock*> blocks = TakeArgumentBlocks(context, open.size());
        FreeBlocks(context, blocks);
      }
      s.call_flags &= ~(kWritten | kEvent | kDeclaredArguments);
      if (s.calls.empty()) s.call_flags &= ~(kPost | kDynamic);
      cm_set_last_lvalue_op(context, kOpCall);
      return result;
    };
    if (qualifier.empty() || name.empty()) return finish(_cm_compiler_error(context, kMsgSyntax), nullptr);
    RtRoutineInfo current{};
    const bool haveCurrent = RtReflectRoutine(Session(context), Group(context), context->current_class_id,
                                              context->current_script_id, &current) != 0;
    // An external event is only ever posted: it triggers no ancestor's version.
    if (haveCurrent && current.event && !(s.call_flags & kPost) &&
        ExternalEvent(context, Group(context), context->current_class_id, current.name))
      return finish(_cm_compiler_error(context, kMsgExternalTriggered, name.c_str()), nullptr);
    int status = 1;
    const uint32_t type = cm_find_type(context, qualifier.c_str(), 2, &status);
    if (status != 1) return finish(status, nullptr);
    // Refuses a type with both top bits of its 16 set: 0xC005 is refused, 0x8005 passes on to the
    // class test.
    if ((type & 0xC000) == 0xC000)
      return finish(_cm_compiler_error(context, kMsgIllegalType, qualifier.c_str()), nullptr);
    RtClassGroup* g = Group(context);
    uint32_t resolved = type;
    if (!RT_IS_CLASS_TYPE(type) || RtResolveClassRef(Session(context), &g, &resolved) != 1 ||
        !RtIsSameOrAncestor(Session(context), g, resolved, Group(context), OwnType(context)))
      return finish(_cm_compiler_error(context, kMsgEventQualifierNotAncestor, qualifier.c_str()), nullptr);
    const bool ownEvent = haveCurrent && current.name && _wcsicmp(current.name, name.c_str()) == 0;
    const bool ownClass =
        g == Group(context) && (resolved & RT_TYPE_INDEX_MASK) == (context->current_class_id & RT_TYPE_INDEX_MASK);
    Resolved r = FindEvent(context, g, resolved, name.c_str());
    // The ancestor's version of the event being compiled: nothing to call.
    if (ownEvent && (ownClass || r.routine == RT_NO_INDEX)) return finish(1, nullptr);
    // Without a found event, the result type is assumed to be that of the routine being compiled.
    if (r.routine == RT_NO_INDEX) r.resultType = haveCurrent ? current.return_type : RT_T_NONE;
    if (declared) {
      // For its own event the current script passes its own parameters on. For another event, that
      // event's parameter names must exist as variables here, or message 636 follows.
      const std::vector<std::wstring> names =
          ownEvent ? ParameterNames(context, Group(context), context->current_class_id, context->current_script_id)
                   : ParameterNames(context, r.group, r.classId, r.routine);
      const int supplied = SupplyDeclaredArguments(context, names);
      if (supplied != 1) return finish(supplied, nullptr);
    }
    // From this point the frame is closed, so every exit has to hand the blocks to finish.
    std::vector<cm_expr_entry> nodes = TakeCall(s);
    std::vector<RtCodeBlock*> blocks = TakeArgumentBlocks(context, nodes.size());
    if (ValueNeeded(context, s) && r.resultType == RT_T_NONE)
      return finish(_cm_compiler_error(context, kMsgNoValue), &blocks);
    const bool storeValue = ownEvent && declared && r.routine != RT_NO_INDEX && r.resultType != RT_T_NONE;
    // The extra block keeps the call's code apart, so that StoreAncestorValue can place the
    // variable before it.
    if (storeValue && !cm_push_code_block(context)) return finish(0, &blocks);
    int result = EmitEventCall(context, r, type, name, blocks, nodes);
    if (storeValue) {
      if (result == 1) {
        result = StoreAncestorValue(context, r);
      } else {
        // After a failed call the extra block must still be taken and freed, or it would stay the
        // current block.
        cm_model_free_code(context, cm_model_take_code_block(context));
      }
    } else if (result == 1 && context->generate_code && !Emit(context, kOpDiscard)) {
      result = 0;
    }
    return finish(result, &blocks);
  });
}
