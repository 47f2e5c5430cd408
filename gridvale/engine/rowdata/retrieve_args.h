// Retrieval argument blocks: the caller's values for a retrieve, in the layout the
// evaluator reads the table's copy in (GVRetrieveValues, expr/eval.h). Every value is a
// block of the instance's pool: a text, an 8-byte double, a 12-byte date-time or a
// 16-byte decimal; a list argument holds an array of element blocks (null elements
// are nulls).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "expr/eval.h"

struct GVInstance;

// A new block of `count` arguments, every entry a null single value of type 0.
GVRetrieveValues* gvNewRetrieveArgs(GVInstance* instance, int count);
// Frees an argument block and the values it holds into the instance's pool.
void gvFreeRetrieveArgs(GVInstance* instance, GVRetrieveValues* arguments);

// The value block of one text converted to an argument type (1 text, 2 number, 3
// datetime, 4 date, 5 time, 10 decimal): 1 with the block in *out, 0 when the text is
// no value of the type.
int gvRetrieveValueFromText(GVInstance* instance, int type, const std::wstring& text, void** out);

// The arguments of the instance's declared retrieval arguments from texts, one text per
// argument in order, converted by the declared types. The text "NULL" stands for a
// null value; a list argument takes its elements separated by commas. Null with the
// 1-based number of the first text that is no value of its type in *badArgument (0
// when memory ran out or the table has no data).
GVRetrieveValues* gvRetrieveArgsFromTexts(GVInstance* instance, const std::vector<std::wstring>& texts,
                                          int* badArgument);
