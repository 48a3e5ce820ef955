/*
 * Sends boxes through one atomic function pointer, which starts as WriteBoxToStderr and never
 * becomes null, so ShowBox calls it unchecked.
 */
#include "app/message.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<MessageHandler> handler{WriteBoxToStderr};

}  // namespace

std::uint32_t ShowMessage(const char* caption, const char* text) {
  return ShowBox({BoxKind::Message, caption, text});
}

std::uint32_t ShowBox(const BoxRequest& box) {
  return handler.load(std::memory_order_acquire)(box);
}

MessageHandler SetMessageHandler(MessageHandler next) {
  // Swapping in one step returns exactly the handler replaced, even when two threads install at
  // once.
  return handler.exchange(next ? next : WriteBoxToStderr, std::memory_order_acq_rel);
}

std::uint32_t WriteBoxToStderr(const BoxRequest& box) {
  std::fprintf(stderr, "%s: %s\n", box.caption, box.text);
  return 1;
}
