#include "platform/qt/pool_threads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

int PoolThreadsWanted() {
    return std::max(1, QThread::idealThreadCount());
}

void KeepPoolThreads(int count) {
    if (count < 1)
        return;
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(count);
    struct Gate {
        std::mutex mutex;
        std::condition_variable cond;
        int started = 0;
    };
    // Shared with the tasks, which may still be leaving it when this returns.
    auto gate = std::make_shared<Gate>();
    // Every task waits for all the others, so each runs on a thread of its own.
    for (int i = 0; i < count; ++i)
        pool->start([gate, count] {
            std::unique_lock<std::mutex> lock(gate->mutex);
            ++gate->started;
            gate->cond.notify_all();
            gate->cond.wait(lock, [&] { return gate->started == count; });
        });
    std::unique_lock<std::mutex> lock(gate->mutex);
    gate->cond.wait(lock, [&] { return gate->started == count; });
}
