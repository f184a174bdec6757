// The running copy's side of the hand-over (startup/single_copy.hpp): while
// it lives, each later start on the same data folder is answered on the main
// loop, after `bring_forward` ran there.
#pragma once

#include <functional>

#include "startup/single_copy.hpp"

namespace tolvik::app {

class HandOverListener {
 public:
  // Answers nothing when the claim has no socket.
  HandOverListener(const startup::FolderClaim& claim, std::function<void()> bring_forward);
  HandOverListener(const HandOverListener&) = delete;
  HandOverListener& operator=(const HandOverListener&) = delete;
  ~HandOverListener();

 private:
  const startup::FolderClaim& claim_;
  std::function<void()> bring_forward_;
  unsigned source_ = 0;
};

}  // namespace tolvik::app
