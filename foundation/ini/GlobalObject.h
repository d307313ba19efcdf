#pragma once
// A program-wide object that belongs to a later subsystem (formula engine,
// screening, statistics, shell) but must live in the foundation's ordered set
// of globals. The slot is defined here, empty, in its place in the order; the
// owning subsystem fills it at start-up with Create (where its class is
// complete) and the object is destroyed with the slot, in reverse order of the
// slots, after the application has ended.

#include <utility>

template <class T>
class CGlobalObject {
public:
    constexpr CGlobalObject() = default;
    ~CGlobalObject() { Reset(); }
    CGlobalObject(const CGlobalObject&) = delete;
    CGlobalObject& operator=(const CGlobalObject&) = delete;

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Builds the object (replacing one already there).
    template <class... Args>
    T& Create(Args&&... args)
    {
        Reset();
        m_object = new T(std::forward<Args>(args)...);
        m_destroy = [](T* p) { delete p; };
        return *m_object;
    }

    void Reset()
    {
        if (m_object) {
            m_destroy(m_object);
            m_object = nullptr;
        }
    }

private:
    T* m_object = nullptr;
    void (*m_destroy)(T*) = nullptr;
};
