#pragma once
// TCallback: a handler slot used like std::function, at half its size.
//
// Every node carries several slots (its link's two handlers, the change
// handler of each of its pictures and lists), so their size shows in the
// memory of a document of many small nodes. A callable no larger than a
// pointer that copies as plain bytes (a lambda holding only `this`, as nodes
// bind) is kept inside the slot; any other is kept on the heap. Calling an
// empty slot raises std::bad_function_call.

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace pavilo {

template <typename Signature>
class TCallback;

template <typename R, typename... Args>
class TCallback<R(Args...)> {
    template <typename F>
    using EnableFor = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TCallback> &&
                                       !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
                                       std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>;

public:
    TCallback() noexcept = default;
    TCallback(std::nullptr_t) noexcept {}
    template <typename F, typename = EnableFor<F>>
    TCallback(F&& f)
    {
        using T = std::decay_t<F>;
        if constexpr (std::is_function_v<std::remove_reference_t<F>>) {
            // A function itself is never none.
        } else if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T>) {
            if (f == nullptr)
                return;
        } else if constexpr (std::is_constructible_v<bool, const T&>) {
            // An empty std::function makes an empty slot, as it would
            // make an empty std::function.
            if (!static_cast<bool>(f))
                return;
        }
        if constexpr (fitsInside<T>())
            ::new (static_cast<void*>(m_store.Bytes)) T(std::forward<F>(f));
        else
            m_store.Heap = new T(std::forward<F>(f));
        m_ops = &kOps<T>;
    }
    TCallback(const TCallback& other) : m_ops(other.m_ops)
    {
        if (m_ops && m_ops->Copy)
            m_ops->Copy(m_store, other.m_store);
        else
            m_store = other.m_store;
    }
    TCallback(TCallback&& other) noexcept : m_store(other.m_store), m_ops(other.m_ops) { other.m_ops = nullptr; }
    ~TCallback() { reset(); }

    TCallback& operator=(const TCallback& other)
    {
        if (this != &other)
            *this = TCallback(other);
        return *this;
    }
    TCallback& operator=(TCallback&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_store = other.m_store;
            m_ops = other.m_ops;
            other.m_ops = nullptr;
        }
        return *this;
    }
    TCallback& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }
    template <typename F, typename = EnableFor<F>>
    TCallback& operator=(F&& f)
    {
        return *this = TCallback(std::forward<F>(f));
    }

    explicit operator bool() const noexcept { return m_ops != nullptr; }

    R operator()(Args... args) const
    {
        if (!m_ops)
            throw std::bad_function_call();
        return m_ops->Invoke(const_cast<TStore&>(m_store), std::forward<Args>(args)...);
    }

private:
    union TStore {
        void* Heap;
        alignas(void*) unsigned char Bytes[sizeof(void*)];
    };
    struct TOps {
        R (*Invoke)(TStore& store, Args&&... args);
        void (*Copy)(TStore& to, const TStore& from);  // none: copied as plain bytes
        void (*Destroy)(TStore& store);                // none: nothing to do
    };

    template <typename T>
    static constexpr bool fitsInside()
    {
        return sizeof(T) <= sizeof(TStore) && alignof(T) <= alignof(TStore) && std::is_trivially_copyable_v<T>;
    }

    template <typename T>
    static T& target(TStore& store)
    {
        if constexpr (fitsInside<T>())
            return *std::launder(reinterpret_cast<T*>(store.Bytes));
        else
            return *static_cast<T*>(store.Heap);
    }

    template <typename T>
    static R invoke(TStore& store, Args&&... args)
    {
        return std::invoke(target<T>(store), std::forward<Args>(args)...);
    }
    template <typename T>
    static void copy(TStore& to, const TStore& from)
    {
        to.Heap = new T(*static_cast<const T*>(from.Heap));
    }
    template <typename T>
    static void destroy(TStore& store)
    {
        delete static_cast<T*>(store.Heap);
    }

    template <typename T>
    static constexpr TOps kOps = fitsInside<T>() ? TOps{&invoke<T>, nullptr, nullptr}
                                                 : TOps{&invoke<T>, &copy<T>, &destroy<T>};

    void reset() noexcept
    {
        if (m_ops && m_ops->Destroy)
            m_ops->Destroy(m_store);
        m_ops = nullptr;
    }

    TStore m_store{};
    const TOps* m_ops = nullptr;
};

} // namespace pavilo
