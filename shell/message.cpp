/*
 * Holds the report handler in one atomic pointer, so that a report and a replacement may come from
 * different threads.
 */
#include "shell/message.h"

#include <atomic>
#include <cstdio>

namespace {

std::uint32_t WriteToStderr(const char* caption, const char* text) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  return 1;
}

std::atomic<MessageHandler> handler{WriteToStderr};

}  // namespace

std::uint32_t ShowMessage(const char* caption, const char* text) {
  return handler.load(std::memory_order_acquire)(caption, text);
}

MessageHandler SetMessageHandler(MessageHandler next) {
  // Null becomes WriteToStderr, so ShowMessage can call without a check.
  return handler.exchange(next ? next : WriteToStderr, std::memory_order_acq_rel);
}
