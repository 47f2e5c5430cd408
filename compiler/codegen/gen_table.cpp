// The translation table: each opcode's translator, generator, C text and result type.
// Opcodes of the families this generator does not translate keep no translator, and a
// routine that holds one fails with a trace line that names it.
#include <initializer_list>

#include "codegen/cg_families.h"
#include "kxruntime/rt_pcode.h"

namespace {

// One opcode's share of a table row: the values that differ between opcodes using the same
// translator and generator. It is read only while initializeTranslationTable copies it into
// g_table; lookups go to g_table and do not come back here. The item {85, 2, L"+"} in the first
// row ends up as entry 85 with result type 2 and the text +, joined there by optrn_op_pop2_push
// and opgen_cmath from the row around it.
struct Item {
  // Index into g_table, used without a range check, so it must stay below RT_PCODE_COUNT. The
  // order inside a row has no effect: one of the embedded SQL rows lists 15 before 14. A number
  // given a second time, in the same row or another, replaces the earlier item without any
  // message, so search the whole table before adding one.
  uint16_t pcode;
  // Result type code, kept for each opcode because one C operator serves several types: + has 2 at
  // opcode 85, 10 at 86 and 3 at 88. It describes the result and not the operands, which is why
  // the == items of opgen_cmath carry 7 whatever they compare. Statements such as the return at 0
  // and the jumps at 2, 3 and 4 carry 0.
  uint16_t type;
  // What this holds depends on the generator of the row: a C operator for opgen_cmath, a function
  // name such as shAddDec for opgen_dec_math, or a piece of an expression, as at opcode 414, where
  // the constant ends in an asterisk and a space for an operand to follow. Items such as {62, 9}
  // leave it out, which makes it null here. Only the pointer is copied into g_table, so the
  // characters must live as long as the table does, as string literals do.
  const wchar_t* text;
};
// Opcodes that share both functions. A new opcode can join an existing row only when both match;
// if either differs it needs a row of its own, which is why opgen_cmath heads three rows: with
// optrn_op_pop2_push, with optrn_op_pop_push and with optrn_invalid.
struct Row {
  // Copied to each item's entry. A row under optrn_invalid still gives its opcodes a generator, a
  // result type and perhaps a text, as {104, 1, L"/"} shows, whereas an opcode that stands in no
  // row keeps null for both functions and an empty text. The two cases are therefore set up
  // differently, and removing such a row is not the same as leaving it in.
  cmgen_translator translator;
  // Chosen separately from the translator: optrn_op_pop2_push stands with opgen_cmath, opgen_cor,
  // opgen_cdivide and opgen_dec_math among others. For result type 3 the + at 88 and the * at 102
  // go to opgen_cmath, but the / at 109 goes to opgen_cdivide. Moving an item to a row with the
  // same translator can therefore still change the C text that comes out.
  cmgen_generator generator;
  // An initializer_list does not own its elements; it points at an array the language creates
  // beside it. Those arrays last as long as kRows because the rows are initialised in place at
  // namespace scope. A Row filled by assignment inside a function would be left pointing at an
  // array that is already gone, so keep new rows inside the kRows initialiser.
  std::initializer_list<Item> items;
};

// clang-format off
const Row kRows[] = {
    // Arithmetic and comparisons on the C number types.
    {optrn_op_pop2_push, opgen_cmath,
     {{36, 7, L"&&"}, {85, 2, L"+"}, {86, 10, L"+"}, {88, 3, L"+"}, {89, 4, L"+"}, {92, 2, L"-"}, {93, 10, L"-"},
      {95, 3, L"-"}, {96, 4, L"-"}, {99, 2, L"*"}, {100, 10, L"*"}, {102, 3, L"*"}, {103, 4, L"*"},
      {166, 7, L"=="}, {167, 7, L"=="}, {168, 7, L"=="}, {169, 7, L"=="}, {171, 7, L"=="}, {172, 7, L"=="},
      {174, 7, L"=="}, {181, 7, L"=="}, {182, 7, L"!="}, {183, 7, L"!="}, {184, 7, L"!="}, {185, 7, L"!="},
      {187, 7, L"!="}, {188, 7, L"!="}, {190, 7, L"!="}, {197, 7, L"!="}, {198, 7, L">"}, {199, 7, L">"},
      {200, 7, L">"}, {201, 7, L">"}, {203, 7, L">"}, {204, 7, L">"}, {210, 7, L"<"}, {211, 7, L"<"},
      {212, 7, L"<"}, {213, 7, L"<"}, {215, 7, L"<"}, {216, 7, L"<"}, {222, 7, L">="}, {223, 7, L">="},
      {224, 7, L">="}, {225, 7, L">="}, {227, 7, L">="}, {228, 7, L">="}, {234, 7, L"<="}, {235, 7, L"<="},
      {236, 7, L"<="}, {237, 7, L"<="}, {239, 7, L"<="}, {240, 7, L"<="}, {505, 20, L"+"}, {506, 20, L"-"},
      {507, 20, L"*"}, {527, 7, L"=="}, {528, 7, L"!="}, {529, 7, L">"}, {530, 7, L"<"}, {531, 7, L">="},
      {532, 7, L"<="}, {565, 21, L"+"}, {566, 21, L"-"}, {567, 21, L"*"}, {577, 7, L"=="}, {578, 7, L"!="},
      {579, 7, L">"}, {580, 7, L"<"}, {581, 7, L">="}, {582, 7, L"<="}, {602, 19, L"+"}, {603, 19, L"-"},
      {609, 7, L"=="}, {610, 7, L"!="}, {611, 7, L">"}, {612, 7, L"<"}, {613, 7, L">="}, {614, 7, L"<="}}},
    {optrn_op_pop2_push, opgen_cor, {{37, 7, L"||"}}},
    {optrn_op_pop_push, opgen_cmath,
     {{38, 7, L"!"}, {118, 1, L"-"}, {119, 9, L"-"}, {120, 2, L"-"}, {121, 10, L"-"}, {123, 3, L"-"},
      {124, 4, L"-"}, {510, 20, L"-"}, {570, 21, L"-"}}},
    {optrn_conv_stackAt, opgen_conv_cast,
     {{62, 9}, {63, 2}, {64, 10}, {66, 3}, {67, 4}, {68, 2}, {69, 10}, {71, 3}, {72, 4}, {73, 10}, {75, 3},
      {76, 4}, {78, 3}, {79, 4}, {82, 4}, {141, 1}, {142, 1}, {143, 1}, {145, 1}, {146, 1}, {147, 9}, {148, 9},
      {150, 9}, {151, 9}, {152, 2}, {154, 2}, {155, 2}, {157, 10}, {158, 10}, {161, 3}, {491, 20}, {492, 20},
      {493, 20}, {494, 20}, {496, 20}, {497, 20}, {498, 1}, {499, 9}, {500, 2}, {501, 10}, {503, 3}, {504, 4},
      {548, 21}, {549, 21}, {550, 21}, {551, 21}, {553, 21}, {554, 21}, {556, 21}, {557, 1}, {558, 9}, {559, 2},
      {560, 10}, {562, 3}, {563, 4}, {564, 20}, {583, 19}, {584, 19}, {585, 19}, {586, 19}, {587, 19},
      {589, 21}, {590, 19}, {592, 19}, {593, 1}, {594, 9}, {595, 2}, {596, 10}, {597, 21}, {599, 3}, {600, 4},
      {601, 20}}},
    {optrn_invalid, opgen_cmath, {{83, 1, L"+"}, {84, 9, L"+"}, {90, 1, L"-"}, {91, 1, L"-"}, {97, 1, L"*"}, {98, 9, L"*"}}},
    {optrn_op_pop2_push, opgen_cdivide, {{109, 3, L"/"}, {110, 4, L"/"}}},
    {optrn_op_pop, opgen_incr_decr,
     {{246, 1, L"+ 1"}, {247, 9, L"+ 1"}, {248, 2, L"+ 1"}, {249, 10, L"+ 1"}, {251, 3, L"+ 1.0"},
      {252, 4, L"+ 1.0"}, {253, 1, L"- 1"}, {254, 9, L"- 1"}, {255, 2, L"- 1"}, {256, 10, L"- 1"},
      {258, 3, L"- 1.0"}, {259, 4, L"- 1.0"}, {522, 20, L"+ 1"}, {523, 20, L"- 1"}, {571, 21, L"+ 1"},
      {572, 21, L"- 1"}, {604, 19, L"+ 1"}, {605, 19, L"- 1"}}},
    // Decimals, the power operator and any values.
    {optrn_op_pop2_push, opgen_dec_math,
     {{87, 5, L"shAddDec"}, {94, 5, L"shSubDec"}, {101, 5, L"shMultDec"}, {108, 5, L"shDivDec"},
      {115, 5, L"shExpDec"}}},
    {optrn_op_pop_push, opgen_dec_math, {{122, 5, L"shNegateDec"}}},
    {optrn_conv_stackAt, opgen_convert_to_dec,
     {{65, 5, L"shIntToDec"}, {70, 5, L"shUintToDec"}, {74, 5, L"shLongToDec"}, {77, 5, L"shUlongToDec"},
      {159, 5, L"shFloatToDec"}, {160, 5, L"shDoubleToDec"}, {502, 5, L"shLonglongToDec"},
      {561, 5, L"shByteToDec"}, {598, 5, L"shLongToDec"}}},
    {optrn_conv_stackAt, opgen_convert_from_dec,
     {{80, 3, L"shDecToFloat"}, {81, 4, L"shDecToDouble"}, {144, 1, L"shDecToInt"}, {149, 9, L"shDecToUint"},
      {153, 2, L"shDecToLong"}, {156, 10, L"shDecToUlong"}, {495, 20, L"shDecToLonglong"},
      {552, 21, L"shDecToByte"}, {588, 19, L"shDecToLong"}}},
    {optrn_op_pop, opgen_dec_opassign, {{250, 5, L"shAddDec"}, {257, 5, L"shSubDec"}}},
    {optrn_assign_pop2, opgen_dec_opassign, {{264, 5, L"shAddDec"}, {271, 5, L"shSubDec"}, {278, 5, L"shMultDec"}}},
    {optrn_invalid, opgen_power, {{111, 1}, {112, 9}}},
    {optrn_op_pop2_push, opgen_power, {{113, 2}, {114, 10}, {116, 3}, {117, 4}, {509, 20}, {569, 21}}},
    {optrn_op_pop2_push, opgen_any_math,
     {{375, 8, L"ot_add_any"}, {376, 8, L"ot_sub_any"}, {377, 8, L"ot_mul_any"}, {378, 8, L"ot_div_any"},
      {379, 8, L"ot_pow_any"}, {381, 8, L"ot_eq_any"}, {382, 8, L"ot_ne_any"}, {383, 8, L"ot_gt_any"},
      {384, 8, L"ot_lt_any"}, {385, 8, L"ot_ge_any"}, {386, 8, L"ot_le_any"}, {387, 8, L"ot_and_any"},
      {388, 8, L"ot_or_any"}}},
    {optrn_op_pop_push, opgen_any_math, {{380, 8, L"ot_neg_any"}, {389, 8, L"ot_not_any"}}},
    {optrn_op_pop, opgen_any_incr_decr, {{442, 8, L"ot_add_any"}, {443, 8, L"ot_sub_any"}}},
    // Comparisons through run-time functions.
    {optrn_fn_based_relop, opgen_fn_based_relop,
     {{170, 7, L"=="}, {173, 7, L"=="}, {175, 7, L"!="}, {176, 7, L"=="}, {177, 7, L"=="}, {179, 7, L"=="},
      {180, 7, L"!="}, {186, 7, L"!="}, {189, 7, L"!="}, {191, 7, L"=="}, {192, 7, L"!="}, {193, 7, L"!="},
      {195, 7, L"!="}, {196, 7, L"=="}, {202, 7, L">"}, {205, 7, L">"}, {206, 7, L">"}, {207, 7, L">"},
      {209, 7, L">"}, {214, 7, L"<"}, {217, 7, L"<"}, {218, 7, L"<"}, {219, 7, L"<"}, {221, 7, L"<"},
      {226, 7, L">="}, {229, 7, L">="}, {230, 7, L">="}, {231, 7, L">="}, {233, 7, L">="}, {238, 7, L"<="},
      {241, 7, L"<="}, {242, 7, L"<="}, {243, 7, L"<="}, {245, 7, L"<="}}},
    {optrn_fn_based_relop, opgen_datetime_eq, {{178, 7, L"=="}, {194, 7, L"!="}}},
    {optrn_fn_based_relop, opgen_datetime_relop, {{208, 7, L">"}, {220, 7, L"<"}, {232, 7, L">="}, {244, 7, L"<="}}},
    {optrn_eq_array_or_obj, opgen_eq_array_or_obj, {{282, 7, L"!="}, {283, 7, L"=="}}},
    // Calls and their result registers.
    {optrn_eventcall, opgen_eventcall, {{19, 8}}},
    {optrn_dotcall, opgen_dotcall,
     {{44, 8, L"ot_call_external_dll_dot"}, {333, 4, L"ot_call_external_dll_dot"},
      {334, 5, L"ot_call_external_dll_dot"}, {369, 8, L"ot_call_external_dll_dot"},
      {539, 20, L"ot_call_external_dll_dot"}}},
    {optrn_push_result, opgen_push_register, {{295, 8, L"_CALLED_RETURN_VALUE"}}},
    {optrn_pop_n_times, opgen_push_register, {{315, 8, L"_CALLED_RETURN_VALUE"}}},
    {optrn_push_func_class, opgen_push_func_class, {{444, 23}}},
    {optrn_classcall, opgen_classcall, {{445, 8}, {446, 5}, {447, 4}, {448, 8}, {540, 20}}},
    {optrn_free_node_n, opgen_free_node_n, {{316, 0}}},
    {optrn_free_node_n, opgen_free_ref_pak_n, {{438, 0}}},
    {optrn_free_node_n, opgen_free_inv_meth_args, {{459, 0}}},
    // The object the routine runs for, enclosing objects, creation and destruction.
    {optrn_push_this, opgen_push_this, {{33, 23}}},
    {optrn_push_parent, opgen_push_parent, {{34, 23, L"ob_get_rtinst_nested_inst"}, {35, 23, L"ob_get_primary_rtinst"}}},
    {optrn_push_parent, opgen_push_nth_parent, {{466, 23}}},
    {optrn_new, opgen_new_local, {{45, 23}}},
    {optrn_new, opgen_new, {{365, 23}}},
    {optrn_new_using, opgen_new_using, {{456, 23}}},
    {optrn_op_pop, opgen_destroy, {{17, 0}}},
    // Intrinsic functions; the decimal and any forms use the arithmetic generators.
    {optrn_intrin_pop2_push, opgen_dec_math, {{470, 5, L"shModDec"}, {478, 5, L"shMinDec"}, {483, 5, L"shMaxDec"}}},
    {optrn_intrin_pop2_push, opgen_any_math, {{471, 8, L"ot_mod_any"}, {479, 8, L"ot_min_any"}, {484, 8, L"ot_max_any"}}},
    {optrn_intrin_pop_push, opgen_dec_math, {{472, 5, L"shAbsDec"}}},
    {optrn_intrin_pop_push, opgen_any_math, {{473, 8, L"ot_abs_any"}, {474, 8, L"ot_ceiling_any"}}},
    {optrn_intrin_pop_push, opgen_null, {{416, 2}, {526, 2}}},
    {optrn_intrin_pop_push, opgen_intrinsic_int, {{393, 1}}},
    // The absolute value of a 64-bit integer takes the 64-bit function: labs would cut it.
    {optrn_intrin_pop_push, opgen_intrinsic_xform,
     {{394, 2, L"labs"}, {395, 4, L"fabs"}, {399, 4, L"cos"}, {414, 4, L"3.14159265358979323 * "}, {417, 4, L"sin"},
      {419, 4, L"tan"}, {525, 20, L"llabs"}}},
    {optrn_intrin_pop_push, opgen_asc, {{396, 1}}},
    {optrn_intrin_pop_push, opgen_ceiling, {{398, 4, L"ceil"}}},
    {optrn_intrin_pop_push, opgen_exp, {{400, 4}}},
    {optrn_intrin_pop_push, opgen_fact, {{401, 4}}},
    {optrn_intrin_pop_push, opgen_inthi_low, {{402, 1, L"KXHIWORD"}, {403, 1, L"KXLOWORD"}}},
    {optrn_intrin_pop_push, opgen_isdatetime, {{404, 7, L"DTDATE"}, {407, 7, L"DTTIME"}}},
    {optrn_intrin_pop_push, opgen_isnull, {{405, 7}}},
    {optrn_intrin_pop_push, opgen_isnumber, {{406, 7}}},
    {optrn_intrin_pop_push, opgen_isvalid, {{408, 7}}},
    {optrn_intrin_pop_push, opgen_len, {{409, 2, L"kxstg_strlen"}, {410, 2, L"LEN_BINARY"}}},
    {optrn_intrin_pop_push, opgen_positiveMathFunction, {{411, 4, L"log"}, {412, 4, L"log10"}, {418, 4, L"sqrt"}}},
    {optrn_intrin_pop_push, opgen_upper_lower, {{413, 6, L"ot_ansi_lower"}, {420, 6, L"ot_ansi_upper"}}},
    {optrn_intrin_pop_push, opgen_rand, {{415, 2}}},
    {optrn_intrin_pop2_push, opgen_intrinsic_mod1, {{467, 2, L"%"}, {468, 10, L"%"}, {533, 20, L"%"}}},
    {optrn_intrin_pop2_push, opgen_intrinsic_mod2, {{469, 4, L"fmod"}}},
    {optrn_intrin_pop2_push, opgen_intrinsic_minmax,
     {{475, 2, L"<"}, {476, 10, L"<"}, {477, 4, L"<"}, {480, 2, L">"}, {481, 10, L">"}, {482, 4, L">"},
      {534, 20, L"<"}, {535, 20, L">"}}},
    // Strings, blobs and any-value conversions.
    {optrn_cat, opgen_cat, {{125, 6, L"otcg_string_cat"}, {126, 11, L"otcg_binary_cat"}}},
    {optrn_cat_pop, opgen_push_register,
     {{296, 8, L"_RETURN_VALUE"}, {297, 8, L"_RETURN_VALUE"}, {298, 8, L"_RETURN_VALUE"}, {299, 8, L"_RETURN_VALUE"}}},
    {optrn_conv_stackAt, opgen_str_to_char, {{162, 18}}},
    {optrn_conv_stackAt, opgen_char_to_str, {{163, 6}}},
    {optrn_conv_stackAt, opgen_string_to_array, {{164, 22}}},
    {optrn_conv_stackAt, opgen_array_to_string, {{165, 6}}},
    {optrn_conv_stackAt, opgen_conv_any_math,
     {{346, 1, L"ot_get_int_value"}, {347, 9, L"ot_get_uint_value"}, {348, 2, L"ot_get_long_value"},
      {349, 10, L"ot_get_ulong_value"}, {350, 5, L"ot_get_dec_value"}, {351, 3, L"ot_get_float_value"},
      {352, 4, L"ot_get_double_value"}, {544, 20, L"ot_get_longlong_value"}, {555, 21, L"ot_get_byte_value"},
      {591, 19, L"ot_get_byte_value"}}},
    {optrn_conv_stackAt, opgen_conv_any_string, {{353, 6, L"ot_get_string_value"}, {359, 18, L"ot_get_char_value"}}},
    {optrn_conv_stackAt, opgen_conv_any_exact, {{354, 7}, {356, 12}, {357, 13}, {358, 14}, {360, 19}}},
    {optrn_conv_stackAt, opgen_conv_any_binary, {{355, 11, L"ot_any_to_binary"}}},
    {optrn_conv_stackAt, opgen_conv_any_enum, {{361, 1}}},
    {optrn_blob, opgen_blob, {{397, 11}}},
    {optrn_conv_stackAt_object, opgen_conv_any_object, {{362, 23}}},
    {optrn_string_to_bounded_array, opgen_string_to_bounded_array, {{465, 22}}},
    // Embedded SQL statements.
    {optrn_db_only_transaction, opgen_db_only_transaction,
     {{5, 0, L"rtdb_start"}, {6, 0, L"rtdb_commit"}, {7, 0, L"rtdb_rollback"}, {8, 0, L"rtdb_stop"}}},
    {optrn_db_close, opgen_db_close, {{9, 0, L"rtdb_close"}}},
    {optrn_db_open_exec, opgen_db_open_exec, {{10, 0, L"rtdb_open"}, {13, 0, L"rtdb_execute"}}},
    {optrn_db_trans_first, opgen_db_common,
     {{11, 0, L"rtdb_delete"}, {12, 0, L"rtdb_update"}, {15, 0, L"rtdb_insert"}, {14, 0, L"rtdb_fetch"},
      {23, 0, L"rtdb_opendyn"}, {24, 0, L"rtdb_execdynproc"}, {450, 0, L"rtdb_deletewithcurs"},
      {455, 0, L"rtdb_updatewithcurs"}}},
    {optrn_db_select, opgen_db_select, {{16, 0, L"rtdb_select"}, {26, 0, L"rtdb_selectblob"}, {28, 0, L"rtdb_selectblob"}}},
    {optrn_db_trans_last, opgen_db_common, {{21, 0, L"rtdb_executedyn"}}},
    {optrn_db_prepare, opgen_db_prepare, {{22, 0, L"rtdb_prepare"}}},
    {optrn_db_with_description, opgen_db_with_description,
     {{25, 0, L"rtdb_describe"}, {452, 0, L"rtdb_execdynwithdesc"}, {453, 0, L"rtdb_fetchwithdesc"},
      {454, 0, L"rtdb_opendynwithdesc"}}},
    {optrn_db_blob, opgen_db_blob, {{27, 0, L"rtdb_updateblob"}, {29, 0, L"rtdb_updateblob"}}},
    {optrn_db_exec_immed, opgen_db_exec_immed, {{451, 0, L"rtdb_executeimmed"}}},
    {optrn_enter_embedded, opgen_enter_embedded, {{462, 0}}},
    {optrn_exit_embedded, opgen_exit_embedded, {{463, 0}}},
    // Arrays.
    {optrn_index, opgen_index,
     {{40, 8}, {320, 8}, {323, 4}, {324, 5}, {325, 4}, {326, 5}, {391, 8}, {392, 8}, {543, 20}, {546, 20}}},
    {optrn_index, opgen_index_lv, {{291, 8}, {449, 8}}},
    {optrn_xform_to_bounded, opgen_xform_to_bounded,
     {{427, 22, L"ot_convert_bounded_to_bounded"}, {429, 22, L"ot_convert_unbounded_to_bounded"},
      {458, 22, L"ot_convert_any_to_bounded"}}},
    {optrn_xform_to_unbounded, opgen_xform_to_unbounded,
     {{428, 22, L"ot_convert_bounded_to_unbounded"}, {430, 22, L"ot_convert_unbounded_to_unbounded"},
      {457, 22, L"ot_convert_any_to_unbounded"}}},
    {optrn_array_calc_simple_bound, opgen_array_calc_simple_bound, {{431, 10}, {432, 10}}},
    {optrn_array_calc_complex_bound, opgen_array_calc_complex_bound, {{433, 10}}},
    {optrn_arraylist, opgen_arraylist_unbounded, {{434, 22}}},
    {optrn_arraylist, opgen_arraylist_bounded, {{435, 22}}},
    {optrn_array_bound_info, opgen_const, {{439, 2}}},
    {optrn_array_bound, opgen_array_bound, {{440, 2, L"ob_array_lower_bound"}, {441, 2, L"ob_array_upper_bound"}}},
    // Constants, no-ops and refusals.
    {optrn_push_const, opgen_const,
     {{50, 1}, {51, 9}, {52, 2}, {53, 10}, {54, 5}, {55, 3}, {56, 4}, {57, 13}, {58, 12}, {59, 6}, {60, 7},
      {61, 1}, {511, 20}, {547, 21}}},
    {optrn_push, opgen_push_null, {{460, 8}}},
    {optrn_dup_stacked_lvalue, opgen_dup_stacked_lvalue, {{281, 0}}},
    {optrn_invalid, opgen_duplicate, {{306, 14, L"ob_dup_time"}}},
    {optrn_conv_stackAt, opgen_duplicate_any, {{461, 8}}},
    {optrn_conv_stackAt, opgen_duplicate_longlong, {{518, 20}, {524, 20}, {541, 20}}},
    {optrn_invalid, opgen_null,
     {{41, 8}, {42, 0}, {43, 8, L"ot_call_external_dll"}, {46, 0}, {104, 1, L"/"}, {105, 9, L"/"}, {106, 2, L"/"},
      {107, 10, L"/"}, {293, 0}, {294, 0}, {319, 0}, {327, 4}, {328, 5}, {329, 0}, {330, 0},
      {331, 4, L"ot_call_external_dll"}, {332, 5, L"ot_call_external_dll"}, {366, 8}, {367, 0},
      {368, 8, L"ot_call_external_dll"}, {436, 0}, {437, 0}, {508, 20, L"/"}, {536, 20}, {537, 0},
      {538, 20, L"ot_call_external_dll"}, {568, 21, L"/"}}},
    {optrn_invalid, opgen_noop, {{292, 0}}},
    // The compiler leaves a read followed by an lvalue or reference marker where the
    // optimiser writes the lvalue or reference push: the read becomes that push.
    {optrn_as_lvalue, opgen_noop, {{284, 0}, {421, 0}}},
    {optrn_conv_stackAt, opgen_duplicate,
     {{300, 22, L"ot_copy_array"}, {301, 23, L"ob_copy_rtinst"}, {303, 5, L"ob_dup_dec"}, {304, 12, L"ob_dup_time"},
      {305, 13, L"ob_dup_time"}, {307, 6, L"ob_dup_string"}, {309, 5, L"ob_dup_dec"}, {310, 12, L"ob_dup_time"},
      {311, 13, L"ob_dup_time"}, {312, 14, L"ob_dup_time"}, {313, 6, L"ob_dup_string"}, {314, 11, L"ob_dup_blob"},
      {364, 5, L"ob_dup_dec"}}},
    {optrn_conv_stackAt, opgen_duplicate_double, {{302, 4}, {308, 4}, {318, 4}}},
    {optrn_noop, opgen_noop, {{317, 4}, {363, 5}, {545, 20}}},
    // Locals, arguments and assignment.
    {optrn_push_local_ref, opgen_push_local_var_ref, {{30, 8}, {335, 4}, {336, 5}, {370, 8}, {512, 20}}},
    {optrn_push_local_ref, opgen_push_local_argref, {{48, 8}, {341, 4}, {342, 5}, {373, 8}, {514, 20}}},
    {optrn_push_local_ref, opgen_push_local_var_ref_lv, {{285, 0}, {425, 0}}},
    {optrn_push_local_ref, opgen_push_local_argref_lv, {{288, 0}, {423, 0}}},
    {optrn_assign_pop2, opgen_assign,
     {{127, 22}, {128, 1}, {129, 9}, {130, 2}, {131, 10}, {132, 5}, {133, 3}, {134, 4}, {135, 11}, {136, 6},
      {137, 13}, {138, 23}, {139, 23}, {140, 1}, {345, 8}, {517, 20}, {573, 21}, {606, 19}}},
    {optrn_assign_pop2, opgen_opassign,
     {{260, 1, L"+"}, {261, 9, L"+"}, {262, 2, L"+"}, {263, 10, L"+"}, {265, 3, L"+"}, {266, 4, L"+"},
      {267, 1, L"-"}, {268, 9, L"-"}, {269, 2, L"-"}, {270, 10, L"-"}, {272, 3, L"-"}, {273, 4, L"-"},
      {274, 1, L"*"}, {275, 9, L"*"}, {276, 2, L"*"}, {277, 10, L"*"}, {279, 3, L"*"}, {280, 4, L"*"},
      {519, 20, L"+"}, {520, 20, L"-"}, {521, 20, L"*"}, {574, 21, L"+"}, {575, 21, L"-"}, {576, 21, L"*"},
      {607, 19, L"+"}, {608, 19, L"-"}}},
    {optrn_lvalue_expr, opgen_lvalue_expr, {{20, 0}}},
    // The instruction set names a field by a reference that leaves the stack alone.
    {optrn_field_reference, opgen_noop, {{32, 9}}},
    {optrn_dot, opgen_dot, {{39, 8}, {321, 4}, {322, 5}, {390, 8}, {542, 20}}},
    {optrn_dot, opgen_dot_lv, {{290, 8}}},
    {optrn_dot_fld_update_index_rp, opgen_dot_fld_update_index_rp, {{464, 8}}},
    {optrn_push_shared, opgen_push_var_ref,
     {{31, 8, L"ob_shared_lv"}, {337, 4, L"ob_shared_lv"}, {338, 5, L"ob_shared_lv"}, {371, 8, L"ob_shared_lv"},
      {515, 20, L"ob_shared_lv"}}},
    {optrn_push_shared, opgen_push_var_ref_lv, {{286, 8, L"ob_shared_lv"}, {426, 8, L"ob_shared_refpkt"}}},
    {optrn_push_global, opgen_push_var_ref,
     {{47, 8, L"ob_local_global_lv"}, {49, 0, L"ob_shared_global_lv"}, {339, 4, L"ob_local_global_lv"},
      {340, 5, L"ob_local_global_lv"}, {343, 0, L"ob_shared_global_lv"}, {344, 0, L"ob_shared_global_lv"},
      {372, 8, L"ob_local_global_lv"}, {374, 0, L"ob_shared_global_lv"}, {513, 20, L"ob_local_global_lv"},
      {516, 0, L"ob_shared_global_lv"}}},
    {optrn_push_global, opgen_push_var_ref_lv,
     {{287, 8, L"ob_local_global_lv"}, {289, 0, L"ob_shared_global_lv"}, {422, 8, L"ob_local_global_refpkt"},
      {424, 0, L"ob_shared_global_refpkt"}}},
    // Returns, jumps and halt.
    {optrn_return, opgen_return, {{0, 0}}},
    {optrn_store_return_val, opgen_store_return_val, {{1, 0}}},
    {optrn_jump, opgen_jump, {{2, 0}, {3, 0}, {4, 0}}},
    {optrn_add_node, opgen_halt, {{18, 0}}},
    {optrn_throw_exception, opgen_throw_exception, {{488, 0}}},
    {optrn_push_try, opgen_push_try, {{485, 0}}},
    {optrn_pop_try, opgen_pop_try, {{486, 0}}},
    {optrn_catch_exception, opgen_catch_exception, {{487, 7}}},
    {optrn_gosub, opgen_gosub, {{489, 0}}},
    {optrn_return_sub, opgen_return_sub, {{490, 0}}},
};
// clang-format on

cmgen_translation_entry g_table[RT_PCODE_COUNT];

}  // namespace

// Builds g_table in two passes, blank entries first and the listed opcodes on top. It has to run
// before entries are used: until then the table holds only zeros, with null texts and no opcode
// numbers. Calling it again gives the same content, overwrites whatever was changed through
// pointers from cmgen_translationEntry, and sets usage back to 0. Such pointers stay valid,
// because the array itself does not move.
void initializeTranslationTable(void) {
  // Each opcode gets an entry here, listed or not, and keeps its own number in the last member, so
  // an entry without a translator can still be named in a message. The cast is needed because
  // braces refuse an implicit narrowing from the 32-bit counter, and the numbers stay exact as
  // long as RT_PCODE_COUNT is not above 65536.
  for (uint32_t p = 0; p < RT_PCODE_COUNT; ++p) g_table[p] = {nullptr, nullptr, 0, L"", 0, static_cast<uint16_t>(p)};
  // This must come after the blanking loop, which would otherwise wipe out what is written here.
  // Rows are taken from top to bottom and items from left to right, so the last mention of an
  // opcode decides its entry. Apart from that the rows can be regrouped freely.
  for (const Row& row : kRows)
    for (const Item& item : row.items) {
      // Taken by reference so that the writes land in the table. Four members change, while usage
      // and the opcode number stay as the first loop left them. For {264, 5, L"shAddDec"} entry
      // 264 receives optrn_assign_pop2, opgen_dec_opassign, the text shAddDec and result type 5,
      // and still carries 264 as its number.
      cmgen_translation_entry& e = g_table[item.pcode];
      e.translator = row.translator;
      e.generator = row.generator;
      // An item without a text has a null pointer, which becomes an empty text here just as in the
      // blanking loop. After initialisation no entry holds a null text, so code that prints or
      // compares it needs no test. Item {62, 9} gives an empty text, and {87, 5, L"shAddDec"}
      // passes on its literal.
      e.text = item.text ? item.text : L"";
      // A listed 0 looks the same as the 0 of an opcode that stands in no row, so the result type
      // alone does not tell whether an opcode is covered by the table.
      e.resultType = item.type;
    }
}

// Resets usage and nothing else. There is no memory to free, as the table is a static array and
// its texts are literals. Translators, generators, texts and result types remain, so lookups keep
// working afterwards and the table can be used again without another initialisation.
void releaseTranslationTable(void) {
  // The reference matters: a loop variable taken by value would clear copies and leave the table
  // as it was. Entries that stand in no row are cleared too.
  for (cmgen_translation_entry& e : g_table) e.usage = 0;
}

// Returns a pointer into the shared table, not a copy, so a change made through it is seen by
// later callers until the table is initialised again. The caller must not free it. A non-null
// answer only means that the number is in range: the entry may still have no translator, and the
// caller has to test for that separately.
cmgen_translation_entry* cmgen_translationEntry(uint32_t opcode) {
  // One comparison is enough because the parameter is unsigned: a caller's -1 arrives as
  // 4294967295 and yields null like other numbers that are too large. Opcode 0 is valid and
  // belongs to the return statement, so zero must not be treated as no opcode.
  return opcode < RT_PCODE_COUNT ? &g_table[opcode] : nullptr;
}
