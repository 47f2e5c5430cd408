// Routines compiled by the real compiler and translated to C: the translation table, the C
// of a routine's locals, prologue, nodes and epilogue, the string literals, and malformed
// p-code that must end the routine with a failure rather than a wild read.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "codegen/cg_files.h"
#include "codegen/cg_state.h"
#include "context/cm_context.h"
#include "kxcommon/kc_list.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"

namespace {

// Each test gets its own session, class group u_p and compile context. A test takes its routine
// either from script, through CompileFunction or CompileBlocks and then Find, or from p-code words
// handed to Raw; Generate turns it into C text. The file at path is rewritten by each Generate,
// and code and block are the storage behind the routine Raw returned last.
class RoutineTest : public ::testing::Test {
 protected:
  // The order matters: the group is created in the session, and the context is given the session
  // and its pool. The quiet host lets an error return an answer instead of waiting for a user, and
  // clearing the cancelled mark keeps a failure of an earlier test from making this one's writes
  // fail.
  void SetUp() override {
    cmgen_setQuietHost(1);
    cmgen_resetCancelled();
    session = RtSessionCreate(nullptr, nullptr, nullptr);
    ASSERT_NE(session, nullptr);
    groupId = RtCreateClassGroup(session, L"u_p", nullptr);
    group = RtGetClassGroup(session, groupId);
    ASSERT_NE(group, nullptr);
    context = cm_init_script_compiler(session, RtSessionPool(session), nullptr, nullptr, nullptr, 0);
    ASSERT_NE(context, nullptr);
    path = kxsupport::FreshTempPath(L"cgroutine", L"c");
  }
  // The context goes before the session because it was set up with that session and its pool.
  // Deleting the output file is harmless for a test that generated nothing, since DeleteFileW then
  // just fails.
  void TearDown() override {
    DeleteFileW(path.c_str());
    cm_terminate(context);
    RtSessionDestroy(session);
  }

  // Compiles one function block of object u_p; the compile's result.
  int CompileFunction(const std::wstring& text) {
    KCPOOL pool = RtSessionPool(session);
    // The text is handed over in memory of the session's pool rather than as the caller's string,
    // because the compile gets a writable array of pointers and may change its entries. The size
    // counts the terminator: a text of 10 characters takes 11 wide characters, and the copy moves
    // all 11.
    auto* copy =
        static_cast<wchar_t*>(KcPoolAlloc(pool, (text.size() + 1) * sizeof(wchar_t), RtSessionSubPool(session)));
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    wchar_t* texts[] = {copy};
    int32_t kinds[] = {CM_BLOCK_FUNCTION};
    const int result = cm_src_block_compile(context, groupId, texts, kinds, 1, 2);
    // The entry is read again after the compile: a pointer that is null by now needs no free, and
    // one still set goes back to the pool it came from.
    if (texts[0]) KcPoolFree(pool, texts[0]);
    return result;
  }
  // Compiles the blocks of object u_p (kinds CM_BLOCK_...); the compile's result.
  int CompileBlocks(const std::vector<std::pair<int32_t, std::wstring>>& blocks) {
    KCPOOL pool = RtSessionPool(session);
    std::vector<wchar_t*> texts;
    std::vector<int32_t> kinds;
    // texts and kinds grow in step, so index i of both describes the same block. The order of the
    // blocks is the order the compiler sees, which is why the tests put the class block before the
    // variables and functions that belong to it.
    for (const auto& [kind, text] : blocks) {
      auto* copy =
          static_cast<wchar_t*>(KcPoolAlloc(pool, (text.size() + 1) * sizeof(wchar_t), RtSessionSubPool(session)));
      std::wmemcpy(copy, text.c_str(), text.size() + 1);
      texts.push_back(copy);
      kinds.push_back(kind);
    }
    // The vectors are complete before data() is taken, so no later push_back can move the arrays
    // while the compiler holds them.
    const int result =
        cm_src_block_compile(context, groupId, texts.data(), kinds.data(), static_cast<int>(texts.size()), 2);
    for (wchar_t* text : texts)
      if (text) KcPoolFree(pool, text);
    return result;
  }
  // The compile's messages, one a line.
  std::string Errors() {
    // A context without an error list gives an empty string. Each wide character is narrowed to
    // one char, which is enough for plain ASCII messages. Tests stream this text into their
    // assertions, so a script that fails to compile shows its reason.
    std::string out;
    if (!context->error_list) return out;
    for (void* item = KcListFirst(context->error_list); item; item = KcListNext(context->error_list)) {
      const auto* e = static_cast<const cm_error_entry*>(item);
      if (e->text) out += std::string(e->text, e->text + std::wcslen(e->text)) + "\n";
    }
    return out;
  }
  // The routine of that name in any class of the group.
  bool Find(const wchar_t* name, cmgen_routine* out) {
    // The search runs class by class and stops at the first routine whose name matches exactly, so
    // a name held by two classes finds the one in the earlier class. False means either that no
    // routine has the name or that the one found could not be described; in both cases the caller
    // must not use the output.
    for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX; c = RtReflectNextClass(session, group, c))
      for (uint32_t r = RtReflectFirstRoutine(session, group, c); r != RT_NO_INDEX;
           r = RtReflectNextRoutine(session, group, c, r)) {
        RtRoutineInfo info{};
        if (RtReflectRoutine(session, group, c, r, &info) && info.name && std::wcscmp(info.name, name) == 0)
          return cmgen_describeRoutine(session, group, c, r, out) != 0;
      }
    return false;
  }
  // Generates the routine's body into the file: the result, and the text in `c`.
  int Generate(const cmgen_routine& routine, std::string* c, int lineNumbers = 0, int comments = 0,
               std::wstring* failure = nullptr) {
    // One state serves one routine here. The output handle and the return type have to be set
    // before the generator runs: the return type is stored in the generator's own numbering, so
    // cmgen_transformType maps the routine's type first. CG_OPEN_CREATE drops the text of the call
    // before, which is what lets a test expect empty text from a failing routine after others have
    // succeeded.
    cmgen_state* state = cmgen_createState(context, 0, lineNumbers, comments);
    state->output = openFileWithRetry(path.c_str(), CG_OPEN_CREATE);
    state->returnType = static_cast<uint16_t>(cmgen_transformType(state, routine.returnType, nullptr));
    const int result = cmgen_generateRoutine(context, state, &routine);
    // The failure text lives in the state, so it is copied before cmgen_freeState. The file is
    // closed before it is read back, so that the whole body is on disk.
    if (failure) *failure = state->failure;
    closeGenerationFile(&state->output);
    cmgen_freeState(context, state);
    std::ifstream in(path.c_str(), std::ios::binary);
    if (c) *c = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
  }
  // With KX_CGEN_KEEP naming a folder, a routine's body is kept there as NAME.c under the
  // head of its generated function, for the Linux-side compile of generated_c_check.py.
  void Keep(const char* name, const std::string& body) {
    char folder[MAX_PATH];
    // GetEnvironmentVariableA returns 0 for a name that is not set and the size needed when the
    // buffer is too small, so both ends of the range mean that nothing is kept. Otherwise the
    // value lies terminated in the buffer. The generated body starts with a line break and its
    // brace, so the head written below has no line end of its own.
    const DWORD n = GetEnvironmentVariableA("KX_CGEN_KEEP", folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    std::ofstream out(std::string(folder) + "\\" + name + ".c", std::ios::binary);
    out << "#include \"kxgenrt.h\"\n\nKXWINAPI( INT, _fn_" << name << " )( POB_THIS _obThis, UINT _numArgs )" << body;
  }
  // A routine of the given raw code and variable count (all longs), no arguments.
  cmgen_routine Raw(const std::vector<uint16_t>& words, uint32_t maxStack, size_t byteCount, uint32_t locals = 0) {
    // The words are taken over in memory order, low byte first, which is how the translator reads
    // them. byteCount is separate from the number of words so that a test can cut the code short,
    // inside an instruction or even inside an opcode. The routine points at the members block and
    // code, so a second call changes what an earlier routine refers to: generate one before
    // building the next.
    code.assign(reinterpret_cast<const unsigned char*>(words.data()),
                reinterpret_cast<const unsigned char*>(words.data()) + words.size() * 2);
    block = RtCodeBlock{};
    block.length = static_cast<uint32_t>(byteCount);
    block.code = code.data();
    block.max_stack = maxStack;
    cmgen_routine r{};
    r.session = session;
    r.group = group;
    r.groupId = groupId;
    r.name = L"of_raw";
    r.code = &block;
    // The locals are named v0, v1 and so on. A test that needs arguments or other types replaces
    // the list afterwards and sets argCount; the arguments then come first in the list and the
    // locals after them.
    for (uint32_t i = 0; i < locals; ++i)
      r.variables.push_back({L"v" + std::to_wstring(i), RT_T_LONG, 0, false, nullptr});
    return r;
  }

  RtSession* session = nullptr;
  RtClassGroup* group = nullptr;
  uint32_t groupId = 0;
  cm_context* context = nullptr;
  std::wstring path;
  std::vector<unsigned char> code;
  RtCodeBlock block{};
};

// Each expected piece is found after the one before it.
void ExpectInOrder(const std::string& c, const std::vector<std::string>& pieces) {
  // The search restarts behind the piece just found, so pieces cannot overlap, and a text listed
  // twice must occur twice. A failed ASSERT leaves this helper only; the calling test goes on with
  // its next statement. The message carries the whole C text, since the offset alone says little.
  size_t at = 0;
  for (const std::string& piece : pieces) {
    const size_t found = c.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << piece << "\n--- C:\n" << c;
    at = found + piece.size();
  }
}

// The entry at index p must carry p itself, so a row left out or entered twice shifts the rest and
// shows up at the first wrong index. Translator and generator are null together or set together.
// The index RT_PCODE_COUNT is the first one past the end and gives null, as does the largest
// 16-bit value, so code words can be looked up before they are checked.
TEST_F(RoutineTest, TheTableHoldsEveryOpcodeOnce) {
  cmgen_state* state = cmgen_createState(context, 0, 0, 0);
  for (uint32_t p = 0; p < RT_PCODE_COUNT; ++p) {
    const cmgen_translation_entry* e = cmgen_translationEntry(p);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->pcode, p);
    EXPECT_EQ(e->translator == nullptr, e->generator == nullptr) << p;
  }
  EXPECT_EQ(cmgen_translationEntry(0)->resultType, 0);
  EXPECT_STREQ(cmgen_translationEntry(0)->text, L"");
  EXPECT_STREQ(cmgen_translationEntry(85)->text, L"+");
  EXPECT_EQ(cmgen_translationEntry(85)->resultType, LONG_TYPE);
  EXPECT_EQ(cmgen_translationEntry(RT_PCODE_COUNT), nullptr);
  EXPECT_EQ(cmgen_translationEntry(0xFFFF), nullptr);
  // Every opcode has a translator.
  std::vector<uint32_t> untranslated;
  for (uint32_t p = 0; p < RT_PCODE_COUNT; ++p)
    if (!cmgen_translationEntry(p)->translator) untranslated.push_back(p);
  EXPECT_EQ(untranslated, std::vector<uint32_t>());
  EXPECT_EQ(cmgen_translationEntry(487)->resultType, BOOL_TYPE);
  EXPECT_STREQ(cmgen_typeEntry(state, LONG_TYPE)->getter, L"ot_get_data_long");
  EXPECT_STREQ(cmgen_typeEntry(state, BINARY_TYPE)->setter, L"ob_set_data_blob_val");
  EXPECT_STREQ(cmgen_typeEntry(state, OBJECT_TYPE)->refargAccessor, L"(POB_RUNTIME_INST) ot_access_refarg_obinst");
  EXPECT_STREQ(cmgen_typeEntry(state, BASIC_TYPE)->cType, L"err BASIC");
  // A type word such as 0x8003, which names a class and not a simple type, maps to OBJECT_TYPE.
  EXPECT_EQ(cmgen_transformType(state, 0x8003, nullptr), OBJECT_TYPE);
  cmgen_freeState(context, state);
}

// Argument a is read from _passedArgs[0], while local b lives in _obdataArray[0]. Stack slots are
// numbered after the locals: with one local the reference to b is slot 1, hence _Ref1, and the
// value of a + 1 is slot 2, hence _longTemp2. SET_CURR_LINE uses the lines of the script, where b
// = a + 1 is the third. A label such as _DEST_72 carries the byte offset of the jump's target in
// the p-code.
TEST_F(RoutineTest, ARoutineWithLocalsArithmeticAndABranchBecomesOneBody) {
  ASSERT_EQ(CompileFunction(L"function long of_f (long a)\nlong b\nb = a + 1\nif b > 2 then b = 3\nreturn b\n"
                            L"end function\n"),
            1);
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_f", &routine));
  std::string c;
  ASSERT_EQ(Generate(routine, &c, 1), 1);
  Keep("of_f", c);
  ExpectInOrder(c, {
                       "\n{\n",
                       " /* local 'b' maps to _obdataArray[0]*/\n",
                       " OB_DATA             _obdataArray[ ",
                       " POB_DATA  _Ref1;\n",
                       " LONG  _longTemp2;\n BOOL    _longTemp2_null;\n",
                       " _RoutineInfo.routine_name   = KXTEXT(\"of_f\");\n",
                       " ob_set_data_type( &_obdataArray[0], 2 );\n ob_set_data_long_val( &_obdataArray[0], 0 );\n",
                       " SET_CURR_LINE( 3 );\n",
                       " _Ref1 = & _obdataArray[0];\n",
                       " _longTemp2 = ot_access_refarg_long( _obThis, &_passedArgs[ 0 ] );\n"
                       "  _longTemp2_null = ot_access_refarg_nullval( _obThis, &_passedArgs[ 0 ] );\n",
                       " _longTemp2 = _longTemp2 + 1;\n  _longTemp2_null = _longTemp2_null || FALSE;\n",
                       " ot_assign_lvalue_long( _obThis, _Ref1, _longTemp2, _longTemp2_null );\n",
                       "\tCHECK_EXCEPTION_0(_obThis);\n",
                       " SET_CURR_LINE( 4 );\n",
                       " _boolTemp1 = _longTemp1 > 2;\n",
                       " if( _boolTemp1_null || ! _boolTemp1 ) goto _DEST_72;\n",
                       "_DEST_72:\n",
                       " ob_set_data_long_val( _RETURN_VALUE, _longTemp1 );\n",
                       " ob_set_data_type( _RETURN_VALUE, 2 );\n ob_set_data_flags( _RETURN_VALUE, 0x1C00 );\n",
                       " goto _Cleanup;\n",
                       "_Cleanup:\n",
                       "   return( _funcOK );\n}\n",
                   });
  EXPECT_EQ(c.find("ot_no_return_val"), std::string::npos);
  // Within a run the usage counts grow from routine to routine until they are cleared.
  cmgen_state* state = cmgen_createState(context, 0, 0, 0);
  state->output = openFileWithRetry(path.c_str(), CG_OPEN_CREATE);
  // The counters sit in the translation table and not in the state, so the Generate call above has
  // already moved them and they must be cleared first. The routine pushes the longs 1, 2 and 3, so
  // two runs give 2 * 3 = 6. The number of routines, by contrast, is counted in the state.
  cmgen_initializePcodeUsage();
  EXPECT_EQ(cmgen_generateRoutine(context, state, &routine), 1);
  EXPECT_EQ(cmgen_generateRoutine(context, state, &routine), 1);
  EXPECT_EQ(cmgen_translationEntry(52)->usage, 6u);  // three long pushes a routine
  EXPECT_EQ(state->routines, 2u);
  cmgen_initializePcodeUsage();
  EXPECT_EQ(cmgen_translationEntry(52)->usage, 0u);
  closeGenerationFile(&state->output);
  cmgen_freeState(context, state);
  EXPECT_EQ(c.find("start of"), std::string::npos) << "comments are off";
}

// The integer i and the double d go through different families of run-time calls, picked by type.
// The division is wrapped in a test of the divisor against 0.0 with an error branch, and double
// results pass an overflow check. A string assigned from another variable is duplicated, so that t
// and s do not share memory. The reference argument k is written with a refarg call, and the
// double result is handed back by address.
TEST_F(RoutineTest, ArgumentsByReferenceDoublesAndStringCopies) {
  ASSERT_EQ(CompileFunction(L"function double of_h (double x, string s, ref integer k)\ndouble d = 1.5e0\n"
                            L"string t = \"a~\"b\"\ninteger i = 4\nboolean b\ni = i + 1\ni++\nd = x / x\nd += 1\n"
                            L"b = not (d > x or i = 2)\nif b then d = -d\nt = s\nk = i\nreturn d\nend function\n"),
            1);
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_h", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_h", c);
  ExpectInOrder(c,
                {
                    " _TempDouble = (DOUBLE) 1.5;\n",
                    "    ob_set_data_string_val( &_obdataArray[1], ob_dup_string( _obThis, KXTEXT(\"a\\\"b\") ) );\n",
                    " ot_assign_lvalue_int( _obThis, _Ref",
                    " + 1, ot_get_data_nullval( _obThis, _Ref",
                    "\tif( ",
                    " != 0.0 )\n\t\t{\n",
                    "\t\tDIVIDE_BY_ZERO_ERROR;\n",
                    " ot_assign_lvalue_double( _obThis, _Ref",
                    " CHECK_DOUBLE_OVERFLOW( ",
                    "( ! _boolTemp",
                    " ob_dup_string( _obThis, ",
                    " ob_copy_data_node( &_obdataArray[ ",
                    " ot_assign_refarg_int( _obThis, &_obdataArray[ ",
                    " ot_set_eval_double( _obThis -> return_value, _doubleTemp",
                    " ob_set_data_double_val( _RETURN_VALUE, &( ot_get_eval_double( _obThis -> return_value ) ) );\n",
                });
}

// A decimal is a structure, so no C operator works on it: each operation calls a function with
// addresses, and the result goes into a stackDec holder of its slot. For d += x and d++ a _TempDec
// takes the sum, with _DEC_ONE as the second operand of the increment. The power is worked out in
// doubles and converted back to decimal. An any is added by ot_add_any, whose FAILURE has to reach
// RT_ERROR, and a -- subtracts a data node holding 1.
TEST_F(RoutineTest, DecimalsPowersAndAnyValuesGoThroughTheRunTime) {
  ASSERT_EQ(CompileFunction(L"function decimal of_dec (decimal x, long n, double r)\ndecimal d\nlong k\ndouble e\n"
                            L"any a\nd = n\nd = d + x * x\nd = d / x\nd = -d\nd += x\nd++\nk = d\n"
                            L"e = r ^ k\nd = e\na = n\na = a + a\na --\nreturn d\nend function\n"),
            1);
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_dec", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_dec", c);
  ExpectInOrder(c, {
                       " SH_DEC              _DEC_ZERO;\n",
                       " SH_DEC              _DEC_ONE;\n",
                       " SH_DEC  stackDec",
                       " shZeroDec( &_DEC_ZERO );\n",
                       " shIntToDec( &_DEC_ONE, 1 );\n",
                       "\t\tshLongToDec( & stackDec",
                       "\t\tshMultDec( & stackDec",
                       "\t\tshAddDec( & stackDec",
                       "\t\tCHECK_DEC_ZERO( ",
                       "\t\tshDivDec( & stackDec",
                       "\telse\n\t\t{\n\t\tshZeroDec( & stackDec",
                       "\t\tshNegateDec( & stackDec",
                       "\tSH_DEC\t_TempDec;\n\tBOOL\t_TempNull;\n",
                       "\t\tshAddDec( &_TempDec, ",
                       "\t\tshAddDec( &_TempDec, ",
                       ", & _DEC_ONE );\n",
                       "\tLONG\t_TempValue;\n",
                       "\t\tshDecToLong( & _TempValue, ",
                       "\t\tCHECK_DOUBLES_FOR_POW( (DOUBLE) ",
                       " = (DOUBLE) pow( (DOUBLE) ",
                       "\t\tCHECK_DOUBLE_OVERFLOW( ",
                       "\telse\n\t\t{\n",
                       "_null = TRUE;\n",
                       "\t\tshDoubleToDec( & stackDec",
                       "\tif( ot_add_any( _obThis, &_TempAny, &",
                       " ) == FAILURE )\n\t\t{\n\t\tRT_ERROR;\n\t\t}\n",
                       "\tob_copy_data_node( &",
                       "\tOB_DATA\t_anyOne;\n ob_set_data_int_val( &_anyOne, 1 );\n",
                       " ob_set_data_nullval( &_anyOne, FALSE );\n ob_copy_data_node( &_TempAny, _Ref",
                       "\tif( ot_sub_any( _obThis, &_TempAny, &_TempAny, &_anyOne ) == FAILURE )\n",
                       " ot_assign_lvalue_any( _obThis, _Ref",
                       ", &_TempAny, 8 );\n",
                   });
  // A zero divisor is tested before the division, a null operand gives a zero decimal.
  EXPECT_LT(c.find("CHECK_DEC_ZERO"), c.find("shDivDec"));
}

// The three kinds of external function get different bodies. of_ext finds its prototype and calls
// by the alias Real_Name, with the object group switched before and restored after. of_rpc passes
// its own name and the alias as a string, and of_rpc2, which has no alias, passes NULL there.
// of_sys keeps a function pointer in a static variable and calls through it with the same argument
// count.
TEST_F(RoutineTest, ExternalRemoteAndSystemFunctionsForwardTheirCalls) {
  ASSERT_EQ(CompileBlocks({{CM_BLOCK_CLASS, L"global type u_p from nonvisualobject\nend type\n"},
                           {CM_BLOCK_EXTERNAL,
                            L"type prototypes\n"
                            L"function long of_ext (long a) library \"c:\\lib\\kx.dll\" alias for \"Real_Name\"\n"
                            L"function long of_sys (long a) system library \"kxsys.dll\"\n"
                            L"subroutine of_rpc (long a) rpcfunc alias for \"pro~\"c\"\n"
                            L"subroutine of_rpc2 () rpcfunc\n"
                            L"end prototypes\n"}}),
            1);
  const struct {
    const wchar_t* name;
    // A pointer to the generator under test, so one loop can run the three kinds. These functions
    // are called directly, because Generate goes through cmgen_generateRoutine.
    int (*body)(cm_context*, cmgen_state*, const cmgen_routine*);
    std::vector<std::string> pieces;
  } cases[] = {
      {L"of_ext",
       cmgen_generateDLLBody,
       {" /* EXTERNAL DLL */\n", " POB_CLASS_ENTRY     _pDllClass;\n", " GET_GROUP_CURRENCY( _obThis, ",
        "    _pFuncProto = ob_get_class_prototype( _obThis, _pDllClass, ",
        ", KXTEXT(\"Real_Name\"), _passedArgs, _numArgs, _pFuncProto ) == FAILURE )\n", "     RT_ERROR;\n",
        " ob_set_curr_obj_group( _obThis, _OldGroup );\n", "   return( _funcOK );\n}\n"}},
      {L"of_rpc",
       cmgen_generateRPCBody,
       {" /* RPC */\n", "    if( ot_run_rpcfunccall( _obThis, _This, _pGroup, ",
        ", KXTEXT(\"of_rpc\"), _passedArgs, _numArgs, _pFuncProto, KXTEXT(\"pro\\\"c\") ) == FAILURE )\n"}},
      {L"of_rpc2", cmgen_generateRPCBody, {", _pFuncProto, NULL ) == FAILURE )\n"}},
      {L"of_sys",
       cmgen_generateSysDLLBody,
       {" /* SYS DLL */\n", " static OB_FUNC_FUNC pFunc = NULL;\n",
        "ot_get_dll_funcptr_by_name( _obThis, KXTEXT(\"kxsys.dll\"), KXTEXT(\"of_sys\") );\n",
        "     _funcOK = (*pFunc)( _obThis, _numArgs );\n"}},
  };
  for (const auto& c : cases) {
    // State and file are made anew for each case, so a body is compared with its own pieces only.
    // The text is read after the close, and the state is freed once the output handle no longer
    // needs it.
    cmgen_routine routine;
    ASSERT_TRUE(Find(c.name, &routine));
    cmgen_state* state = cmgen_createState(context, 0, 0, 0);
    state->output = openFileWithRetry(path.c_str(), CG_OPEN_CREATE);
    EXPECT_EQ(c.body(context, state, &routine), 1);
    closeGenerationFile(&state->output);
    cmgen_freeState(context, state);
    std::ifstream in(path.c_str(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Keep(std::string(c.name, c.name + std::wcslen(c.name)).c_str(), text);
    ExpectInOrder(text, c.pieces);
  }
  cmgen_routine ext;
  ASSERT_TRUE(Find(L"of_ext", &ext));
  // The description keeps the library path with single backslashes; doubling them is a matter for
  // the C literal and not for the stored name.
  EXPECT_EQ(ext.library, L"c:\\lib\\kx.dll");
}

// The two switches are independent parameters of Generate, here both off and then both on. Without
// line numbers the body holds neither SET_CURR_LINE nor the _RoutineInfo record. With comments on,
// the push of the constant 2 shows up as ELIMINATED: it writes no statement of its own, and the
// constant appears directly in the multiplication as " * 2;".
TEST_F(RoutineTest, CommentsAndLineNumbersFollowTheirOptions) {
  ASSERT_EQ(CompileFunction(L"function long of_g ()\nlong n\nn = n * 2\nreturn n\nend function\n"), 1);
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_g", &routine));
  std::string plain, commented;
  ASSERT_EQ(Generate(routine, &plain, 0, 0), 1);
  ASSERT_EQ(Generate(routine, &commented, 1, 1), 1);
  Keep("of_g_plain", plain);
  Keep("of_g_commented", commented);
  EXPECT_EQ(plain.find("SET_CURR_LINE"), std::string::npos);
  EXPECT_EQ(plain.find("_RoutineInfo"), std::string::npos);
  ExpectInOrder(commented, {"/* start of local variables */", "/* start of prologue */", " * start of p-codes", "line3",
                            "SET_CURR_LINE( 3 );", "/* ELIMINATED */", " * 2;", "/* start of epilogue */"});
}

// Each row breaks one rule of the code, and the failure text has to name that rule. The words 52,
// 7, 0 take 6 bytes, so a length of 4 cuts off an operand, and a length of 1 ends inside an
// opcode. Branch and frame targets are byte offsets: 100 lies past the end, and 9 is odd and so
// cannot start an instruction. In the row with four pushes the stack outgrows its recorded depth
// of 2.
TEST_F(RoutineTest, MalformedCodeStopsTheRoutineWithAFailure) {
  const struct {
    const char* what;
    std::vector<uint16_t> words;
    uint32_t maxStack;
    size_t bytes;  // 0: every word
    const wchar_t* failure;
  } cases[] = {
      {"a pop of an empty stack", {85, 0, 0}, 2, 0, L"too few values"},
      {"a store of a value never pushed", {1, 1}, 2, 0, L"no value to return"},
      {"an opcode outside the set", {615, 0}, 2, 0, L"outside the instruction set"},
      {"operands past the end", {52, 7, 0}, 2, 4, L"run past the code's end"},
      {"half an opcode", {0}, 2, 1, L"ends inside the opcode"},
      {"a stack deeper than recorded", {52, 1, 0, 52, 2, 0, 52, 3, 0, 52, 4, 0}, 2, 0, L"past its depth"},
      {"a value left on the stack", {52, 1, 0, 0}, 2, 0, L"leaves 1 values"},
      {"a variable the routine lacks", {30, 3, 0, 0}, 2, 0, L"names variable 3"},
      {"a try frame's catch part at no instruction", {485, 100, 8, 486, 0, 0, 0}, 2, 0, L"catch part at 100"},
      {"a try frame's finally part at no instruction", {485, 6, 9, 486, 0, 0, 0}, 2, 0, L"finally part at 9"},
      {"a catch test without its variable", {487, 0}, 2, 0, L"no catch variable"},
      {"a jump to no instruction", {4, 100, 0, 0}, 2, 0, L"jumps to 100"},
      {"AS_LVALUE after no variable read", {52, 1, 0, 284, 0, 0, 0}, 2, 0, L"follows no read"},
  };
  for (const auto& c : cases) {
    // The routine has a single local, v0. That makes variable 3 a bad index, while the rows about
    // other mistakes can name variable 0. A byte count of 0 in the table stands for the full
    // length, two bytes a word.
    cmgen_routine r = Raw(c.words, c.maxStack, c.bytes ? c.bytes : c.words.size() * 2, 1);
    std::string text;
    std::wstring failure;
    EXPECT_EQ(Generate(r, &text, 0, 0, &failure), 0) << c.what;
    EXPECT_NE(failure.find(c.failure), std::wstring::npos) << c.what;
    // A routine that fails leaves the file empty, even when its first instructions were good. So
    // the body must not reach the output before the whole routine has been translated, or the
    // build would be left with half a function.
    EXPECT_TRUE(text.empty()) << c.what;
  }
  // Code of length 0 is not malformed: it yields a body that goes straight to the return of
  // _funcOK.
  cmgen_routine empty = Raw({}, 0, 0);
  std::string text;
  EXPECT_EQ(Generate(empty, &text), 1);
  EXPECT_NE(text.find("   return( _funcOK );"), std::string::npos);
}

// Every jump of the C has its label.
void ExpectEveryGotoHasItsLabel(const std::string& c) {
  // The search string "goto _DEST_" has 11 characters, so at then stands on the digits of the
  // offset, which run up to the semicolon. For "goto _DEST_72;" the label looked for is
  // "_DEST_72:" on a line of its own. The count at the end makes a text without jumps fail instead
  // of passing with nothing checked.
  size_t at = 0;
  int gotos = 0;
  while ((at = c.find("goto _DEST_", at)) != std::string::npos) {
    at += 11;
    const std::string label = "\n_DEST_" + c.substr(at, c.find(';', at) - at) + ":\n";
    EXPECT_NE(c.find(label), std::string::npos) << label << "\n--- C:\n" << c;
    ++gotos;
  }
  EXPECT_GT(gotos, 0);
}

// The script nests one try block in another, so the records need two levels. The inner block has a
// catch clause, the outer one a catch clause and a finally part. The pieces are found in the order
// of the p-code, hence the same texts for entering a frame, testing a catch variable and leaving a
// frame come up twice with different code between them.
TEST_F(RoutineTest, TryBlocksCatchClausesAndFinallyParts) {
  ASSERT_EQ(CompileBlocks({{CM_BLOCK_CLASS, L"global type u_p from nonvisualobject\nend type\n"},
                           {CM_BLOCK_FUNCTION,
                            L"function long of_try () throws exception\nlong ll_x\ntry\nll_x = 1\ntry\nll_x = 2\n"
                            L"catch (exception le_in)\nll_x = 3\nend try\ncatch (exception le_x)\nll_x = 4\n"
                            L"finally\nll_x = 5\nend try\nreturn ll_x\nend function\n"}}),
            1)
      << Errors();
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_try", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_try", c);
  // Entering a frame takes the next record, clears its two flags and then visits the catch part
  // once ahead of time. The first setjmp returns 0, so control jumps to the catch label; the part
  // there notes its place and comes back by longjmp to _exception_jmp_source. This time setjmp
  // returns non-zero, the goto is skipped and the try body can start.
  const std::string push =
      "\t_exception_depth++;\n\t_exception_node[_exception_depth - 1].state = IN_EXCEPTION_TRY;\n"
      "\t_exception_node[_exception_depth - 1].routine_level = _obThis->routine_level;\n"
      "\t_exception_dest_stack[_exception_depth - 1].catchFlag = 0;\n"
      "\t_exception_dest_stack[_exception_depth - 1].finallyFlag = 0;\n"
      "\t_exception_dest = IN_EXCEPTION_CATCH;\n\tif (!setjmp(_exception_jmp_source))\n\t\tgoto _DEST_";
  // This is the other half of that visit. With the flag clear and _exception_dest asking for a
  // catch part, the code sets the flag, stores its place in catchLoc and jumps back to the frame's
  // start. A later longjmp to catchLoc makes the inner setjmp return non-zero, so control runs on
  // into the clause instead of going back. The flag keeps the place from being noted twice.
  const std::string catchEntry =
      "\tif ( !(_exception_dest_stack[_exception_depth - 1].catchFlag) && (_exception_dest == IN_EXCEPTION_CATCH) )\n"
      "\t{\n\t\t_exception_dest_stack[_exception_depth - 1].catchFlag = 1;\n"
      "\t\tif ( !setjmp(_exception_dest_stack[_exception_depth - 1].catchLoc) )\n"
      "\t\t\tlongjmp(_exception_jmp_source, IN_EXCEPTION_CATCH);\n\t}\n";
  const std::string catchTest = " )\n     {\n\t\tPOT_REF_PAK lref_pak = (POT_REF_PAK)(";
  // The variable's reference packet supplies a group and a class id, which form the first class
  // handle; the object in curr_exception supplies the second. The clause is taken if the thrown
  // object's class descends from the variable's class, so a clause for a base class also catches
  // the derived ones.
  const std::string catchMatch =
      ".val.ptr);\n\t\tOB_CLASS_HNDL obClassHnd1;\n\t\tobClassHnd1.group_hndl = lref_pak->group_hndl;\n"
      "\t\tobClassHnd1.class_id = lref_pak->type;\n"
      "\t\tOB_CLASS_HNDL obClassHnd2 = ob_get_obinst_class_hndl(_obThis, _obThis->curr_exception);\n\n"
      "\t\tif (ob_is_class_descendant(_obThis, obClassHnd1, obClassHnd2))\n\t\t{\n";
  // Leaving the frame hands the current exception back as the thrown one and clears
  // curr_exception. The record is marked unused before the depth goes down, because its index is
  // worked out from the depth.
  const std::string popFrame =
      "\t_obThis->thrown_exception = _obThis->curr_exception;\n\t_obThis->curr_exception = NULL;\n"
      "\t_exception_node[_exception_depth - 1].state = IN_EXCEPTION_NONE;\n\t_exception_depth--;\n";
  ExpectInOrder(c, {
                       // Nested blocks: two levels of exception records.
                       "/* local variables for exception handling */\n\tconst USHORT  _exception_max_depth = 2;\n",
                       "\tjmp_buf   _exception_jmp_source;\n\tUSHORT    _exception_depth = 0;\n",
                       push,
                       "\t_exception_dest = IN_EXCEPTION_NONE;\n",
                       push,
                       catchEntry,
                       // The catch variable's packet is read before anything is set in its slot.
                       "\tCHECK_EXCEPTION_1(_obThis);\n if( ! ot_access_refarg_nullval( _obThis, &_obdataArray[ ",
                       catchTest,
                       catchMatch,
                       "_obThis->curr_exception, FALSE",
                       "\t\t\t_obThis->curr_exception = NULL;\n",
                       "\t\t\t_exception_node[_exception_depth - 1].state = IN_EXCEPTION_CATCH;\n\t\t\t\t\t}\n"
                       "\t\telse\n\t\t{\n\t\t\t",
                       "\t\t}\n\t}\n\telse\n\t{\n\t\tRT_ERROR;\n\t}\n",
                       popFrame,
                       catchEntry,
                       catchMatch,
                       // The end of the outer block runs its finally part as a subroutine.
                       "\tif ( !(_exception_dest_stack[_exception_depth - 1].finallyFlag) && (_exception_dest == "
                       "IN_EXCEPTION_FINALLY) )\n",
                       "\t\t\tlongjmp(_exception_jmp_source, IN_EXCEPTION_FINALLY);\n\t}\n",
                       "\t_exception_node[_exception_depth - 1].state = IN_EXCEPTION_FINALLY;\n"
                       "\tif ( !setjmp(_exception_dest_stack[_exception_depth - 1].gosubLoc) )\n\t\tgoto _DEST_",
                       popFrame,
                       "\tgoto _handleException;\n_handleException:\n\tHANDLE_EXCEPTION(_obThis);\n",
                   });
  // The finally part returns to its caller by longjmp to gosubLoc. That place was stored by the
  // setjmp just before the goto into the part, so one copy of the code can serve several exits.
  EXPECT_NE(c.find("\t_exception_node[_exception_depth - 1].state = IN_EXCEPTION_NONE;\n"
                   "\tlongjmp(_exception_dest_stack[_exception_depth - 1].gosubLoc, IN_EXCEPTION_FINALLY);\n"),
            std::string::npos);
  // A routine with frames checks for exceptions with CHECK_EXCEPTION_1, so the form used in
  // routines without any must not turn up anywhere in it.
  EXPECT_EQ(c.find("CHECK_EXCEPTION_0"), std::string::npos);
  ExpectEveryGotoHasItsLabel(c);

  // Raw frames: the labels at their targets, and the depth the exception records take.
  const struct {
    const char* what;
    // Operands of jumps and frames are byte offsets, twice the index of the word. In 485, 6, 12,
    // 486, 0, 0, 0 the word 486 has index 3 and so offset 6, and the last word has index 6 and
    // offset 12. These offsets appear in the labels. In the second row 490 is at 12, where the
    // label of the finally part stands, and 489 at 14 calls it with operand 12.
    std::vector<uint16_t> words;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a frame with its parts at the next instructions",
       {485, 6, 12, 486, 0, 0, 0},
       {"\tconst USHORT  _exception_max_depth = 1;\n", "\t\tgoto _DEST_6;\n", "\t\tgoto _DEST_12;\n",
        "\t_exception_dest = IN_EXCEPTION_NONE;\n\tCHECK_EXCEPTION_1(_obThis);\n", "_DEST_6:\n" + catchEntry, popFrame,
        "_DEST_12:\n\tif ( !(_exception_dest_stack[_exception_depth - 1].finallyFlag)", " goto _Cleanup;\n"}},
      {"a finally part entered and left as a subroutine",
       {485, 14, 14, 4, 14, 0, 490, 489, 12, 486, 0, 0, 0},
       {" goto _DEST_14;\n",
        "_DEST_12:\n\t_exception_node[_exception_depth - 1].state = IN_EXCEPTION_NONE;\n"
        "\tlongjmp(_exception_dest_stack[_exception_depth - 1].gosubLoc, IN_EXCEPTION_FINALLY);\n",
        "_DEST_14:\n" + catchEntry + "\tif ( !(_exception_dest_stack[_exception_depth - 1].finallyFlag)",
        "\tif ( !setjmp(_exception_dest_stack[_exception_depth - 1].gosubLoc) )\n\t\tgoto _DEST_12;\n", popFrame}},
      {"sibling frames keep one level",
       {485, 6, 6, 486, 0, 0, 485, 18, 18, 486, 0, 0, 0},
       {"\tconst USHORT  _exception_max_depth = 1;\n", "_DEST_6:\n", "_DEST_18:\n"}},
      {"nested frames take two levels",
       {485, 18, 18, 485, 12, 12, 486, 0, 0, 486, 0, 0, 0},
       {"\tconst USHORT  _exception_max_depth = 2;\n", "_DEST_12:\n", "_DEST_18:\n"}},
      // More frame ends than starts: the records are sized by the frames seen.
      {"an end without its frame",
       {486, 0, 0, 485, 12, 12, 486, 0, 0, 0},
       {"\tconst USHORT  _exception_max_depth = 1;\n", "_DEST_12:\n"}},
  };
  for (const auto& k : cases) {
    // No locals are needed, so Raw gets none. The position of the row names the kept file, from
    // raw_try_0 on.
    cmgen_routine r = Raw(k.words, 2, k.words.size() * 2);
    ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << k.what << std::string(failure.begin(), failure.end());
    Keep(("raw_try_" + std::to_string(&k - cases)).c_str(), c);
    ExpectInOrder(c, k.pieces);
    ExpectEveryGotoHasItsLabel(c);
  }
}

// The seed is fixed, so a failing run can be repeated. Neither success nor failure is expected of
// a single run: what counts is that the translator comes back with 0 or 1 whatever the words are.
// Stack depths from 0 to 5 and up to two locals are drawn as well, so limits that do not fit the
// code occur too.
TEST_F(RoutineTest, RandomWordsEndWithAResult) {
  std::mt19937 random(47);
  std::uniform_int_distribution<int> opcode(0, 640), word(0, 0xFFFF), length(1, 24);
  int translated = 0;
  for (int run = 0; run < 1500; ++run) {
    std::vector<uint16_t> words;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      // Mostly the opcodes this generator translates, with operands of any value.
      static const uint16_t kCommon[] = {0, 1, 2, 3, 4, 20, 30, 48, 50, 52, 85, 130, 200, 285, 288, 37, 38, 62};
      // The position in the list picks the source: every third word comes from the common opcodes,
      // the next may be anything up to 640, which is past the instruction set, and the third is 0
      // to 3, small enough to be a plausible operand. Pure noise would mostly fail at the first
      // word.
      words.push_back(i % 3 == 0 ? kCommon[word(random) % std::size(kCommon)]
                                 : static_cast<uint16_t>(i % 3 == 1 ? opcode(random) : word(random) % 4));
    }
    cmgen_routine r = Raw(words, static_cast<uint32_t>(word(random) % 6), words.size() * 2, word(random) % 3);
    const int result = Generate(r, nullptr);
    EXPECT_TRUE(result == 0 || result == 1);
    translated += result;
  }
  // At least one run has to succeed, otherwise the test would have exercised nothing but the first
  // checks of the translator.
  EXPECT_GT(translated, 0);
}

TEST_F(RoutineTest, ConstantsNeedNoTemporaryAndASlotKeepsOneTemporaryPerType) {
  // v0 = 1 + 2 * v1; then a jump back to offset 0 while v0 > 3 is false: slot 2 holds the
  // target's reference, a long and a boolean; the constants' holders are eliminated.
  cmgen_routine r = Raw({285, 0,   0, 52, 1,  0, 52, 2,  0, 30, 1,   0, 99, 0, 0, 85, 0,
                         0,   130, 0, 0,  30, 0, 0,  52, 3, 0,  200, 0, 0,  3, 0, 0,  0},
                        4, 68, 2);
  // With two locals the stack slots start at 2. The reference to v0 takes slot 2, the constant 1
  // slot 3, the constant 2 slot 4 and v1 slot 5, which uses up the depth of 4. The product goes
  // into slot 4 and the sum into slot 3. After the assignment the stack is empty, so v0 is read
  // into slot 2 again, now as a long, and the comparison leaves a boolean there.
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("raw_slots", c);
  ExpectInOrder(c, {" LONG  _longTemp3;\n", " LONG  _longTemp4;\n", " LONG  _longTemp5;\n", "_DEST_0:\n",
                    " _longTemp4 = 2 * _longTemp5;\n", " _longTemp3 = 1 + _longTemp4;\n",
                    " ot_assign_lvalue_long( _obThis, _Ref2, _longTemp3, _longTemp3_null );\n",
                    " _boolTemp2 = _longTemp2 > 3;\n", " if( _boolTemp2_null || ! _boolTemp2 ) goto _DEST_0;\n"});
  // The first and the last occurrence being the same place means that the declaration stands there
  // once, although slot 2 is used for several values.
  for (const char* once : {" POB_DATA  _Ref2;\n", " LONG  _longTemp2;\n", " SHORT  _boolTemp2;\n"})
    EXPECT_EQ(c.find(once), c.rfind(once)) << once;
  EXPECT_EQ(c.find(" = 1;\n"), std::string::npos) << "a constant's holder writes nothing";
}

// The function that replaces the operator depends on the type: shCompareDec for decimals,
// ot_ansi_strcmp for strings, the shdt differences for dates and times, kxstg_lchrcmp for
// characters. The script's operator is then applied to the result against 0. For t >= u only the
// last part, the milliseconds, uses >=; day and time use a strict >, since a tie there passes the
// decision on to the finer unit.
TEST_F(RoutineTest, ComparisonsOfValuesWithoutACOperatorCallTheRunTime) {
  ASSERT_EQ(CompileBlocks({{CM_BLOCK_CLASS, L"global type u_p from nonvisualobject\nend type\n"},
                           {CM_BLOCK_FUNCTION,
                            L"function boolean of_cmp (decimal x, decimal y, string s, date d, date e, datetime t, "
                            L"datetime u, char c, char k, u_p p, u_p q)\nboolean b\n"
                            L"b = x >= y\nb = s + \"!\" < s\nb = s <> \"z\"\nb = d = e\nb = t = u\nb = t >= u\n"
                            L"b = t < u\nb = c = k\nb = p = q\nreturn b\nend function\n"}}),
            1);
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_cmp", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_cmp", c);
  ExpectInOrder(c, {
                       // Decimals: no _obThis, no frees.
                       "\tif( ! ( ",
                       " ) )\n\t\t{\n",
                       "shCompareDec( ",
                       " ) >= 0;\n",
                       "\telse\n\t\t{\n",
                       " = FALSE;\n",
                       "_null = TRUE;\n",
                       // A concatenated string is freed after the test, the variable is not.
                       "ot_ansi_strcmp( _obThis, ",
                       " ) < 0;\n",
                       "\tif( ",
                       " != NULL )\n\t\tob_free_value( _obThis, ",
                       "ot_ansi_strcmp( _obThis, ",
                       "KXTEXT(\"z\") ) != 0;\n",
                       "shdtDiffDate( ",
                       " ) == 0;\n",
                       // Datetimes: equality joins three tests, an order compares day, time, milliseconds.
                       "shdtDiffDate( ",
                       " ) == 0\n\t\t\t && shdtDiffTime( ",
                       " ) == 0 && shdtDiffMSec( ",
                       "\t{\n\tBOOL\t_diffDays;\n",
                       "\t\t_diffDays = shdtDiffDate( ",
                       "_diffDays > 0 \n\t\t\t|| (_diffDays == 0 && shdtDiffTime( ",
                       " ) > 0)||( _diffDays == 0 && shdtDiffTime( ",
                       " ) == 0 &&shdtDiffMSec( ",
                       " ) >= 0)",
                       "_diffDays < 0 \n",
                       " ) < 0)||( _diffDays == 0 && ",
                       " ) < 0)",
                       "kxstg_lchrcmp( ",
                       " ) == 0;\n",
                   });
  // Two objects compare through the run time, which sets the null flag itself.
  const bool objects = c.find("ob_object_compare( _obThis, ") != std::string::npos ||
                       c.find("\tBOOL\t_TempNull = FALSE;\n") != std::string::npos;
  EXPECT_TRUE(objects) << c;
  EXPECT_EQ(c.find("shCompareDec( _obThis"), std::string::npos);
}

TEST_F(RoutineTest, ArrayAndObjectEqualityAndTypesWithoutACompareFunction) {
  // Returns a = b of two array arguments, a <> b of two objects (282 "=", 283 "<>").
  const struct {
    // RT_T_LONG together with array gives long arrays, and 0x8000 without it gives an object of a
    // class.
    uint32_t type;
    bool array;
    uint16_t op;
    const char* text;
  } cases[] = {
      {RT_T_LONG, true, 282, "ot_is_array_eq( _obThis, "},
      {0x8000, false, 283, "ot_is_object_eq( _obThis, "},
  };
  for (const auto& k : cases) {
    // Both variables are arguments, pushed by the first six words, and the result of the
    // comparison is returned. The run-time functions answer non-zero for equal values, so "="
    // tests their result with != 0 and "<>" with == 0. The null flag comes back through the
    // address of _TempNull and is copied into the flag of the result.
    cmgen_routine r = Raw({48, 0, 0, 48, 1, 0, k.op, 0, 0, 1, 1, 0}, 2, 24);
    r.argCount = 2;
    r.returnType = RT_T_BOOLEAN;
    r.variables = {{L"a", k.type, 0, k.array, nullptr}, {L"b", k.type, 0, k.array, nullptr}};
    std::string c;
    std::wstring failure;
    ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << std::string(failure.begin(), failure.end());
    Keep(k.array ? "raw_array_eq" : "raw_object_eq", c);
    ExpectInOrder(c, {"\t{\n\tBOOL\t_TempNull = FALSE;\n", k.text, ", &_TempNull ) ",
                      k.op == 282 ? "!= 0;\n" : "== 0;\n", "_null = _TempNull;\n", "\t}\n"});
  }
  // Two booleans have no compare function: the routine stops rather than name none.
  cmgen_routine r = Raw({48, 0, 0, 48, 1, 0, 173, 0, 0, 1, 1, 0}, 2, 24);
  r.argCount = 2;
  r.returnType = RT_T_BOOLEAN;
  r.variables = {{L"a", RT_T_BOOLEAN, 0, false, nullptr}, {L"b", RT_T_BOOLEAN, 0, false, nullptr}};
  // A routine that stops here is better than C naming a function that does not exist, which would
  // show up much later, when the C is compiled.
  std::wstring failure;
  EXPECT_EQ(Generate(r, nullptr, 0, 0, &failure), 0);
  EXPECT_NE(failure.find(L"no compare function"), std::wstring::npos);
}

// Arguments are stored in consecutive data nodes, and the call gets the address of the first and
// their number. A function found at compile time is called through ob_invoke_static, the posted
// one through ob_invoke_staticAsync, and the dynamic one by its name through ob_invoke_dynamic. An
// error is raised only if the call failed and no exception is under way, since that one has to
// reach its handler. The dynamic result is an any, so storing it in r needs a choice by type.
TEST_F(RoutineTest, CallsOfFunctionsAndEventsGoThroughTheRunTime) {
  ASSERT_EQ(CompileBlocks({{CM_BLOCK_CLASS, L"global type u_p from nonvisualobject\nend type\n"},
                           {CM_BLOCK_FUNCTION, L"function long of_callee (long a, string s)\nreturn a\nend function\n"},
                           {CM_BLOCK_FUNCTION, L"function double of_real ()\nreturn 1.5e0\nend function\n"},
                           {CM_BLOCK_FUNCTION,
                            L"function long of_caller (u_p p)\nlong r\ndouble d\nr = of_callee(3, \"x\")\n"
                            L"of_callee(r, \"y\" + \"z\")\nd = p.of_real()\np.post of_callee(1, \"w\")\n"
                            L"r = p.dynamic of_gone(2)\nreturn r\nend function\n"}}),
            1);
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_caller", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 1, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_caller", c);
  ExpectInOrder(c,
                {
                    " _objectTemp",
                    " = _This;\n",
                    // The arguments are written into the data nodes the call passes.
                    " ob_set_data_long_val( &_obdataArray[ ",
                    ", 3 );\n",
                    "\t/* function of_callee LONG_TYPE */\n",
                    "\tCHECK_VALID_OBJECT( ",
                    "\t\tLONG\t_Result;\n",
                    "\t\tOB_DATA\t\t_ret;\n",
                    "\t\tSETUP_FUNC_CALL( _obThis, ",
                    ", 2 );\n",
                    "\t\t_Result = ob_invoke_static ( ",
                    ", NULL, ",
                    ", 2, &( _obdataArray[ ",
                    " ] ), &_ret );\n",
                    "\t\tif( FAILED(_Result) && !(_obThis->thrown_exception) )\n",
                    "KXTEXT(\"*** WE HAVE A PROBLEM HERE. Error = %x ***\"), _Result ));\n",
                    "\t\t\tRT_ERROR;\n",
                    // The result register's value becomes the call's value.
                    " = ot_get_data_long( _obThis, _CALLED_RETURN_VALUE );\n",
                    "_null = ot_get_data_nullval( _obThis, _CALLED_RETURN_VALUE );\n",
                    // A concatenation passed as an argument.
                    "\tif( otcg_string_cat( _obThis, KXTEXT(\"y\"), FALSE, KXTEXT(\"z\"), FALSE ) == FAILURE )\n",
                    " ob_set_data_string_val( &_obdataArray[ ",
                    ", ot_get_data_string( _obThis, _RETURN_VALUE ) );\n",
                    "\t/* function of_real DOUBLE_TYPE */\n",
                    "\t\tCHECK_DOUBLE_OVERFLOW( ot_get_data_double( _obThis, &_ret), ob_get_data_nullval( &_ret ) );\n",
                    " = ot_get_data_double( _obThis, _CALLED_RETURN_VALUE );\n",
                    // A posted call has no result node.
                    "\t\t_Result = ob_invoke_staticAsync ( ",
                    ", 2, &( _obdataArray[ ",
                    " ] ));\n",
                    // A dynamic call names its function.
                    "\t/* function of_gone ANY_TYPE */\n",
                    "\t\t_Result = ob_invoke_dynamic ( ",
                    ", NULL, OB_FUNCTION, KXTEXT(\"of_gone\"), 1, &( _obdataArray[ ",
                    " ob_copy_data_node( &_obdataArray[ ",
                    ", _CALLED_RETURN_VALUE );\n",
                    "     case DEC_TYPE:\n",
                    "     case DOUBLE_TYPE:\n",
                    "     case LONGLONG_TYPE:\n",
                });
  // A posted call runs later, so there is no result to receive. The check takes the text from the
  // last opening brace before the call up to the call itself; other calls of the routine do
  // declare _ret, so searching the whole text would not do.
  const size_t posted = c.find("ob_invoke_staticAsync");
  const size_t block = c.rfind("\t{\n", posted);
  EXPECT_EQ(c.substr(block, posted - block).find("_ret"), std::string::npos) << "a posted call declares no _ret";
}

// The words after the opcode decide the form of the call. In 445, 0, 1, 0 the routine is 0 and the
// argument count 1, and a last word of 1 instead turns the direct call into ot_post_call. The
// class word 0x8000 shows up in decimal, 32768. For the events, index 0 gives DOT_CALL on the
// routine's own object, while 0xFFFF gives a NULL function pointer.
TEST_F(RoutineTest, ClassEventAndResultCallsOfRawCode) {
  // 7, the system function class, routine 0 with 1 argument (word 3: posted or not), the
  // result popped with its argument and returned; event 0 of the routine's own class with
  // no arguments, and an event of no index, each result returned.
  const struct {
    const char* name;
    std::vector<uint16_t> words;
    std::vector<std::string> pieces;
  } cases[] = {
      {"raw_class_call",
       {50, 7, 0, 444, 16597, 0, 445, 0, 1, 0, 315, 1, 0, 1, 1, 0},
       {" ob_set_data_int_val( &_obdataArray[ 0 ], 7 );\n",
        " = (POB_RUNTIME_INST) ob_get_system_func_class( _obThis );\n", "\tSETUP_FUNC_CALL( _obThis, 0, 1 );\n",
        "\tob_set_curr_rtinst_and_return( _obThis, NULL );\n", "\t_fnCallRet = CLASS_CALL( ", ", 0 )( _obThis, 1 );\n",
        "\tif (( _fnCallRet == FAILURE ) || (_obThis->bHaltClose))\n",
        " ob_copy_data_node( &_obdataArray[ 0 ], _CALLED_RETURN_VALUE );\n"}},
      {"raw_posted_class_call",
       {50, 7, 0, 444, 0x8000, 0, 445, 0, 1, 1, 315, 1, 0, 1, 1, 0},
       {" = (POB_RUNTIME_INST) ob_get_global_func_class( _obThis, _pGroup, 0, 32768 );\n",
        "\t_fnCallRet = ot_post_call( _obThis, (POB_RUNTIME_CLASS) ",
        ", 0, 1, (POB_DATA) _obThis -> evaled_arglist );\n"}},
      {"raw_event_call",
       {19, 0, 0, 0xC000, 0, 0, 295, 0, 0, 1, 1, 0, 19, 0xFFFF, 0, 0x8000, 0, 0, 295, 0, 0, 1, 1, 0},
       {"\t_FuncPtr = DOT_CALL( _This, 0 );\n", "\tSETUP_FUNC_CALL( _obThis, 0, 0 );\n",
        "\tob_set_curr_rtinst_and_return( _obThis, _This );\n", "\t\t_fnCallRet = (*_FuncPtr)( _obThis, 0 );\n",
        "\telse\n\t\tob_unset_curr_rtinst_and_return( _obThis );\n", "\t_FuncPtr =  NULL;\n"}},
  };
  for (const auto& k : cases) {
    // The depth of 3 leaves room beside the argument for the object a call is made on. The return
    // type any lets each row return its result through a data node, whatever type the callee has.
    cmgen_routine r = Raw(k.words, 3, k.words.size() * 2);
    r.returnType = RT_T_ANY;
    std::string c;
    std::wstring failure;
    ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << k.name << ": " << std::string(failure.begin(), failure.end());
    Keep(k.name, c);
    ExpectInOrder(c, k.pieces);
  }
  // Arguments the stack does not hold, a result pop of more than it holds: failures.
  for (const std::vector<uint16_t>& words :
       {std::vector<uint16_t>{19, 0, 2, 0xC000, 0, 0, 0}, std::vector<uint16_t>{44, 0, 0, 0, 0, 0, 0},
        std::vector<uint16_t>{50, 1, 0, 315, 2, 0, 0}}) {
    // None of these rows has enough on the stack: the first asks for two arguments with nothing
    // pushed, and the last pushes one value and then removes two. The text has to stay empty here
    // too, although earlier rows have written to the same file.
    cmgen_routine r = Raw(words, 3, words.size() * 2);
    std::string c;
    EXPECT_EQ(Generate(r, &c), 0) << words[0];
    EXPECT_TRUE(c.empty());
  }
}

// Each function checks its argument in the C it writes: log needs a value above 0 while sqrt also
// accepts 0, int tests the range of a SHORT, and mod tests its divisor. len takes the length only
// of a string that is not NULL. pi(x) is a product with the constant, and fact becomes a loop. The
// type of the argument selects the C function, as with fabs, labs and llabs for abs.
TEST_F(RoutineTest, IntrinsicFunctionsWriteTheirCInline) {
  ASSERT_EQ(
      CompileFunction(L"function double of_intr (double x, string s, long n, decimal d, longlong q)\ndouble r\nlong k\n"
                      L"integer i\nboolean f\nstring t\ndecimal e\nlonglong z\n"
                      L"r = log(x) + sqrt(x) + logten(x)\nr = ceiling(x) + abs(x) + cos(x) + exp(x) + fact(x) + pi(x)\n"
                      L"i = int(x)\nk = len(s) + mod(n, 3) + max(n, k) + min(n, 2) + abs(n) + rand(n)\n"
                      L"f = isnull(s) or isnumber(s) or isdate(s)\nt = upper(s) + lower(s)\n"
                      L"e = ceiling(d)\nk = inthigh(n) + intlow(n)\nr = mod(x, 2.0e0)\nz = abs(q)\nlen(s)\n"
                      L"return r\nend function\n"),
      1);
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_intr", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_intr", c);
  ExpectInOrder(c, {
                       // log: a positive argument, else the math error; a null one gives null.
                       "\tif( ! ",
                       " )\n\t\t{\n\t\tif( ",
                       " > 0 )\n\t\t\t{\n",
                       " = log( ",
                       "\t\telse\n \t\t\t{\n\t\t\tMATH_ERROR;\n\t\t\t}\n\t\t}\n\telse\n\t\t{\n",
                       " = 0.0;\n",
                       "_null = TRUE;\n",
                       " >= 0 )\n",
                       " = sqrt( ",
                       " = log10( ",
                       " = ceil( ",
                       " = fabs( ",
                       " = cos( ",
                       " = pow( exp(1), ",
                       "\t\t\tfor( ; _nValue > 1; --_nValue )\n",
                       " = 3.14159265358979323 * ( ",
                       "\tif( SHRT_MIN <= ",
                       "\t\t_Result = (SHORT) floor( ",
                       "\t\tif( ",
                       " != NULL )\n\t\t\t_longResult = kxstg_strlen( ",
                       "\tif( ",
                       " != 0 )\n\t\t{\n",
                       " % ",
                       "\t\tDIVIDE_BY_ZERO_ERROR;\n",
                       " > ",
                       " ) ? ",
                       " < ",
                       " = labs( ",
                       " = ot_rand( _obThis, ",
                       "shIsValidReal( ",
                       "(shdtParse( &_datetime, ",
                       ", DTDATE ) == DTOK)",
                       "\t\t_TempStr = ot_ansi_upper( _obThis, ob_dup_string( _obThis, ",
                       "\t\t_TempStr = ot_ansi_lower( _obThis, ob_dup_string( _obThis, ",
                       // The ceiling of a decimal goes into the slot's own decimal.
                       " shDecToDouble(&_TempDouble,",
                       " _TempDouble = ceil( _TempDouble);\n shDoubleToDec( & stackDec",
                       " = & stackDec",
                       "(SHORT) ( ",
                       " ) ? -1 : KXHIWORD( ",
                       " ) ? -1 : KXLOWORD( ",
                       " = fmod( ",
                       " = llabs( ",
                   });
  // The discarded len() leaves no trace: one strlen for the first len only.
  EXPECT_EQ(c.find("kxstg_strlen"), c.rfind("kxstg_strlen"));
}

// A concatenation leaves its string in _RETURN_VALUE, from where it is fetched into the slot. An
// any must pass a type check before it is read: numbers and strings accept a family of types,
// boolean and date an exact one. The string check keeps the null flag in _bBackupNullFlag and puts
// it back after the value is fetched. blob(s) uses encoding 1 when none is given, and blob(s, 2)
// the number from the script.
TEST_F(RoutineTest, ConcatenationsCharactersBlobsAndAnyConversions) {
  ASSERT_EQ(
      CompileFunction(L"function string of_str (string s, char c, any a, blob b)\nstring t\nchar k\nlong n\n"
                      L"boolean f\nblob g\ndate dd\nt = s + \"!\"\nk = s\nt = c\nn = a\nt = a\nf = a\ng = blob(s)\n"
                      L"g = blob(s, 2)\nb = b + g\ndd = a\nreturn t + s\nend function\n"),
      1);
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_str", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_str", c);
  ExpectInOrder(c, {
                       "\tif( otcg_string_cat( _obThis, ",
                       ", KXTEXT(\"!\"), FALSE ) == FAILURE )\n\t\t{\n\t\tRT_ERROR;\n",
                       " = ot_get_data_string( _obThis, _RETURN_VALUE );\n",
                       // A string to a character: its first one, or '\0' and null.
                       " != NULL )\n     {\n",
                       "[ 0 ];\n",
                       " = '\\0';\n",
                       " = ot_get_string_from_char( _obThis, ",
                       "\tCHECK_ANY_MATH_TYPE( _obThis, &_obdataArray[ ",
                       ", LONG_TYPE )\n\t\t{\n",
                       " = ot_get_long_value( _obThis, &_obdataArray[ ",
                       "\tCHECK_ANY_STRING_TYPE( _obThis, &_obdataArray[ ",
                       "\t\tBOOL _bBackupNullFlag = ",
                       " = ot_get_string_value( _obThis, &_obdataArray[ ",
                       "_null =  _bBackupNullFlag;\n",
                       "\tCHECK_ANY_EXACT_TYPE( _obThis, &_obdataArray[ ",
                       ", BOOL_TYPE )\n",
                       "\tPSH_BINARY\t_TempBlob\t= NULL;\n",
                       "        int \t _nEncoding = 1;\n",
                       "\t    _TempBlob = ot_string_to_binary(_obThis,",
                       ",_nEncoding);\n",
                       "        _nEncoding = 2;\n",
                       "\tif( otcg_binary_cat( _obThis, ",
                       ", DATE_TYPE )\n",
                   });
}

TEST_F(RoutineTest, RawStringConversionsAndRegisterReleases) {
  // A string argument to a character array and back, concatenated with the argument by a
  // result p-code that releases both operands, left first; blob() of a byte array; blob()
  // with three arguments stops the routine.
  cmgen_routine r = Raw({48, 0, 0, 164, 1, 1, 165, 1, 0, 48, 0, 0, 125, 0, 0, 299, 0, 0, 1, 1, 0}, 4, 42);
  // The argument is pushed twice: once to make the round trip through the character array, and
  // once as the right operand of the concatenation. With no locals the operands are slots 0 and 1,
  // so the releases name _stringTemp0 and then _stringTemp1. They come before the result is
  // fetched from _RETURN_VALUE, which holds a string of its own.
  r.argCount = 1;
  r.returnType = RT_T_STRING;
  r.variables = {{L"s", RT_T_STRING, 0, false, nullptr}};
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("raw_strings", c);
  ExpectInOrder(c,
                {" ot_create_chararray_from_string( _obThis, ", " = ob_get_data_arrayinst( &_ResultNode );\n", " if(  ",
                 " != NULL )\n     ob_free_value( _obThis, ", " = ot_get_string_from_chararray( _obThis, ",
                 "\tif( otcg_string_cat( _obThis, ", " ob_free_value( _obThis, _stringTemp0 );\n",
                 " ob_free_value( _obThis, _stringTemp1 );\n", " = ot_get_data_string( _obThis, _RETURN_VALUE );\n"});
  cmgen_routine bytes = Raw({48, 0, 0, 397, 0, 1, 1, 1, 0}, 2, 18);
  bytes.argCount = 1;
  bytes.returnType = RT_T_BLOB;
  // An array of bytes has no text encoding, so the conversion takes another function and the C
  // must not contain an _nEncoding variable.
  bytes.variables = {{L"y", RT_T_BYTE, 0, true, nullptr}};
  ASSERT_EQ(Generate(bytes, &c, 0, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("raw_blob", c);
  ExpectInOrder(c, {"\t    _TempBlob = ot_bytearray_to_binary(_obThis,"});
  EXPECT_EQ(c.find("_nEncoding"), std::string::npos);
  // The count in the last operand is the only change that matters here: 3 instead of 1. It is
  // refused before the stack is looked at, as the failure text shows.
  cmgen_routine bad = Raw({48, 0, 0, 397, 0, 3, 1, 1, 0}, 2, 18);
  bad.argCount = 1;
  bad.returnType = RT_T_BLOB;
  bad.variables = {{L"s", RT_T_STRING, 0, false, nullptr}};
  EXPECT_EQ(Generate(bad, nullptr, 0, 0, &failure), 0);
  EXPECT_NE(failure.find(L"blob() takes one or two"), std::wstring::npos);
}

// The value 1.25 is used twice and the date 2001-02-03 twice, so a declaration written at each
// push would appear twice under one name, and the C would not compile. The constants are declared
// with initializers, SH_DEC for decimals and SH_TIME for dates and times, and the code passes
// their addresses.
TEST_F(RoutineTest, DecimalDateAndTimeConstantsAreDeclaredOnce) {
  ASSERT_EQ(CompileFunction(L"function decimal of_k (decimal x, string s)\ndate d\ntime t\ndecimal e\n"
                            L"e = x + 1.25\ne = e * 1.25\nd = 2001-02-03\nt = 10:20:30\n"
                            L"if d = 2001-02-03 then e = 0\ns += \"x\"\nreturn e\nend function\n"),
            1);
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_k", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_k", c);
  ExpectInOrder(c, {"    SH_DEC  _const", " = { { ", " }, ", "    SH_TIME _const", "\t\tshAddDec( & stackDec",
                    ", &_const", "shdtDiffDate( ", ", &_const"});
  // Each pooled constant has one declaration, however often it is pushed.
  for (size_t at = c.find("_const"); at != std::string::npos; at = c.find("    S", at + 1)) {
    // The name is the word between the last blank and " = {": from a line such as "    SH_TIME
    // _const7 = {" it would be _const7. The blank in front belongs to the search text below, so
    // that the end of a longer name is not taken for this one.
    const size_t end = c.find(" = {", at);
    if (end == std::string::npos || c.compare(at, 4, "    ") != 0) continue;
    const std::string name = c.substr(c.rfind(' ', end - 1) + 1, end - c.rfind(' ', end - 1) - 1);
    EXPECT_EQ(c.find(" " + name + " = {"), c.rfind(" " + name + " = {")) << name;
  }
}

TEST_F(RoutineTest, TypedNullsAndDuplicatesOfRawCode) {
  // A null of each kind returned (a null any is a data node marked null, never a copy of
  // no node); a byte constant; a duplicated 64-bit value.
  const struct {
    // The return type is set with the words, because the last instruction returns the value and
    // its C depends on that type.
    uint32_t returnType;
    std::vector<uint16_t> words;
    std::vector<std::string> pieces;
  } cases[] = {
      {RT_T_STRING, {460, RT_T_STRING, 0, 1, 1, 0}, {" _stringTemp0 = NULL;\n", "  _stringTemp0_null = TRUE;\n"}},
      {RT_T_CHAR, {460, RT_T_CHAR, 0, 1, 1, 0}, {" _charTemp0 = 0;\n"}},
      {RT_T_ANY,
       {460, RT_T_ANY, 0, 1, 1, 0},
       {" ob_set_data_info_nv( &_obdataArray[ 0 ], UNDECLARED_STYLE, NO_TYPE, OB_SIMPLE, TRUE );\n"}},
      {RT_T_BYTE, {547, 9, 0, 1, 1, 0}, {" ob_set_data_byte_val( _RETURN_VALUE, 0 );\n"}},
      {RT_T_LONGLONG,
       {48, 0, 0, 524, 1, 0, 1, 1, 0},
       {" _longlongTemp0 = ot_access_refarg_longlong( _obThis, &_passedArgs[ 0 ] );\n",
        " _longlongTemp0 = _longlongTemp0;\n"}},
  };
  for (const auto& k : cases) {
    cmgen_routine r = Raw(k.words, 2, k.words.size() * 2);
    r.returnType = k.returnType;
    // The duplicate starts from an argument, so this row alone needs one. The null rows read no
    // variable and keep the empty list from Raw.
    if (k.words[0] == 48) {
      r.argCount = 1;
      r.variables = {{L"q", RT_T_LONGLONG, 0, false, nullptr}};
    }
    std::string c;
    std::wstring failure;
    ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << k.words[0] << ": " << std::string(failure.begin(), failure.end());
    Keep(("raw_null_" + std::to_string(k.returnType)).c_str(), c);
    ExpectInOrder(c, k.pieces);
  }
}

// Creation takes one of two calls: ob_create_object_using with the text of a class name, as for
// u_p and for a name held in a string, or ob_create_object with a group and a class. A name that
// comes from a string may be unusable, and then INVALID_OBJECT_ERROR is raised before any creation
// is tried. An object is destroyed only if ob_rtinst_defined accepts it.
TEST_F(RoutineTest, CreationDestructionAndEnclosingObjects) {
  ASSERT_EQ(CompileBlocks({{CM_BLOCK_CLASS, L"global type u_p from nonvisualobject\nend type\n"},
                           {CM_BLOCK_FUNCTION,
                            L"function long of_obj (string cls)\nu_p p\nnonvisualobject n\nnonvisualobject q\n"
                            L"p = create u_p\nn = create nonvisualobject\nq = create using cls\n"
                            L"q = create using cls + \"x\"\ndestroy p\ndestroy q\nreturn 0\nend function\n"}}),
            1)
      << Errors();
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_obj", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_obj", c);
  ExpectInOrder(c, {
                       " if( FAILED (ob_create_object_using( _obThis, &_obdataArray[ ",
                       " ],_This, KXTEXT(\"u_p\") )) && !(_obThis->thrown_exception) )\n     {\n     RT_ERROR;\n",
                       " if( ob_create_object( _obThis, &_obdataArray[ ",
                       " ], _pGroup, ",
                       " ) == FAILURE )\n     {\n     RT_ERROR;\n     }\n",
                       "     INVALID_OBJECT_ERROR;\n",
                       " else if( FAILED (ob_create_object_using( _obThis, &_obdataArray[ ",
                       " ], _This, ",
                       // A temporary class name is freed once the creation did not fail.
                       " else\n     {\n     ob_free_value( _obThis, ",
                       " && ob_rtinst_defined( ",
                       "     if( ob_destroy_rtinst( _obThis, ",
                       " && ob_rtinst_defined( ",
                       "     if( ob_destroy_rtinst( _obThis, ",
                   });
  // The name in cls belongs to the variable and must survive the creation; the name built by cls +
  // "x" belongs to nobody else and is freed. That makes one release in the whole routine.
  EXPECT_EQ(c.find(" else\n     {\n     ob_free_value"), c.rfind(" else\n     {\n     ob_free_value"));
  // The enclosing object, the outermost one, the third one out; a class name of any length.
  const struct {
    std::vector<uint16_t> words;
    // The second row takes the outermost object in a single call, and the third repeats the step
    // to the enclosing object in a loop whose count, 3, is the operand.
    std::vector<std::string> pieces;
  } cases[] = {
      {{34, 0, 0, 1, 1, 0},
       {" CHECK_VALID_OBJECT( _This, FALSE )\n     {\n", " = ob_get_rtinst_nested_inst( _obThis, _This );\n",
        "     if( ! ob_rtinst_defined( ", "         NO_PARENT_ERROR;\n"}},
      {{35, 0, 0, 1, 1, 0}, {" = ob_get_primary_rtinst( _obThis, _This );\n"}},
      {{466, 3, 0, 1, 1, 0},
       {"     for ( _Num = 3; _Num > 0; _Num-- )\n",
        "            _Rtinst = ob_get_rtinst_nested_inst( _obThis, _Rtinst );\n", " = _Rtinst;\n"}},
  };
  for (const auto& k : cases) {
    cmgen_routine r = Raw(k.words, 2, k.words.size() * 2);
    r.returnType = 0x8000;
    ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << k.words[0] << std::string(failure.begin(), failure.end());
    Keep(("raw_parent_" + std::to_string(k.words[0])).c_str(), c);
    ExpectInOrder(c, k.pieces);
  }
  EXPECT_EQ(c.find("NO_PARENT_ERROR;\n     }\n"), std::string::npos) << "the outermost object is not tested";
  // A pooled creation reference whose class name runs past 1,024 characters.
  const std::wstring name = L"u_" + std::wstring(1500, L'q');
  uint32_t nameIndex = RtAddConstant(session, group, name.c_str(), 0, 1, static_cast<uint32_t>(2 * name.size() + 2));
  unsigned char record[8] = {};
  // The record starts with the index of the name in four bytes, followed by the class word in two;
  // the last two bytes stay 0. It is copied with memcpy because a byte array need not be aligned
  // for wider types.
  std::memcpy(record, &nameIndex, 4);
  const uint16_t classWord = 0x8000;
  std::memcpy(record + 4, &classWord, 2);
  const uint32_t reference = RtAddConstant(session, group, record, 18, 1, sizeof record);
  // The index of the record is split over two code words, the low half first. Here the constants
  // are added to the group by hand, so the index is not known until the call above has returned
  // it.
  cmgen_routine r = Raw({45, static_cast<uint16_t>(reference), static_cast<uint16_t>(reference >> 16), 1, 1, 0}, 2, 12);
  r.returnType = RT_T_ANY;
  ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  // Counting starts at the head of the class name and so leaves out any q before it. Two
  // characters of the name are "u_", and the other 1500 must all be found; a buffer of fixed size
  // in the generator would lose some of them.
  std::string expected = "KXTEXT(\"u_";
  size_t qs = 0;
  for (size_t at = c.find(expected); at != std::string::npos && at < c.size(); ++at)
    if (c[at] == 'q') ++qs;
  EXPECT_EQ(qs, 1500u) << "the whole class name is written";
  // A creation reference the group does not hold stops the routine.
  cmgen_routine bad = Raw({45, 0xFFF0, 0, 1, 1, 0}, 2, 12);
  // The index 0xFFF0 is far beyond the few constants of this group, so the lookup has to fail
  // before anything is read through it.
  bad.returnType = RT_T_ANY;
  EXPECT_EQ(Generate(bad, nullptr, 0, 0, &failure), 0);
  EXPECT_NE(failure.find(L"creation reference"), std::wstring::npos);
}

TEST_F(RoutineTest, EmbeddedSqlCallsTheDatabaseFunctions) {
  // Locals: 0 the transaction, 1 a long host variable, 2 a cursor, 3 a string.
  const struct {
    const char* name;
    // The four locals occupy nodes 0 to 3, so the first value pushed is in slot 4. The insert
    // pushes two host variables and the transaction: the hosts are passed as FUNC_ARGS( 4 ) and
    // the transaction as _objectTemp6. For the open the host comes after cursor and transaction,
    // which gives FUNC_ARGS( 6 ). The type of a value chooses the name of its temporary, and the
    // slot chooses the number.
    std::vector<uint16_t> words;
    std::vector<std::string> pieces;
  } cases[] = {
      {"raw_sql_commit",
       {30, 0, 0, 6, 0},
       {"\tob_set_curr_obj_group( _obThis, _pGroup );\n\tif( rtdb_commit( _obThis, _objectTemp4 ) == FAILURE )\n"
        "\t\t{\n\t\tRT_ERROR;\n\t\t}\n"}},
      {"raw_sql_insert",
       {30, 1, 0, 30, 1, 0, 30, 0, 0, 15, 7, 0, 2, 0},
       {" ob_set_data_long_val( &_obdataArray[ 4 ], ", " ob_set_data_long_val( &_obdataArray[ 5 ], ",
        "\tif( rtdb_insert( _obThis, 7, 2, FUNC_ARGS( 4 ), _objectTemp6 ) == FAILURE )\n"}},
      {"raw_sql_select",
       {30, 1, 0, 30, 1, 0, 30, 0, 0, 16, 9, 0, 1, 1, 0},
       {"\tif( rtdb_select( _obThis, 9, 1, 1, FUNC_ARGS( 5 ), FUNC_ARGS( 4 ), _objectTemp6 ) == FAILURE )\n"}},
      {"raw_sql_select_no_hosts",
       {30, 0, 0, 16, 9, 0, 0, 0, 0},
       {"\tif( rtdb_select( _obThis, 9, 0, 0, FUNC_ARGS( 4 ), FUNC_ARGS( 4 ), _objectTemp4 ) == FAILURE )\n"}},
      {"raw_sql_fetch",
       {30, 1, 0, 30, 2, 0, 30, 0, 0, 14, 3, 0, 1, 0},
       {"\tif( rtdb_fetch( _obThis, 3, 1, FUNC_ARGS( 4 ), _objectTemp6, _cursorTemp5 ) == FAILURE )\n"}},
      {"raw_sql_update_current",
       {30, 2, 0, 30, 0, 0, 455, 3, 0, 0, 0},
       {"\tif( rtdb_updatewithcurs( _obThis, 3, 0, FUNC_ARGS( 4 ), _objectTemp5, _cursorTemp4 ) == FAILURE )\n"}},
      {"raw_sql_close",
       {30, 2, 0, 30, 0, 0, 9, 0},
       {"\tif( rtdb_close( _obThis, _objectTemp5, _cursorTemp4 ) == FAILURE )\n"}},
      {"raw_sql_open",
       {30, 2, 0, 30, 0, 0, 30, 1, 0, 10, 1, 0, 0},
       {"\tif( rtdb_open( _obThis, 1, FUNC_ARGS( 6 ), _objectTemp5, _cursorTemp4 ) == FAILURE )\n"}},
      {"raw_sql_immediate",
       {30, 3, 0, 30, 0, 0, 451, 0},
       {"\tif( rtdb_executeimmed( _obThis, _stringTemp4, _objectTemp5 ) == FAILURE )\n"}},
      {"raw_sql_prepare",
       {30, 0, 0, 30, 3, 0, 30, 0, 0, 22, 0},
       {"\tif( rtdb_prepare( _obThis, _objectTemp4, _stringTemp5, _objectTemp6 ) == FAILURE )\n"}},
      {"raw_sql_describe",
       {30, 0, 0, 30, 0, 0, 25, 0},
       {"\tif( rtdb_describe( _obThis, _objectTemp4, _objectTemp5 ) == FAILURE )\n"}},
      {"raw_sql_with_desc",
       {30, 0, 0, 30, 2, 0, 30, 0, 0, 452, 5, 0, 0},
       {"\tif( rtdb_execdynwithdesc( _obThis, 5, _objectTemp6, _objectTemp4, _cursorTemp5 ) == FAILURE )\n"}},
      // An embedded class's stretch switches the group pointer and back.
      {"raw_embedded",
       {462, 0x8000, 30, 0, 0, 6, 463, 0},
       {"\t_pSavedGroup = _pGroup;\n\t_pGroup = otcg_embedded_group( _obThis, _pGroup, 32768 );\n", "rtdb_commit(",
        "\t_pGroup = _pSavedGroup;\n"}},
  };
  for (const auto& k : cases) {
    // The variables are replaced after Raw, so their types match the four kinds of operand: an
    // object for the transaction, a long, a cursor and a string. None is an argument, as argCount
    // stays 0. A depth of 4 covers the three values that the longest statements push.
    cmgen_routine r = Raw(k.words, 4, k.words.size() * 2);
    r.variables = {{L"t", 0x8000, 0, false, nullptr},
                   {L"n", RT_T_LONG, 0, false, nullptr},
                   {L"c", RT_T_CURSOR, 0, false, nullptr},
                   {L"s", RT_T_STRING, 0, false, nullptr}};
    std::string c;
    std::wstring failure;
    ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << k.name << ": " << std::string(failure.begin(), failure.end());
    Keep(k.name, c);
    ExpectInOrder(c, k.pieces);
  }
  // A statement whose host variables the stack does not hold stops the routine.
  cmgen_routine r = Raw({30, 0, 0, 15, 7, 0, 3, 0}, 4, 16);
  // The words ask for three host variables, but the transaction is the single value pushed.
  // Without the count check the generator would refer to slots below the start of the stack.
  r.variables = {{L"t", 0x8000, 0, false, nullptr}};
  std::wstring failure;
  EXPECT_EQ(Generate(r, nullptr, 0, 0, &failure), 0);
  EXPECT_NE(failure.find(L"too few values"), std::wstring::npos);
}

// Subscripts start at 1 in the script and at 0 in the run time, so a[2] becomes offset 1. A null
// subscript or one out of range raises its error and sets the offset to ULONG_MAX, the mark that
// makes the element access step aside. A read past the last item of an array without bounds is
// caught by the item count. upperbound(x) on an any that holds no array gives -1.
TEST_F(RoutineTest, ArrayElementsBoundsAndLiterals) {
  ASSERT_EQ(CompileFunction(L"function long of_arr (long a[], any x)\nlong n\nn = a[2] + 1\na[3] = n\n"
                            L"n = upperbound(a) + lowerbound(a, 1) + upperbound(x)\na = {1, 2, n}\nreturn n\n"
                            L"end function\n"),
            1)
      << Errors();
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_arr", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_arr", c);
  ExpectInOrder(c, {
                       // A one-based subscript of an array without bounds becomes an offset or the mark.
                       " >= 1 ) && ( ",
                       " <= 2147483647 ) )\n     {\n",
                       " = (ULONG) ",
                       " - 1;\n",
                       "         ARRAY_NULL_SUBSCRIPT_ERROR;\n",
                       "         ARRAY_BOUNDS_ERROR;\n",
                       " = ULONG_MAX;\n",
                       // The element read checks the item count of an array without bounds.
                       " {\n POB_DATA    _Temp;\n if( ! ",
                       " < ULONG_MAX )",
                       " < ob_array_num_items_unbounded( _obThis, ",
                       "     _Temp = ot_array_index( _obThis, ",
                       " = ot_get_data_long( _obThis, _Temp );\n",
                       // The element lvalue.
                       " = ot_array_index( _obThis, ",
                       "     RT_ERROR;\n",
                       " = ob_array_upper_bound( _obThis, ",
                       ", 1 );\n",
                       " = 0;\n",
                       "_null = TRUE;\n",
                       " if (ob_get_data_group ( &_obdataArray[ ",
                       " ) != OB_ARRAY)\n\t\t{\n",
                       " = -1;\n",
                       // The literal: an array of three made from the data nodes of its values.
                       "    _TempArray = ob_array_create_unbounded( _obThis, _arrayClassHndl, ",
                       "    ob_array_grow_unbounded( _obThis, _TempArray, 3, FALSE );\n",
                       "    for( _ArrayIndex = 0; _ArrayIndex < 3 ; ++_ArrayIndex, ++_ArgIndex )\n",
                       "        ot_set_lvalue( _obThis, _GroupID, _ArrayItem, &_obdataArray[ _ArgIndex ], FALSE );\n",
                   });
}

TEST_F(RoutineTest, RawBoundedArraysConversionsAndSubscripts) {
  // A bounded literal of 3 values and bound 2 (surplus released), of 1 value and bound 3
  // (the rest initialised); a conversion to a bounded array of bound 5; a multi-dimension
  // subscript with its bounds; the pushed bounds of an array; an upper bound with a
  // dimension outside the array's gives -1.
  const struct {
    const char* name;
    // The literals show what happens when the number of values and the bound differ. Three values
    // for a bound of 2: items 0 and 1 are filled, and the value with index 2 is released, since
    // nothing will own it. One value for a bound of 3: item 0 is filled, and items 1 and 2 are
    // initialised in a second loop.
    std::vector<uint16_t> words;
    std::vector<std::string> pieces;
    // Texts that must not appear: a literal with surplus values has no items left to initialise,
    // and one with too few has nothing to skip.
    std::vector<std::string> absent;
  } cases[] = {
      {"raw_bounded_list",
       {52, 1, 0, 52, 2, 0, 52, 3, 0, 435, 0x8001, 2, 3, 2, 0, 1, 1, 0},
       {" _Bounds[ 1 ] = 2;\n",
        "    _TempArray = ob_array_create_bounded( _obThis, 2, _arrayClassHndl, 2, 1, _Bounds );\n",
        "        if ( _ArrayIndex >= 2 )\n", "            ot_free_out_node( _obThis, &_obdataArray[ _ArgIndex ] );\n"},
       {"ob_init_var_data"}},
      {"raw_bounded_list_short",
       {52, 1, 0, 435, 0x8001, 2, 1, 3, 0, 1, 1, 0},
       {"    for( _ArrayIndex = 1; _ArrayIndex < 3; ++_ArrayIndex )\n",
        "        ob_init_var_data( _obThis, _ArrayItem, _pGroup );\n"},
       {"continue;"}},
      {"raw_to_bounded",
       {48, 0, 0, 429, 2, 0, 5, 0, 0, 1, 1, 0},
       {" LONG            _Bounds[ 2 ];\n _Bounds[ 0 ] = 1;\n _Bounds[ 1 ] = 5;\n",
        "ot_convert_unbounded_to_bounded( _obThis, ", ", 2, 5, 1, _Bounds ) );\n",
        "     ob_remove_array_data( _obThis, ", " == NULL )\n     {\n     RT_ERROR;\n"},
       {}},
      {"raw_bound_dimension",
       {48, 0, 0, 52, 2, 0, 441, 2, 0, 1, 1, 0},
       {" > ob_array_num_dimensions( _obThis, ", " -1 );\n", "ob_array_upper_bound( _obThis, ", " TRUE );\n"},
       {}},
      {"raw_to_unbounded",
       {48, 0, 0, 428, 2, 0, 1, 1, 0},
       {"ot_convert_bounded_to_unbounded( _obThis, ", ", 2 ) );\n"},
       {}},
  };
  for (const auto& k : cases) {
    cmgen_routine r = Raw(k.words, 4, k.words.size() * 2);
    r.returnType = RT_T_ANY;
    r.argCount = 1;
    r.variables = {{L"a", RT_T_LONG, 0, true, nullptr}};
    std::string c;
    std::wstring failure;
    ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << k.name << ": " << std::string(failure.begin(), failure.end());
    Keep(k.name, c);
    ExpectInOrder(c, k.pieces);
    for (const std::string& piece : k.absent) EXPECT_EQ(c.find(piece), std::string::npos) << k.name << ": " << piece;
  }
  // a[2] of an array bounded 1 to 3: the subscript is checked against the pushed bounds,
  // which are constants, and becomes an offset with the dimension's stride.
  cmgen_routine r = Raw({48, 0, 0, 52, 2, 0, 52, 1, 0, 52, 3, 0, 433, 1, 0, 0, 40, 0, 0, 1, 1, 0}, 4, 44);
  // The stack holds the array, the subscript 2 and the bounds 1 and 3, which is the full depth of
  // 4. Constants are written into the C as they are, so the test reads ( 2 >= 1 ) && ( 2 <= 3 ),
  // and the null flag of a constant is simply FALSE. The offset is ( 2 - 1 ) * 1 = 1. The mark for
  // a bad subscript is still written, because the same form serves subscripts that are variables.
  r.returnType = RT_T_LONG;
  r.argCount = 1;
  r.variables = {{L"a", RT_T_LONG, 0, true, nullptr}};
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("raw_subscript", c);
  ExpectInOrder(c, {" if( ! FALSE && ( 2 >= 1 ) && ( 2 <= 3 ) )\n", "(ULONG) ( (ULONG) ( 2 - 1 ) * 1  );\n",
                    "         ARRAY_BOUNDS_ERROR;\n", "     _Temp = ot_array_index( _obThis, "});
}

// Subscripts of arrays of two and three dimensions: each subscript after the first adds the
// offset of those before it, so the element read or assigned is the one the subscripts name
// and a failed subscript passes its mark on to the element access.
TEST_F(RoutineTest, MultiDimensionalSubscriptsCombineTheirOffsets) {
  // The first subscript varies fastest, and the stride of a dimension is the product of the sizes
  // before it. For a[2, 2] the element a[1, 2] has offset 0 * 1 + 1 * 2 = 2. For c[2, 3, 4] the
  // strides are 1, 2 and 2 * 3 = 6, so the element c[2, 3, 4] has offset 1 + 4 + 18 = 23, the last
  // of its 24 items. The lower bound is 1 in each dimension.
  ASSERT_EQ(CompileFunction(L"function long of_md (long i, long j)\ninteger a[2, 2]\nlong c[2, 3, 4]\nlong n\n"
                            L"a[1, 2] = 5\na[i, j] = a[1, 2] + 1\nc[2, 3, 4] = a[i, j]\n"
                            L"n = c[i, j + 1, 4] + a[2, 1]\nreturn n\nend function\n"),
            1)
      << Errors();
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_md", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 0, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_md", c);
  ExpectInOrder(c, {// a[1, 2] = 5: the first subscript's offset, then the second's with stride 2 added.
                    " if( ! FALSE && ( 1 >= 1 ) && ( 1 <= 2 ) )\n", "(ULONG) ( (ULONG) ( 1 - 1 ) * 1  );\n",
                    " == ULONG_MAX ) )\n     {\n", " else if( ! FALSE && ( 2 >= 1 ) && ( 2 <= 2 ) )\n",
                    "(ULONG) ( (ULONG) ( 2 - 1 ) * 2  + ", " = ot_array_index( _obThis, ",
                    // c[2, 3, 4]: strides 1, 2 and 6, each after the first adding the offset before it.
                    "(ULONG) ( (ULONG) ( 2 - 1 ) * 1  );\n", "(ULONG) ( (ULONG) ( 3 - 1 ) * 2  + ",
                    "(ULONG) ( (ULONG) ( 4 - 1 ) * 6  + ", " = ot_array_index( _obThis, "});
}

// A field is read in the order object check, instance reference, address from ob_instance_lv,
// value, and release of the reference; the object is thus held while its memory is read. A write
// goes another way: a reference packet to the field is built in a data node, the value is assigned
// through it and the packet is freed. il_count without a prefix is a field of the routine's own
// object and takes the same path.
TEST_F(RoutineTest, FieldsOfObjectsAreReadAndWrittenThroughTheRunTime) {
  ASSERT_EQ(CompileBlocks({{CM_BLOCK_CLASS, L"global type u_p from nonvisualobject\nend type\n"},
                           {CM_BLOCK_INSTANCE, L"long il_count\nstring is_name\n"},
                           {CM_BLOCK_FUNCTION,
                            L"function long of_fld (u_p p)\nlong n\nn = p.il_count + il_count\n"
                            L"p.is_name = \"x\"\nil_count = n\nreturn n\nend function\n"}}),
            1)
      << Errors();
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_fld", &routine));
  std::string c;
  std::wstring failure;
  std::string dump;
  for (uint32_t at = 0; at + 2 <= routine.code->length;) {
    uint16_t op;
    std::memcpy(&op, routine.code->code + at, 2);
    dump += std::to_string(at) + ":" + std::to_string(op) + " ";
    at += 2 + 2 * RtTypeSizeWords(op);
  }
  ASSERT_EQ(Generate(routine, &c, 1, 1, &failure), 1)
      << std::string(failure.begin(), failure.end()) << dump << " max " << routine.code->max_stack;
  Keep("of_fld", c);
  ExpectInOrder(c, {
                       " /* field il_count LONG_TYPE */\n",
                       " CHECK_VALID_OBJECT( ",
                       "     POB_DATA    _Temp;\n",
                       "     POB_RUNTIME_INST _TempInst = ",
                       "     ob_insert_instance_ref( _obThis, ",
                       "     _Temp = ob_instance_lv( _obThis, ",
                       " = ot_get_data_long( _obThis, _Temp );\n",
                       "     ob_clear_instance_ref( _obThis, &_TempInst);\n",
                       " /* field il_count LONG_TYPE */\n",
                       // A field written: a reference packet to it, the assignment through the
                       // packet, the packet's release.
                       " /* field is_name STRING_TYPE */\n",
                       "        ob_instance_fldupdate_refpkt( _obThis, &_obdataArray[ ",
                       " ], _objectTemp",
                       " ot_assign_refarg_string( _obThis, &_obdataArray[ ",
                       " ot_free_refarg( _obThis, &_obdataArray[ ",
                       " /* field il_count LONG_TYPE */\n",
                       " ot_assign_refarg_long( _obThis, &_obdataArray[ ",
                   });
  // A thrown object must be defined; a field access that no field reference precedes stops
  // the routine.
  cmgen_routine r = Raw({30, 0, 0, 488, 0}, 2, 10, 1);
  // Raw makes its locals long, so the variable is turned into an object before it can be thrown.
  // An undefined object must not get into thrown_exception; the C raises RT_ERROR instead.
  r.variables[0].type = 0x8000;
  ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("raw_throw", c);
  ExpectInOrder(
      c, {" && ob_rtinst_defined( ", " ) )\n\t\t_obThis->thrown_exception = ", "\telse\n\t\t{\n\t\tRT_ERROR;\n"});
  // The value pushed here is a plain local and no field reference, so the field access has no
  // object and no field name to work with.
  cmgen_routine bad = Raw({30, 0, 0, 39, 0, 0, 20, 0, 0, 0}, 3, 20, 1);
  EXPECT_EQ(Generate(bad, nullptr, 0, 0, &failure), 0);
  EXPECT_NE(failure.find(L"follows no field reference"), std::wstring::npos);
}

// Shared variables belong to the class group and not to an object, so the C asks for no valid
// object: ob_shared_lv takes the group and the position of the variable, 0 for sl_total and 1 for
// ss_name, in the order they were declared. The address can be assigned through directly, without
// the reference packet an instance field needs. A read that finds no data node gives 0 and null.
TEST_F(RoutineTest, SharedVariablesAreReadAndWrittenThroughTheRunTime) {
  ASSERT_EQ(CompileBlocks({{CM_BLOCK_CLASS, L"global type u_p from nonvisualobject\nend type\n"},
                           {CM_BLOCK_VARIABLES, L"shared variables\nlong sl_total\nstring ss_name\nend variables\n"},
                           {CM_BLOCK_FUNCTION,
                            L"function long of_shr ()\nlong n\nn = sl_total + 1\nsl_total = n\nss_name = \"x\"\n"
                            L"return n\nend function\n"}}),
            1)
      << Errors();
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_shr", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 1, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_shr", c);
  ExpectInOrder(
      c, {" /* sl_total LONG_TYPE */\n", " {\n POB_DATA    _Temp;\n _Temp = ob_shared_lv( _obThis, _pGroup, 0 );\n",
          " = ot_get_data_long( _obThis, _Temp );\n", " else\n {\n", " = 0;\n", "_null = TRUE;\n",
          " = ob_shared_lv( _obThis, _pGroup, 0 );\n", " ot_assign_lvalue_long( _obThis, _Ref",
          " = ob_shared_lv( _obThis, _pGroup, 1 );\n", " ot_assign_lvalue_string( _obThis, _Ref"});
  // A shared variable the group does not hold stops the routine.
  cmgen_routine r = Raw({31, 9, 0, 20, 0, 0, 0}, 2, 14);
  // The class has two shared variables, so index 9 cannot be resolved. The failure names the
  // index, which helps to find the bad word in the code.
  EXPECT_EQ(Generate(r, nullptr, 0, 0, &failure), 0);
  EXPECT_NE(failure.find(L"shared variable 9"), std::wstring::npos);
}

TEST_F(RoutineTest, ReadsBeforeLvalueAndReferenceMarkersBecomeTheirPushes) {
  // v0 read, marked as a reference, passed to event 0 (a reference packet in its data node);
  // argument a0 read and marked as an lvalue, then assigned.
  cmgen_routine r = Raw(
      {30, 1, 0, 421, 0, 0, 19, 0, 1, 0xC000, 0, 0, 315, 1, 0, 20, 0, 0, 48, 0, 0, 284, 0, 0, 52, 7, 0, 130, 0, 0, 0},
      3, 62);
  // The variable list starts with the argument, so index 1 is the local v, and v has data node 0
  // since arguments have no node among the locals. The first stack slot is therefore node 1. For v
  // a simple reference packet to its node is built there. For a, the packet in _passedArgs[0] is
  // copied there, and the value 7 is assigned through it, so the caller sees the change.
  r.argCount = 1;
  r.variables = {{L"a", RT_T_LONG, 0, false, nullptr}, {L"v", RT_T_LONG, 0, false, nullptr}};
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("raw_markers", c);
  ExpectInOrder(
      c, {" ot_build_simple_refarg( _obThis, &_obdataArray[ 1 ], & _obdataArray[0], _GroupID );\n",
          "\tSETUP_FUNC_CALL( _obThis, 1, 1 );\n", " ob_copy_data_node( &_obdataArray[ 1 ], &_passedArgs[ 0 ] );\n",
          " ot_assign_refarg_long( _obThis, &_obdataArray[ 1 ], 7, FALSE );\n"});
}

TEST_F(RoutineTest, MutatedCompiledCodeEndsWithAResult) {
  // Routines of every family, compiled, then translated again and again with random words
  // of their code changed: each run ends with a result, never a wild read.
  ASSERT_EQ(CompileBlocks({{CM_BLOCK_CLASS, L"global type u_p from nonvisualobject\nend type\n"},
                           {CM_BLOCK_INSTANCE, L"long il_count\n"},
                           {CM_BLOCK_VARIABLES, L"shared variables\nlong sl_total\nend variables\n"},
                           {CM_BLOCK_FUNCTION, L"function long of_callee (long a, string s)\nreturn a\nend function\n"},
                           {CM_BLOCK_FUNCTION,
                            L"function long of_mix (u_p p, string s, long a[], any x, decimal d)\nlong n\nu_p q\n"
                            L"n = of_callee(3, s + \"x\") + p.il_count + sl_total + a[2] + len(s)\n"
                            L"if s > \"b\" and d >= d then n = upperbound(a)\nq = create u_p\np.il_count = n\n"
                            L"x = p.dynamic of_gone(n)\ndestroy q\nreturn n\nend function\n"}}),
            1)
      << Errors();
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_mix", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_mix", c);
  const RtCodeBlock* original = routine.code;
  // The compiled bytes are copied once and left untouched, so each run starts from good code and
  // changes do not pile up. The length is even, two bytes a word, and the positions are drawn in
  // words: a change replaces a whole word and never straddles two.
  std::vector<unsigned char> bytes(original->code, original->code + original->length);
  std::mt19937 random(4711);
  std::uniform_int_distribution<size_t> position(0, bytes.size() / 2 - 1);
  std::uniform_int_distribution<int> word(0, 0xFFFF), small(0, 700), count(1, 4);
  int translated = 0;
  for (int run = 0; run < 600; ++run) {
    // One to four words are replaced in a run. Odd runs draw values up to 700, which are often
    // opcodes or small operands and so get past the first checks; even runs draw from the full 16
    // bits and hit the range checks on indices and offsets.
    code = bytes;
    for (int k = count(random); k > 0; --k) {
      const uint16_t value = static_cast<uint16_t>(run % 2 ? small(random) : word(random));
      std::memcpy(code.data() + 2 * position(random), &value, 2);
    }
    // Copying the block keeps everything that belongs to the compiled code, such as its length and
    // stack depth, and only the pointer to the bytes is changed. The routine is copied as well, so
    // the description found above still refers to the compiled code.
    block = *original;
    block.code = code.data();
    cmgen_routine mutated = routine;
    mutated.code = &block;
    const int result = Generate(mutated, nullptr);
    EXPECT_TRUE(result == 0 || result == 1);
    translated += result;
  }
  // If all 600 runs failed, the changed code would not have got beyond the checks; some must still
  // translate.
  EXPECT_GT(translated, 0);
}

TEST_F(RoutineTest, AGlobalFunctionIsTracedAsOne) {
  // The function has the name of its class, so Find looks for u_p and meets the routine there. The
  // class derives from function_object, unlike those of the other tests.
  ASSERT_EQ(CompileBlocks({{CM_BLOCK_CLASS, L"global type u_p from function_object\nend type\n"},
                           {CM_BLOCK_FUNCTION, L"global function long u_p ()\nreturn 1\nend function\n"}}),
            1)
      << Errors();
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"u_p", &routine));
  // Generate passes 0 for the second argument, so this test builds its own state to switch tracing
  // on. It also sets the return type directly instead of mapping it, and must do so before the
  // routine is generated.
  cmgen_state* state = cmgen_createState(context, 1, 1, 0);
  state->output = openFileWithRetry(path.c_str(), CG_OPEN_CREATE);
  state->returnType = LONG_TYPE;
  EXPECT_EQ(cmgen_generateRoutine(context, state, &routine), 1);
  closeGenerationFile(&state->output);
  cmgen_freeState(context, state);
  std::ifstream in(path.c_str(), std::ios::binary);
  const std::string c((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The trace on entry needs its partner on the way out, and both must name the same kind of
  // routine.
  ExpectInOrder(c, {" TRACE_INTO( KXTEXT(\"global function\"), ", "    TRACE_OUT_OF( KXTEXT(\"global function\"), "});
}

TEST_F(RoutineTest, FieldElementUpdatesAndBoundedCharacterArrays) {
  ASSERT_EQ(CompileBlocks({{CM_BLOCK_CLASS, L"global type u_p from nonvisualobject\nend type\n"},
                           {CM_BLOCK_INSTANCE, L"long il_cells[]\n"}}),
            1)
      << Errors();
  // this.il_cells[offset 0] = 7 through a reference packet to the element.
  unsigned char record[8] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
  // The field access refers to a record in the group's constants and not to the field itself, so
  // the record is added by hand before the code can name it. The index that comes back is split
  // into two words, the low half first.
  const uint32_t reference = RtAddConstant(session, group, record, 12, 1, sizeof record);
  // The object goes into slot 0, the field reference adds no value of its own, and the offset 0 is
  // a constant. The packet for the element is then built in data node 0, where the object was: the
  // address of the array comes from the field, the address of the element from the array, and the
  // 7 is assigned through the packet. Comments are on, which is why the field's name appears.
  cmgen_routine r = Raw({33, 0, 0, 32, static_cast<uint16_t>(reference), static_cast<uint16_t>(reference >> 16), 53, 0,
                         0, 464, 0, 0, 52, 7, 0, 130, 0, 0, 0},
                        3, 38);
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(r, &c, 0, 1, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("raw_field_element", c);
  ExpectInOrder(c,
                {"     /* field il_cells LONG_TYPE */\n", "     _Temp = ob_instance_lv( _obThis, _objectTemp0, 0 );\n",
                 "     _Array = (POB_ARRAY_INST) ot_get_data_array( _obThis, _Temp );\n",
                 "     _Temp2 = ot_array_index( _obThis, _Array, 0 );\n",
                 "            ob_instance_flditemupdate_refpkt( _obThis, &_obdataArray[ 0 ], _objectTemp0, "
                 "ob_array_group_id( _obThis, _Array), 0, _Temp2, 0 );\n",
                 " ot_assign_refarg_long( _obThis, &_obdataArray[ 0 ], 7, FALSE );\n"});
  // A string argument into a character array bounded by two pushed values.
  cmgen_routine s = Raw({48, 0, 0, 52, 1, 0, 52, 5, 0, 465, 3, 1, 1, 1, 0}, 3, 30);
  // The string is pushed first, then 1 and 5. _Bounds is filled from the top of the stack down, so
  // the 5 goes to index 0 and the 1 to index 1. The string is released after the array has been
  // made from it, with a test for NULL because a null string has no memory to free.
  s.argCount = 1;
  s.returnType = RT_T_ANY;
  s.variables = {{L"s", RT_T_STRING, 0, false, nullptr}};
  ASSERT_EQ(Generate(s, &c, 0, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("raw_bounded_chars", c);
  ExpectInOrder(c, {" _Bounds[0] = 5;\n _Bounds[1] = 1;\n", " ot_create_bounded_chararray_from_string( _obThis, ",
                    ", _Bounds, &_ResultNode );\n", " if(  ", " != NULL )\n     ob_free_value( _obThis, "});
}

// The definition is allocated, filled, handed to ob_init_array and freed, in that order. Bounds
// come in pairs of lower and upper: a[3] has the two values 1 and 3, while s[2, 4] needs four, the
// last of which is 4. The two extra bounds take the size from 16 to 24 bytes, 4 for each. The type
// passed on differs too, 2 for the long array and 6 for the strings.
TEST_F(RoutineTest, ArrayLocalsAreMadeFromTheirDefinition) {
  ASSERT_EQ(CompileFunction(L"function long of_al ()\nlong a[3]\nstring s[2, 4]\nlong u[]\na[2] = 5\n"
                            L"return a[2] + upperbound(u)\nend function\n"),
            1)
      << Errors();
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_al", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_al", c);
  ExpectInOrder(
      c, {"    _pArrayDef = (POB_ARRAYDEF) malloc( 16 );\n", " _pArrayDef -> bounds[0] = 1;\n",
          " _pArrayDef -> bounds[1] = 3;\n", " _ArrayInst = ob_init_array( _obThis, _pArrayDef, _pGroup, 2, TRUE );\n",
          " ob_set_data_arrayinst_val( &_obdataArray[0], _ArrayInst );\n free( _pArrayDef );\n",
          "    _pArrayDef = (POB_ARRAYDEF) malloc( 24 );\n", " _pArrayDef -> bounds[3] = 4;\n",
          " ob_init_array( _obThis, _pArrayDef, _pGroup, 6, TRUE );\n",
          // An array without bounds: the definition the run time keeps for it.
          " _pArrayDef -> flags = 1;\n", " ob_set_data_arrayinst_val( &_obdataArray[2], _ArrayInst );\n"});
}

// Array locals declared with array lists are made with their items: bounded arrays with
// their bounds, unbounded ones grown to the item count, each item set like a local of the
// element type (an integer list into a long array, a decimal one into doubles).
TEST_F(RoutineTest, ArrayLocalsTakeTheirDeclaredItems) {
  // The number of items comes from the bounds where there are any: 3 for a, and 2 * 3 = 6 for m,
  // whose last item has index 5 and the value -6. The arrays s and d have no bounds and are first
  // grown to the two items of their lists, so that ot_array_index can reach each one. An item's
  // node gets its type before its value. In d the plain 2 of the list becomes (DOUBLE) 2.
  ASSERT_EQ(CompileFunction(L"function long of_ai ()\nlong a[3] = {1, 2, 3}\nstring s[] = {\"x\", \"y\"}\n"
                            L"integer m[2, 3] = {1, 2, 3, 4, 5, -6}\ndouble d[] = {1.5, 2}\n"
                            L"return a[2]\nend function\n"),
            1)
      << Errors();
  cmgen_routine routine;
  ASSERT_TRUE(Find(L"of_ai", &routine));
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(routine, &c, 1, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("of_ai", c);
  ExpectInOrder(c,
                {
                    " {\n POB_ARRAY_INST  _ArrayInst;\n OB_CLASS_HNDL   _ArrayClassHndl;\n"
                    " POB_DATA        _ArrayItem;\n LONG            _Bounds[ 2 ];\n",
                    "\n   ob_set_class_hndl( _ArrayClassHndl, _GroupID, 2 );\n",
                    " _Bounds[ 0 ] = 1;\n _Bounds[ 1 ] = 3;\n",
                    "    _ArrayInst = ob_array_create_bounded( _obThis, 3, _ArrayClassHndl, 2, 1, _Bounds );\n\n",
                    "    _ArrayItem = ot_array_index( _obThis, _ArrayInst, 0 );\n"
                    " ot_init_data_node( _obThis, _ArrayItem, 2, 2 );\n ob_set_data_long_val( &(*_ArrayItem), 1 );\n",
                    "    _ArrayItem = ot_array_index( _obThis, _ArrayInst, 2 );\n",
                    " ob_set_data_long_val( &(*_ArrayItem), 3 );\n",
                    "\n   ob_set_data_arrayinst_val( &_obdataArray[0], _ArrayInst );\n }\n",
                    // The strings: no bounds, grown to two items.
                    " _ArrayInst = ob_array_create_unbounded( _obThis, _ArrayClassHndl, 6 );\n"
                    " ob_array_grow_unbounded( _obThis, _ArrayInst, 2, FALSE );\n\n",
                    " ot_init_data_node( _obThis, _ArrayItem, 6, 6 );\n"
                    "    ob_set_data_string_val( &(*_ArrayItem), ob_dup_string( _obThis, ",
                    "\"x\"",
                    "\"y\"",
                    "ob_set_data_arrayinst_val( &_obdataArray[1], _ArrayInst );\n",
                    // Two dimensions: four bounds, six items.
                    " LONG            _Bounds[ 4 ];\n",
                    " _Bounds[ 2 ] = 1;\n _Bounds[ 3 ] = 3;\n",
                    "    _ArrayInst = ob_array_create_bounded( _obThis, 6, _ArrayClassHndl, 1, 2, _Bounds );\n\n",
                    "    _ArrayItem = ot_array_index( _obThis, _ArrayInst, 5 );\n",
                    " ob_set_data_int_val( &(*_ArrayItem), -6 );\n",
                    // Doubles go through their pooled form.
                    " _TempDouble = (DOUBLE) 1.5;\n ob_set_data_double_val( &(*_ArrayItem), ob_dup_double( _obThis, "
                    "&_TempDouble ) );\n",
                    " _TempDouble = (DOUBLE) 2;\n",
                    "ob_set_data_arrayinst_val( &_obdataArray[3], _ArrayInst );\n",
                });
  // An array without a list is still made from its definition alone.
  EXPECT_EQ(c.find("ob_init_array"), std::string::npos);
}

// A C hex escape swallows all hex digits that follow, so the 1 after \x00e9 has to start a new
// literal; at the end of the text no split is needed. Octal escapes stop after three digits and
// can stand side by side: 0x1f is \037 and 0x85 is \205. The question mark is escaped so that two
// of them cannot form a trigraph. Long texts are cut after 371 characters: 400 become 371 and 29.
TEST_F(RoutineTest, StringLiteralsEscapeAndSplit) {
  const struct {
    std::wstring text;
    std::wstring literal;
  } cases[] = {
      {L"", L"KXTEXT(\"\")"},
      {L"say \"hi\"", L"KXTEXT(\"say \\\"hi\\\"\")"},
      {L"\t\u00e91", L"KXTEXT(\"\\t\\x00e9\") KXTEXT(\"1\")"},
      {L"\u00e9", L"KXTEXT(\"\\x00e9\")"},
      {L"\x1f\x7f\x85", L"KXTEXT(\"\\037\\177\\205\")"},
      {L"a?'\\", L"KXTEXT(\"a\\?\\'\\\\\")"},
      {std::wstring(400, L'a'),
       L"KXTEXT(\"" + std::wstring(371, L'a') + L"\")KXTEXT(\"" + std::wstring(29, L'a') + L"\")"},
  };
  for (const auto& c : cases) EXPECT_EQ(cmgen_stringLiteralText(c.text.c_str()), c.literal);
}

}  // namespace
