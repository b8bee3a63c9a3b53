// Directed pairs on several threads. Each pair's passes run on a thread's
// own working state (its factorisations change from pass to pass) and its
// own literal matrices, all made on the calling thread; the chunk keeps
// every pair's last pass until this thread adds it, in pair order, so the
// sums do not depend on the threads.
#include <cstddef>
#include <mutex>
#include <vector>

#include "core/threads.h"
#include "electric/dense/laplacian_pairs.h"

namespace tarnwick {
namespace {

// One working state per thread, made (and destroyed) on the calling
// thread: a worker takes one for a chunk and gives it back after. At most
// as many chunks run at once as there are threads, so one is always free.
class work_pool {
 public:
  work_pool(const laplacian_pairs& pairs, const dense_matrix& floored, const dense_matrix& signs,
            int threads) {
    for (int t = 0; t < threads; ++t) {
      works_.push_back(pairs.make_directed_work());
      literals_.push_back(laplacian_pairs::make_literal_matrices(floored, signs));
    }
    for (std::size_t k = works_.size(); k-- > 0;) free_.push_back(k);
  }

  class lease {
   public:
    explicit lease(work_pool& pool) : pool_(pool) {
      std::lock_guard<std::mutex> hold(pool_.lock_);
      index_ = pool_.free_.back();
      pool_.free_.pop_back();
    }
    ~lease() {
      std::lock_guard<std::mutex> hold(pool_.lock_);
      pool_.free_.push_back(index_);
    }
    lease(const lease&) = delete;
    lease& operator=(const lease&) = delete;
    laplacian_pairs::directed_work& work() { return pool_.works_[index_]; }
    laplacian_pairs::literal_matrices& literal() { return pool_.literals_[index_]; }

   private:
    work_pool& pool_;
    std::size_t index_ = 0;
  };

 private:
  std::vector<laplacian_pairs::directed_work> works_;
  std::vector<laplacian_pairs::literal_matrices> literals_;
  std::vector<std::size_t> free_;
  std::mutex lock_;
};

// A chunk's pairs: each one's results and how its passes ended.
struct chunk_records {
  std::vector<laplacian_pairs::directed_pair> pairs;
  std::vector<laplacian_pairs::directed_result> ends;
};

}  // namespace

void laplacian_pairs::add_directed_pairs(
    const dense_matrix& floored, const dense_matrix& signs, const dense_int_matrix& pairs,
    const int* sources, const int* sinks, std::size_t count, double* resistance, double* fidelity,
    int* settled, int threads,
    const std::function<void(std::size_t, const directed_pair&)>& literal_last,
    const std::function<void(std::size_t)>& across, const std::function<void(std::size_t)>& done,
    int* passes) {
  const chunk_plan plan(count, directed_pairs_per_chunk);
  const int used = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(thread_count(threads)), plan.count()));
  work_pool pool(*this, floored, signs, used);
  parallel_chunks(
      plan, used,
      [&] {
        chunk_records c;
        for (std::size_t k = 0; k < directed_pairs_per_chunk; ++k)
          c.pairs.push_back(make_directed_work().out);
        c.ends.assign(directed_pairs_per_chunk, directed_result::across);
        return c;
      },
      [&](std::size_t begin, std::size_t end, chunk_records& c) {
        work_pool::lease held(pool);
        directed_work& work = held.work();
        for (std::size_t i = begin; i < end; ++i) {
          const directed_result ended = solve_directed_pair(floored, signs, pairs, sources[i],
                                                            sinks[i], work, held.literal());
          c.ends[i - begin] = ended;
          // The pair's results go to the record, the record's buffers to
          // the working state for the next pair.
          if (ended != directed_result::across) std::swap(work.out, c.pairs[i - begin]);
        }
      },
      [&](std::size_t chunk, chunk_records& c) {
        for (std::size_t i = plan.begin(chunk); i < plan.end(chunk); ++i) {
          const std::size_t k = i - plan.begin(chunk);
          const directed_pair& pair = c.pairs[k];
          if (c.ends[k] == directed_result::across) {
            across(i);
          } else {
            if (c.ends[k] == directed_result::added)
              add_directed_work(pair);
            else
              literal_last(i, pair);
            resistance[i] = pair.resistance;
            fidelity[i] = pair.fidelity;
            if (settled != nullptr) settled[i] = pair.settled ? 1 : 0;
            if (passes != nullptr) {
              passes[2 * i] = static_cast<int>(pair.literal_passes);
              passes[2 * i + 1] = static_cast<int>(pair.search_steps);
            }
          }
          done(i);
        }
      });
}

}  // namespace tarnwick
