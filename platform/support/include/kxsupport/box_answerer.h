// Answers this process's message boxes as a user would, on a thread of its own (header
// only): for each caption in turn, the first box with it is clicked on the button given,
// and its caption and text are kept.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kxsupport/dialog_script.h"

namespace kxsupport {

class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::vector<std::pair<std::wstring, int>> answers) : answers_(std::move(answers)) {
    thread_ = std::thread([this] { run(); });
  }
  ~BoxAnswerer() { finish(); }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  // Stops answering and gives the texts of the boxes answered.
  std::vector<std::wstring> finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return texts_;
  }
  // The captions of the boxes answered, in order (read after finish).
  const std::vector<std::wstring>& captions() const { return captions_; }

 private:
  // Answers until the test stops it: a box that comes late, on a loaded machine, is still
  // answered, so the call waiting on it returns (a box that never comes is the test
  // runner's timeout to find). Boxes of other programs on the desktop are left alone.
  void run() {
    size_t next = 0;
    while (!stop_ && next < answers_.size()) {
      HWND box = FindProcessDialog(answers_[next].first.c_str());
      if (box && IsWindowVisible(box)) {
        wchar_t text[512] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 512);
        texts_.push_back(text);
        captions_.push_back(answers_[next].first);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(answers_[next].second, BN_CLICKED), 0);
        ++next;
        const DWORD until = GetTickCount() + 20000;
        while (IsWindow(box) && GetTickCount() < until) Sleep(20);
      }
      Sleep(20);
    }
  }
  std::vector<std::pair<std::wstring, int>> answers_;
  std::vector<std::wstring> texts_;
  std::vector<std::wstring> captions_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace kxsupport
