// Records every box shown through the message seam while it lives (ShowMessage's and
// ReportError's), on any thread, and puts the previous handler back afterwards.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "app/message.h"

struct ShownMessage {
  std::string caption;
  std::string text;
  friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

class MessageCapture {
 public:
  MessageCapture() : previous_(SetMessageHandler(&Record)) { Clear(); }
  ~MessageCapture() { SetMessageHandler(previous_); }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  std::vector<ShownMessage> Messages() const {
    std::lock_guard lock(Mutex());
    return Shown();
  }
  void Clear() {
    std::lock_guard lock(Mutex());
    Shown().clear();
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<ShownMessage>& Shown() {
    static std::vector<ShownMessage> shown;
    return shown;
  }
  static std::uint32_t Record(const BoxRequest& box) {
    std::lock_guard lock(Mutex());
    Shown().push_back({box.caption, box.text});
    return 1;
  }

  MessageHandler previous_;
};
