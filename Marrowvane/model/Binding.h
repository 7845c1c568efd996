#pragma once

#include <functional>
#include <utility>

// A two-way connection from a control to a value it does not own (a model setting):
// the control reads the value when it draws and writes it when the user chooses.
template <typename T>
class Binding {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Binding(Getter get, Setter set) : get_(std::move(get)), set_(std::move(set)) {}

    T get() const { return get_(); }
    void set(const T& value) const { set_(value); }

private:
    Getter get_;
    Setter set_;
};
