// The thread setting and the library's one parallel loop.
//
// A threaded routine cuts its work (sources, pairs) into chunks of a size
// that depends on the problem only, never on the thread count. Each chunk
// runs on a worker into one of a few partial buffers; the calling thread
// combines finished buffers strictly in chunk order. So the sequence of
// floating additions is the same on any number of threads, and results are
// identical bit for bit on 1, 2 or 15 threads.
//
// Workers make no host call (no console line, no interrupt poll). While
// they run, the calling thread polls for an interrupt at least every
// poll_interval; an interrupt, or an exception thrown by a worker or by a
// merge, stops the other workers after their current chunk, joins them all
// and is rethrown on the calling thread, the first one only.
//
// Memory: at most buffers_for(threads) partial buffers exist at once (two
// per thread, one with one thread), so a routine's scratch is that many
// times its per-buffer bytes, whatever the problem's chunk count.
#ifndef TARNWICK_CORE_THREADS_H
#define TARNWICK_CORE_THREADS_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "tarnwick/threads.h"

namespace tarnwick {

// Items 0..items-1 cut into consecutive chunks: of `size` items each (the
// last may be shorter), or at given bounds, chunk c holding the items
// [bounds[c], bounds[c + 1]) (bounds ascending from 0, the last = items).
// Either way the cuts must follow from the problem alone.
class chunk_plan {
 public:
  chunk_plan(std::size_t items, std::size_t size) : items_(items), size_(std::max<std::size_t>(1, size)) {}
  explicit chunk_plan(std::vector<std::size_t> bounds)
      : items_(bounds.empty() ? 0 : bounds.back()), bounds_(std::move(bounds)) {}

  std::size_t count() const {
    if (!bounds_.empty()) return bounds_.size() - 1;
    return items_ == 0 ? 0 : (items_ + size_ - 1) / size_;
  }
  std::size_t begin(std::size_t chunk) const {
    return bounds_.empty() ? chunk * size_ : bounds_[chunk];
  }
  std::size_t end(std::size_t chunk) const {
    return bounds_.empty() ? std::min(items_, (chunk + 1) * size_) : bounds_[chunk + 1];
  }

 private:
  std::size_t items_ = 0, size_ = 1;
  std::vector<std::size_t> bounds_;
};

// The calling thread's poll interval while workers run.
constexpr std::chrono::milliseconds poll_interval{100};

// Partial buffers a run on `threads` threads keeps at most.
inline std::size_t buffers_for(int threads) {
  return threads <= 1 ? 1 : 2 * static_cast<std::size_t>(threads);
}

namespace detail {
// work(chunk, buffer) on the workers (on the calling thread when one
// thread is used or there is one chunk), merge(chunk, buffer) on the
// calling thread in increasing chunk order once that chunk's work is done.
// Buffer numbers lie in 0..buffers_for(threads)-1; a buffer is handed to a
// new chunk only after its merge.
void run_chunks(std::size_t chunks, int threads,
                const std::function<void(std::size_t, std::size_t)>& work,
                const std::function<void(std::size_t, std::size_t)>& merge);
}  // namespace detail

// Runs work(begin, end, partial) over the items [begin, end) of every
// chunk of `plan` on up to `threads` threads (0: the setting) and
// merge(chunk, partial) on the calling thread in chunk order. `make()` builds one partial buffer (on the calling
// thread, before any work starts); work must leave the buffer in the state
// merge reads, whatever a previous chunk left there.
template <class Make, class Work, class Merge>
void parallel_chunks(const chunk_plan& plan, int threads, Make make, Work work, Merge merge) {
  const std::size_t chunks = plan.count();
  if (chunks == 0) return;
  const int t = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(thread_count(threads)), chunks));
  using partial_type = decltype(make());
  std::vector<partial_type> partials;
  const std::size_t buffers = buffers_for(t);
  partials.reserve(buffers);
  for (std::size_t b = 0; b < buffers; ++b) partials.push_back(make());
  detail::run_chunks(
      chunks, t,
      [&](std::size_t chunk, std::size_t b) { work(plan.begin(chunk), plan.end(chunk), partials[b]); },
      [&](std::size_t chunk, std::size_t b) { merge(chunk, partials[b]); });
}

// Shared sums that the workers add into themselves, in chunk order: the
// sums are cut into ranges, and each range takes the chunks strictly one
// after the other (chunk c adds there once chunk c - 1 has), so every sum
// receives its additions in the order of a one-thread loop while different
// chunks fill different ranges at once. Chunks are claimed in increasing
// order by running workers, so the chunk a range waits for is always being
// worked on. Used from the work of parallel_chunks; a worker that fails
// must do so inside guard(), so that workers waiting on its ranges rethrow
// its failure rather than wait for ever.
class ordered_ranges {
 public:
  explicit ordered_ranges(std::size_t ranges) : next_(std::max<std::size_t>(1, ranges)) {
    for (auto& k : next_) k.store(0);
  }
  std::size_t count() const { return next_.size(); }

  // add(range) for every range in turn, each once chunk - 1 has added there.
  template <class Add>
  void add_in_order(std::size_t chunk, Add add) {
    for (std::size_t k = 0; k < next_.size(); ++k) {
      wait_for(k, chunk);
      add(k);
      next_[k].store(chunk + 1, std::memory_order_release);
    }
  }

  // f() alone, once every earlier chunk has added into every range.
  template <class F>
  void alone_in_order(std::size_t chunk, F f) {
    for (std::size_t k = 0; k < next_.size(); ++k) wait_for(k, chunk);
    f();
    for (auto& k : next_) k.store(chunk + 1, std::memory_order_release);
  }

  template <class Body>
  void guard(Body body) {
    try {
      body();
    } catch (...) {
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (!failure_) failure_ = std::current_exception();
      }
      failed_.store(true);
      throw;
    }
  }

 private:
  void wait_for(std::size_t range, std::size_t chunk) {
    while (next_[range].load(std::memory_order_acquire) != chunk) {
      if (failed_.load()) {
        std::lock_guard<std::mutex> hold(lock_);
        std::rethrow_exception(failure_);
      }
      std::this_thread::yield();
    }
  }

  std::vector<std::atomic<std::size_t>> next_;
  std::mutex lock_;
  std::exception_ptr failure_;
  std::atomic<bool> failed_{false};
};

}  // namespace tarnwick

#endif
