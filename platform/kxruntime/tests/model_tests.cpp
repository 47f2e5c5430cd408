/*
 * Checks the runtime's class model through its C interface: type declaration and lookup, ancestry,
 * assignment rules, variable scopes, routines, descriptors and table limits. Each test runs on a
 * fresh session with two class groups of its own plus the system group that comes with the
 * session. A type is named by a group and an id together, so many calls take the group and id by
 * address and move both to the place where the class was really found. Statuses and overflow flags
 * are out parameters, and the tests check them next to the returned id because the same "none"
 * value can have several causes.
 */
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two sentinels are not interchangeable: type and class lookups by name answer kNoEntry, while
// variables, locals, routines and RtSimpleTypeId answer kNoIndex. The fixed uint32_t type matches
// the returned ids in comparisons.
constexpr uint32_t kNoEntry = RT_NO_ENTRY;
constexpr uint32_t kNoIndex = RT_NO_INDEX;

class ModelTest : public ::testing::Test {
 protected:
  // The session has to exist first because both groups are created inside it. RtCreateClassGroup
  // gives an id, which RtGetClassGroup turns into the pointer the other calls take.
  void SetUp() override {
    session = RtSessionCreate(nullptr, nullptr, nullptr);
    group = RtGetClassGroup(session, RtCreateClassGroup(session, L"w_main", nullptr));
    other = RtGetClassGroup(session, RtCreateClassGroup(session, L"u_lib", nullptr));
    system = RtSystemGroup(session);
  }
  // The groups have no release call of their own here; the fixture ends with the session.
  void TearDown() override { RtSessionDestroy(session); }

  // Kind 0 declares a class and kind 1 an enumerated type. The overflow check makes this helper
  // unfit for filling a table to its limit. It uses EXPECT because the fatal ASSERT macros can't
  // be used in a function that returns a value.
  uint32_t Type(RtClassGroup* g, const wchar_t* name, uint32_t parent, int kind = 0) {
    int overflow = 0;
    const uint32_t id = RtDeclareType(session, g, name, 2, kind, parent, kNoEntry, 0, &overflow);
    EXPECT_EQ(overflow, 0);
    return id;
  }
  // A routine with a body opened for declaring locals.
  uint32_t OpenRoutine(uint32_t classId, const wchar_t* name) {
    // Zeroed fields suit the rest of the declaration, but 0 is not the "no event" marker, so
    // event_token must be set explicitly.
    RtRoutineDecl decl{};
    decl.name = name;
    decl.event_token = kNoIndex;
    int status = -1;
    // The order matters: the prototype gives the script id, the body is created for that id, then
    // attached, then opened. Locals can be declared once a body is open.
    const uint32_t script = RtDeclareRoutine(session, group, classId, &decl, &status);
    EXPECT_EQ(status, 0);
    RtScriptBody* body = RtCreateScriptBody(session, group, classId, script);
    EXPECT_EQ(RtAttachScriptBody(session, group, classId, script, body), 1);
    EXPECT_NE(RtOpenScriptBody(session, group, classId, script), nullptr);
    return script;
  }

  RtSession* session = nullptr;
  RtClassGroup* group = nullptr;
  RtClassGroup* other = nullptr;
  RtClassGroup* system = nullptr;
};

TEST_F(ModelTest, SystemGroupHoldsTheRootTheExceptionsAndTheGlobals) {
  // Names are looked up from the user group, yet the answer is the system id itself, unlike a
  // class of another user group, which gets a new local id. korobject is the root, so its ancestor
  // is kNoEntry.
  struct Case {
    const wchar_t* name;
    uint32_t id;
    uint32_t ancestor;
  } cases[] = {
      {L"korobject", RT_SYS_KOROBJECT, kNoEntry},
      {L"nonvisualobject", RT_SYS_NONVISUALOBJECT, RT_SYS_KOROBJECT},
      {L"structure", RT_SYS_STRUCTURE, RT_SYS_KOROBJECT},
      {L"throwable", RT_SYS_THROWABLE, RT_SYS_KOROBJECT},
      {L"exception", RT_SYS_EXCEPTION, RT_SYS_THROWABLE},
      {L"runtimeerror", RT_SYS_RUNTIMEERROR, RT_SYS_THROWABLE},
      {L"transaction", RT_SYS_TRANSACTION, RT_SYS_NONVISUALOBJECT},
      {L"message", RT_SYS_MESSAGE, RT_SYS_NONVISUALOBJECT},
      {L"systemfunctions", RT_SYS_FUNCTIONS, RT_SYS_KOROBJECT},
  };
  int status = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id);
    EXPECT_EQ(RtFindTypeByName(session, group, c.name, 2, &status), c.id);
    // Status 1 means the name was found.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(RtClassAncestor(session, system, c.id), c.ancestor);
    EXPECT_EQ(RtFindEventId(session, group, c.id), c.id);
  }
  EXPECT_EQ(RtFindTypeByName(session, group, L"powerobject", 2, &status), kNoEntry);

  // sqlca and message are globals of the system group, message has its returnvalue.
  for (auto [name, type] : {std::pair{L"sqlca", RT_SYS_TRANSACTION}, std::pair{L"message", RT_SYS_MESSAGE}}) {
    const uint32_t id = RtFindGlobal(session, 0, name);
    // This stops the test before an invalid index is used for the info query.
    ASSERT_NE(id, kNoIndex);
    uint32_t groupId = 0;
    RtVarInfo info{};
    ASSERT_EQ(RtGetGlobalInfo(session, &groupId, id, &info), 1);
    // groupId started at 0, so this shows that the call filled in the owning group.
    EXPECT_EQ(groupId, RtGroupId(system));
    EXPECT_EQ(info.type, static_cast<uint32_t>(type));
    EXPECT_EQ(info.flags & 4, 4u);
  }
  RtVarInfo info{};
  // The mixed-case spelling must match too, since names are compared without regard to case.
  EXPECT_NE(RtFindMember(session, system, RT_SYS_MESSAGE, L"ReturnValue", &info), kNoIndex);
  EXPECT_EQ(info.type, static_cast<uint32_t>(RT_T_LONG));
}

// The system-function class declares the intrinsics: each matches any value in the
// argument counts it takes, read-only, with its result type when that is fixed.
TEST_F(ModelTest, SystemFunctionsDeclareTheIntrinsics) {
  // The string type is arbitrary, because the intrinsics take their arguments as any; what decides
  // a match is the name and the number of arguments.
  const RtCallArg value{RT_T_STRING, RtGroupId(group), RT_CALL_ARG_LVALUE};
  const RtCallArg array{RT_T_LONG, RtGroupId(group), RT_CALL_ARG_ARRAY | RT_CALL_ARG_LVALUE};
  // Status 0 is a match, 1 an unknown name, and 2 a known name with no form taking that many
  // arguments: max exists but not with one argument, so it gives 2, while messagebox gives 1.
  // RT_T_ANY as result marks a type that is not fixed. The result of a failed row is not compared.
  const struct {
    const wchar_t* name;
    std::vector<RtCallArg> args;
    int status;
    uint32_t result;
  } cases[] = {
      {L"Len", {value}, 0, RT_T_LONG},
      {L"abs", {value}, 0, RT_T_ANY},
      {L"upperbound", {array}, 0, RT_T_LONG},
      {L"upperbound", {array, value}, 0, RT_T_LONG},
      {L"max", {value, value}, 0, RT_T_ANY},
      {L"isnull", {value}, 0, RT_T_BOOLEAN},
      {L"max", {value}, 2, 0},
      {L"abs", {value, value}, 2, 0},
      {L"messagebox", {value}, 1, 0},
  };
  // Overloads count separately, so upperbound contributes two: 29 plus the five extra forms gives
  // 34.
  uint32_t routines = 0;
  for (uint32_t r = RtReflectFirstRoutine(session, system, RT_SYS_FUNCTIONS); r != kNoIndex;
       r = RtReflectNextRoutine(session, system, RT_SYS_FUNCTIONS, r))
    ++routines;
  // 29, blob, lowerbound and upperbound with a second argument, triggerevent and postevent
  EXPECT_EQ(routines, 34u);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args.size() << " arguments");
    // Both are passed by address and may be changed by the search, so they are set anew for each
    // case. The script id that comes back belongs to the group and class they then hold.
    RtClassGroup* g = system;
    uint32_t classId = RT_SYS_FUNCTIONS;
    int status = -1;
    const uint32_t found = RtDeclareScript(session, &g, &classId, c.name, 0, c.args.data(),
                                           static_cast<uint32_t>(c.args.size()), group, 0, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != 0) continue;
    RtRoutineInfo info{};
    ASSERT_EQ(RtReflectRoutine(session, g, classId, found, &info), 1);
    EXPECT_EQ(info.return_type, c.result);
    EXPECT_EQ(info.access, 3);
    RtArgumentInfo arg{};
    ASSERT_NE(RtReflectFirstArgument(session, g, classId, found), kNoIndex);
    ASSERT_EQ(RtReflectArgument(session, g, classId, found, 0, &arg), 1);
    EXPECT_EQ(arg.type, static_cast<uint32_t>(RT_T_ANY));
    EXPECT_EQ(arg.pass_mode, 3);
  }
}

TEST_F(ModelTest, BuiltInTypesHaveNamesAndCategories) {
  // Category 1 covers the numeric types, 2 the other simple values such as string, boolean and
  // datetime, 3 blobs, and 0 any. Several spellings may share one id, as integer and INT do.
  struct Case {
    const wchar_t* name;
    uint32_t id;
    int category;
  } cases[] = {
      {L"integer", RT_T_INT, 1},       {L"INT", RT_T_INT, 1},
      {L"long", RT_T_LONG, 1},         {L"decimal", RT_T_DECIMAL, 1},
      {L"string", RT_T_STRING, 2},     {L"boolean", RT_T_BOOLEAN, 2},
      {L"any", RT_T_ANY, 0},           {L"unsignedinteger", RT_T_UINT, 1},
      {L"unsignedint", RT_T_UINT, 1},  {L"unsignedlong", RT_T_ULONG, 1},
      {L"blob", RT_T_BLOB, 3},         {L"datetime", RT_T_DATETIME, 2},
      {L"char", RT_T_CHAR, 2},         {L"longptr", RT_T_LONGPTR, 1},
      {L"longlong", RT_T_LONGLONG, 1}, {L"byte", RT_T_BYTE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id);
    EXPECT_EQ(RtSimpleTypeId(c.name), c.id);
    EXPECT_EQ(RtTypeCategory(c.id), c.category);
  }
  // The reverse direction gives a single name per id, whichever spelling was used to look it up.
  EXPECT_STREQ(RtTypeName(RT_T_INT), L"integer");
  EXPECT_STREQ(RtTypeName(RT_T_UINT), L"uint");
  EXPECT_EQ(RtSimpleTypeId(L"w_main"), kNoIndex);
  // Classes fall in category 3 as well. The function takes no session, so the answer for entry 5
  // comes from the id alone, although this test declares no such entry.
  EXPECT_EQ(RtTypeCategory(RT_SYS_STRUCTURE), 3);
  EXPECT_EQ(RtTypeCategory(RT_TYPE_GROUP | 5), 3);
}

TEST_F(ModelTest, TypesAreDeclaredWithParentKindAndTheGroupsOwnEntry) {
  // The group's own name fills entry 0; a structure is a type derived from structure.
  const uint32_t main = Type(group, L"w_main", RT_SYS_NONVISUALOBJECT);
  // An id is made of place bits and an index into the group's table; here the index is 0.
  EXPECT_EQ(main, RT_TYPE_GROUP | 0u);
  const uint32_t point = Type(group, L"str_point", RT_SYS_STRUCTURE);
  const uint32_t color = Type(group, L"color", kNoEntry, 1);
  EXPECT_EQ(Type(group, L"str_point", RT_SYS_STRUCTURE), point);  // declared again: same entry

  // The lookup takes the group by address, so a copy is passed to keep the fixture's pointer
  // unchanged.
  RtClassGroup* g = group;
  RtClassEntry* entry = RtFindClassEntry(session, &g, point);
  ASSERT_NE(entry, nullptr);
  // The type was declared with kind 0, so the structure kind can come only from its parent.
  EXPECT_EQ(*entry->flags & RT_CLASS_KIND_MASK, static_cast<uint32_t>(RT_CLASS_KIND_STRUCTURE));
  EXPECT_EQ(RtIsEnumeratedType(session, group, color), 1);
  EXPECT_EQ(RtIsEnumeratedType(session, group, main), 0);

  // The last two arguments say whether a value is given and which. Green sets 7 explicitly, so
  // blue, without one, continues with 7 + 1 = 8. RED is refused as a duplicate of red because case
  // is ignored.
  EXPECT_EQ(RtAddEnumValue(session, group, color, L"red", 0, 0), 1);
  EXPECT_EQ(RtAddEnumValue(session, group, color, L"green", 1, 7), 1);
  EXPECT_EQ(RtAddEnumValue(session, group, color, L"blue", 0, 0), 1);
  EXPECT_EQ(RtAddEnumValue(session, group, color, L"RED", 0, 0), 0);
  const wchar_t* name = nullptr;
  int32_t value = -1;
  // The index is the position in declaration order: red 0, green 1, blue 2. The refused RED took
  // no position.
  ASSERT_EQ(RtReflectEnumValue(session, group, color, 2, &name, &value), 1);
  EXPECT_STREQ(name, L"blue");
  EXPECT_EQ(value, 8);

  int status = 0;
  EXPECT_EQ(RtFindTypeByName(session, group, L"STR_POINT", 2, &status), point);
  EXPECT_EQ(RtFindTypeByName(session, group, L"missing", 2, &status), kNoEntry);
}

TEST_F(ModelTest, ClassesOfAnotherGroupAreImportedOnceAndResolveToTheirGroup) {
  const uint32_t base = Type(other, L"u_lib", RT_SYS_NONVISUALOBJECT);
  int status = 0;
  // The lookup adds an entry to this group's table that refers to the class in the other group, so
  // the id differs in meaning from base even where the numbers agree.
  const uint32_t imported = RtFindTypeByName(session, group, L"u_lib", 2, &status);
  EXPECT_EQ(status, 1);
  ASSERT_NE(imported, kNoEntry);
  EXPECT_EQ(imported & RT_TYPE_PLACE_MASK, static_cast<uint32_t>(RT_TYPE_GROUP));
  // A second lookup must reuse that entry; otherwise one class would have several ids in the same
  // group.
  EXPECT_EQ(RtFindTypeByName(session, group, L"u_lib", 2, &status), imported);

  RtClassGroup* g = group;
  uint32_t id = imported;
  // Resolving follows the reference and rewrites both variables: the group becomes the declaring
  // one and the id its entry there.
  ASSERT_EQ(RtResolveClassRef(session, &g, &id), 1);
  EXPECT_EQ(g, other);
  EXPECT_EQ(id, base);
  // The call above moved g to the other group, so it is set back first. Index 77 has no entry, and
  // a failed resolve sets the id to kNoEntry.
  g = group;
  id = RT_TYPE_GROUP | 77;
  EXPECT_EQ(RtResolveClassRef(session, &g, &id), 0);
  EXPECT_EQ(id, kNoEntry);
}

TEST_F(ModelTest, AncestryAndCommonAncestors) {
  // The chain built here is u_a2, u_a, the imported u_lib, the real u_lib in the other group,
  // exception, throwable, korobject. Walking up from u_a2 therefore crosses three groups.
  const uint32_t lib = Type(other, L"u_lib", RT_SYS_EXCEPTION);
  int status = 0;
  const uint32_t libHere = RtFindTypeByName(session, group, L"u_lib", 2, &status);
  const uint32_t a = Type(group, L"u_a", libHere);
  const uint32_t b = Type(group, L"u_b", libHere);
  const uint32_t a2 = Type(group, L"u_a2", a);
  const uint32_t lone = Type(group, L"u_lone", RT_SYS_NONVISUALOBJECT);

  EXPECT_EQ(RtIsSameOrAncestor(session, other, lib, group, a2), 1);
  // A class counts as "same or ancestor" of itself, but the strict test on the next line says no.
  EXPECT_EQ(RtIsSameOrAncestor(session, group, a2, group, a2), 1);
  EXPECT_EQ(RtIsAncestorOf(session, group, a2, group, a2), 0);
  EXPECT_EQ(RtIsAncestorOf(session, group, a, group, a2), 1);
  // The argument order is reversed here: the descendant comes first, as it does in RtInheritsFrom.
  EXPECT_EQ(RtIsDescendantClass(session, group, a2, group, a), 1);
  EXPECT_EQ(RtInheritsFrom(session, group, a2, system, RT_SYS_THROWABLE, &status), 1);
  EXPECT_EQ(status, 1);
  // The result is 0 both for an unrelated class and for one that can't be resolved; status 0 tells
  // the second case apart.
  EXPECT_EQ(RtInheritsFrom(session, group, RT_TYPE_GROUP | 99, system, RT_SYS_THROWABLE, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RtClassDerivesFrom(session, group, lone, RT_SYS_THROWABLE), 0);

  struct Case {
    uint32_t left, right;
    RtClassGroup* group;
    uint32_t ancestor;
  } cases[] = {
      {a2, b, other, lib},                  // siblings' parent lives in the other group
      {a2, a, group, a},                    // one is the other's ancestor
      {a, lone, system, RT_SYS_KOROBJECT},  // only the root is shared
      {a, RT_SYS_RUNTIMEERROR, system, RT_SYS_THROWABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " " << c.right);
    // On entry g is the group of the right-hand class, on return the group of the common ancestor,
    // so it must be reset for each case.
    RtClassGroup* g = group;
    EXPECT_EQ(RtCommonAncestor(session, group, c.left, &g, c.right), c.ancestor);
    EXPECT_EQ(g, c.group);
  }
  RtClassGroup* g = group;
  const uint32_t color = Type(group, L"color", kNoEntry, 1);
  // An enumerated type has no ancestor, so it shares none with a class, not even the root.
  EXPECT_EQ(RtCommonAncestor(session, group, color, &g, a), kNoEntry);
}

TEST_F(ModelTest, AncestorCyclesAreRefused) {
  const uint32_t a = Type(group, L"u_a", RT_SYS_NONVISUALOBJECT);
  const uint32_t b = Type(group, L"u_b", a);
  const uint32_t c = Type(group, L"u_c", b);
  // Neither the class itself nor a descendant can become its ancestor, and a refused
  // link leaves the ancestry as it was.
  for (const uint32_t parent : {a, b, c}) {
    SCOPED_TRACE(testing::Message() << parent);
    // Both ways of linking are tried, the direct call and a repeated declaration. Without the
    // refusal, a walk up the ancestors of u_a would not end.
    EXPECT_EQ(RtSetAncestor(session, group, a, parent), 0);
    int overflow = -1;
    EXPECT_EQ(RtDeclareType(session, group, L"u_a", 2, 0, parent, kNoEntry, 0, &overflow), kNoEntry);
    // Overflow stays 0, which tells a refused link from a full table; both return kNoEntry.
    EXPECT_EQ(overflow, 0);
    RtClassInfo info{};
    ASSERT_EQ(RtReflectClass(session, group, a, &info), 1);
    EXPECT_EQ(info.parent, static_cast<uint32_t>(RT_SYS_NONVISUALOBJECT));
  }
  EXPECT_EQ(RtIsAncestorOf(session, group, c, group, a), 0);
  // Moving a class to a higher ancestor is allowed, since u_a does not descend from u_c. After
  // this u_c no longer passes through u_b, so giving u_b a new parent makes u_b throwable but
  // leaves u_c as it was.
  EXPECT_EQ(RtSetAncestor(session, group, c, a), 1);
  EXPECT_EQ(RtSetAncestor(session, group, b, RT_SYS_EXCEPTION), 1);
  EXPECT_EQ(RtInheritsFrom(session, group, c, system, RT_SYS_THROWABLE, nullptr), 0);
  EXPECT_EQ(RtInheritsFrom(session, group, b, system, RT_SYS_THROWABLE, nullptr), 1);
}

TEST_F(ModelTest, AssignmentCompatibility) {
  const uint32_t parent = Type(group, L"u_parent", RT_SYS_NONVISUALOBJECT);
  const uint32_t child = Type(group, L"u_child", parent);
  // This local id hides the fixture's group pointer of the same name within the test.
  const uint32_t other = Type(group, L"u_other", RT_SYS_NONVISUALOBJECT);
  const uint32_t color = Type(group, L"color", kNoEntry, 1);
  const uint32_t shade = Type(group, L"shade", kNoEntry, 1);
  // Result 0 is assignable, 1 arrays of different element types, 2 types that don't match, 3 an
  // array against a single value, and 4 unrelated classes. Unrelated classes held in arrays give
  // 1, not 4. For related classes, second is 1 when the right side is the descendant and 2 when
  // the left side is; both are accepted.
  struct Case {
    uint32_t left;
    int leftArray;
    uint32_t right;
    int rightArray;
    int result;
    int second;
  } cases[] = {
      {RT_T_INT, 0, RT_T_DOUBLE, 0, 0, 0},
      {RT_T_STRING, 0, RT_T_CHAR, 0, 0, 0},
      {RT_T_STRING, 0, RT_T_INT, 0, 2, 0},
      {RT_T_ANY, 0, RT_T_BLOB, 1, 0, 0},
      {RT_T_INT, 1, RT_T_INT, 1, 0, 0},
      {RT_T_INT, 1, RT_T_STRING, 1, 1, 0},
      {RT_T_INT, 1, RT_T_INT, 0, 3, 0},
      {RT_T_INT, 0, RT_T_INT, 1, 3, 0},
      {RT_T_INT, 1, RT_T_ANY, 0, 0, 0},
      {parent, 0, child, 0, 0, 1},
      {child, 0, parent, 0, 0, 2},
      {child, 0, other, 0, 4, 0},
      {child, 1, other, 1, 1, 0},
      {color, 0, color, 0, 0, 0},
      {color, 0, shade, 0, 2, 0},
      {parent, 0, RT_T_INT, 0, 2, 0},
      {RT_SYS_KOROBJECT, 0, child, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "[" << c.leftArray << "] = " << c.right << "[" << c.rightArray << "]");
    // Starting at -1 shows that the call writes this value even when the assignment is refused.
    int second = -1;
    EXPECT_EQ(RtAssignCompat(session, group, c.left, c.leftArray, group, c.right, c.rightArray, &second), c.result);
    EXPECT_EQ(second, c.second);
  }
}

TEST_F(ModelTest, LocalsMembersAndSharedVariablesAreFoundInScopeOrder) {
  const uint32_t parent = Type(group, L"u_parent", RT_SYS_NONVISUALOBJECT);
  const uint32_t child = Type(group, L"u_child", parent);
  int overflow = -1;
  // A public and a private property of the parent (access in bits 14-15 of the flags).
  EXPECT_EQ(RtDeclareClassVariable(session, group, parent, L"pub", 0x100, 0, RT_T_INT, &overflow), 0u);
  // 0x4100 is 0x100 plus 0x4000, so the access bits hold 1, private; plain 0x100 leaves them 0,
  // public.
  EXPECT_EQ(RtDeclareClassVariable(session, group, parent, L"priv", 0x4100, 0, RT_T_INT, &overflow), 1u);
  // A duplicate name also gives kNoIndex, and overflow 0 is what separates it from a table that
  // can't take more.
  EXPECT_EQ(RtDeclareClassVariable(session, group, parent, L"PUB", 0x100, 0, RT_T_INT, &overflow), kNoIndex);
  EXPECT_EQ(overflow, 0);
  // Shared variables live in a separate entry of the group rather than in a class. Member lookup
  // reaches them from u_child although it does not inherit from that entry.
  const uint32_t shared = RtGroupAddEntry(session, group, L"_sharsrc", 2, 4, kNoEntry, kNoEntry, 0);
  EXPECT_EQ(RtDeclareClassVariable(session, group, shared, L"counter", 0x100, 0, RT_T_LONG, &overflow), 0u);

  RtVarInfo info{};
  EXPECT_EQ(RtFindMember(session, group, child, L"pub", &info), 0u);
  // The index alone is ambiguous, because it counts within the declaring class; the two belong
  // together.
  EXPECT_EQ(info.declaring_class, parent);
  // A private variable of the parent is skipped from the descendant but found from the parent
  // itself.
  EXPECT_EQ(RtFindMember(session, group, child, L"priv", &info), kNoIndex);
  EXPECT_EQ(RtFindMember(session, group, parent, L"priv", &info), 1u);
  EXPECT_EQ(RtFindMember(session, group, child, L"counter", &info), 0u);
  EXPECT_EQ(info.type, static_cast<uint32_t>(RT_T_LONG));

  // Arguments then locals, from 0 in declaration order, in the open body only.
  EXPECT_EQ(RtDeclareLocal(session, group, L"x", 0x80, 0, RT_T_INT, &overflow), kNoIndex);
  EXPECT_EQ(overflow, 1);  // no body is open
  const uint32_t script = OpenRoutine(child, L"of_go");
  EXPECT_EQ(RtDeclareLocal(session, group, L"arg", 0x80, 0, RT_T_STRING, &overflow), 0u);
  // One dimension running from 0 to 9; the buffer is sized for that single pair.
  int32_t pairs[] = {0, 9};
  unsigned char bounds[RT_BOUNDS_BYTES(1)];
  ASSERT_EQ(RtMakeArrayBounds(session, bounds, 1, 2, pairs), 1);
  EXPECT_EQ(RtDeclareLocalArray(session, group, L"list", 0x2080, 0, RT_T_INT, bounds, &overflow), 1u);
  EXPECT_EQ(RtDeclareLocal(session, group, L"ARG", 0x80, 0, RT_T_INT, &overflow), kNoIndex);
  EXPECT_EQ(overflow, 0);
  EXPECT_EQ(RtFindLocal(session, L"list", &info), 1u);
  EXPECT_EQ(RtBoundsKind(info.bounds), 2);
  int32_t lower = -1, upper = -1;
  EXPECT_EQ(RtBoundsPair(info.bounds, 0, &lower, &upper), 1);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 9);

  // The reset ends the open scope, so lookup by name finds nothing, but the locals stay recorded
  // with the script and can still be read by index.
  RtCompilerReset(session);
  EXPECT_EQ(RtFindLocal(session, L"arg", &info), kNoIndex);
  RtLocalInfo local{};
  ASSERT_EQ(RtReflectLocal(session, group, child, script, 1, &local), 1);
  EXPECT_STREQ(local.name, L"list");
  EXPECT_EQ(RtReflectNextLocal(session, group, child, script, 1), kNoIndex);
}

TEST_F(ModelTest, IdentifierConflictsNameWhatTheNameWouldHide) {
  const uint32_t parent = Type(group, L"u_parent", RT_SYS_NONVISUALOBJECT);
  const uint32_t child = Type(group, L"u_child", parent);
  int overflow = 0;
  RtDeclareClassVariable(session, group, child, L"own", 0x100, 0, RT_T_INT, &overflow);
  RtDeclareClassVariable(session, group, parent, L"inherited", 0x100, 0x4, RT_T_INT, &overflow);
  RtDeclareClassVariable(session, group, parent, L"secret", 0x4100, 0, RT_T_INT, &overflow);
  const uint32_t shared = RtGroupAddEntry(session, group, L"_sharsrc", 2, 4, kNoEntry, kNoEntry, 0);
  RtDeclareClassVariable(session, group, shared, L"counter", 0x100, 0, RT_T_INT, &overflow);
  // Kind 1 is a global, 2 a shared variable, 3 the class's own member, 4 an inherited one and 0 no
  // conflict. The private secret is still reported as hidden, though member lookup from u_child
  // would not find it. Only inherited was declared with 0x4, and it is the only row with found
  // equal to 1.
  struct Case {
    const wchar_t* name;
    int classScope;
    int answered, kind, found, isPrivate;
  } cases[] = {
      {L"own", 0, 1, 3, 0, 0},       {L"own", 1, 0, 0, 0, 0},  // its own declaration is no conflict
      {L"inherited", 1, 1, 4, 1, 0}, {L"secret", 0, 1, 4, 0, 1},  {L"counter", 0, 1, 2, 0, 0},
      {L"sqlca", 0, 1, 1, 0, 0},     {L"::sqlca", 1, 1, 1, 0, 0}, {L"fresh", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The name is narrowed character by character for the trace text, which works because the
    // names here are plain ASCII.
    SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)) << " " << c.classScope);
    // With -1 at the start, the 0 values expected for a name without conflict prove that all three
    // outputs are written.
    int kind = -1, found = -1, isPrivate = -1;
    wchar_t* text = nullptr;
    EXPECT_EQ(RtCheckIdentifierConflict(session, RtGroupId(group), child, c.classScope, c.name, 0, 0, &kind, &found,
                                        &isPrivate, &text),
              c.answered);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(isPrivate, c.isPrivate);
  }
}

TEST_F(ModelTest, RoutinesArePrototypedOnceAndFoundThroughAncestors) {
  const uint32_t parent = Type(group, L"u_parent", RT_SYS_NONVISUALOBJECT);
  const uint32_t child = Type(group, L"u_child", parent);
  const wchar_t argName[] = L"value";
  // The argument refers to its name by what RtAddGroupData returns, so the text must be stored in
  // the group first. sizeof counts bytes and includes the terminator.
  RtArgDesc arg{RtAddGroupData(session, group, argName, 0, 1, sizeof argName), 0xFFFF, RT_T_INT, 0};
  RtRoutineDecl decl{};
  decl.name = L"of_set";
  decl.return_type = RT_T_LONG;
  decl.args = &arg;
  decl.arg_count = 1;
  decl.library_kind = 2;
  decl.library = L"kernel32.dll";
  decl.alias = L"SetThing";
  decl.event_token = kNoIndex;
  int status = -1;
  const uint32_t script = RtDeclareRoutine(session, group, parent, &decl, &status);
  EXPECT_EQ(status, 0);
  // Declaring the same prototype again returns the existing id, with status 1 instead of 0.
  EXPECT_EQ(RtDeclareRoutine(session, group, parent, &decl, &status), script);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(RtFindArgumentIndex(session, group, parent, script, L"VALUE"), 0u);

  // The search starts at u_child and rewrites both ids to where the routine was found. The class
  // comes back as a bare index without place bits, hence the mask in the comparison.
  uint32_t groupId = RtGroupId(group), classId = child;
  EXPECT_EQ(RtFindScriptByName(session, &groupId, &classId, L"OF_SET"), script);
  EXPECT_EQ(classId, parent & RT_TYPE_INDEX_MASK);

  // The same name in a descendant, differing only by pass mode or only by return type.
  RtArgDesc byRef = arg;
  byRef.flags = 1 << 1;
  // Answer 1 means the arguments differ in pass mode, 2 that the return type differs, and 0 that
  // the descendant's routine agrees with the inherited one.
  EXPECT_EQ(RtCheckAgainstAncestor(session, group, child, L"of_set", 0, RT_T_LONG, &byRef, 1), 1);
  EXPECT_EQ(RtCheckAgainstAncestor(session, group, child, L"of_set", 0, RT_T_STRING, &arg, 1), 2);
  EXPECT_EQ(RtCheckAgainstAncestor(session, group, child, L"of_set", 0, RT_T_LONG, &arg, 1), 0);

  RtRoutineInfo info{};
  ASSERT_EQ(RtReflectRoutine(session, group, parent, script, &info), 1);
  EXPECT_STREQ(info.library, L"kernel32.dll");
  EXPECT_STREQ(info.alias, L"SetThing");
  // Just a prototype was declared; no script body was created for it.
  EXPECT_EQ(info.has_body, 0);
  EXPECT_EQ(info.event_token, kNoIndex);
  RtRoutineDecl event{};
  event.name = L"ue_key";
  event.event = 1;
  event.return_type = RT_T_LONG;
  event.event_token = 10;
  const uint32_t eventScript = RtDeclareRoutine(session, group, parent, &event, &status);
  ASSERT_EQ(RtReflectRoutine(session, group, parent, eventScript, &info), 1);
  EXPECT_EQ(info.event_token, 10u);  // a body found later through its prototype takes it
  RtArgumentInfo argument{};
  ASSERT_EQ(RtReflectArgument(session, group, parent, script, 0, &argument), 1);
  EXPECT_STREQ(argument.name, L"value");
}

TEST_F(ModelTest, DescriptorHoldersKeepCopiesOfTheirPairs) {
  const uint32_t type = Type(group, L"u_desc", RT_SYS_NONVISUALOBJECT);
  std::wstring name = L"a", value = L"1";
  RtDescriptorHolder* holder = RtClassDescriptors(session, group, type);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->store(holder, name.c_str(), value.c_str()), 1);
  // The holder and its table's own operations write to the same table, so this pair becomes the
  // second one, and the count below is 2.
  EXPECT_EQ(holder->table->ops->store(holder->table, L"b", L"2"), 1);
  name = L"x";  // the caller's texts go away after the call
  value = L"y";
  const wchar_t* n = nullptr;
  const wchar_t* v = nullptr;
  ASSERT_EQ(RtReflectClassDescriptor(session, group, type, 0, &n, &v), 1);
  EXPECT_STREQ(n, L"a");
  EXPECT_STREQ(v, L"1");
  EXPECT_EQ(holder->table->ops->count(holder->table), 2u);
  // Two pairs occupy indexes 0 and 1, so index 2 is past the end and gives 0.
  EXPECT_EQ(RtReflectClassDescriptor(session, group, type, 2, &n, &v), 0);

  // A field index counts the fields the class inherits first.
  const uint32_t child = Type(group, L"u_desc_child", type);
  int overflow = 0;
  for (const wchar_t* field : {L"f1", L"f2", L"f3"})
    RtDeclareField(session, group, type, field, 0x100, 0, RT_T_INT, nullptr, nullptr, &overflow);
  RtDeclareField(session, group, child, L"own", 0x100, 0, RT_T_INT, nullptr, nullptr, &overflow);
  // u_desc has three fields at 0 to 2, so the child's first own field is 3. The reflection call
  // below counts from the class's own fields instead and reaches the same field as 0.
  RtDescriptorHolder* field = RtFieldDescriptors(session, group, child, 3);
  ASSERT_NE(field, nullptr);
  field->store(field, L"k", L"v");
  ASSERT_EQ(RtReflectFieldDescriptor(session, group, child, 0, 0, &n, &v), 1);
  EXPECT_STREQ(n, L"k");
}

TEST_F(ModelTest, FullTablesAnswerOverflowInsteadOfWrapping) {
  // A class table holds 0x3FFF classes: the next one overflows, and ids never wrap into
  // the place bits.
  int overflow = 0;
  uint32_t last = kNoEntry;
  // The loop starts at the present count, so entries already in the table are included in the
  // limit.
  for (int i = static_cast<int>(RtGroupClassCount(group)); i < 0x3FFF; ++i) {
    last = RtDeclareType(session, group, (L"t" + std::to_wstring(i)).c_str(), 2, 0, RT_SYS_KOROBJECT, kNoEntry, 0,
                         &overflow);
    // ASSERT ends the test at the first failure instead of reporting thousands of them.
    ASSERT_EQ(overflow, 0);
  }
  // With 0x3FFF entries counted from 0, the last index is 0x3FFE.
  EXPECT_EQ(last, RT_TYPE_GROUP | 0x3FFEu);
  EXPECT_EQ(RtDeclareType(session, group, L"one_more", 2, 0, RT_SYS_KOROBJECT, kNoEntry, 0, &overflow), kNoEntry);
  EXPECT_EQ(overflow, 1);
  // Special entries such as this one take their place in the same table, so they fail as well.
  EXPECT_EQ(RtGroupAddEntry(session, group, L"_initsrc", 2, 2, kNoEntry, kNoEntry, 0), kNoEntry);
  int status = 0;
  Type(other, L"u_lib", RT_SYS_KOROBJECT);
  // The class exists and the other group had room for it, but importing it needs an entry in the
  // full group. Status 3 reports that, so the caller can tell it from a name that does not exist.
  EXPECT_EQ(RtFindTypeByName(session, group, L"u_lib", 2, &status), kNoEntry);
  EXPECT_EQ(status, 3);
}

}  // namespace
