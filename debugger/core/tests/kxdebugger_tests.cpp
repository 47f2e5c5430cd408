// kxdebugger.dll through its export and the object model of kxdebug.h, with a host of
// the test's own: the debuggee compiled into a run-time session, run scripts played by
// kxruntime, and the host's checks made inside OnBreak.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kxcommon/kc_list.h"
#include "kxcompiler/kxcompiler.h"
#include "kxdebugger/kxdebug.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "kxscript/sc_debug.h"

namespace {

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::wstring ReadDebuggee() {
  const std::wstring path = Wide(KX_SOURCE_DIR) + L"/tools/kxdevhost/tests/data/debuggee.kxs";
  FILE* file = _wfopen(path.c_str(), L"rb");
  std::string bytes;
  char chunk[4096];
  size_t n;
  while (file && (n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
  if (file) fclose(file);
  return Wide(bytes);
}

struct Host final : IKXX_DebugHost {
  std::vector<std::function<void(IKXX_DebugSession*, IKXX_BreakBase*)>> stops;
  size_t next = 0;
  std::vector<int> states;
  int OnBreak(IKXX_BreakBase* reason) override {
    if (next < stops.size()) {
      const auto stop = stops[next++];  // a copy: the call may add stops
      stop(reason->GetSession(), reason);
    }
    return 0;
  }
  void OnState(int code) override { states.push_back(code); }
};

class Debugger : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = RtSessionCreate(nullptr, nullptr, nullptr);
    ASSERT_NE(session_, nullptr);
    RtSetSessionMode(session_, RT_MODE_DEVELOP);
    group_ = RtCreateClassGroup(session_, L"debuggee", L"debuggee.kxs");
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    compiler_ = cm_init_script_compiler(session_, RtSessionPool(session_), nullptr, &signOn, &signOff, 0);
    ASSERT_NE(compiler_, nullptr);
    ASSERT_EQ(CompileBlocks(ReadDebuggee()), 1);
    library_ = LoadLibraryW(L"kxdebugger.dll");
    ASSERT_NE(library_, nullptr);
    auto create = reinterpret_cast<KXX_CreateDebugSessionFn>(
        reinterpret_cast<void*>(GetProcAddress(library_, "KX_CreateDebugSession")));
    ASSERT_NE(create, nullptr);
    target_.session = session_;
    target_.run = session_;
    context_.groupId = group_;
    target_.appContext = &context_;
    record_.target = &target_;
    record_.extra = 0x1234;
    debug_ = create(&record_);
    ASSERT_NE(debug_, nullptr);
    debug_->SetHost(&host_);
  }

  void TearDown() override {
    if (debug_) debug_->Release();
    if (compiler_) cm_terminate(compiler_);
    if (session_) RtSessionDestroy(session_);
  }

  int CompileBlocks(const std::wstring& source) {
    static const struct {
      const wchar_t* name;
      int32_t kind;
    } kKinds[] = {{L"variables", CM_BLOCK_VARIABLES}, {L"class", CM_BLOCK_CLASS}, {L"function", CM_BLOCK_FUNCTION}};
    std::vector<std::wstring> texts;
    std::vector<int32_t> kinds;
    size_t at = 0;
    while (at < source.size()) {
      size_t end = source.find(L'\n', at);
      if (end == std::wstring::npos) end = source.size();
      std::wstring line = source.substr(at, end - at);
      if (!line.empty() && line.back() == L'\r') line.pop_back();
      at = end + 1;
      if (line.rfind(L"//$block ", 0) == 0) {
        for (const auto& k : kKinds)
          if (line.substr(9) == k.name) kinds.push_back(k.kind);
        texts.emplace_back();
      } else if (!texts.empty()) {
        texts.back() += line + L"\r\n";
      }
    }
    std::vector<wchar_t*> copies;
    for (const auto& t : texts)
      copies.push_back(KcPoolStrDup(RtSessionPool(session_), t.c_str(), RtSessionSubPool(session_)));
    const int result =
        cm_src_block_compile(compiler_, group_, copies.data(), kinds.data(), static_cast<int>(copies.size()), 2);
    for (wchar_t* t : copies) KcPoolFree(RtSessionPool(session_), t);
    cm_free_error_list(compiler_);
    return result;
  }

  RtDebugRunResult Run(const wchar_t* script) {
    RtDebugRunResult result{};
    EXPECT_EQ(RtDebugRun(session_, group_, script, &result), 1) << "script line " << result.scriptLine;
    return result;
  }

  IKXX_RoutineBreakpoint* Break(const wchar_t* location, int line) {
    IKXX_RoutineBreakpoint* b = debug_->AddRoutineBreakpoint(location, line);
    EXPECT_NE(b, nullptr);
    if (b) {
      EXPECT_EQ(b->SetEnabled(1), 1);
    }
    return b;
  }

  RtSession* session_ = nullptr;
  uint32_t group_ = RT_NO_GROUP;
  cm_context* compiler_ = nullptr;
  HMODULE library_ = nullptr;
  KXX_DebugTarget target_{};
  RtAppContext context_{};
  KXX_CreationRecord record_{};
  IKXX_DebugSession* debug_ = nullptr;
  Host host_;
};

const wchar_t kNested[] =
    L"call u_p.of_f\nline 13\ncall u_p.of_g\nline 3\ncall u_p.of_g\nline 3\nline 4\nreturn\nline 4\nreturn\n"
    L"line 15\nline 16\nreturn\n";

// The session's table in its fixed slot order: the reserved slots answer their fixed
// results, the creation record is the session's own copy of both words.
TEST_F(Debugger, SlotsOfTheSessionTable) {
  void** table = *reinterpret_cast<void***>(debug_);
  using Fixed = int(__thiscall*)(IKXX_DebugSession*);
  EXPECT_EQ(reinterpret_cast<Fixed>(table[8])(debug_), 0);
  EXPECT_EQ(reinterpret_cast<Fixed>(table[9])(debug_), -2);
  EXPECT_EQ(reinterpret_cast<IKXX_DebugSession*(__thiscall*)(IKXX_DebugSession*)>(table[0])(debug_), debug_);
  KXX_CreationRecord* copy = debug_->GetCreationRecord();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &record_);
  EXPECT_EQ(copy->target, &target_);
  EXPECT_EQ(copy->extra, 0x1234u);
  EXPECT_EQ(debug_->Reserved6(1, 2, 3, 4), 0);
  EXPECT_EQ(debug_->Reserved7(1, 2, 3), 0);
  debug_->Reserved40(5);
  // Outside a stop there are no frames, and a foreign breakpoint is not removed.
  EXPECT_EQ(debug_->GetFrameCount(), 0);
  EXPECT_EQ(debug_->GetFrame(0), nullptr);
  EXPECT_EQ(debug_->SetNextLine(13), -1);
  EXPECT_EQ(debug_->RunToLine(13), 0);
  IKXX_RoutineBreakpoint* b = debug_->AddRoutineBreakpoint(L"u_p.of_f", 13);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetBreakKind(), KXX_BREAK_ROUTINE);
  EXPECT_EQ(b->IsSettable(), 1);
  EXPECT_EQ(b->Reserved2(), 0);
  EXPECT_EQ(b->GetSession(), debug_);
  EXPECT_EQ(debug_->GetRoutineBreakpointCount(), 1);
  EXPECT_EQ(debug_->RemoveBreakpoint(reinterpret_cast<IKXX_Breakpoint*>(&host_)), -1);
  EXPECT_EQ(debug_->RemoveBreakpoint(b), 0);
  EXPECT_EQ(debug_->GetRoutineBreakpointCount(), 0);
}

// Every list getter yields null below 0 and at its count; frames are innermost first and
// the frame names are asked of the script library once.
TEST_F(Debugger, GettersAtMinusOneAndCount) {
  Break(L"u_p.of_g", 4);
  RtDebugRun(session_, group_, L"new w_main\n", nullptr);
  bool stopped = false;
  host_.stops.push_back([&](IKXX_DebugSession* s, IKXX_BreakBase*) {
    stopped = true;
    const int32_t frames = s->GetFrameCount();
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(s->GetFrame(-1), nullptr);
    EXPECT_EQ(s->GetFrame(frames), nullptr);
    EXPECT_EQ(s->SetCurrentFrame(frames), nullptr);
    const int32_t locals = s->RefreshLocals();
    EXPECT_EQ(locals, 2);
    EXPECT_EQ(s->GetLocal(-1), nullptr);
    EXPECT_EQ(s->GetLocal(locals), nullptr);
    const int32_t shared = s->RefreshShared();
    EXPECT_EQ(s->GetShared(-1), nullptr);
    EXPECT_EQ(s->GetShared(shared), nullptr);
    const int32_t globals = s->RefreshGlobals();
    EXPECT_GT(globals, 0);
    EXPECT_EQ(s->GetGlobal(-1), nullptr);
    EXPECT_EQ(s->GetGlobal(globals), nullptr);
    const int32_t classes = s->RefreshInstances();
    EXPECT_EQ(classes, 2);
    EXPECT_EQ(s->GetInstances(-1), nullptr);
    EXPECT_EQ(s->GetInstances(classes), nullptr);
    IKXX_InstantiatedType* type = s->GetInstances(0);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(s->GetInstances(0), type);  // read again: the same objects, no growth
    EXPECT_EQ(s->RefreshInstances(), classes);
    type = s->GetInstances(0);
    EXPECT_EQ(type->GetInstanceCount(), 1);
    EXPECT_EQ(type->GetInstance(-1), nullptr);
    EXPECT_EQ(type->GetInstance(1), nullptr);
    EXPECT_STREQ(type->GetInstance(0)->GetName(), L"(1)");
    EXPECT_EQ(type->GetVariableKind(), KXX_VAR_INSTANTIATED_TYPE);
    EXPECT_EQ(type->GetScope(), KXX_SCOPE_INSTANCE);
    EXPECT_EQ(type->GetValueText(), nullptr);
    IKXX_ObjectVariable* self = s->GetThisObject();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetMemberOrigin(), KXX_ORIGIN_SPECIAL);
    const int32_t members = self->GetMemberCount();
    EXPECT_EQ(members, 3);
    EXPECT_EQ(self->GetMember(-1), nullptr);
    EXPECT_EQ(self->GetMember(members), nullptr);
    EXPECT_NE(self->FindMember(L"IS_TEXT"), nullptr);
    EXPECT_EQ(self->FindMember(L"text"), nullptr);
    EXPECT_EQ(self->FindMember(nullptr), nullptr);
    auto* array = static_cast<IKXX_ArrayVariable*>(self->FindMember(L"il_arr"));
    ASSERT_EQ(array->GetVariableKind(), KXX_VAR_ARRAY);
    EXPECT_EQ(array->GetDimensionCount(), 1);
    EXPECT_EQ(array->GetLowerBound(0), 1);
    EXPECT_EQ(array->GetUpperBound(0), 3);
    EXPECT_EQ(array->GetLowerBound(-1), 0);
    EXPECT_EQ(array->GetUpperBound(1), 0);
    EXPECT_EQ(array->GetElement(-1), nullptr);
    EXPECT_EQ(array->GetElement(3), nullptr);
    EXPECT_EQ(array->GetElement(2)->GetOrigin(), KXX_ORIGIN_ELEMENT);
    EXPECT_EQ(s->GetParentObject(), nullptr);
    // The frame's names are made once.
    const uint32_t asked = ScNameRequests();
    IKXX_StackFrame* frame = s->GetFrame(2);
    EXPECT_STREQ(frame->GetObjectName(), L"u_p");
    EXPECT_STREQ(frame->GetObjectName(), L"u_p");
    EXPECT_STREQ(frame->GetScriptName(), L"of_f(integer, string)");
    EXPECT_EQ(ScNameRequests(), asked + 2);
    EXPECT_EQ(frame->IsLocal(), 1);
    s->Continue();
  });
  Run(kNested);
  EXPECT_TRUE(stopped);
}

// Steps in a row each replace the temporary stop (kind 5, never 3) with one at the new
// line; selecting frame 2 and then frame 0 moves the run-time's current frame up two
// levels and back, so the locals follow; a watch made in one stop stays valid in the next.
TEST_F(Debugger, StepsFramesAndWatchesAcrossStops) {
  IKXX_RoutineBreakpoint* b = Break(L"u_p.of_g", 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->SetPassCount(2), 2);
  IKXX_Variable* watch = nullptr;
  host_.stops.push_back([&](IKXX_DebugSession* s, IKXX_BreakBase* reason) {
    EXPECT_EQ(reason->GetBreakKind(), KXX_BREAK_ROUTINE);
    ASSERT_NE(s->SetCurrentFrame(2), nullptr);
    EXPECT_EQ(s->GetCurrentFrameIndex(), 2);
    EXPECT_EQ(s->RefreshLocals(), 13);
    EXPECT_STREQ(s->GetLocal(0)->GetName(), L"ai");
    EXPECT_EQ(s->SetNextLine(15), -1);  // not the innermost frame
    ASSERT_NE(s->SetCurrentFrame(0), nullptr);
    EXPECT_EQ(s->RefreshLocals(), 2);
    EXPECT_STREQ(s->GetLocal(0)->GetName(), L"an");
    watch = s->CreateWatch(L"ll_k", KXX_SCOPE_LOCAL);  // not in this frame: an expression
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->GetVariableKind(), KXX_VAR_EXPRESSION);
    EXPECT_EQ(watch->IsError(), 1);
    s->StepKind2();
  });
  const struct { int frames, line, step; } steps[] = {{3, 4, 3}, {2, 4, 3}, {1, 15, 0}};
  for (const auto& step : steps)
    host_.stops.push_back([&, step](IKXX_DebugSession* s, IKXX_BreakBase* reason) {
      EXPECT_EQ(reason->GetBreakKind(), KXX_BREAK_TEMPORARY);
      EXPECT_EQ(reason->GetLine(), step.line);
      EXPECT_EQ(reason->Reserved2(), 0);
      EXPECT_EQ(s->GetFrameCount(), step.frames);
      EXPECT_STREQ(watch->GetName(), L"ll_k");
      if (step.step == 3) {
        s->StepKind3();
      } else {
        EXPECT_EQ(s->SetNextLine(16), 0);
        EXPECT_EQ(s->GetFrame(0)->GetLine(), 16);
        s->Continue();
      }
    });
  const RtDebugRunResult result = Run(kNested);
  EXPECT_EQ(host_.next, 4u);
  EXPECT_EQ(result.lastResume, -1);
  if (watch) watch->Destroy(1);
}

// Types are cached, one per class: their ancestors up to throwable, what is a class and
// what a system type; unknown names give null.
TEST_F(Debugger, TypesAreCached) {
  IKXX_Type* worse = debug_->FindType(L"e_worse");
  ASSERT_NE(worse, nullptr);
  EXPECT_EQ(debug_->FindType(L"E_WORSE"), worse);
  EXPECT_EQ(debug_->FindType(L"no_such_class"), nullptr);
  EXPECT_STREQ(worse->GetName(), L"e_worse");
  EXPECT_STREQ(worse->GetDisplayName(), L"e_worse");
  EXPECT_EQ(worse->IsClass(), 1);
  EXPECT_EQ(worse->IsSystemType(), 0);
  IKXX_Type* bad = worse->GetAncestor();
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad, debug_->FindType(L"e_bad"));
  IKXX_Type* exception = bad->GetAncestor();
  ASSERT_NE(exception, nullptr);
  EXPECT_STREQ(exception->GetName(), L"exception");
  EXPECT_EQ(exception->IsSystemType(), 1);
  IKXX_Type* throwable = exception->GetAncestor();
  ASSERT_NE(throwable, nullptr);
  EXPECT_EQ(throwable, debug_->FindType(L"throwable"));
}

// An exception stop: kind 2, continuable, the handled mark, the thrown object with scope
// 0 and origin 0; two exception stops in a row, each with its own object.
TEST_F(Debugger, ExceptionStops) {
  EXPECT_EQ(debug_->SetExceptionBreak(L"Korlang/", KXX_EXCEPTION_BREAK), 0);
  for (const wchar_t* name : {L"e_bad", L"e_worse"})
    host_.stops.push_back([name](IKXX_DebugSession* s, IKXX_BreakBase* reason) {
      ASSERT_EQ(reason->GetBreakKind(), KXX_BREAK_EXCEPTION);
      auto* stop = static_cast<IKXX_ExceptionBreak*>(reason);
      EXPECT_EQ(stop->IsContinuable(), 1);
      EXPECT_EQ(stop->IsHandled(), 0);
      EXPECT_EQ(stop->SetHandled(), 1);
      EXPECT_EQ(stop->IsHandled(), 1);
      EXPECT_EQ(stop->GetLine(), 13);
      IKXX_ObjectVariable* thrown = stop->GetExceptionObject();
      ASSERT_NE(thrown, nullptr);
      EXPECT_STREQ(thrown->GetType()->GetName(), name);
      EXPECT_EQ(thrown->GetScope(), KXX_SCOPE_THROWN);
      EXPECT_EQ(thrown->GetOrigin(), KXX_ORIGIN_SPECIAL);
      EXPECT_EQ(thrown->IsInstance(), 1);
      s->Continue();
    });
  Run(L"call u_p.of_f\nline 13\nthrow e_bad\ncall u_p.of_f\nline 13\nthrow e_worse\n");
  EXPECT_EQ(host_.next, 2u);
}

// A variable breakpoint on a local: armed in the stopped context, it fires when the
// variable changes; when the local's frame ends the run-time drops the watch, which
// disables the breakpoint and marks it not valid. An id of no breakpoint changes nothing.
TEST_F(Debugger, WatchLostWhenTheFrameEnds) {
  IKXX_VariableBreakpoint* watch = debug_->AddVariableBreakpoint(L"integer li_n", KXX_SCOPE_LOCAL);
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(watch->GetBreakKind(), KXX_BREAK_VARIABLE);
  EXPECT_EQ(watch->GetLine(), 0);
  Break(L"u_p.of_g", 3);
  host_.stops.push_back([&](IKXX_DebugSession* s, IKXX_BreakBase*) {
    EXPECT_EQ(watch->SetEnabled(1), 1);
    EXPECT_EQ(watch->IsValid(), 1);
    s->Continue();
  });
  host_.stops.push_back([&](IKXX_DebugSession* s, IKXX_BreakBase* reason) {
    EXPECT_EQ(reason, static_cast<IKXX_BreakBase*>(watch));
    s->Continue();
  });
  Run(L"call u_p.of_g\nline 3\nset li_n 4\nline 4\nreturn\n");
  EXPECT_EQ(host_.next, 2u);
  EXPECT_EQ(watch->IsEnabled(), 0);
  EXPECT_EQ(watch->IsValid(), 0);
}

// CreateWatches tries every text that is not null and counts them; each result belongs to
// the caller. ReleaseWatch of an object not in the session's list does nothing.
TEST_F(Debugger, CreateWatchesCountsTheTextsTried) {
  host_.stops.push_back([&](IKXX_DebugSession* s, IKXX_BreakBase*) {
    const wchar_t* texts[4] = {L"ll_k", nullptr, L"a + b", L"   "};
    const int32_t hints[4] = {0, 0, 0, 0};
    IKXX_Variable* out[4] = {reinterpret_cast<IKXX_Variable*>(1), reinterpret_cast<IKXX_Variable*>(1),
                             reinterpret_cast<IKXX_Variable*>(1), reinterpret_cast<IKXX_Variable*>(1)};
    EXPECT_EQ(s->CreateWatches(texts, hints, 4, out), 3);
    ASSERT_NE(out[0], nullptr);
    EXPECT_EQ(out[1], nullptr);
    ASSERT_NE(out[2], nullptr);
    EXPECT_EQ(out[3], nullptr);
    EXPECT_STREQ(out[0]->GetValueText(), L"5");
    EXPECT_STREQ(out[2]->GetValueText(), L"3");
    s->ReleaseWatch(out[0]);
    EXPECT_STREQ(out[0]->GetName(), L"ll_k");  // still the caller's
    out[0]->Destroy(1);
    out[2]->Destroy(1);
    s->Continue();
  });
  Break(L"u_p.of_f", 13);
  Run(L"call u_p.of_f\nline 13\nreturn\n");
  EXPECT_EQ(host_.next, 1u);
}

// The path parser on random texts: every text yields an object or null and nothing else
// happens; a subscript list longer than 250 entries is refused, never written past.
TEST_F(Debugger, FuzzedWatchPaths) {
  host_.stops.push_back([&](IKXX_DebugSession* s, IKXX_BreakBase*) {
    std::mt19937 random(61);
    const wchar_t alphabet[] = L"abll_kxgrid[],.: ()+-*/0123456789#$%^`=<>thisparentFor window::w_main";
    const std::vector<std::wstring> pieces = {L"ll_grid", L"lx", L"this", L"parent", L"::",     L".",     L"[", L"]",
                                              L",",       L"-",  L"+",    L" ",      L"w_main", L"count", L"x"};
    for (int i = 0; i < 20000; ++i) {
      std::wstring text;
      const int length = static_cast<int>(random() % 24);
      for (int k = 0; k < length; ++k) {
        if (random() % 2) text += alphabet[random() % (sizeof alphabet / sizeof alphabet[0] - 1)];
        else text += pieces[random() % pieces.size()];
      }
      IKXX_Variable* v = s->CreateWatch(text.c_str(), static_cast<int32_t>(random() % 8));
      if (v) {
        v->GetName();
        v->GetValueText();
        v->Destroy(1);
      }
    }
    std::wstring many = L"lx[";
    for (int k = 0; k < 300; ++k) many += L"1,";
    many += L"1]";
    IKXX_Variable* v = s->CreateWatch(many.c_str(), 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetVariableKind(), KXX_VAR_EXPRESSION);
    v->Destroy(1);
    std::wstring enough = L"lx[";
    for (int k = 0; k < 249; ++k) enough += L"2,";
    enough += L"2]";
    v = s->CreateWatch(enough.c_str(), 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetVariableKind(), KXX_VAR_SIMPLE);  // extra subscripts are ignored
    v->Destroy(1);
    s->Continue();
  });
  Break(L"u_p.of_f", 13);
  Run(L"new w_main\ncall u_p.of_f\nline 13\nreturn\n");
  EXPECT_EQ(host_.next, 1u);
}

// An array declared 0 to 9 labels its first element "[0]" and stores through element
// index 1; a value set to null takes a value text again afterwards.
TEST_F(Debugger, ElementsStoreThroughTheirIndex) {
  host_.stops.push_back([&](IKXX_DebugSession* s, IKXX_BreakBase*) {
    IKXX_Variable* ten = nullptr;
    for (int32_t i = 0, n = s->RefreshLocals(); i < n; ++i)
      if (std::wcscmp(s->GetLocal(i)->GetName(), L"ll_ten") == 0) ten = s->GetLocal(i);
    ASSERT_NE(ten, nullptr);
    auto* array = static_cast<IKXX_ArrayVariable*>(ten);
    EXPECT_EQ(array->GetLowerBound(0), 0);
    EXPECT_EQ(array->GetUpperBound(0), 9);
    EXPECT_EQ(array->GetElementCount(), 10);
    auto* first = static_cast<IKXX_SimpleVariable*>(array->GetElement(0));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), L"[0]");
    EXPECT_EQ(first->SetValue(L"8"), 0);
    IKXX_Variable* again = s->CreateWatch(L"ll_ten[0]", 0);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetValueText(), L"8");
    again->Destroy(1);
    auto* k = static_cast<IKXX_SimpleVariable*>(s->CreateWatch(L"ll_k", 0));
    ASSERT_EQ(k->GetVariableKind(), KXX_VAR_SIMPLE);
    EXPECT_EQ(k->CanModify(), 1);
    EXPECT_EQ(k->SetNull(), 0);
    k->Destroy(1);
    k = static_cast<IKXX_SimpleVariable*>(s->CreateWatch(L"ll_k", 0));
    EXPECT_EQ(k->IsNull(), 1);
    EXPECT_STREQ(k->GetValueText(), L"null");
    EXPECT_EQ(k->SetValue(L"12"), 0);
    k->Destroy(1);
    k = static_cast<IKXX_SimpleVariable*>(s->CreateWatch(L"ll_k", 0));
    EXPECT_STREQ(k->GetValueText(), L"12");
    EXPECT_EQ(k->GetStringData(), nullptr);
    k->Destroy(1);
    auto* text = static_cast<IKXX_SimpleVariable*>(s->CreateWatch(L"as", 0));
    EXPECT_STREQ(text->GetStringData(), L"");
    text->Destroy(1);
    s->Continue();
  });
  Break(L"u_p.of_f", 13);
  Run(L"call u_p.of_f\nline 13\nreturn\n");
  EXPECT_EQ(host_.next, 1u);
}

// The first and the last element of every dimension can be watched and set, as can the
// elements between; a subscript past either bound is no element of the array.
TEST_F(Debugger, ElementsAtBothBoundsAreWatchedAndSet) {
  host_.stops.push_back([&](IKXX_DebugSession* s, IKXX_BreakBase*) {
    const struct {
      const wchar_t* path;
      const wchar_t* value;
    } elements[] = {{L"lx[1]", L"21"},        {L"lx[10]", L"30"},       {L"lx[5]", L"25"},
                    {L"ll_ten[0]", L"40"},    {L"ll_ten[9]", L"49"},    {L"ll_grid[1,1]", L"51"},
                    {L"ll_grid[3,2]", L"56"}, {L"ll_grid[3,1]", L"55"}, {L"il_arr[3]", L"63"}};
    for (const auto& e : elements) {
      auto* element = static_cast<IKXX_SimpleVariable*>(s->CreateWatch(e.path, 0));
      ASSERT_NE(element, nullptr) << Narrow(e.path);
      ASSERT_EQ(element->GetVariableKind(), KXX_VAR_SIMPLE) << Narrow(e.path);
      EXPECT_EQ(element->CanModify(), 1) << Narrow(e.path);
      EXPECT_EQ(element->SetValue(e.value), 0) << Narrow(e.path);
      element->Destroy(1);
    }
    for (const auto& e : elements) {
      IKXX_Variable* again = s->CreateWatch(e.path, 0);
      ASSERT_NE(again, nullptr) << Narrow(e.path);
      EXPECT_STREQ(again->GetValueText(), e.value) << Narrow(e.path);
      again->Destroy(1);
    }
    // The array's own last element is the one the watch set.
    IKXX_Variable* lx = nullptr;
    for (int32_t i = 0, n = s->RefreshLocals(); i < n; ++i)
      if (std::wcscmp(s->GetLocal(i)->GetName(), L"lx") == 0) lx = s->GetLocal(i);
    ASSERT_NE(lx, nullptr);
    auto* array = static_cast<IKXX_ArrayVariable*>(lx);
    ASSERT_EQ(array->GetElementCount(), 10);
    IKXX_Variable* last = array->GetElement(9);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->GetName(), L"[10]");
    EXPECT_STREQ(last->GetValueText(), L"30");
    for (const wchar_t* outside : {L"lx[0]", L"lx[11]", L"ll_ten[10]", L"ll_grid[4,1]", L"ll_grid[1,3]"}) {
      IKXX_Variable* v = s->CreateWatch(outside, 0);
      if (!v) continue;
      EXPECT_NE(v->GetVariableKind(), KXX_VAR_SIMPLE) << Narrow(outside);
      v->Destroy(1);
    }
    s->Continue();
  });
  Break(L"u_p.of_f", 13);
  Run(L"new u_p\ncall u_p.of_f\nline 13\nreturn\n");
  EXPECT_EQ(host_.next, 1u);
}

// A breakpoint on a global variable enabled before any run has played is valid, and the
// first run stops when the global changes, with the new value to read.
TEST_F(Debugger, GlobalBreakpointEnabledBeforeTheFirstRun) {
  IKXX_VariableBreakpoint* global = debug_->AddVariableBreakpoint(L"gi_count", KXX_SCOPE_GLOBAL);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->SetEnabled(1), 1);
  EXPECT_EQ(global->IsValid(), 1);
  IKXX_Variable* before = debug_->CreateWatch(L"gi_count", 0);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->GetVariableKind(), KXX_VAR_SIMPLE);
  EXPECT_STREQ(before->GetValueText(), L"7");
  before->Destroy(1);
  int kind = -1;
  std::wstring value;
  host_.stops.push_back([&](IKXX_DebugSession* s, IKXX_BreakBase* reason) {
    kind = reason->GetBreakKind();
    IKXX_Variable* seen = s->CreateWatch(L"gi_count", 0);
    if (seen) {
      value = seen->GetValueText();
      seen->Destroy(1);
    }
    s->Continue();
  });
  Run(L"call u_p.of_f\nline 13\nset gi_count 9\nline 15\nreturn\n");
  EXPECT_EQ(host_.next, 1u);
  EXPECT_EQ(kind, KXX_BREAK_VARIABLE);
  EXPECT_EQ(value, L"9");
}

// A session destroyed without Release leaves no callback behind: the run goes on with
// nobody to call.
TEST_F(Debugger, DestroyedSessionIsNotCalled) {
  auto create = reinterpret_cast<KXX_CreateDebugSessionFn>(
      reinterpret_cast<void*>(GetProcAddress(library_, "KX_CreateDebugSession")));
  IKXX_DebugSession* other = create(&record_);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->SetExceptionBreak(L"Korlang/", KXX_EXCEPTION_BREAK), 0);
  other->Destroy(1);
  EXPECT_EQ(Run(L"call u_p.of_f\nline 13\nthrow e_bad\n").lastResume, 0);
}

// Random run scripts against a host that reads everything at each stop and resumes at
// random: every script ends, with an error or not, and the session stays usable.
TEST_F(Debugger, FuzzedRunScripts) {
  std::mt19937 random(47);
  Break(L"u_p.of_f", 13);
  Break(L"u_p.of_g", 4);
  debug_->SetExceptionBreak(L"Korlang/", KXX_EXCEPTION_BREAK);
  IKXX_VariableBreakpoint* watch = debug_->AddVariableBreakpoint(L"gi_count", KXX_SCOPE_GLOBAL);
  ASSERT_NE(watch, nullptr);
  int stops = 0;
  std::function<void(IKXX_DebugSession*, IKXX_BreakBase*)> look = [&](IKXX_DebugSession* s, IKXX_BreakBase*) {
    ++stops;
    if (!watch->IsEnabled()) watch->SetEnabled(1);
    for (int32_t i = 0, n = s->GetFrameCount(); i < n; ++i) s->GetFrame(i)->GetScriptName();
    s->SetCurrentFrame(static_cast<int32_t>(random() % 4));
    for (int32_t i = 0, n = s->RefreshLocals(); i < n; ++i) s->GetLocal(i)->GetValueText();
    for (int32_t i = 0, n = s->RefreshShared(); i < n; ++i) s->GetShared(i)->HasChildren();
    for (int32_t i = 0, n = s->RefreshGlobals(); i < n; ++i) s->GetGlobal(i)->GetValueText();
    for (int32_t i = 0, n = s->RefreshInstances(); i < n; ++i) s->GetInstances(i)->GetInstanceCount();
    if (IKXX_ObjectVariable* self = s->GetThisObject()) self->GetMemberCount();
    switch (random() % 6) {
      case 0:
        s->Continue();
        break;
      case 1:
        s->StepKind1();
        break;
      case 2:
        s->StepKind2();
        break;
      case 3:
        s->StepKind3();
        break;
      case 4:
        s->RunToLine(static_cast<int32_t>(random() % 20));
        break;
      default:
        s->SetNextLine(static_cast<int32_t>(random() % 20));
        s->Continue();
        break;
    }
    host_.stops.push_back(look);
  };
  // Mostly statements that fit the frame they are played in, now and then one that does
  // not (the run then ends with its error).
  const std::vector<std::wstring> any = {
      L"set gi_count 9", L"new w_main",   L"new u_p",          L"throw e_bad",    L"",
      L"# note",         L"set this.x 2", L"set nothing 1",    L"new nothing",    L"line -1",
      L"line x",         L"call u_p",     L"call w_main.of_f", L"set lb_b maybe", L"throw u_p"};
  const std::vector<std::wstring> inF = {L"line 13",
                                         L"line 15",
                                         L"line 16",
                                         L"line 17",
                                         L"set li_total 4",
                                         L"set ll_grid[2,2] 3",
                                         L"set lx[11] 1",
                                         L"set as \"quoted\"",
                                         L"set ld_d 2024-13-40",
                                         L"set ld_d 2024-02-03"};
  const std::vector<std::wstring> inG = {L"line 3", L"line 4", L"line 5", L"set li_n 7"};
  for (int round = 0; round < 300; ++round) {
    host_.stops.assign(1, look);
    host_.next = 0;
    std::wstring script;
    std::vector<bool> frames;  // true: of_f
    for (int k = 0, n = static_cast<int>(random() % 40); k < n; ++k) {
      const unsigned pick = random() % 20;
      if (frames.empty() || pick < 2) {
        const bool f = random() % 2;
        script += f ? L"call u_p.of_f\n" : L"call u_p.of_g\n";
        frames.push_back(f);
      } else if (pick < 4) {
        script += L"return\n";
        frames.pop_back();
      } else if (pick == 4) {
        script += any[random() % any.size()] + L"\n";
      } else {
        const auto& list = frames.back() ? inF : inG;
        script += list[random() % list.size()] + L"\n";
      }
    }
    RtDebugRunResult result{};
    RtDebugRun(session_, group_, script.c_str(), &result);
  }
  EXPECT_GT(stops, 300);
  EXPECT_EQ(debug_->GetFrameCount(), 0);
  EXPECT_NE(debug_->FindType(L"u_p"), nullptr);
}

// Signals: the first starts debugging; after Stop every signal reports 5.
TEST_F(Debugger, SignalAndStop) {
  EXPECT_EQ(debug_->SignalHost(), 0);
  EXPECT_EQ(debug_->Stop(), 0);
  EXPECT_EQ(debug_->SignalHost(), 0);
  EXPECT_EQ(debug_->SignalHost(), 0);
  EXPECT_EQ(host_.states, (std::vector<int>{4, 5, 5}));
  EXPECT_EQ(RtStopRequested(session_), 1);
}

// The library carries the debugger libraries' message table.
TEST(KxdebuggerModule, MessageTable) {
  HMODULE module = LoadLibraryW(L"kxdebugger.dll");
  ASSERT_NE(module, nullptr);
  const struct {
    UINT id;
    const wchar_t* text;
  } cases[] = {{10242,
                L"Could not connect to Korvexstudio remote debugging component in Harbex. Please make sure it "
                L"is installed correctly"},
               {10246, L"An unknown error has occurred"},
               {10247, L"Connecting to server %s..."},
               {10250, L"Launching application: \"%s\"..."},
               {10253, L"Debug"}};
  for (const auto& c : cases) {
    wchar_t text[1024] = L"";
    EXPECT_GT(LoadStringW(module, c.id, text, 1024), 0) << c.id;
    EXPECT_STREQ(text, c.text);
  }
  wchar_t none[16] = L"";
  EXPECT_EQ(LoadStringW(module, 10252, none, 16), 0);
}

}  // namespace
