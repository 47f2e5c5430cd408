// The transaction table as a host reaches it: through gvnetengine.dll's ordinal 102, with
// connects against SQLite through ODBC.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

constexpr int32_t kSentinel = 0x5EAF00D;

class TransactionTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_.Loaded()) << kxsupport::Narrow(engine_.Error());
    auto create = engine_.ByOrdinal<GV_PFN_GV_CreateTransactionFunctions>(GV_ORDINAL_GV_CreateTransactionFunctions);
    ASSERT_NE(create, nullptr) << kxsupport::Narrow(engine_.Error());
    ASSERT_EQ(create(&table_), 1);
    ASSERT_NE(table_, nullptr);
    vt_ = table_->lpVtbl;
    database_ = kxsupport::FreshTempPath(L"kx_trans_", L"t.db");
  }
  void TearDown() override {
    if (table_) {
      EXPECT_EQ(vt_->Release(table_), 1);
    }
    DeleteFileW(database_.c_str());
  }

  // Connect parameters for the test's SQLite file.
  std::wstring Params(const std::wstring& extra = L"") const {
    return L"ConnectString='DRIVER=SQLite3;Database=" + kxsupport::DriverPath(database_) + L"'" + extra;
  }
  GVTransactionParams Block(const std::wstring& params) {
    params_ = params;
    GVTransactionParams block{};
    block.interfaceName = L"ODBC";
    block.connectParams = params_.c_str();
    return block;
  }
  KcDbTransaction* Connect(GVTransactionParams& block) {
    void* record = reinterpret_cast<void*>(1);
    EXPECT_EQ(vt_->Connect(table_, &block, &record), 1);
    return static_cast<KcDbTransaction*>(record);
  }
  // Whether a row with key `n` is in table k, seen from a connection of its own: the
  // insert of the same key fails then (and the key is taken afterwards either way).
  bool Committed(int n) {
    GVTransactionParams block = Block(Params(L",AutoCommit=1"));
    KcDbTransaction* t = Connect(block);
    if (!t) return false;
    const std::wstring sql = L"INSERT INTO k VALUES (" + std::to_wstring(n) + L")";
    const bool taken = !KcDbExecImmediate(t, sql.c_str()) || t->errorCode != 0;
    vt_->Disconnect(table_, t, nullptr);
    return taken;
  }

  GvEngineModule engine_;
  IGV_TransactionFunctions* table_ = nullptr;
  const IGV_TransactionFunctionsVtbl* vt_ = nullptr;
  std::wstring database_;
  std::wstring params_;
};

// Every slot with a null record: 0 and nothing touched (slot 7 clears its value first,
// slot 8 answers 1 for a null block), and slot 1 without a block.
TEST_F(TransactionTable, NullRecordRules) {
  struct Row {
    int slot;
    int32_t expected;
    int32_t value;  // what the result argument holds afterwards
  };
  int32_t block = 0;
  for (const Row& row :
       {Row{1, 0, 0}, Row{2, 0, kSentinel}, Row{3, 0, kSentinel}, Row{4, 0, kSentinel}, Row{5, 0, kSentinel},
        Row{6, 0, kSentinel}, Row{7, 0, 0}, Row{8, 0, kSentinel}, Row{9, 0, kSentinel}, Row{10, 0, kSentinel},
        Row{11, 0, kSentinel}, Row{12, 0, kSentinel}, Row{13, 0, kSentinel}}) {
    int32_t out[2] = {kSentinel, kSentinel};  // room for a pointer-sized answer
    void* outPointer = out;
    int32_t got = -99;
    switch (row.slot) {
      case 1:
        got = vt_->Connect(table_, nullptr, reinterpret_cast<void**>(out));
        break;
      case 2:
        got = vt_->Disconnect(table_, nullptr, nullptr);
        break;
      case 3:
        got = vt_->Commit(table_, nullptr);
        break;
      case 4:
        got = vt_->Rollback(table_, nullptr);
        break;
      case 5:
        got = vt_->BeginTransaction(table_, nullptr);
        break;
      case 6:
        got = vt_->RequestWithArgument(table_, nullptr, 5);
        break;
      case 7:
        got = vt_->RequestValue(table_, nullptr, 5, out);
        break;
      case 8:
        got = vt_->FreeBlock(table_, nullptr, &block);
        break;
      case 9:
        got = vt_->GetErrorCode(table_, nullptr, out);
        break;
      case 10:
        got = vt_->GetSecondCode(table_, nullptr, out);
        break;
      case 11:
        got = vt_->GetRecordIfValid(table_, nullptr, static_cast<void**>(outPointer));
        break;
      case 12:
        got = vt_->GetValueIfValid(table_, nullptr, out);
        break;
      case 13:
        got = vt_->GetAnswerText(table_, nullptr, static_cast<const wchar_t**>(outPointer));
        break;
    }
    EXPECT_EQ(got, row.expected) << "slot " << row.slot;
    EXPECT_EQ(out[0], row.value) << "slot " << row.slot;
  }
  EXPECT_EQ(vt_->FreeBlock(table_, nullptr, nullptr), 1);
  EXPECT_EQ(vt_->Release(nullptr), 1);
  auto create = engine_.ByOrdinal<GV_PFN_GV_CreateTransactionFunctions>(GV_ORDINAL_GV_CreateTransactionFunctions);
  EXPECT_EQ(create(nullptr), 0);
}

TEST_F(TransactionTable, ConnectsAndDisconnects) {
  GVTransactionParams block = Block(Params());
  wmemset(block.answer, L'x', 1024);
  block.status = kSentinel;
  KcDbTransaction* t = Connect(block);
  ASSERT_NE(t, nullptr) << kxsupport::Narrow(block.message);
  EXPECT_EQ(block.status, 0);
  EXPECT_EQ(block.secondCode, 0);
  EXPECT_EQ(block.thirdCode, 0);
  EXPECT_EQ(block.message[0], L'\0');
  EXPECT_EQ(std::wstring(block.answer).rfind(L"ODBC", 0), 0u) << kxsupport::Narrow(block.answer);

  int32_t code = kSentinel;
  EXPECT_EQ(vt_->GetErrorCode(table_, t, &code), 1);
  EXPECT_EQ(code, 0);
  void* same = nullptr;
  EXPECT_EQ(vt_->GetRecordIfValid(table_, t, &same), 1);
  EXPECT_EQ(same, t);
  const wchar_t* answer = nullptr;
  EXPECT_EQ(vt_->GetAnswerText(table_, t, &answer), 1);
  EXPECT_EQ(answer, t->answerText);

  // A block of the record's pool goes back; one of another pool is refused.
  void* own = KcPoolAlloc(t->pool, 32, nullptr);
  KCPOOL other = KcPoolCreate(0);
  void* foreign = KcPoolAlloc(other, 32, nullptr);
  EXPECT_EQ(vt_->FreeBlock(table_, t, own), 1);
  EXPECT_EQ(vt_->FreeBlock(table_, t, foreign), 0);
  EXPECT_EQ(KcPoolOwns(other, foreign), 1);
  KcPoolDestroy(other);

  ASSERT_TRUE(KcDbExecImmediate(t, L"CREATE TABLE k (n INTEGER)"));
  EXPECT_EQ(vt_->Commit(table_, t), 1);
  wmemset(block.answer, L'x', 1024);
  block.status = kSentinel;
  EXPECT_EQ(vt_->Disconnect(table_, t, &block), 1);
  EXPECT_EQ(block.status, 0);
  EXPECT_LT(wcslen(block.answer), 1024u);
}

// A failing connect and a refused preparation fill the block and leave the record null;
// the texts always end inside their fields.
TEST_F(TransactionTable, FailuresFillTheBlock) {
  struct Case {
    const wchar_t* interfaceName;
    std::wstring params;
  };
  const Case cases[] = {
      {L"ODBC", L"ConnectString='DRIVER=NoSuchDriverAnywhere'"},
      {L"XYZ", Params()},
  };
  for (const Case& c : cases) {
    GVTransactionParams block = Block(c.params);
    block.interfaceName = c.interfaceName;
    wmemset(block.message, L'x', 1024);
    wmemset(block.answer, L'x', 1024);
    void* record = reinterpret_cast<void*>(1);
    EXPECT_EQ(vt_->Connect(table_, &block, &record), 1);
    EXPECT_EQ(record, nullptr);
    EXPECT_NE(block.status, 0);
    EXPECT_EQ(block.thirdCode, 0);
    EXPECT_GT(wcslen(block.message), 0u);
    EXPECT_LE(wcslen(block.message), 1023u);
    EXPECT_EQ(block.answer[0], L'\0');
  }
}

// A connect that has nowhere to put the record says so instead of connecting.
TEST_F(TransactionTable, ConnectWithoutARecordPointerFails) {
  GVTransactionParams block = Block(Params());
  EXPECT_EQ(vt_->Connect(table_, &block, nullptr), 0);
  EXPECT_EQ(block.status, -1);
  EXPECT_GT(wcslen(block.message), 0u);
}

// Disconnecting commits or rolls back by the record's flag, and neither with the
// no-commit word set (the interface's disconnect then rolls back itself).
TEST_F(TransactionTable, DisconnectCommitsRollsBackOrLeavesAlone) {
  {
    GVTransactionParams block = Block(Params(L",AutoCommit=1"));
    KcDbTransaction* t = Connect(block);
    ASSERT_NE(t, nullptr) << kxsupport::Narrow(block.message);
    ASSERT_TRUE(KcDbExecImmediate(t, L"CREATE TABLE k (n INTEGER PRIMARY KEY)"));
    EXPECT_EQ(vt_->Disconnect(table_, t, nullptr), 1);
  }
  struct Case {
    uint8_t commit;
    int32_t noCommit;
    bool withBlock;
    bool committed;
  };
  int key = 0;
  for (const Case& c :
       {Case{1, 0, true, true}, Case{0, 0, false, false}, Case{1, 1, true, false}, Case{1, 0, false, true}}) {
    GVTransactionParams block = Block(Params());
    KcDbTransaction* t = Connect(block);
    ASSERT_NE(t, nullptr) << kxsupport::Narrow(block.message);
    EXPECT_EQ(vt_->BeginTransaction(table_, t), 1);
    const std::wstring sql = L"INSERT INTO k VALUES (" + std::to_wstring(++key) + L")";
    ASSERT_TRUE(KcDbExecImmediate(t, sql.c_str())) << kxsupport::Narrow(t->message);
    t->commitOnDisconnect = c.commit;
    t->noCommit = c.noCommit;
    EXPECT_EQ(vt_->Disconnect(table_, t, c.withBlock ? &block : nullptr), 1);
    EXPECT_EQ(Committed(key), c.committed) << "commit " << int(c.commit) << " no-commit " << c.noCommit;
  }
}

// Slot 10 gives the second code only while the error code is 0; slot 9 clears the
// answer word when it reads an error; slot 6 restores the request fields.
TEST_F(TransactionTable, CodesAndRequests) {
  GVTransactionParams block = Block(Params());
  KcDbTransaction* t = Connect(block);
  ASSERT_NE(t, nullptr) << kxsupport::Narrow(block.message);
  t->secondCode = 77;
  int32_t code = kSentinel;
  EXPECT_EQ(vt_->GetSecondCode(table_, t, &code), 1);
  EXPECT_EQ(code, 77);
  t->errorCode = -1;
  t->answer.value = 5;
  EXPECT_EQ(vt_->GetSecondCode(table_, t, &code), 1);
  EXPECT_EQ(code, 0);
  void* valid = t;
  EXPECT_EQ(vt_->GetRecordIfValid(table_, t, &valid), 1);
  EXPECT_EQ(valid, nullptr);
  EXPECT_EQ(vt_->GetErrorCode(table_, t, &code), 1);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(t->answer.value, 0);
  t->errorCode = 0;

  t->requestCode = 12;
  t->requestArg3 = reinterpret_cast<void*>(34);
  EXPECT_EQ(vt_->RequestWithArgument(table_, t, 99), 1);
  EXPECT_EQ(t->requestCode, 12);
  EXPECT_EQ(t->requestArg3, reinterpret_cast<void*>(34));
  int32_t value = kSentinel;
  EXPECT_EQ(vt_->RequestValue(table_, t, 1, &value), 1);
  EXPECT_EQ(value, 0);
  value = kSentinel;
  EXPECT_EQ(vt_->GetValueIfValid(table_, t, &value), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(vt_->Disconnect(table_, t, nullptr), 1);
}

}  // namespace
