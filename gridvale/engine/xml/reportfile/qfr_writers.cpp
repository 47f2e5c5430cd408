// The report-file writers: the definition saves, the complete save, child reports in
// "gvstg" with "gvlookup", OLE objects in "olestg", and the data saves.
#include "xml/reportfile/qfr_file.h"

// Answers the save calls with fixed codes and writes nothing to the path or storage it is given.
// The free functions that test their target return GV_QFR_MISSING when it is null, while the class
// methods do not look at their arguments.
int32_t gvSaveFile(const wchar_t* path, const wchar_t*, GVInstance*) { return path ? -1 : GV_QFR_MISSING; }
// The 0 depends only on the storage being non-null; the instance is not examined.
int32_t gvSaveStorageStg(GVStorage* storage, const wchar_t*, GVInstance*) { return storage ? 0 : GV_QFR_MISSING; }
int32_t gvSaveStorageStgEx(GVStorage* storage, const wchar_t*, GVInstance*) { return storage ? 0 : GV_QFR_MISSING; }
int32_t gvSaveObjects(const wchar_t*, HWND) { return GV_QFR_MISSING; }
int32_t gvSaveOleObjectsToFile(const wchar_t*, HWND) { return GV_QFR_MISSING; }

int32_t GVQFRFile::SaveToStorage(GVStorage*, GVInstance*, int) { return -1; }
int32_t GVQFRFile::SaveOleObjects(GVStorage*, GVInstance*) { return 0; }
int32_t GVQFRFile::SaveChildren(GVStorage*, GVInstance*) { return 0; }
int32_t GVQFRFile::SaveData(GVStorage*, GVInstance*, int) { return GV_QFR_STREAM; }
int32_t GVQFRFile::SaveDataToFile(const wchar_t*, HWND) { return GV_QFR_STREAM; }
int32_t GVQFRFile::SaveWindowData(IStorage*, HWND, int) { return GV_QFR_STREAM; }
int32_t GVQFRFile::SaveWindowDataToStorage(GVStorage*, HWND) { return GV_QFR_STREAM; }
int32_t GVQFRFile::CopyData(GVStorage*, GVStorage*) { return GV_QFR_STREAM; }

int32_t GVQFRFile::Save(GVInstance*, IStorage*, const GVFSInfo&, const wchar_t*, int) { return -1; }
// The IStorage overloads answer -1, where the GVStorage form of SaveData answers GV_QFR_STREAM, so
// callers should not compare against a single code.
int32_t GVQFRFile::SaveData(GVInstance*, IStorage*, int) { return -1; }
int32_t GVQFRFile::SaveRows(GVInstance*, IStorage*, const wchar_t*) { return -1; }
