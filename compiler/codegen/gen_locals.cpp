// The locals, arguments and temporaries of a generated routine: their declarations, their
// set-up in the prologue and their release in the epilogue (cg_state.h).
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "codegen/cg_files.h"
#include "codegen/cg_state.h"
#include "kxruntime/rt_model.h"

namespace {

// Either of the two bits is enough. Set-up and release both ask this, so a variable skipped by one
// is skipped by the other.
bool Unused(const cmgen_variable& v) { return (v.flags & 0xC0) != 0; }
// The class is the three bits from bit 10 up: flags of 0x0C00 give 3 and 0x1000 gives 4.
uint32_t StorageClass(const cmgen_variable& v) { return (v.flags & 0x1C00) >> 10; }
bool NamesClass(uint32_t type) { return (type & 0xC000) != 0; }

// The locals: the variables after the arguments.
uint32_t LocalCount(const cmgen_state* state) {
  const uint32_t n = static_cast<uint32_t>(state->routine->variables.size());
  // The comparison comes before the subtraction because the counts are unsigned: 2 variables with
  // an argCount of 3 would otherwise wrap to a huge number of locals.
  return n > state->routine->argCount ? n - state->routine->argCount : 0;
}
const cmgen_variable& Local(const cmgen_state* state, uint32_t j) {
  // Arguments occupy the front of the list, so with 2 arguments local 0 is variables[2]. j must be
  // below LocalCount.
  return state->routine->variables[state->routine->argCount + j];
}
uint32_t ArgCount(const cmgen_state* state) {
  const uint32_t n = static_cast<uint32_t>(state->routine->variables.size());
  // The count is held to the size of the list, so that loops over the arguments stay inside it.
  return state->routine->argCount < n ? state->routine->argCount : n;
}

void Clear(cmgen_state* state, const wchar_t* target) {
  // The written C uses `_pGroup`, so the prologue must have set that variable before this text
  // runs. The pointer is made NULL before ob_init_var_data gets the node.
  cmgen_write(state, L" ob_set_data_ptr_val( &%s, NULL );\n ob_init_var_data( _obThis, &%s, _pGroup );\n", target,
              target);
}

// The declared initial value of one local or array item, of the type its type word gives.
void InitializeLocalValue(cmgen_state* state, const wchar_t* target, uint32_t typeWord, const RtEvalValue* initial) {
  // The type word is first reduced to one of the type codes the switch knows, and that code also
  // selects the setter. The target is written after an `&`, so it must be text that names an
  // object in C.
  const uint16_t type = cmgen_transformType(state, typeWord, nullptr);
  const wchar_t* setter = cmgen_typeEntry(state, type)->setter;
  // A missing initial value counts as 0 for the types written from `integer`.
  const int64_t integer = initial ? initial->integer : 0;
  const wchar_t* t = target;
  wchar_t number[64];
  switch (type) {
    case INT_TYPE:
    case BOOL_TYPE:
    case CHAR_TYPE:
      // The value is cut to 16 bits with its sign, so a stored 0xFFFF is written as -1; the
      // UINT_TYPE case below writes the same bits as 65535.
      cmgen_write(state, L" %s( &%s, %d );\n", setter, t, static_cast<int16_t>(integer));
      break;
    case UINT_TYPE:
      cmgen_write(state, L" %s( &%s, %u );\n", setter, t, static_cast<unsigned>(integer & 0xFFFF));
      break;
    case BYTE_TYPE:
      cmgen_write(state, L" %s( &%s, %u );\n", setter, t, static_cast<unsigned>(integer & 0xFF));
      break;
    case LONG_TYPE:
    case HANDLE_TYPE:
      cmgen_write(state, L" %s( &%s, %ld );\n", setter, t, static_cast<long>(integer));
      break;
    case ULONG_TYPE:
      cmgen_write(state, L" %s( &%s, %lu );\n", setter, t, static_cast<unsigned long>(integer));
      break;
    case FLOAT_TYPE:
      // Rounding to float comes first, so the ten digits written describe the value a FLOAT really
      // holds. The number is formatted on its own and then passed on as text.
      _snwprintf(number, 64, L"%.10g", static_cast<double>(static_cast<float>(initial ? initial->real : 0.0)));
      cmgen_write(state, L" %s( &%s, (FLOAT) %s );\n", setter, t, number);
      break;
    case DOUBLE_TYPE:
      // Without an initial value the node gets a NULL pointer and no double is duplicated.
      if (!initial) {
        Clear(state, target);
        break;
      }
      _snwprintf(number, 64, L"%.20g", initial->real);
      // The setter is given a duplicate of the double, made from an address. That is why the text
      // needs a named variable, and the braces let the same name serve again for the next local.
      cmgen_write(state,
                  L" {\n DOUBLE _TempDouble;\n _TempDouble = (DOUBLE) %s;\n"
                  L" %s( &%s, ob_dup_double( _obThis, &_TempDouble ) );\n }\n",
                  number, setter, t);
      break;
    case LONGLONG_TYPE:
      if (!initial) {
        Clear(state, target);
        break;
      }
      cmgen_write(state,
                  L" {\n LONGLONG _TempLonglong;\n _TempLonglong = (LONGLONG) %I64dLL;\n"
                  L" %s( &%s, ob_dup_longlong( _obThis, &_TempLonglong ) );\n }\n",
                  integer, setter, t);
      break;
    case STRING_TYPE:
      // An initial value whose text is null is treated like a missing one. An empty text is not
      // null and still becomes a duplicated string.
      if (!initial || !initial->text) {
        Clear(state, target);
        break;
      }
      cmgen_write(state, L"    %s( &%s, ob_dup_string( _obThis, %s ) );\n", setter, t,
                  cmgen_stringLiteralText(initial->text).c_str());
      break;
    case BINARY_TYPE:
      // The number is stored first and ob_init_var_data runs after it, the same order as in Clear.
      cmgen_write(state, L" ob_set_data_ulong_val( &%s, %lu );\n ob_init_var_data( _obThis, &%s, _pGroup );\n", t,
                  static_cast<unsigned long>(integer), t);
      break;
    case ANY_TYPE:
      cmgen_write(state, L" ob_set_data_long_val( &%s, %ld );\n", t, static_cast<long>(integer));
      break;
    case DEC_TYPE:
    // These types start from a NULL data pointer, and `initial` is not consulted for them.
    case DATE_TYPE:
    case TIME_TYPE:
    case DATETIME_TYPE:
    case CURSOR_TYPE:
    case PROC_TYPE:
    case OBJECT_TYPE:
    case ARRAY_TYPE:
      Clear(state, target);
      break;
    default:
      break;
  }
}

// An array local without initial values: the run time makes the array its definition
// describes, with the element type's initial values.
void InitializeArrayLocal(cmgen_state* state, const wchar_t* target, const cmgen_variable& v) {
  uint16_t words[2] = {};
  // The first two 16-bit words of the bounds record are the flags and the varinfo of the
  // definition. They are copied out because the record is raw bytes that need not be aligned.
  std::memcpy(words, v.bounds, sizeof words);
  const uint32_t dims = RtBoundsDimensions(v.bounds);
  // The size is 8 bytes plus 8 for each dimension, which holds its lower and upper bound: two
  // dimensions need 24 bytes. The generated routine allocates this definition and frees it again
  // once the array is stored in the local.
  cmgen_write(state,
              L" {\n POB_ARRAY_INST  _ArrayInst;\n POB_ARRAYDEF    _pArrayDef;\n"
              L"    _pArrayDef = (POB_ARRAYDEF) malloc( %d );\n _pArrayDef -> flags = %u;\n"
              L" _pArrayDef -> varinfo = %u;\n",
              static_cast<int>(8 * dims + 8), words[0], words[1]);
  // Dimension k puts its lower bound at index 2k and its upper bound at 2k + 1, so the second
  // dimension fills bounds[2] and bounds[3].
  for (uint32_t k = 0; k < dims; ++k) {
    int32_t lower = 0, upper = 0;
    RtBoundsPair(v.bounds, k, &lower, &upper);
    cmgen_write(state, L" _pArrayDef -> bounds[%d] = %ld;\n _pArrayDef -> bounds[%d] = %ld;\n", static_cast<int>(2 * k),
                static_cast<long>(lower), static_cast<int>(2 * k + 1), static_cast<long>(upper));
  }
  cmgen_write(state,
              L" _ArrayInst = ob_init_array( _obThis, _pArrayDef, _pGroup, %d, TRUE );\n"
              L" ob_set_data_arrayinst_val( &%s, _ArrayInst );\n free( _pArrayDef );\n }\n",
              static_cast<int>(v.type & 0xFFFF), target);
}

// An array local with initial values: the array is made with the items of its array
// initial-value record, each set as a local's initial value is.
void InitializeArrayLocalValues(cmgen_state* state, const wchar_t* target, const cmgen_variable& v) {
  const cmgen_routine* r = state->routine;
  // The record is used without a null test. The caller must first have had a non-null answer from
  // cmgen_arrayInitial, as initializeLocalVariables does.
  const RtArrayInitial* record = RtArrayInitialRecord(r->session, r->group, v.initial);
  const bool unbounded = record->kind == 1;
  const uint32_t dims = record->dimensions;
  cmgen_write(state,
              L" {\n POB_ARRAY_INST  _ArrayInst;\n OB_CLASS_HNDL   _ArrayClassHndl;\n POB_DATA        _ArrayItem;\n");
  if (!unbounded) cmgen_write(state, L" LONG            _Bounds[ %u ];\n", 2 * dims);
  // The class handle is built from `_GroupID`, which the prologue must have set by then.
  cmgen_write(state, L"\n   ob_set_class_hndl( _ArrayClassHndl, _GroupID, %u );\n", v.type & 0xFFFF);
  if (unbounded) {
    // An unbounded array has no bounds to set its size, so it is grown to the record's count
    // before the items below are indexed.
    cmgen_write(state,
                L" _ArrayInst = ob_array_create_unbounded( _obThis, _ArrayClassHndl, %u );\n"
                L" ob_array_grow_unbounded( _obThis, _ArrayInst, %ld, FALSE );\n\n",
                record->elementType, static_cast<long>(record->count));
  } else {
    // The bounds lie directly behind the record's fixed part, two 32-bit numbers for each
    // dimension, and are copied out byte by byte. Three dimensions give six entries in `_Bounds`.
    const auto* bounds = reinterpret_cast<const unsigned char*>(record) + sizeof *record;
    for (uint32_t k = 0; k < 2 * dims; ++k) {
      int32_t bound = 0;
      std::memcpy(&bound, bounds + 4 * k, 4);
      cmgen_write(state, L" _Bounds[ %lu ] = %ld;\n", static_cast<unsigned long>(k), static_cast<long>(bound));
    }
    cmgen_write(state,
                L"    _ArrayInst = ob_array_create_bounded( _obThis, %lu, _ArrayClassHndl, %u, %d, _Bounds );\n\n",
                static_cast<unsigned long>(record->count), record->elementType, static_cast<int>(dims));
  }
  // Items are addressed by their zero-based position in the whole array, whatever its bounds are.
  // Each node is initialised with its class and element type before its value is set.
  for (uint32_t i = 0; i < record->count; ++i) {
    RtEvalValue item{};
    RtArrayInitialValue(r->session, r->group, v.initial, i, &item);
    cmgen_write(state,
                L"    _ArrayItem = ot_array_index( _obThis, _ArrayInst, %ld );\n"
                L" ot_init_data_node( _obThis, _ArrayItem, %u, %u );\n",
                static_cast<long>(i), v.type & 0xFFFF, record->elementType);
    // The parentheses make `&(*_ArrayItem)` out of the `&` that is written before a target. The
    // value's own type word selects the setter here, not the record's element type.
    InitializeLocalValue(state, L"(*_ArrayItem)", item.type, &item);
  }
  // The array goes into the local after its items have been filled in.
  cmgen_write(state, L"\n   ob_set_data_arrayinst_val( &%s, _ArrayInst );\n }\n", target);
}

}  // namespace

// An array local's initial values, null when it has none (or they cannot be read).
const RtArrayInitial* cmgen_arrayInitial(const cmgen_state* state, const cmgen_variable& v) {
  // All three conditions have to hold: an array, an initial value and storage class 4. Otherwise
  // initializeLocalVariables falls back to InitializeArrayLocal.
  if (!v.isArray || !v.initial || StorageClass(v) != 4) return nullptr;
  return RtArrayInitialRecord(state->routine->session, state->routine->group, v.initial);
}

// Locals need no C declarations of their own because each lives in an element of `_obdataArray`.
// What is written here is comments that map the source names to those elements, and the result is
// 0 after a cancel.
int generateLocalVariables(cmgen_state* state) {
  if (state->comments) cmgen_write(state, L"/* start of local variables */\n");
  for (uint32_t j = 0; j < LocalCount(state) && !cmgen_isCancelled(); ++j) {
    const cmgen_variable& v = Local(state, j);
    const cmgen_name name = cmgenic_localName(j);
    if (Unused(v)) cmgen_write(state, L" /* Unused Local '%s'*/\n", name.c_str());
    else cmgen_write(state, L" /* local '%s' maps to %s*/\n", v.name.c_str(), name.c_str());
  }
  return !cmgen_isCancelled();
}

int generateTempLocalVariables(cmgen_state* state) {
  if (state->comments) cmgen_write(state, L"/* start of local temperaries */\n");
  cmgen_write(state,
              L" INT                 _fnCallRet;\n POB_GROUP           _pGroup;\n POB_GROUP           _pSavedGroup;\n"
              L" POB_GROUP           _OldGroup;\n");
  // The flags are set while the p-code is translated, so this function has to run after that walk
  // and after determineLocalTempNeeds, whose lists it reads below.
  if (state->flags & CMGEN_USES_OBJ_GROUP) cmgen_write(state, L" POB_GROUP           _pObjGroup;\n");
  cmgen_write(state, L" OB_GROUP_ID         _GroupID;\n");
  if (state->traceCalls) cmgen_write(state, L" POB_CLASS_ENTRY     _pClass;\n");
  cmgen_write(
      state,
      L" INT                 _funcOK;\n POB_DATA            _passedArgs;\n PVOID               _old_local_vars;\n");
  if (state->errorInfo)
    cmgen_write(state, L" POB_RUNTIME_ERROR_INFO  _OldInfo;\n OB_RUNTIME_ERROR_INFO   _RoutineInfo;\n");
  // One array holds the locals and then the value stack. With 3 locals and a stack depth of 4 the
  // stack starts at element 3, stackLimit is 7, and 8 elements are declared.
  cmgen_write(state, L" OB_DATA             _obdataArray[ %d ];\n", state->stackLimit + 1);
  if (state->flags & CMGEN_USES_DEC_ZERO) cmgen_write(state, L" SH_DEC              _DEC_ZERO;\n");
  if (state->flags & CMGEN_USES_DEC_ONE) cmgen_write(state, L" SH_DEC              _DEC_ONE;\n");
  for (uint32_t s = 0; s < state->capacity; ++s)
    for (const cmgenic_node* need = cmgenic_tempNeeds(state, s); need; need = need->next) {
      // A reference is a bare pointer to a data node, so it gets neither decimal storage nor a
      // `_null` flag.
      const bool reference = (need->flags & CMGEN_REFERENCE) != 0;
      const cmgen_name name = cmgenic_tempName(state, need);
      cmgen_write(state, L" %s  %s;\n", reference ? L"POB_DATA" : cmgen_typeEntry(state, need->type)->cType,
                  name.c_str());
      // A decimal temporary works with the address of its value, so the slot also needs an SH_DEC
      // to hold it. AddTempNeed keeps one entry per type and slot, so the name is declared once.
      if (!reference && need->type == DEC_TYPE) cmgen_write(state, L" SH_DEC  stackDec%u;\n", s);
      if (!reference && need->type != ANY_TYPE) cmgen_write(state, L" BOOL    %s_null;\n", name.c_str());
    }
  cmgen_constDeclarations(state);
  cmgen_write(state, L"\n");
  return !cmgen_isCancelled();
}

void cmgen_constDeclarations(cmgen_state* state) {
  cmgenic_node* first = state->constants;
  if (!first) return;
  std::set<uint32_t> declared;
  // The constants form a ring, so the walk tests for the first node after each step instead of
  // looking for null. An empty list has already returned.
  const cmgenic_node* c = first;
  do {
    const bool dec = c->type == DEC_TYPE;
    const bool time = c->type == DATE_TYPE || c->type == TIME_TYPE || c->type == DATETIME_TYPE;
    // A constant pushed twice is declared once: its name is its pool index.
    if ((dec || time) && c->text && declared.insert(c->aux2).second) {
      if (dec) {
        // The pooled bytes are copied into a structure before their fields are read, since the
        // pool text need not be aligned for them. The constant with pool index 12 is declared as
        // `_const12`.
        cmgen_pooled_decimal d;
        std::memcpy(&d, c->text, sizeof d);
        cmgen_write(state, L"    SH_DEC  %s%lu = { { %u, %u, %u, %u, %u, %u, %u }, %u };\n", L"_const",
                    static_cast<unsigned long>(c->aux2), d.words[0], d.words[1], d.words[2], d.words[3], d.words[4],
                    d.words[5], d.words[6], d.words[7]);
      } else {
        cmgen_pooled_time t;
        std::memcpy(&t, c->text, sizeof t);
        cmgen_write(state, L"    SH_TIME %s%lu = { %ld, %d, %d, %d, %d, %d, %d };\n", L"_const",
                    static_cast<unsigned long>(c->aux2), static_cast<long>(t.value), t.year, t.parts[0], t.parts[1],
                    t.parts[2], t.parts[3], t.parts[4]);
      }
    }
    c = c->next;
  } while (c != first);
}

void initializeArguments(cmgen_state* state) {
  if (state->comments) cmgen_write(state, L" /* initialization of argument variables */\n");
  for (uint32_t i = 0; i < ArgCount(state); ++i) {
    const cmgen_variable& v = state->routine->variables[i];
    if (Unused(v)) continue;
    // The storage class and the class bits are both required for the added reference, except that
    // an ANY_TYPE argument gets one regardless. Arrays are left out.
    if (!v.isArray && ((NamesClass(v.type) && StorageClass(v) == 3) || v.type == ANY_TYPE))
      cmgen_write(state, L"    otcg_add_object_argument_reference( _obThis, & _passedArgs[ %u ] );\n", i);
    if (NamesClass(v.type)) cmgen_write(state, L" ob_set_data_type( & _passedArgs[ %u ], %d );\n", i, v.type);
  }
}

void initializeLocalVariables(cmgen_state* state) {
  if (state->comments) cmgen_write(state, L" /* initialization of local variables */\n");
  for (uint32_t j = 0; j < LocalCount(state); ++j) {
    const cmgen_variable& v = Local(state, j);
    const cmgen_name name = cmgenic_localName(j);
    // An unused local is still an element of the array, so it is marked NO_TYPE and not left with
    // whatever the memory held.
    if (Unused(v)) {
      cmgen_write(state, L" /* Unused Local */\n ob_set_data_type( &%s, NO_TYPE );\n", name.c_str());
      continue;
    }
    uint32_t flags = v.flags & 0xFFFF;
    // Storage class 4 is written to the data node as class 3: flags of 0x1000 become 0x0C00. The
    // variable's own flags stay as they are, so cmgen_arrayInitial and the clean-up still see
    // class 4.
    if (StorageClass(v) == 4) flags = (flags & ~0x1000u) | 0x0C00u;
    cmgen_write(state, L" /* Local '%s' */\n ob_set_data_flags( &%s, 0x%X );\n ob_set_data_type( &%s, %d );\n",
                v.name.c_str(), name.c_str(), flags, name.c_str(), static_cast<int>(v.type & 0xFFFF));
    // Flags and type are written before any of these set the value. The array with initial values
    // is tested first, because it would also satisfy the plain array test.
    if (cmgen_arrayInitial(state, v)) InitializeArrayLocalValues(state, name.c_str(), v);
    else if (v.isArray) InitializeArrayLocal(state, name.c_str(), v);
    else InitializeLocalValue(state, name.c_str(), v.type, v.initial);
    cmgen_write(state, L"\n");
  }
  if (state->comments) cmgen_write(state, L" /* initialization of local temperaries */\n");
}

void cleanupLocalVariables(cmgen_state* state) {
  if (state->comments) cmgen_write(state, L" /* cleanup of local variables */\n");
  cmgen_write(state, L" {\n");
  for (uint32_t i = 0; i < ArgCount(state); ++i) {
    const cmgen_variable& v = state->routine->variables[i];
    const uint32_t storage = StorageClass(v);
    // Arguments of other storage classes are not released by this routine, and unused ones are
    // passed over just as in initializeArguments.
    if (!Unused(v) && (storage == 3 || storage == 4 || v.type == ANY_TYPE))
      cmgen_write(state, L"    ot_free_out_node( _obThis, &_passedArgs[ %u ] );\n", i);
  }
  for (uint32_t j = 0; j < LocalCount(state); ++j) {
    const cmgen_variable& v = Local(state, j);
    const uint32_t storage = StorageClass(v);
    // Cursor and procedure locals are passed over here whatever their storage class.
    if (Unused(v) || v.type == CURSOR_TYPE || v.type == PROC_TYPE) continue;
    // BINARY_TYPE is released in any storage class, unlike the other types, which depend on class
    // 3 or 4 or on being ANY_TYPE.
    if (storage == 3 || storage == 4 || v.type == ANY_TYPE || v.type == BINARY_TYPE)
      cmgen_write(state, L" ot_free_out_node( _obThis, &%s ); /* %s */\n", cmgenic_localName(j).c_str(),
                  v.name.c_str());
  }
  cmgen_write(state, L" }\n");
}
