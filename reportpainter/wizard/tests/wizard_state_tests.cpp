// The wizard's state between the script's calls: the hosts' operations reached through the
// state, the current query description that kxpgv_setArgs replaces, and the stored-procedure
// host's arguments block that kxpgv_GetGVWizardProcArgs hands out.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "gvdesign/gvdesign_wizard.h"
#include "wizard/wizard_state.h"

namespace {

std::wstring g_parsed;
int g_destroyed = 0;
int g_forgotten = 0;
bool g_closed = false;
char g_block[8];
char g_description[8];

void* Parse(const wchar_t* text) {
  g_parsed = text;
  return g_description;
}
void Destroy() { ++g_destroyed; }
void* Arguments() { return g_block; }
void Forget(bool close) {
  ++g_forgotten;
  g_closed = close;
}

class WizardState : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = pgvWizardState();
    pgvWizardState() = PgvWizardState{};
    g_parsed.clear();
    g_destroyed = g_forgotten = 0;
    g_closed = true;
  }
  void TearDown() override { pgvWizardState() = saved_; }
  PgvWizardState saved_;
};

}  // namespace

TEST_F(WizardState, ProcedureArgumentsOnlyWhileTheHostLives) {
  EXPECT_EQ(kxpgv_GetGVWizardProcArgs(), nullptr);
  PgvWizardState& state = pgvWizardState();
  state.procedureArguments = &Arguments;
  state.destroyProcedureHost = &Destroy;
  EXPECT_EQ(kxpgv_GetGVWizardProcArgs(), nullptr);  // no host yet
  state.procedureHost = &state;
  EXPECT_EQ(kxpgv_GetGVWizardProcArgs(), g_block);
  pgvWizardDestroyProcedureHost();
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(state.procedureHost, nullptr);
  EXPECT_EQ(kxpgv_GetGVWizardProcArgs(), nullptr);
  pgvWizardDestroyProcedureHost();
  EXPECT_EQ(g_destroyed, 1);  // nothing left to destroy
}

TEST_F(WizardState, SetArgsReplacesTheQueryDescription) {
  PgvWizardState& state = pgvWizardState();
  kxpgv_setArgs(L"arguments=(('a', number))");  // no parser: nothing changes
  EXPECT_EQ(state.queryDescription, nullptr);
  state.parseQueryDescription = &Parse;
  kxpgv_setArgs(nullptr);
  EXPECT_TRUE(g_parsed.empty());
  kxpgv_setArgs(L"arguments=(('a', number))");
  EXPECT_EQ(g_parsed, L"KXSELECT() arguments=(('a', number))");
  EXPECT_EQ(state.queryDescription, g_description);
}

TEST_F(WizardState, SelectHostForgottenThroughItsFamily) {
  PgvWizardState& state = pgvWizardState();
  state.forgetSelectHost = &Forget;
  state.selectHost = &state;
  state.selectDescription = &Arguments;
  EXPECT_EQ(pgvWizardSelectDescription(), g_block);
  pgvWizardForgetSelectHost(true);
  EXPECT_EQ(g_forgotten, 1);
  EXPECT_TRUE(g_closed);
  EXPECT_EQ(state.selectHost, nullptr);
  EXPECT_EQ(pgvWizardSelectDescription(), nullptr);
}

TEST_F(WizardState, OpenDataSourceResetsTheState) {
  PgvWizardState& state = pgvWizardState();
  state.forgetSelectHost = &Forget;
  state.destroyProcedureHost = &Destroy;
  state.selectHost = &state;
  state.procedureHost = &state;
  state.queryDescription = g_description;
  RtCallContext* call = RtCallCreate(nullptr);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(kxpgv_init_opendatasource(call, 0), 1);
  EXPECT_EQ(RtCallResult(call), nullptr);
  RtCallDestroy(call);
  EXPECT_EQ(g_forgotten, 1);
  EXPECT_FALSE(g_closed);  // forgotten, its frame left open
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(state.selectHost, nullptr);
  EXPECT_EQ(state.procedureHost, nullptr);
  EXPECT_EQ(state.queryDescription, nullptr);
}
