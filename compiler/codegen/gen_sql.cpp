// The C of embedded SQL statements: one call of the run-time database function the table
// entry names, after the object group is set, with the transaction, the cursor or
// descriptor operands and the host variables, which stay in the routine's data nodes
// (cg_families.h).
#include <initializer_list>

#include "codegen/cg_families.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"

namespace {

// The n host variables popped into the node's list, the last entry first; the node's slot
// is where they begin among the data nodes.
bool HostVariables(cmgen_state* state, cmgenic_node* node, uint32_t n) {
  if (n > static_cast<uint32_t>(state->top - state->stackBase)) return false;
  node->flags |= CMGEN_HAS_ARGS;
  node->args.assign(n, nullptr);
  node->slot = static_cast<uint16_t>(state->top - n);
  for (uint32_t i = n; i-- > 0;) {
    node->args[i] = cmgenic_pop(state);
    node->args[i]->flags |= CMGEN_IN_DATA_NODE;
  }
  return true;
}

// The steps of a statement's translation, in order: pop A, pop B, the host variables of
// word 3 (or word 1), one extra operand into the list.
enum Step { kA, kB, kHosts, kHostsWord1, kSelectHosts, kExtra, kBlobB };

int Translate(cmgen_state* state, cmgen_translation_entry* entry, const uint16_t* words, uint32_t offset,
              std::initializer_list<Step> steps, bool statementId) {
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  if (statementId) r->aux2 = cmgen_long(words, 1);
  for (Step step : steps) {
    bool ok = true;
    switch (step) {
      case kA:
        ok = (r->a = cmgenic_pop(state)) != nullptr;
        break;
      case kB:
        ok = (r->b = cmgenic_pop(state)) != nullptr;
        break;
      case kBlobB:
        ok = (r->b = cmgenic_pop(state)) != nullptr;
        if (ok) r->b->flags |= CMGEN_IN_DATA_NODE;
        break;
      case kHosts:
        ok = HostVariables(state, r, words[3]);
        break;
      case kHostsWord1:
        ok = HostVariables(state, r, words[1]);
        break;
      case kSelectHosts:
        ok = HostVariables(state, r, static_cast<uint32_t>(words[3]) + words[4]);
        break;
      case kExtra: {
        cmgenic_node* extra = cmgenic_pop(state);
        ok = extra != nullptr;
        if (ok) {
          r->flags |= CMGEN_HAS_ARGS;
          r->args.assign(1, extra);
        }
        break;
      }
    }
    if (!ok) {
      delete r;
      return cmgen_tooFewValues(state, entry, offset);
    }
  }
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

void Start(cmgen_state* state, const cmgenic_node* node) {
  cmgen_write(state, L"\tob_set_curr_obj_group( _obThis, _pGroup );\n\tif( %s( _obThis, ", node->entry->text);
}

void End(cmgen_state* state) { cmgen_write(state, L" ) == FAILURE )\n\t\t{\n\t\tRT_ERROR;\n\t\t}\n"); }

void Object(cmgen_state* state, const cmgenic_node* x) { cmgen_rValueForNode(state, x, OBJECT_TYPE); }

// "%lu, %u, FUNC_ARGS( %d ), " with the statement id, the host-variable count and slot.
void Hosts(cmgen_state* state, const cmgenic_node* node) {
  cmgen_write(state, L"%lu, %u, FUNC_ARGS( %d ), ", static_cast<unsigned long>(node->aux2),
              static_cast<unsigned>(node->args.size()), static_cast<int>(node->slot));
}

}  // namespace

CMGEN_TRANSLATOR(optrn_db_only_transaction) { return Translate(state, entry, words, offset, {kA}, false); }
CMGEN_TRANSLATOR(optrn_db_trans_first) {
  // The cursor form pops the cursor operand after the transaction.
  const uint16_t p = entry->pcode;
  const bool cursor = p == 14 || p == 23 || p == 24 || p == 450 || p == 455;
  return cursor ? Translate(state, entry, words, offset, {kA, kB, kHosts}, true)
                : Translate(state, entry, words, offset, {kA, kHosts}, true);
}
CMGEN_TRANSLATOR(optrn_db_trans_last) { return Translate(state, entry, words, offset, {kHosts, kA}, true); }
CMGEN_TRANSLATOR(optrn_db_with_description) {
  return entry->pcode == 25 ? Translate(state, entry, words, offset, {kB, kA}, false)
                            : Translate(state, entry, words, offset, {kB, kExtra, kA}, true);
}
CMGEN_TRANSLATOR(optrn_db_open_exec) { return Translate(state, entry, words, offset, {kHostsWord1, kA, kB}, false); }
CMGEN_TRANSLATOR(optrn_db_blob) { return Translate(state, entry, words, offset, {kA, kHosts, kBlobB}, true); }
CMGEN_TRANSLATOR(optrn_db_close) { return Translate(state, entry, words, offset, {kA, kB}, false); }
CMGEN_TRANSLATOR(optrn_db_exec_immed) { return Translate(state, entry, words, offset, {kA, kB}, false); }
CMGEN_TRANSLATOR(optrn_db_prepare) { return Translate(state, entry, words, offset, {kA, kB, kExtra}, false); }
CMGEN_TRANSLATOR(optrn_db_select) { return Translate(state, entry, words, offset, {kA, kSelectHosts}, true); }

CMGEN_GENERATOR(opgen_db_only_transaction) {
  Start(state, node);
  Object(state, node->a);
  End(state);
  return 1;
}

CMGEN_GENERATOR(opgen_db_common) {
  Start(state, node);
  Hosts(state, node);
  Object(state, node->a);
  if (node->b) {
    cmgen_write(state, L", ");
    cmgen_rValueForNode(state, node->b, 0);
  }
  End(state);
  return 1;
}

CMGEN_GENERATOR(opgen_db_with_description) {
  Start(state, node);
  if (node->entry->pcode == 25) {
    Object(state, node->a);
    cmgen_write(state, L", ");
    Object(state, node->b);
  } else {
    cmgen_write(state, L"%lu, ", static_cast<unsigned long>(node->aux2));
    Object(state, node->b);
    cmgen_write(state, L", ");
    Object(state, node->a);
    cmgen_write(state, L", ");
    cmgen_rValueForNode(state, node->args[0], 0);
  }
  End(state);
  return 1;
}

CMGEN_GENERATOR(opgen_db_open_exec) {
  Start(state, node);
  cmgen_write(state, L"%u, FUNC_ARGS( %d ), ", static_cast<unsigned>(node->args.size()), static_cast<int>(node->slot));
  Object(state, node->a);
  cmgen_write(state, L", ");
  cmgen_rValueForNode(state, node->b, 0);
  End(state);
  return 1;
}

CMGEN_GENERATOR(opgen_db_blob) {
  Start(state, node);
  Hosts(state, node);
  Object(state, node->a);
  cmgen_write(state, L", & ");
  cmgen_nameNode(state, node->b);
  End(state);
  return 1;
}

CMGEN_GENERATOR(opgen_db_close) {
  Start(state, node);
  Object(state, node->a);
  cmgen_write(state, L", ");
  cmgen_rValueForNode(state, node->b, 0);
  End(state);
  return 1;
}

CMGEN_GENERATOR(opgen_db_exec_immed) {
  Start(state, node);
  cmgen_rValueForNode(state, node->b, STRING_TYPE);
  cmgen_write(state, L", ");
  Object(state, node->a);
  End(state);
  return 1;
}

CMGEN_GENERATOR(opgen_db_prepare) {
  Start(state, node);
  Object(state, node->args[0]);
  cmgen_write(state, L", ");
  cmgen_rValueForNode(state, node->b, STRING_TYPE);
  cmgen_write(state, L", ");
  Object(state, node->a);
  End(state);
  return 1;
}

CMGEN_GENERATOR(opgen_db_select) {
  const uint32_t inputs = node->words[3], outputs = node->words[4];
  Start(state, node);
  cmgen_write(state, L"%lu, %u, %u, FUNC_ARGS( %d ), FUNC_ARGS( %d ), ", static_cast<unsigned long>(node->aux2), inputs,
              outputs, static_cast<int>(node->slot + outputs), static_cast<int>(node->slot));
  Object(state, node->a);
  End(state);
  return 1;
}

// Embedded groups: between 462 and 463 the p-code runs in the group of an embedded class,
// where the translators look constants, variables and classes up.
CMGEN_TRANSLATOR(optrn_enter_embedded) {
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->aux2 = words[1];
  cmgenic_addNodeToEnd(state, r);
  state->savedGroup = state->group;
  state->savedClassId = state->classId;
  RtClassGroup* group = state->group;
  uint32_t classId = words[1];
  if (RtResolveClassRef(state->routine->session, &group, &classId)) {
    state->group = group;
    state->classId = classId;
  } else {
    state->classId = RT_NO_ENTRY;
  }
  return 1;
}

CMGEN_TRANSLATOR(optrn_exit_embedded) {
  (void)words;
  cmgenic_addNodeToEnd(state, cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry));
  state->group = state->savedGroup;
  state->classId = state->savedClassId;
  return 1;
}

CMGEN_GENERATOR(opgen_enter_embedded) {
  cmgen_write(state, L"\t_pSavedGroup = _pGroup;\n\t_pGroup = otcg_embedded_group( _obThis, _pGroup, %u );\n",
              node->aux2);
  return 1;
}

CMGEN_GENERATOR(opgen_exit_embedded) {
  (void)node;
  cmgen_write(state, L"\t_pGroup = _pSavedGroup;\n");
  return 1;
}
