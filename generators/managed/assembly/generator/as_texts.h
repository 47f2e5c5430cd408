// The string resources of kxasmgen the generator object's validation and status summary load
// (module/strings.rc).
#pragma once

#define AS_IDS_STATUS_NAMESPACE 17
#define AS_IDS_STATUS_TITLE 18
#define AS_IDS_STATUS_SUPPORTED_ONLY 21
#define AS_IDS_STATUS_YES 22
#define AS_IDS_STATUS_NO 23
#define AS_IDS_STATUS_SETUP_FILE 24
#define AS_IDS_STATUS_RESOURCES 26
#define AS_IDS_STATUS_ASSEMBLIES 27
#define AS_IDS_STATUS_LIBRARIES 28
#define AS_IDS_STATUS_SELECTED 50
#define AS_IDS_ERR_NO_OBJECTS 51
#define AS_IDS_ERR_NO_CLASS_NAME 52
#define AS_IDS_ERR_NO_METHOD_NAME 55
#define AS_IDS_WARN_SAME_METHOD 57
#define AS_IDS_ERR_NO_RESOURCE 59
#define AS_IDS_ERR_NO_ASSEMBLY 60
#define AS_IDS_ERR_NO_LIBRARY 61
#define AS_IDS_ERR_NO_WIN32_DLL 138
