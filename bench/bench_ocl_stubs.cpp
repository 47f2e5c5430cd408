// The application server's repository stub over the scripted ORB: 10,000 `items` calls
// of Ocelin::Repository, each reading a view of three lists, against the same 10,000
// requests made directly on oclorb's streams (the same arguments written, the same reply
// read and freed).
#include <windows.h>

#include <kxoclclient/ocelin_stubs.h>

#include <cstdio>
#include <string>

#include "bench_ratio.h"

namespace {

constexpr int kCalls = 10000;
// Read left to right this is three lists, each a count followed by its strings: 2 (orders,
// n_order), 2 (stock, n_stock) and 1 (empty). RawRequests reads the values in exactly this order,
// so the two must change together.
constexpr const char* kReply =
    "items=ulong:3 ulong:2 string:orders string:n_order ulong:2 string:stock string:n_stock ulong:1 string:empty\n";

struct Setup {
  CORBA_ORB* orb = nullptr;
  CORBA_Object* address = nullptr;
  Ocelin_Repository* repository = nullptr;
  // Becomes true only after the last setup step, so a script that cannot be opened or a CORBA
  // exception leaves it false and both benchmarks skip with an error.
  bool ok = false;
};

Setup& Orb() {
  // Built on the first call and kept for the process, so both benchmarks use the same repository
  // reference.
  static Setup s = [] {
    Setup made;
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "bench-ocl-" + std::to_string(GetCurrentProcessId()) + ".script";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return made;
    fputs(kReply, f);
    fclose(f);
    SetEnvironmentVariableA("KX_OCLORB_SCRIPT", path.c_str());
    // A null value removes the variable, so a log or trace setting inherited from the caller's
    // environment does not reach the timed calls.
    SetEnvironmentVariableA("KX_OCLORB_LOG", nullptr);
    SetEnvironmentVariableA("KX_OCLORB_TRACE", nullptr);
    try {
      made.orb = CORBA_ORB::_init(nullptr, nullptr);
      made.address = made.orb->string_to_object("iiop://localhost:2000");
      made.repository = Ocelin_Repository::_narrow(made.address);
      made.ok = true;
    } catch (const CORBA_Exception&) {
    }
    return made;
  }();
  return s;
}

void Stubs(benchmark::State& state) {
  Setup& s = Orb();
  if (!s.ok) {
    state.SkipWithError("no ORB");
    return;
  }
  for (auto _ : state) {
    size_t texts = 0;
    for (int i = 0; i < kCalls; ++i) {
      Ocelin_View_var view(s.repository->items("orders", "n_order"));
      // The second list holds 2 strings, so a full pass adds up to 20,000.
      texts += (*view)[1].length();
    }
    benchmark::DoNotOptimize(texts);
  }
}

void RawRequests(benchmark::State& state) {
  Setup& s = Orb();
  if (!s.ok) {
    state.SkipWithError("no ORB");
    return;
  }
  for (auto _ : state) {
    size_t texts = 0;
    for (int i = 0; i < kCalls; ++i) {
      OclEnvironment env{};
      OclStream* stream = new_OclStream(&env, s.repository->_reference(), 0, "items");
      OclStream_putString(stream, "orders");
      OclStream_putString(stream, "n_order");
      OclStream_invoke(stream);
      const uint32_t lists = OclStream_getULong(stream);
      // The status is tested before each read, so a failed stream ends the loops whatever count
      // was read.
      for (uint32_t l = 0; l < lists && !OclStream_status(stream); ++l) {
        const uint32_t n = OclStream_getULong(stream);
        for (uint32_t k = 0; k < n && !OclStream_status(stream); ++k) OclMemory__free(OclStream_getString(stream), 1);
        // Counts the same list as the stub side's index 1, giving the same 20,000.
        if (l == 1) texts += n;
      }
      delete_OclStream(stream);
    }
    benchmark::DoNotOptimize(texts);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kxbench::RunAlternating(argc, argv, "10,000 items calls: stub over raw (aim < 1.5)", "ocl/items_stub", Stubs,
                                 "ocl/items_raw", RawRequests);
}
