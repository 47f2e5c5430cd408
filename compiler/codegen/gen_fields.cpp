// The C of an object's fields, read and written through the object (cg_families.h), and of
// throwing an exception object.
#include <cwchar>

#include "codegen/cg_families.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"

namespace {

RtSession* Session(cmgen_state* state) { return state->routine->session; }

// The class that declares a field: the object's class or the ancestor of that name.
bool DeclaringClass(cmgen_state* state, const wchar_t* name, RtClassGroup** group, uint32_t* classId) {
  if (!*group || *classId == RT_NO_ENTRY) return false;
  if (!name) return true;
  for (int depth = 0; depth < 64; ++depth) {
    const wchar_t* own = RtClassNameInGroup(Session(state), *group, *classId & RT_TYPE_INDEX_MASK);
    if (own && _wcsicmp(own, name) == 0) return true;
    uint32_t parent = RtClassAncestor(Session(state), *group, *classId);
    if (parent == RT_NO_ENTRY || !RtResolveClassRef(Session(state), group, &parent)) return false;
    *classId = parent;
  }
  return false;
}

const wchar_t* PoolText(cmgen_state* state, uint32_t index) {
  uint32_t size = 0;
  const auto* text = static_cast<const wchar_t*>(RtGetConstant(Session(state), state->group, index, &size));
  return text && size >= 2 && std::wmemchr(text, 0, size / 2) ? text : nullptr;
}

void FieldComment(cmgen_state* state, const cmgenic_node* node, const wchar_t* indent) {
  if (state->comments)
    cmgen_write(state, L"%s/* field %s %s */\n", indent, node->text, cmgen_typeEntry(state, node->type)->constant);
}

void Object(cmgen_state* state, const cmgenic_node* x) { cmgen_rValueForNode(state, x, OBJECT_TYPE); }

void ValidObject(cmgen_state* state, const cmgenic_node* node) {
  cmgen_write(state, L" CHECK_VALID_OBJECT( ");
  Object(state, node->a);
  cmgen_write(state, L", ");
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L" )\n     {\n");
}

void InsertReference(cmgen_state* state, const cmgenic_node* node) {
  cmgen_write(state, L"     POB_RUNTIME_INST _TempInst = ");
  Object(state, node->a);
  cmgen_write(state, L";\n     ob_insert_instance_ref( _obThis, ");
  Object(state, node->a);
  cmgen_write(state, L", &_TempInst);\n");
}

}  // namespace

CMGEN_TRANSLATOR(optrn_field_reference) {
  // Names the field the next access reads; the value stack does not change.
  (void)entry, (void)offset;
  state->fieldReferences.push_back(words[1] | (static_cast<uint32_t>(words[2]) << 16));
  return 1;
}

CMGEN_TRANSLATOR(optrn_dot) {
  cmgenic_node* object = cmgenic_pop(state);
  if (!object) return cmgen_tooFewValues(state, entry, offset);
  // The field reference: the pooled name of the declaring class (0xFFFF none) and the
  // field's index there.
  uint32_t size = 0;
  const uint8_t* reference = nullptr;
  if (!state->fieldReferences.empty()) {
    reference =
        static_cast<const uint8_t*>(RtGetConstant(Session(state), state->group, state->fieldReferences.back(), &size));
    state->fieldReferences.pop_back();
  }
  if (!reference || size < 6)
    return cmgen_fail(state, L"%s at %u follows no field reference.", RtTypeCodeName(entry->pcode), offset);
  const uint32_t nameIndex =
      reference[0] | reference[1] << 8 | reference[2] << 16 | static_cast<uint32_t>(reference[3]) << 24;
  const uint32_t field = reference[4] | reference[5] << 8;
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->a = object;
  r->aux2 = field;
  r->text = L"_undefined_name_";
  RtClassGroup* group = object->classGroup;
  uint32_t classId = object->classId;
  RtMemberInfo info{};
  if (object->type == OBJECT_TYPE &&
      DeclaringClass(state, nameIndex == 0xFFFF ? nullptr : PoolText(state, nameIndex), &group, &classId) &&
      RtReflectMember(Session(state), group, classId, field, &info)) {
    if (info.name) r->text = info.name;
    RtClassGroup* own = state->group;
    state->group = group;
    r->type = cmgen_transformType(state, info.type, r);
    state->group = own;
    if (info.bounds) {
      r->elementType = r->type;
      r->type = ARRAY_TYPE;
    }
  }
  if (entry->pcode == 290) r->flags |= words[1] ? CMGEN_REFPKT | CMGEN_IN_DATA_NODE : CMGEN_REFERENCE;
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_GENERATOR(opgen_dot) {
  FieldComment(state, node, L" ");
  ValidObject(state, node);
  if (node->type != ANY_TYPE) cmgen_write(state, L"     POB_DATA    _Temp;\n");
  InsertReference(state, node);
  if (node->type == ANY_TYPE) {
    cmgen_write(state, L"     ob_copy_data_node( ");
    cmgen_referenceForNode(state, node);
    cmgen_write(state, L", ob_instance_lv( _obThis, ");
    Object(state, node->a);
    cmgen_write(state, L", %ld ) );\n", static_cast<long>(node->aux2));
    cmgen_pushAnyFixup(state, node);
  } else {
    cmgen_write(state, L"     _Temp = ob_instance_lv( _obThis, ");
    Object(state, node->a);
    cmgen_write(state, L", %ld );\n", static_cast<long>(node->aux2));
    cmgen_startTempAssignForNode(state, node, 1);
    cmgen_rValueOB(state, L"_Temp", node->type, 0);
    cmgen_middleTempAssignForNode(state, node, 1);
    cmgen_rValueNullOB(state, L"_Temp", 0);
    cmgen_endTempAssignForNode(state, node, 1);
  }
  cmgen_write(state, L"     ob_clear_instance_ref( _obThis, &_TempInst);\n     }\n");
  return 1;
}

CMGEN_GENERATOR(opgen_dot_lv) {
  FieldComment(state, node, L" ");
  ValidObject(state, node);
  if (node->flags & CMGEN_REFPKT) {
    cmgen_write(state, L"        ob_instance_fldupdate_refpkt( _obThis, ");
    cmgen_referenceForNode(state, node);
    cmgen_write(state, L", ");
    Object(state, node->a);
    cmgen_write(state, L", %u );\n", node->aux2);
  } else {
    InsertReference(state, node);
    cmgen_write(state, L"     ");
    cmgen_nameNode(state, node);
    cmgen_write(state, L" = ob_instance_lv( _obThis, ");
    Object(state, node->a);
    cmgen_write(state, L", %ld );\n     ob_clear_instance_ref( _obThis, &_TempInst);\n", static_cast<long>(node->aux2));
  }
  cmgen_write(state, L"     }\n");
  return 1;
}

CMGEN_TRANSLATOR(optrn_throw_exception) {
  (void)words;
  cmgenic_node* a = cmgenic_pop(state);
  if (!a) return cmgen_fail(state, L"%s at %u finds nothing to throw.", RtTypeCodeName(entry->pcode), offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->a = a;
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_GENERATOR(opgen_throw_exception) {
  cmgen_write(state, L"\tif( ! ");
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L" && ob_rtinst_defined( ");
  Object(state, node->a);
  cmgen_write(state, L" ) )\n\t\t_obThis->thrown_exception = ");
  Object(state, node->a);
  cmgen_write(state, L";\n\telse\n\t\t{\n\t\tRT_ERROR;\n\t\t}\n");
  return 1;
}

namespace {

// The member of a source holder ("_sharsrc", "_globsrc") of the group.
bool HolderMember(cmgen_state* state, RtClassGroup* group, const wchar_t* holder, uint32_t index, RtMemberInfo* info) {
  RtSession* session = Session(state);
  for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX; c = RtReflectNextClass(session, group, c)) {
    RtClassInfo klass{};
    if (RtReflectClass(session, group, c, &klass) && klass.kind == (RT_CLASS_KIND_SOURCE >> 1) && klass.name &&
        _wcsicmp(klass.name, holder) == 0)
      return RtReflectMember(session, group, c, index, info) != 0;
  }
  return false;
}

// The node's type from a variable's type word seen from its group, with the array rule.
void VariableType(cmgen_state* state, cmgenic_node* r, RtClassGroup* group, uint32_t type, bool array) {
  RtClassGroup* own = state->group;
  state->group = group;
  r->type = cmgen_transformType(state, type, r);
  state->group = own;
  if (array) {
    r->elementType = r->type;
    r->type = ARRAY_TYPE;
  }
}

void VariableComment(cmgen_state* state, const cmgenic_node* node) {
  if (state->comments)
    cmgen_write(state, L" /* %s %s */\n", node->text ? node->text : L"", cmgen_typeEntry(state, node->type)->constant);
}

}  // namespace

CMGEN_TRANSLATOR(optrn_push_shared) {
  RtMemberInfo info{};
  if (!HolderMember(state, state->group, L"_sharsrc", words[1], &info))
    return cmgen_fail(state, L"%s at %u names shared variable %u, which the group does not hold.",
                      RtTypeCodeName(entry->pcode), offset, words[1]);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->aux2 = words[1];
  r->text = info.name;
  VariableType(state, r, state->group, info.type, info.bounds != nullptr);
  if (entry->pcode == 286) r->flags |= CMGEN_REFERENCE;
  if (entry->pcode == 426) r->flags |= CMGEN_REFPKT | CMGEN_IN_DATA_NODE;
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_push_global) {
  uint32_t groupId = RtGroupId(state->group);
  RtVarInfo info{};
  RtClassGroup* group = nullptr;
  if (!RtGetGlobalInfo(Session(state), &groupId, words[1], &info) ||
      !(group = RtGetClassGroup(Session(state), info.group_id)))
    return cmgen_fail(state, L"%s at %u names global variable %u, which the session does not hold.",
                      RtTypeCodeName(entry->pcode), offset, words[1]);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->aux2 = words[1];
  r->text = L"global";
  VariableType(state, r, group, info.type, info.bounds != nullptr);
  const uint16_t p = entry->pcode;
  if (p == 287 || p == 289) r->flags |= CMGEN_REFERENCE;
  if (p == 422 || p == 424) r->flags |= CMGEN_REFPKT | CMGEN_IN_DATA_NODE;
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_GENERATOR(opgen_push_var_ref) {
  VariableComment(state, node);
  const wchar_t* function = node->entry->text;
  if (node->type == ANY_TYPE) {
    cmgen_write(state, L" ob_copy_data_node( ");
    cmgen_referenceForNode(state, node);
    cmgen_write(state, L", %s( _obThis, _pGroup, %u ) );\n", function, node->aux2);
    cmgen_pushAnyFixup(state, node);
    return 1;
  }
  cmgen_write(state, L" {\n POB_DATA    _Temp;\n _Temp = %s( _obThis, _pGroup, %u );\n if (_Temp)\n {\n", function,
              node->aux2);
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_rValueOB(state, L"_Temp", node->type, 0);
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_rValueNullOB(state, L"_Temp", 0);
  cmgen_endTempAssignForNode(state, node, 0);
  cmgen_write(state, L" }\n else\n {\n");
  cmgen_startTempAssignForNode(state, node, 0);
  // No variable: a null value of the node's own type (0 for numbers, else no pointer).
  const uint32_t t = node->type;
  const bool number = (t >= 1 && t <= 4) || t == 7 || t == 9 || t == 10 || t == 18 || t == 20 || t == 21;
  cmgen_write(state, number ? L"0" : L"NULL");
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_write(state, L"TRUE");
  cmgen_endTempAssignForNode(state, node, 0);
  cmgen_write(state, L" }\n }\n");
  return 1;
}

CMGEN_GENERATOR(opgen_push_var_ref_lv) {
  VariableComment(state, node);
  if (node->flags & CMGEN_REFPKT) {
    cmgen_write(state, L" %s( _obThis, ", node->entry->text);
    cmgen_referenceForNode(state, node);
    cmgen_write(state, L", _pGroup, %u );\n", node->aux2);
    return 1;
  }
  cmgen_write(state, L" ");
  cmgen_nameNode(state, node);
  cmgen_write(state, L" = %s( _obThis, _pGroup, %u );\n", node->entry->text, node->aux2);
  return 1;
}

CMGEN_TRANSLATOR(optrn_dot_fld_update_index_rp) {
  (void)words;
  cmgenic_node* index = cmgenic_pop(state);
  cmgenic_node* object = cmgenic_pop(state);
  if (!index || !object) return cmgen_tooFewValues(state, entry, offset);
  uint32_t size = 0;
  const uint8_t* reference = nullptr;
  if (!state->fieldReferences.empty()) {
    reference =
        static_cast<const uint8_t*>(RtGetConstant(Session(state), state->group, state->fieldReferences.back(), &size));
    state->fieldReferences.pop_back();
  }
  if (!reference || size < 6)
    return cmgen_fail(state, L"%s at %u follows no field reference.", RtTypeCodeName(entry->pcode), offset);
  const uint32_t nameIndex =
      reference[0] | reference[1] << 8 | reference[2] << 16 | static_cast<uint32_t>(reference[3]) << 24;
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->a = index;
  r->b = object;
  r->aux2 = reference[4] | reference[5] << 8;
  r->text = L"_undefined_name_";
  RtClassGroup* group = object->classGroup;
  uint32_t classId = object->classId;
  RtMemberInfo info{};
  if (object->type == OBJECT_TYPE &&
      DeclaringClass(state, nameIndex == 0xFFFF ? nullptr : PoolText(state, nameIndex), &group, &classId) &&
      RtReflectMember(Session(state), group, classId, r->aux2, &info)) {
    if (info.name) r->text = info.name;
    RtClassGroup* own = state->group;
    state->group = group;
    r->type = cmgen_transformType(state, info.type, r);
    state->group = own;
  }
  r->flags |= CMGEN_REFPKT | CMGEN_IN_DATA_NODE;
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_GENERATOR(opgen_dot_fld_update_index_rp) {
  const long field = static_cast<long>(node->aux2);
  const wchar_t* type = cmgen_typeEntry(state, node->type)->constant;
  cmgen_write(state, L" {\n POB_ARRAY_INST _Array;\n CHECK_VALID_OBJECT( ");
  Object(state, node->b);
  cmgen_write(state, L", ");
  cmgen_rValueNullForNode(state, node->b);
  cmgen_write(state, L" )\n     {\n");
  if (state->comments) cmgen_write(state, L"     /* field %s %s */\n", node->text, type);
  cmgen_write(state, L"     POB_DATA    _Temp;\n     POB_RUNTIME_INST _TempInst = ");
  Object(state, node->b);
  cmgen_write(state, L";\n     ob_insert_instance_ref( _obThis, ");
  Object(state, node->b);
  cmgen_write(state, L", &_TempInst);\n     _Temp = ob_instance_lv( _obThis, ");
  Object(state, node->b);
  cmgen_write(state, L", %ld );\n     _Array = ", field);
  cmgen_rValueOB(state, L"_Temp", ARRAY_TYPE, 0);
  cmgen_write(state, L";\n     if( ! ");
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L" && ( ");
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_write(state, L" < ULONG_MAX ) )\n         {\n     POB_DATA    _Temp2;\n");
  if (state->comments) cmgen_write(state, L"     /* %s */\n", type);
  cmgen_write(state, L"     _Temp2 = ot_array_index( _obThis, _Array, ");
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_write(state, L" );\n            ob_instance_flditemupdate_refpkt( _obThis, ");
  cmgen_referenceForNode(state, node);
  cmgen_write(state, L", ");
  Object(state, node->b);
  cmgen_write(state, L", ob_array_group_id( _obThis, _Array), %ld, _Temp2, ", field);
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_write(state,
              L" );\n         }\n     else\n         {\n         RT_ERROR;\n         }\n"
              L"     ob_clear_instance_ref( _obThis, &_TempInst);\n     }\n }\n");
  return 1;
}
