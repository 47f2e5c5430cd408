// The resource ids of kxejbproject.dll: its icon, bitmap, context menu, the two page
// templates with their controls, and its strings. Each area adds its ids under its own
// comment; an id is defined once.
#pragma once

#define KXEJB_ICON 101
#define KXEJB_DIALOG_GENERAL 103
#define KXEJB_DIALOG_EJB 106
#define KXEJB_MENU 109
#define KXEJB_BITMAP_PICKERS 2008

// The generator object: the status report's headings and answers, the build output's error line.
#define KXEJB_IDS_REPORT_TITLE 1048
#define KXEJB_IDS_REPORT_CLEAR 1049
#define KXEJB_IDS_REPORT_CONFIRM 1050
#define KXEJB_IDS_REPORT_COMPONENTS 1055
#define KXEJB_IDS_REPORT_CLASSPATH 1056
#define KXEJB_IDS_YES 1059
#define KXEJB_IDS_NO 1060
#define KXEJB_IDS_REPORT_PREFIX 1072
#define KXEJB_IDS_ERROR_FORMAT 4032

// The pages: the General page's controls (dialog 103).
#define KXEJB_IDC_CLEAR 939
#define KXEJB_IDC_CONFIRM 940
#define KXEJB_IDC_LIBRARY 941
#define KXEJB_IDC_LIBRARY_BROWSE 942
#define KXEJB_IDC_COMMENTS 946
#define KXEJB_IDC_CLEAR_NOTE 947
#define KXEJB_IDC_PREFIX 1070
// The EJB page's controls (dialog 106): the three edits, the two pickers, the hidden buttons.
#define KXEJB_IDC_REMOTE 1071
#define KXEJB_IDC_CLASSPATH 1073
#define KXEJB_IDC_PICK_FOLDER 1074
#define KXEJB_IDC_PICK_FILE 1075
#define KXEJB_IDC_HOME 1076
#define KXEJB_IDC_APPLY 944
#define KXEJB_IDC_HELP 949
// The pages' strings (the deployment library's two refusals serve the build too).
#define KXEJB_IDS_NO_LIBRARY 1045
#define KXEJB_IDS_NOT_KXL 1047
#define KXEJB_IDS_LIBRARY_TITLE 4017
#define KXEJB_IDS_LIBRARY_EXTENSION 4019
#define KXEJB_IDS_LIBRARY_FILTER 4020
#define KXEJB_IDS_FILE_TITLE 4034
#define KXEJB_IDS_FOLDER_TITLE 4035
#define KXEJB_IDS_FILE_FILTER 4036

// The build and the import.
#define KXEJB_IDS_CAPTION 3
#define KXEJB_IDS_GENERIC_ERROR 1038
#define KXEJB_IDS_LIBRARY_LOCKED 1040
#define KXEJB_IDS_LIBRARY_NOT_OPENED 1041
#define KXEJB_IDS_ENTRY_NOT_OPENED 1042
#define KXEJB_IDS_WRITE_SHORT 1043
#define KXEJB_IDS_OVERWRITE 1046
#define KXEJB_IDS_GENERATION_ERRORS 1057
#define KXEJB_IDS_BAD_FORMAT 1061
#define KXEJB_IDS_LIST_FILE 1062
#define KXEJB_IDS_NO_FILES 1063
#define KXEJB_IDS_REQUEST_FAILED 1064
#define KXEJB_IDS_REBUILD_WARNING 1065
#define KXEJB_IDS_FATAL_COMPILE 1067
#define KXEJB_IDS_EXPORT_HEADER 4021
#define KXEJB_IDS_ENTRY_COMMENT 4022
#define KXEJB_IDS_RETRIEVING 4023
#define KXEJB_IDS_IMPORTING 4024
#define KXEJB_IDS_NOT_AVAILABLE 4028
#define KXEJB_IDS_ACCESS_ERROR 4029
#define KXEJB_IDS_REPORT_LINE 4033
