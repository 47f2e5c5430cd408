// The dialogs the user-interface object opens for the Git and SVN module: each runs
// modally and gives 1 for OK, 0 for Cancel.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kxsystem.h"

namespace SourceControlNS {

// The module's logon records: the first virtual operation gives the type (1 SVN, 2 Git);
// texts of 1024 characters follow the table pointer at the byte offsets of kRecord*.
class SourceControlLogonRecord {
 public:
  virtual int GetType() = 0;
};
struct SourceControlLogonList {
  SourceControlLogonRecord** records;
  int32_t count;
};
enum : uint32_t {
  kRecordText = 1024,
  kRecordField0 = 4,
  kRecordField1 = 2052,
  kRecordField2 = 4100,
  kRecordField3 = 6148,
  kRecordField4 = 8196,
  kRecordField5 = 10244,
  kRecordField6 = 12292,
};

// One node of the module's commit tree, laid out as the module hands it over.
struct SourceControlCommitItem {
  wchar_t path[260];                    // 0
  uint32_t status;                      // 520: 1 added, 2 deleted, 3 modified, 4 conflicted
  uint32_t kind;                        // 524: 1 folder
  uint8_t flags;                        // 528: bit 0 locked
  uint8_t padding[3];                   // 529
  int32_t checked;                      // 532
  int32_t reserved1;                    // 536
  SourceControlCommitItem* next;        // 540
  int32_t reserved2;                    // 544
  SourceControlCommitItem* firstChild;  // 548
  struct CommitItemState* state;        // 552
};
static_assert(sizeof(SourceControlCommitItem) == 556, "the commit node is a 556-byte record");

// The module's background job that builds the tree.
class CommitItemLoader {
 public:
  virtual void Unused() = 0;                        // 0
  virtual unsigned char IsReady() = 0;              // 1
  virtual SourceControlCommitItem* GetItems() = 0;  // 2
};

INT_PTR ShowAuthorInfo(SyIdeContext* owner, wchar_t* author, long a, wchar_t* email, long b, long c);
INT_PTR ShowSystemChoice(SyIdeContext* owner, int* type, int* upload);
// Mode 1 add to source control, 2 connect to a workspace.
INT_PTR ShowWorkspaceLogon(SyIdeContext* owner, int type, int mode, SourceControlLogonList* logons,
                           const wchar_t* title);
INT_PTR ShowSourceControlSettings(SyIdeContext* owner, const wchar_t* title, int type);
// With a comment buffer the dialog with a comment box (template 103), else the other.
INT_PTR ShowCommitConfirm(SyIdeContext* owner, CommitItemLoader* loader, const wchar_t* title,
                          const wchar_t* repository, long operation, wchar_t* comment, long capacity, int* keepLocks);
INT_PTR ShowConfirmWithoutComment(SyIdeContext* owner, CommitItemLoader* loader, const wchar_t* title,
                                  const wchar_t* repository, long operation);

}  // namespace SourceControlNS
