// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work over many items split in blocks that worker threads take in turn: a
// thread that finishes early takes the next block instead of waiting for
// the slowest. The calling thread only waits: it reports the progress now
// and then and once at the end, so the callback never runs on a worker.
// Cancelling is a flag anyone may set; the workers take no block once it is
// set, and a block's work looks at it as often as it needs to stop within
// milliseconds (BlockRunner::cancelled).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

// Called on the calling thread: units done of the total.
using BlockProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct BlockRunOptions {
    unsigned threads = 0; // 0: every core the machine reports
    BlockProgress progress;
    // Set from anywhere; the run then stops as soon as its work sees it.
    const std::atomic<bool>* cancel = nullptr;
};

// The work of one block: items [first, end), run by worker `worker` (0 to
// the pass's worker count − 1; one block at a time each, so a worker's own
// tallies need no lock).
using BlockWork = std::function<void(std::size_t first, std::size_t end, unsigned worker)>;

// One or more passes over blocks of items under one progress: the units
// done add up over the passes, the total may grow between them, and the
// closing report (finish) comes once after the last.
class BlockRunner {
public:
    explicit BlockRunner(BlockRunOptions options);

    // The threads asked for: options.threads, or every core for 0; at least 1.
    unsigned threads() const { return m_threads; }
    // The workers a pass of `items` in blocks of `blockSize` starts: one per
    // block at most.
    unsigned workersFor(std::size_t items, std::size_t blockSize) const;

    // What the progress counts in all; called between passes.
    void addToTotal(std::uint64_t units) { m_total += units; }
    // From the workers, as their blocks go on.
    void advance(std::uint64_t units) { m_done.fetch_add(units, std::memory_order_relaxed); }
    bool cancelled() const { return m_options.cancel && m_options.cancel->load(std::memory_order_relaxed); }

    // Runs `work` over [0, items) in blocks of `blockSize` (the last may be
    // shorter) on workersFor() threads, reporting the progress every 50 ms
    // until every worker has stopped, and joins them. True when cancelled.
    bool runPass(std::size_t items, std::size_t blockSize, const BlockWork& work);

    // The closing report: the progress once more, as it stands at the end.
    void finish();

private:
    void waitReporting(unsigned workers);

    BlockRunOptions m_options;
    unsigned m_threads = 1;
    std::uint64_t m_total = 0;
    std::atomic<std::uint64_t> m_done { 0 };
    std::atomic<std::size_t> m_nextBlock { 0 };
    std::mutex m_mutex;
    std::condition_variable m_allDone;
    unsigned m_finished = 0;
};

// One pass with its closing report, the progress counted in items as each
// block ends. True when cancelled.
bool runInBlocks(std::size_t items, std::size_t blockSize, const BlockRunOptions& options,
                 const BlockWork& work);
