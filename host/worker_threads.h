// Independent tasks run on worker threads that live inside one call: created
// and joined by runTasks, so nothing outlives it. Plain C++ for the kernels:
// tasks never touch the host, and the calling thread, which takes part in
// the work, is the only one that polls it (Workers::interrupted, a function
// the gateway hands down, as it hands down Scratch). The caller fixes the
// tasks by the size of the work; which thread runs a task never changes what
// it writes, so results are the same bits for any thread count.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

// Below this much work (bytes written, or a like measure) a call starts no
// thread: starting and joining one costs tens of microseconds.
constexpr int64_t threadedWorkMinimum = int64_t{1} << 20;

struct Workers {
    int threads = 1;                     // at most this many, the calling thread one of them
    bool (*interrupted)() = nullptr;     // the host's interrupt flag; null where it has none
    // Less work than this runs on the calling thread alone. Checks lower it,
    // so that small inputs take the threaded paths too.
    int64_t threadedFrom = threadedWorkMinimum;
};

// The most threads a call uses, so that per-thread state can sit in fixed arrays.
constexpr int maximumWorkers = 256;

// The threads worth starting for `work` split into `tasks`.
inline int threadsFor(const Workers &workers, int64_t tasks, int64_t work)
{
    if (work < workers.threadedFrom || workers.threads <= 1)
        return 1;
    const int64_t most = workers.threads < maximumWorkers ? workers.threads : maximumWorkers;
    return static_cast<int>(tasks < most ? tasks : most);
}

// Runs task(t, worker) for t = 0..tasks-1 on up to `threads` threads, worker
// in 0..threads-1 naming the thread (for per-thread scratch). A thread that
// cannot be started leaves its share to the others. The calling thread polls
// workers.interrupted between its own tasks, and every pollInterval while
// it waits for the others; once it answers true no task is started, and the
// return, after every thread is joined, is false.
constexpr std::chrono::milliseconds pollInterval{2};

// Threads 1..threads-1, each running work(its number); a thread that cannot
// be started leaves its share to those that were, and to the caller.
template <typename Work>
std::vector<std::thread> startWorkers(int threads, Work &work)
{
    std::vector<std::thread> started;
    try {
        started.reserve(static_cast<size_t>(threads));
        for (int w = 1; w < threads; ++w)
            started.emplace_back(work, w);
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
    return started;
}

template <typename Task>
bool runTasks(const Workers &workers, int threads, int64_t tasks, Task &&task)
{
    std::atomic<int64_t> next{0}, finished{0};
    std::atomic<bool> stop{false};
    std::mutex waiting;
    std::condition_variable allDone;
    // The last task to finish wakes the calling thread at once.
    const auto finish = [&] {
        if (finished.fetch_add(1) + 1 == tasks) {
            std::lock_guard<std::mutex> lock(waiting);
            allDone.notify_one();
        }
    };
    auto work = [&](int worker) {
        for (int64_t t; !stop.load(std::memory_order_relaxed) && (t = next.fetch_add(1)) < tasks;) {
            task(t, worker);
            finish();
        }
    };
    std::vector<std::thread> started = startWorkers(threads, work);
    const auto interrupted = [&] { return workers.interrupted && workers.interrupted(); };
    bool stopped = false;
    for (int64_t t; !stopped && (t = next.fetch_add(1)) < tasks;) {
        task(t, 0);
        finish();
        stopped = interrupted();
    }
    for (std::unique_lock<std::mutex> lock(waiting); !stopped && !started.empty() && finished < tasks;) {
        if (!allDone.wait_for(lock, pollInterval, [&] { return finished >= tasks; }))
            stopped = interrupted();
    }
    stop = stopped;
    for (std::thread &thread : started)
        thread.join();
    return !stopped;
}

// As runTasks, and then(t) for t = 0..tasks-1 in that order on the calling
// thread, each as soon as task t has finished: an ordered sum over the
// tasks' results keeps its order yet runs beside the tasks still to come.
// While the next result is not ready the calling thread runs a task of
// its own if few are under way (with no other thread, all of them), else
// waits for it and polls as runTasks does. Task t starts only once
// then(t - window) has returned, so that tasks may write their results into
// a ring of window slots (slot t % window) that then reads, instead of one
// for every task; a worker whose task is past the window sleeps until then
// catches up, or until the call stops. window is at least 2, so the calling
// thread's own tasks never wait on itself.
template <typename Task, typename Then>
bool runTasksInWindow(const Workers &workers, int threads, int64_t tasks, int64_t window, Task &&task, Then &&then)
{
    window = window < 2 ? 2 : window;
    std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[static_cast<size_t>(tasks)]);
    for (int64_t t = 0; t < tasks; ++t)
        done[t].store(false, std::memory_order_relaxed);
    std::atomic<int64_t> next{0}, taken{0};  // taken: then has returned for tasks below it
    std::atomic<bool> stop{false};
    std::mutex waiting;
    std::condition_variable oneDone, windowMoved;
    const auto run = [&](int64_t t, int worker) {
        task(t, worker);
        std::lock_guard<std::mutex> lock(waiting);
        done[t].store(true, std::memory_order_release);
        oneDone.notify_one();
    };
    const auto inWindow = [&](int64_t t) {
        if (t - window < taken.load())
            return true;
        std::unique_lock<std::mutex> lock(waiting);
        windowMoved.wait(lock, [&] { return stop.load() || t - window < taken.load(); });
        return !stop.load();
    };
    auto work = [&](int worker) {
        for (int64_t t; !stop.load(std::memory_order_relaxed) && (t = next.fetch_add(1)) < tasks && inWindow(t);)
            run(t, worker);
    };
    std::vector<std::thread> started = startWorkers(threads, work);
    const auto interrupted = [&] { return workers.interrupted && workers.interrupted(); };
    bool stopped = false;
    for (int64_t ready = 0; !stopped && ready < tasks;) {
        if (done[ready].load(std::memory_order_acquire)) {
            then(ready++);
            std::lock_guard<std::mutex> lock(waiting);
            taken.store(ready);
            windowMoved.notify_all();
            continue;
        }
        // Only the task next in line, never one a worker took meanwhile
        // past the window.
        int64_t t = next.load();
        if (t - ready < 2 && t < tasks && next.compare_exchange_strong(t, t + 1)) {
            run(t, 0);
            stopped = interrupted();
            continue;
        }
        std::unique_lock<std::mutex> lock(waiting);
        if (!oneDone.wait_for(lock, pollInterval, [&] { return done[ready].load(std::memory_order_acquire); }))
            stopped = interrupted();
    }
    {
        std::lock_guard<std::mutex> lock(waiting);
        stop = stopped;
        windowMoved.notify_all();
    }
    for (std::thread &thread : started)
        thread.join();
    return !stopped;
}

// runTasksInWindow with no bound on how far the tasks run ahead.
template <typename Task, typename Then>
bool runTasksInOrder(const Workers &workers, int threads, int64_t tasks, Task &&task, Then &&then)
{
    return runTasksInWindow(workers, threads, tasks, tasks, task, then);
}
