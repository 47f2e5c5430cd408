// The "RichText Definition" dialog (template 3435) a new rich-text report's options are
// asked in, and the rich-text control's property sheet calls over the report's rich-text
// settings: the general options, the colours, the mouse pointer and the print
// specifications.
#pragma once

#include <windows.h>

#include "gvdesign/gvdesign_dialogs.h"
#include "layout/painter_context.h"

// Runs the dialog over the record: 1 OK (the record takes the dialog's options), 0 Cancel
// (the record unchanged).
int pgvRichTextDefinitionDialog(HWND owner, GvRichTextDefinition* definition);
