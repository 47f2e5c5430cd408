// The string built-ins and text readers the text evaluator hands its codes to.
#pragma once

#include "expr/eval.h"

// Evaluates a node of a string built-in or text reader (CHAR, FILL, LEFT, MID,
// REPLACE and their byte forms, LOWER, LEFTTRIM, RIGHTTRIM, SPACE, DAYNAME,
// DESCRIBE, GETTEXT, LOOKUPDISPLAY, PROFILESTRING, IF, text column, named field,
// argument and aggregate references) into `out` (a new reference or null).
// False, with `out` untouched, for a code it does not serve.
bool gvEvalStringBuiltin(const GVExprNode* node, const GVEvalContext* context, GVTextValue** out);
