// The semantic function table as a host sees it: gvnetengine.dll loaded through its
// exports, every slot called with a null handle and with a pointer that is no instance,
// and real calls on compiled reports, one of them retrieving from and saving to SQLite
// through ODBC.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "gvnetengine/gvnetengine.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"

namespace {

// Written as 0x05EAF00D it is a positive int32_t, so it keeps its value when a result argument
// starts from it. A failure message that shows 99282957 therefore means the slot never wrote that
// argument.
constexpr uint32_t kSentinel = 0x5EAF00D;
// Below the positions an argument can have, which begin at 0, so comparing a loop index with it is
// false without a separate test.
constexpr int kNone = -1;
// A marker inside the table, not a value looked for in memory: where a row says kUnchanged, the
// tests compare the buffer with kSentinel instead.
constexpr int32_t kUnchanged = 0x7FFFFFF1;  // the result argument keeps the sentinel

// Calls a stdcall slot with `count` 32-bit arguments after the object and gives its
// return value; `removed` receives the bytes the slot took off the stack, so a slot
// whose argument count strays from the table shows.
__attribute__((noinline)) int32_t CallSlot(const void* function, const uint32_t* arguments, uint32_t count,
                                           uint32_t* removed) {
  // Comes back in eax, where stdcall leaves a 32-bit return value.
  int32_t result;
  // Bytes of arguments still on the stack after the call; 0 when the slot removed exactly what was
  // pushed.
  uint32_t left;
  // Tied to edi as input and output, like from to edx, because the assembly names these registers
  // itself and the called slot may change edx.
  const void* target = function;
  const uint32_t* from = arguments;
  // Pushes from the last argument to the first: with count 3 it pushes arguments[2], [1] and [0],
  // so the object lies on top at the call. esi holds the old stack pointer, a register that
  // stdcall callees preserve, so the stack is restored even when the slot removed the wrong
  // amount. If 12 bytes were pushed and the slot took 8, left is 4 and removed becomes 8. The
  // memory clobber is needed because the slot writes through the pointers it was given.
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "testl %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "1:\n\t"
      "pushl -4(%%edx,%%ecx,4)\n\t"
      "decl %%ecx\n\t"
      "jnz 1b\n\t"
      "2:\n\t"
      "call *%%edi\n\t"
      "movl %%esi, %%ecx\n\t"
      "subl %%esp, %%ecx\n\t"
      "movl %%esi, %%esp\n\t"
      : "=a"(result), "=c"(left), "+d"(from), "+D"(target)
      : "c"(count)
      : "esi", "memory", "cc");
  *removed = count * 4 - left;
  return result;
}

// One slot's rule for a handle that names no instance.
struct Row {
  // Index into the function table seen as an array of pointers. As an example, {9, 6, 0, I, 5, 0,
  // N13} says that slot 9 takes six arguments, the handle first, returns 0 for a bad handle and
  // stores GV_ERR_NO_INSTANCE through argument 5.
  int slot;
  // The object is not counted, so the slot must remove 4 * (count + 1) bytes. The largest count
  // here is 12, for slot 117, and the arrays in Arguments and Call are sized to hold it.
  int count;    // arguments after the object
  // Counted from 0 after the object, as are result and the bits of clears.
  int handle;   // position of the handle, kNone for a slot without one
  // Chooses which kind of stranger the null-handle test passes: a window without an instance, or a
  // pointer to plain memory.
  bool window;  // the handle is a control window
  int result;   // position of the result argument, kNone without one
  // What the slot itself returns, separate from the code it stores. Most rows return 0, but slots
  // with an optional handle return 1, and a few, such as 87 and 102, return a negative code.
  int32_t returns;
  int32_t stored;       // kUnchanged: the result argument is not written
  // Bit i stands for argument i: (1u << 3) | (1u << 4) in slot 102's row means that arguments 3
  // and 4 must read 0 after the call. The default of 0 lets other rows leave the field out.
  uint32_t clears = 0;  // positions (bits) the slot clears, besides the result
};

constexpr bool W = true, I = false;
// Shorthands for the stored column only: the code written for a missing instance, and the marker
// for a result that must stay as it was.
constexpr int32_t N13 = GV_ERR_NO_INSTANCE, KEEP = kUnchanged;

// clang-format off
const Row kRows[] = {
  {1, 2, 0, I, 1, 0, N13}, {2, 3, 0, I, 2, 0, N13},
  {4, 5, 1, I, 4, 1, GV_ERR_NOT_REPORT, 1u << 3},  // both handles optional; no result set: no report
  {5, 2, 0, W, 1, 0, KEEP}, {6, 3, 0, W, 2, 0, KEEP}, {7, 3, 0, I, 2, 0, KEEP},
  {8, 2, 0, I, kNone, 0, 0}, {9, 6, 0, I, 5, 0, N13}, {10, 5, 0, I, 4, 0, N13},
  {11, 4, 0, I, 3, 0, N13}, {12, 7, 0, I, 6, 0, N13}, {13, 4, 0, I, kNone, 1, 0},
  {14, 3, 0, I, kNone, 1, 0}, {17, 4, 0, I, 2, 0, KEEP}, {18, 5, 0, I, 4, 0, N13},
  {19, 4, 0, W, 3, 0, N13}, {20, 4, 0, I, 3, 0, N13}, {21, 2, 0, I, 1, 0, KEEP},
  {22, 3, 0, I, 1, 0, KEEP},
  {23, 5, 0, I, 3, 0, N13},  // -13 goes to the size, the result (4) keeps its value
  {24, 2, 0, I, 1, 0, N13},
  {25, 4, 0, I, 2, 0, N13},  // as 23
  {26, 4, 0, I, 3, 0, N13}, {27, 4, 0, I, 3, 0, N13}, {28, 3, 0, W, 2, 0, KEEP},
  {29, 3, 0, I, 2, 0, KEEP}, {30, 5, 0, I, 4, 0, N13}, {31, 2, 0, I, 1, 0, N13},
  {32, 6, 0, I, 5, 0, N13}, {33, 5, 0, I, 4, 0, N13}, {34, 3, 0, I, 2, 0, N13},
  {35, 3, 0, I, 2, 0, N13}, {36, 2, 0, I, 1, 0, N13}, {37, 2, 0, I, 1, 0, N13},
  {38, 4, 0, I, 3, 0, N13}, {39, 2, 0, I, 1, 0, N13}, {40, 4, 0, I, 3, 0, N13},
  {41, 3, 0, I, 2, 0, N13}, {42, 1, 0, I, kNone, 0, 0}, {43, 2, 0, I, 1, 0, N13},
  {44, 3, 0, I, 2, 0, N13}, {45, 2, 0, I, 1, 0, N13}, {46, 2, 0, I, 1, 0, N13},
  {47, 2, 0, W, 1, 0, N13}, {48, 2, 0, I, 1, 0, N13}, {49, 2, 0, I, 1, 0, KEEP},
  {50, 4, 0, I, kNone, 0, 0}, {51, 7, 0, W, 6, 0, N13}, {52, 7, 0, I, 6, 0, N13},
  {53, 7, 0, I, 6, 0, N13}, {54, 7, 0, I, 6, 0, N13}, {55, 7, 0, I, 6, 0, N13},
  {56, 7, 0, W, 6, 0, N13}, {57, 8, 0, I, 7, 0, N13},
  {58, 9, 0, I, 7, 0, N13},  // the extra argument follows the result
  {59, 8, 0, I, 7, 0, N13}, {60, 2, 0, I, 1, 0, N13}, {61, 3, 0, I, 2, 0, N13},
  {62, 3, 0, I, 2, 0, N13}, {63, 4, 0, I, 3, 0, N13}, {64, 4, 0, I, 3, 0, N13},
  {65, 4, 0, I, 3, 0, N13}, {66, 4, 0, I, 3, 0, N13}, {67, 4, 0, I, 3, 0, N13},
  {68, 4, 0, I, 3, 0, N13}, {69, 4, 0, I, 3, 0, N13}, {70, 4, 0, I, 3, 0, N13},
  {71, 4, 0, I, 3, 0, N13}, {72, 5, 0, I, 4, 0, N13}, {73, 6, 0, I, 5, 0, N13},
  {74, 4, 0, I, 3, 0, N13}, {75, 4, 0, I, 3, 0, N13}, {76, 4, 0, I, 3, 0, N13},
  {77, 3, 0, I, 2, 0, N13}, {78, 3, 0, I, 2, 0, N13}, {79, 2, 0, I, 1, 0, KEEP},
  {80, 5, 0, I, 4, 0, N13}, {81, 4, 0, I, 3, 0, N13}, {82, 3, 0, I, 2, 0, N13},
  {83, 1, kNone, I, kNone, -1, 0}, {84, 1, kNone, I, kNone, 1, 0},
  {85, 3, 0, I, 2, 0, N13}, {86, 2, 0, I, 1, 0, N13},
  {87, 2, 0, I, kNone, -1, 0},  // no result argument: -1
  {88, 9, 0, I, 8, 0, N13}, {89, 5, 0, W, 4, 0, N13}, {90, 5, 0, I, 4, 0, N13},
  {91, 2, 0, I, 1, 0, N13}, {92, 2, 0, W, 1, 0, N13}, {93, 2, 0, I, 1, 0, N13},
  {94, 3, 0, I, 2, 0, N13}, {95, 2, 0, I, 1, 0, N13}, {96, 4, 0, I, 3, 0, N13},
  {97, 4, 0, I, 3, 0, N13}, {98, 4, 0, I, 3, 0, N13}, {99, 4, 0, I, 3, 0, N13},
  {100, 2, 0, I, 1, 0, N13}, {101, 5, 0, I, 4, 0, N13},
  {102, 6, 0, I, 5, N13, N13, (1u << 3) | (1u << 4)},  // returns its status; sizes cleared
  {103, 7, 0, I, 6, 0, N13}, {104, 8, 0, I, 7, 0, N13}, {105, 7, 0, I, 6, 0, N13},
  {106, 5, 0, I, 4, 0, N13}, {107, 7, 0, I, 6, 0, N13}, {108, 4, 0, I, 3, 0, N13},
  {109, 4, 0, I, 3, 0, N13}, {110, 4, 0, I, 3, 0, N13}, {111, 3, 0, W, 2, 0, N13},
  {112, 3, 0, I, 2, 0, N13}, {113, 3, 0, I, 2, 0, N13}, {114, 4, 0, I, 3, 0, N13},
  {115, 5, 0, I, 4, 0, N13},
  {116, 6, kNone, I, 5, 1, -1, (1u << 3) | (1u << 4)},  // the old instance is optional
  {117, 12, kNone, I, 11, 1, -1, (1u << 8) | (1u << 9) | (1u << 10)},
  {118, 6, 0, I, 5, 0, N13}, {119, 7, 0, I, 6, 0, N13}, {120, 6, 0, I, 5, 0, N13},
  {121, 3, 0, W, 2, 0, N13}, {122, 3, 0, I, 2, 0, N13}, {123, 3, 0, I, 2, 0, N13},
  {124, 3, 0, I, 2, 0, N13}, {125, 4, 0, I, 3, 0, N13}, {126, 3, 0, I, 2, 0, N13},
  {127, 11, 0, I, 10, 0, N13}, {128, 10, 0, I, 9, 0, N13}, {129, 3, 0, I, 2, 0, N13},
  {130, 4, 0, I, 3, 0, N13}, {131, 5, 0, I, 4, 0, N13}, {132, 2, 0, I, 1, 0, N13},
  {133, 4, 0, I, 3, 0, N13}, {134, 4, 0, I, 3, 0, N13}, {135, 4, 0, I, 3, 0, N13},
  {136, 7, 0, I, 6, 0, N13}, {137, 4, 0, I, 3, 0, N13}, {138, 4, 0, I, 3, 0, N13},
  {139, 4, 0, I, 3, 0, N13}, {140, 4, 0, I, 3, 0, N13}, {141, 6, 0, I, 5, 0, N13},
  {142, 3, 0, I, 2, 0, N13}, {143, 4, 0, I, 3, 0, N13}, {144, 4, 0, I, 3, 0, N13},
  {145, 2, 0, I, 1, 0, N13}, {146, 2, 0, I, 1, 0, N13}, {147, 4, 0, I, 3, 0, N13},
  {148, 4, 0, I, 3, 0, N13}, {149, 3, 0, I, 2, 0, N13}, {150, 3, 0, I, 2, 0, N13},
  {151, 5, 0, I, 4, 0, N13}, {152, 5, 0, I, 4, 0, N13}, {153, 3, 0, I, 2, 0, N13},
  {154, 2, 0, I, 1, 0, 0},  // the window: null
  {155, 3, 0, I, 2, 0, 0}, {156, 2, kNone, I, 1, 1, 0},
  {157, 3, 0, I, kNone, 0, 0}, {158, 3, kNone, I, 2, 1, 0},
  {159, 3, kNone, I, 2, 1, 0}, {160, 3, 0, I, kNone, 0, 0},
  {161, 3, 0, I, 2, 0, 0}, {162, 5, 0, I, 4, 0, 0}, {163, 5, 0, I, 4, 0, 0},
  {164, 3, 0, I, 2, 0, 0}, {165, 3, 0, I, 2, 0, 0},
  {166, 2, kNone, I, 1, 1, KEEP}, {167, 2, kNone, I, 1, 1, KEEP},
  {168, 3, 0, I, 2, 0, 0}, {169, 2, 0, I, kNone, 0, 0}, {170, 1, 0, I, kNone, 0, 0},
  {171, 1, 0, I, kNone, 0, 0}, {172, 2, 0, I, kNone, 0, 0}, {173, 2, 0, I, kNone, 0, 0},
  {174, 2, 0, I, kNone, 0, 0}, {175, 2, 0, I, 1, 0, 0}, {176, 2, 0, I, 1, 0, 0},
  {177, 4, 0, I, 3, 0, 0}, {178, 5, 0, I, 4, 0, 0}, {179, 2, 0, I, kNone, 0, 0},
  {180, 3, 0, I, 2, 0, 0}, {181, 2, 0, I, kNone, 0, 0}, {182, 8, 0, I, 7, 0, 0},
  {183, 5, 0, I, 4, 0, 0}, {184, 4, 0, I, 3, 0, N13}, {185, 8, 0, I, 7, 0, N13},
  {186, 3, 0, I, 2, 0, N13}, {187, 3, 0, I, 2, 0, N13}, {188, 3, 0, I, 2, 0, N13},
  {189, 3, 0, I, 2, 0, N13}, {190, 3, 0, I, 2, 0, N13}, {191, 3, 0, I, 2, 0, N13},
  {192, 3, 0, I, 2, 0, N13}, {193, 3, 0, I, 2, 0, N13}, {194, 5, 0, I, 4, 0, N13},
  {195, 4, 0, I, 3, 0, N13},
  {196, 6, 0, I, 5, 1, KEEP},  // codes other than 16528 and 1350: 1, nothing touched
};
// clang-format on

// An export by ordinal; through void* since FARPROC's type is no export's.
template <typename Function>
Function Export(GvEngineModule& engine, unsigned ordinal) {
  // The ordinal and the function type have to belong together, since the cast checks nothing.
  // SetUp tests the pointer before calling it: a missing semantic factory ends the test, a missing
  // external one leaves ext_ null.
  return reinterpret_cast<Function>(engine.ByOrdinal<void*>(ordinal));
}

// Gives null for a slot without a row, such as 3, 15 or 16, so callers have to test the result
// before using it.
const Row* RowOf(int slot) {
  for (const Row& row : kRows)
    if (row.slot == slot) return &row;
  return nullptr;
}

// Every argument gets a buffer of its own, filled with the sentinel, so a slot that
// writes where it should not shows, and one that reads a pointer finds memory.
struct Arguments {
  // Each buffer is 2048 bytes, enough for a slot that treats its argument as a text or a
  // structure. Buffers at positions past count stay uninitialised and must not be read.
  std::array<std::array<uint32_t, 512>, 13> buffers;
  // What is really passed to the slot: at first the address of the matching buffer, which a caller
  // may replace with a handle or a plain number. The addresses point into this same object, so it
  // is handed on by reference; a copy would still point at the original's buffers.
  std::array<uint32_t, 13> values{};
  // The count is not checked against the 13 places; it must come from a row of the table.
  explicit Arguments(int count) {
    for (int i = 0; i < count; ++i) {
      buffers[i].fill(kSentinel);
      values[i] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffers[i].data()));
    }
  }
  // Still equal to kSentinel when the slot wrote nothing at the start of this buffer. Meaningful
  // only for positions below the count given to the constructor.
  uint32_t First(int i) const { return buffers[i][0]; }
};

// The report of the real calls: four columns and three inline rows, no column objects.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
    L"table(column=(type=char(20) name=s dbname=\"s\") column=(type=number name=n dbname=\"n\") "
    L"column=(type=date name=d dbname=\"d\") column=(type=decimal(2) name=dec dbname=\"dec\"))\r\n"
    L"data(\"ann\", 1.5, 2024-01-15, 1.25,\r\n\"bob\", 3, 2024-02-29, -0.5,\r\n\"cy\", 2, "
    L"2000-01-01, 10)\r\n";

// Each test gets its own semantic object, and an external object when that export is there.
// Instances made by Open are remembered in instances_ and destroyed in TearDown, so a test that
// destroys one itself must take it out of the list first.
class SemanticTable : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but GoogleTest still runs TearDown, which is why
  // TearDown tests both objects for null.
  void SetUp() override {
    ASSERT_TRUE(engine_.Loaded()) << std::string(engine_.Error().begin(), engine_.Error().end());
    auto create = Export<GV_PFN_CreateSemanticFunctions>(engine_, GV_ORDINAL_CreateSemanticFunctions);
    ASSERT_NE(create, nullptr);
    sem_ = create();
    ASSERT_NE(sem_, nullptr);
    // The external table makes an instance's data side and frees its blocks.
    if (auto createExternal = Export<GV_PFN_CreateExternalFunctions>(engine_, GV_ORDINAL_CreateExternalFunctions))
      ext_ = createExternal();
  }
  // Instances go first, because destroying them needs the external object that is released last.
  // The loop uses ext_ without a test: Open adds to the list only after it has found ext_ not
  // null.
  void TearDown() override {
    for (GVInstance* instance : instances_) ext_->lpVtbl->DestroyInstance(ext_, instance);
    if (sem_) sem_->lpVtbl->Release(sem_);
    if (ext_) ext_->lpVtbl->Release(ext_);
  }

  // A compiled report with its window-less data side.
  GVInstance* Open(const wchar_t* source = kReport) {
    // ASSERT macros need a function that returns void, so a failure is recorded with EXPECT and
    // told to the caller by a null return. Tests assert on the returned pointer before they use
    // it.
    EXPECT_NE(ext_, nullptr) << "the external table";
    if (!ext_) return nullptr;
    GVInstance* instance = nullptr;
    // A return of 1 does not mean the source compiled; that shows only in the instance pointer,
    // which is therefore checked on its own.
    EXPECT_EQ(S()->Create(sem_, source, L"", &instance), 1);
    if (!instance) return nullptr;
    // Remembered before InitData is called, so the instance is destroyed in TearDown even when
    // InitData fails.
    instances_.push_back(instance);
    EXPECT_EQ(ext_->lpVtbl->InitData(ext_, instance), 1);
    return instance;
  }

  const IKX_GV_SemanticFunctionsVtbl* S() const { return sem_->lpVtbl; }
  // Reads the table as consecutive pointers, so the slot number is the index. This gives Call an
  // untyped address for any slot, while the other tests go through the typed members of S().
  const void* SlotAddress(int slot) const { return reinterpret_cast<const void* const*>(sem_->lpVtbl)[slot]; }

  // Calls a row's slot with `handle` in the handle's place; checks the arguments it took.
  int32_t Call(const Row& row, Arguments& args, uint32_t handle) {
    // For a row without a handle the parameter is ignored and every argument keeps the value
    // Arguments gave it.
    if (row.handle != kNone) args.values[row.handle] = handle;
    std::array<uint32_t, 14> all{};
    // The object is the first stack argument of every slot, which is why the arguments that follow
    // are shifted by one place.
    all[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sem_));
    for (int i = 0; i < row.count; ++i) all[i + 1] = args.values[i];
    uint32_t removed = 0;
    const int32_t result = CallSlot(SlotAddress(row.slot), all.data(), row.count + 1, &removed);
    // Slot 9 with its six arguments must take 28 bytes off the stack. A slot that takes another
    // amount is reported here rather than upsetting the caller's stack, since CallSlot has already
    // restored it.
    EXPECT_EQ(removed, 4u * (row.count + 1)) << "slot " << row.slot << " takes " << row.count << " arguments";
    return result;
  }

  std::wstring Describe(GVInstance* instance, const wchar_t* request) {
    wchar_t* answer = nullptr;
    EXPECT_EQ(S()->Describe(sem_, instance, request, &answer), 1);
    // Building a std::wstring from a null pointer is undefined, so a missing answer becomes a
    // visible text that makes the caller's comparison fail readably.
    return answer ? answer : L"<null>";
  }
  int32_t Rows(GVInstance* instance) {
    // Starts from the sentinel, so a call that returns 1 without writing the count cannot pass for
    // a real number of rows.
    int32_t count = kSentinel;
    EXPECT_EQ(S()->RowCount(sem_, instance, &count), 1);
    return count;
  }
  // Gives the item's text, or its result code in angle brackets, such as <-4>, when there is no
  // text to give. A failed read thus shows its reason in the caller's comparison.
  std::wstring Text(GVInstance* instance, int32_t row, int32_t column) {
    GVItemString text{};
    int32_t result = kSentinel;
    EXPECT_EQ(S()->GetItemString(sem_, instance, row, column, &text, 0, 0, &result), 1);
    if (result != 0 || !text.text) return L"<" + std::to_wstring(result) + L">";
    // Takes the length from the item rather than looking for a terminator, and copies before the
    // block is given back on the next line.
    std::wstring copy(text.text, text.length);
    // The text came as a block belonging to this instance, so it is returned through the external
    // table together with the same instance. Reading text.text after this would touch freed
    // memory.
    ext_->lpVtbl->PoolFree(ext_, instance, text.text);
    return copy;
  }
  // Expects a result of 0, so it fits only items that hold a number. Tests of null items or bad
  // places call GetItemNumber directly to see the code.
  double Number(GVInstance* instance, int32_t row, int32_t column) {
    double value = -1;
    int32_t result = kSentinel;
    EXPECT_EQ(S()->GetItemNumber(sem_, instance, row, column, &value, 0, 0, &result), 1);
    EXPECT_EQ(result, 0);
    return value;
  }

  GvEngineModule engine_;
  IKX_GV_SemanticFunctions* sem_ = nullptr;
  IKX_GV_ExternalFunctions* ext_ = nullptr;
  std::vector<GVInstance*> instances_;
};

// --- handles that name no instance ---------------------------------------------------------------

TEST_F(SemanticTable, EverySlotKeepsItsRuleForANullHandle) {
  // Readable memory that holds no instance: a slot may look at it to recognise the handle without
  // faulting, and must then treat it like null.
  uint32_t notAnInstance[64];
  std::fill(std::begin(notAnInstance), std::end(notAnInstance), kSentinel);
  const uint32_t strangers[] = {0u, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(notAnInstance))};
  // The desktop window is a real window handle, so it gets past a test for an invalid window and
  // has to be refused for holding no instance.
  const uint32_t strangeWindows[] = {0u, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetDesktopWindow()))};
  for (const Row& row : kRows) {
    // The first pass gives null, the second the stranger. Both must meet the same row, so one set
    // of expectations serves the two.
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE("slot " + std::to_string(row.slot) + (k ? ", no instance" : ", null"));
      // Made anew for each pass, so a write during the null call cannot be taken for one of the
      // second call.
      Arguments args(row.count);
      const int32_t returned = Call(row, args, row.window ? strangeWindows[k] : strangers[k]);
      EXPECT_EQ(returned, row.returns);
      for (int i = 0; i < row.count; ++i) {
        // This position carried the handle instead of its buffer's address, so the buffer says
        // nothing about the slot.
        if (i == row.handle) continue;
        // The order of the branches matters: the result is compared with its stored code first,
        // then cleared positions with 0, and the rest must hold the sentinel. For slot 102 this
        // means argument 5 holds GV_ERR_NO_INSTANCE, 3 and 4 hold 0, and 1 and 2 are untouched. A
        // result marked kUnchanged falls through to the later branches.
        if (i == row.result && row.stored != kUnchanged) {
          EXPECT_EQ(static_cast<int32_t>(args.First(i)), row.stored) << "the result argument";
        } else if (row.clears & (1u << i)) {
          EXPECT_EQ(args.First(i), 0u) << "argument " << i << " is cleared";
        } else {
          EXPECT_EQ(args.First(i), kSentinel) << "argument " << i << " is left alone";
        }
      }
    }
  }
}

TEST_F(SemanticTable, ADestroyedInstanceIsANullHandle) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(Rows(report), 3) << "asked once while it lives";
  // The report is destroyed by hand on the next line; left in the list it would be destroyed a
  // second time in TearDown.
  instances_.clear();
  ASSERT_EQ(ext_->lpVtbl->DestroyInstance(ext_, report), 1);
  int32_t count = kSentinel;
  EXPECT_EQ(S()->RowCount(sem_, report, &count), 0);
  EXPECT_EQ(count, GV_ERR_NO_INSTANCE);
  // Another instance between the calls changes nothing for the destroyed one.
  GVInstance* other = Open();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Rows(other), 3);
  // The new instance may be given the address of the old one. The old pointer would then name a
  // living report, and the check would fail for a good reason.
  if (other != report) {
    EXPECT_EQ(S()->RowCount(sem_, report, &count), 0);
    EXPECT_EQ(count, GV_ERR_NO_INSTANCE);
  }
}

TEST_F(SemanticTable, TheTableCoversEverySlot) {
  // 0 and 197 free the object, 3 makes an instance and 15 and 16 read the mouse
  // pointer: they have tests of their own.
  for (int slot = 1; slot <= 196; ++slot) {
    // Any other slot in the range must have a row, so a slot whose row is dropped from the table
    // fails here instead of going untested.
    if (slot == 3 || slot == 15 || slot == 16) continue;
    EXPECT_NE(RowOf(slot), nullptr) << "slot " << slot;
  }
}

// The table calls slot 196 with buffer addresses in place of the codes, which the slot passes over
// before it looks at the handle. Its handle check is reached only with 16528 and 1350, so it is
// tested here.
TEST_F(SemanticTable, TransactionNotificationChecksItsHandle) {
  int32_t out = kSentinel;
  EXPECT_EQ(S()->TransactionNotify(sem_, nullptr, 16528, 1350, 0, nullptr, &out), 0);
  EXPECT_EQ(out, GV_ERR_NO_INSTANCE);
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  out = kSentinel;
  // The pair 16528 and 1350 is answered with a stored 0. Changing the second code to 1351 still
  // returns 1 but leaves the result alone, as the sentinel below shows.
  EXPECT_EQ(S()->TransactionNotify(sem_, report, 16528, 1350, 0, nullptr, &out), 1);
  EXPECT_EQ(out, 0);
  out = kSentinel;
  EXPECT_EQ(S()->TransactionNotify(sem_, report, 16528, 1351, 0, nullptr, &out), 1);
  EXPECT_EQ(out, static_cast<int32_t>(kSentinel));
}

TEST_F(SemanticTable, PointerTextsNeedAWindow) {
  wchar_t text[GV_POINTER_TEXT_CHARS];
  // A fill that neither an empty text nor a cleared buffer would leave behind, so a write to the
  // start of the text can be seen.
  std::fill(std::begin(text), std::end(text), L'#');
  EXPECT_EQ(S()->GetBandAtPointer(sem_, nullptr, text), 0);
  EXPECT_EQ(S()->GetObjectAtPointer(sem_, nullptr, text), 0);
  EXPECT_EQ(text[0], L'#');
  // A window that is no report control is the window layer's to refuse; the slot
  // carried the call out.
  EXPECT_EQ(S()->GetBandAtPointer(sem_, GetDesktopWindow(), text), 1);
  EXPECT_EQ(S()->GetObjectAtPointer(sem_, GetDesktopWindow(), text), 1);
}

// --- the object ----------------------------------------------------------------------------------

TEST_F(SemanticTable, EachFactoryCallGivesAnObjectOfItsOwn) {
  auto create = Export<GV_PFN_CreateSemanticFunctions>(engine_, GV_ORDINAL_CreateSemanticFunctions);
  // This object is not known to the fixture, so the test has to release it itself.
  IKX_GV_SemanticFunctions* other = create();
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, sem_);
  // Two objects share one table, so what sets them apart is the object pointer passed as the first
  // argument.
  EXPECT_EQ(other->lpVtbl, sem_->lpVtbl) << "one table, shared";
  EXPECT_EQ(other->lpVtbl->Release(other), 1);
  EXPECT_EQ(sem_->lpVtbl->Release(nullptr), 1) << "a null object frees nothing";
  // The destructor without the delete flag leaves the object to its owner.
  EXPECT_EQ(sem_->lpVtbl->DeletingDestructor(sem_, 0), sem_);
}

TEST_F(SemanticTable, CreateGivesNullForSourceThatDoesNotCompile) {
  // Starts as a pointer that is not null, so a null afterwards proves that Create wrote it.
  GVInstance* instance = reinterpret_cast<GVInstance*>(static_cast<uintptr_t>(kSentinel));
  EXPECT_EQ(S()->Create(sem_, L"release 17;\r\nnonsense(", L"", &instance), 1);
  EXPECT_EQ(instance, nullptr);
  instance = reinterpret_cast<GVInstance*>(static_cast<uintptr_t>(kSentinel));
  // A null source takes the same path as one that does not compile: the call returns 1 and the
  // instance is null.
  EXPECT_EQ(S()->Create(sem_, nullptr, nullptr, &instance), 1);
  EXPECT_EQ(instance, nullptr);
}

// --- slots the engine refuses ----------------------------------------------------------------------

TEST_F(SemanticTable, RefusedOperationsAnswerForALiveInstance) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  // The macro expands to the list of slot numbers, so a slot added to it in the header is tested
  // here without a change to this test, provided that it has a row in the table.
  const int refused[] = {GV_SEMANTIC_NOT_BUILT_SLOTS};
  // An ASSERT or return inside the lambda leaves only the lambda, so the loop below goes on with
  // the next slot.
  auto check = [&](int slot, int32_t stored) {
    const Row* row = RowOf(slot);
    ASSERT_NE(row, nullptr) << slot;
    SCOPED_TRACE("slot " + std::to_string(slot));
    Arguments args(row->count);
    // Numbers are 0 (a row 0 lies within the rows); pointers keep their buffers.
    for (int i = 0; i < row->count; ++i)
      if (i != row->result && !(row->clears & (1u << i))) args.values[i] = 0;
    // Call writes the handle into its place after the loop has set the plain arguments to 0, so
    // the report is not lost even though its position was zeroed too.
    const int32_t returned = Call(*row, args, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(report)));
    EXPECT_EQ(returned, 1);
    // A slot without a result argument can be judged by its return value alone.
    if (row->result == kNone) return;
    EXPECT_EQ(static_cast<int32_t>(args.First(row->result)), stored);
  };
  for (int slot : refused) {
    // The row for slot 5 takes a window as its handle, while check passes the report's own
    // address.
    if (slot == 5) continue;  // needs a control window
    check(slot, GV_ERR_NOT_BUILT);
  }
}

TEST_F(SemanticTable, InkCellsRefuseARowPastTheRows) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  int32_t out = kSentinel;
  // Both calls store the same code, so the return value tells them apart: 0 for row 4 of a report
  // with three rows, 1 for a row that exists.
  EXPECT_EQ(S()->InkResetCells(sem_, report, L"ink", 4, &out), 0) << "3 rows";
  EXPECT_EQ(out, GV_ERR_NOT_BUILT);
  out = kSentinel;
  EXPECT_EQ(S()->InkResetCells(sem_, report, L"s", 1, &out), 1) << "no ink picture of that name";
  EXPECT_EQ(out, GV_ERR_NOT_BUILT);
}

// Slots 106 and 107 reach only an ink picture's cell (ink_picture_check hands one out
// and stores one through gvtool): another name stores -5 and returns 1, a row past the
// rows stores -5 and returns 0; the block pointer is cleared for a live report.
TEST_F(SemanticTable, InkCellDataNeedsAnInkPicture) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  struct Case {
    const wchar_t* name;
    int32_t row;
    int32_t returns;
  };
  const uint32_t ink[2] = {4, 0};
  // An unknown, an empty and a null name are all treated alike. Row 0 still counts as within the
  // rows and returns 1; only row 4, past the three rows, returns 0.
  for (const Case& c : {Case{L"s", 1, 1}, Case{L"", 1, 1}, Case{nullptr, 1, 1}, Case{L"s", 0, 1}, Case{L"s", 4, 0}}) {
    // Points at itself merely to start out not null, so that the clearing is seen. It is set again
    // for each case, since the call before has cleared it.
    void* block = &block;
    int32_t out = kSentinel;
    EXPECT_EQ(S()->InkGetCellData(sem_, report, c.name, c.row, &block, &out), c.returns);
    EXPECT_EQ(out, GV_ERR_NOT_BUILT);
    EXPECT_EQ(block, nullptr);
    out = kSentinel;
    EXPECT_EQ(S()->InkSetCellData(sem_, report, c.name, c.row, const_cast<uint32_t*>(ink), 0, 0, &out), c.returns);
    EXPECT_EQ(out, GV_ERR_NOT_BUILT);
  }
}

TEST_F(SemanticTable, CreatingFromMemoryNeedsEveryOutArgument) {
  // Both out arguments begin as pointers that are not null, so the nulls checked below must come
  // from the slot.
  void* storage = &storage;
  GVInstance* made = reinterpret_cast<GVInstance*>(&storage);
  const char block[16] = {};
  // The status pointer is the missing one here. The call returns 0, yet still clears the two out
  // arguments it did receive.
  EXPECT_EQ(S()->CreateFromMemory(sem_, nullptr, block, sizeof block, &storage, &made, nullptr), 0);
  EXPECT_EQ(storage, nullptr);
  EXPECT_EQ(made, nullptr);
  int32_t status = kSentinel;
  // With all out arguments present but no memory to read, the call returns 0 again and the reason
  // is stored as a status of -1.
  EXPECT_EQ(S()->CreateFromMemory(sem_, nullptr, nullptr, 0, &storage, &made, &status), 0);
  EXPECT_EQ(status, -1);
}

TEST_F(SemanticTable, PdfPageSizeReturnsItsStatus) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  // The PDF type: the default page, A4 portrait, in points.
  int32_t width = 7, height = 7, status = kSentinel;
  EXPECT_EQ(S()->GetPDFPageSize(sem_, report, 19, 0, &width, &height, &status), 1);
  EXPECT_EQ(status, 1);
  // A4 is 210 by 297 mm; at 72 points to 25.4 mm that is 595.28 by 841.89, which round to 595 and
  // 842.
  EXPECT_EQ(width, 595);
  EXPECT_EQ(height, 842);
  // Any other type: no page, and the sizes cleared.
  EXPECT_EQ(S()->GetPDFPageSize(sem_, report, 18, 0, &width, &height, &status), 0);
  EXPECT_EQ(status, 0);
  // The sizes still held 595 and 842 from the call before, so the zeros show that they were
  // cleared and not merely left alone.
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

// Slot 195 negates the descriptor's flag word: a negative word imports its part of the
// source at once; a positive one asks the user, which a window-less report cannot. The
// descriptor is left as it came; a null one counts as a null handle.
TEST_F(SemanticTable, NegatedImportOfADescriptor) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  // Three lines of four fields, separated by tabs. The row numbers in the descriptor count these
  // lines from 1.
  const wchar_t rows[] = L"dan\t4\t2024-03-01\t1.5\neve\t5\t2024-03-02\t2.5\nfay\t6\t2024-03-03\t3.5\n";
  GVImportRowsRequest descriptor = {rows, -(0x100 | 2), 2, 0, 1, 2, 1};
  int32_t out = kSentinel;
  EXPECT_EQ(S()->ImportFileNegated(sem_, report, 0, &descriptor, &out), 1);
  EXPECT_EQ(out, 2) << "rows 2 and 3 of the text";
  EXPECT_EQ(descriptor.flags, -(0x100 | 2));
  // The three inline rows plus the two imported ones; the new rows are appended as 4 and 5.
  EXPECT_EQ(Rows(report), 5);
  EXPECT_EQ(Text(report, 4, 1), L"eve");
  EXPECT_EQ(Text(report, 5, 1), L"fay");
  // Row 5 is fay, whose second field is 6. The first two fields of the text thus went into columns
  // s and n in order.
  EXPECT_EQ(Describe(report, L"evaluate('string(n)', 5)"), L"6");
  EXPECT_EQ(Describe(report, L"evaluate('isnull(d)', 5)"), L"true") << "fields 1 and 2 only";

  descriptor.flags = 0x100;
  out = kSentinel;
  EXPECT_EQ(S()->ImportFileNegated(sem_, report, 0, &descriptor, &out), 1);
  EXPECT_EQ(out, -4) << "no control window to ask through";
  EXPECT_EQ(Rows(report), 5);
  // 0x12345 is 74565, beyond the 32767 that a signed 16-bit word can hold.
  descriptor.flags = 0x12345;
  EXPECT_EQ(S()->ImportFileNegated(sem_, report, 0, &descriptor, &out), 1);
  EXPECT_EQ(out, -3) << "a word with no 16-bit negation";
  out = kSentinel;
  // The report is valid here, so the missing-instance code comes from the null descriptor alone.
  EXPECT_EQ(S()->ImportFileNegated(sem_, report, 0, nullptr, &out), 0);
  EXPECT_EQ(out, GV_ERR_NO_INSTANCE);
}

// --- a compiled report --------------------------------------------------------------------------

TEST_F(SemanticTable, DescribeAndModify) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(Describe(report, L"gridvale.column.count"), L"4");
  EXPECT_EQ(Describe(report, L"#2.coltype"), L"number");
  // Starts out not null, so the null expected after a successful change must have been stored by
  // Modify.
  wchar_t* error = reinterpret_cast<wchar_t*>(&error);
  EXPECT_EQ(S()->Modify(sem_, report, L"gridvale.color=255", &error), 1);
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(Describe(report, L"gridvale.color"), L"255");
  // The call returns 1 for a failed change as well. Only the error pointer tells the two apart:
  // null on success, a text on failure.
  EXPECT_EQ(S()->Modify(sem_, report, L"nosuch.x=5", &error), 1);
  ASSERT_NE(error, nullptr) << "the error text";
  EXPECT_NE(std::wstring(error), L"");
}

TEST_F(SemanticTable, ItemsReadAndWritten) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(Rows(report), 3);
  EXPECT_EQ(Text(report, 2, 1), L"bob");
  EXPECT_EQ(Number(report, 1, 2), 1.5);
  // Values set through the table come back through it.
  double value = 4.25;
  int32_t result = kSentinel;
  // Row 3 and column 2 are the second and third numbers after the report, as the read on the
  // following lines confirms. The value is passed by address and has to live until the call
  // returns.
  EXPECT_EQ(S()->SetItem(sem_, report, 2, 3, 2, 0, &value, &result), 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Number(report, 3, 2), 4.25);
  EXPECT_EQ(S()->SetItemPrimary(sem_, report, 1, 3, 1, L"dee", &result), 1);
  EXPECT_EQ(Text(report, 3, 1), L"dee");
  // The column is numeric, so the text is converted on the way in, and 6.5 is read back as a
  // number.
  EXPECT_EQ(S()->SetItemText(sem_, report, 1, 2, 0, L"6.5", &result), 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Number(report, 1, 2), 6.5);
  EXPECT_EQ(S()->SetItemDecimal(sem_, report, 1, 4, L"2.75", 0, &result), 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Text(report, 1, 4), L"2.75");
  // A text that is no number is refused, and the item keeps its value.
  EXPECT_EQ(S()->SetItemDecimal(sem_, report, 1, 4, L"two", 0, &result), 1);
  // The call itself still returns 1; the refusal is seen only in the stored code. Tests that look
  // at the return value alone would miss it.
  EXPECT_EQ(result, -4);
  EXPECT_EQ(Text(report, 1, 4), L"2.75");
  EXPECT_EQ(S()->SetItemNull(sem_, report, 2, 2, &result), 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(S()->GetItemNumber(sem_, report, 2, 2, &value, 0, 0, &result), 1);
  // Reading a null item is not a failed call: it returns 1 and reports the null through the
  // result.
  EXPECT_EQ(result, -6) << "null";
  // Column 1001 lies far past the four columns, so the column code is expected rather than a
  // change.
  EXPECT_EQ(S()->SetItemNull(sem_, report, 1, 1001, &result), 1);
  EXPECT_EQ(result, GV_ERR_COLUMN);
  // Bad places keep the engine's codes.
  EXPECT_EQ(S()->GetItemNumber(sem_, report, 9, 2, &value, 0, 0, &result), 1);
  EXPECT_EQ(result, GV_ERR_ROW);
  EXPECT_EQ(S()->GetItemNumber(sem_, report, 1, 9, &value, 0, 0, &result), 1);
  EXPECT_EQ(result, GV_ERR_COLUMN);
  // The status of a changed item and of its row.
  EXPECT_EQ(S()->GetItemStatus(sem_, report, 1, 2, 0, &result), 1);
  EXPECT_EQ(result, 1) << "modified";
  EXPECT_EQ(S()->GetItemStatus(sem_, report, 2, 1, 0, &result), 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(S()->GetNextModified(sem_, report, 0, 0, &result), 1);
  // The search starts from 0 and gives the first changed row, here row 1, whose number and decimal
  // were set above.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(S()->ModifiedCount(sem_, report, &result), 1);
  // Rows are counted, not items: row 1 has two changed items, row 2 its null, and row 3 a number
  // and a name, which makes three rows.
  EXPECT_EQ(result, 3);
  // Column 0 addresses the row as a whole. Setting its status to 0 takes row 1 out of the count,
  // which drops from 3 to 2.
  EXPECT_EQ(S()->SetItemStatus(sem_, report, 1, 0, 0, 0, &result), 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(S()->ModifiedCount(sem_, report, &result), 1);
  EXPECT_EQ(result, 2);
}

TEST_F(SemanticTable, RowsInsertedDeletedFoundFilteredAndSorted) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  int32_t result = kSentinel;
  // The default forms pass 0 as the second argument.
  EXPECT_EQ(S()->InsertRow(sem_, report, 2, &result), 1);
  // The row goes in before row 2 and takes that number, so bob moves from 2 to 3, as checked
  // below. Deleting row 2 then removes the new row and restores the order.
  EXPECT_EQ(result, 2) << "the new row";
  EXPECT_EQ(Rows(report), 4);
  EXPECT_EQ(Text(report, 3, 1), L"bob");
  EXPECT_EQ(S()->DeleteRow(sem_, report, 2, &result), 1);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Rows(report), 3);
  // Removes ann. The checks from here on work with two rows: bob with n = 3 and cy with n = 2.
  EXPECT_EQ(S()->DeleteRow(sem_, report, 1, &result), 1);
  EXPECT_EQ(S()->DeletedCount(sem_, report, &result), 1);
  EXPECT_EQ(result, 0) << "a report that saves nothing keeps no deleted rows";
  EXPECT_EQ(Text(report, 1, 1), L"bob");

  EXPECT_EQ(S()->FindPrimary(sem_, report, L"n = 2", 1, 2, &result), 1);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(S()->Find(sem_, report, L"n > 100", 1, 2, 0, &result), 1);
  // Nothing found is 0, which is no row number; an expression that does not compile gives a
  // negative code instead, so the two can be told apart.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(S()->Find(sem_, report, L"n >", 1, 2, 0, &result), 1);
  EXPECT_EQ(result, GV_ERR_NOT_REPORT) << "an expression that does not compile";

  // Setting the expression hides nothing yet; the rows change only with the call to Filter. With n
  // > 2 bob stays and cy moves to the filtered rows, one on each side.
  EXPECT_EQ(S()->SetFilter(sem_, report, L"n > 2", &result), 1);
  EXPECT_EQ(S()->Filter(sem_, report), 1);
  EXPECT_EQ(Rows(report), 1);
  EXPECT_EQ(S()->FilteredCount(sem_, report, &result), 1);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(S()->SetFilter(sem_, report, L"", &result), 1);
  EXPECT_EQ(S()->Filter(sem_, report), 1);
  // The row that was filtered out was kept, not deleted, so it returns once the filter is taken
  // off.
  EXPECT_EQ(Rows(report), 2);

  // As with the filter, the order is only noted here and applied by Sort. Descending by n puts bob
  // with 3 before cy with 2.
  EXPECT_EQ(S()->SetSort(sem_, report, L"n D", &result), 1);
  EXPECT_EQ(S()->Sort(sem_, report, &result), 1);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Text(report, 1, 1), L"bob");
  EXPECT_EQ(S()->SetSort(sem_, report, L"s A", &result), 1);
  EXPECT_EQ(S()->Sort(sem_, report, &result), 1);
  EXPECT_EQ(Text(report, 1, 1), L"bob");
  EXPECT_EQ(Text(report, 2, 1), L"cy");

  EXPECT_EQ(S()->Reset(sem_, report, &result), 1);
  EXPECT_EQ(Rows(report), 0);
}

TEST_F(SemanticTable, ObjectsAndColumnsDescribed) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  wchar_t buffer[GV_OBJECT_DESCRIPTION_CHARS];
  int32_t result = kSentinel;
  // A column without an object: kind 1, its name, its number less one.
  EXPECT_EQ(S()->DescribeObjectByName(sem_, report, L"N", buffer, &result), 1);
  EXPECT_EQ(result, 0);
  // The parts are separated by tabs. Column n is the second one, so its number less one is 1; the
  // upper-case N in the request shows that names match without regard to case.
  EXPECT_EQ(std::wstring(buffer), L"1\tn\t1");
  EXPECT_EQ(S()->DescribeObjectByName(sem_, report, L"nosuch", buffer, &result), 1);
  EXPECT_EQ(result, GV_ERR_NOT_REPORT);
  // A column object: kind 1, the object's name and its column number as it stands.
  GVInstance* objects = Open(
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=64)\r\n"
      L"table(column=(type=long name=id dbname=\"id\") column=(type=char(20) name=nm dbname=\"nm\"))\r\n"
      L"column(band=detail id=2 x=\"10\" y=\"2\" height=\"60\" width=\"200\" name=nm_obj)\r\n");
  ASSERT_NE(objects, nullptr);
  EXPECT_EQ(S()->DescribeObjectByName(sem_, objects, L"NM_OBJ", buffer, &result), 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(std::wstring(buffer), L"1\tnm_obj\t2");
  EXPECT_EQ(S()->DescribeObjectByName(sem_, objects, L"id", buffer, &result), 1);
  // Column id has no object in this report, so it follows the first form again: column 1 gives 0.
  EXPECT_EQ(std::wstring(buffer), L"1\tid\t0");
  // By number: the number as given; the result is left alone on success.
  result = kSentinel;
  EXPECT_EQ(S()->DescribeColumnByNumber(sem_, report, 3, buffer, &result), 1);
  EXPECT_EQ(std::wstring(buffer), L"1\td\t3");
  EXPECT_EQ(result, static_cast<int32_t>(kSentinel));
  EXPECT_EQ(S()->DescribeColumnByNumber(sem_, report, 5, buffer, &result), 1);
  EXPECT_EQ(result, GV_ERR_COLUMN);
}

TEST_F(SemanticTable, ADescriptionStopsAtItsBufferSize) {
  // A column name longer than the 256 characters of a column description.
  const std::wstring name(300, L'x');
  const std::wstring source =
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
      L"table(column=(type=long name=" +
      name + L" dbname=\"x\"))\r\n";
  GVInstance* report = Open(source.c_str());
  ASSERT_NE(report, nullptr);
  // Much larger than a description may be, so a write past the limit would land on the #
  // characters of this vector and be seen instead of damaging other memory.
  std::vector<wchar_t> buffer(2048, L'#');
  int32_t result = kSentinel;
  EXPECT_EQ(S()->DescribeColumnByNumber(sem_, report, 1, buffer.data(), &result), 1);
  // The whole description would run past 300 characters. It is cut so that the text and its
  // terminator together fill GV_COLUMN_DESCRIPTION_CHARS.
  EXPECT_EQ(wcslen(buffer.data()), size_t{GV_COLUMN_DESCRIPTION_CHARS - 1});
  EXPECT_EQ(buffer[GV_COLUMN_DESCRIPTION_CHARS], L'#') << "nothing written past the buffer";
}

TEST_F(SemanticTable, ThePasswordHasNoGetter) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  int32_t result = kSentinel;
  EXPECT_EQ(S()->SetTransTexts(sem_, report, nullptr, L"ODBC", nullptr, L"someone", L"pw-s3cr3t", nullptr, nullptr,
                               L"ConnectString='DSN=none'", &result),
            1);
  wchar_t buffer[64];
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  EXPECT_EQ(S()->GetTransText3(sem_, report, buffer, 64, &result), 1);
  // The getter answers with the code for an operation that is not built and empties the buffer, so
  // neither the text set above nor the old # remains at its start.
  EXPECT_EQ(result, GV_ERR_NOT_BUILT);
  EXPECT_EQ(buffer[0], L'\0');
}

// The row focus indicator's kinds, a picture name and a handle that is no bitmap; the
// retrieve strategy's record needs a table that retrieves through SQL.
TEST_F(SemanticTable, RowFocusIndicatorAndStrategyRecord) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  struct Case {
    int32_t kind;
    const wchar_t* picture;  // slot 134 when given
    int32_t stored;
  };
  const Case cases[] = {
      {1, nullptr, 1}, {2, nullptr, 1}, {0, nullptr, 1}, {0, L"focus.bmp", 1}, {0x1234567, nullptr, GV_ERR_NOT_REPORT}};
  // A case with a picture name goes to the bitmap slot, the others to the indicator slot. Both
  // return 1 throughout, and the outcome is in the stored value.
  for (const Case& c : cases) {
    int32_t out = kSentinel;
    const int32_t returned = c.picture ? S()->SetRowFocusBitmap(sem_, report, c.picture, -1, &out)
                                       : S()->SetRowFocusIndicator(sem_, report, c.kind, -1, &out);
    EXPECT_EQ(returned, 1) << c.kind;
    EXPECT_EQ(out, c.stored) << c.kind;
  }
  int32_t out = kSentinel;
  // Serves only as an address that is not null; both calls below are expected to refuse the
  // record.
  int record = 0;
  EXPECT_EQ(S()->SetRetrieveStrategyRecord(sem_, report, &record, &out), 1);
  EXPECT_EQ(out, GV_ERR_NOT_REPORT) << "inline rows, no SQL";
  GVInstance* sql = Open(
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
      L"table(column=(type=char(20) name=s dbname=\"s\") retrieve=\"select s from t\")\r\n");
  ASSERT_NE(sql, nullptr);
  out = kSentinel;
  EXPECT_EQ(S()->SetRetrieveStrategyRecord(sem_, sql, &record, &out), 1);
  // With a retrieve statement the call gets past the check that stopped the inline report, and is
  // refused for a different reason.
  EXPECT_EQ(out, GV_ERR_NO_STRATEGY_OBJECT);
}

// A host's own window that holds an instance in window word 0, as a control window does.
class HoldingWindow {
 public:
  explicit HoldingWindow(GVInstance* instance) {
    WNDCLASSW type{};
    type.lpfnWndProc = DefWindowProcW;
    // Reserves room for one pointer in each window. Without these extra bytes, index 0 would not
    // exist and SetWindowLongPtrW would fail.
    type.cbWndExtra = sizeof(void*);
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"kx_semantic_holder";
    // The return value is not looked at: a class that is already registered still serves, and any
    // other failure shows as a null window.
    RegisterClassW(&type);
    // A child of HWND_MESSAGE is a message-only window: it is never shown and receives no
    // broadcasts.
    window_ =
        CreateWindowW(L"kx_semantic_holder", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, type.hInstance, nullptr);
    if (window_) SetWindowLongPtrW(window_, 0, reinterpret_cast<LONG_PTR>(instance));
  }
  // Only the window is destroyed. The instance is borrowed, and the fixture destroys it later.
  ~HoldingWindow() {
    if (window_) DestroyWindow(window_);
  }
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

TEST_F(SemanticTable, WindowFormsReachTheWindowsInstance) {
  GVInstance* report = Open();
  ASSERT_NE(report, nullptr);
  HoldingWindow window(report);
  ASSERT_NE(window.get(), nullptr);
  wchar_t* answer = nullptr;
  EXPECT_EQ(S()->DescribeByWindow(sem_, window.get(), L"gridvale.column.count", &answer), 1);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(std::wstring(answer), L"4");
  wchar_t* error = reinterpret_cast<wchar_t*>(&error);
  EXPECT_EQ(S()->ModifyByWindow(sem_, window.get(), L"gridvale.color=7", &error), 1);
  EXPECT_EQ(error, nullptr);
  int32_t result = kSentinel;
  EXPECT_EQ(S()->GetNextModifiedByWindow(sem_, window.get(), 0, 0, &result), 1);
  // A report just opened has no changed rows, so the search finds none and stores 0.
  EXPECT_EQ(result, 0);
  double value = 0;
  EXPECT_EQ(S()->GetItemDateByWindow(sem_, window.get(), 1, 2, &value, 0, 0, &result), 1);
  EXPECT_EQ(result, -4) << "a number column has no date";
  // Takes out the rows from 3 to 3, which is the last row alone, and leaves two.
  EXPECT_EQ(S()->RowsDiscardByWindow(sem_, window.get(), 3, 3, 0, &result), 1);
  EXPECT_EQ(Rows(report), 2);
  EXPECT_EQ(S()->ResetByWindow(sem_, window.get(), &result), 1);
  EXPECT_EQ(Rows(report), 0);
  // The window goes, the instance stays; a window holding no instance is a null handle.
  SetWindowLongPtrW(window.get(), 0, 0);
  result = kSentinel;
  // The window is still valid, but its word 0 now holds null, so the call is treated like one with
  // a null handle.
  EXPECT_EQ(S()->ResetByWindow(sem_, window.get(), &result), 0);
  EXPECT_EQ(result, GV_ERR_NO_INSTANCE);
}

TEST_F(SemanticTable, ARichTextReportWithoutWindowKeepsItsResults) {
  // Takes over the table and the data of kReport from its table( part on and puts a header with
  // another processing value before them, so both reports share the same three rows.
  const std::wstring source = std::wstring(L"release 17;\r\ngridvale(processing=7)\r\n") +
                              (wcsstr(kReport, L"table(") ? wcsstr(kReport, L"table(") : L"");
  GVInstance* report = Open(source.c_str());
  ASSERT_NE(report, nullptr);
  int32_t result = kSentinel;
  // Routed to a control window that is not there: the result stays, except for those
  // that say they failed.
  EXPECT_EQ(S()->GetColumn(sem_, report, &result), 1);
  EXPECT_EQ(result, static_cast<int32_t>(kSentinel));
  EXPECT_EQ(S()->Retrieve(sem_, report, 0, nullptr, &result), 1);
  EXPECT_EQ(result, -1);
  // The row count is asked of the report itself.
  EXPECT_EQ(S()->RowCount(sem_, report, &result), 1);
  EXPECT_EQ(result, 3);
}

// --- SQLite through ODBC -------------------------------------------------------------------------

class SemanticDatabase : public SemanticTable {
 protected:
  void SetUp() override {
    SemanticTable::SetUp();
    // A new path for each test, so the create table statement does not meet a table left by an
    // earlier run.
    path_ = kxsupport::FreshTempPath(L"kx_semantic_", L"rows.db");
    // Used in two places: by Exec for its own connection and inside the ConnectString the report
    // is given, so both reach the same database.
    connect_ = L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(path_);
    ASSERT_TRUE(Exec(L"create table kx_sem (id integer primary key, s varchar(40), n double precision)"));
    ASSERT_TRUE(Exec(L"insert into kx_sem values (1, 'ann', 1.5)"));
    ASSERT_TRUE(Exec(L"insert into kx_sem values (2, 'bob', 3)"));
  }
  // The instances are destroyed first, as they may still have the database open, and Windows does
  // not delete a file that is held open without delete sharing.
  void TearDown() override {
    SemanticTable::TearDown();
    DeleteFileW(path_.c_str());
  }

  // Runs one statement on a connection of its own, apart from the engine's. ODBC commits each
  // statement by default, so the rows are there for the report when this returns.
  bool Exec(const std::wstring& sql) {
    SQLHANDLE env = nullptr, dbc = nullptr, stmt = nullptr;
    if (!kxsupport::OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return false;
    // The owners are declared in the order environment, connection, statement. They are destroyed
    // in reverse, which is the order in which ODBC needs the handles freed.
    kxsupport::OdbcHandle envOwner(SQL_HANDLE_ENV, env);
    // Has to come before the connection handle is allocated, because ODBC refuses that while the
    // environment has no version.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!kxsupport::OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) return false;
    kxsupport::OdbcHandle dbcOwner(SQL_HANDLE_DBC, dbc);
    // SQLDriverConnectW takes a pointer to characters that are not const, so it is given a copy
    // and connect_ stays as it is.
    std::wstring text = connect_;
    if (!kxsupport::OdbcSucceeded(SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS,
                                                    nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
      return false;
    if (!kxsupport::OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) return false;
    kxsupport::OdbcHandle stmtOwner(SQL_HANDLE_STMT, stmt);
    // Kept in a variable, because the statement has to go and the connection be closed before the
    // function returns.
    const bool ok = kxsupport::OdbcSucceeded(kxsupport::OdbcExecDirect(stmt, sql, true));
    // Frees the statement ahead of its scope's end, so that none is left on the connection when it
    // is closed.
    stmtOwner.Reset();
    // ODBC does not free a connection handle that is still connected, so this must come before
    // dbcOwner goes out of scope.
    SQLDisconnect(dbc);
    return ok;
  }

  std::wstring path_, connect_;
};

TEST_F(SemanticDatabase, RetrieveAndUpdate) {
  const wchar_t source[] =
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
      L"table(column=(type=long name=id dbname=\"id\" key=yes update=yes) "
      L"column=(type=char(40) name=s dbname=\"s\" update=yes) "
      L"column=(type=number name=n dbname=\"n\" update=yes) "
      L"retrieve=\"select id, s, n from kx_sem order by id\" update=\"kx_sem\" updatewhere=0)\r\n";
  GVInstance* report = Open(source);
  ASSERT_NE(report, nullptr);
  int32_t result = kSentinel;
  // The connection string holds semicolons and equals signs of its own; the quotes keep it
  // together as the one value of ConnectString.
  const std::wstring parameters = L"ConnectString='" + connect_ + L"'";
  EXPECT_EQ(S()->SetTransTexts(sem_, report, nullptr, L"ODBC", nullptr, nullptr, nullptr, nullptr, nullptr,
                               parameters.c_str(), &result),
            1);
  EXPECT_EQ(result, 0);
  wchar_t interfaceName[16] = {};
  EXPECT_EQ(S()->GetTransText1(sem_, report, interfaceName, 16, &result), 1);
  EXPECT_EQ(std::wstring(interfaceName), L"ODBC");

  EXPECT_EQ(S()->Retrieve(sem_, report, 0, nullptr, &result), 1);
  // On success the result is the number of rows retrieved, here the two that SetUp inserted.
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Text(report, 2, 2), L"bob");
  wchar_t* select = nullptr;
  EXPECT_EQ(S()->GetSQLSelect(sem_, report, &select, &result), 1);
  EXPECT_EQ(result, 0);
  ASSERT_NE(select, nullptr);
  EXPECT_NE(std::wstring(select).find(L"kx_sem"), std::wstring::npos);

  EXPECT_EQ(S()->SetItemPrimary(sem_, report, 1, 1, 2, L"abe", &result), 1);
  // Row 0 stands for the end, so the new row follows the two retrieved ones and becomes row 3.
  EXPECT_EQ(S()->InsertRow(sem_, report, 0, &result), 1);
  EXPECT_EQ(result, 3);
  // Handed over by address and stored in the key column, so the new row has its key before the
  // update inserts it.
  const int32_t id = 3;
  EXPECT_EQ(S()->SetItem(sem_, report, 12, 3, 1, 0, &id, &result), 1);
  EXPECT_EQ(S()->SetItemPrimary(sem_, report, 1, 3, 2, L"cy", &result), 1);
  EXPECT_EQ(S()->DeleteRow(sem_, report, 2, &result), 1);
  EXPECT_EQ(S()->DeletedCount(sem_, report, &result), 1);
  // This table names a table to update, so the deleted row is kept until Update can delete it in
  // the database; the inline report above kept none.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(S()->ModifiedCount(sem_, report, &result), 1);
  // Row 1 with its new name and the inserted row, which moved up to 2 when bob was deleted.
  EXPECT_EQ(result, 2);
  EXPECT_EQ(S()->Update(sem_, report, 1, 1, &result), 1);
  EXPECT_EQ(result, 0);

  // What the database holds now, read back by the report.
  EXPECT_EQ(S()->Retrieve(sem_, report, 0, nullptr, &result), 1);
  // Two rows at first, one inserted and one deleted, make two again. Retrieving anew replaces the
  // report's rows, so the checks below see what was saved and not what was typed in.
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Text(report, 1, 2), L"abe");
  EXPECT_EQ(Text(report, 2, 2), L"cy");
  // The statement orders by id, so the new row with id 3 comes after row 1, and the gap left by id
  // 2 shows that bob is gone.
  EXPECT_EQ(Number(report, 2, 1), 3);
}

}  // namespace
