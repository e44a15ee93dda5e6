// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockRunner.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

// Worker threads draw block numbers from one shared atomic counter while the calling thread sleeps
// on a condition variable and wakes to report. runPass starts the workers, waitReporting holds the
// caller until each has counted itself out in m_finished, and the joins follow. The block counter
// and m_finished restart with every pass, while m_done and m_total carry on across passes.
// runInBlocks wraps a single pass, setting the total before it and calling finish after.
BlockRunner::BlockRunner(BlockRunOptions options)
    : m_options(std::move(options))
    , m_threads(
          std::max(1u, m_options.threads != 0 ? m_options.threads : std::thread::hardware_concurrency()))
{
}

unsigned BlockRunner::workersFor(std::size_t items, std::size_t blockSize) const
{
    if (blockSize == 0)
        throw std::invalid_argument("a block holds at least one item");
    // Rounded up: 130 items in blocks of 64 are 3 blocks, so 8 threads give only 3 workers; no
    // items still give 1.
    const std::size_t blocks = (items + blockSize - 1) / blockSize;
    return static_cast<unsigned>(std::clamp<std::size_t>(blocks, 1, m_threads));
}

bool BlockRunner::runPass(std::size_t items, std::size_t blockSize, const BlockWork& work)
{
    // Comes before the test for no items, so a block size of 0 throws even on an empty pass.
    const unsigned workers = workersFor(items, blockSize);
    if (items == 0)
        return cancelled();
    const std::size_t blockCount = (items + blockSize - 1) / blockSize;
    m_nextBlock = 0;
    m_finished = 0;
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back([this, &work, blockCount, blockSize, items, t] {
            for (;;) {
                const std::size_t block = m_nextBlock.fetch_add(1);
                if (block >= blockCount || cancelled())
                    break;
                const std::size_t first = block * blockSize;
                work(first, std::min(first + blockSize, items), t);
            }
            // Under the lock, so the count cannot change between the caller's test of m_finished
            // and its sleep.
            std::lock_guard lock(m_mutex);
            ++m_finished;
            m_allDone.notify_one();
        });
    waitReporting(workers);
    for (std::thread& t : threads)
        t.join();
    return cancelled();
}

void BlockRunner::waitReporting(unsigned workers)
{
    std::unique_lock lock(m_mutex);
    while (m_finished < workers) {
        m_allDone.wait_for(lock, std::chrono::milliseconds(50));
        if (m_options.progress && m_finished < workers) {
            // Released during the callback, so a slow one does not keep workers from counting
            // themselves out.
            lock.unlock();
            m_options.progress(m_done.load(std::memory_order_relaxed), m_total);
            lock.lock();
        }
    }
}

void BlockRunner::finish()
{
    if (m_options.progress)
        m_options.progress(m_done.load(), m_total);
}

bool runInBlocks(std::size_t items, std::size_t blockSize, const BlockRunOptions& options,
                 const BlockWork& work)
{
    BlockRunner runner(options);
    runner.addToTotal(items);
    const bool cancelled =
        runner.runPass(items, blockSize, [&](std::size_t first, std::size_t end, unsigned worker) {
            work(first, end, worker);
            runner.advance(end - first);
        });
    runner.finish();
    return cancelled;
}
