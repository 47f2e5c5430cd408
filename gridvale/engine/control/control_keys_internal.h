// What the keyboard and focus handlers of the control share.
#pragma once

#include <stdint.h>
#include "gvnetengine/gvnetengine.h"

struct GVInstance;
struct GVColumnGobRecord;

// 1 when the text's mnemonic (the character after its last single ampersand; "&&" is
// a literal one) is the character, compared after case folding.
int gvFindMnemonic(const wchar_t* text, wchar_t character);
// The current column's object and (0-based) row; null when no column is current.
GVColumnGobRecord* gvKeysCurrentColumn(GVInstance* instance, int32_t* row);
// The column's edit-style code: its own, or as its editor has it when it names no style.
uint32_t gvKeysEditCode(GVInstance* instance, const GVColumnGobRecord* column);
// The shift, control and alt keys as the keyboard message being handled finds them: one
// question to the window server for the three, where each key's state is one of its own.
struct GVKeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};
GVKeyModifiers gvKeyModifiers();
