// The p-code instruction set: opcodes 0 to 614 (RT_PCODE_COUNT), each with its printable
// name, the number of 16-bit operand words that follow it (0 to 5) and the change it
// makes to the depth of the machine's value stack. Opcode 292 is the no-op.
#pragma once

#include "kxruntime/rt_base.h"

#define RT_PCODE_COUNT 615u
#define RT_PCODE_NOP 292u

// The operand count of an opcode; 0 for an opcode outside the set.
RTAPI uint32_t RtTypeSizeWords(uint32_t opcode);
// The printable name of an opcode (no blanks); "BAD_PCODE" outside the set.
RTAPI const wchar_t* RtTypeCodeName(uint32_t opcode);
// The signed change of the stack depth an instruction of the opcode makes; 0 outside
// the set.
RTAPI int RtPcodeStackEffect(uint32_t opcode);
