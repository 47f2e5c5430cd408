// The C of the object pronouns (the enclosing object, the outermost one, the n-th enclosing
// one), of object creation by class and by name, and of destruction (cg_families.h). The
// object the routine runs for is pushed by the calls' translators (gen_calls.cpp).
#include <cwchar>
#include <string>

#include "codegen/cg_families.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"

namespace {

// The class a class is nested in, RT_NO_ENTRY when it is not nested or not known.
uint32_t Within(RtSession* session, RtClassGroup* group, uint32_t classId) {
  RtClassInfo info{};
  // The tests run left to right, so a null group or RT_NO_ENTRY never reaches RtReflectClass. A
  // failed lookup gives the same answer, and optrn_push_parent sees one value for every reason to
  // stop climbing.
  if (!group || classId == RT_NO_ENTRY || !RtReflectClass(session, group, classId, &info)) return RT_NO_ENTRY;
  return info.within;
}

// The system class an object nested in nothing reports as its parent.
constexpr uint32_t kSystemParentClass = 16512;

// The callers here pass an empty test because they have already written the whole if head. The
// block must follow that head directly, or it would no longer be its body.
void RaiseUnless(cmgen_state* state, const wchar_t* test) {
  cmgen_write(state, L"%s     {\n     RT_ERROR;\n     }\n", test);
}

}  // namespace

// Climbs the nesting of the classes at translation time, only to find the static type of the
// result. The climb through the live objects is left to the C that the generators write.
CMGEN_TRANSLATOR(optrn_push_parent) {
  RtSession* session = state->routine->session;
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->classGroup = state->routine->group;
  r->classId = state->routine->classId;
  const uint16_t p = entry->pcode;
  // 34 one level, 466 at most word 1 levels, 35 until a class nested in nothing.
  const uint32_t levels = p == 34 ? 1u : p == 466 ? words[1] : 0xFFFFFFFFu;
  // opgen_push_nth_parent prints this number as its loop count.
  if (p == 466) r->aux2 = words[1];
  uint32_t last = r->classId;
  // With B nested in A and C in B, word 1 = 2 takes C to B and then to A. With 3 the third pass
  // finds A nested in nothing and stops, leaving A as the type.
  for (uint32_t i = 0; i < levels; ++i) {
    const uint32_t within = Within(session, r->classGroup, r->classId);
    if (within == RT_NO_ENTRY) {
      // Only the one-level form falls back to the system class. The other two keep the last class
      // reached, which for 35 is the outermost one.
      if (p == 34) {
        r->classGroup = RtSystemGroup(session);
        r->classId = last = kSystemParentClass;
      }
      break;
    }
    // The id and its group change together, so both are resolved in locals and stored only on
    // success. A failed resolve leaves the node at the last class that was resolved.
    uint32_t classId = within;
    RtClassGroup* group = r->classGroup;
    if (!RtResolveClassRef(session, &group, &classId)) break;
    r->classGroup = group;
    r->classId = last = classId;
  }
  r->declaredType = static_cast<uint16_t>(RT_TYPE_GROUP | (last & RT_TYPE_INDEX_MASK));
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_new) {
  uint32_t size = 0;
  const auto* reference =
      static_cast<const uint8_t*>(RtGetConstant(state->routine->session, state->group, cmgen_long(words, 1), &size));
  // A creation reference takes six bytes: four for the index of the name, then two for the class
  // word, low byte first. Bytes 2C 01 00 00 05 40 give name 300 and class word 16389.
  if (!reference || size < 6)
    return cmgen_fail(state, L"%s at %u names creation reference %u, which the group does not hold.",
                      RtTypeCodeName(entry->pcode), offset, cmgen_long(words, 1));
  const uint32_t nameIndex =
      reference[0] | reference[1] << 8 | reference[2] << 16 | static_cast<uint32_t>(reference[3]) << 24;
  const uint32_t classWord = reference[4] | reference[5] << 8;
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->flags |= CMGEN_IN_DATA_NODE;
  r->aux2 = classWord;
  cmgen_transformType(state, classWord, r);
  // Set after cmgen_transformType, so the node is an OBJECT_TYPE whatever type the class word led
  // to.
  r->type = OBJECT_TYPE;
  if (entry->pcode == 45) {
    r->aux1 = 1;
    uint32_t bytes = 0;
    // The node keeps this pointer and no copy, so the constant must live until opgen_new_local
    // writes the text. A missing or unterminated name becomes the empty text.
    const auto* name =
        static_cast<const wchar_t*>(RtGetConstant(state->routine->session, state->group, nameIndex, &bytes));
    // A text must end inside its pooled block.
    r->text = name && bytes >= 2 && std::wmemchr(name, 0, bytes / 2) ? name : L"";
  }
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_new_using) {
  cmgenic_node* a = cmgenic_pop(state);
  if (!a) return cmgen_fail(state, L"%s at %u finds no class name on the stack.", RtTypeCodeName(entry->pcode), offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->flags |= CMGEN_IN_DATA_NODE;
  r->a = a;
  // A word other than zero makes opgen_new_using free the name string after the creation.
  r->aux1 = words[1];
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_GENERATOR(opgen_push_parent) {
  cmgen_write(state, L" CHECK_VALID_OBJECT( _This, FALSE )\n     {\n");
  cmgen_startTempAssignForNode(state, node, 1);
  cmgen_write(state, L"%s( _obThis, _This )", node->entry->text);
  cmgen_middleTempAssignForNode(state, node, 1);
  cmgen_write(state, L"FALSE");
  cmgen_endTempAssignForNode(state, node, 1);
  // The test reads the temp, so it has to follow the finished assignment. For the other opcodes an
  // undefined result is passed on without an error.
  if (node->entry->pcode == 34) {
    cmgen_write(state, L"     if( ! ob_rtinst_defined( ");
    cmgen_rValueForNode(state, node, 0);
    cmgen_write(state, L" ) )\n         {\n         NO_PARENT_ERROR;\n         }\n");
  }
  cmgen_write(state, L"     }\n");
  return 1;
}

// The written loop tests after each step, so an undefined instance is never used for the next one.
// A count of 0 runs no step and yields _This itself.
CMGEN_GENERATOR(opgen_push_nth_parent) {
  cmgen_write(state,
              L" CHECK_VALID_OBJECT( _This, FALSE )\n     {\n     INT _Num;\n     POB_RUNTIME_INST _Rtinst;\n"
              L"     _Rtinst = _This;\n     for ( _Num = %ld; _Num > 0; _Num-- )\n         {\n"
              L"            _Rtinst = ob_get_rtinst_nested_inst( _obThis, _Rtinst );\n"
              L"         if( ! ob_rtinst_defined( _Rtinst ) )\n             {\n             NO_PARENT_ERROR;\n"
              L"             }\n         }\n",
              static_cast<long>(node->aux2));
  // _Rtinst is local to the written block, so the temp must be assigned before the closing brace.
  cmgen_startTempAssignForNode(state, node, 1);
  cmgen_write(state, L"_Rtinst");
  cmgen_middleTempAssignForNode(state, node, 1);
  cmgen_write(state, L"FALSE");
  cmgen_endTempAssignForNode(state, node, 1);
  cmgen_write(state, L"     }\n");
  return 1;
}

CMGEN_GENERATOR(opgen_new) {
  cmgen_write(state, L" if( ob_create_object( _obThis, ");
  cmgen_referenceForNode(state, node);
  cmgen_write(state, L", _pGroup, %u ) == FAILURE )\n", node->aux2);
  RaiseUnless(state, L"");
  return 1;
}

CMGEN_GENERATOR(opgen_new_local) {
  // The class name as a literal of any length.
  cmgen_write(state, L" if( FAILED (ob_create_object_using( _obThis, ");
  cmgen_referenceForNode(state, node);
  cmgen_write(state, L",_This, ");
  cmgen_stringLiteral(state, node->text ? node->text : L"");
  // When the creation fails with an exception already thrown, the written test is false and
  // RT_ERROR is not raised on top of it.
  cmgen_write(state, L" )) && !(_obThis->thrown_exception) )\n");
  RaiseUnless(state, L"");
  return 1;
}

// Writes one if / else if chain, so a null class name raises INVALID_OBJECT_ERROR and the creation
// is not tried. The name's expression is written several times and must bear repeated evaluation.
CMGEN_GENERATOR(opgen_new_using) {
  cmgen_write(state, L" if( ");
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state,
              L" )\n     {\n     INVALID_OBJECT_ERROR;\n     }\n else if( FAILED (ob_create_object_using( _obThis, ");
  cmgen_referenceForNode(state, node);
  cmgen_write(state, L", _This, ");
  cmgen_rValueForNode(state, node->a, STRING_TYPE);
  cmgen_write(state, L" )) && !(_obThis->thrown_exception) )\n");
  RaiseUnless(state, L"");
  // This else closes the chain, so it must come straight after the RT_ERROR block. The free runs
  // after a success and also after a failure that threw an exception.
  if (node->aux1) {
    cmgen_write(state, L" else\n     {\n     ob_free_value( _obThis, ");
    cmgen_rValueForNode(state, node->a, STRING_TYPE);
    cmgen_write(state, L" );\n     }\n");
  }
  return 1;
}

// Destroying a null or undefined object does nothing. The null test stands first in the written
// condition, so the value of a null operand is not read.
CMGEN_GENERATOR(opgen_destroy) {
  cmgen_write(state, L" if( ! ");
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L" && ob_rtinst_defined( ");
  cmgen_rValueForNode(state, node->a, OBJECT_TYPE);
  cmgen_write(state, L" ) )\n     {\n     if( ob_destroy_rtinst( _obThis, ");
  cmgen_rValueForNode(state, node->a, OBJECT_TYPE);
  cmgen_write(state, L" ) == FAILURE )\n         {\n         RT_ERROR;\n         }\n     }\n");
  return 1;
}
