// Independent tasks run on worker threads that live inside one call: created
// and joined by runTasks, or kept by a ThreadTeam over a loop of many short
// task lists and joined when the team ends, so nothing outlives the call.
// Plain C++ for the kernels: tasks never touch the host, and the calling
// thread, which takes part in the work, is the only one that polls it (pollInterrupt: a function and
// the call's record, which the gateway hands down, as it hands down Scratch). The caller fixes the
// tasks by the size of the work; which thread runs a task never changes what
// it writes, so results are the same bits for any thread count.
#pragma once

#include <algorithm>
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

class ThreadTeam;

struct Workers {
    int threads = 1;                     // at most this many, the calling thread one of them
    // The host's interrupt flag, through the call's record (interrupted(call)); null where it has none.
    bool (*interrupted)(void *call) = nullptr;
    void *call = nullptr;
    // Less work than this runs on the calling thread alone. Checks lower it,
    // so that small inputs take the threaded paths too.
    int64_t threadedFrom = threadedWorkMinimum;
    ThreadTeam *team = nullptr;          // where set, the threads come from it instead of being started
};

// Whether the host's interrupt has been seen in this call; calling thread only.
inline bool pollInterrupt(const Workers &workers) { return workers.interrupted && workers.interrupted(workers.call); }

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
// pollInterrupt(workers) between its own tasks, and every pollInterval while
// it waits for the others; once it answers true no task is started, and the
// return, after every thread is joined, is false.
constexpr std::chrono::milliseconds pollInterval{2};

// Threads kept for a loop of short task lists, each of which would otherwise
// start and join its own: measured at about half a millisecond a list on 8
// threads, as much as a sampler's sweep of 10^5 items. Threads are started as the lists first need them and wait between
// lists; the destructor joins them, so a team must end before its call can
// raise an error: the loop it serves takes no scratch and raises none.
// Calling thread only.
// Adds threads made by start(number) until `threads` holds `count`, or
// until one cannot be started: the work then falls to fewer threads.
template <typename Start>
void startThreads(std::vector<std::thread> *threads, int count, Start &&start)
{
    try {
        threads->reserve(static_cast<size_t>(count > 0 ? count : 0));
        while (static_cast<int>(threads->size()) < count)
            threads->push_back(start(static_cast<int>(threads->size())));
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
}

class ThreadTeam {
public:
    ThreadTeam() = default;
    ThreadTeam(const ThreadTeam &) = delete;
    ThreadTeam &operator=(const ThreadTeam &) = delete;
    ~ThreadTeam()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        wake_.notify_all();
        for (std::thread &thread : threads_)
            thread.join();
    }

    // work(1..lent) on up to `helpers` threads, starting those the team
    // lacks; a thread that cannot be started leaves its share to the rest.
    // Returns how many took the work. finish() must follow.
    template <typename Work>
    int lend(int helpers, Work &work)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        startThreads(&threads_, helpers, [&](int index) { return std::thread(&ThreadTeam::serve, this, index); });
        lent_ = std::min(helpers, static_cast<int>(threads_.size()));
        busy_ = lent_;
        run_ = [](void *w, int worker) { (*static_cast<Work *>(w))(worker); };
        work_ = &work;
        ++list_;
        wake_.notify_all();
        return lent_;
    }

    // Once every thread lent has returned from the work.
    void finish()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return busy_ == 0; });
    }

private:
    void serve(int index)
    {
        uint64_t served = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return closing_ || (list_ != served && index < lent_); });
            if (closing_)
                return;
            served = list_;
            void (*run)(void *, int) = run_;
            void *work = work_;
            lock.unlock();
            run(work, index + 1);
            lock.lock();
            if (--busy_ == 0)
                done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    void (*run_)(void *, int) = nullptr;
    void *work_ = nullptr;
    uint64_t list_ = 0;  // the lists lent so far; a thread takes each once
    int lent_ = 0, busy_ = 0;
    bool closing_ = false;
};

// Threads 1..threads-1 each running work(its number), from the workers'
// team or started here; a thread that cannot be started leaves its share to
// those that were, and to the caller. Every thread has returned from work
// once finish() has.
template <typename Work>
class Helpers {
public:
    Helpers(const Workers &workers, int threads, Work &work) : team_(threads > 1 ? workers.team : nullptr)
    {
        if (team_) {
            count_ = team_->lend(threads - 1, work);
            return;
        }
        startThreads(&started_, threads - 1, [&](int index) { return std::thread(work, index + 1); });
        count_ = static_cast<int>(started_.size());
    }
    bool none() const { return count_ == 0; }
    void finish()
    {
        if (team_)
            team_->finish();
        for (std::thread &thread : started_)
            thread.join();
    }

private:
    ThreadTeam *team_;
    std::vector<std::thread> started_;
    int count_ = 0;
};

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
    Helpers<decltype(work)> helpers(workers, threads, work);
    const auto interrupted = [&] { return pollInterrupt(workers); };
    bool stopped = false;
    for (int64_t t; !stopped && (t = next.fetch_add(1)) < tasks;) {
        task(t, 0);
        finish();
        stopped = interrupted();
    }
    for (std::unique_lock<std::mutex> lock(waiting); !stopped && !helpers.none() && finished < tasks;) {
        if (!allDone.wait_for(lock, pollInterval, [&] { return finished >= tasks; }))
            stopped = interrupted();
    }
    stop = stopped;
    helpers.finish();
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
    Helpers<decltype(work)> helpers(workers, threads, work);
    const auto interrupted = [&] { return pollInterrupt(workers); };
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
    helpers.finish();
    return !stopped;
}

// runTasksInWindow with no bound on how far the tasks run ahead.
template <typename Task, typename Then>
bool runTasksInOrder(const Workers &workers, int threads, int64_t tasks, Task &&task, Then &&then)
{
    return runTasksInWindow(workers, threads, tasks, tasks, task, then);
}
