// The C of arrays: array literals, conversions to bounded and unbounded form, the bound
// functions, subscript arithmetic, element reads and element lvalues (cg_families.h).
// Subscripts are zero-based ULONG offsets; ULONG_MAX marks one that failed its check.
#include <string>

#include "codegen/cg_families.h"
#include "kxruntime/rt_pcode.h"

namespace {

// The text goes through "%s", so a percent sign in it is not taken as a format.
void Text(cmgen_state* state, const wchar_t* text) { cmgen_write(state, L"%s", text); }
// The default type 0 is NO_TYPE: the value is written without asking for a particular type.
void Value(cmgen_state* state, const cmgenic_node* x, uint32_t type = 0) { cmgen_rValueForNode(state, x, type); }
void Null(cmgen_state* state, const cmgenic_node* x) { cmgen_rValueNullForNode(state, x); }
// Asks for ARRAY_TYPE whatever the node's own type is, since the array may sit in an ANY_TYPE
// value.
void ArrayOf(cmgen_state* state, const cmgenic_node* x) { cmgen_rValueForNode(state, x, ARRAY_TYPE); }

cmgenic_node* NewValue(cmgen_state* state, cmgen_translation_entry* entry, uint32_t offset) {
  return cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
}

// The list fixes the order in which the C is generated and the stack hands the value to the opcode
// that uses it; a result needs both. Until this call the node belongs to its translator alone,
// which is why the failure paths delete it themselves.
void ListAndPush(cmgen_state* state, cmgenic_node* r) {
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
}

// Pops n values into the node's list, the last entry first.
bool PopList(cmgen_state* state, cmgenic_node* r, uint32_t n, bool lastFirst, uint32_t flags) {
  // The count is checked before anything is popped, so the loop can use each popped node without a
  // null test and a failure leaves the stack as it was. A count of 0 succeeds with an empty list.
  if (n > static_cast<uint32_t>(state->top - state->stackBase)) return false;
  r->flags |= CMGEN_HAS_ARGS;
  r->args.assign(n, nullptr);
  for (uint32_t i = 0; i < n; ++i) {
    cmgenic_node* x = cmgenic_pop(state);
    x->flags |= flags;
    // With `lastFirst` the list ends up in push order: for v0, v1, v2 the first pop is v2 and goes
    // to index 2. Without it the list is in pop order, so v2 is at index 0.
    r->args[lastFirst ? n - 1 - i : i] = x;
  }
  return true;
}

// The checks after a conversion: a null result has its data removed, no result is an error.
void ConversionChecks(cmgen_state* state, cmgenic_node* node) {
  // The null flag is copied from the source value, but the conversion call runs whatever that flag
  // is. A null source can therefore still yield an array, whose data is removed here.
  cmgen_write(state, L"\n if( ");
  Null(state, node);
  cmgen_write(state, L" )\n     ob_remove_array_data( _obThis, ");
  Value(state, node);
  cmgen_write(state, L", TRUE );\n\n if( ");
  Value(state, node);
  cmgen_write(state, L" == NULL )\n     {\n     RT_ERROR;\n     }\n");
}

// The else part of a subscript check.
void SubscriptFailure(cmgen_state* state, cmgenic_node* node) {
  // Starts by closing the block of the accepted subscript, so the caller must have left exactly
  // that one block open. A null subscript and one out of range raise different errors, but both
  // leave ULONG_MAX in the temporary, the mark that the later index and offset code tests for. The
  // null flag is that of the subscript itself.
  cmgen_write(state, L"     }\n else\n     {\n     if( ");
  Null(state, node->a);
  cmgen_write(state,
              L" )\n         {\n         ARRAY_NULL_SUBSCRIPT_ERROR;\n         }\n     else\n         {\n"
              L"         ARRAY_BOUNDS_ERROR;\n         }\n");
  cmgen_assignTemp(
      state, node, 1, [&] { Text(state, L"ULONG_MAX"); }, [&] { Null(state, node->a); });
  cmgen_write(state, L"     }\n");
}

}  // namespace

CMGEN_TRANSLATOR(optrn_arraylist) {
  cmgenic_node* r = NewValue(state, entry, offset);
  // The values are kept in push order and flagged for data nodes, because the generated loop
  // fetches them from _obdataArray by consecutive index.
  if (!PopList(state, r, words[3], true, CMGEN_IN_DATA_NODE)) {
    delete r;
    return cmgen_tooFewValues(state, entry, offset);
  }
  // The slot of the first value is where the array itself goes.
  ListAndPush(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_xform_to_bounded) {
  cmgenic_node* r = NewValue(state, entry, offset);
  r->elementType = r->declaredType = words[1];
  // Word 2 is the number of dimensions, each with two bounds: 2 dimensions take four values off
  // the stack. With 0 nothing is popped and the generator falls back on a single dimension from 1
  // to the upper bound in the words.
  const uint32_t n = 2u * words[2];
  cmgenic_node* a = nullptr;
  // The bounds lie above the array on the stack, so they must be popped first.
  if (!PopList(state, r, n, false, 0) || !(a = cmgenic_pop(state))) {
    delete r;
    return cmgen_tooFewValues(state, entry, offset);
  }
  r->a = a;
  if (entry->pcode == 458) {
    // In `aux1`, bit 4 passes the array by reference, bit 1 adds a last boolean argument and bit 2
    // makes that argument TRUE. Opcode 427 thus gives 3 or 1 depending on word 5, and other
    // opcodes leave 0.
    r->aux1 = 4;
    a->flags |= CMGEN_IN_DATA_NODE;
  } else if (entry->pcode == 427) {
    r->aux1 = words[5] ? 3 : 1;
  }
  ListAndPush(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_xform_to_unbounded) {
  cmgenic_node* a = cmgenic_pop(state);
  if (!a) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = NewValue(state, entry, offset);
  r->a = a;
  if (entry->pcode == 457) {
    r->aux1 = 1;
    // The generator passes this operand by reference, so it needs a data node that can be referred
    // to.
    a->flags |= CMGEN_IN_DATA_NODE;
  }
  r->elementType = r->declaredType = words[1];
  ListAndPush(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_array_bound_info) {
  // The value at word 3 is pushed first, so the one at word 1 ends on top and is the first to be
  // popped. Each is a constant in the constant list, wrapped in a holder node that can stand on
  // the stack like any computed value.
  for (const uint32_t value : {cmgen_long(words, 3), cmgen_long(words, 1)}) {
    cmgenic_node* v = NewValue(state, entry, offset);
    cmgenic_node* k = cmgenic_createNode(state, CMGEN_CONSTANT_NODE, offset, entry);
    v->type = v->declaredType = k->type = k->declaredType = LONG_TYPE;
    v->flags |= CMGEN_HOLDER;
    v->a = k;
    k->aux2 = value;
    cmgenic_addConstNode(state, k);
    ListAndPush(state, v);
  }
  return 1;
}

CMGEN_TRANSLATOR(optrn_array_bound) {
  // Word 1 is the number of arguments. The dimension was pushed after the array, so it comes off
  // first; without one, `b` stays null and the generator writes dimension 1.
  cmgenic_node* b = words[1] == 2 ? cmgenic_pop(state) : nullptr;
  cmgenic_node* a = cmgenic_pop(state);
  if (!a || (words[1] == 2 && !b)) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = NewValue(state, entry, offset);
  r->a = a;
  r->b = b;
  r->aux1 = entry->pcode == 441 ? 1 : 0;
  ListAndPush(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_array_calc_simple_bound) {
  cmgenic_node* a = cmgenic_pop(state);
  if (!a) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = NewValue(state, entry, offset);
  r->a = a;
  // Opcode 431 carries no bound of its own. 0x7FFFFFFF is the largest signed 32-bit value, so for
  // it the upper test accepts every 32-bit subscript of 1 or more.
  r->aux2 = entry->pcode == 431 ? 0x7FFFFFFFu : cmgen_long(words, 1);
  ListAndPush(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_array_calc_complex_bound) {
  cmgenic_node* r = NewValue(state, entry, offset);
  // From the top the stack holds the upper bound, the lower bound, the subscript and, when word 3
  // is set, the offset built from the earlier subscripts. Push order puts the lower bound at index
  // 0 and the upper at index 1, as the generator expects.
  cmgenic_node* a = nullptr;
  if (!PopList(state, r, 2, true, 0) || !(a = cmgenic_pop(state))) {
    delete r;
    return cmgen_tooFewValues(state, entry, offset);
  }
  r->a = a;
  if (words[3] && !(r->b = cmgenic_pop(state))) {
    delete r;
    return cmgen_tooFewValues(state, entry, offset);
  }
  // The multiplier of this dimension: how many items one step of the subscript moves.
  r->aux2 = cmgen_long(words, 1);
  ListAndPush(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_index) {
  (void)words;
  cmgenic_node* b = cmgenic_pop(state);
  cmgenic_node* a = cmgenic_pop(state);
  if (!a || !b) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = NewValue(state, entry, offset);
  r->a = a;
  r->b = b;
  cmgen_copyType(state, r, a);
  // Set after the copy, so that the result has the type of an element and not of the array.
  r->type = a->elementType;
  const uint16_t p = entry->pcode;
  // Marks the opcodes whose index must also be compared with the array's current number of items
  // when the C runs.
  r->aux1 = (p == 320 || p == 325 || p == 326 || p == 392 || p == 546) ? 1 : 0;
  if (p == 291) r->flags |= CMGEN_REFERENCE;
  if (p == 449) r->flags |= CMGEN_REFPKT;
  ListAndPush(state, r);
  return 1;
}

CMGEN_GENERATOR(opgen_arraylist_unbounded) {
  const uint32_t classWord = node->words[1], element = node->words[2];
  const uint32_t n = static_cast<uint32_t>(node->args.size());
  cmgen_write(state,
              L" {\n POB_DATA        _ArrayItem;\n POB_ARRAY_INST  _TempArray;\n OB_CLASS_HNDL   _arrayClassHndl;\n"
              L" ULONG           _ArrayIndex;\n ULONG           _ArgIndex;\n\n"
              L" ob_set_class_hndl( _arrayClassHndl, _GroupID, %u );\n"
              L"    _TempArray = ob_array_create_unbounded( _obThis, _arrayClassHndl, %u );\n"
              L"    ob_array_grow_unbounded( _obThis, _TempArray, %u, FALSE );\n\n",
              classWord, element, n);
  // The loop walks items and values in step from the slot of the first value, so the values must
  // fill consecutive slots: three values from slot 5 go from 5, 6, 7 to items 0, 1, 2. An empty
  // literal has no first value to take a slot from, hence the test.
  if (n > 0)
    cmgen_write(state,
                L" _ArgIndex = %lu;\n    for( _ArrayIndex = 0; _ArrayIndex < %lu ; ++_ArrayIndex, ++_ArgIndex )\n"
                L"     {\n        _ArrayItem = ob_array_index_unbounded( _obThis, _TempArray, _ArrayIndex );\n"
                L"        ot_init_data_node( _obThis, _ArrayItem, %u, %u );\n"
                L"        ot_set_lvalue( _obThis, _GroupID, _ArrayItem, &_obdataArray[ _ArgIndex ], FALSE );\n"
                L"     }\n",
                static_cast<unsigned long>(node->args[0]->slot), static_cast<unsigned long>(n), classWord, element);
  // The literal itself is not null, whatever its values are.
  cmgen_assignTemp(
      state, node, 0, [&] { Text(state, L"_TempArray"); }, [&] { Text(state, L"FALSE"); });
  cmgen_write(state, L" }\n");
  return 1;
}

CMGEN_GENERATOR(opgen_arraylist_bounded) {
  const uint32_t classWord = node->words[1], element = node->words[2];
  const uint32_t upper = cmgen_long(node->words, 4);
  const uint32_t n = static_cast<uint32_t>(node->args.size());
  cmgen_write(state,
              L" {\n POB_DATA        _ArrayItem;\n POB_ARRAY_INST  _TempArray;\n OB_CLASS_HNDL   _arrayClassHndl;\n\n"
              L" LONG            _Bounds[ 2 ];\n\n LONG            _ArrayIndex;\n LONG            _ArgIndex;\n\n"
              L" ob_set_class_hndl( _arrayClassHndl, _GroupID, %u );\n _Bounds[ 0 ] = 1;\n _Bounds[ 1 ] = %lu;\n"
              L"    _TempArray = ob_array_create_bounded( _obThis, %lu, _arrayClassHndl, %u, 1, _Bounds );\n\n",
              classWord, static_cast<unsigned long>(upper), static_cast<unsigned long>(upper), element);
  // The loop runs over all values, not only up to the bound, so that surplus ones reach the
  // release. With a bound of 2 and three values, indexes 0 and 1 are stored and index 2 is freed
  // and skipped. With a bound of 5 and two values, the second loop initializes indexes 2 to 4.
  // Indexes count from 0 although the declared bounds start at 1.
  if (n > 0) {
    cmgen_write(
        state,
        L" _ArgIndex = %lu;\n    for( _ArrayIndex = 0; _ArrayIndex < %lu ; ++_ArrayIndex, ++_ArgIndex )\n     {\n",
        static_cast<unsigned long>(node->args[0]->slot), static_cast<unsigned long>(n));
    // Values beyond the bound are released.
    if (upper < n)
      cmgen_write(state,
                  L"        if ( _ArrayIndex >= %lu )\n            {\n"
                  L"            ot_free_out_node( _obThis, &_obdataArray[ _ArgIndex ] );\n            continue;\n"
                  L"            }\n",
                  static_cast<unsigned long>(upper));
    cmgen_write(state,
                L"        _ArrayItem = ob_array_index_bounded( _obThis, _TempArray, _ArrayIndex );\n"
                L"        ot_init_data_node( _obThis, _ArrayItem, %u, %u );\n"
                L"        ot_set_lvalue( _obThis, _GroupID, _ArrayItem, &_obdataArray[ _ArgIndex ], FALSE );\n"
                L"     }\n",
                classWord, element);
  }
  // Items without a value get the element type's initial value.
  if (n < upper)
    cmgen_write(state,
                L"    for( _ArrayIndex = %ld; _ArrayIndex < %lu; ++_ArrayIndex )\n     {\n"
                L"    _ArrayItem = ob_array_index_bounded( _obThis, _TempArray, _ArrayIndex );\n"
                L"        ot_init_data_node( _obThis, _ArrayItem, %u, %u );\n"
                L"        ob_init_var_data( _obThis, _ArrayItem, _pGroup );\n     }\n",
                static_cast<long>(n), static_cast<unsigned long>(upper), classWord, element);
  cmgen_assignTemp(
      state, node, 0, [&] { Text(state, L"_TempArray"); }, [&] { Text(state, L"FALSE"); });
  cmgen_write(state, L" }\n");
  return 1;
}

CMGEN_GENERATOR(opgen_xform_to_bounded) {
  const uint32_t element = node->words[1], upper = cmgen_long(node->words, 3);
  const uint32_t n = static_cast<uint32_t>(node->args.size());
  // The block gives _Bounds a scope of its own, so several conversions in one routine can each
  // declare it.
  cmgen_write(state, L" {\n");
  uint32_t dims = 1;
  if (n > 0) {
    cmgen_write(state, L" LONG            _Bounds[ %u ];\n", n);
    for (uint32_t i = 0; i < n; ++i) {
      cmgen_write(state, L" _Bounds[ %u ] = ", i);
      Value(state, node->args[i], LONG_TYPE);
      cmgen_write(state, L";\n");
    }
    // Two bounds make one dimension, so four values give 2.
    dims = n / 2;
  } else {
    cmgen_write(state, L" LONG            _Bounds[ 2 ];\n _Bounds[ 0 ] = 1;\n _Bounds[ 1 ] = %lu;\n",
                static_cast<unsigned long>(upper));
  }
  cmgen_assignTemp(
      state, node, 0,
      [&] {
        cmgen_write(state, L"%s( _obThis, ", node->entry->text);
        if (node->aux1 & 0x4) cmgen_referenceForNode(state, node->a);
        else ArrayOf(state, node->a);
        cmgen_write(state, L", %u, %lu, %u, _Bounds ", element, static_cast<unsigned long>(upper), dims);
        if (node->aux1 & 0x1) cmgen_write(state, L", %s )", (node->aux1 & 0x2) ? L"TRUE" : L"FALSE");
        else cmgen_write(state, L")");
      },
      [&] { Null(state, node->a); });
  ConversionChecks(state, node);
  cmgen_write(state, L" }\n");
  return 1;
}

CMGEN_GENERATOR(opgen_xform_to_unbounded) {
  cmgen_assignTemp(
      state, node, 0,
      [&] {
        cmgen_write(state, L"%s( _obThis, ", node->entry->text);
        if (node->aux1) cmgen_referenceForNode(state, node->a);
        else ArrayOf(state, node->a);
        cmgen_write(state, L", %u )", static_cast<unsigned>(node->words[1]));
      },
      [&] { Null(state, node->a); });
  ConversionChecks(state, node);
  return 1;
}

CMGEN_GENERATOR(opgen_array_bound) {
  // The generated tests are nested: a null array or dimension gives 0 with the null flag set, a
  // dimension below 1 or above the number of dimensions gives -1 and not null, and only what
  // passes both reaches the run-time call. For a two-dimensional array, dimensions 0 and 3 both
  // give -1.
  cmgen_write(state, L" if( ! ( ");
  Null(state, node->a);
  if (node->b) {
    cmgen_write(state, L" || ");
    Null(state, node->b);
  }
  cmgen_write(state, L" ))\n     {\n");
  if (node->b) {
    cmgen_write(state, L"     if( ( ");
    Value(state, node->b);
    cmgen_write(state, L" < 1 ) || ( ");
    Value(state, node->b);
    cmgen_write(state, L" > ob_array_num_dimensions( _obThis, ");
    ArrayOf(state, node->a);
    cmgen_write(state, L" ) ) )\n     {\n");
    cmgen_assignTemp(
        state, node, 1, [&] { Text(state, L"-1"); }, [&] { Text(state, L"FALSE"); });
    // The `else` is left without a body on purpose: the block written next becomes its body, or
    // stands alone when there was no dimension to test.
    cmgen_write(state, L"     }\n     else\n");
  }
  cmgen_write(state, L"     {\n");
  if (node->a->type == ANY_TYPE) {
    // An any value that holds no array has no bounds: -1, not null.
    cmgen_write(state, L" if (ob_get_data_group ( ");
    cmgen_referenceForNode(state, node->a);
    cmgen_write(state, L" ) != OB_ARRAY)\n\t\t{\n");
    cmgen_assignTemp(
        state, node, 1, [&] { Text(state, L"-1"); }, [&] { Text(state, L"FALSE"); });
    cmgen_write(state, L"\t\t}else\n");
  }
  cmgen_write(state, L"     {\n");
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        cmgen_write(state, L"%s( _obThis, ", node->entry->text);
        ArrayOf(state, node->a);
        cmgen_write(state, L", ");
        if (node->b) Value(state, node->b);
        else Text(state, L"1");
        cmgen_write(state, L" )");
      },
      [&] { Text(state, L"FALSE"); });
  // Closes the three blocks opened since the null test, so that the `else` belongs to that test.
  // Adding or removing a brace above must be matched here.
  cmgen_write(state, L"     }\n     }\n     }\n else\n     {\n");
  cmgen_assignTemp(
      state, node, 1, [&] { Text(state, L"0"); }, [&] { Text(state, L"TRUE"); });
  cmgen_write(state, L"     }\n");
  return 1;
}

CMGEN_GENERATOR(opgen_array_calc_simple_bound) {
  // Turns a subscript counted from 1 into an offset counted from 0: with a bound of 10, subscript
  // 1 gives 0, 10 gives 9, and 0 or 11 go to the failure part.
  cmgen_write(state, L" if( ! ");
  Null(state, node->a);
  cmgen_write(state, L" && ( ");
  Value(state, node->a);
  cmgen_write(state, L" >= 1 ) && ( ");
  Value(state, node->a);
  // The bound is printed as a signed number because the subscript it is compared with can be
  // negative.
  cmgen_write(state, L" <= %ld ) )\n     {\n", static_cast<long>(static_cast<int32_t>(node->aux2)));
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        cmgen_write(state, L"(ULONG) ");
        Value(state, node->a);
        cmgen_write(state, L" - 1");
      },
      [&] { Text(state, L"FALSE"); });
  SubscriptFailure(state, node);
  return 1;
}

CMGEN_GENERATOR(opgen_array_calc_complex_bound) {
  const cmgenic_node* lower = node->args[0];
  const cmgenic_node* upper = node->args[1];
  // No error is raised in this branch, as the check of the earlier subscript has already raised
  // it. The trailing `else` joins the `if` written next, so a failed offset is not used in the
  // arithmetic below.
  if (node->b) {
    // An earlier subscript that failed passes its mark on.
    cmgen_write(state, L" if( ");
    Null(state, node->b);
    cmgen_write(state, L" || ( ");
    Value(state, node->b);
    cmgen_write(state, L" == ULONG_MAX ) )\n     {\n");
    cmgen_assignTemp(
        state, node, 1, [&] { Text(state, L"ULONG_MAX"); }, [&] { Null(state, node->b); });
    cmgen_write(state, L"     }\n else ");
  } else {
    cmgen_write(state, L" ");
  }
  cmgen_write(state, L"if( ! ");
  Null(state, node->a);
  cmgen_write(state, L" && ( ");
  Value(state, node->a);
  cmgen_write(state, L" >= ");
  Value(state, lower);
  cmgen_write(state, L" ) && ( ");
  Value(state, node->a);
  cmgen_write(state, L" <= ");
  Value(state, upper);
  cmgen_write(state, L" ) )\n     {\n");
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        // Adds this dimension's share to the offset so far. With lower bounds of 1, a first
        // subscript of 3 and multiplier 1 gives 2; a second subscript of 2 with multiplier 3 gives
        // ( 2 - 1 ) * 3 + 2 = 5.
        cmgen_write(state, L"(ULONG) ( (ULONG) ( ");
        Value(state, node->a);
        cmgen_write(state, L" - ");
        Value(state, lower);
        cmgen_write(state, L" ) * %lu ", static_cast<unsigned long>(node->aux2));
        if (node->b) {
          cmgen_write(state, L" + ");
          Value(state, node->b);
        }
        cmgen_write(state, L" )");
      },
      [&] { Text(state, L"FALSE"); });
  SubscriptFailure(state, node);
  return 1;
}

CMGEN_GENERATOR(opgen_index) {
  const bool unbounded = node->aux1 != 0;
  if (state->comments) cmgen_write(state, L" /* %s */\n", cmgen_typeEntry(state, node->type)->constant);
  // The tests are joined by && so that the later ones run only for a subscript that is not null.
  // The ULONG_MAX comparison rejects the mark of a failed check before ot_array_index is called.
  cmgen_write(state, L" {\n POB_DATA    _Temp;\n if( ! ");
  Null(state, node->b);
  cmgen_write(state, L" && ( ");
  Value(state, node->b);
  cmgen_write(state, L" < ULONG_MAX )");
  if (unbounded) {
    cmgen_write(state, L" && ( ");
    Value(state, node->b);
    cmgen_write(state, L" < ob_array_num_items_unbounded( _obThis, ");
    ArrayOf(state, node->a);
    cmgen_write(state, L" ) )");
  }
  cmgen_write(state, L" )\n     {\n     _Temp = ot_array_index( _obThis, ");
  ArrayOf(state, node->a);
  cmgen_write(state, L", ");
  Value(state, node->b);
  cmgen_write(state, L" );\n");
  // An ANY_TYPE element carries its actual type with it, so the whole data node is copied instead
  // of a value and a null flag of a type known in advance.
  if (node->type == ANY_TYPE) {
    cmgen_write(state, L"     ob_copy_data_node( ");
    cmgen_referenceForNode(state, node);
    cmgen_write(state, L", _Temp );\n");
    cmgen_pushAnyFixup(state, node);
  } else {
    cmgen_assignTemp(
        state, node, 1, [&] { cmgen_rValueOB(state, L"_Temp", node->type, 0); },
        [&] { cmgen_rValueNullOB(state, L"_Temp", 0); });
  }
  cmgen_write(state, L"     }\n else\n     {\n");
  if (unbounded) {
    cmgen_write(state, L"     if( ");
    Value(state, node->b);
    cmgen_write(state, L" < ob_array_num_items_unbounded( _obThis, ");
    ArrayOf(state, node->a);
    cmgen_write(state, L" ) )\n         {\n         ARRAY_BOUNDS_ERROR;\n         }\n");
  }
  // An element that could not be read leaves a null result, set in the data node for ANY_TYPE and
  // in the temporary's null flag otherwise.
  if (node->type == ANY_TYPE) {
    cmgen_write(state, L"     ob_set_data_nullval( ");
    cmgen_referenceForNode(state, node);
    cmgen_write(state, L", TRUE );\n");
  } else {
    cmgen_assignTemp(
        state, node, 1, [&] { Text(state, L"0"); }, [&] { Text(state, L"TRUE"); });
  }
  cmgen_write(state, L"     }\n }\n");
  return 1;
}

// Yields the place of an element rather than its value. Only null and the ULONG_MAX mark are
// tested here; the number of items is not compared, and the subscript goes to ot_array_index as it
// is.
CMGEN_GENERATOR(opgen_index_lv) {
  cmgen_write(state, L" if( ! ");
  Null(state, node->b);
  cmgen_write(state, L" && ( ");
  Value(state, node->b);
  cmgen_write(state, L" < ULONG_MAX ) )\n     {\n");
  // A reference packet wraps the element's address, with the array's group, in the node's own data
  // node and then takes over the element's data type. The other form just keeps the pointer in the
  // node's variable.
  if (node->flags & CMGEN_REFPKT) {
    cmgen_write(state, L"     POB_DATA    _TempRef;\n     _TempRef = ot_array_index( _obThis, ");
    ArrayOf(state, node->a);
    cmgen_write(state, L", ");
    Value(state, node->b);
    cmgen_write(state, L" );\n     ot_build_simple_refarg( _obThis, ");
    cmgen_referenceForNode(state, node);
    cmgen_write(state, L", _TempRef, ob_array_group_id( _obThis, ");
    ArrayOf(state, node->a);
    cmgen_write(state, L" ) );\n     ob_set_data_type( ");
    cmgen_referenceForNode(state, node);
    cmgen_write(state, L", ob_get_data_type( _TempRef ) );\n");
  } else {
    cmgen_write(state, L"     ");
    cmgen_nameNode(state, node);
    cmgen_write(state, L" = ot_array_index( _obThis, ");
    ArrayOf(state, node->a);
    cmgen_write(state, L", ");
    Value(state, node->b);
    cmgen_write(state, L" );\n");
  }
  cmgen_write(state, L"     }\n else\n     {\n     RT_ERROR;\n     }\n");
  return 1;
}
