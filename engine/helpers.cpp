// The helper threads: started once, each waits for a search, runs it with its
// own worker and reports back that it is done.
#include "engine/helpers.h"

HelperPool::~HelperPool() { stop_threads(); }

void HelperPool::stop_threads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
  quit_ = false;
}

void HelperPool::resize(int count, TranspositionTable& table, const Clocks& clocks) {
  stop_threads();
  workers_.clear();
  results_.assign(size_t(count), SearchResult{});
  for (int i = 0; i < count; ++i)
    workers_.push_back(std::make_unique<Worker>(table, clocks, i + 1));
  // Each thread starts from the generation of now, so that it cannot miss a
  // search started before it first looks.
  for (int i = 0; i < count; ++i) threads_.emplace_back(&HelperPool::run, this, i, generation_);
}

void HelperPool::start(const Game& game, const RootMoves& root, const SearchLimits& limits,
                       SearchShare& share) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    game_ = &game;
    root_ = &root;
    limits_ = limits;
    for (auto& w : workers_) w->share = &share;
    running_ = size();
    ++generation_;
  }
  wake_.notify_all();
}

void HelperPool::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
}

void HelperPool::run(int i, unsigned long seen) {
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
    if (quit_) return;
    seen = generation_;
    const Game& game = *game_;
    const RootMoves& root = *root_;
    const SearchLimits limits = limits_;
    lock.unlock();

    results_[size_t(i)] = rootsearch(*workers_[size_t(i)], game, root, limits, nullptr);

    lock.lock();
    if (--running_ == 0) done_.notify_all();
  }
}
