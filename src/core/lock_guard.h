// Scope guard for one lock: entered when the guard is made, left when the
// scope ends, also when it is left early. Release leaves the lock once and
// forgets it, so a second release or the guard's end does nothing.
#pragma once

template <class Mutex>
class LockGuard {
public:
    // Enters `mutex`.
    explicit LockGuard(Mutex& mutex) : m_mutex(&mutex) { m_mutex->lock(); }
    // Enters `mutex` when it is not null; a null guard holds nothing.
    explicit LockGuard(Mutex* mutex) : m_mutex(mutex)
    {
        if (m_mutex) m_mutex->lock();
    }
    ~LockGuard() { Release(); }

    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

    void Release()
    {
        if (!m_mutex) return;
        Mutex* held = m_mutex;
        m_mutex = nullptr;
        held->unlock();
    }

private:
    Mutex* m_mutex;
};
