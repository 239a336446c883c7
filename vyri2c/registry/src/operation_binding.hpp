// Registry entries that pass their bound arguments straight to a chip operation of VYR58641B.
#pragma once

#include <cassert>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vyri2c/registry/operations.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

namespace vyri2c::binding {

template <typename C, typename... P, std::size_t... I>
Value call_member(Value (C::*member)(P...) const, const List& a, std::index_sequence<I...>) {
    return (VYR58641B::get().*member)(a[I]...);
}

template <typename... P, std::size_t... I>
Value call_static(Value (*fn)(P...), const List& a, std::index_sequence<I...>) {
    return fn(a[I]...);
}

// A class operation, invoked on VYR58641B so that its tables and overrides apply.
template <typename C, typename... P>
Operation op_with(std::string name, std::vector<Param> params, Value (C::*member)(P...) const) {
    assert(params.size() == sizeof...(P));
    return {std::move(name), std::move(params), [member](const List& a) {
                return call_member(member, a, std::index_sequence_for<P...>{});
            }};
}

template <typename... P>
Operation op_with(std::string name, std::vector<Param> params, Value (*fn)(P...)) {
    assert(params.size() == sizeof...(P));
    return {std::move(name), std::move(params),
            [fn](const List& a) { return call_static(fn, a, std::index_sequence_for<P...>{}); }};
}

// An operation whose parameters have no defaults.
template <typename Fn>
Operation op(std::string name, std::initializer_list<const char*> names, Fn fn) {
    std::vector<Param> params;
    for (const char* n : names) params.push_back(Param{n, std::nullopt});
    return op_with(std::move(name), std::move(params), fn);
}

}  // namespace vyri2c::binding
