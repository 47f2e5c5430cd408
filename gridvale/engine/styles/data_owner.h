// Item access through the data owner. The rows a report shows do not always live in
// its own instance: a report that shares another's rows works on the sharing primary's
// buffers, and a nested child holds rows only while it is attached to a parent row.
// GVDataOwnerLock finds, for the time of one access, the instance whose buffers really
// hold the data, and gives a nested child back in its destructor, so that the child is
// released on every exit, an error unwinding through the access included.
//
// The item accessors of the report object (gvGetItemString, gvSetItem, ... in
// control/report_ops.h) all run in the frame GVDataOwnerAccess makes: the lock, then
// query mode switched off on the owner so that the access reaches the data rows and not
// the criteria rows, and switched on again at the end.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;
class GVGridvale;

class GVDataOwnerLock {
 public:
  // With `useSharePrimary` the lock switches to the instance whose rows this one
  // shares; a nested child is attached to parent row 0 (null when it cannot be).
  GVDataOwnerLock(GVInstance* instance, int useSharePrimary);
  // The instance kept in the control window's first window word, resolved the same
  // way; no owner when the window is gone or holds none.
  static GVDataOwnerLock FromWindow(HWND window, int useSharePrimary);
  ~GVDataOwnerLock();
  GVDataOwnerLock(GVDataOwnerLock&& other) noexcept;
  GVDataOwnerLock(const GVDataOwnerLock&) = delete;
  GVDataOwnerLock& operator=(const GVDataOwnerLock&) = delete;
  GVDataOwnerLock& operator=(GVDataOwnerLock&&) = delete;

  // The instance that holds the data, or null when none can be found.
  GVInstance* Owner() const { return owner_; }
  // A nested child's changed rows go back to its parent's entry of row 0.
  void SaveBack();
  // After a bulk change: the instances sharing the owner's rows take them again.
  void RefreshSharers(int32_t row);
  // After rows were added or moved: the sharing instances take the buffers again.
  void PropagateToSharers();

 private:
  void Resolve(int useSharePrimary);

  GVInstance* owner_;
  bool attached_ = false;  // owner_ is a nested child this lock attached
};

// Query mode off on one instance for the time of an access, and on again afterwards
// (toggling back restores the criteria rows untouched).
class GVQueryModeSuspend {
 public:
  explicit GVQueryModeSuspend(GVInstance* instance);
  ~GVQueryModeSuspend() { Restore(); }
  GVQueryModeSuspend(const GVQueryModeSuspend&) = delete;
  GVQueryModeSuspend& operator=(const GVQueryModeSuspend&) = delete;
  // True when query mode was switched off (and is not restored yet).
  bool Suspended() const { return instance_ != nullptr; }
  // Switches it on again now.
  void Restore();

 private:
  GVInstance* instance_ = nullptr;
};

// The common frame of an item access: the data owner of the report's instance (lock
// flag as the accessor needs) with query mode off while the frame lives. Declared in
// this order, query mode comes back before a nested child is released.
class GVDataOwnerAccess {
 public:
  GVDataOwnerAccess(GVGridvale* report, int useSharePrimary);
  GVInstance* Owner() const { return lock_.Owner(); }
  GVDataOwnerLock& Lock() { return lock_; }
  // True when query mode had to be switched off for the access.
  bool LeftQueryMode() const { return query_.Suspended(); }
  void RestoreQueryMode() { query_.Restore(); }

 private:
  GVDataOwnerLock lock_;
  GVQueryModeSuspend query_;
};

// What follows a successful set of an item through the owner (row and column
// 1-based): computed values and aggregates again; the changed cell repainted unless
// query mode is to be restored; the owner marked modified unless it is a nested child;
// a rich-text owner told with message 3102 (column, row).
void gvDataOwnerAfterSet(GVDataOwnerAccess& access, int32_t row, int32_t column);
// Repaints the item's cell and what depends on its column.
void gvDataOwnerRepaintItem(GVInstance* owner, int32_t row, int32_t column);
