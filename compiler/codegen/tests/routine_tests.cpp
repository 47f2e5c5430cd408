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
#include "kxcompiler.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"

namespace {

class RoutineTest : public ::testing::Test {
 protected:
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
  void TearDown() override {
    DeleteFileW(path.c_str());
    cm_terminate(context);
    RtSessionDestroy(session);
  }

  // Compiles one function block of object u_p; the compile's result.
  int CompileFunction(const std::wstring& text) {
    KCPOOL pool = RtSessionPool(session);
    auto* copy =
        static_cast<wchar_t*>(KcPoolAlloc(pool, (text.size() + 1) * sizeof(wchar_t), RtSessionSubPool(session)));
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    wchar_t* texts[] = {copy};
    int32_t kinds[] = {CM_BLOCK_FUNCTION};
    const int result = cm_src_block_compile(context, groupId, texts, kinds, 1, 2);
    if (texts[0]) KcPoolFree(pool, texts[0]);
    return result;
  }
  // Compiles the blocks of object u_p (kinds CM_BLOCK_...); the compile's result.
  int CompileBlocks(const std::vector<std::pair<int32_t, std::wstring>>& blocks) {
    KCPOOL pool = RtSessionPool(session);
    std::vector<wchar_t*> texts;
    std::vector<int32_t> kinds;
    for (const auto& [kind, text] : blocks) {
      auto* copy =
          static_cast<wchar_t*>(KcPoolAlloc(pool, (text.size() + 1) * sizeof(wchar_t), RtSessionSubPool(session)));
      std::wmemcpy(copy, text.c_str(), text.size() + 1);
      texts.push_back(copy);
      kinds.push_back(kind);
    }
    const int result =
        cm_src_block_compile(context, groupId, texts.data(), kinds.data(), static_cast<int>(texts.size()), 2);
    for (wchar_t* text : texts)
      if (text) KcPoolFree(pool, text);
    return result;
  }
  // The routine of that name in any class of the group.
  bool Find(const wchar_t* name, cmgen_routine* out) {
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
    cmgen_state* state = cmgen_createState(context, 0, lineNumbers, comments);
    state->output = openFileWithRetry(path.c_str(), CG_OPEN_CREATE);
    state->returnType = static_cast<uint16_t>(cmgen_transformType(state, routine.returnType, nullptr));
    const int result = cmgen_generateRoutine(context, state, &routine);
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
    const DWORD n = GetEnvironmentVariableA("KX_CGEN_KEEP", folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    std::ofstream out(std::string(folder) + "\\" + name + ".c", std::ios::binary);
    out << "#include \"kxgenrt.h\"\n\nINT KXWINAPI _fn_" << name << "( POB_THIS _obThis, UINT _numArgs )" << body;
  }
  // A routine of the given raw code and variable count (all longs), no arguments.
  cmgen_routine Raw(const std::vector<uint16_t>& words, uint32_t maxStack, size_t byteCount, uint32_t locals = 0) {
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
  size_t at = 0;
  for (const std::string& piece : pieces) {
    const size_t found = c.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << piece << "\n--- C:\n" << c;
    at = found + piece.size();
  }
}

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
  EXPECT_STREQ(cmgen_typeEntry(state, LONG_TYPE)->getter, L"ot_get_data_long");
  EXPECT_STREQ(cmgen_typeEntry(state, BINARY_TYPE)->setter, L"ob_set_data_blob_val");
  EXPECT_STREQ(cmgen_typeEntry(state, OBJECT_TYPE)->refargAccessor, L"(POB_RUNTIME_INST) ot_access_refarg_obinst");
  EXPECT_STREQ(cmgen_typeEntry(state, BASIC_TYPE)->cType, L"err BASIC");
  EXPECT_EQ(cmgen_transformType(state, 0x8003, nullptr), OBJECT_TYPE);
  cmgen_freeState(context, state);
}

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
  EXPECT_EQ(ext.library, L"c:\\lib\\kx.dll");
}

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
      {"an opcode not translated", {19, 0, 0, 0, 0, 0}, 2, 0, L"is not translated"},
      {"a jump to no instruction", {4, 100, 0, 0}, 2, 0, L"jumps to 100"},
      {"AS_LVALUE after no variable read", {52, 1, 0, 284, 0, 0, 0}, 2, 0, L"follows no read"},
  };
  for (const auto& c : cases) {
    cmgen_routine r = Raw(c.words, c.maxStack, c.bytes ? c.bytes : c.words.size() * 2, 1);
    std::string text;
    std::wstring failure;
    EXPECT_EQ(Generate(r, &text, 0, 0, &failure), 0) << c.what;
    EXPECT_NE(failure.find(c.failure), std::wstring::npos) << c.what;
    EXPECT_TRUE(text.empty()) << c.what;
  }
  cmgen_routine empty = Raw({}, 0, 0);
  std::string text;
  EXPECT_EQ(Generate(empty, &text), 1);
  EXPECT_NE(text.find("   return( _funcOK );"), std::string::npos);
}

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
      words.push_back(i % 3 == 0 ? kCommon[word(random) % std::size(kCommon)]
                                 : static_cast<uint16_t>(i % 3 == 1 ? opcode(random) : word(random) % 4));
    }
    cmgen_routine r = Raw(words, static_cast<uint32_t>(word(random) % 6), words.size() * 2, word(random) % 3);
    const int result = Generate(r, nullptr);
    EXPECT_TRUE(result == 0 || result == 1);
    translated += result;
  }
  EXPECT_GT(translated, 0);
}

TEST_F(RoutineTest, ConstantsNeedNoTemporaryAndASlotKeepsOneTemporaryPerType) {
  // v0 = 1 + 2 * v1; then a jump back to offset 0 while v0 > 3 is false: slot 2 holds the
  // target's reference, a long and a boolean; the constants' holders are eliminated.
  cmgen_routine r = Raw({285, 0,   0, 52, 1,  0, 52, 2,  0, 30, 1,   0, 99, 0, 0, 85, 0,
                         0,   130, 0, 0,  30, 0, 0,  52, 3, 0,  200, 0, 0,  3, 0, 0,  0},
                        4, 68, 2);
  std::string c;
  std::wstring failure;
  ASSERT_EQ(Generate(r, &c, 0, 0, &failure), 1) << std::string(failure.begin(), failure.end());
  Keep("raw_slots", c);
  ExpectInOrder(c, {" LONG  _longTemp3;\n", " LONG  _longTemp4;\n", " LONG  _longTemp5;\n", "_DEST_0:\n",
                    " _longTemp4 = 2 * _longTemp5;\n", " _longTemp3 = 1 + _longTemp4;\n",
                    " ot_assign_lvalue_long( _obThis, _Ref2, _longTemp3, _longTemp3_null );\n",
                    " _boolTemp2 = _longTemp2 > 3;\n", " if( _boolTemp2_null || ! _boolTemp2 ) goto _DEST_0;\n"});
  for (const char* once : {" POB_DATA  _Ref2;\n", " LONG  _longTemp2;\n", " SHORT  _boolTemp2;\n"})
    EXPECT_EQ(c.find(once), c.rfind(once)) << once;
  EXPECT_EQ(c.find(" = 1;\n"), std::string::npos) << "a constant's holder writes nothing";
}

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
