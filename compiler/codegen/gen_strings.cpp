// The C of string and blob concatenation, of the conversions between strings, characters
// and character arrays, of blob(), and of the checked conversions of any values to a fixed
// type (cg_families.h).
#include <string>

#include "codegen/cg_families.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"

namespace {

void Text(cmgen_state* state, const wchar_t* text) { cmgen_write(state, L"%s", text); }
void Value(cmgen_state* state, const cmgenic_node* x, uint32_t type = 0) { cmgen_rValueForNode(state, x, type); }
void Null(cmgen_state* state, const cmgenic_node* x) { cmgen_rValueNullForNode(state, x); }

const wchar_t* TypeName(cmgen_state* state, const cmgenic_node* node) {
  return cmgen_typeEntry(state, node->type)->constant;
}

// " if( ! null(A) )\n     {\n" · the conversion · "     }\n else\n     {\n" · null result.
void CharToString(cmgen_state* state, cmgenic_node* node, const wchar_t* function) {
  cmgen_write(state, L" if( ! ");
  Null(state, node->a);
  cmgen_write(state, L" )\n     {\n");
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        cmgen_write(state, L"%s( _obThis, ", function);
        Value(state, node->a);
        cmgen_write(state, L" )");
      },
      [&] { Text(state, L"FALSE"); });
  cmgen_write(state, L"     }\n else\n     {\n");
  cmgen_assignTemp(
      state, node, 1, [&] { Text(state, L"NULL"); }, [&] { Text(state, L"TRUE"); });
  cmgen_write(state, L"     }\n");
}

void FreeString(cmgen_state* state, const cmgenic_node* node, const cmgenic_node* string) {
  if (!node->aux2) return;
  cmgen_write(state, L" if(  ");
  Value(state, string);
  cmgen_write(state, L" != NULL )\n     ob_free_value( _obThis, ");
  Value(state, string);
  cmgen_write(state, L" );\n");
}

}  // namespace

CMGEN_TRANSLATOR(optrn_cat) {
  (void)words;
  cmgenic_node* a = cmgenic_stackAt(state, 2);
  cmgenic_node* b = cmgenic_stackAt(state, 1);
  if (!a || !b) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->a = a;
  r->b = b;
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_cat_pop) {
  (void)words;
  cmgenic_node* b = cmgenic_pop(state);
  cmgenic_node* a = cmgenic_pop(state);
  if (!a || !b) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  // The operands the p-code releases: 297 the left, 298 the right, 299 both.
  const uint16_t p = entry->pcode;
  r->a = (p == 297 || p == 299) ? a : nullptr;
  r->b = (p == 298 || p == 299) ? b : nullptr;
  if (state->nodes) cmgen_copyType(state, r, state->nodes->previous);
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_blob) {
  if (words[2] != 1 && words[2] != 2)
    return cmgen_fail(state, L"%s at %u has %u arguments; blob() takes one or two.", RtTypeCodeName(entry->pcode),
                      offset, words[2]);
  cmgenic_node* b = cmgenic_pop(state);
  cmgenic_node* a = words[2] == 2 ? cmgenic_pop(state) : nullptr;
  if (!b || (words[2] == 2 && !a)) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->a = a;
  r->b = b;
  r->aux1 = words[1];
  r->flags |= CMGEN_PURE_INTRINSIC;
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_GENERATOR(opgen_cat) {
  const uint32_t type = node->type;
  cmgen_write(state, L"\tif( %s( _obThis, ", node->entry->text);
  Value(state, node->a, type);
  cmgen_write(state, L", ");
  Null(state, node->a);
  cmgen_write(state, L", ");
  Value(state, node->b, type);
  cmgen_write(state, L", ");
  Null(state, node->b);
  cmgen_write(state, L" ) == FAILURE )\n\t\t{\n\t\tRT_ERROR;\n\t\t}\n");
  return 1;
}

CMGEN_GENERATOR(opgen_conv_any_math) {
  cmgen_write(state, L"\tCHECK_ANY_MATH_TYPE( _obThis, ");
  cmgen_referenceForNode(state, node->a);
  cmgen_write(state, L", %s )\n\t\t{\n", TypeName(state, node));
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        cmgen_write(state, L"%s( _obThis, ", node->entry->text);
        cmgen_referenceForNode(state, node->a);
        cmgen_write(state, L" )");
      },
      [&] { Null(state, node->a); });
  cmgen_write(state, L"\t\t}\n");
  return 1;
}

namespace {

// Strings and blobs: the null flag is read before the conversion, which may release A.
void ConvertAnyKeepingNull(cmgen_state* state, cmgenic_node* node, const wchar_t* check) {
  cmgen_write(state, L"\t%s( _obThis, ", check);
  cmgen_referenceForNode(state, node->a);
  cmgen_write(state, L", %s )\n\t\t{\n\t\tBOOL _bBackupNullFlag = ", TypeName(state, node));
  Null(state, node->a);
  cmgen_write(state, L";\n ");
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        cmgen_write(state, L"%s( _obThis, ", node->entry->text);
        cmgen_referenceForNode(state, node->a);
        cmgen_write(state, L" )");
      },
      [&] { Text(state, L" _bBackupNullFlag"); });
  cmgen_write(state, L"\t\t}\n");
}

}  // namespace

CMGEN_GENERATOR(opgen_conv_any_string) {
  ConvertAnyKeepingNull(state, node, L"CHECK_ANY_STRING_TYPE");
  return 1;
}

CMGEN_GENERATOR(opgen_conv_any_binary) {
  ConvertAnyKeepingNull(state, node, L"CHECK_ANY_BINARY_TYPE");
  return 1;
}

CMGEN_GENERATOR(opgen_conv_any_exact) {
  cmgen_write(state, L"\tCHECK_ANY_EXACT_TYPE( _obThis, ");
  cmgen_referenceForNode(state, node->a);
  cmgen_write(state, L", %s )\n\t\t{\n", TypeName(state, node));
  cmgen_assignTemp(
      state, node, 1, [&] { Value(state, node->a, node->type); }, [&] { Null(state, node->a); });
  cmgen_write(state, L"\t\t}\n");
  return 1;
}

CMGEN_GENERATOR(opgen_conv_any_enum) {
  cmgen_write(state, L"\tCHECK_ANY_ENUM_TYPE( _obThis, ");
  cmgen_referenceForNode(state, node->a);
  cmgen_write(state, L", _pGroup, %u )\n\t\t{\n", node->aux2);
  cmgen_assignTemp(
      state, node, 1, [&] { Value(state, node->a, node->type); }, [&] { Null(state, node->a); });
  cmgen_write(state, L"\t\t}\n");
  return 1;
}

CMGEN_GENERATOR(opgen_str_to_char) {
  cmgen_write(state, L" if( ! ");
  Null(state, node->a);
  cmgen_write(state, L" && ");
  Value(state, node->a);
  cmgen_write(state, L" != NULL )\n     {\n");
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        Value(state, node->a);
        cmgen_write(state, L"[ 0 ]");
      },
      [&] { Text(state, L"FALSE"); });
  if (node->aux2) {
    cmgen_write(state, L"     ob_free_value( _obThis, ");
    Value(state, node->a);
    cmgen_write(state, L" );\n");
  }
  cmgen_write(state, L"     }\n else\n     {\n");
  cmgen_assignTemp(
      state, node, 1, [&] { Text(state, L"'\\0'"); }, [&] { Text(state, L"TRUE"); });
  cmgen_write(state, L"     }\n");
  return 1;
}

CMGEN_GENERATOR(opgen_char_to_str) {
  CharToString(state, node, L"ot_get_string_from_char");
  return 1;
}

CMGEN_GENERATOR(opgen_array_to_string) {
  CharToString(state, node, L"ot_get_string_from_chararray");
  return 1;
}

CMGEN_GENERATOR(opgen_string_to_array) {
  cmgen_write(state,
              L" {\n OB_DATA     _ResultNode;\n\n ob_set_data_ptr_val( &_ResultNode, NULL );\n"
              L" ot_create_chararray_from_string( _obThis, ");
  Value(state, node->a);
  cmgen_write(state, L", &_ResultNode );\n");
  cmgen_assignTemp(
      state, node, 0, [&] { Text(state, L"ob_get_data_arrayinst( &_ResultNode )"); }, [&] { Text(state, L"FALSE"); });
  FreeString(state, node, node->a);
  cmgen_write(state, L" }\n");
  return 1;
}

CMGEN_GENERATOR(opgen_blob) {
  const cmgenic_node* v = node->a ? node->a : node->b;
  cmgen_write(state, L"\t{\n\tPSH_BINARY\t_TempBlob\t= NULL;\n\tif( ! ");
  Null(state, v);
  cmgen_write(state, L" )\n\t\t{\n");
  if (node->a || node->b->type == STRING_TYPE) {
    cmgen_write(state, L"\t\tLONG\t_strLen;\n        int \t _nEncoding = 1;\n");
    if (node->a) {
      cmgen_write(state, L"        _nEncoding = ");
      if (node->b->kind == CMGEN_CONSTANT_NODE) cmgen_rValueConst(state, node->b);
      else Value(state, node->b);
      cmgen_write(state, L";\n");
    }
    cmgen_write(state, L"\t    _TempBlob = ot_string_to_binary(_obThis,");
    Value(state, v);
    cmgen_write(state, L",_nEncoding);\n");
  } else {
    cmgen_write(state, L"\t    _TempBlob = ot_bytearray_to_binary(_obThis,");
    Value(state, node->b);
    cmgen_write(state, L");\n");
  }
  if (node->aux1) {
    cmgen_write(state, L"\t\tob_free_value( _obThis, ");
    Value(state, v);
    cmgen_write(state, L" );\n");
  }
  cmgen_write(state, L"\t\t}\n");
  cmgen_assignTemp(
      state, node, 0, [&] { Text(state, L"_TempBlob"); }, [&] { Null(state, v); });
  cmgen_write(state, L"\t}\n");
  return 1;
}

CMGEN_TRANSLATOR(optrn_conv_stackAt_object) {
  if (!optrn_conv_stackAt(state, entry, words, offset)) return 0;
  // The node the conversion just listed takes the class the p-code names.
  cmgenic_node* r = state->nodes->previous;
  r->classGroup = state->group;
  uint32_t classId = words[2];
  r->classId = RtResolveClassRef(state->routine->session, &r->classGroup, &classId) ? classId : RT_NO_ENTRY;
  return 1;
}

CMGEN_GENERATOR(opgen_conv_any_object) {
  const std::wstring a = L"&" + cmgenic_tempName(state, node->a);
  cmgen_write(
      state,
      L"\tCHECK_ANY_OBJECT_TYPE( _obThis, %s, _pGroup, %u )\n\t{\n\tif( ob_get_data_group( %s ) == OB_ARRAY )\n\t\t{\n",
      a.c_str(), node->aux2, a.c_str());
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        cmgen_write(state, L"ot_convert_array_to_object( _obThis, ob_get_data_arrayinst( %s ), %u )", a.c_str(),
                    node->aux2);
      },
      [&] { Text(state, L"FALSE"); });
  cmgen_write(state, L"\t\t}\n\telse\n\t\t{\n        POB_RUNTIME_INST rtinstTemp;\n\n        rtinstTemp=");
  Value(state, node->a, node->type);
  cmgen_write(state,
              L";\n        if (ob_rtinst_defined(rtinstTemp) && ob_is_rtinst_autoinstantiate(_obThis, rtinstTemp))\n"
              L"            rtinstTemp=ob_copy_rtinst(_obThis, rtinstTemp);\n");
  cmgen_assignTemp(
      state, node, 1, [&] { Text(state, L"rtinstTemp"); }, [&] { Null(state, node->a); });
  cmgen_write(state, L"\t\t}\n\t}\n");
  return 1;
}

CMGEN_TRANSLATOR(optrn_string_to_bounded_array) {
  cmgenic_node* string = cmgenic_stackAt(state, words[1]);
  if (!string || words[1] < 3) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->aux2 = words[2];
  r->flags |= CMGEN_HAS_ARGS;
  r->args.assign(1, string);
  r->a = cmgenic_pop(state);
  r->b = cmgenic_pop(state);
  cmgenic_addNodeToEnd(state, r);
  // In place of the string, which the two bounds no longer cover.
  cmgenic_replaceStackAt(state, words[1] - 2u, r);
  return 1;
}

CMGEN_GENERATOR(opgen_string_to_bounded_array) {
  const cmgenic_node* s = node->args[0];
  cmgen_write(
      state,
      L" {\n OB_DATA     _ResultNode;\n LONG        _Bounds[2];\n\n ob_set_data_ptr_val( &_ResultNode, NULL );\n"
      L" _Bounds[0] = ");
  Value(state, node->a);
  cmgen_write(state, L";\n _Bounds[1] = ");
  Value(state, node->b);
  cmgen_write(state, L";\n ot_create_bounded_chararray_from_string( _obThis, ");
  Value(state, s);
  cmgen_write(state, L", _Bounds, &_ResultNode );\n");
  cmgen_assignTemp(
      state, node, 0, [&] { Text(state, L"ob_get_data_arrayinst( &_ResultNode )"); }, [&] { Text(state, L"FALSE"); });
  FreeString(state, node, s);
  cmgen_write(state, L" }\n");
  return 1;
}
