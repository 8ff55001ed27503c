#pragma once
// The two ways game components are reached.
//  - AppSingleton<T>: a plain static holder, set by the component at creation.
//  - SceneSingleton<T>: the stored instance, else a search of the loaded scenes (the
//    result is stored), else the error line "<Class> Instance Error" and null.
// One template each; a component inherits the one it needs.
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

// "Velmora::Scene_Game" -> "Scene_Game"
template <class T> std::string shortTypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
    const auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

template <class T> class AppSingleton {
public:
    static T* Instance() { return s_instance.get(); }
    static void SetInstance(T* instance) {
        s_instance = instance ? instance->template refAs<T>() : Ref<T>();
    }

private:
    static inline Ref<T> s_instance;
};

template <class T> class SceneSingleton {
public:
    static T* Instance() {
        if (T* stored = s_instance.get()) return stored;
        if (Engine* e = Engine::current()) {
            if (T* found = e->findObjectOfType<T>()) {
                s_instance = found->template refAs<T>();
                return found;
            }
        }
        Log::error(shortTypeName<T>() + " Instance Error");
        return nullptr;
    }
    // Like Instance() but silent when missing (for optional collaborators).
    static T* TryInstance() {
        if (T* stored = s_instance.get()) return stored;
        if (Engine* e = Engine::current())
            if (T* found = e->findObjectOfType<T>()) {
                s_instance = found->template refAs<T>();
                return found;
            }
        return nullptr;
    }
    static void SetInstance(T* instance) {
        s_instance = instance ? instance->template refAs<T>() : Ref<T>();
    }

private:
    static inline Ref<T> s_instance;
};

} // namespace engine
