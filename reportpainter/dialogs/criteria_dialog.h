// The "Prompt For Criteria" dialog (template 3449): which columns the engine's criteria
// dialog asks for before a retrieval, for the painter's own report (the flag of each column
// record) or for a report control of an outside caller (written back as modify texts).
#pragma once

#include <windows.h>

#include <stdint.h>

#include "layout/painter_context.h"

// 0 for no name or a generated computed column's ("compute_" and four digits, of the first
// 12 characters), else 1: whether a column of that name is offered.
int pgvIsCriteriaColumnName(const wchar_t* name);
// The painter's command 3137: 1 after OK (the flags set, the painter marked modified), 0
// after Cancel.
int16_t pgvPromptForCriteria(GvPainterContext* painter);
