// The table object of an instance: the report object's attribute object for the table
// section, over the instance's table record (rowstore/table_data.h), with the index of
// the column gobs and the freeing of a record with what it owns.
#pragma once

#include "core/object.h"
#include "rowstore/table_data.h"

// Rebuilds the table's index of column gobs (kind 1) from the instance's bands:
// room for max(count, (columns + 1) x rows per detail) + 1 entries, in band order.
// Returns 0, or 1 when the pool is exhausted.
int gvIndexColumnGobs(GVInstance* instance);

// The table object of a record: 1 with the object, 0 with null for a null record.
int gvTableOfData(GVTableData* data, GVTable** table);

// The table object: the report object's attribute object for the table section.
class GVTable : public GVObject {
 public:
  GVTable(GVInstance* instance, GVTableData* data);
  ~GVTable() override;

  // Not a table attribute (-1) until the table section answers its own.
  int Describe(GVDescribeContext* context, const wchar_t* attribute) override;
  int Modify(GVModifyContext* context, const wchar_t* attribute) override;
  // Writes the table section and renumbers the columns to the positions written.
  int WriteSyntax(GVWriteContext* context) override;
  // The arguments and sort attributes of the section.
  int WriteArguments(GVWriteContext* context);
  int WriteSort(GVWriteContext* context);

  // 1 when this instance shows another instance's rows.
  int IsSharingData() const;
  // 1 when other instances show this instance's rows.
  int HasSharingInstances() const;
  GVInstance* Instance() const { return instance_; }
  // The instance's current record (a table replacement installs a new one).
  GVTableData* Data() const;
  void SetData(GVTableData* data) { data_ = data; }

 private:
  void* strategy_ = nullptr;  // the retrieval strategy, owned
  GVInstance* instance_;
  GVTableData* data_;
};

// Frees a table record and what it owns into the instance's pool: the texts and
// expressions of the table and its columns, its lists and method records. The row
// buffers and their rows are not touched (they are freed with the instance).
void gvFreeTableData(GVInstance* instance, GVTableData* data);
