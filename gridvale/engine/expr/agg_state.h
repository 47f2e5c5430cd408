// The expression engine's run-time state of an instance: the page and object
// aggregate lists with their results, the group nodes of the row data, the heads
// of the instance-wide dependency lists and what a registration walk carries.
//
// One zeroed block of the instance's pool, made on first use and gone with the
// pool. The instance keeps a pointer to it (see gvExprRuntime).
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVAggregateList;
struct GVAggregateResults;
struct GVGroupNode;
struct GVGobRecord;

// Registration bits (GVExprRuntime::registerBits).
enum : uint32_t {
  GV_REG_AGGREGATE_MET = 0x100000,    // an aggregate was met by the walk
  GV_REG_COMPUTED_COLUMN = 0x200000,  // a computed column's expression is walked
};

struct GVExprRuntime {
  GVInstance* instance;
  GVAggregateList* pageList;
  GVAggregateResults* pageResults;
  GVAggregateList* objectList;
  GVAggregateResults* objectResults;
  GVGroupNode* groupNodes;  // outermost first
  uint16_t groupNodeCount;
  void* shownRowDependencies;  // GVExprDependency heads
  void* clockDependencies;
  void* currentRowDependencies;
  // The named objects being walked while one gob is registered.
  GVGobRecord** visiting;
  uint16_t visitingCount;
  uint16_t visitingCapacity;
  uint32_t registerBits;   // GV_REG_*
  int16_t registerColumn;  // the column gob's column while a computed column is walked
};

// The instance's state, made on first use; null for a null instance or when the
// pool is exhausted.
GVExprRuntime* gvExprRuntime(GVInstance* instance);
// The state when it exists, else null (never allocates).
GVExprRuntime* gvExprRuntimeIfAny(const GVInstance* instance);
