// kx_add_test: FOCUS
// The retrieval criteria dialog driven from a second thread as a user would: it finds
// the dialog by its caption, types into the criteria grid (the control's accept-text
// message) and confirms or cancels. OK gives the SELECT with the criteria added and
// keeps the typed rows for the next dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "control/dialog_criteria.h"
#include "control/tests/paint_fixture.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/utf8.h"

namespace {

using kxsupport::Narrow;

constexpr wchar_t kCaption[] = L"Specify Retrieval Criteria";
constexpr int kGrid = 111;

std::wstring Source(const std::wstring& retrieve, const std::wstring& nameColumn = L"dbname=\"q.s\"",
                    const std::wstring& idGob = L"", bool idCriteria = true) {
  return L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
         L"table(column=(type=long name=id dbname=\"q.id\"" +
         std::wstring(idCriteria ? L" criteria.dialog=yes" : L"") +
         L") "
         L"column=(type=char(20) name=s " +
         nameColumn +
         L" criteria.dialog=yes) "
         L"column=(type=number name=n dbname=\"q.n\") retrieve=\"" +
         retrieve +
         L"\")\r\n"
         L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"50\" name=id " +
         idGob +
         L")\r\n"
         L"column(band=detail id=2 x=\"60\" y=\"0\" height=\"20\" width=\"50\" name=s)\r\n"
         L"column(band=detail id=3 x=\"120\" y=\"0\" height=\"20\" width=\"50\" name=n)\r\n";
}

// Serves the next criteria dialog of the process: each step gets the dialog and its
// grid; the steps run on the watcher thread, their messages on the dialog's.
class Watcher {
 public:
  using Step = std::function<void(HWND dialog, HWND grid)>;
  explicit Watcher(std::vector<Step> steps) : steps_(std::move(steps)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Watcher() {
    done_ = true;
    thread_.join();
  }
  // The call that would have shown the dialog has returned: stop waiting.
  void Done() { done_ = true; }
  bool Found() const { return found_; }

 private:
  void Run() {
    HWND dialog = nullptr;
    for (int i = 0; i < 500 && !dialog && !done_; ++i) {  // a bounded wait for it to appear
      // Shown once its set-up is done.
      dialog = kxsupport::FindProcessDialog(kCaption);
      if (dialog && !IsWindowVisible(dialog)) dialog = nullptr;
      if (!dialog) Sleep(10);
    }
    if (!dialog) return;
    found_ = true;
    for (const Step& step : steps_) step(dialog, GetDlgItem(dialog, kGrid));
  }
  std::vector<Step> steps_;
  std::atomic<bool> found_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

Watcher::Step Type(const wchar_t* text) {
  return [text](HWND, HWND grid) { SendMessageW(grid, 1338, 0, reinterpret_cast<LPARAM>(text)); };
}
Watcher::Step Press(int id) {
  return [id](HWND dialog, HWND) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
}

// Runs `work` on the dialog's thread (the grid's describe may only run there), by a
// message to a subclass of the dialog.
constexpr UINT kRunHere = WM_APP + 77;
WNDPROC dialogProcedure = nullptr;
LRESULT CALLBACK RunHereProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunHere) {
    (*reinterpret_cast<std::function<void()>*>(lParam))();
    return 0;
  }
  return CallWindowProcW(dialogProcedure, window, message, wParam, lParam);
}
Watcher::Step OnDialogThread(std::function<void(HWND grid)> work) {
  return [work](HWND dialog, HWND grid) {
    dialogProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RunHereProcedure)));
    std::function<void()> call = [&] { work(grid); };
    SendMessageW(dialog, kRunHere, 0, reinterpret_cast<LPARAM>(&call));
    SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dialogProcedure));
  };
}
std::wstring DescribeGrid(HWND grid, const std::wstring& request) {
  wchar_t* text = gvDescribeWindow(grid, request.c_str());
  std::wstring out = text ? text : L"(null)";
  if (text) gvFreeWindowText(grid, text);
  return out;
}

class CriteriaDialog : public ::testing::Test {
 protected:
  void SetUp() override { KcSetQuiet(1); }
  void Open(const std::wstring& source) {
    control_ = std::make_unique<painttest::Control>(source, 300, 200);
    ASSERT_TRUE(control_->ok()) << Narrow(control_->error);
    instance_ = control_->instance;
    instance_->modeFlags &= ~GV_MODE_NOUSERPROMPT;
  }
  // Runs the dialog while the watcher serves it: the answer, "(null)" for none.
  std::wstring Run(const wchar_t* select, std::vector<Watcher::Step> steps, bool* found = nullptr, int returnData = 0,
                   const wchar_t* data = nullptr) {
    wchar_t* result = nullptr;
    {
      Watcher watcher(std::move(steps));
      result = gvCriteriaDialog(instance_, select, returnData, data);
      watcher.Done();
      if (found) *found = watcher.Found();
    }
    std::wstring out = result ? result : L"(null)";
    if (result) KcPoolFree(instance_->pool, result);
    return out;
  }

  std::unique_ptr<painttest::Control> control_;
  GVInstance* instance_ = nullptr;
};

constexpr wchar_t kSelect[] = L"select q.id, q.s, q.n from q";

TEST_F(CriteriaDialog, OkGivesTheSelectWithTheTypedCriteriaAndKeepsThem) {
  Open(Source(kSelect));
  bool found = false;
  EXPECT_EQ(Run(kSelect, {Type(L"> 1"), Press(IDOK)}, &found), L"select q.id, q.s, q.n from q where (((q.id >  1)))");
  EXPECT_TRUE(found);
  // The next dialog starts with the rows typed before.
  EXPECT_EQ(Run(kSelect, {Press(IDOK)}), L"select q.id, q.s, q.n from q where (((q.id >  1)))");
  // With the data flag the kept rows come back instead.
  const std::wstring data = Run(kSelect, {Press(IDOK)}, nullptr, 1, L"= 5\tann\n");
  EXPECT_EQ(data.substr(0, 4), L"= 5\t") << Narrow(data);
  EXPECT_EQ(Run(kSelect, {Press(IDOK)}), L"select q.id, q.s, q.n from q where (((q.id =  5) and (q.s = 'ann')))");
}

TEST_F(CriteriaDialog, CancelGivesNothingAndConfirmingNoCriteriaKeepsNone) {
  Open(Source(kSelect));
  EXPECT_EQ(Run(kSelect, {Type(L"> 1"), Press(IDCANCEL)}), L"(null)");
  EXPECT_EQ(Run(kSelect, {Press(IDOK)}), kSelect);
  EXPECT_EQ(instance_->criteriaData, nullptr);
}

TEST_F(CriteriaDialog, ARequiredColumnLeftEmptyKeepsTheDialogOpen) {
  Open(Source(kSelect, L"dbname=\"q.s\"", L"criteria.required=yes"));
  std::vector<Watcher::Step> steps = {Press(IDOK), [](HWND dialog, HWND) { EXPECT_TRUE(IsWindow(dialog)); }, Type(L"7"),
                                      Press(IDOK)};
  EXPECT_EQ(Run(kSelect, steps), L"select q.id, q.s, q.n from q where (((q.id =  7)))");
}

TEST_F(CriteriaDialog, TheGridCarriesOverDropDownListsAndCheckBoxValues) {
  // id: a drop-down list with a values text; s: a check box with on, off and other
  // values ("/" in one of them); n: a plain edit. All three take criteria.
  Open(
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
      L"table(column=(type=long name=id dbname=\"q.id\" criteria.dialog=yes values=\"one\t1/t~\"wo\t2/\") "
      L"column=(type=char(20) name=s dbname=\"q.s\" criteria.dialog=yes) "
      L"column=(type=number name=n dbname=\"q.n\" criteria.dialog=yes) retrieve=\"select q.id, q.s, q.n from q\")\r\n"
      L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"50\" name=id ddlb.limit=0 ddlb.sorted=yes)\r\n"
      L"column(band=detail id=2 x=\"60\" y=\"0\" height=\"20\" width=\"50\" name=s checkbox.text=\"Hired\" "
      L"checkbox.on=\"Y\" checkbox.off=\"N/A\" checkbox.other=\"?\")\r\n"
      L"column(band=detail id=3 x=\"120\" y=\"0\" height=\"20\" width=\"50\" name=n)\r\n");
  std::wstring values1, values2, sorted, values3, objects;
  std::vector<std::wstring> arrows;
  auto look = [&](HWND grid) {
    values1 = DescribeGrid(grid, L"#1.values");
    sorted = DescribeGrid(grid, L"column_1.ddlb.sorted");
    values2 = DescribeGrid(grid, L"#2.values");
    values3 = DescribeGrid(grid, L"column_3.ddlb.autohscroll");
    objects = DescribeGrid(grid, L"gridvale.objects");
    for (size_t at = 0; at < objects.size();) {
      size_t end = objects.find(L'\t', at);
      if (end == std::wstring::npos) end = objects.size();
      const std::wstring name = objects.substr(at, end - at);
      at = end + 1;
      if (DescribeGrid(grid, name + L".type") == L"text" && DescribeGrid(grid, name + L".font.face") == L"Wingdings")
        arrows.push_back(DescribeGrid(grid, name + L".x") + L" " + DescribeGrid(grid, name + L".text"));
    }
    const std::wstring x1 = DescribeGrid(grid, L"column_1.x"), x2 = DescribeGrid(grid, L"column_2.x");
    EXPECT_EQ(arrows, (std::vector<std::wstring>{x1 + L" \u00F2", x2 + L" \u00F2"})) << Narrow(objects);
  };
  EXPECT_EQ(Run(kSelect, {OnDialogThread(look), Type(L"2"), Press(IDOK)}),
            L"select q.id, q.s, q.n from q where (((q.id =  2)))");
  EXPECT_EQ(values1, L"one\t1/t\"wo\t2/");
  EXPECT_EQ(sorted, L"yes");
  EXPECT_EQ(values2, L"Y\tY/N//A\tN//A/?\t?/");
  EXPECT_EQ(values3, L"?");  // a plain edit gets no list
}

TEST_F(CriteriaDialog, NamesWithQuotesAndTildesReachTheGridIntact) {
  // Without the tilde rule the quote would end the grid's dbname early and the grid
  // would not compile: no criteria could be typed.
  Open(Source(kSelect, L"dbname=\"q.~\"odd~~name~\"\"", L"", false));
  EXPECT_EQ(Run(kSelect, {Type(L"abc"), Press(IDOK)}),
            L"select q.id, q.s, q.n from q where (((q.\"odd~name\" = 'abc')))");
}

TEST_F(CriteriaDialog, NoDialogWhenSuppressedOrWhenTheSelectTakesNoCriteria) {
  Open(Source(kSelect));
  instance_->modeFlags |= GV_MODE_NOUSERPROMPT;
  bool found = true;
  EXPECT_EQ(Run(kSelect, {}, &found), L"(null)");
  instance_->modeFlags &= ~GV_MODE_NOUSERPROMPT;
  Open(Source(L"select q.id, q.s, q.n from q union select 1, 'x', 2"));
  EXPECT_EQ(Run(kSelect, {}, &found), L"(null)");
  EXPECT_FALSE(found);
}

}  // namespace
