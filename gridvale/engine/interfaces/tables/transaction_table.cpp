// The transaction table: connects and disconnects a host's transaction through the
// database interface and runs the few record operations the host needs. The object has
// no state; every record made by Connect lives in a pool of its own until Disconnect.
#include <windows.h>

#include <stdint.h>

#include <cwchar>
#include <type_traits>

#include "control/report_ops.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"

namespace {

struct GVTransactionFunctions : IGV_TransactionFunctions {};

constexpr int kTextChars = 1024;

KcDbTransaction* Record(void* transaction) { return static_cast<KcDbTransaction*>(transaction); }

const wchar_t* OrEmpty(const wchar_t* text) { return text ? text : L""; }

// Copies up to 1023 characters and always terminates the 1024-character field.
void CopyText(wchar_t* field, const wchar_t* text) { gvOpCopyText(text, field, kTextChars); }

void ClearParams(GVTransactionParams* params) {
  params->status = 0;
  params->secondCode = 0;
  params->thirdCode = 0;
  params->message[0] = 0;
  params->answer[0] = 0;
}

void CopyFailure(GVTransactionParams* params, const KcDbTransaction* t) {
  params->status = t->errorCode;
  params->secondCode = t->secondCode;
  params->thirdCode = 0;
  CopyText(params->message, t->message);
}

int32_t GV_STDCALL Release(IGV_TransactionFunctions* self);

int32_t GV_STDCALL Connect(IGV_TransactionFunctions*, GVTransactionParams* params, void** outTransaction) {
  if (outTransaction) *outTransaction = nullptr;
  if (!params) return 0;
  ClearParams(params);
  if (!outTransaction) {
    // Nowhere to hand the record: say so rather than connect and lose it.
    params->status = KC_DB_ERROR;
    CopyText(params->message, L"The connect call gave no place for the transaction record.");
    return 0;
  }
  KCPOOL pool = KcPoolCreate(0);
  if (!pool) {
    params->status = KC_DB_ERROR;
    CopyText(params->message, L"Out of memory for the transaction.");
    return 1;
  }
  KcDbTransaction* t = nullptr;
  KcDbTransInit(pool, OrEmpty(params->interfaceName), OrEmpty(params->serverName), OrEmpty(params->loginName),
                OrEmpty(params->loginPassword), OrEmpty(params->connectParams), 0, &t);
  if (!t) {
    KcPoolDestroy(pool);
    return 1;
  }
  if (t->errorCode != KC_DB_OK) {
    CopyFailure(params, t);
    KcDbTransFree(t);
    KcPoolDestroy(pool);
    return 1;
  }
  // The fourth connect text has no place in our interface's connect: it takes the
  // database, the user id and the password.
  KcDbConnect(t, OrEmpty(params->connectText1), OrEmpty(params->connectText2), OrEmpty(params->connectText3), 0);
  if (t->errorCode != KC_DB_OK) {
    CopyFailure(params, t);
    if (t->connected) KcDbRelease(t);
    else KcDbTransFree(t);
    KcPoolDestroy(pool);
    return 1;
  }
  t->requestCode = KC_DB_REQ_DESCRIBE;
  KcDbRequest(t);
  CopyText(params->answer, t->answerText);
  *outTransaction = t;
  return 1;
}

int32_t GV_STDCALL Disconnect(IGV_TransactionFunctions*, void* transaction, GVTransactionParams* params) {
  if (params) ClearParams(params);
  KcDbTransaction* t = Record(transaction);
  if (!t) return 0;
  KCPOOL pool = t->pool;
  if (t->noCommit == 0) {
    if (t->commitOnDisconnect) KcDbCommit(t);
    else KcDbRollback(t);
    if (t->errorCode != KC_DB_OK) {
      // The host's error hook hears of it; the disconnect goes on.
      t->hookError.value = t->errorCode;
      t->requestCode = KC_DB_REQ_ERROR_REPORTED;
      if (t->requestEntry) t->requestEntry(t);
      t->hookError.value = 0;
    }
  }
  KcDbDisconnect(t, 1);
  if (params) CopyText(params->answer, t->answerText);
  KcDbRelease(t);
  KcPoolDestroy(pool);
  return 1;
}

int32_t GV_STDCALL Commit(IGV_TransactionFunctions*, void* transaction) {
  if (!transaction) return 0;
  KcDbCommit(Record(transaction));
  return 1;
}

int32_t GV_STDCALL Rollback(IGV_TransactionFunctions*, void* transaction) {
  if (!transaction) return 0;
  KcDbRollback(Record(transaction));
  return 1;
}

int32_t GV_STDCALL BeginTransaction(IGV_TransactionFunctions*, void* transaction) {
  if (!transaction) return 0;
  KcDbBeginTransaction(Record(transaction));
  return 1;
}

int32_t GV_STDCALL RequestWithArgument(IGV_TransactionFunctions*, void* transaction, int32_t argument) {
  KcDbTransaction* t = Record(transaction);
  if (!t) return 0;
  const int32_t savedCode = t->requestCode;
  void* const savedArgument = t->requestArg3;
  t->requestArg3 = reinterpret_cast<void*>(static_cast<intptr_t>(argument));
  t->requestCode = KC_DB_REQ_ARGUMENT;
  KcDbRequest(t);
  t->requestCode = savedCode;
  t->requestArg3 = savedArgument;
  return 1;
}

// Our database interface has no value request of this kind: the value is 0.
int32_t GV_STDCALL RequestValue(IGV_TransactionFunctions*, void* transaction, int32_t, int32_t* outValue) {
  if (outValue) *outValue = 0;
  return transaction && outValue ? 1 : 0;
}

int32_t GV_STDCALL FreeBlock(IGV_TransactionFunctions*, void* transaction, void* block) {
  if (!block) return 1;
  KcDbTransaction* t = Record(transaction);
  if (!t) return 0;
  // Only a block of the record's own pool goes back there.
  if (!KcPoolOwns(t->pool, block)) return 0;
  KcPoolFree(t->pool, block);
  return 1;
}

int32_t GV_STDCALL GetErrorCode(IGV_TransactionFunctions*, void* transaction, int32_t* outCode) {
  KcDbTransaction* t = Record(transaction);
  if (!t || !outCode) return 0;
  *outCode = t->errorCode;
  if (t->errorCode != KC_DB_OK) t->answer.value = 0;
  return 1;
}

int32_t GV_STDCALL GetSecondCode(IGV_TransactionFunctions*, void* transaction, int32_t* outCode) {
  KcDbTransaction* t = Record(transaction);
  if (!t || !outCode) return 0;
  *outCode = t->errorCode == KC_DB_OK ? t->secondCode : 0;
  return 1;
}

int32_t GV_STDCALL GetRecordIfValid(IGV_TransactionFunctions*, void* transaction, void** outTransaction) {
  KcDbTransaction* t = Record(transaction);
  if (!t || !outTransaction) return 0;
  *outTransaction = t->errorCode == KC_DB_OK ? t : nullptr;
  return 1;
}

// As RequestValue: the interface has no such value, which stays 0.
int32_t GV_STDCALL GetValueIfValid(IGV_TransactionFunctions*, void* transaction, int32_t* outValue) {
  if (!transaction || !outValue) return 0;
  *outValue = 0;
  return 1;
}

int32_t GV_STDCALL GetAnswerText(IGV_TransactionFunctions*, void* transaction, const wchar_t** outText) {
  KcDbTransaction* t = Record(transaction);
  if (!t || !outText) return 0;
  *outText = t->answerText;
  return 1;
}

const IGV_TransactionFunctionsVtbl kTransactionTable = {
    Release,      Connect,   Disconnect,   Commit,        Rollback,         BeginTransaction, RequestWithArgument,
    RequestValue, FreeBlock, GetErrorCode, GetSecondCode, GetRecordIfValid, GetValueIfValid,  GetAnswerText,
};

int32_t GV_STDCALL Release(IGV_TransactionFunctions* self) {
  if (self) {
    self->lpVtbl = nullptr;
    KcDelete(self);
  }
  return 1;
}

}  // namespace

extern "C" int32_t GV_STDCALL GV_CreateTransactionFunctions(IGV_TransactionFunctions** outObject) {
  if (!outObject) return 0;
  auto* object = static_cast<GVTransactionFunctions*>(KcNew(sizeof(GVTransactionFunctions)));
  if (object) object->lpVtbl = &kTransactionTable;
  *outObject = object;
  return object ? 1 : 0;
}
static_assert(std::is_same_v<decltype(&GV_CreateTransactionFunctions), GV_PFN_GV_CreateTransactionFunctions>);
