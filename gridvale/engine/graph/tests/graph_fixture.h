// A graph of the engine for the tests of its parts: a default graph in a pool of its
// own, with unsorted categories and series so that a test sets the order it shows.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include "core/module_init.h"
#include "graph/graph_model.h"
#include "graph/text_report.h"
#include "kxcommon/kc_pool.h"

// A pool of its own and a display definition with the process defaults in it.
class DefinitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreateAlt(0);
    sub_ = KcSubPoolOpen(pool_);
    definition_ = new (pool_, sub_) QFCPPDISPLAYDEF();
    ASSERT_NE(definition_, nullptr);
  }
  void TearDown() override { KcPoolDestroy(pool_); }

  KCPOOL pool_ = nullptr;
  KCSUBPOOL sub_ = nullptr;
  QFCPPDISPLAYDEF* definition_ = nullptr;
};

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool module = [] {  // the hidden report's window class
      gvModuleInit(GetModuleHandleW(nullptr));
      return true;
    }();
    (void)module;
    pool_ = KcPoolCreateAlt(0);
    sub_ = KcSubPoolOpen(pool_);
    graph_ = BGRGRAPH::Create(pool_, sub_, nullptr, nullptr, 400, 300);
    ASSERT_NE(graph_, nullptr);
    graph_->seriesSort = 0;
    graph_->categories->SetSortOrder(0);
  }
  void TearDown() override {
    bgrDestroyTextReport(graph_);
    graph_->Delete();
    KcPoolDestroy(pool_);
  }
  uint32_t Blocks() {
    KcPoolStatsRecord stats{};
    KcPoolStats(pool_, &stats);
    return stats.count;
  }

  KCPOOL pool_ = nullptr;
  KCSUBPOOL sub_ = nullptr;
  BGRGRAPH* graph_ = nullptr;
};
