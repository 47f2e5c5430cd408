// The translation table: each opcode's translator, generator, C text and result type.
// Opcodes of the families this generator does not translate keep no translator, and a
// routine that holds one fails with a trace line that names it.
#include <initializer_list>

#include "codegen/cg_families.h"
#include "kxruntime/rt_pcode.h"

namespace {

struct Item {
  uint16_t pcode;
  uint16_t type;
  const wchar_t* text;
};
struct Row {
  cmgen_translator translator;
  cmgen_generator generator;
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
    // Constants, no-ops and refusals.
    {optrn_push_const, opgen_const,
     {{32, 9}, {50, 1}, {51, 9}, {52, 2}, {53, 10}, {55, 3}, {56, 4}, {59, 6}, {60, 7}, {61, 1}, {511, 20}}},
    {optrn_invalid, opgen_null,
     {{41, 8}, {42, 0}, {43, 8, L"ot_call_external_dll"}, {46, 0}, {104, 1, L"/"}, {105, 9, L"/"}, {106, 2, L"/"},
      {107, 10, L"/"}, {293, 0}, {294, 0}, {319, 0}, {327, 4}, {328, 5}, {329, 0}, {330, 0},
      {331, 4, L"ot_call_external_dll"}, {332, 5, L"ot_call_external_dll"}, {366, 8}, {367, 0},
      {368, 8, L"ot_call_external_dll"}, {421, 0}, {436, 0}, {437, 0}, {508, 20, L"/"}, {536, 20}, {537, 0},
      {538, 20, L"ot_call_external_dll"}, {568, 21, L"/"}}},
    {optrn_invalid, opgen_noop, {{292, 0}}},
    // The compiler leaves a read of a local or an argument followed by this opcode where
    // the optimiser writes the lvalue push: the read becomes that push.
    {optrn_as_lvalue, opgen_noop, {{284, 0}}},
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
    // Returns, jumps and halt.
    {optrn_return, opgen_return, {{0, 0}}},
    {optrn_store_return_val, opgen_store_return_val, {{1, 0}}},
    {optrn_jump, opgen_jump, {{2, 0}, {3, 0}, {4, 0}}},
    {optrn_add_node, opgen_halt, {{18, 0}}},
};
// clang-format on

cmgen_translation_entry g_table[RT_PCODE_COUNT];

}  // namespace

void initializeTranslationTable(void) {
  for (uint32_t p = 0; p < RT_PCODE_COUNT; ++p) g_table[p] = {nullptr, nullptr, 0, L"", 0, static_cast<uint16_t>(p)};
  for (const Row& row : kRows)
    for (const Item& item : row.items) {
      cmgen_translation_entry& e = g_table[item.pcode];
      e.translator = row.translator;
      e.generator = row.generator;
      e.text = item.text ? item.text : L"";
      e.resultType = item.type;
    }
}

void releaseTranslationTable(void) {
  for (cmgen_translation_entry& e : g_table) e.usage = 0;
}

cmgen_translation_entry* cmgen_translationEntry(uint32_t opcode) {
  return opcode < RT_PCODE_COUNT ? &g_table[opcode] : nullptr;
}
