// The thread setting and the chunk runner behind parallel_chunks.
#include "core/threads.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "core/console.h"

namespace tarnwick {

namespace {
std::atomic<int> thread_setting{1};

int clamp_count(int count) { return count < 1 ? 1 : count > max_threads ? max_threads : count; }
}  // namespace

void set_threads(int count) { thread_setting.store(clamp_count(count)); }

int threads() { return thread_setting.load(); }

int thread_count(int requested) { return requested > 0 ? clamp_count(requested) : threads(); }

namespace detail {

namespace {

// What the calling thread and the workers share, under `lock`.
struct chunk_queue {
  std::mutex lock;
  std::condition_variable chunk_done, buffer_free;
  std::size_t next_chunk = 0;
  std::vector<std::ptrdiff_t> done;  // per chunk: its buffer once the work is done, else -1
  std::vector<std::size_t> free_buffers;
  bool stop = false;
  std::exception_ptr error;

  // Records the first failure and stops everyone.
  void fail(std::exception_ptr e) {
    std::lock_guard<std::mutex> hold(lock);
    if (!error) error = e;
    stop = true;
    buffer_free.notify_all();
    chunk_done.notify_all();
  }
};

void worker(chunk_queue& q, std::size_t chunks,
            const std::function<void(std::size_t, std::size_t)>& work) {
  for (;;) {
    std::size_t chunk, buffer;
    {
      std::unique_lock<std::mutex> hold(q.lock);
      q.buffer_free.wait(hold, [&] {
        return q.stop || q.next_chunk >= chunks || !q.free_buffers.empty();
      });
      if (q.stop || q.next_chunk >= chunks) return;
      chunk = q.next_chunk++;
      buffer = q.free_buffers.back();
      q.free_buffers.pop_back();
    }
    try {
      work(chunk, buffer);
    } catch (...) {
      q.fail(std::current_exception());
      return;
    }
    std::lock_guard<std::mutex> hold(q.lock);
    q.done[chunk] = static_cast<std::ptrdiff_t>(buffer);
    q.chunk_done.notify_all();
  }
}

// The calling thread's part: merges in chunk order, polling for an
// interrupt at least every poll_interval.
void merge_in_order(chunk_queue& q, std::size_t chunks,
                    const std::function<void(std::size_t, std::size_t)>& merge) {
  using clock = std::chrono::steady_clock;
  auto last_poll = clock::now();
  for (std::size_t next = 0; next < chunks;) {
    std::ptrdiff_t buffer = -1;
    {
      std::unique_lock<std::mutex> hold(q.lock);
      q.chunk_done.wait_for(hold, poll_interval, [&] { return q.stop || q.done[next] >= 0; });
      if (q.stop) return;
      buffer = q.done[next];
    }
    try {
      if (clock::now() - last_poll >= poll_interval || buffer < 0) {
        poll_interrupt();
        last_poll = clock::now();
      }
      if (buffer < 0) continue;
      merge(next, static_cast<std::size_t>(buffer));
    } catch (...) {
      q.fail(std::current_exception());
      return;
    }
    std::lock_guard<std::mutex> hold(q.lock);
    q.free_buffers.push_back(static_cast<std::size_t>(buffer));
    q.buffer_free.notify_one();
    ++next;
  }
}

}  // namespace

void run_chunks(std::size_t chunks, int threads,
                const std::function<void(std::size_t, std::size_t)>& work,
                const std::function<void(std::size_t, std::size_t)>& merge) {
  if (threads <= 1 || chunks <= 1) {
    // On the calling thread: the same chunks, merged as each one ends.
    for (std::size_t c = 0; c < chunks; ++c) {
      poll_interrupt();
      work(c, 0);
      merge(c, 0);
    }
    return;
  }
  chunk_queue q;
  q.done.assign(chunks, -1);
  const std::size_t buffers = buffers_for(threads);
  for (std::size_t b = buffers; b-- > 0;) q.free_buffers.push_back(b);
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads));
  try {
    for (int t = 0; t < threads; ++t)
      pool.emplace_back(worker, std::ref(q), chunks, std::cref(work));
  } catch (...) {
    // The system refused a thread: stop those started and report.
    q.fail(std::current_exception());
  }
  merge_in_order(q, chunks, merge);
  for (std::thread& t : pool) t.join();
  if (q.error) std::rethrow_exception(q.error);
}

}  // namespace detail
}  // namespace tarnwick
