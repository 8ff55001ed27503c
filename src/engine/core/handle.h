#pragma once
// Weak references to engine objects. Every GameObject and Component carries a shared
// liveness token; a Ref reads as null once its target is destroyed, so no pointer
// held across frames can dangle.
#include <memory>

namespace engine {

struct AliveToken {
    bool alive = true;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* target, std::shared_ptr<AliveToken> token) : m_target(target), m_token(std::move(token)) {}
    template <class U>
    Ref(const Ref<U>& other) : m_target(other.rawUnchecked()), m_token(other.token()) {}

    T* get() const { return (m_token && m_token->alive) ? m_target : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        m_target = nullptr;
        m_token.reset();
    }

    T* rawUnchecked() const { return m_target; }
    const std::shared_ptr<AliveToken>& token() const { return m_token; }

private:
    T* m_target = nullptr;
    std::shared_ptr<AliveToken> m_token;
};

} // namespace engine
