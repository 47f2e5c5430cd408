// The intermediate form: nodes, the node stack, the walk over a routine's p-code, the
// reduction and the temporaries each stack slot needs (cg_state.h).
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <vector>

#include "codegen/cg_families.h"
#include "codegen/cg_state.h"
#include "context/cm_context.h"
#include "kxcommon/kc_trace.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"

namespace {

// The lists are rings: a node that is its own neighbour is the last one, and removing it empties
// the list. The removed node keeps its old links, so it must not be followed afterwards.
void Unlink(cmgenic_node** head, cmgenic_node* node) {
  if (node->next == node) {
    *head = nullptr;
  } else {
    node->previous->next = node->next;
    node->next->previous = node->previous;
    if (*head == node) *head = node->next;
  }
}

void Append(cmgenic_node** head, cmgenic_node* node) {
  // A first node becomes a ring of one. Otherwise the head's previous link gives the last node
  // directly, so appending takes no walk.
  if (!*head) {
    node->previous = node->next = node;
    *head = node;
    return;
  }
  cmgenic_node* last = (*head)->previous;
  node->previous = last;
  node->next = *head;
  last->next = node;
  (*head)->previous = node;
}

void FreeList(cmgenic_node** head) {
  while (*head) {
    cmgenic_node* node = *head;
    // The node is unlinked before it is deleted, because unlinking reads and writes the links of
    // its neighbours.
    Unlink(head, node);
    delete node;
  }
}

}  // namespace

int cmgen_fail(cmgen_state* state, const wchar_t* format, ...) {
  wchar_t text[512];
  va_list args;
  va_start(args, format);
  _vsnwprintf(text, 511, format, args);
  va_end(args);
  text[511] = 0;
  // The first message is kept, since later ones often follow from it, but every one is traced. The
  // result is 0 so that a caller can fail with a single return statement.
  if (state->failure.empty()) state->failure = text;
  KcTracePrint(0, L"%s\n", text);
  return 0;
}

void cmgenic_push(cmgen_state* state, cmgenic_node* node) {
  // There is no bounds test here. buildIntermediate checks the depth before each instruction, and
  // the array has one element beyond stackLimit, which leaves room for a single push.
  state->stack[state->top] = node;
  node->slot = state->top;
  ++state->top;
}

cmgenic_node* cmgenic_pop(cmgen_state* state) {
  // Slots below stackBase belong to the locals, so reaching it means the stack is empty. The
  // popped node stays alive, because the node list owns it. Clearing the slot matters too:
  // determineLocalTempNeeds later uses the same array as list heads.
  if (state->top <= state->stackBase) return nullptr;
  --state->top;
  cmgenic_node* node = state->stack[state->top];
  state->stack[state->top] = nullptr;
  return node;
}

cmgenic_node* cmgenic_stackAt(cmgen_state* state, uint32_t depth) {
  // Depth counts from 1 at the top of the stack, and 0 or a depth beyond the values present gives
  // null.
  if (depth == 0 || depth > static_cast<uint32_t>(state->top - state->stackBase)) return nullptr;
  return state->stack[state->top - depth];
}

int cmgenic_replaceStackAt(cmgen_state* state, uint32_t depth, cmgenic_node* node) {
  if (depth == 0 || depth > static_cast<uint32_t>(state->top - state->stackBase)) return 0;
  // The new node also takes over the slot number, so its temporary is named after the place where
  // consumers expect the value.
  state->stack[state->top - depth] = node;
  node->slot = static_cast<uint16_t>(state->top - depth);
  return 1;
}

cmgenic_node* cmgenic_createNode(cmgen_state* state, uint32_t kind, uint32_t offset, cmgen_translation_entry* entry) {
  auto* node = new cmgenic_node{};
  node->kind = kind;
  node->offset = static_cast<uint16_t>(offset);
  node->entry = entry;
  // The depth is the number of values left when the node is made, so a translator that pops first
  // records the lower count.
  node->depth = static_cast<uint16_t>(state->top - state->stackBase);
  node->classId = RT_NO_ENTRY;
  if (entry) {
    // These are the words of the instruction being translated, which buildIntermediate puts into
    // the state before it calls the translator.
    std::memcpy(node->words, state->words, sizeof node->words);
    const RtCodeBlock* code = state->routine ? state->routine->code : nullptr;
    // The line table is read forwards along with the offsets, so nodes have to be created in the
    // order of the p-code. A node between two recorded positions keeps the current line.
    if (code && state->lineIndex < code->line_count && offset >= code->lines[state->lineIndex].position) {
      state->currentLine = code->lines[state->lineIndex].line;
      ++state->lineIndex;
    }
    node->line = state->currentLine;
    node->type = node->declaredType = entry->resultType;
  }
  return node;
}

// Adding a node hands its ownership to the list, and cmgen_cleanupState deletes it from there. A
// node put in neither list would leak.
void cmgenic_addNodeToEnd(cmgen_state* state, cmgenic_node* node) { Append(&state->nodes, node); }
void cmgenic_addConstNode(cmgen_state* state, cmgenic_node* node) { Append(&state->constants, node); }
// The node is marked and not removed, because other nodes may point to it and its offset may be a
// branch target.
void cmgenic_eliminateNode(cmgen_state*, cmgenic_node* node) { node->flags |= CMGEN_ELIMINATED; }

namespace {

// Appends a text and a number to a name.
wchar_t* PutText(wchar_t* p, const wchar_t* text) {
  while (*text) *p++ = *text++;
  return p;
}
wchar_t* PutNumber(wchar_t* p, uint32_t value) {
  // Ten digits hold the largest 32-bit value, 4294967295. They are produced from the last to the
  // first and copied out in reverse, and the do loop makes 0 come out as one digit.
  wchar_t digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value);
  while (n) *p++ = digits[--n];
  return p;
}

}  // namespace

cmgen_name cmgenic_tempName(cmgen_state* state, const cmgenic_node* node) {
  cmgen_name name;
  wchar_t* p = name.text;
  // The order of the tests matters, since a reference may also carry a data node flag. For slot 4
  // the names are `_Ref4`, then `_obdataArray[ 4 ]`, then the type's name between `_` and `Temp4`.
  // Two nodes of the same type in the same slot share a variable.
  if (node->flags & CMGEN_REFERENCE) {
    p = PutNumber(PutText(p, L"_Ref"), node->slot);
  } else if ((node->flags & (CMGEN_ARG_IN_DATA_NODE | CMGEN_REFPKT | CMGEN_IN_DATA_NODE)) || node->type == ANY_TYPE) {
    p = PutText(PutNumber(PutText(p, L"_obdataArray[ "), node->slot), L" ]");
  } else {
    // The type's name is one of the table's short words.
    p = PutNumber(PutText(PutText(PutText(p, L"_"), cmgen_typeEntry(state, node->type)->runtimeName), L"Temp"),
                  node->slot);
  }
  *p = 0;
  return name;
}

cmgen_name cmgenic_localName(uint32_t local) {
  cmgen_name name;
  *PutText(PutNumber(PutText(name.text, L"_obdataArray["), local), L"]") = 0;
  return name;
}

namespace {

// Prepares the state for one routine.
void InitializeState(cmgen_state* state, const cmgen_routine* routine) {
  state->routine = routine;
  state->flags = 0;
  const uint32_t variables = static_cast<uint32_t>(routine->variables.size());
  const uint32_t args = routine->argCount & 0xFFFF;
  // The stack starts right after the locals, so a slot number is also an index into the generated
  // `_obdataArray`.
  state->stackBase = static_cast<uint16_t>(variables > args ? variables - args : 0);
  const uint32_t depth = routine->code ? routine->code->max_stack : 0;
  state->stackLimit = static_cast<uint16_t>(state->stackBase + depth);
  // The array grows and does not shrink, so it can serve later routines. Its old entries are
  // dropped without being freed, so cmgen_cleanupState has to run between routines. The new
  // elements start as null.
  if (state->capacity < state->stackLimit + 1u) {
    delete[] state->stack;
    state->capacity = static_cast<uint16_t>(state->stackLimit + 1);
    state->stack = new cmgenic_node*[state->capacity]();
  }
  state->top = state->stackBase;
  state->tryCount = state->tryMaximum = 0;
  state->tryDepth = 0;
  state->returnValueStored = 0;
  state->lineIndex = 0;
  state->currentLine = 0;
  state->failure.clear();
  state->group = state->savedGroup = routine->group;
  state->classId = state->savedClassId = routine->classId;
  state->fieldReferences.clear();
}

}  // namespace

void cmgen_cleanupState(cmgen_state* state) {
  // Values a stopped walk left on the stack belong to the node list.
  for (uint32_t s = state->stackBase; s < state->top && s < state->capacity; ++s) state->stack[s] = nullptr;
  state->top = state->stackBase;
  FreeList(&state->nodes);
  FreeList(&state->constants);
  for (uint32_t s = 0; s < state->capacity; ++s) {
    cmgenic_node* need = state->stack[s];
    while (need) {
      cmgenic_node* next = need->next;
      delete need;
      need = next;
    }
    state->stack[s] = nullptr;
  }
  state->routine = nullptr;
  state->returnValueStored = 0;
  state->tryCount = state->tryMaximum = 0;
  state->tryDepth = 0;
}

void cmgen_initializeState(cmgen_state* state, const cmgen_routine* routine) { InitializeState(state, routine); }

int buildIntermediate(const cmgen_routine* routine, cmgen_state* state) {
  const RtCodeBlock* code = routine->code;
  state->lineIndex = 0;
  state->currentLine = code && code->line_count ? code->lines[0].line : 0;
  // A routine without p-code succeeds with an empty node list, which the later passes accept.
  if (!code || code->length == 0) return 1;
  int result = 1;
  for (uint32_t offset = 0; offset < code->length;) {
    if (code->length - offset < 2)
      return cmgen_fail(state, L"The p-code of %s ends inside the opcode at %u.", routine->name.c_str(), offset);
    // The array holds the opcode and at most five operand words; unused words stay 0.
    uint16_t words[6] = {};
    std::memcpy(&words[0], code->code + offset, 2);
    cmgen_translation_entry* entry = cmgen_translationEntry(words[0]);
    if (!entry)
      return cmgen_fail(state, L"The p-code of %s holds opcode %u at %u, outside the instruction set.",
                        routine->name.c_str(), words[0], offset);
    const uint32_t operands = RtTypeSizeWords(words[0]);
    // The check above has already made sure of two bytes, so this unsigned subtraction cannot
    // wrap. It has to come before the operands are copied.
    if (code->length - offset - 2 < 2 * operands)
      return cmgen_fail(state, L"The operands of %s at %u in %s run past the code's end.", RtTypeCodeName(words[0]),
                        offset, routine->name.c_str());
    std::memcpy(&words[1], code->code + offset + 2, 2 * operands);
    std::memcpy(state->words, words, sizeof words);
    ++state->pcodes;
    ++entry->usage;
    // A translator pushes at most one value: the routine's recorded depth bounds the stack.
    if (state->top > state->stackLimit)
      return cmgen_fail(state, L"The p-code of %s at %u grows the stack past its depth of %u.", routine->name.c_str(),
                        offset, static_cast<unsigned>(state->stackLimit - state->stackBase));
    if (!entry->translator)
      return cmgen_fail(state, L"%s (%u) at %u in %s is not translated to C.", RtTypeCodeName(words[0]), words[0],
                        offset, routine->name.c_str());
    result = entry->translator(state, entry, words, offset);
    if (!result) {
      // A translator that gave its own reason keeps it; the general message covers one that
      // returned 0 without a word.
      if (state->failure.empty())
        cmgen_fail(state, L"%s at %u in %s finds too few values on the stack.", RtTypeCodeName(words[0]), offset,
                   routine->name.c_str());
      return 0;
    }
    // An opcode with two operand words advances by 2 + 4 = 6 bytes.
    offset += 2 + 2 * operands;
  }
  // A balanced stack is required here because its array is about to be reused for the temporary
  // needs, whose lists start from null slots.
  if (state->top != state->stackBase)
    return cmgen_fail(state, L"The p-code of %s leaves %u values on the stack.", routine->name.c_str(),
                      static_cast<unsigned>(state->top - state->stackBase));
  return result;
}

namespace {

// Marks the node at a branch's target offset, searched forward from the branch or backward:
// the node, or null when no node has that offset.
cmgenic_node* MarkJumpTarget(cmgen_state* state, cmgenic_node* from, uint32_t target) {
  cmgenic_node* first = state->nodes;
  cmgenic_node* found = nullptr;
  // Nodes are listed in p-code order, so comparing the offsets tells which way to search. The
  // forward search ends when the ring comes back to the first node, and the backward one ends at
  // that node.
  if (from->offset < target) {
    for (cmgenic_node* n = from->next; n != first && !found; n = n->next)
      if (n->offset == target) found = n;
  } else if (from != first) {
    for (cmgenic_node* n = from->previous; !found; n = n->previous) {
      if (n->offset == target) found = n;
      if (n == first) break;
    }
  } else if (from->offset == target) {
    found = from;
  }
  if (found) found->flags |= CMGEN_TARGET;
  return found;
}

// The branches of a node: a try frame's catch and finally parts, else its one target. A
// label no node carries would leave C that does not compile: 0 with the failure.
int MarkBranch(cmgen_state* state, cmgenic_node* node) {
  if (node->entry && node->entry->pcode == 485) {
    const uint16_t targets[] = {node->catchTarget, node->finallyTarget};
    for (int i = 0; i < 2; ++i) {
      // A target of 0 means that the try frame lacks that part.
      if (targets[i] == 0) continue;
      cmgenic_node* at = MarkJumpTarget(state, node, targets[i]);
      if (!at)
        return cmgen_fail(state, L"%s at %u has its %s part at %u, where no instruction starts.",
                          RtTypeCodeName(node->entry->pcode), node->offset, i == 0 ? L"catch" : L"finally", targets[i]);
      (i == 0 ? at->catchLabel : at->finallyLabel) = 1;
    }
    return 1;
  }
  if (!MarkJumpTarget(state, node, node->aux2))
    return cmgen_fail(state, L"%s at %u jumps to %u, where no instruction starts.", RtTypeCodeName(node->entry->pcode),
                      node->offset, node->aux2);
  return 1;
}

// The operand rule: a holder outside a data node is eliminated and its consumer uses the
// constant it holds, which takes the holder's slot.
cmgenic_node* ReduceOperand(cmgenic_node* x) {
  // A holder that must stay in its data node is returned unchanged. Otherwise the constant takes
  // the holder's slot, and a second consumer of the same holder gets the same constant.
  if (!x || !(x->flags & CMGEN_HOLDER) || (x->flags & CMGEN_IN_DATA_NODE) || !x->a) return x;
  x->flags |= CMGEN_ELIMINATED;
  x->a->slot = x->slot;
  return x->a;
}

}  // namespace

int reduceIntermediate(cmgen_state* state) {
  if (!state->nodes) return 1;
  cmgenic_node* node = state->nodes->previous;
  for (;;) {
    // Branches are marked even when reduction is switched off, since the labels in the generated C
    // depend on it.
    if ((node->flags & CMGEN_BRANCH) && !MarkBranch(state, node)) return 0;
    if (state->reduce) {
      node->a = ReduceOperand(node->a);
      node->b = ReduceOperand(node->b);
      // The bounds of a dimension's subscript check, the string of a bounded character array.
      if (node->entry && (node->entry->pcode == 433 || node->entry->pcode == 465))
        for (cmgenic_node*& x : node->args) x = ReduceOperand(x);
    }
    if (node == state->nodes) break;
    node = node->previous;
  }
  return 1;
}

namespace {

void AddTempNeed(cmgen_state* state, uint16_t slot, uint16_t type, bool reference) {
  for (cmgenic_node* need = state->stack[slot]; need; need = need->next) {
    const bool isReference = (need->flags & CMGEN_REFERENCE) != 0;
    // A slot needs one reference whatever its type, but one variable for each different type of
    // value stored in it.
    if (reference ? isReference : (!isReference && need->type == type)) return;
  }
  auto* need = new cmgenic_node{};
  need->kind = CMGEN_TEMP_NEED;
  need->type = type;
  need->slot = slot;
  need->flags = reference ? CMGEN_REFERENCE : 0;
  // Unlike the node lists, a slot's needs form a simple chain that ends in null, with the newest
  // entry first.
  need->next = state->stack[slot];
  state->stack[slot] = need;
}

}  // namespace

int determineLocalTempNeeds(cmgen_state* state) {
  if (!state->nodes) return 1;
  cmgenic_node* node = state->nodes;
  do {
    // Eliminated nodes write no C of their own, so this has to run after reduceIntermediate has
    // marked them; a pass before it would declare variables for dropped holders.
    if (node->kind == CMGEN_VALUE_NODE && !(node->flags & CMGEN_ELIMINATED) && node->slot < state->capacity) {
      const bool reference = (node->flags & CMGEN_REFERENCE) != 0;
      if (!(node->flags & CMGEN_IN_DATA_NODE) && node->type != ANY_TYPE) {
        AddTempNeed(state, node->slot, node->type, reference);
      } else {
        if (reference) AddTempNeed(state, node->slot, ANY_TYPE, true);
        // A value of these types gets a typed variable in addition to its data node.
        if (node->type == DEC_TYPE || node->type == DOUBLE_TYPE || node->type == LONGLONG_TYPE)
          AddTempNeed(state, node->slot, node->type, false);
        // The type of an ANY_TYPE value is not known yet, so the slot gets all three. In slot 4
        // that also leads to a `stackDec4` for the decimal.
        if (node->type == ANY_TYPE) {
          AddTempNeed(state, node->slot, DOUBLE_TYPE, false);
          AddTempNeed(state, node->slot, LONGLONG_TYPE, false);
          AddTempNeed(state, node->slot, DEC_TYPE, false);
        }
      }
    }
    node = node->next;
  } while (node != state->nodes);
  return 1;
}

const cmgenic_node* cmgenic_tempNeeds(cmgen_state* state, uint32_t slot) {
  // The result has meaning after determineLocalTempNeeds and until the clean-up; during the walk
  // the same slots hold value nodes.
  return slot < state->capacity ? state->stack[slot] : nullptr;
}

int cmgen_tooFewValues(cmgen_state* state, const cmgen_translation_entry* entry, uint32_t offset) {
  // The 0 that comes back is the translator's own failure result, so a translator can return this
  // call directly.
  return cmgen_fail(state, L"%s at %u finds too few values on the stack.", RtTypeCodeName(entry->pcode), offset);
}
