// The class model: the linking stand-ins that answer "not found" until the model lands.
#include "kxruntime/rt_model.h"

// The return type decides the answer throughout: int gives 0, a pointer gives null, a uint32_t
// gives RT_NO_INDEX or RT_NO_ENTRY, and void does nothing. Parameters are unnamed and never
// touched, so output arguments keep whatever the caller put there and must be initialised before
// the call.
RTAPI int RtMakeArrayBounds(RtSession*, void*, uint32_t, int, const int32_t*) { return 0; }
// BoundsText in model_meta.cpp takes kind 0 as an unbounded array, so with this answer each
// non-empty bounds block is shown as "[]".
RTAPI int RtBoundsKind(const void*) { return 0; }
RTAPI uint32_t RtBoundsDimensions(const void*) { return RT_NO_INDEX; }
// Neither bound is written. BoundsText sets both to 0 before asking and ignores the result, so it
// relies on its own initial values whenever this answers 0.
RTAPI int RtBoundsPair(const void*, uint32_t, int32_t*, int32_t*) { return 0; }
RTAPI uint32_t RtBoundsReference(RtSession*, const void*) { return RT_NO_INDEX; }
RTAPI uint32_t RtSimpleTypeId(const wchar_t*) { return RT_NO_INDEX; }
// TypeObject::GetName turns this null into E_FAIL, so a built-in type has no name to show while a
// class still takes its name from its entry.
RTAPI const wchar_t* RtTypeName(uint32_t) { return nullptr; }
RTAPI int RtTypeCategory(uint32_t) { return 0; }
// The group and the index are in-out arguments here; both stay as passed, so a caller that ignores
// the 0 goes on with the unresolved reference.
RTAPI int RtResolveClassRef(RtSession*, RtClassGroup**, uint32_t*) { return 0; }
RTAPI RtClassEntry* RtFindClassEntry(RtSession*, RtClassGroup**, uint32_t) { return nullptr; }
RTAPI int RtIsEnumeratedType(RtSession*, RtClassGroup*, uint32_t) { return 0; }
// The trailing int pointer is left unwritten here, as it is in RtAssignCompat and the declaring
// calls below. Read it only after a result that says it was set.
RTAPI int RtInheritsFrom(RtSession*, RtClassGroup*, uint32_t, RtClassGroup*, uint32_t, int*) { return 0; }
RTAPI int RtIsSameOrAncestor(RtSession*, RtClassGroup*, uint32_t, RtClassGroup*, uint32_t) { return 0; }
RTAPI int RtIsAncestorOf(RtSession*, RtClassGroup*, uint32_t, RtClassGroup*, uint32_t) { return 0; }
RTAPI int RtIsDescendantClass(RtSession*, RtClassGroup*, uint32_t, RtClassGroup*, uint32_t) { return 0; }
// OfSystemKind in model_meta.cpp depends on this for each system code except RT_LIST_CLASSES.
// While it answers 0, lists asked for by such a code come back empty, with a null result and count
// 0.
RTAPI int RtClassDerivesFrom(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return 0; }
RTAPI uint32_t RtCommonAncestor(RtSession*, RtClassGroup*, uint32_t, RtClassGroup**, uint32_t) { return RT_NO_ENTRY; }
RTAPI int RtAssignCompat(RtSession*, RtClassGroup*, uint32_t, int, RtClassGroup*, uint32_t, int, int*) { return 0; }
// The queries in model_meta.cpp read session->systemGroup directly, so this null does not affect
// how they recognise system classes.
RTAPI RtClassGroup* RtSystemGroup(RtSession*) { return nullptr; }
// A refused declaration is reported as RT_NO_ENTRY, while RtGroupAddEntry below reports
// RT_NO_INDEX. Test each call against its own constant rather than assuming one for all declaring
// calls.
RTAPI uint32_t RtDeclareType(RtSession*, RtClassGroup*, const wchar_t*, int, int, uint32_t, uint32_t, int, int*) { return RT_NO_ENTRY; }
RTAPI int RtMarkTypeKind(RtSession*, RtClassGroup*, uint32_t, int) { return 0; }
RTAPI int RtSetAncestor(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return 0; }
RTAPI int RtNoteParentType(RtSession*, RtClassGroup*, uint32_t, int, int) { return 0; }
RTAPI uint32_t RtGroupAddEntry(RtSession*, RtClassGroup*, const wchar_t*, int, int, uint32_t, uint32_t, int) { return RT_NO_INDEX; }
// There is no result to test here, so a caller cannot learn from this call whether the type body
// was ended; RtFinishTypeDeclaration is the neighbour that answers with a value.
RTAPI void RtEndTypeBody(RtSession*, RtClassGroup*, uint32_t) {}
RTAPI int RtCheckTypeLayout(RtSession*, RtClassGroup*, uint32_t) { return 0; }
RTAPI int RtFinishTypeDeclaration(RtSession*, RtClassGroup*, uint32_t) { return 0; }
RTAPI int RtOpenClassForAppend(RtSession*, RtClassGroup*, uint32_t) { return 0; }
RTAPI void RtRefreshGroupClasses(RtSession*, uint32_t) {}
RTAPI uint32_t RtClassAncestor(RtSession*, RtClassGroup*, uint32_t) { return RT_NO_ENTRY; }
RTAPI uint32_t RtFindNestedType(RtSession*, RtClassGroup*, const wchar_t*, const wchar_t*, int*) { return RT_NO_ENTRY; }
RTAPI uint32_t RtFindEventId(RtSession*, RtClassGroup*, uint32_t) { return RT_NO_INDEX; }
RTAPI void RtSetGroupMainType(RtClassGroup*, uint32_t) {}
// RtSetGroupMainType stores nothing, so a value set just before is not read back: the answer stays
// RT_NO_ENTRY for each group.
RTAPI uint32_t RtGroupMainType(const RtClassGroup*) { return RT_NO_ENTRY; }
RTAPI int RtAddEnumValue(RtSession*, RtClassGroup*, uint32_t, const wchar_t*, int, int32_t) { return 0; }
RTAPI int RtFinishEnumeration(RtSession*, RtClassGroup*, uint32_t) { return 0; }
RTAPI uint32_t RtFindTypeByName(RtSession*, RtClassGroup*, const wchar_t*, int, int*) { return RT_NO_ENTRY; }
RTAPI uint32_t RtImportClass(RtSession*, const wchar_t*, RtClassGroup*, uint32_t, uint32_t, int, int*) { return RT_NO_ENTRY; }
RTAPI uint32_t RtDeclareLocal(RtSession*, RtClassGroup*, const wchar_t*, uint32_t, uint32_t, uint32_t, int*) { return RT_NO_INDEX; }
RTAPI uint32_t RtDeclareLocalArray(RtSession*, RtClassGroup*, const wchar_t*, uint32_t, uint32_t, uint32_t, const void*, int*) { return RT_NO_INDEX; }
// The RtVarInfo is not filled in. Check the index first, because the record still holds the
// caller's own contents after RT_NO_INDEX.
RTAPI uint32_t RtFindLocal(RtSession*, const wchar_t*, RtVarInfo*) { return RT_NO_INDEX; }
// The class-level declarations answer RT_NO_ENTRY, but RtDeclareMember, RtDeclareMemberArray and
// RtDeclareField answer RT_NO_INDEX. The difference matters to code that handles both families in
// one place.
RTAPI uint32_t RtDeclareClassVariable(RtSession*, RtClassGroup*, uint32_t, const wchar_t*, uint32_t, uint32_t, uint32_t, int*) { return RT_NO_ENTRY; }
RTAPI uint32_t RtDeclareClassArray(RtSession*, RtClassGroup*, uint32_t, const wchar_t*, uint32_t, uint32_t, uint32_t, const void*, int*) { return RT_NO_ENTRY; }
RTAPI uint32_t RtDeclareMember(RtSession*, RtClassGroup*, uint32_t, const wchar_t*, uint32_t, uint32_t, uint32_t, int*) { return RT_NO_INDEX; }
RTAPI uint32_t RtDeclareMemberArray(RtSession*, RtClassGroup*, uint32_t, const wchar_t*, uint32_t, uint32_t, uint32_t, const void*, int*) { return RT_NO_INDEX; }
RTAPI uint32_t RtDeclareField(RtSession*, RtClassGroup*, uint32_t, const wchar_t*, uint32_t, uint32_t, uint32_t, const void*, int*, int*) { return RT_NO_INDEX; }
RTAPI uint32_t RtFindMember(RtSession*, RtClassGroup*, uint32_t, const wchar_t*, RtVarInfo*) { return RT_NO_INDEX; }
RTAPI uint32_t RtFindGlobal(RtSession*, uint32_t, const wchar_t*) { return RT_NO_INDEX; }
RTAPI int RtGetGlobalInfo(RtSession*, uint32_t*, uint32_t, RtVarInfo*) { return 0; }
RTAPI int RtRegisterGlobalVariable(RtSession*, RtClassGroup*, const wchar_t*, int, uint32_t, uint32_t) { return 0; }
RTAPI void RtBeginVariableBlock(RtSession*, RtClassGroup*, int) {}
RTAPI uint32_t RtRegisterVariableName(RtSession*, RtClassGroup*, const wchar_t*, int, uint32_t, uint32_t) { return RT_NO_INDEX; }
RTAPI int RtLinkLocalName(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return 0; }
RTAPI int RtLinkMemberName(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t) { return 0; }
// The three calls that return a variable record give null, so a caller must test the pointer
// before it reads the record or passes it to RtSetInitialValue.
RTAPI RtVariableRecord* RtGetVariableRecord(RtSession*, RtClassGroup*, uint32_t, int) { return nullptr; }
RTAPI RtVariableRecord* RtVariableDefinition(RtSession*, RtClassGroup*, uint32_t, int) { return nullptr; }
RTAPI RtVariableRecord* RtCreateCodeBlock(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return nullptr; }
RTAPI int RtSetMemberConstant(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t) { return 0; }
RTAPI int RtSetLocalConstant(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return 0; }
RTAPI int RtSetInitialValue(RtSession*, uint32_t, RtVariableRecord*, const void*, int) { return 0; }
// RtFindLocal, RtFindMember and RtFindGlobal signal a miss with RT_NO_INDEX, but this lookup uses
// RT_NO_ENTRY. The group pointer passed by address is not changed.
RTAPI uint32_t RtFindVariable(RtSession*, RtClassGroup**, uint32_t) { return RT_NO_ENTRY; }
// None of the three int outputs nor the text pointer is written, so a caller that shows or frees
// the text must have set it to null beforehand.
RTAPI int RtCheckIdentifierConflict(RtSession*, uint32_t, uint32_t, int, const wchar_t*, int, int, int*, int*, int*, wchar_t**) { return 0; }
RTAPI uint32_t RtAddConstant(RtSession*, RtClassGroup*, const void*, int, int, uint32_t) { return RT_NO_INDEX; }
RTAPI int RtSetIndirectTemplates(RtSession*, RtClassGroup*, uint32_t, uint32_t, const RtFuncTemplate*, uint32_t) { return 0; }
RTAPI int RtSetDynamicTemplates(RtSession*, RtClassGroup*, uint32_t, const RtFuncTemplate*, uint32_t) { return 0; }
// The uint32_t output stays unwritten along with the null result, so a position must not be read
// from it after a miss. The lookup by name below behaves alike.
RTAPI const RtFuncTemplate* RtFindScriptRef(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t*) { return nullptr; }
RTAPI const RtFuncTemplate* RtFindScriptRefByName(RtSession*, RtClassGroup*, uint32_t, const wchar_t*, uint32_t*) { return nullptr; }
RTAPI int RtOpenPrototypeTable(RtSession*, RtClassGroup*, uint32_t, int, int, int, int, int) { return 0; }
RTAPI uint32_t RtDeclareRoutine(RtSession*, RtClassGroup*, uint32_t, const RtRoutineDecl*, int*) { return RT_NO_INDEX; }
RTAPI int RtCommitScriptTable(RtSession*, RtClassGroup*, uint32_t) { return 0; }
RTAPI uint32_t RtFindScriptPrototype(RtSession*, RtClassGroup*, uint32_t, const wchar_t*, int, uint32_t, const RtArgDesc*, uint32_t) { return RT_NO_INDEX; }
RTAPI uint32_t RtFindScriptByName(RtSession*, uint32_t*, uint32_t*, const wchar_t*) { return RT_NO_INDEX; }
RTAPI uint32_t RtFindClassScript(RtSession*, RtClassGroup*, uint32_t, const wchar_t*) { return RT_NO_INDEX; }
RTAPI int RtSameEventPrototype(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t, const RtArgDesc*, uint32_t) { return 0; }
RTAPI int RtSetScriptPrototype(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t, const RtArgDesc*, uint32_t) { return 0; }
RTAPI int RtSetScriptThrows(RtSession*, RtClassGroup*, uint32_t, uint32_t, const uint16_t*, uint32_t) { return 0; }
RTAPI int RtCheckAgainstAncestor(RtSession*, RtClassGroup*, uint32_t, const wchar_t*, int, uint32_t, const RtArgDesc*, uint32_t) { return 0; }
RTAPI uint32_t RtFindArgumentIndex(RtSession*, RtClassGroup*, uint32_t, uint32_t, const wchar_t*) { return RT_NO_INDEX; }
RTAPI int RtRegisterGlobalFunction(RtSession*, RtClassGroup*, const wchar_t*, int, uint32_t, uint32_t) { return 0; }
RTAPI int RtRegisterGlobalType(RtSession*, RtClassGroup*, const wchar_t*, int, int, uint32_t, uint32_t, uint32_t) { return 0; }
// Since this creates no buffer, RtFreeCodeSubBlock below has nothing from it to release and its
// empty body loses nothing.
RTAPI RtCodeBlock* RtCreatePcodeBuffer(RtSession*, uint32_t, uint32_t, KCSUBPOOL) { return nullptr; }
RTAPI void RtFreeCodeSubBlock(RtSession*, RtCodeBlock*) {}
// Script bodies come back null from the creating, reusing and opening calls alike, and
// RtSetScriptBody and RtAttachScriptBody answer 0 without keeping the body they are given.
RTAPI RtScriptBody* RtCreateScriptBody(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return nullptr; }
RTAPI int RtSetScriptBody(RtSession*, RtClassGroup*, uint32_t, uint32_t, RtScriptBody*) { return 0; }
RTAPI int RtSetScriptVariables(RtSession*, RtClassGroup*, uint32_t, uint32_t, RtVariableTable*) { return 0; }
RTAPI int RtAttachScriptBody(RtSession*, RtClassGroup*, uint32_t, uint32_t, RtScriptBody*) { return 0; }
RTAPI RtScriptBody* RtReuseScriptBody(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return nullptr; }
RTAPI RtVariableTable* RtBodyVariables(RtScriptBody*) { return nullptr; }
RTAPI RtCodeBlock* RtOpenScriptBody(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return nullptr; }
RTAPI int RtEndScriptDeclarations(RtSession*, RtClassGroup*) { return 0; }
RTAPI RtVariableTable* RtScriptVariableTable(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return nullptr; }
RTAPI RtVariableTable* RtClassFieldTable(RtSession*, RtClassGroup*, uint32_t) { return nullptr; }
RTAPI RtVariableRecord* RtTableVariable(RtVariableTable*, uint32_t) { return nullptr; }
// The result buffer is untouched on this 0, so it must not be taken for an evaluated value.
RTAPI int RtEvaluateCodeBlock(RtSession*, RtClassGroup*, RtCodeBlock*, void*) { return 0; }
RTAPI int RtEventTokenId(const wchar_t*) { return 0; }
RTAPI int RtEventTokenPrototype(int, uint32_t*, uint32_t*) { return 0; }
RTAPI const wchar_t* RtEventTokenArgument(int, uint32_t, uint32_t*) { return nullptr; }
// TypeObject::Write asks here for the place to store a named value. Null makes it answer false,
// which SetPropertyAsString reports as E_FAIL.
RTAPI RtDescriptorHolder* RtClassDescriptors(RtSession*, RtClassGroup*, uint32_t) { return nullptr; }
RTAPI RtDescriptorHolder* RtFieldDescriptors(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return nullptr; }
RTAPI RtDescriptorHolder* RtRoutineDescriptors(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return nullptr; }
RTAPI RtDescriptorHolder* RtArgumentDescriptors(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t) { return nullptr; }
// First and next calls form a walk that ends at RT_NO_ENTRY for classes and RT_NO_INDEX for the
// other kinds. With the end mark given at once, a loop over them runs zero times.
RTAPI uint32_t RtReflectFirstClass(RtSession*, RtClassGroup*) { return RT_NO_ENTRY; }
RTAPI uint32_t RtReflectNextClass(RtSession*, RtClassGroup*, uint32_t) { return RT_NO_ENTRY; }
RTAPI int RtReflectClass(RtSession*, RtClassGroup*, uint32_t, RtClassInfo*) { return 0; }
RTAPI uint32_t RtReflectFirstMember(RtSession*, RtClassGroup*, uint32_t) { return RT_NO_INDEX; }
RTAPI uint32_t RtReflectNextMember(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return RT_NO_INDEX; }
RTAPI int RtReflectMember(RtSession*, RtClassGroup*, uint32_t, uint32_t, RtMemberInfo*) { return 0; }
RTAPI uint32_t RtReflectFirstRoutine(RtSession*, RtClassGroup*, uint32_t) { return RT_NO_INDEX; }
RTAPI uint32_t RtReflectNextRoutine(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return RT_NO_INDEX; }
RTAPI int RtReflectRoutine(RtSession*, RtClassGroup*, uint32_t, uint32_t, RtRoutineInfo*) { return 0; }
// MethodObject::Arguments starts its walk here and ends at once, so GetNumArgs succeeds with 0 and
// GetArgList succeeds with a null vector.
RTAPI uint32_t RtReflectFirstArgument(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return RT_NO_INDEX; }
RTAPI uint32_t RtReflectNextArgument(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t) { return RT_NO_INDEX; }
// RtGetScriptPrototype and RtScriptSource ask this for the way an argument is passed. On 0 both
// fall back to pass mode 0, so no argument is marked "R" or "O" in the signature text.
RTAPI int RtReflectArgument(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t, RtArgumentInfo*) { return 0; }
RTAPI uint32_t RtReflectFirstLocal(RtSession*, RtClassGroup*, uint32_t, uint32_t) { return RT_NO_INDEX; }
RTAPI uint32_t RtReflectNextLocal(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t) { return RT_NO_INDEX; }
RTAPI int RtReflectLocal(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t, RtLocalInfo*) { return 0; }
// Neither the name nor the value is set. RtListEnumeratedValues in model_meta.cpp does not come
// through here; it reads the values from the class entry itself.
RTAPI int RtReflectEnumValue(RtSession*, RtClassGroup*, uint32_t, uint32_t, const wchar_t**, int32_t*) { return 0; }
RTAPI int RtReflectClassDescriptor(RtSession*, RtClassGroup*, uint32_t, uint32_t, const wchar_t**, const wchar_t**) { return 0; }
RTAPI int RtReflectFieldDescriptor(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t, const wchar_t**, const wchar_t**) { return 0; }
RTAPI int RtReflectRoutineDescriptor(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t, const wchar_t**, const wchar_t**) { return 0; }
RTAPI int RtReflectArgumentDescriptor(RtSession*, RtClassGroup*, uint32_t, uint32_t, uint32_t, uint32_t, const wchar_t**, const wchar_t**) { return 0; }
RTAPI const wchar_t* RtTypeNameInGroup(RtSession*, RtClassGroup*, uint32_t) { return nullptr; }
