// Post-and-get round trips between two threads: each side posts to the other's queue and
// takes the answer with GetMsg, as the main and drawing threads do.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/messages.h"

namespace {

constexpr pm::Msg UM_PING = pm::WM_USER + 1;
constexpr pm::Msg UM_STOP = pm::WM_USER + 2;

// The far side: answers every ping on its own thread until told to stop.
void Answer(std::atomic<std::uint32_t>* ownQueue, const std::atomic<std::uint32_t>* peerQueue) {
  const pm::Hab hab = pm::Initialize(0);
  *ownQueue = pm::CreateMsgQueue(hab, 150).id;
  while (peerQueue->load() == 0) std::this_thread::yield();
  const pm::Hmq peer{peerQueue->load()};
  pm::Qmsg m;
  while (pm::GetMsg(hab, &m, {}, 0, 0) && m.msg != UM_STOP)
    pm::PostQueueMsg(peer, UM_PING, m.mp1, 0);
  pm::Terminate(hab);
}

// Round trips from the calling thread; the number of round trips is `count`.
void PingPong(std::int64_t count, const std::atomic<std::uint32_t>* peerQueue, pm::Hab hab) {
  while (peerQueue->load() == 0) std::this_thread::yield();
  const pm::Hmq peer{peerQueue->load()};
  pm::Qmsg m;
  for (std::int64_t i = 0; i < count; ++i) {
    pm::PostQueueMsg(peer, UM_PING, static_cast<pm::MParam>(i), 0);
    pm::GetMsg(hab, &m, {}, 0, 0);
  }
  pm::PostQueueMsg(peer, UM_STOP, 0, 0);
}

// Two threads of their own, neither of them the one that runs Qt.
void BM_PostGetRoundTrip_Workers(benchmark::State& state) {
  const std::int64_t trips = state.range(0);
  for (auto _ : state) {
    std::atomic<std::uint32_t> a{0}, b{0};
    std::chrono::steady_clock::duration took{};
    std::thread far(Answer, &b, &a);
    std::thread near([&] {
      const pm::Hab hab = pm::Initialize(0);
      a = pm::CreateMsgQueue(hab, 150).id;
      while (b.load() == 0) std::this_thread::yield();
      const auto start = std::chrono::steady_clock::now();
      PingPong(trips, &b, hab);
      took = std::chrono::steady_clock::now() - start;
      pm::Terminate(hab);
    });
    near.join();
    far.join();
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  state.SetItemsProcessed(state.iterations() * trips);
}
BENCHMARK(BM_PostGetRoundTrip_Workers)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The main thread, whose GetMsg runs Qt's event processing, against a worker.
void BM_PostGetRoundTrip_MainAndWorker(benchmark::State& state) {
  const std::int64_t trips = state.range(0);
  const pm::Hab hab = pm::Initialize(0);
  std::atomic<std::uint32_t> a{pm::CreateMsgQueue(hab, 150).id}, b{0};
  for (auto _ : state) {
    b = 0;
    std::thread far(Answer, &b, &a);
    const auto start = std::chrono::steady_clock::now();
    PingPong(trips, &b, hab);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    far.join();
  }
  pm::Terminate(hab);
  state.SetItemsProcessed(state.iterations() * trips);
}
BENCHMARK(BM_PostGetRoundTrip_MainAndWorker)
    ->Arg(200000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
