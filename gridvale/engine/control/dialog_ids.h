// Resource and control ids of the built-in dialogs' templates (dialogs.rc). The
// template numbers are the ones the code loads; the control ids are the dialogs' own.
#pragma once

// Templates.
#define GV_DLG_FILTER 7
#define GV_DLG_RETRIEVE_ARGS 9
#define GV_DLG_SORT 14
#define GV_DLG_EXPRESSION 18
#define GV_DLG_CROSSTAB 19
#define GV_DLG_SAVEAS_HOOK 20

// "Specify Retrieval Arguments": row k (0-3) is marker 110+5k, position 111+5k, name
// 112+5k, type 113+5k, value edit 114+5k and "Null" 135+5k.
#define GV_ARG_MARKER 110
#define GV_ARG_POSITION 111
#define GV_ARG_NAME 112
#define GV_ARG_TYPE 113
#define GV_ARG_VALUE 114
#define GV_ARG_NULL 135
#define GV_ARG_ROW_STEP 5
#define GV_ARG_ROWS 4
#define GV_ARG_SCROLL 130
#define GV_ARG_HELP 131
#define GV_ARG_CANCEL_ALL 133
#define GV_ARG_REMEMBER 134

// "Specify Filter".
#define GV_FLT_EDIT 103
#define GV_FLT_VERIFY 104
#define GV_FLT_FUNCTIONS 105
#define GV_FLT_COLUMNS 106
#define GV_FLT_LESS 107
#define GV_FLT_GREATER 108
#define GV_FLT_GREATER_EQUAL 109
#define GV_FLT_LESS_EQUAL 110
#define GV_FLT_OPEN 112
#define GV_FLT_CLOSE 113
#define GV_FLT_HELP 114

// "Modify Expression".
#define GV_EXP_EDIT 110
#define GV_EXP_VERIFY 111
#define GV_EXP_COLUMNS 112
#define GV_EXP_FUNCTIONS 113
#define GV_EXP_PLUS 114
#define GV_EXP_MINUS 115
#define GV_EXP_OPEN 116
#define GV_EXP_TIMES 117
#define GV_EXP_DIVIDE 118
#define GV_EXP_CLOSE 119
#define GV_EXP_HELP 122

// "Specify Sort Columns".
#define GV_SRT_LIST 111
#define GV_SRT_SOURCE 112
#define GV_SRT_HINT_DRAG 113
#define GV_SRT_HINT_EDIT 114
#define GV_SRT_ASCENDING 115
#define GV_SRT_HELP 116
#define GV_SRT_SOURCE_FRAME 118
#define GV_SRT_LIST_FRAME 119

// "Crosstab Definition": the four lists stand in the places of the frames 119-122.
#define GV_CRS_HELP 110
#define GV_CRS_COLUMNS 111
#define GV_CRS_ROWS 112
#define GV_CRS_VALUES 113
#define GV_CRS_SOURCE 114
#define GV_CRS_HINT_FIRST 115
#define GV_CRS_HINT_LAST 117
#define GV_CRS_REBUILD 118
#define GV_CRS_COLUMNS_FRAME 119
#define GV_CRS_ROWS_FRAME 120
#define GV_CRS_VALUES_FRAME 121
#define GV_CRS_SOURCE_FRAME 122

// The file-save dialog's hook template: "&Encoding:" and its drop-down.
#define GV_SAV_ENCODING_LABEL 110
#define GV_SAV_ENCODING 111
